/*
 * Checks the string table that holds the program's texts in English and Italian, where an Italian
 * text has the id of its English twin plus kItalianOffset. StringTableEntry reads the table by its
 * real id, while ResString first adds the language offset set by SetLangOffset. That offset
 * outlives a single test, so it is put back to 0 after each one. Some tests walk the whole id
 * range and compare twins, others pin single texts, and the last covers WithReason, which joins a
 * sentence and an error reason.
 */
#include "model/Strings.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// The parts of a text that must survive translation unchanged.
struct Shape {
    int percents = 0, pipes = 0, ampersands = 0;
    QStringList patterns; // "*.SWL", "*.*", ...
    bool leadingBlank = false, trailingBlank = false;
    QString endMark; // "...", "!", "?", ":", "." or ""
};

// Reduces a text to what can be compared across languages, so two texts with different words can
// still have equal shapes. "Set background color " gives a trailing blank, no closing mark and
// zero counts.
Shape shapeOf(const QString &s)
{
    Shape sh;
    sh.percents = int(s.count(u'%'));
    sh.pipes = int(s.count(u'|'));
    sh.ampersands = int(s.count(u'&'));
    static const QRegularExpression pat(QStringLiteral("\\*\\.[A-Za-z0-9*]+"));
    // Patterns are kept in order and with repeats, the one in brackets included. Entry 1058 gives
    // "*.SWL", "*.*", "*.*", and its twin 1458 must give the same three.
    for (auto it = pat.globalMatch(s); it.hasNext();)
        sh.patterns << it.next().captured(0);
    sh.leadingBlank = s.startsWith(u' ');
    sh.trailingBlank = s.endsWith(u' ');
    // The closing mark is looked for without the outer blanks, so "format. " still ends in "."
    // while its blank is recorded in trailingBlank.
    const QString t = s.trimmed();
    // "..." has to come before ".", because a text ending in three dots also ends in one and the
    // first hit wins.
    for (const char *mark : {"...", "!", "?", ":", "."}) {
        if (t.endsWith(QLatin1String(mark))) {
            sh.endMark = QLatin1String(mark);
            break;
        }
    }
    return sh;
}
} // namespace

class TestStrings : public QObject {
    Q_OBJECT
private slots:
    // Runs even when a test stops early at a failed check, so an Italian offset can't leak into
    // the next test.
    void cleanup() { SetLangOffset(0); }

    // The comparison is of ordered lists: the ids must come in ascending order, English first,
    // with no gap, extra id or duplicate. With an offset of 400, id 1001 needs 1401 further on.
    void tableHoldsExactlyBothLanguages()
    {
        QList<int> expected;
        for (int id = kFirstStringId; id <= kLastStringId; ++id)
            expected << id;
        for (int id = kFirstStringId; id <= kLastStringId; ++id)
            expected << id + kItalianOffset;
        QCOMPARE(StringTableIds(), expected);
    }

    void italianTwinKeepsTheShape()
    {
        // Texts are glued together and handed to file dialogs: the Italian
        // text must keep placeholders, filters, blanks and closing marks.
        for (int id = kFirstStringId; id <= kLastStringId; ++id) {
            const QString en = StringTableEntry(id);
            const QString it = StringTableEntry(id + kItalianOffset);
            // Reading the twin before this check does no harm, as a missing id yields a null text.
            // The check names the id before the shapes are compared.
            QVERIFY2(HasStringTableEntry(id + kItalianOffset), qPrintable(QString::number(id)));
            const Shape a = shapeOf(en), b = shapeOf(it);
            // Kept in a named variable because the checks below take a raw pointer into it.
            const QByteArray where = QByteArray::number(id) + ": " + en.toUtf8() + " / " + it.toUtf8();
            QVERIFY2(a.percents == b.percents, where.constData());
            QVERIFY2(a.pipes == b.pipes, where.constData());
            QVERIFY2(a.ampersands == b.ampersands, where.constData());
            QVERIFY2(a.patterns == b.patterns, where.constData());
            QVERIFY2(a.leadingBlank == b.leadingBlank, where.constData());
            QVERIFY2(a.trailingBlank == b.trailingBlank, where.constData());
            QVERIFY2(a.endMark == b.endMark, where.constData());
            // The shape alone would miss a forgotten translation: "Location" and an empty text
            // both have zero counts, no patterns, no blanks and no closing mark.
            QVERIFY2(en.isEmpty() == it.isEmpty(), where.constData());
        }
    }

    void italianIsTranslated()
    {
        // Only empty texts, a file path, names and compass marks read the same.
        const QSet<int> sameAllowed = {1051, 1052, 1071, 1112, 1113, 1133, 1141, 1166};
        for (int id = kFirstStringId; id <= kLastStringId; ++id) {
            const bool same = StringTableEntry(id) == StringTableEntry(id + kItalianOffset);
            // Works both ways: an unlisted id whose twins are equal fails, and so does a listed id
            // whose twins differ. A translation added for a listed id therefore means taking it
            // off the list.
            QVERIFY2(same == sameAllowed.contains(id), qPrintable(QString::number(id)));
        }
    }

    void knownEntries_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << 1001 << QStringLiteral("&Front");
        QTest::newRow("cancel") << 1044 << QStringLiteral("&Cancel");
        QTest::newRow("trailing blank") << 1022 << QStringLiteral("Set background color ");
        QTest::newRow("empty 1051") << 1051 << QStringLiteral("");
        QTest::newRow("empty 1052") << 1052 << QStringLiteral("");
        QTest::newRow("letter en") << 1064 << QStringLiteral("e");
        QTest::newRow("letter it") << 1464 << QStringLiteral("i");
        QTest::newRow("setup filter") << 1058 << QStringLiteral("CD Layout Setup (SWL)|*.SWL|All files (*.*)|*.*");
        QTest::newRow("image filter") << 1059
                                      << QStringLiteral("Image file (JPG,GIF,BMP,PNG)|*.JPG;*.GIF;*.BMP;*.JPEG;*.PNG"
                                                        "|All files (*.*)|*.*");
        QTest::newRow("italian image filter")
            << 1459 << QStringLiteral("File immagine (JPG,GIF,BMP,PNG)|*.JPG;*.GIF;*.BMP;*.JPEG;*.PNG"
                                      "|Tutti i file (*.*)|*.*");
        QTest::newRow("project filter") << 1117 << QStringLiteral("Sleevewright Project file (SWP)|*.SWP| ");
        QTest::newRow("leading blank") << 1124 << QStringLiteral(" not found!");
        QTest::newRow("image error")
            << 1107 << QStringLiteral("Image loading error! File not found or unsupported image format. ");
        QTest::newRow("service") << 1148 << QStringLiteral("Read CD informations from CD database");
        QTest::newRow("version path") << 1071 << QStringLiteral("/slvwrcurrentversion.dat");
        QTest::newRow("install") << 1128 << QStringLiteral("Sleevewright installation error! Please re-install.");
        QTest::newRow("last") << 1167 << QStringLiteral("Location");
        QTest::newRow("italian cancel") << 1444 << QStringLiteral("&Annulla");
        QTest::newRow("italian non-ascii") << 1443 << QStringLiteral("&Propriet\u00e0 font");
        QTest::newRow("italian filter") << 1458
                                        << QStringLiteral("Impostazione etichette CD (SWL)|*.SWL|Tutti i file (*.*)|*.*");
    }
    void knownEntries()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        // QString treats null and empty as equal, so the comparison below would also pass for 1051
        // if its entry were missing. This check tells the two apart.
        QVERIFY(HasStringTableEntry(id));
        QCOMPARE(StringTableEntry(id), text);
    }

    void missingIdsAreNull()
    {
        // Covers both sides of each language's range: 1400 is just below the first Italian id,
        // 1401, and the sum with kItalianOffset is just above the last one.
        for (int id : {0, 1000, kLastStringId + 1, 1400, kLastStringId + 1 + kItalianOffset, -1}) {
            QVERIFY(!HasStringTableEntry(id));
            QVERIFY(StringTableEntry(id).isNull());
        }
    }

    void offsetSelectsLanguage()
    {
        SetLangOffset(0);
        QCOMPARE(ResString(1019), QStringLiteral("Add text on label"));
        // An entry with an empty text still counts as present.
        QVERIFY(HasResString(1051));
        SetLangOffset(kItalianOffset);
        QCOMPARE(LangOffset(), 400);
        QCOMPARE(ResString(1064), QStringLiteral("i"));
        QCOMPARE(ResString(1019), StringTableEntry(1419));
        // Shows that 1019 really differs between the languages; if the twins were equal, the line
        // above would prove nothing about the offset.
        QVERIFY(ResString(1019) != StringTableEntry(1019));
        QVERIFY(!HasResString(kLastStringId + 1)); // nor does its Italian id
    }

    // A reason from Qt or the system follows our sentence as a sentence of its own.
    void reasonAfterSentence_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no reason") << QStringLiteral("Impossibile.") << QString() << QStringLiteral("Impossibile.");
        QTest::newRow("blank reason") << QStringLiteral("Impossibile.") << QStringLiteral("  ")
                                      << QStringLiteral("Impossibile.");
        QTest::newRow("closed") << QStringLiteral("Impossibile.") << QStringLiteral("Permesso negato")
                                << QStringLiteral("Impossibile. Permesso negato.");
        QTest::newRow("already closed") << QStringLiteral("A.") << QStringLiteral("Errore di I/O!")
                                        << QStringLiteral("A. Errore di I/O!");
        QTest::newRow("own line") << QStringLiteral("Lo scanner X non ha potuto acquisire.\n")
                                  << QStringLiteral("Error during device I/O ")
                                  << QStringLiteral("Lo scanner X non ha potuto acquisire.\nError during device I/O.");
        QTest::newRow("reason alone") << QString() << QStringLiteral("Disco pieno") << QStringLiteral("Disco pieno.");
    }
    // The rows fix the rules of WithReason: the reason loses its outer blanks, gets a full stop
    // unless it already has a closing mark, and is set off by one blank unless the sentence is
    // empty or ends in a line break. A reason of blanks leaves the sentence as it was.
    void reasonAfterSentence()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        QCOMPARE(WithReason(sentence, reason), shown);
    }
};

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
