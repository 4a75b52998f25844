// The MP3 track-list window on a folder of generated files, driven through
// the dialog seam: the lines it hands back, and the text dialog appending them.

#include "tracklist/Form5.h"

#include "Mp3Fixtures.h"
#include "Sandbox.h"

#include "dialogs/DialogSeam.h"
#include "model/SharedProcs.h"
#include "editing/Form3.h"
#include "model/Strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <unistd.h>

using namespace mp3fix;

namespace {
// Checks how the track-list window turns tags and file names into coloured rows, and ticked rows
// into text lines. A test passes a callback to open(), which stores it in `drive` and opens the
// window; the answerer installed by initTestCase() receives that window through the seam and runs
// the callback on it, while other questions are collected in `messages`. One window instance is
// kept between openings, so options, folder and ticks carry over from slot to slot. design()
// therefore has to run first, and tests that need known options set them again.
const QColor Blue(0, 0, 128);
// A row is red when its text comes from the file name and blue when it comes from the tag; the
// window's two legend labels use the same colours.
const QColor Red(128, 0, 0);

// One row as the test reads it.
struct Row {
    // In the order of the list's columns 0 to 5. rowsOf() fills the struct by position, so a
    // reordered or inserted field would silently receive another column's text.
    QString text, artist, duration, album, genre, year;
    QColor colour;
    // Identifies the file even when the text is a tag title that says nothing about the file name.
    QString path;
};

// Copies the rows into plain values, ticked or not, so a test can compare them without touching
// the tree items again. The tick itself is not copied; tests read it from the item.
QList<Row> rowsOf(const Form5 &f)
{
    QList<Row> rows;
    for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *it = f.ListView1->topLevelItem(i);
        // The colour is read from column 0 only, so a different colour in another column would go
        // unnoticed.
        rows.append({it->text(0), it->text(1), it->text(2), it->text(3), it->text(4), it->text(5),
                     it->foreground(0).color(), Form5::rowPath(it)});
    }
    return rows;
}

QStringList textsOf(const Form5 &f)
{
    QStringList t;
    for (const Row &r : rowsOf(f))
        t << r.text;
    return t;
}
} // namespace

class Form5Test : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString folder; // with a trailing "/"
    // Empty except while a test expects the window; an opening without a callback is then left
    // alone by the answerer.
    std::function<void(Form5 &)> drive;
    // Questions other than the opening of this window, in the order asked. init() empties the
    // list, so the counts in a test start from zero.
    QList<seam::Question> messages;

    // Opens the window; `d` acts on it while it is up. Returns the lines it handed back.
    QString open(std::function<void(Form5 &)> d)
    {
        // A failing QVERIFY or QCOMPARE inside the callback returns from the callback only. The
        // failure is recorded, but the calling test goes on after open().
        drive = std::move(d);
        const QString lines = ShowMp3Dialog();
        // The callbacks capture locals of the calling test by reference, so none may stay stored
        // once the window is done.
        drive = {};
        return lines;
    }

    // Sets the options to the window's design values.
    static void designOptions(Form5 &f)
    {
        // Has to be repeated by the tests because the window keeps the boxes as the previous
        // opening left them. setChecked() signals only a real change, so boxes that already hold
        // these values trigger nothing.
        f.Check1->setChecked(true);
        f.Check2->setChecked(true);
        f.Check8->setChecked(true);
        f.Check9->setChecked(false);
        f.Check7->setChecked(false);
        // Title and duration are the two columns transferred by default; artist, genre, album and
        // year are off.
        for (QCheckBox *c : {f.Check3, f.Check5})
            c->setChecked(true);
        for (QCheckBox *c : {f.Check4, f.Check6, f.Check10, f.Check11})
            c->setChecked(false);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The slash lets file names be appended directly; dir.path() itself has none, which is the
        // form compared with Dir1->path().
        folder = dir.path() + QLatin1Char('/');
        // 128 kbit/s is 16000 bytes per second, so 7 * 16000 = 112000 bytes play for seven seconds
        // and the row must show 00:07.
        const QByteArray sevenSeconds = audio(cbr128(), Cbr128FrameLength, 7 * 16000);
        const QByteArray tenSeconds = audio(cbr128(), Cbr128FrameLength, 10 * 16000);
        QVERIFY(write(folder + "01_intro.mp3", sevenSeconds));
        // Genre 17 is Rock in the ID3v1 genre list, which is the text the genre column is checked
        // for.
        QVERIFY(write(folder + "02_tagged.mp3",
                      tenSeconds + id3v1("Tagged Title", "The Band", "The Album", "1999", "c", 17)));
        // The title is stored as UTF-16 and ends in two blanks. The row must show it without them,
        // which covers both the decoding and the trimming.
        QVERIFY(write(folder + "03_v2.mp3",
                      id3v2(3, textFrame(3, "TIT2", utf16le(QStringLiteral("Ünïcode  ")), 1) +
                                   textFrame(3, "TCON", "Shoegaze")) +
                          sevenSeconds));
        // Has an artist but a blank title. The row must fall back to the file name and drop the
        // artist too.
        QVERIFY(write(folder + "04_blank.mp3", tenSeconds + id3v1("", "Nobody")));
        // This file and the next match by name but hold no audio: they must still get a row, with
        // an empty duration.
        QVERIFY(write(folder + "empty.mp3", QByteArray()));
        QVERIFY(write(folder + "junk.mp3", "not audio at all"));
        // The upper-case extension checks that the pattern ignores case, and that the extension is
        // trimmed in this spelling as well.
        QVERIFY(write(folder + "UPPER.MP3", sevenSeconds));
        // The last three entries must stay out of the list: a hidden file, another extension, and
        // a folder whose name looks like a track.
        QVERIFY(write(folder + ".hidden.mp3", sevenSeconds));
        QVERIFY(write(folder + "readme.txt", "x"));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub.mp3")));

        // Installed once for the whole run. It captures `this`, so cleanupTestCase() takes it out
        // again before the test object goes away.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form5")) {
                // The window travels as a plain QWidget pointer; the cast gives null for any other
                // type, and the callback is then skipped.
                auto *f = qobject_cast<Form5 *>(q.detail.value<QWidget *>());
                if (f && drive)
                    drive(*f);
                // No answer is given here: the result comes from the button the callback pressed
                // in the window itself.
                return {};
            }
            messages.append(q);
            return seam::vbOK;
        });
    }

    void cleanupTestCase()
    {
        // Hooks go first, then the two kept windows, so that nothing can call back into this
        // object while they are unloaded.
        seam::setAnswerer({});
        SetShellOpenHook({});
        Form5::unload();
        Form3::unload();
    }

    void init()
    {
        // Runs before each test and each data row, so neither messages nor text in the other
        // dialog leak from one to the next.
        messages.clear();
        Form3::instance().setText(QString());
    }

    void design()
    {
        // Must be the first opening of the run: the option values, the current folder and the
        // empty list checked below are gone once another test has used the window.
        open([](Form5 &f) {
            QCOMPARE(f.windowTitle(), QStringLiteral("MP3 Info"));
            QVERIFY(f.isModal());
            QTreeWidgetItem *h = f.ListView1->headerItem();
            const QStringList headers{"Title", "Artist", "Duration", "Album", "Genre", "Year"};
            for (int c = 0; c < 6; ++c)
                QCOMPARE(h->text(c), headers.at(c));
            QCOMPARE(f.Check3->text(), QStringLiteral("&Title"));
            QCOMPARE(f.Check4->text(), QStringLiteral("&Artist"));
            QCOMPARE(f.Check5->text(), QStringLiteral("&Duration"));
            QCOMPARE(f.Check6->text(), QStringLiteral("&Genre"));
            QCOMPARE(f.Check10->text(), QStringLiteral("&Album"));
            QCOMPARE(f.Check11->text(), QStringLiteral("&Year"));
            QCOMPARE(f.Frame1->title(), QStringLiteral("Transfer to text"));
            QCOMPARE(f.Check1->text(), QStringLiteral("&Use file name if don't have ID3 Tag"));
            QCOMPARE(f.Check9->text(), QStringLiteral("&Force to use file name"));
            QCOMPARE(f.Check8->text(), QStringLiteral("&Replace undersores with space"));
            QCOMPARE(f.Label1->text(), QStringLiteral("File name"));
            QCOMPARE(f.Label2->text(), QStringLiteral("MP3 Tag"));
            QCOMPARE(f.Command2->text(), QStringLiteral("&Cancel"));
            QCOMPARE(f.Command3->text(), QStringLiteral("&OK"));
            QCOMPARE(f.Label1->palette().color(QPalette::WindowText), Red);
            QCOMPARE(f.Label2->palette().color(QPalette::WindowText), Blue);
            // The design values of the options.
            QVERIFY(f.Check1->isChecked() && f.Check2->isChecked() && f.Check8->isChecked());
            QVERIFY(!f.Check9->isChecked() && !f.Check7->isChecked());
            QVERIFY(f.Check3->isChecked() && f.Check5->isChecked());
            QVERIFY(!f.Check4->isChecked() && !f.Check6->isChecked() && !f.Check10->isChecked() &&
                    !f.Check11->isChecked());
            // The first opening shows the current folder and no rows.
            QCOMPARE(f.Dir1->path(), QDir::current().absolutePath());
            QCOMPARE(f.ListView1->topLevelItemCount(), 0);
            f.Command2->click();
        });
    }

    void rowsWithDesignOptions()
    {
        open([this](Form5 &f) {
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            // Selection goes by name alone: empty.mp3 and junk.mp3 are counted although they hold
            // no audio, and UPPER.MP3 counts despite its case.
            QCOMPARE(f.File1->count(), 7); // no hidden file, no folder, no other pattern
            const QList<Row> rows = rowsOf(f);
            // 01_intro.mp3 loses its extension and then its underscore, giving "01 intro". UPPER
            // comes last, after junk, so the order ignores case; plain character order would put
            // it before empty.
            QCOMPARE(textsOf(f), (QStringList{"01 intro", "Tagged Title", QStringLiteral("Ünïcode"),
                                              "04 blank", "empty", "junk", "UPPER"}));
            // A file without a tag: a red row with only the duration.
            QCOMPARE(rows[0].colour, Red);
            QCOMPARE(rows[0].duration, QStringLiteral("00:07"));
            QVERIFY(rows[0].artist.isEmpty() && rows[0].album.isEmpty() && rows[0].genre.isEmpty());
            QCOMPARE(rows[0].path, folder + "01_intro.mp3");
            // A tagged file: a blue row with all columns.
            QCOMPARE(rows[1].colour, Blue);
            QCOMPARE(rows[1].artist, QStringLiteral("The Band"));
            QCOMPARE(rows[1].duration, QStringLiteral("00:10"));
            QCOMPARE(rows[1].album, QStringLiteral("The Album"));
            QCOMPARE(rows[1].genre, QStringLiteral("Rock"));
            QCOMPARE(rows[1].year, QStringLiteral("1999"));
            QCOMPARE(rows[2].colour, Blue);
            QCOMPARE(rows[2].genre, QStringLiteral("Shoegaze"));
            QCOMPARE(rows[2].duration, QStringLiteral("00:07"));
            // A blank title counts as no tag.
            QCOMPARE(rows[3].colour, Red);
            QVERIFY(rows[3].artist.isEmpty());
            // Files without audio have no duration.
            QCOMPARE(rows[4].duration, QString());
            QCOMPARE(rows[5].duration, QString());
            QCOMPARE(rows[6].path, folder + "UPPER.MP3");
            for (int i = 0; i < f.ListView1->topLevelItemCount(); ++i)
                QCOMPARE(f.ListView1->topLevelItem(i)->checkState(0), Qt::Checked);
            f.Command2->click();
        });
    }

    void options_data()
    {
        // The first four columns set Check1, Check2, Check8 and Check9. `blue` has one entry per
        // expected text, true where the text comes from the tag.
        QTest::addColumn<bool>("useNames");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("underscores");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("blue");

        QTest::newRow("no names: tagged files only")
            << false << true << true << false << QStringList{"Tagged Title", QStringLiteral("Ünïcode")}
            << QList<bool>{true, true};
        // Only rows without a usable tag title show the name; the two tagged files keep their
        // titles whatever the trimming options say.
        QTest::newRow("names kept whole") << true << false << false << false
                                          << QStringList{"01_intro.mp3", "Tagged Title", QStringLiteral("Ünïcode"),
                                                         "04_blank.mp3", "empty.mp3", "junk.mp3", "UPPER.MP3"}
                                          << QList<bool>{false, true, true, false, false, false, false};
        QTest::newRow("extension trimmed, underscores kept")
            << true << true << false << false
            << QStringList{"01_intro", "Tagged Title", QStringLiteral("Ünïcode"), "04_blank", "empty", "junk",
                           "UPPER"}
            << QList<bool>{false, true, true, false, false, false, false};
        // Each row turns red, the tagged ones included, because the colour follows the source of
        // the text and not the presence of a tag.
        QTest::newRow("forced file names")
            << true << true << true << true
            << QStringList{"01 intro", "02 tagged", "03 v2", "04 blank", "empty", "junk", "UPPER"}
            << QList<bool>{false, false, false, false, false, false, false};
        // With file names off, the force box has no effect even though it stays ticked: the result
        // equals that of the first data row.
        QTest::newRow("force without names is off")
            << false << true << true << true << QStringList{"Tagged Title", QStringLiteral("Ünïcode")}
            << QList<bool>{true, true};
    }
    void options()
    {
        QFETCH(bool, useNames);
        QFETCH(bool, trim);
        QFETCH(bool, underscores);
        QFETCH(bool, force);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, blue);
        open([&](Form5 &f) {
            designOptions(f);
            // The folder is opened under the design options first, so the rows compared below can
            // only come from the rebuilds the boxes trigger.
            QVERIFY(f.Dir1->setPath(dir.path()));
            // Each box rebuilds the rows on its own.
            f.Check2->setChecked(trim);
            f.Check8->setChecked(underscores);
            f.Check9->setChecked(force);
            f.Check1->setChecked(useNames);
            // The three boxes that shape file names are usable only while file names are in use.
            // Disabling them does not clear their ticks.
            QCOMPARE(f.Check2->isEnabled(), useNames);
            QCOMPARE(f.Check8->isEnabled(), useNames);
            QCOMPARE(f.Check9->isEnabled(), useNames);
            // Also guards the loop below: a wrong number of rows fails here and returns, so `blue`
            // is not indexed past its end.
            QCOMPARE(textsOf(f), texts);
            const QList<Row> rows = rowsOf(f);
            for (int i = 0; i < rows.size(); ++i)
                QCOMPARE(rows[i].colour, blue[i] ? Blue : Red);
            // A forced file name still shows the tag's columns.
            for (const Row &r : rows) {
                if (r.path.endsWith(QLatin1String("02_tagged.mp3"))) {
                    QCOMPARE(r.artist, QStringLiteral("The Band"));
                    QCOMPARE(r.year, QStringLiteral("1999"));
                    QCOMPARE(r.duration, QStringLiteral("00:10"));
                }
                QVERIFY(QFileInfo(r.path).isFile());
            }
            f.Command2->click();
        });
    }

    void transfer_data()
    {
        // The numbers are those of the Check boxes. `unticked` holds row positions in the sorted
        // list, for example 1 for 02_tagged.mp3 and 3 for 04_blank.mp3.
        QTest::addColumn<QList<int>>("columns"); // 3, 4, 5, 6, 10, 11
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QList<int>>("unticked");
        QTest::addColumn<QString>("text");

        // Rows 0 to 2 stay ticked. Columns are joined by one blank and each line ends in CR LF,
        // the last one too.
        QTest::newRow("title and duration, numbered")
            << QList<int>{3, 5} << true << QList<int>{3, 4, 5, 6}
            << "01 - 01 intro 00:07\r\n02 - Tagged Title 00:10\r\n03 - " + QStringLiteral("Ünïcode") +
                   " 00:07\r\n";
        // Rows 1 and 3 remain and are numbered 01 and 02, so the number counts transferred rows
        // and not list positions.
        QTest::newRow("unticked rows take no number")
            << QList<int>{3} << true << QList<int>{0, 2, 4, 5, 6} << "01 - Tagged Title\r\n02 - 04 blank\r\n";
        // The text has the genre before the album, while the list shows the album before the
        // genre.
        QTest::newRow("all columns in their order")
            << QList<int>{3, 4, 5, 6, 10, 11} << false << QList<int>{0, 2, 3, 4, 5, 6}
            << "Tagged Title The Band 00:10 Rock The Album 1999\r\n";
        // The empty artist still brings its separator, hence two blanks between the title and
        // 00:07.
        QTest::newRow("empty columns keep their blanks")
            << QList<int>{3, 4, 5} << false << QList<int>{1, 2, 3, 4, 5, 6} << "01 intro  00:07\r\n";
        // The line end belongs to the columns: with none chosen, the three numbers run together on
        // one line.
        QTest::newRow("numbers without columns") << QList<int>{} << true << QList<int>{3, 4, 5, 6}
                                                 << "01 - 02 - 03 - ";
        // OK with no ticked row hands back the same empty text as Cancel.
        QTest::newRow("nothing ticked") << QList<int>{3, 5} << true << QList<int>{0, 1, 2, 3, 4, 5, 6} << "";
    }
    void transfer()
    {
        QFETCH(QList<int>, columns);
        QFETCH(bool, numbers);
        QFETCH(QList<int>, unticked);
        QFETCH(QString, text);
        const QString lines = open([&](Form5 &f) {
            designOptions(f);
            // Opening the folder again must rebuild the rows with fresh ticks, even when it is
            // already open. The first data row leaves row 3 unticked, yet the second expects "04
            // blank" in its text.
            QVERIFY(f.Dir1->setPath(dir.path()));
            const std::pair<int, QCheckBox *> boxes[] = {{3, f.Check3}, {4, f.Check4}, {5, f.Check5},
                                                         {6, f.Check6}, {10, f.Check10}, {11, f.Check11}};
            for (const auto &[n, box] : boxes)
                box->setChecked(columns.contains(n));
            f.Check7->setChecked(numbers);
            for (int i : unticked)
                f.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            f.Command3->click();
            // OK hides the window within the click, before open() returns.
            QVERIFY(!f.isVisible());
        });
        QCOMPARE(lines, text);
    }

    void cancelKeepsTicks()
    {
        // Cancel must discard the result but not the state, so a tick and the number option are
        // changed here before pressing it.
        const QString cancelled = open([this](Form5 &f) {
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            f.ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            f.Check7->setChecked(true);
            f.Command2->click();
        });
        QCOMPARE(cancelled, QString());
        // Everything is still there at the next opening; OK transfers it.
        const QString lines = open([](Form5 &f) {
            // This opening sets neither options nor folder, since either could rebuild the rows
            // and lose the tick under test.
            QCOMPARE(f.ListView1->topLevelItem(0)->checkState(0), Qt::Unchecked);
            QCOMPARE(f.ListView1->topLevelItemCount(), 7);
            QVERIFY(f.Check7->isChecked());
            f.Command3->click();
        });
        // Row 0 is still unticked, so the numbering starts at the tagged file.
        QVERIFY(lines.startsWith(QStringLiteral("01 - Tagged Title 00:10\r\n02 - ")));
        // The window frame also only hides it, and hands nothing back.
        QPointer<Form5> before = Form5::loaded();
        // Rows are still ticked and the opening before returned lines, so an empty text shows that
        // closing neither transfers nor repeats the last result.
        QCOMPARE(open([](Form5 &f) { f.close(); }), QString());
        // The guarded pointer turns null if closing destroyed the window; the next check catches a
        // replacement by a new instance.
        QVERIFY(before);
        QCOMPARE(Form5::loaded(), before.data());
    }

    void numberWidths()
    {
        open([](Form5 &f) {
            // Rows are made by hand here, since 101 are needed to reach three digits. They have no
            // file behind them, and TransferText() is called directly.
            f.ListView1->clear();
            for (int i = 1; i <= 101; ++i) {
                auto *it = new QTreeWidgetItem(f.ListView1);
                it->setText(0, QStringLiteral("T%1").arg(i));
                it->setCheckState(0, Qt::Checked);
            }
            // The file-name boxes already hold these values when the slots run in order, so
            // nothing is signalled. A real change would rebuild the rows from the folder and drop
            // the 101 made above.
            designOptions(f);
            f.Check5->setChecked(false);
            f.Check7->setChecked(true);
            const QStringList lines = f.TransferText().split(QStringLiteral("\r\n"));
            // 101 lines, each with its own line end, so the split leaves one more empty piece at
            // the end.
            QCOMPARE(lines.size(), 102);
            QCOMPARE(lines[0], QStringLiteral("01 - T1"));
            QCOMPARE(lines[8], QStringLiteral("09 - T9"));
            QCOMPARE(lines[9], QStringLiteral("10 - T10"));
            // Two digits are a minimum width and not a limit: 9 becomes 09, and 100 stays whole.
            QCOMPARE(lines[99], QStringLiteral("100 - T100"));
            QCOMPARE(lines[100], QStringLiteral("101 - T101"));
            QCOMPARE(lines[101], QString());
            f.Command2->click();
        });
    }

    void folderList()
    {
        open([this](Form5 &f) {
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            QCOMPARE(f.ListView1->topLevelItemCount(), 7);
            // The subfolder is listed under the open folder; opening it rebuilds the rows.
            const QList<QListWidgetItem *> subs = f.Dir1->findItems(QStringLiteral("sub.mp3"), Qt::MatchEndsWith);
            QCOMPARE(subs.size(), 1);
            // The signal is emitted directly in place of a real activation, which still runs
            // whatever is connected to it.
            emit f.Dir1->itemActivated(subs[0]);
            QCOMPARE(f.Dir1->path(), folder + "sub.mp3");
            QCOMPARE(f.ListView1->topLevelItemCount(), 0);
            // The ancestors lead back up.
            QCOMPARE(f.Dir1->item(0)->data(Qt::UserRole).toString(), QStringLiteral("/"));
            // The list runs from the root down to the open folder, which is the current row, so
            // the row just above it is the parent.
            QListWidgetItem *parent = f.Dir1->item(f.Dir1->currentRow() - 1);
            emit f.Dir1->itemActivated(parent);
            QCOMPARE(f.Dir1->path(), dir.path());
            QCOMPARE(f.ListView1->topLevelItemCount(), 7);
            // A folder that cannot be opened changes nothing.
            QVERIFY(!f.Dir1->setPath(folder + "01_intro.mp3"));
            QVERIFY(!f.Dir1->setPath(folder + "missing"));
            QCOMPARE(f.Dir1->path(), dir.path());
            f.Command2->click();
        });
    }

    void unavailableDrive()
    {
        open([this](Form5 &f) {
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            // The second argument is the item's data. The made-up volume goes to the end of the
            // list, and selecting it there triggers the attempt to open it.
            f.Drive1->addItem(QStringLiteral("/no-such-volume"), QStringLiteral("/no-such-volume"));
            f.Drive1->setCurrentIndex(f.Drive1->count() - 1);
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages[0].kind, QStringLiteral("msgbox"));
            QCOMPARE(messages[0].text, QStringLiteral("Unit unavailable!"));
            QCOMPARE(messages[0].title, QStringLiteral("Error"));
            // The mask keeps the icon part of the style and leaves out the button bits, which are
            // not checked here.
            QCOMPARE(messages[0].style & 0xF0, int(seam::vbCritical));
            // After the message the drive box stays on the failed entry, while folder and rows
            // remain those from before.
            QCOMPARE(f.Drive1->currentIndex(), f.Drive1->count() - 1);
            QCOMPARE(f.Dir1->path(), dir.path());
            QCOMPARE(f.ListView1->topLevelItemCount(), 7);
            // A drive that can be read opens at its root.
            f.Drive1->setCurrentIndex(f.Drive1->findData(QStringLiteral("/")));
            QCOMPARE(f.Dir1->path(), QStringLiteral("/"));
            // Still the one message from the failed drive: opening the root asked nothing.
            QCOMPARE(messages.size(), 1);
            f.Command2->click();
        });
        // The window keeps its folder between openings and would otherwise stay at the root for
        // the tests that follow.
        Form5::instance().Dir1->setPath(dir.path());
    }

    void doubleClickOpensFile()
    {
        QList<QUrl> opened;
        SetShellOpenHook([&](const QUrl &u) { opened.append(u); });
        open([&](Form5 &f) {
            f.ListView1->clear();
            f.ListView1_DblClick(); // no rows: nothing
            QVERIFY(opened.isEmpty());
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            f.ListView1->setCurrentItem(f.ListView1->topLevelItem(1));
            // Goes through the signal and so checks the connection too, unlike the direct call
            // above.
            emit f.ListView1->itemDoubleClicked(f.ListView1->topLevelItem(1), 0);
            f.Command2->click();
        });
        // The hook refers to the local list `opened`. It is removed before the comparisons because
        // a failing one returns at once and would leave the hook behind.
        SetShellOpenHook({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].toLocalFile(), folder + "02_tagged.mp3");
    }

    // The text dialog's Load MP3 Info button opens this window for itself.
    void loadButtonOpensWindow()
    {
        Form3 &text = Form3::instance();
        if (!text.Command4->isEnabled())
            QSKIP("the text dialog's Load MP3 Info button is not connected in this build");
        text.setText(QStringLiteral("X"));
        bool opened = false;
        // Set directly and not through open(), because here the other dialog's button opens the
        // window.
        drive = [&](Form5 &f) {
            opened = true;
            designOptions(f);
            QVERIFY(f.Dir1->setPath(dir.path()));
            // Starts at 1 so that only the first row stays ticked and a single line is appended.
            for (int i = 1; i < f.ListView1->topLevelItemCount(); ++i)
                f.ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            f.Command3->click();
        };
        text.Command4->click();
        // Cleared before the checks: the callback refers to the local `opened`, and a failing
        // check would return with it still stored.
        drive = {};
        QVERIFY(opened);
        // The earlier "X" must survive: the lines are added at the end and do not replace the
        // text.
        QCOMPARE(text.text(), QStringLiteral("X01 intro 00:07\r\n"));
    }

    // An ID3v1 tag whose title is all NUL bytes is a tag: its other fields
    // show, with or without file names for files without a tag.
    void nulTitleKeepsItsTag_data()
    {
        QTest::addColumn<bool>("useNames");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blue");
        // The colour again follows the text, but the other tag columns are filled. In 04_blank.mp3
        // the blank title makes the artist disappear as well.
        QTest::newRow("file names on: the name, in red") << true << "05 nul title" << false;
        QTest::newRow("file names off: the empty title, in blue") << false << "" << true;
    }
    void nulTitleKeepsItsTag()
    {
        QFETCH(bool, useNames);
        QFETCH(QString, text);
        QFETCH(bool, blue);
        QTemporaryDir nul;
        // 3 * 16000 bytes give the 00:03 checked below. The last argument fills the tag's unused
        // bytes with NUL, so the title consists of nothing else.
        QVERIFY(write(nul.filePath("05_nul_title.mp3"), audio(cbr128(), 384, 3 * 16000)
                                                            + id3v1({}, "Band", "Record", "2004", "c", 17, '\0')));
        open([&](Form5 &f) {
            designOptions(f);
            f.Check1->setChecked(useNames);
            QVERIFY(f.Dir1->setPath(nul.path()));
            const QList<Row> rows = rowsOf(f);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0].text, text);
            QCOMPARE(rows[0].colour, blue ? Blue : Red);
            QCOMPARE(rows[0].artist, QStringLiteral("Band"));
            QCOMPARE(rows[0].album, QStringLiteral("Record"));
            QCOMPARE(rows[0].year, QStringLiteral("2004"));
            QCOMPARE(rows[0].genre, QStringLiteral("Rock"));
            QCOMPARE(rows[0].duration, QStringLiteral("00:03"));
            f.Command2->click();
        });
    }

    void unreadableFileGetsNoRow()
    {
        // The superuser can read the file whatever its permissions, so the case cannot be
        // produced.
        if (::geteuid() == 0)
            QSKIP("file permissions do not stop the superuser");
        QTemporaryDir locked;
        QVERIFY(write(locked.filePath("a.mp3"), audio(cbr128(), 384, 16000)));
        QVERIFY(write(locked.filePath("b.mp3"), audio(cbr128(), 384, 16000)));
        // The owner may still write but not read, so the name is listed in the folder while
        // opening the file for reading fails.
        QFile::setPermissions(locked.filePath("b.mp3"), QFileDevice::WriteOwner);
        open([&](Form5 &f) {
            designOptions(f);
            QVERIFY(f.Dir1->setPath(locked.path()));
            // Unlike empty.mp3 and junk.mp3, which can be read and keep a row, a file that cannot
            // be read gets none.
            QCOMPARE(textsOf(f), QStringList{"a"});
            f.Command2->click();
        });
    }
};

// The class declares Q_OBJECT in a source file, so the moc output has to be included here, after
// the class definition.
SW_TEST_MAIN(Form5Test)
#include "tst_form5.moc"
