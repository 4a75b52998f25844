// The classic Windows families resolve to installed metric-compatible ones.

#include "model/FontSubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {
// Asks the font database itself, so a family that is merely substituted counts as missing.
bool hasFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}
} // namespace

class TstFontSubstitutes : public QObject {
    Q_OBJECT
private slots:
    // Substitutions are global to the process, so one call before the first test serves the whole
    // run.
    void initTestCase() { InstallFontSubstitutes(); }

    void classicFamilyResolvesToItsSubstitute_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("serif") << QStringLiteral("Times New Roman");
        QTest::newRow("sans") << QStringLiteral("Arial");
        QTest::newRow("mono") << QStringLiteral("Courier New");
    }
    void classicFamilyResolvesToItsSubstitute()
    {
        QFETCH(QString, family);
        const QStringList subs = ClassicFontSubstitutes(family);
        // Three candidates in order of preference, with a DejaVu family as the last resort.
        QCOMPARE(subs.size(), 3);
        QVERIFY(subs.last().startsWith(QLatin1String("DejaVu")));
        QVERIFY(hasFamily(subs.last())); // DejaVu is always there
        // The first installed substitute, or the family itself where it is installed.
        QString expected = family;
        // Mirrors Qt's matching: an installed family wins over its substitutes, otherwise the list
        // is tried from the front.
        if (!hasFamily(family)) {
            for (const QString &s : subs)
                if (hasFamily(s)) {
                    expected = s;
                    break;
                }
        }
        QFont f(family);
        f.setPointSizeF(14.25);
        f.setBold(true);
        // QFontInfo names the font really matched, while QFont::family() would just return the
        // requested name.
        QCOMPARE(QFontInfo(f).family(), expected);
        QVERIFY(QFontInfo(f).bold());
        QVERIFY(FontFamilyAvailable(family));
        // Family names are matched without regard to case.
        QVERIFY(FontFamilyAvailable(family.toUpper()));
    }

    void otherFamilies()
    {
        // This family gets no substitutes of its own, yet counts as available because it is
        // installed.
        QVERIFY(ClassicFontSubstitutes(QStringLiteral("DejaVu Sans")).isEmpty());
        QVERIFY(FontFamilyAvailable(QStringLiteral("DejaVu Sans")));
        QVERIFY(!FontFamilyAvailable(QStringLiteral("No Such Family 7f3a")));
        QVERIFY(!FontFamilyAvailable(QString()));
        // Calling it again changes nothing.
        const QStringList before = QFont::substitutes(QStringLiteral("Times New Roman"));
        InstallFontSubstitutes();
        // The lists are compared in order, so an entry added twice or moved would show.
        QCOMPARE(QFont::substitutes(QStringLiteral("Times New Roman")), before);
    }
};

QTEST_MAIN(TstFontSubstitutes)
#include "tst_fontsubstitutes.moc"
