// The CD database window and its choosers, driven through the dialog seam
// against a CD image and a database server on 127.0.0.1.

#include "model/AppState.h"
#include "CddbTestServer.h"
#include "Sandbox.h"
#include "model/Registry.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "editing/Form3.h"
#include "model/Strings.h"
#include "tracklist/CDDB.h"
#include "tracklist/CDDB1.h"
#include "tracklist/CDDB2.h"

#include <QNetworkProxy>
#include <QSettings>
#include <QtTest>
#include <QtWidgets>

namespace {

// Ends the last line too: {"210 found", "."} gives "210 found\r\n.\r\n".
QString crlf(const QStringList &lines) { return lines.join("\r\n") + "\r\n"; }

// A three-track image: starts 00:02:00, 04:10:35, 08:00:10, lead-out 11:30:51
// (disc id 1502b003); tracks of 04:08, 03:49 and 03:30.
QString writeImage(const QString &dir)
{
    QFile c(dir + "/disc.cue");
    if (!c.open(QIODevice::WriteOnly))
        return {};
    // Index times count from the start of the file, 150 frames before the disc's own count.
    // 04:08:35 is 248 * 75 + 35 = 18635 frames, so the track starts at 18785 on the disc; 07:58:10
    // is 35860, so 36010. These are the offsets in QueryTarget.
    c.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    INDEX 01 04:08:35\n  TRACK 03 AUDIO\n    INDEX 01 07:58:10\n");
    c.close();
    QFile b(dir + "/disc.bin");
    // Only the size matters for the lead-out: 11:30:51 is 690 * 75 + 51 = 51801 frames, less the
    // 150 before the file, at 2352 bytes each. The qint64 keeps the product out of int arithmetic.
    if (!b.open(QIODevice::WriteOnly) || !b.resize(qint64(51801 - 150) * 2352))
        return {};
    return c.fileName();
}

// The hello words the tests' settings give.
const QByteArray Hello = "&hello=tester+studio-pc+xmcd+v1.0PL0&proto=6";
// Has to stay below Hello, since globals of one source file are initialised in the order they are
// defined. The id follows from the start seconds 2, 250 and 480: their digits add up to 2 + 7 + 12
// = 21 (hex 15), the playing time is 690 - 2 = 688 seconds (hex 02b0), and there are 03 tracks.
const QByteArray QueryTarget = "/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690" + Hello;

// Has titles for two of the disc's three tracks, and the second begins with a digit;
// exactMatchReadsAndReplacesText relies on both.
const QStringList GoodEntry{"210 rock 1502b003 CD database entry follows", "# xmcd", "DISCID=1502b003",
                            "DTITLE=Artist / Album", "DYEAR=1987", "DGENRE=Rock", "TTITLE0=Intro",
                            "TTITLE1=2 Minutes", "EXTD=", "EXTT0=", "EXTT1=", "PLAYORDER=", "."};

// The question carries its window as a plain QWidget pointer; the cast gives null when that is not
// a T.
template <typename T> T *dialogOf(const seam::Question &q) { return qobject_cast<T *>(q.detail.value<QWidget *>()); }

} // namespace

// A test fills `replies`, sets hooks and calls run(). Each window then reaches the answerer from
// initTestCase() as a question, and the hook for its class presses the buttons a user would. The
// requests this causes are answered from `replies` and recorded in server.targets, while message
// boxes end up in `messages`; the tests check both afterwards. init() resets all of it, so no test
// depends on another's leftovers.
class TestCddbDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Path of the image's cue sheet, which init() offers as the only drive.
    QString cue;
    // Shared by all tests and kept listening throughout; init() renews its handler and its record
    // of requests.
    CddbTestServer server;
    QMap<QByteArray, QByteArray> replies; // cmd -> body
    // One entry per message box, as "kind|text|style|title", in the order they came.
    QStringList messages;
    // The three hooks run while their window is up. An empty one presses nothing.
    std::function<void(CDDB *)> onMain;
    std::function<void(CDDB1 *)> onCategories;
    std::function<void(CDDB2 *)> onServers;
    // Counts showings of the main window, so that a test can tell that it never came up.
    int mainShown = 0;

    // Picks the read requests out of all those received, in order; the tests use it to show which
    // entry was fetched, or that none was.
    QList<QByteArray> readRequests() const
    {
        QList<QByteArray> out;
        for (const QByteArray &t : server.targets)
            if (CddbTestServer::cmdOf(t).startsWith("cddb+read"))
                out.append(t);
        return out;
    }

    // Runs the window from the text dialog's Read CD info button and returns
    // the text dialog's text afterwards (OK replaces it whole).
    QString run(const std::function<void(CDDB *)> &main)
    {
        // The hook stays set after run() returns. Many hooks capture a test's locals by reference,
        // so init() has to clear them before another window can come up.
        onMain = main;
        Form3 &f = Form3::instance();
        // A known text, so that a cancelled window can be told from one whose result was taken
        // over.
        f.setText("previous\r\ntext");
        // The click returns only when the window is done, so the text read next is the final one.
        f.Command6->click();
        return f.text();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        cue = writeImage(dir.path());
        QVERIFY(!cue.isEmpty());
        QVERIFY(server.start());
        // Captures this, so cleanupTestCase() takes it out again.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == "dialog:CDDB") {
                ++mainShown;
                if (onMain)
                    onMain(dialogOf<CDDB>(q));
            } else if (q.kind == "dialog:CDDB1") {
                if (onCategories)
                    onCategories(dialogOf<CDDB1>(q));
            } else if (q.kind == "dialog:CDDB2") {
                if (onServers)
                    onServers(dialogOf<CDDB2>(q));
            } else {
                // Whatever is not one of the three windows is noted here; a test that expects no
                // message checks that the list is empty.
                messages.append(q.kind + '|' + q.text + '|' + QString::number(q.style) + '|' + q.title);
            }
            // The same answer for every question. A window's outcome comes from the button its
            // hook pressed: in handsBackItsText() Cancel yields nothing although vbOK is returned
            // here too.
            return int(seam::vbOK);
        });
    }

    // QtTest calls this before every test function and, for those with data, before every row.
    void init()
    {
        CDDB::drivesSource() = [this] { return QStringList{cue}; };
        // Written anew each time, because several tests change or remove these settings.
        SetRegValue(QString::fromLatin1(cddb::ServerSetting), server.base());
        SetRegValue(QString::fromLatin1(cddb::UserSetting), QStringLiteral("tester"));
        SetRegValue(QString::fromLatin1(cddb::HostSetting), QStringLiteral("studio-pc"));
        // Tests compare the whole list or its size, so it has to start empty.
        server.targets.clear();
        // Set again for each test, since cancelAbortsTheRequest() puts in a handler that never
        // answers. It looks into `replies` when a request arrives, so a test may fill or change
        // them at any time before.
        server.handler = [this](const QByteArray &target) -> CddbTestServer::Answer {
            const QByteArray cmd = CddbTestServer::cmdOf(target);
            // A key matches as a prefix, so "cddb+read" answers "cddb+read+rock+1502b003". The
            // first match in key order wins; no key used here is the beginning of another. A key
            // with an empty body still matches and sends an empty reply.
            for (auto it = replies.cbegin(); it != replies.cend(); ++it)
                if (cmd.startsWith(it.key()))
                    return {it.value()};
            // A command without a prepared reply gets a protocol error under HTTP status 200, so
            // the transfer itself still succeeds.
            return {"500 Unrecognized command\r\n"};
        };
        replies.clear();
        messages.clear();
        onMain = {};
        onCategories = {};
        onServers = {};
        mainShown = 0;
    }

    void controlsCarryTheirNames()
    {
        // Made directly, without the text dialog or the answerer: these checks need only what the
        // constructors set up.
        CDDB w;
        for (const char *name : {"cboLecteurCD", "btnCodeID", "Label1", "txtRecu", "txtArtista", "txtAlbum",
                                 "txtAnno", "txtGenre", "ListView1", "Command1", "Command2", "Command3", "Frame1",
                                 "Frame2", "Frame3", "Label2_0", "Label2_3"})
            QVERIFY2(w.findChild<QWidget *>(name), name);
        // The tag holds the number of the string resource that the caption is compared with next.
        QCOMPARE(w.btnCodeID->property("Tag").toString(), QStringLiteral("1140"));
        QCOMPARE(w.btnCodeID->text(), ResString(1140));
        QCOMPARE(w.Command3->text(), ResString(1147));
        QCOMPARE(w.Label2[0]->text(), ResString(1144));
        QCOMPARE(w.Label2[1]->text(), ResString(1142));
        QCOMPARE(w.ListView1->headerItem()->text(0), ResString(1096));
        QCOMPARE(w.ListView1->headerItem()->text(1), ResString(1098));
        QCOMPARE(w.windowTitle(), ResString(1148) + " [" + server.base() + "]");
        QCOMPARE(w.cboLecteurCD->currentText(), cue);
        // Set by constructing the window alone; it has not been shown.
        QVERIFY(App().DialogOpen);
        // isHidden() and not !isVisible(): no child of a window that was never shown is visible,
        // so only the explicit hiding tells anything.
        QVERIFY(w.txtRecu->isHidden());
        // Put together from the user and host settings that init() wrote.
        QCOMPARE(w.mHello, QString::fromLatin1(Hello));

        // Typing into the drive list is swallowed.
        QTest::keyClick(w.cboLecteurCD, Qt::Key_X);
        QCOMPARE(w.cboLecteurCD->currentText(), cue);

        CDDB1 c;
        QCOMPARE(c.windowTitle(), ResString(1164));
        QCOMPARE(c.CancelButton->text(), ResString(1044));
        CDDB2 s("x");
        QCOMPARE(s.windowTitle(), ResString(1165));
        QCOMPARE(s.ListView1->headerItem()->text(0), ResString(1166));
        QCOMPARE(s.ListView1->headerItem()->text(1), ResString(1167));
    }

    void exactMatchReadsAndReplacesText()
    {
        // The id 99999999 is deliberately not the disc's, so the checks below can tell which of
        // the two the window goes on with.
        replies["cddb+query"] = "200 rock 99999999 Artist / Album\r\n";
        replies["cddb+read"] = crlf(GoodEntry).toUtf8();
        const QString text = run([&](CDDB *w) {
            w->btnCodeID->click();
            // A failing check inside a hook returns from the hook only; QtTest records the failure
            // and the test function carries on after run().
            QCOMPARE(w->txtArtista->text(), QStringLiteral("Artist"));
            QCOMPARE(w->txtAlbum->text(), QStringLiteral("Album"));
            QCOMPARE(w->txtAnno->text(), QStringLiteral("1987"));
            QCOMPARE(w->txtGenre->text(), QStringLiteral("Rock"));
            // One row for each title in the entry, not for each of the three tracks on the disc.
            QCOMPARE(w->ListView1->topLevelItemCount(), 2);
            QCOMPARE(w->ListView1->topLevelItem(0)->text(0), QStringLiteral("Intro"));
            QCOMPARE(w->ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
            // A title that begins with a digit gets a space in front, and keeps it in the text
            // handed back.
            QCOMPARE(w->ListView1->topLevelItem(1)->text(0), QStringLiteral(" 2 Minutes"));
            // (36010 - 18785) / 75 is 229.67 seconds; the fraction is dropped, which leaves 03:49.
            QCOMPARE(w->ListView1->topLevelItem(1)->text(1), QStringLiteral("03:49"));
            // The status line is empty again once the entry has been read.
            QCOMPARE(w->Label1->text(), QString());
            QCOMPARE(w->mCategory, QStringLiteral("rock"));
            QCOMPARE(w->mDiscID, QStringLiteral("1502b003"));
            QVERIFY(w->txtRecu->toPlainText().contains("DTITLE=Artist / Album"));
            w->Command1->click();
        });
        QCOMPARE(mainShown, 1);
        // Album, year, artist and genre, then an empty line, then each ticked track with its time.
        // The first time is 18635 / 75 = 248 seconds, 04:08.
        QCOMPARE(text, QStringLiteral("Album\r\n1987\r\nArtist\r\nRock\r\n\r\nIntro 04:08\r\n 2 Minutes 03:49\r\n"));
        // One query and one read: a single match is fetched without the chooser and without a
        // second click.
        QCOMPARE(server.targets.size(), 2);
        QCOMPARE(server.targets[0], QueryTarget);
        // The disc id computed here, not the one in the reply.
        QCOMPARE(server.targets[1], "/~cddb/cddb.cgi?cmd=cddb+read+rock+1502b003" + Hello);
        QVERIFY(messages.isEmpty());
    }

    void severalMatchesLetTheUserChoose()
    {
        // Three matches with different categories and ids, so the read request shows which line
        // was taken.
        replies["cddb+query"] = crlf({"211 close matches found", "rock 11111111 A / One", "jazz 22222222 B / Two",
                                      "misc 33333333 C / Three", "."}).toUtf8();
        replies["cddb+read"] = crlf(GoodEntry).toUtf8();
        QStringList listed;
        int current = -1;
        onCategories = [&](CDDB1 *c) {
            for (int i = 0; i < c->lstCategories->count(); ++i)
                listed << c->lstCategories->item(i)->text();
            // Read before the row is changed, to learn which one the chooser had preselected.
            current = c->lstCategories->currentRow();
            c->lstCategories->setCurrentRow(1);
            c->OKButton->click();
        };
        run([](CDDB *w) {
            w->btnCodeID->click();
            QCOMPARE(w->mCategory, QStringLiteral("jazz"));
            // With several matches the id comes from the chosen line, unlike with a single match,
            // where the computed one is kept.
            QCOMPARE(w->mDiscID, QStringLiteral("22222222"));
            w->Command2->click();
        });
        QCOMPARE(listed, (QStringList{"rock 11111111 A / One", "jazz 22222222 B / Two", "misc 33333333 C / Three"}));
        QCOMPARE(current, 0);
        QCOMPARE(readRequests(), QList<QByteArray>{"/~cddb/cddb.cgi?cmd=cddb+read+jazz+22222222" + Hello});
    }

    // What the window hands back by itself: the text on OK, nothing on Cancel.
    void handsBackItsText()
    {
        replies["cddb+query"] = "200 rock 99999999 Artist / Album\r\n";
        replies["cddb+read"] = crlf(GoodEntry).toUtf8();
        // Set directly and not through run(), because ShowCddbDialog() is called here without the
        // text dialog.
        onMain = [](CDDB *w) {
            w->btnCodeID->click();
            w->Command1->click();
        };
        const std::optional<QString> ok = ShowCddbDialog();
        QVERIFY(ok);
        QVERIFY(ok->startsWith(QStringLiteral("Album\r\n1987\r\n")));
        onMain = [](CDDB *w) {
            w->btnCodeID->click();
            w->Command2->click();
        };
        // The entry was read in full this time as well; Cancel alone makes the result empty.
        QVERIFY(!ShowCddbDialog());
        onMain = {};
    }

    void cancelledChoiceReadsNothing()
    {
        // Code 210 leads to the chooser just as 211 does in the test above.
        replies["cddb+query"] = crlf({"210 found", "rock 1 A", "jazz 2 B", "."}).toUtf8();
        onCategories = [](CDDB1 *c) { c->CancelButton->click(); };
        const QString text = run([](CDDB *w) {
            w->btnCodeID->click();
            w->Command2->click(); // Cancel leaves the text alone
        });
        QCOMPARE(text, QStringLiteral("previous\r\ntext"));
        // Just the query went out; leaving the chooser with Cancel ends the lookup.
        QCOMPARE(server.targets.size(), 1);
        QVERIFY(readRequests().isEmpty());
    }

    void queryErrorsShowTheirStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // Number of the string resource the status line must show for that reply.
        QTest::addColumn<int>("statusId");
        QTest::newRow("202") << QByteArray("202 No match\r\n") << 1153;
        QTest::newRow("403") << QByteArray("403 corrupt\r\n") << 1154;
        QTest::newRow("409") << QByteArray("409 no handshake\r\n") << 1155;
        QTest::newRow("500") << QByteArray("500 syntax\r\n") << 1156;
    }
    void queryErrorsShowTheirStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, statusId);
        replies["cddb+query"] = reply;
        QString status;
        run([&](CDDB *w) {
            w->btnCodeID->click();
            // Copied out while the window is up, and compared after run() has returned.
            status = w->Label1->text();
            w->Command2->click();
        });
        QCOMPARE(status, ResString(statusId));
        QCOMPARE(server.targets.size(), 1);
        QVERIFY(readRequests().isEmpty());
        // These replies are valid answers of the protocol, so they show on the status line without
        // a message box.
        QVERIFY(messages.isEmpty());
    }

    // A reply with HTTP status 200 that is no reply of the protocol: the
    // status line and a message say it could not be read; nothing further is
    // asked and the text stays.
    void garbageReplyIsReported_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("read");
        // How many requests the server sees in all: 1 when the query's own reply is unreadable, 2
        // when the query succeeds and the read fails.
        QTest::addColumn<int>("requests");
        QTest::newRow("query") << QByteArray("<html><body>Service unavailable</body></html>") << QByteArray() << 1;
        QTest::newRow("empty query") << QByteArray() << QByteArray() << 1;
        QTest::newRow("read") << QByteArray("200 rock 1502b003 x\r\n") << QByteArray("\x1f\x8b\x08\x00binary", 10)
                              << 2;
    }
    void garbageReplyIsReported()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, read);
        QFETCH(int, requests);
        replies["cddb+query"] = query;
        // The rows that fail at the query leave the read reply unset; the number of requests then
        // proves that no read was sent.
        if (!read.isEmpty())
            replies["cddb+read"] = read;
        QString status;
        const QString text = run([&](CDDB *w) {
            w->btnCodeID->click();
            status = w->Label1->text();
            w->Command2->click();
        });
        QCOMPARE(status, ResString(cddb::UnreadableReplyId));
        // Exactly one message, with the same text as the status line.
        QCOMPARE(messages, QStringList{"msgbox|" + ResString(cddb::UnreadableReplyId) + "|16|" + ResString(1100)});
        QCOMPARE(server.targets.size(), requests);
        QCOMPARE(text, QStringLiteral("previous\r\ntext"));
    }

    void readErrorsKeepWhatWasRead()
    {
        // The entry below has no DGENRE line. The window shows string 1161 and keeps artist, album
        // and year, but lists no track although TTITLE0 is present.
        replies["cddb+query"] = "200 rock 1502b003 x\r\n";
        replies["cddb+read"] = crlf({"210 rock 1502b003", "DTITLE=Band / Record", "DYEAR=2003", "TTITLE0=a", "."})
                                   .toUtf8();
        run([&](CDDB *w) {
            w->btnCodeID->click();
            QCOMPARE(w->Label1->text(), ResString(1161));
            QCOMPARE(w->txtArtista->text(), QStringLiteral("Band"));
            QCOMPARE(w->txtAlbum->text(), QStringLiteral("Record"));
            QCOMPARE(w->txtAnno->text(), QStringLiteral("2003"));
            QCOMPARE(w->ListView1->topLevelItemCount(), 0);
            w->Command2->click();
        });
        // The second showing gets an error in place of an entry; the empty artist field shows that
        // nothing is carried over from the first.
        replies["cddb+read"] = "403 corrupt\r\n";
        run([&](CDDB *w) {
            w->btnCodeID->click();
            QCOMPARE(w->Label1->text(), ResString(1158));
            QCOMPARE(w->txtArtista->text(), QString());
            w->Command2->click();
        });
    }

    void manyTracksAndNothingTicked()
    {
        // 41 titles, T0 to T40, for a disc with three tracks: all are listed, and rows from index
        // 3 on have no time.
        QStringList lines{"210 rock 1502b003", "DTITLE=A / B", "DYEAR=1", "DGENRE=G"};
        for (int i = 0; i <= 40; ++i)
            lines << QStringLiteral("TTITLE%1=T%1").arg(i);
        lines << ".";
        replies["cddb+query"] = "200 rock 1502b003 x\r\n";
        replies["cddb+read"] = crlf(lines).toUtf8();
        const QString text = run([&](CDDB *w) {
            w->btnCodeID->click();
            QCOMPARE(w->ListView1->topLevelItemCount(), 41);
            QCOMPARE(w->ListView1->topLevelItem(40)->text(0), QStringLiteral("T40"));
            QCOMPARE(w->ListView1->topLevelItem(3)->text(1), QString()); // no such track on the disc
            for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
                w->ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            w->Command1->click();
        });
        // Without ticked tracks the text still has its four heading lines and the empty line after
        // them.
        QCOMPARE(text, QStringLiteral("B\r\n1\r\nA\r\nG\r\n\r\n"));
    }

    // A fresh install: no server, user or host setting. The request goes to
    // gnudb with this machine's login and host names, at protocol level 6;
    // here it travels through a proxy on 127.0.0.1, which answers for gnudb.
    void outOfTheBoxReachesGnudb()
    {
        {
            // In a block of its own, so that the settings object is destroyed, and its changes
            // written, before the window reads them.
            QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Quillmarsh", "Sleevewright");
            for (const char *key : {"FREEDB Server", "CDDB User", "CDDB Host"})
                settings.remove(QLatin1String(key));
        }
        // The default comes back only if the key is really gone, which confirms that the store and
        // key name used above are the ones the program reads.
        QCOMPARE(GetRegValue(QString::fromLatin1(cddb::ServerSetting), "unset"), QStringLiteral("unset"));
        const QNetworkProxy before = QNetworkProxy::applicationProxy();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", server.port()));
        replies["cddb+query"] = "200 rock 1502b003 Artist / Album\r\n";
        replies["cddb+read"] = crlf(GoodEntry).toUtf8();
        QString caption;
        run([&](CDDB *w) {
            caption = w->windowTitle();
            w->btnCodeID->click();
            QCOMPARE(w->txtAlbum->text(), QStringLiteral("Album"));
            w->Command2->click();
        });
        // The proxy holds for the whole process, so it is put back before the checks below, any of
        // which could leave the function early.
        QNetworkProxy::setApplicationProxy(before);
        QCOMPARE(caption, ResString(1148) + " [http://gnudb.gnudb.org/~cddb/cddb.cgi]");
        // With both settings removed, the names have to be the program's defaults.
        const QByteArray hello = "&hello=" + cddb::defaultHelloUser().toLatin1() + "+"
                                 + cddb::defaultHelloHost().toLatin1() + "+xmcd+v1.0PL0&proto=6";
        QCOMPARE(server.targets,
                 (QList<QByteArray>{"http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690"
                                        + hello,
                                    "http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+read+rock+1502b003" + hello}));
        QVERIFY(messages.isEmpty());
    }

    void helloWordsFromSettings_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QByteArray>("hello");
        QTest::newRow("as set") << "j.doe" << "studio_2" << QByteArray("&hello=j.doe+studio_2+xmcd+v1.0PL0&proto=6");
        // Characters with a meaning in an address are dropped, not encoded: "h+o/s#t" becomes
        // "host". Kept as it is, "&proto=1" in the user name would add a second proto field to the
        // request.
        QTest::newRow("only safe characters") << "evil&proto=1 x" << "h+o/s#t"
                                              << QByteArray("&hello=evilproto1x+host+xmcd+v1.0PL0&proto=6");
        QTest::newRow("empty values give the defaults")
            << "" << "" << "&hello=" + cddb::defaultHelloUser().toLatin1() + "+" + cddb::defaultHelloHost().toLatin1()
                                 + "+xmcd+v1.0PL0&proto=6";
    }
    void helloWordsFromSettings()
    {
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(QByteArray, hello);
        SetRegValue(QString::fromLatin1(cddb::UserSetting), user);
        SetRegValue(QString::fromLatin1(cddb::HostSetting), host);
        // Ends the lookup after the query, so exactly one request is expected.
        replies["cddb+query"] = "202 No match\r\n";
        QString sent;
        run([&](CDDB *w) {
            // Taken before the query; the two checks below compare the window's own words and
            // those that were sent.
            sent = w->mHello;
            w->btnCodeID->click();
            w->Command2->click();
        });
        QCOMPARE(sent.toLatin1(), hello);
        QCOMPARE(server.targets, QList<QByteArray>{"/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690"
                                                   + hello});
    }

    // A failed transfer names the host and what went wrong, in the message
    // and on the status line, never the whole request address.
    void transferErrorNamesTheHost_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("error");
        QTest::newRow("connection refused") << true << "Connection refused";
        QTest::newRow("HTTP error") << false << "The server answered with HTTP status 404 (Error)";
    }
    void transferErrorNamesTheHost()
    {
        QFETCH(bool, refused);
        QFETCH(QString, error);
        // A server of its own, since closing the shared one would leave later tests without it.
        CddbTestServer failing;
        QVERIFY(failing.start());
        failing.handler = [](const QByteArray &) -> CddbTestServer::Answer { return {"missing", 404}; };
        // Taken before close(), because a server that no longer listens reports port 0.
        const quint16 port = failing.port();
        if (refused)
            failing.close();
        // Replaces the address from init(); the window started below reads the setting.
        SetRegValue(QString::fromLatin1(cddb::ServerSetting), QStringLiteral("http://127.0.0.1:%1/~cddb/cddb.cgi").arg(port));
        QString status;
        run([&](CDDB *w) {
            w->btnCodeID->click();
            status = w->Label1->text();
            w->Command2->click();
        });
        const QString failure = QStringLiteral("127.0.0.1:%1: ").arg(port) + error;
        QCOMPARE(messages, QStringList{"msgbox|" + ResString(1100) + ": " + failure + "|16|" + ResString(1100)});
        QCOMPARE(status, failure);
        QVERIFY(!messages[0].contains("cddb.cgi"));
    }

    // Cancel and the window's close box end a waiting request at once; while
    // it waits, Cancel can be pressed and Read, OK and Server List cannot.
    void cancelAbortsTheRequest_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAbortsTheRequest()
    {
        QFETCH(bool, closeBox);
        // The third value is `hang`: the server records the request but never answers it.
        server.handler = [](const QByteArray &) -> CddbTestServer::Answer { return {{}, 200, true}; };
        // Each starts out as the opposite of what is expected, so the test fails if the timer's
        // function never runs.
        bool waiting = false, cancelOn = false, readOn = true, okOn = true, listOn = true, stillOpen = true;
        QElapsedTimer since;
        const QString text = run([&](CDDB *w) {
            // Far longer than the test may take: only an abort ends the wait.
            w->inetConnexion->setTimeoutMs(600000);
            // Cancelled once the server holds the request (however slow the
            // build), so that no late request reaches the next test's server.
            auto *poll = new QTimer(w);
            poll->setInterval(10);
            // Started before the wait, to give the polling below its own limit.
            since.start();
            QObject::connect(poll, &QTimer::timeout, w, [&, w, poll] {
                // Goes on once the request has arrived, or after 20 seconds without one; in that
                // case it cancels too, so the test fails instead of waiting out the long time
                // limit.
                if (server.targets.isEmpty() && since.elapsed() < 20000)
                    return;
                // Stopped first, so that the window is cancelled only once.
                poll->stop();
                // The states are read before the window is closed, as they are about the time of
                // waiting.
                waiting = w->inetConnexion->busy();
                cancelOn = w->Command2->isEnabled();
                readOn = w->btnCodeID->isEnabled();
                okOn = w->Command1->isEnabled();
                listOn = w->Command3->isEnabled();
                if (closeBox)
                    w->close();
                else
                    QTest::mouseClick(w->Command2, Qt::LeftButton);
            });
            // Has to run before the click: that returns only when the request has ended, and the
            // timer fires from the event loop inside it.
            poll->start();
            w->btnCodeID->click();
            // Reached once the aborted request has let the click return; by then the window must
            // be gone, without another press.
            stillOpen = w->isVisible();
            QVERIFY(!w->inetConnexion->busy());
        });
        QVERIFY(waiting);
        QVERIFY(cancelOn);
        QVERIFY(!readOn && !okOn && !listOn);
        QVERIFY(!stillOpen);
        QVERIFY(messages.isEmpty());
        QCOMPARE(text, QStringLiteral("previous\r\ntext"));
        // The one request the server held; the abort causes no retry and no read.
        QCOMPARE(server.targets.size(), 1);
        QVERIFY(readRequests().isEmpty());
    }

    void transferFailureIsReported()
    {
        // A server address that is not http: nothing is sent, the error is shown.
        SetRegValue(QString::fromLatin1(cddb::ServerSetting), QStringLiteral("file:///etc/passwd"));
        run([](CDDB *w) {
            w->btnCodeID->click();
            w->Command2->click();
        });
        QCOMPARE(messages.size(), 1);
        // The cause in the middle of the message is left open; only the part before it and the
        // style and title after it are checked.
        QVERIFY(messages[0].startsWith("msgbox|" + ResString(1100) + ": "));
        QVERIFY(messages[0].endsWith("|16|" + ResString(1100)));
        QVERIFY(server.targets.isEmpty());
    }

    void noDriveNoWindow()
    {
        CDDB::drivesSource() = [] { return QStringList(); };
        // The hook must not run at all. Its failure would end only the hook, so the count below
        // checks the same from outside.
        const QString text = run([](CDDB *) { QFAIL("shown without a drive"); });
        QCOMPARE(mainShown, 0);
        QCOMPARE(messages, QStringList{"msgbox|" + ResString(1149) + "|16|" + ResString(1100)});
        QCOMPARE(text, QStringLiteral("previous\r\ntext"));
    }

    void unreadableDiscAsksNothing()
    {
        // A path in the test's own folder where no cue sheet was written. The drive list is not
        // empty, so the window does come up.
        CDDB::drivesSource() = [this] { return QStringList{dir.filePath("nodisc.cue")}; };
        run([](CDDB *w) {
            w->btnCodeID->click();
            w->Command2->click();
        });
        // The disc is read before a request is made, so its failure leaves the server untouched.
        QCOMPARE(messages, QStringList{"msgbox|" + ResString(1150) + "|48|" + ResString(1100)});
        QVERIFY(server.targets.isEmpty());
    }

    void serverListChooser()
    {
        // Four lines between which one must drop out: the cddbp entry is no http server. The last
        // description contains a space and a comma, to show that the rest of the line is taken
        // whole.
        replies["sites"] = crlf({"210 OK, site information follows",
                                 "one.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 First server",
                                 "one.example.org cddbp 8880 - N000.00 W000.00 Not http",
                                 "two.example.org http 80 /~cddb/cddb.cgi N037.20 W121.53 San Jose, CA", "."})
                               .toUtf8();
        const QString setting = QString::fromLatin1(cddb::ServerSetting);
        int rows = -1;
        QString description;
        bool stayedOpen = false;
        onServers = [&](CDDB2 *s) {
            rows = s->ListView1->topLevelItemCount();
            // Index 1 is two.example.org, because the cddbp line before it is not listed.
            description = s->ListView1->topLevelItem(1)->text(1);
            // OK with nothing selected must neither close the chooser nor store anything; the
            // visibility and the setting are checked before a row is picked.
            s->ListView1->clearSelection();
            s->OKButton->click();
            stayedOpen = s->isVisible();
            QCOMPARE(GetRegValue(setting, "unset"), server.base());
            s->ListView1->topLevelItem(1)->setSelected(true);
            s->OKButton->click();
        };
        run([&](CDDB *w) {
            // The chooser opens and is answered within this click, so the new address can be
            // checked on the next line.
            w->Command3->click();
            QCOMPARE(w->mServerURL, QStringLiteral("http://two.example.org/~cddb/cddb.cgi"));
            QCOMPARE(w->windowTitle(), ResString(1148) + " [http://two.example.org/~cddb/cddb.cgi]");
            w->Command2->click();
        });
        // Choosing a server only stores its address; the sole request is the one for the list,
        // sent to the server set before.
        QCOMPARE(server.targets, QList<QByteArray>{"/~cddb/cddb.cgi?cmd=sites" + Hello});
        QCOMPARE(rows, 2);
        QCOMPARE(description, QStringLiteral("San Jose, CA"));
        QVERIFY(stayedOpen);
        QCOMPARE(GetRegValue(setting, "unset"), QStringLiteral("http://two.example.org/~cddb/cddb.cgi"));

        // The next showing uses the stored server; Cancel in the chooser keeps it.
        SetRegValue(setting, server.base());
        // A row is selected before Cancel, so the unchanged setting shows that a selection alone
        // has no effect.
        onServers = [](CDDB2 *s) {
            s->ListView1->topLevelItem(0)->setSelected(true);
            s->CancelButton->click();
        };
        run([&](CDDB *w) {
            w->Command3->click();
            QCOMPARE(w->mServerURL, server.base());
            w->Command2->click();
        });
        QCOMPARE(GetRegValue(setting, "unset"), server.base());

        // An error code in place of the list: the status line reports it and the chooser stays
        // away.
        replies["sites"] = "401 No site information available\r\n";
        onServers = [](CDDB2 *) { QFAIL("chooser shown for an error reply"); };
        run([&](CDDB *w) {
            w->Command3->click();
            QCOMPARE(w->Label1->text(), ResString(1153));
            w->Command2->click();
        });
    }

    void cleanupTestCase()
    {
        // The answerer refers to this object, so it is removed before the object goes.
        seam::setAnswerer({});
        // Drops the shared text dialog that run() fetched through Form3::instance().
        Form3::unload();
    }
};

SW_TEST_MAIN(TestCddbDialogs)
#include "tst_cddbdialogs.moc"
