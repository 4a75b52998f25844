/*
 * Checks that SetLangOffset changes what ResString returns, with the offset put back to 0 at the
 * end.
 */
#include "resources/Strings.h"
#include <QtTest>

class StringsSmoke : public QObject {
    Q_OBJECT
private slots:
    void offsetSelectsLanguage()
    {
        SetLangOffset(0);
        QCOMPARE(ResString(1001), QStringLiteral("&Front"));
        SetLangOffset(400);
        QCOMPARE(ResString(1064), QStringLiteral("i"));
        SetLangOffset(0);
    }
};
QTEST_GUILESS_MAIN(StringsSmoke)
#include "tst_strings_smoke.moc"
