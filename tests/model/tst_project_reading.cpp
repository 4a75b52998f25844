/*
 * Builds small project archives and folders out of hand-made entries and checks what ReadProject
 * and ReadUnpackedProject give back for them. The free helpers make the entries, archive() writes
 * them into one file in m_dir, and ReadProject unpacks that file under m_temp. init() empties
 * m_temp before each run, so leftInTemp() shows just what the current reading put there. A good
 * reading keeps its unpacking folder for as long as the reading lives, while a refused one must
 * have removed it by the time it returns.
 */
#include "model/ControlStateFile.h"
#include "model/LabelDocument.h"
#include "model/ProjectMembers.h"
#include "model/ProjectReading.h"
#include "model/Strings.h"
#include "model/TextObjectFile.h"
#include "model/Utf8TextsFile.h"

#include "BigPicture.h"
#include "RawZip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace project;
using testsupport::RawEntry;

// The refusals table has a column of this type, and addColumn and QFETCH go through Qt's
// metatypes. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ProjectRefusal)

namespace {

// The budgets of these tests: a picture of up to 120 megapixels, 300
// megapixels together, and (small, so that files of a few hundred KiB go over
// it) 1 MiB of picture files together.
const PictureBudgets Budgets{120'000'000, 300'000'000, qint64(1) << 20};

// Sets just these members; the others keep what a default TextItem holds.
TextItem text(const QString &s)
{
    TextItem t;
    t.Text = s;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = 12;
    t.X2 = 1000;
    t.Y2 = 400;
    return t;
}

// Each list starts with an empty item that the counts leave out: three items with count 2 for
// Front, two items with count 1 for Back. The format written here cannot hold every letter: "Łódź
// front" reads back from it as "?ód? front", which is how the tests tell these texts from the
// UTF-8 ones.
QByteArray textFile()
{
    FaceArray<QVector<TextItem>> lists;
    lists[Face::Front] = {TextItem(), text(QStringLiteral("Łódź front")), text(QStringLiteral("second"))};
    lists[Face::Back] = {TextItem(), text(QStringLiteral("back"))};
    return writeTextObjects(lists, {0, 2, 1, 0}, 0x00123456);
}

// Lines alternate between a control's property and its value. The blanks around the 1 are there on
// purpose, as goodProject() expects the number 1 from them. The question mark stands where the
// UTF-8 text has its check mark, so the two versions of the spine text agree.
const QByteArray StateFile = "Check10.Value\r\n 1 \r\nText1.Text\r\nspine ? one\r\nSlider1.Value\r\n700\r\n";

// The same texts as in textFile() and StateFile, with all their characters. These lists have no
// empty first item, so index 0 here answers to index 1 there. Change a text in one place and it
// must change in the other, or the reading drops this entry as stale.
QByteArray utf8File()
{
    DesignTexts t;
    t.faces[Face::Front] = {QStringLiteral("Łódź front"), QStringLiteral("second")};
    t.faces[Face::Back] = {QStringLiteral("back")};
    t.spine1 = QStringLiteral("spine ✓ one");
    return writeUtf8Texts(t);
}

// Gives PNG bytes, which the tests store under names ending in .bmp; the reading has to accept
// them all the same.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives the index in the control table, or -1 for a name the table does not have.
int rowOf(const QString &name)
{
    const QVector<ControlRow> &table = ControlStateTable();
    for (int r = 0; r < table.size(); ++r)
        if (table[r].name == name)
            return r;
    return -1;
}

// Assignments carry a table row and no control name, so the name is turned into its row first. The
// result points into the vector passed in and is valid only while that vector lives unchanged;
// nullptr means no such assignment.
const StateAssignment *find(const QVector<StateAssignment> &states, const QString &control, StateProperty p)
{
    const int row = rowOf(control);
    for (const StateAssignment &a : states)
        if (a.row == row && a.property == p)
            return &a;
    return nullptr;
}

// Formats as the reason texts do, with one decimal and a point in any locale: 614400 bytes give
// "0.6" and 1228800 give "1.2".
QString mib(qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); }

} // namespace

class ProjectReadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_temp; // stands for the instance's temporary folder

    // An empty path reports failure to the caller, because QVERIFY returns without a value and so
    // cannot stand in a function that returns one. The old file goes first, as the rows of
    // refusals() write to one name again and again.
    QString archive(const QString &name, const QVector<RawEntry> &entries)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        return testsupport::writeRawZip(path, entries) ? path : QString();
    }
    // Hidden and system entries are listed too, so that no kind of leftover escapes the check.
    QStringList leftInTemp() const
    {
        return QDir(m_temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private slots:
    // Qt Test runs this before each test function and before each row of a data table.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The slash at the end matters: goodProject() expects the unpacking folder's path to be
        // this string with "open-" straight after it.
        m_temp = m_dir.filePath(QStringLiteral("temp/"));
        QDir(m_temp).removeRecursively();
        QVERIFY(QDir().mkpath(m_temp));
    }

    // Everything a project holds comes back, read and checked, with the
    // UTF-8 texts in place, and the unpacking folder goes with the reading.
    void goodProject()
    {
        const QByteArray picture = png(40, 30);
        const QString path = archive(QStringLiteral("good.swp"),
                                     {{"~swl~##.set", textFile()},
                                      {"~swl~#2.bmp", picture},
                                      {"~swl~#1.set", StateFile},
                                      {"~swl~Inf.txt", "info"},
                                      {"~swl~Utf8.txt", utf8File()}});
        QVERIFY(!path.isEmpty());
        // Declared outside the block so that the path outlives the reading and can be looked up
        // once the reading is destroyed.
        QString stage;
        {
            const ProjectReading reading = ReadProject(path, m_temp, Budgets);
            QVERIFY2(reading.read(), qPrintable(reading.reason));
            QCOMPARE(reading.refusal, ProjectRefusal::None);
            QVERIFY(reading.reason.isEmpty());

            // The outer parentheses keep the commas in the braces from splitting the macro's
            // arguments.
            QVERIFY((reading.texts.counts == FaceArray<std::int16_t>{0, 2, 1, 0}));
            // The empty first item and the two texts.
            QCOMPARE(reading.texts.texts[Face::Front].size(), 3);
            QCOMPARE(reading.texts.texts[Face::Front][1].Text.trimmed(), QStringLiteral("Łódź front"));
            QCOMPARE(reading.texts.texts[Face::Front][2].Text.trimmed(), QStringLiteral("second"));
            QCOMPARE(reading.texts.texts[Face::Back][1].Text.trimmed(), QStringLiteral("back"));
            QCOMPARE(reading.texts.diskBackColor, OleColor(0x00123456));

            const StateAssignment *check = find(reading.states, QStringLiteral("Check10"), StateProperty::Value);
            QVERIFY(check);
            QCOMPARE(check->number, 1);
            const StateAssignment *slider = find(reading.states, QStringLiteral("Slider1"), StateProperty::Value);
            QVERIFY(slider);
            QCOMPARE(slider->number, 700);
            const StateAssignment *spine = find(reading.states, QStringLiteral("Text1"), StateProperty::Text);
            QVERIFY(spine);
            // The check mark can only come from the UTF-8 entry, since StateFile has a question
            // mark in its place.
            QCOMPARE(spine->text, QStringLiteral("spine ✓ one"));

            stage = reading.stageDir;
            QVERIFY(stage.startsWith(m_temp + QStringLiteral("open-")));
            QVERIFY(stage.endsWith(QLatin1Char('/')));
            // The archive's one picture, ~swl~#2.bmp, is the front's. The other faces must have an
            // empty path, not the path of a file that does not exist.
            for (Face f : AllFaces) {
                if (f != Face::Front) {
                    QVERIFY(reading.pictures[f].isEmpty());
                    continue;
                }
                QCOMPARE(reading.pictures[f], stage + WorkingCopyName(f));
                QFile staged(reading.pictures[f]);
                QVERIFY(staged.open(QIODevice::ReadOnly));
                // The staged file must be the entry byte for byte, not a picture decoded and saved
                // again.
                QCOMPARE(staged.readAll(), picture);
            }
            QCOMPARE(reading.stagedPath(QStringLiteral("~swl~Inf.txt")), stage + QStringLiteral("~swl~Inf.txt"));
            QVERIFY(QFileInfo::exists(reading.stagedPath(QStringLiteral("~swl~Inf.txt"))));
            // The one entry is the unpacking folder itself; nothing may be unpacked beside it.
            QCOMPARE(leftInTemp().size(), 1);
        }
        // The block's end destroyed the reading, and that alone has to remove the folder.
        QVERIFY(!QFileInfo::exists(stage));
        QCOMPARE(leftInTemp(), QStringList());
    }

    // A UTF-8 entry that does not agree with the pieces, or does not read,
    // leaves the pieces' texts and refuses nothing.
    void staleUtf8Texts()
    {
        // The first line names a text that differs from the front's piece. The second has an
        // unknown escape and the byte 0xFF, which never occurs in UTF-8.
        const QString path = archive(QStringLiteral("stale.swp"),
                                     {{"~swl~##.set", textFile()},
                                      {"~swl~#1.set", StateFile},
                                      {"~swl~Utf8.txt", "F1.1=another\nText1=\\q\xff\n"}});
        const ProjectReading reading = ReadProject(path, m_temp, Budgets);
        QVERIFY2(reading.read(), qPrintable(reading.reason));
        QCOMPARE(reading.texts.texts[Face::Front][1].Text.trimmed(), QStringLiteral("?ód? front"));
        QCOMPARE(find(reading.states, QStringLiteral("Text1"), StateProperty::Text)->text, QStringLiteral("spine ? one"));
    }

    // What refuses a project, with the reason the opening shows; nothing is
    // read, and nothing is left in the temporary folder.
    void refusals_data()
    {
        // A row without entries writes its bytes as the whole file, which allows files that are no
        // archive at all.
        QTest::addColumn<QVector<RawEntry>>("entries"); // none: the file holds `bytes`
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ProjectRefusal>("refusal");
        QTest::addColumn<QString>("reason"); // exactly; empty: see `part`
        QTest::addColumn<QString>("part");   // a piece of the reason

        // These two entries alone make a project that reads, as noTemporaryFolder() and
        // staleUtf8Texts() rely on. Each archive row below spoils, doubles, drops or adds to them,
        // so the refusal has one cause.
        const RawEntry texts{"~swl~##.set", textFile()};
        const RawEntry state{"~swl~#1.set", StateFile};
        const QVector<RawEntry> none;

        QTest::newRow("not a ZIP") << none << QByteArray("This is plain text, not an archive.") << ProjectRefusal::NotAProject
                                   << ResString(1198) << QString();
        QTest::newRow("empty file") << none << QByteArray() << ProjectRefusal::NotAProject << ResString(1198) << QString();
        // Begins with the signature of a ZIP entry, so it gets past the check that refuses plain
        // text and fails in the unpacking. With both text columns empty, the reason only has to be
        // there.
        QTest::newRow("signature alone") << none << QByteArray("PK\x03\x04 and nothing a reader takes")
                                         << ProjectRefusal::Unpacking << QString() << QString();
        // Neither the first nor the last entry wins; a repeated name refuses the whole archive.
        QTest::newRow("two entries of one name")
            << QVector<RawEntry>{texts, state, {"~swl~#1.set", "Text1.Text\r\nsecond\r\n"}} << QByteArray()
            << ProjectRefusal::Unpacking << QString() << QStringLiteral("two entries");

        QByteArray cut = textFile();
        cut.chop(100);
        QString why;
        // Calling the parser directly makes sure the cut file really fails and fetches its
        // message, which ReadProject must pass on unchanged.
        QVERIFY(!readTextObjects(cut, &why));
        QTest::newRow("text objects cut short") << QVector<RawEntry>{{"~swl~##.set", cut}, state} << QByteArray()
                                                << ProjectRefusal::TextObjects << why << QString();
        QTest::newRow("no text objects") << QVector<RawEntry>{state} << QByteArray() << ProjectRefusal::TextObjects
                                         << QString() << QStringLiteral("~swl~##.set");

        // The lines still pair up, so parsing succeeds and only resolving fails, on a value that
        // is no number. The next row fails earlier, in parsing; both end in the same refusal.
        const QByteArray badState = StateFile + "Slider1.Value\r\nlots\r\n";
        const auto pairs = parseControlState(badState);
        QVERIFY(pairs);
        QVERIFY(!resolveControlState(ControlStateTable(), *pairs, &why));
        QTest::newRow("control state no number") << QVector<RawEntry>{texts, {"~swl~#1.set", badState}} << QByteArray()
                                                 << ProjectRefusal::ControlStates << why << QString();
        // A property without its value line. Reusing the variable is fine, as the row above
        // already holds its own copy of the message.
        QVERIFY(!parseControlState("Text1.Text\r\n", &why));
        QTest::newRow("control state cut short") << QVector<RawEntry>{texts, {"~swl~#1.set", "Text1.Text\r\n"}}
                                                 << QByteArray() << ProjectRefusal::ControlStates << why << QString();
        QTest::newRow("no control state") << QVector<RawEntry>{texts} << QByteArray() << ProjectRefusal::ControlStates
                                          << QString() << QStringLiteral("~swl~#1.set");

        // Pictures, from their headers.
        QTest::newRow("picture bomb")
            << QVector<RawEntry>{texts, {"~swl~#3.bmp", testsupport::pngClaiming(16000, 16000)}, state} << QByteArray()
            << ProjectRefusal::PictureTooLarge
            << ResString(1107).trimmed() + QLatin1Char('\n') + ResString(1204).arg(16000).arg(16000).arg(120) << QString();
        // 10950 x 10950 is 119,902,500 pixels, just under the 120 million one picture may have,
        // whereas the 16000 x 16000 above make 256 million. Four of them make 479.6 megapixels
        // against 300. Three would already be too many, so the expected figure also shows that all
        // four are counted.
        const QByteArray nearCap = testsupport::pngClaiming(10950, 10950);
        QTest::newRow("pictures over the pixel budget")
            << QVector<RawEntry>{texts, {"~swl~#1.bmp", nearCap}, {"~swl~#2.bmp", nearCap}, {"~swl~#3.bmp", nearCap},
                                 {"~swl~#4.bmp", nearCap}, state}
            << QByteArray() << ProjectRefusal::DesignPixels
            << ResString(1195).arg(QStringLiteral("479.6")).arg(300).arg(ResString(1193)) << QString();
        // Files whose headers are no picture's count by their bytes all the same.
        const QByteArray junk(600 * 1024, 'j');
        // One file of 614,400 bytes is under the budget of 1,048,576, two with 1,228,800 are over
        // it. The reason gives the total and then names each file with its own size.
        QTest::newRow("picture files over the byte budget")
            << QVector<RawEntry>{texts, {"~swl~#1.bmp", junk}, {"~swl~#4.bmp", junk}, state} << QByteArray()
            << ProjectRefusal::DesignPictureBytes
            << ResString(1260)
                   .arg(mib(2 * junk.size()))
                   .arg(1)
                   .arg(ResString(1261).arg(ResString(1191), mib(junk.size())) + QStringLiteral(", ") +
                        ResString(1261).arg(ResString(1194), mib(junk.size())))
            << QString();
    }
    void refusals()
    {
        QFETCH(QVector<RawEntry>, entries);
        QFETCH(QByteArray, bytes);
        QFETCH(ProjectRefusal, refusal);
        QFETCH(QString, reason);
        QFETCH(QString, part);

        QString path;
        // The vector alone decides, so the empty file, which has neither entries nor bytes, also
        // comes this way.
        if (entries.isEmpty()) {
            path = m_dir.filePath(QStringLiteral("plain.swp"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
        } else {
            path = archive(QStringLiteral("refused.swp"), entries);
            QVERIFY(!path.isEmpty());
        }

        const ProjectReading reading = ReadProject(path, m_temp, Budgets);
        QVERIFY(!reading.read());
        QCOMPARE(reading.refusal, refusal);
        QVERIFY(!reading.reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(reading.reason, reason);
        if (!part.isEmpty())
            QVERIFY2(reading.reason.contains(part), qPrintable(reading.reason));
        // The entry is named, never the folder it was unpacked into.
        QVERIFY2(!reading.reason.contains(QStringLiteral("/open-")), qPrintable(reading.reason));
        // Nothing of a refused project is kept.
        for (const QVector<TextItem> &list : reading.texts.texts)
            QVERIFY(list.isEmpty());
        QVERIFY(reading.states.isEmpty());
        for (const QString &picture : reading.pictures)
            QVERIFY(picture.isEmpty());
        // The reading is still alive here, so the refusal itself must have removed the unpacking
        // folder, without waiting for the destructor.
        QCOMPARE(leftInTemp(), QStringList());
    }

    // Without a temporary folder, or with one that cannot hold the unpacking.
    void noTemporaryFolder()
    {
        // A project that would read, so that only the folder can be the cause of the refusals.
        const QString path = archive(QStringLiteral("fine.swp"), {{"~swl~##.set", textFile()}, {"~swl~#1.set", StateFile}});
        ProjectReading reading = ReadProject(path, QString(), Budgets);
        QCOMPARE(reading.refusal, ProjectRefusal::NoTemporaryFolder);
        QCOMPARE(reading.reason, ResString(1197));

        // A file where the folder should be.
        const QString notAFolder = m_dir.filePath(QStringLiteral("file-not-folder"));
        QFile f(notAFolder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        reading = ReadProject(path, notAFolder, Budgets);
        QCOMPARE(reading.refusal, ProjectRefusal::NoUnpackingFolder);
        // Only the start is fixed; what may follow it is left open.
        QVERIFY2(reading.reason.startsWith(ResString(1199)), qPrintable(reading.reason));
        QVERIFY(!reading.staging);
    }

    // Over a folder already unpacked: the same reading, and the folder's
    // files stay where they are.
    void unpackedFolder()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A failed check in here returns from the lambda only: the test counts as failed but goes
        // on with the next line.
        const auto put = [&](const QString &name, const QByteArray &bytes) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        put(textObjectFileName(), textFile());
        put(controlStateFileName(), StateFile);
        put(WorkingCopyName(Face::Back), png(8, 8));
        {
            const ProjectReading reading = ReadUnpackedProject(folder.path(), Budgets);
            QVERIFY2(reading.read(), qPrintable(reading.reason));
            // With no staging the reading owns no folder, so its end must delete nothing; the
            // checks after the block prove that.
            QVERIFY(!reading.staging);
            QCOMPARE(reading.pictures[Face::Back], folder.path() + QLatin1Char('/') + WorkingCopyName(Face::Back));
            QCOMPARE(reading.texts.counts[Face::Front], std::int16_t(2));
        }
        QVERIFY(QFileInfo::exists(folder.filePath(WorkingCopyName(Face::Back))));
        QVERIFY(QFileInfo::exists(folder.filePath(textObjectFileName())));
    }
};

// A QCoreApplication is enough, as QImage needs no window system to write pictures.
QTEST_GUILESS_MAIN(ProjectReadingTest)
#include "tst_project_reading.moc"
