/*
 * Checks the conversion between QString and Windows-1252 bytes, and two helpers that prepare the
 * contents of a project: the information text and the list of entry names. toCp1252 gives one byte
 * per UTF-16 unit with "?" for what the code page lacks, and fromCp1252 reverses it for every byte
 * value. The information text shows the same encoding at work in a user name. The tests are
 * independent of each other.
 */
#include "model/Cp1252.h"
#include "model/ProjectMembers.h"

#include <QtTest>

class Cp1252Test : public QObject {
    Q_OBJECT
private slots:
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Abc 1\r\n") << QByteArray("Abc 1\r\n");
        QTest::newRow("euro") << QStringLiteral("\u20AC") << QByteArray("\x80");
        QTest::newRow("quotes") << QStringLiteral("\u201Cx\u201D") << QByteArray("\x93x\x94");
        QTest::newRow("S caron") << QStringLiteral("\u0160") << QByteArray("\x8A");
        QTest::newRow("Y diaeresis") << QStringLiteral("\u0178") << QByteArray("\x9F");
        QTest::newRow("latin-1 upper half") << QStringLiteral("\u00E8\u00FF\u00A0") << QByteArray("\xE8\xFF\xA0");
        // Byte 0x80 belongs to the euro sign, so U+0080 has no byte of its own and is replaced.
        QTest::newRow("C1 control not in code page") << QStringLiteral("\u0080") << QByteArray("?");
        // The code page defines no character for 81 and 9D, so these controls pass through as the
        // same byte. Without that, the round trip over all 256 bytes would fail.
        QTest::newRow("undefined slot kept") << QStringLiteral("\u0081\u009D") << QByteArray("\x81\x9D");
        QTest::newRow("a macron") << QStringLiteral("\u0101") << QByteArray("?");
        QTest::newRow("cyrillic") << QStringLiteral("\u0416a") << QByteArray("?a");
        // A surrogate pair gives two question marks, which keeps the byte count equal to
        // text.size().
        QTest::newRow("outside the BMP, two units") << QStringLiteral("\U0001F600") << QByteArray("??");
        QTest::newRow("nul") << QString(QChar(0)) << QByteArray(1, '\0');
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toCp1252(text), bytes);
        QCOMPARE(toCp1252(text).size(), text.size());
    }

    void decodesEveryByteAndBack()
    {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        const QString text = fromCp1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(toCp1252(text), all);
        // Not Latin-1: the 0x80..0x9F row holds typographic characters.
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x85), QChar(0x2026));
        QCOMPARE(text.at(0x9C), QChar(0x0153));
        QCOMPARE(text.at(0xE9), QChar(0x00E9));
    }

    void informationText()
    {
        project::InfoText info;
        info.versionLabel = QStringLiteral("v2.1.8");
        info.savedAt = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
        info.userName = QStringLiteral("r\u00E9mi");
        // The names stand in the order inner, front, back, disk. The line break in the third must
        // become a space, or it would add a line to the text.
        info.imageNames = {QStringLiteral("in.jpg"), QStringLiteral("Unknow"), QStringLiteral("a\nb.png"),
                           QStringLiteral("disc.bmp")};
        const QByteArray text = project::writeInfoText(info, QLocale::c());
        const QList<QByteArray> lines = text.split('\n');
        // Splitting after the last line end leaves an empty eleventh piece.
        QCOMPARE(lines.size(), 11); // ten lines, each ended by CR LF
        QVERIFY(lines.last().isEmpty());
        for (int i = 0; i < 10; ++i)
            QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
        QCOMPARE(lines[0], QByteArray("Sleevewright Project File\r"));
        QCOMPARE(lines[1], QByteArray("\r"));
        QCOMPARE(lines[2], QByteArray("Sleevewright Current Version = v2.1.8\r"));
        QVERIFY(lines[3].startsWith("Creation Date = "));
        QVERIFY(lines[3].contains("9"));
        QVERIFY(lines[4].startsWith("Creation Time = 14:05:07"));
        QCOMPARE(lines[5], QByteArray("User Name = r\xE9mi\r"));
        QCOMPARE(lines[6], QByteArray("Originale Inner Image Name = in.jpg\r"));
        QCOMPARE(lines[7], QByteArray("Originale Front Image Name = Unknow\r"));
        QCOMPARE(lines[8], QByteArray("Originale Back Image Name = a b.png\r"));
        QCOMPARE(lines[9], QByteArray("Originale Disk Image Name = disc.bmp\r"));
        // The name depends on the machine, so only its presence can be checked.
        QVERIFY(!project::loggedOnUserName().isEmpty());
    }

    void entryNamesFollowTheWorkingCopies()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto touch = [&](const QString &n) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        touch(QStringLiteral("~swl~#4.bmp"));
        touch(QStringLiteral("~swl~#2.bmp"));
        // Bitmaps are listed by number, not by creation: 2 comes before 4. The two .set names
        // appear although no such files exist in the folder, while the information file is listed
        // only once it is there.
        QCOMPARE(project::projectEntryNames(dir.path()),
                 (QStringList{"~swl~##.set", "~swl~#2.bmp", "~swl~#4.bmp", "~swl~#1.set"}));
        touch(QStringLiteral("~swl~Inf.txt"));
        QCOMPARE(project::projectEntryNames(dir.path() + QLatin1Char('/')).last(), QStringLiteral("~swl~Inf.txt"));
    }
};
QTEST_GUILESS_MAIN(Cp1252Test)
#include "tst_cp1252.moc"
