// Layout-setup files (.SWL) and the face sizes they give.
#include "model/AppState.h"
#include "FakeFaces.h"
#include "TestSupport.h"
#include "model/LabelDocument.h"
#include "model/FaceSizes.h"
#include "model/LabelGeometry.h"
#include "model/LayoutSetupFile.h"

#include <QtTest>
#include <unistd.h>

namespace {
using G = LabelGeometry;

// Nineteen lines, each ended by CR LF: the header, the unit line (-1 means millimetres), six
// offsets and eleven sizes. Decimals are stored with a comma, as in 6,5, whatever the locale, so
// the tests can compare whole files byte for byte.
const QByteArray kBuiltinFile =
    "Sleeve-wright Configuration File V1\r\n-1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
    "121\r\n120\r\n120\r\n121\r\n118\r\n6,5\r\n6,5\r\n118\r\n138\r\n118\r\n117\r\n";

using testsupport::commaLocale;
using testsupport::localeDecimals;
using testsupport::pointLocale;

// A header file: unit line, then the seventeen values in file order.
QByteArray headerFile(const QByteArray &unit, const QList<QByteArray> &values)
{
    // The unit text goes in unchecked, so a test can pass an empty or odd unit line and see how
    // the reader takes it.
    QByteArray b = "Sleeve-wright Configuration File V1\r\n" + unit + "\r\n";
    for (const QByteArray &v : values)
        b += v + "\r\n";
    return b;
}

// The built-in sizes divided by 25.4, for example 121 / 25.4 = 4.76378, behind six offsets that
// all differ so that a mixed-up order shows. The values without a leading zero also show whether a
// load keeps the text as it stands.
QList<QByteArray> inchValues()
{
    return {".1", ".2", ".3", ".4", ".5", ".6", "4.76378", "4.72441", "4.72441", "4.76378",
            "4.64567", ".25591", ".25591", "4.64567", "5.43307", "4.64567", "4.60630"};
}

// QVERIFY and QCOMPARE return from this helper only. A failed write marks the test as failed, but
// the calling test still runs on with whatever is on the disk.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened gives a marker instead of empty bytes, so a comparison can tell it
// from a file that exists but is empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Covers reading, writing and applying layout-setup files. Each test gets a fresh temporary
// program folder, a built-in geometry and new fake faces from init(). Most tests then write a
// file, load it into m_geometry, and check both the texts there and the sizes that reached
// m_faces.
class TestLayoutFile : public QObject {
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;
    LabelGeometry m_geometry;
    // Stands in for the real faces and records what it is given: the outer sizes, the scales, and
    // in calls how many times a size was set. A count of 0 therefore proves that nothing was
    // applied.
    FakeFaces m_faces;

    // Ends in a slash, because the tests and the expected paths are built by appending the bare
    // file name.
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }

private slots:
    // Sends QStandardPaths to test locations, so that the tests which write and delete default.swl
    // in the configuration folder do not touch the user's own file.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Runs before each test and before each data row, so no row sees the locale, application state
    // or geometry left by the one before.
    void init()
    {
        QLocale::setDefault(pointLocale());
        App() = AppState();
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // Has to come after App() is replaced by a fresh state, which would otherwise drop the
        // folder again.
        App().AppFolder = folder();
        m_geometry.resetToBuiltin();
        m_faces = FakeFaces();
    }
    // Runs after a failed test too. Deleting the QTemporaryDir removes the folder with its files,
    // and the locale is put back because it is global to the process.
    void cleanup()
    {
        delete m_dir;
        m_dir = nullptr;
        QLocale::setDefault(pointLocale());
    }

    // First start: default.swl is written byte for byte from the built-in
    // values, read back at once, and the sizes are applied.
    void firstStartWritesBuiltins_data()
    {
        QTest::addColumn<bool>("comma");
        QTest::newRow("point locale") << false;
        QTest::newRow("comma locale") << true;
    }
    void firstStartWritesBuiltins()
    {
        QFETCH(bool, comma);
        QLocale::setDefault(comma ? commaLocale() : pointLocale());
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry));
        // Both locales must give the same bytes, comma included, while the texts in the geometry
        // follow the locale: 6,5 in the file is shown as 6.5 in the point locale.
        QCOMPARE(readFile(folder() + "default.swl"), kBuiltinFile);
        QCOMPARE(m_geometry.text(G::LeftSideWidth), localeDecimals("6.5"));
        QCOMPARE(m_geometry.text(G::RightSideWidth), localeDecimals("6.5"));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("121"));
        QVERIFY(m_geometry.unitIsMm());
        // One call for each of the four faces: inner, front, back and disc.
        QCOMPARE(m_faces.calls, 4);
    }

    // Three sources must agree: the copy in the source tree, the copy beside the built program,
    // and the bytes made from a geometry reset to its built-in values. A change to one of the
    // built-in values has to be made in all of them.
    void shippedFactoryFileHoldsBuiltins()
    {
        QCOMPARE(readFile(testsupport::sourceDir() + "/data/FACTORY.SWL"), kBuiltinFile);
        QCOMPARE(readFile(testsupport::binaryDir() + "/FACTORY.SWL"), kBuiltinFile);
        QCOMPARE(LayoutSetupBytes(m_geometry), kBuiltinFile);
    }

    void defaultInOtherCaseCountsAsPresent()
    {
        QList<QByteArray> v = inchValues();
        writeFile(folder() + "DEFAULT.SWL", headerFile("0", v));
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry));
        // If the search minded the case, the load would take this for a first start and write a
        // second file, default.swl, next to this one.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"DEFAULT.SWL"});
        QVERIFY(!m_geometry.unitIsMm());
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("4.76378"));
        // Save as default writes the file that is read.
        QCOMPARE(DefaultSetupPath(), folder() + "DEFAULT.SWL");
        // The result carries the name as it is on the disk, not as it was asked for. With no match
        // it is an empty string.
        QCOMPARE(FindFileNoCase(folder(), "default.swl"), folder() + "DEFAULT.SWL");
        QCOMPARE(FindFileNoCase(folder(), "factory.swl"), QString());
    }

    // The program folder cannot take the file: default.swl is read from and
    // written to the user's configuration folder.
    void defaultInConfigFolder_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only program folder") << true;
        QTest::newRow("missing program folder") << false;
    }
    void defaultInConfigFolder()
    {
        QFETCH(bool, readOnly);
        const QString app = folder() + "app/";
        if (readOnly) {
            QVERIFY(QDir().mkpath(app));
            // The execute right stays, since without it the folder could not be entered at all and
            // the case would no longer be a merely read-only folder.
            QFile::setPermissions(app, QFile::ReadOwner | QFile::ExeOwner);
            if (QFileInfo(app).isWritable())
                QSKIP("a read-only folder stays writable for this user (root)");
        }
        // In the second row this path was never created, so the same fallback is tested for a
        // folder that does not exist.
        App().AppFolder = app;
        const QString cfg = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/";
        // This folder lies outside the temporary one and survives cleanup(). A file left by an
        // earlier row or run would be loaded instead of being written anew.
        QFile::remove(cfg + "default.swl");
        QCOMPARE(DefaultSetupFolder(), cfg);
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry));
        QCOMPARE(readFile(cfg + "default.swl"), kBuiltinFile);
        QVERIFY(!QFileInfo::exists(app + "default.swl"));
        // Save as default writes where start-up reads.
        QCOMPARE(DefaultSetupPath(), cfg + "default.swl");
        QFile::remove(cfg + "default.swl");
        // Gives back the write permission before cleanup() removes the temporary folder.
        if (readOnly)
            QFile::setPermissions(app, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Any first line but the exact header: only the six offsets change.
    void olderFormat_data()
    {
        QTest::addColumn<QByteArray>("firstLine");
        QTest::newRow("trailing blank") << QByteArray("Sleeve-wright Configuration File V1 ");
        QTest::newRow("other case") << QByteArray("sleeve-wright configuration file v1");
        QTest::newRow("anything") << QByteArray("-1");
        QTest::newRow("empty") << QByteArray();
    }
    void olderFormat()
    {
        QFETCH(QByteArray, firstLine);
        // Differs from the built-in 121, so the checks below can tell a width that was left alone
        // from one that was reset.
        m_geometry.setText(G::FrontWidth, "130");
        const QString file = folder() + "old.swl";
        // Without the exact header there is no unit line: the six lines after the first are the
        // offsets. The two 999 lines would show up as sizes if the reader went on.
        writeFile(file, firstLine + "\r\n1,5\r\n2\r\n3\r\n4\r\n5\r\n6\r\n999\r\n999\r\n");
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        const QStringList offsets = {"1.5", "2", "3", "4", "5", "6"};
        // The offsets are the first six fields, numbered from 0, so the field number also indexes
        // the list.
        for (int f = G::FrontOffsetV; f <= G::DiskOffsetH; ++f)
            QCOMPARE(m_geometry.text(G::Field(f)), offsets[f]);
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("130"));
        QCOMPARE(m_geometry.text(G::InnerHeight), QStringLiteral("120"));
        QVERIFY(m_geometry.unitIsMm());
        // The file holds no sizes, yet the faces are sized again from the width already in the
        // geometry. The factor is written as a widened float because 56.7f is not exactly 56.7.
        QCOMPARE(m_faces.outer[Face::Front].width(), 130 * double(56.7f)); // applied again
    }

    void unitLine_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<bool>("mm");
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("1") << QByteArray("1") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("True") << QByteArray("True") << false;
        QTest::newRow("blank -1") << QByteArray(" -1") << false;
    }
    // Only the exact text -1 means millimetres. Any other unit line here, even one with a blank
    // before -1, is read as inches and is not an error.
    void unitLine()
    {
        QFETCH(QByteArray, unit);
        QFETCH(bool, mm);
        // Start from the other unit, so that the unit must come from the file.
        QVERIFY(m_geometry.setUnitMm(!mm));
        const QString file = folder() + "unit.swl";
        writeFile(file, headerFile(unit, {"0", "0", "0", "0", "0", "0", "10", "10", "10", "10",
                                          "10", "1", "1", "10", "10", "10", "10"}));
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(m_geometry.unitIsMm(), mm);
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("10"));
        // The same text 10 gives about 567 twips in millimetres and 14400 in inches, so a wrong
        // unit cannot pass unnoticed.
        QCOMPARE(m_faces.outer[Face::Front].width(), 10 * double(mm ? 56.7f : 1440.0f));
    }

    // The decimal sign is turned into that of the current locale on loading. A file saved under
    // the comma locale with 121,5 is read as 121.5 under the point locale, as a text and as a
    // number.
    void commaFileInPointLocale()
    {
        QLocale::setDefault(commaLocale());
        m_geometry.setText(G::FrontWidth, "121,5");
        m_geometry.setText(G::FrontOffsetH, "-2,25");
        const QString file = folder() + "comma.swl";
        QVERIFY(SaveLayoutSetup(m_geometry, file));
        QVERIFY(readFile(file).contains("\r\n121,5\r\n"));

        QLocale::setDefault(pointLocale());
        // Puts other values in first, so that what is compared below can only have come from the
        // file.
        m_geometry.resetToBuiltin();
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("121.5"));
        QCOMPARE(m_geometry.text(G::FrontOffsetH), QStringLiteral("-2.25"));
        double v = 0;
        QVERIFY(m_geometry.value(G::FrontWidth, v));
        QCOMPARE(v, 121.5);
        QVERIFY(m_geometry.value(G::FrontOffsetH, v));
        QCOMPARE(v, -2.25);
    }

    // The file brings its own unit and its texts are taken over without conversion: .1 stays .1
    // and is not turned into millimetres or rewritten as 0.1. The width then gives 4.76378 * 1440
    // = 6859.8432 twips.
    void inchFileLoadedWhileInMm()
    {
        const QString file = folder() + "inch.swl";
        const QList<QByteArray> v = inchValues();
        writeFile(file, headerFile("0", v));
        QVERIFY(m_geometry.unitIsMm());
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QVERIFY(!m_geometry.unitIsMm());
        for (int f = 0; f < G::FieldCount; ++f)
            QCOMPARE(m_geometry.text(G::Field(f)), QString::fromLatin1(v[f]));
        QCOMPARE(m_faces.outer[Face::Front].width(), 4.76378 * 1440.0);
    }

    // Saving and loading the same file gives the same texts, empty boxes too.
    void emptyBoxRoundTrip()
    {
        m_geometry.setText(G::FrontOffsetV, "");
        m_geometry.setText(G::DiskOffsetH, "1,5");
        m_geometry.setText(G::BackWidth, "abc"); // any text is written as typed
        const QString file = folder() + "empty.swl";
        QVERIFY(SaveLayoutSetup(m_geometry, file));
        // Splitting at LF leaves the CR at the end of each piece, which is why the expected lines
        // end in one.
        const QList<QByteArray> lines = readFile(file).split('\n');
        QCOMPARE(lines.size(), 20); // 19 lines and nothing after the last CR LF
        QCOMPARE(lines[2], QByteArray("\r"));
        QCOMPARE(lines[16], QByteArray("abc\r"));

        // Saving accepts any text but loading refuses a size that is no number, so abc has to go
        // before the file can be read back.
        m_geometry.setText(G::BackWidth, "138");
        QVERIFY(SaveLayoutSetup(m_geometry, file));
        m_geometry.resetToBuiltin();
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QString());
        QCOMPARE(m_geometry.text(G::DiskOffsetH), QStringLiteral("1.5"));

        // An empty size is loaded as well, and then the sizes are not applied.
        m_geometry.setText(G::DiskSize, "");
        QVERIFY(SaveLayoutSetup(m_geometry, file));
        m_geometry.resetToBuiltin();
        // The load above already counted its calls; from here on only the next load is measured.
        m_faces.calls = 0;
        QString why;
        // False here does not mean that nothing changed. The file itself is usable, so its texts
        // are taken over, and only the sizing of the faces fails. Compare
        // unusableFileChangesNothing(), where the geometry keeps its old texts.
        QVERIFY(!LoadLayoutSetup(&m_faces, m_geometry, file, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(m_geometry.text(G::DiskSize), QString());
        QCOMPARE(m_faces.calls, 0);
    }

    // A file that cannot be used changes nothing at all.
    void unusableFileChangesNothing_data()
    {
        // "<none>": no file; "<dir>": a folder; "<pipe>": a named pipe
        QTest::addColumn<QByteArray>("content");
        QList<QByteArray> v = inchValues();
        QByteArray full = headerFile("0", v);
        QTest::newRow("missing") << QByteArray("<none>");
        QTest::newRow("folder") << QByteArray("<dir>");
        QTest::newRow("named pipe") << QByteArray("<pipe>");
        QTest::newRow("empty") << QByteArray();
        // Cuts the text just before the last value, which leaves eighteen ended lines and nothing
        // after them.
        QTest::newRow("18 lines") << full.left(full.lastIndexOf("4.60630"));
        QTest::newRow("header only") << QByteArray("Sleeve-wright Configuration File V1\r\n");
        // The older format needs seven lines, the first one and six offsets; here the sixth offset
        // is missing.
        QTest::newRow("older, 6 lines") << QByteArray("x\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
        v[9] = "12a";
        QTest::newRow("size not a number") << headerFile("0", v);
        // Starts again from good values, so that each row has a single bad one: first a size, then
        // an offset.
        v = inchValues();
        v[0] = "1.2.3";
        QTest::newRow("offset two seps") << headerFile("0", v);
        QTest::newRow("older, offset not a number") << QByteArray("x\r\n1\r\n2\r\n3\r\nfour\r\n5\r\n6\r\n");
    }
    void unusableFileChangesNothing()
    {
        QFETCH(QByteArray, content);
        const QString file = folder() + "bad.swl";
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(file));
        else if (content == "<pipe>")
            QVERIFY(testsupport::makeNamedPipe(file));
        else if (content != "<none>")
            writeFile(file, content);
        // The texts are compared as a whole, so a load that stored some values before it met the
        // bad one would be caught.
        const G::Texts before = m_geometry.texts();
        QString why;
        {
            // A load that waited on the pipe is ended after a while and fails the test.
            testsupport::PipeWatchdog watchdog(file, 5000);
            QVERIFY(!LoadLayoutSetup(&m_faces, m_geometry, file, &why));
            QVERIFY2(!(content == "<pipe>" && watchdog.fired()), "the load waited on the pipe");
        }
        QVERIFY(!why.isEmpty());
        QVERIFY(m_geometry.texts() == before);
        // The broken files with a full header say inches, so this would fail if the unit were
        // taken over before the values had been checked.
        QVERIFY(m_geometry.unitIsMm());
        QCOMPARE(m_faces.calls, 0);
    }

    // A long line that is no number is quoted short; the bytes read in memory
    // give the same answer as the file.
    void longBadValueIsQuotedShort()
    {
        QList<QByteArray> v = inchValues();
        // The digits alone would be a number of 500000 places; the x at the end makes the line
        // invalid, and the message must not repeat it in full.
        v[3] = QByteArray(500000, '9') + "x";
        const QByteArray content = headerFile("0", v);
        const QString file = folder() + "long.swl";
        writeFile(file, content);
        QString why;
        QVERIFY(!LoadLayoutSetup(&m_faces, m_geometry, file, &why));
        QVERIFY2(why.size() < 300, qPrintable(why.left(400)));
        QString parsed;
        // The file name is passed along with the bytes, so that both ways can be held to the same
        // message, word for word.
        QVERIFY(!ParseLayoutSetup(content, file, &parsed));
        QCOMPARE(parsed, why);
        const auto good = ParseLayoutSetup(headerFile("-1", inchValues()));
        QVERIFY(good);
        // current tells the format with the exact header from the older one.
        QVERIFY(good->current && good->unitIsMm);
        QCOMPARE(good->values.size(), int(G::FieldCount));
    }

    // The last line needs no terminator, lines may end in CR LF, LF or CR, and
    // lines after the nineteenth are not read.
    void lineEndings()
    {
        const QString file = folder() + "ends.swl";
        QByteArray b = headerFile("-1", {"1", "2", "3", "4", "5", "6", "100", "101", "102", "103",
                                         "104", "5", "6", "107", "108", "109", "110"});
        // Mixes the line ends in one file: LF at first, then a lone CR on both sides of the value
        // 100, and CR LF after the last value. The sizes checked below differ, so a line counted
        // twice or lost would shift them.
        b.replace("\r\n", "\n");
        // Takes off the last LF, so that the CR LF added below ends the nineteenth line and does
        // not make an empty line after it.
        b.chop(1);
        b.replace("\n100\n", "\r100\r");
        writeFile(file, b + "\r\nmore\r\nlines");
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("100"));
        QCOMPARE(m_geometry.text(G::FrontHeight), QStringLiteral("101"));
        QCOMPARE(m_geometry.text(G::DiskSize), QStringLiteral("110"));
    }

    void windows1252()
    {
        const QString s = QStringLiteral("\u20ac\u00e9\u2122a\u0100");
        // A character outside the code page, here U+0100, becomes a question mark. The literal is
        // split before the a because a hex escape would otherwise take that letter as a further
        // digit.
        QCOMPARE(EncodeWindows1252(s), QByteArray("\x80\xe9\x99" "a?"));
        // Byte 0x81 has no character in Windows-1252. It is decoded to the control character of
        // the same number and is not dropped, so the text keeps its length.
        QCOMPARE(DecodeWindows1252(QByteArray("\x80\xe9\x99\x81")), QStringLiteral("\u20ac\u00e9\u2122\u0081"));
        m_geometry.setText(G::BackWidth, QStringLiteral("\u20ac"));
        QVERIFY(LayoutSetupBytes(m_geometry).contains("\r\n\x80\r\n"));
        // A line break typed into a value does not shift the later lines.
        m_geometry.setText(G::BackWidth, QStringLiteral("1\n2"));
        QCOMPARE(LayoutSetupBytes(m_geometry).count("\r\n"), 19);
    }

    void saveFailureIsReported()
    {
        QString why;
        // Saving does not create missing folders; it fails and gives the reason.
        QVERIFY(!SaveLayoutSetup(m_geometry, folder() + "no/such/folder/x.swl", &why));
        QVERIFY(!why.isEmpty());
        // A failed save keeps the file that was there.
        const QString file = folder() + "keep.swl";
        // A folder under the file's own name makes the save fail, whatever the rights of the user
        // are.
        QVERIFY(QDir().mkpath(folder() + "keep.swl"));
        QVERIFY(!SaveLayoutSetup(m_geometry, file, &why));
        QVERIFY(QFileInfo(file).isDir());
    }

    void saveReplacesWholeFile()
    {
        const QString file = folder() + "big.swl";
        // Longer than a setup file, so any old bytes left behind the new ones would spoil the
        // comparison.
        writeFile(file, QByteArray(5000, 'x'));
        QVERIFY(SaveLayoutSetup(m_geometry, file));
        QCOMPARE(readFile(file), kBuiltinFile);
    }

    // ------------------------------------------------------------------ sizes

    // Loading and saving work on the geometry they are handed; another one
    // is left as it is.
    void filesUseTheGivenGeometry()
    {
        const QString file = folder() + "mine.swl";
        LabelGeometry other;
        other.setText(G::FrontWidth, "130");
        other.setText(G::BackOffsetV, "4");
        QVERIFY(SaveLayoutSetup(other, file));
        QVERIFY(LayoutSetupBytes(other) != LayoutSetupBytes(m_geometry));

        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("130"));
        QCOMPARE(m_geometry.text(G::BackOffsetV), QStringLiteral("4"));

        LabelGeometry untouched;
        const QByteArray before = LayoutSetupBytes(untouched);
        // Loads the same file again, now that a second geometry exists, to show that the load does
        // not reach it through shared state.
        QVERIFY(LoadLayoutSetup(&m_faces, m_geometry, file));
        QCOMPARE(LayoutSetupBytes(untouched), before);
        QCOMPARE(untouched.text(G::FrontWidth), QStringLiteral("121"));

        // The faces take the sizes of the geometry they are sized from.
        QVERIFY(ApplyLayoutSizes(&m_faces, untouched));
        QCOMPARE(m_faces.outer[Face::Front].width(), 121 * double(56.7f));
        // The size is worked out from the geometry passed in, although the faces were last sized
        // from the other one.
        QCOMPARE(FaceSizeMm(other, Face::Front, false).width(), 130.0);
        QCOMPARE(FaceSizeMm(untouched, Face::Front, false).width(), 121.0);
    }

    void faceSizesFromGeometry()
    {
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        const double mm = double(56.7f);
        // The tolerance covers the float factor: 121 * 56.7 = 6860.7, while 56.7f is off by a few
        // millionths at most.
        QVERIFY(qAbs(m_faces.outer[Face::Inner].width() - 6860.7) < 1e-3);
        QCOMPARE(m_faces.outer[Face::Inner], QSizeF(121 * mm, 120 * mm));
        QCOMPARE(m_faces.outer[Face::Front], QSizeF(121 * mm, 120 * mm));
        QCOMPARE(m_faces.outer[Face::Back], QSizeF(138 * mm, 118 * mm));
        QCOMPARE(m_faces.outer[Face::Disk], QSizeF(117 * mm, 117 * mm));
        for (Face face : AllFaces) {
            // The work area is the outer size less 60 twips each way, and the scale is that area
            // divided by the view. For the front this is 6860.7 - 60 = 6800.7 twips across.
            const QSizeF inner = m_faces.outer[face] - QSizeF(60, 60);
            QCOMPARE(m_faces.scaleX[face], float(inner.width() / m_faces.view[face].width()));
            QCOMPARE(m_faces.scaleY[face], float(inner.height() / m_faces.view[face].height()));
        }
        // The back is 138 by 118, so swapped scales would show there.
        QVERIFY(m_faces.scaleX[Face::Back] != m_faces.scaleY[Face::Back]);
        // The design keeps each face's size: the whole piece and its work area.
        for (Face face : AllFaces) {
            QCOMPARE(m_faces.whole[face], m_faces.outer[face]);
            QCOMPARE(m_faces.area[face], m_faces.outer[face] - QSizeF(60, 60));
        }

        QVERIFY(m_geometry.setUnitMm(false));
        // Changing the unit converts the texts and rounds them: 121 / 25.4 becomes 4.76378. The
        // inner face is therefore 6859.8432 twips wide afterwards, a little less than the 6860.7
        // it had in millimetres.
        QCOMPARE(m_geometry.text(G::InnerWidth), QStringLiteral("4.76378"));
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        QVERIFY(qAbs(m_faces.outer[Face::Inner].width() - 6859.8432) < 1e-6);
    }

    void badSizeAppliesNothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << int(G::FrontWidth) << "abc";
        QTest::newRow("empty") << int(G::DiskSize) << "";
        QTest::newRow("zero") << int(G::InnerHeight) << "0";
        QTest::newRow("negative") << int(G::BackHeight) << "-1";
        QTest::newRow("too large") << int(G::BackWidth) << "1001";
    }
    void badSizeAppliesNothing()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        // A marker value that no sizing would leave in place. If it is still there at the end, the
        // inner face was not sized before the bad field was found.
        m_faces.scaleX[Face::Inner] = 7;
        m_geometry.setText(G::Field(field), text);
        QString why;
        QVERIFY(!ApplyLayoutSizes(&m_faces, m_geometry, &why));
        // The message has to name the field at fault, so that the user knows which box to correct.
        QVERIFY(why.contains(G::describe(G::Field(field))));
        QCOMPARE(m_faces.calls, 0);
        QCOMPARE(m_faces.scaleX[Face::Inner], 7.0f);
        QCOMPARE(m_faces.whole[Face::Inner], QSizeF()); // nor does the design take a size
    }

    // Spine sizes and offsets are not used for the faces.
    void unusedValuesDoNotMatter()
    {
        // Loading a file refuses an offset such as 1.2.3, but applying the sizes never looks at
        // these fields, and all four faces are still sized.
        m_geometry.setText(G::LeftSideWidth, "abc");
        m_geometry.setText(G::FrontOffsetV, "1.2.3");
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        QCOMPARE(m_faces.calls, 4);
    }

    // With no target the call is a pure check of the sizes: the result is the same, and no face is
    // needed.
    void withoutTargetOnlyChecks()
    {
        QVERIFY(ApplyLayoutSizes(nullptr, m_geometry));
        m_geometry.setText(G::FrontWidth, "x");
        QVERIFY(!ApplyLayoutSizes(nullptr, m_geometry));
    }

    // While Double size is on, the front is sized at twice its width, so that
    // turning Double size off later halves it to the right width.
    void doubleSizeAcrossApply()
    {
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        const double w = 121 * double(56.7f);
        m_faces.setDoubleSize(true);
        const float scaleX = m_faces.scaleX[Face::Front];
        m_geometry.setText(G::FrontWidth, "121");
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        QCOMPARE(m_faces.outer[Face::Front].width(), 2 * w);
        QCOMPARE(m_faces.outer[Face::Inner].width(), w); // the inner face is not touched
        // The 60 twips come off once, after the doubling: 2 * 6860.7 - 60 = 13661.4. Doubling the
        // finished work area would take them off twice.
        QCOMPARE(m_faces.scaleX[Face::Front],
                 float((2 * w - 60) / m_faces.view[Face::Front].width()));
        // Applying the same width again while Double size is on must leave the scale practically
        // where switching it on had put it.
        QVERIFY(qAbs(m_faces.scaleX[Face::Front] - scaleX) < 0.01f);
        m_faces.setDoubleSize(false);
        QCOMPARE(m_faces.outer[Face::Front].width(), w);
    }
};

// No window or font is used here, so the tests run on a QCoreApplication and need no display.
QTEST_GUILESS_MAIN(TestLayoutFile)
#include "tst_layoutfile.moc"
