// The splash and about window: its two roles, the chime, the About button and
// the version check started from the window (server on 127.0.0.1 only).

#include "model/AppState.h"
#include "Sandbox.h"
#include "VersionServer.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "app/VersionCheck.h"
#include "app/frmSplash.h"
#include "dialogs/DialogSeam.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QtEndian>

// Each test drives real windows, while the seam's answerer stands in for the user: it receives
// every message box and modal dialog as a Question and returns the answer. One object serves all
// tests, so init() has to undo whatever the previous one left in App(), in the host file and in
// `asked`.
class AboutTest : public QObject {
    Q_OBJECT
    QTemporaryDir appDir;
    // The questions in the order they were raised; modal windows are recorded here as well as
    // message boxes, so the size shows that nothing else was asked.
    QList<seam::Question> asked;

    // Line one is the host and line two the path prefix: "/updates" leads to a request for
    // /updates/slvwrcurrentversion.dat. The port is not part of the file, so tests set it on
    // wscHttp.
    void writeHostFile(const QByteArray &prefix)
    {
        QFile f(appDir.filePath(QStringLiteral("remotehost.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("127.0.0.1\r\n" + prefix + "\r\n");
    }
    // An about window as the About button makes it, shown and painted.
    static frmSplash *showAbout()
    {
        // makeAbout() comes before show(), because the first paint already depends on the role: it
        // starts the closing timer for a splash and the chime for an about window. The caller owns
        // the window returned.
        auto *s = new frmSplash;
        s->makeAbout();
        s->show();
        if (QTest::qWaitForWindowExposed(s))
            // Callers check the count, so a timeout shows there.
            (void)QTest::qWaitFor([s] { return s->soundStarts() >= 1; }, 10000);
        return s;
    }

private slots:
    // Runs before every test and every data row. The default answerer records the question and
    // presses OK, so no message box can block the run.
    void init()
    {
        App() = AppState();
        SetLangOffset(0);
        App().AppFolder = appDir.path() + QLatin1Char('/');
        QFile::remove(appDir.filePath(QStringLiteral("remotehost.dat")));
        asked.clear();
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            asked << q;
            return int(seam::vbOK);
        });
    }
    // Some tests install answerers that refer to their own local variables, so none may stay in
    // place after its test.
    void cleanup() { seam::setAnswerer({}); }

    // Apart from "key", the values are object names that the test looks up with findChild.
    void splashClosesOnClickOrKeyBeforeItsTimer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("picture") << "imgLogo";
        QTest::newRow("frame") << "Frame1";
        QTest::newRow("key") << "key";
    }
    void splashClosesOnClickOrKeyBeforeItsTimer()
    {
        QFETCH(QString, how);
        // The window destroys itself on closing, so a QPointer is needed to notice that instead of
        // reading freed memory.
        QPointer<frmSplash> s = new frmSplash;
        QVERIFY(s->splashRole());
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QTRY_VERIFY(s->Timer1->isActive()); // the first paint starts the 3-second timer
        QCOMPARE(s->Timer1->interval(), 3000);
        QVERIFY(s->Command2->isHidden());
        if (how == QLatin1String("key")) {
            QTest::keyClick(s.data(), Qt::Key_A);
        } else {
            auto *target = s->findChild<QWidget *>(how);
            QVERIFY(target);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, 3));
        }
        // Checked straight after the input, without waiting, so that the click or key and not the
        // 3000 ms tick is what closed the window. Destruction may come later through the event
        // loop, hence the waiting check that follows.
        QVERIFY(s.isNull() || !s->isVisible());
        QTRY_VERIFY(s.isNull()); // destroyed when closed
        QCOMPARE(App().AboutSound.size(), 0); // the splash plays nothing
    }

    void splashTimerClosesOnlyWithoutCommandLine_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no command line") << QString() << true;
        QTest::newRow("with a command line") << QStringLiteral("missing-project.swl") << false;
    }
    void splashTimerClosesOnlyWithoutCommandLine()
    {
        QFETCH(QString, commandLine);
        QFETCH(bool, closes);
        Form2 w;
        w.Form_Load(commandLine);
        // The main window's own timer is stopped so that its ticks cannot interfere with the test.
        control<QTimer>(w, "Timer1")->stop();
        QPointer<frmSplash> s = new frmSplash(&w);
        // The window must survive its closing here, because isVisible() is read afterwards; the
        // test therefore deletes it itself.
        s->setAttribute(Qt::WA_DeleteOnClose, false);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        QTRY_VERIFY(s->Timer1->isActive());
        // The handler is called directly, which saves the three seconds and keeps a real tick from
        // coming first.
        s->Timer1->stop();
        s->Timer1_Timer(); // what the tick runs
        QCOMPARE(s->isVisible(), !closes);
        delete s.data();
    }

    void aboutRoleShowsVersionCheckAndPlaysChime()
    {
        std::unique_ptr<frmSplash> s(showAbout());
        QVERIFY(!s->splashRole());
        QVERIFY(!s->Command1->isHidden());
        QVERIFY(!s->Command2->isHidden());
        QCOMPARE(s->Command2->text(), ResString(1135));
        QCOMPARE(s->soundStarts() >= 1, true);
        QCOMPARE(s->Command2->property("Tag").toString(), QStringLiteral("1135"));
        QVERIFY(!s->Timer1->isActive());

        // The chime: a RIFF WAVE file, PCM, 2 channels, 8000 Hz, 8 bits.
        const QByteArray wav = App().AboutSound;
        // 78584 bytes less the 44 of the header leave 78540 bytes of sound. At 2 channels of one
        // byte and 8000 samples per second that is 16000 bytes a second, or about 4.9 seconds.
        QCOMPARE(wav.size(), 78584);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // WAVE numbers are little-endian whatever the machine, so they are converted and not
        // simply copied.
        const auto u16 = [&wav](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&wav](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        QCOMPARE(u16(20), quint16(1));   // PCM
        QCOMPARE(u16(22), quint16(2));   // channels
        QCOMPARE(u32(24), quint32(8000)); // samples per second
        QCOMPARE(u16(34), quint16(8));   // bits
        QCOMPARE(u32(40), quint32(wav.size() - 44));
#ifdef SW_HAVE_MULTIMEDIA
        QVERIFY(s->soundAvailable());
#endif

        // A repaint starts the chime again: a burst of paints gives one start,
        // and starting it does not paint again.
        QCoreApplication::processEvents();
        // Taken after pending events have run, so that a start still waiting from the first paint
        // is not counted as part of the burst.
        const int before = s->soundStarts();
        for (int i = 0; i < 5; ++i)
            s->repaint();
        // repaint() paints at once, yet the count stands still: the start is put off to the event
        // loop, which is how five paints become one start.
        QCOMPARE(s->soundStarts(), before);
        QCoreApplication::processEvents();
        QCOMPARE(s->soundStarts(), before + 1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Two more rounds of events would reveal a start that causes a paint, which would in turn
        // cause another start.
        QCOMPARE(s->soundStarts(), before + 1);
        QVERIFY(!s->Timer1->isActive()); // never in the about role

        // Hovering a button repaints the button, not the window.
        const int beforeHover = s->soundStarts();
        QTest::mouseMove(s->Command1, QPoint(4, 4));
        QTest::mouseMove(s->Command2, QPoint(4, 4));
        QTest::mouseMove(s->imgLogo, QPoint(4, 4));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(s->soundStarts(), beforeHover);
    }

    void aboutButtonShowsTheWindowModally()
    {
        Form2 w;
        InstallSubsystems(w);
        control<QTimer>(w, "Timer1")->stop();
        QPointer<frmSplash> seen;
        // Results are collected in flags and checked after the click, because a QVERIFY that fails
        // returns without a value, which an answerer returning a QVariant cannot do.
        bool modal = false, closeVisible = false, chimed = false, timerIdle = false, closedByButton = false;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            asked << q;
            if (q.kind == QLatin1String("dialog:frmSplash")) {
                seen = qobject_cast<frmSplash *>(q.detail.value<QWidget *>());
                if (seen) {
                    modal = seen->isModal() && seen->isVisible();
                    closeVisible = !seen->Command1->isHidden();
                    // Waiting runs the event loop, in which the window could be destroyed, so the
                    // pointer is tested again on each round.
                    chimed = QTest::qWaitFor([&] { return seen && seen->soundStarts() >= 1; }, 10000);
                    timerIdle = !seen->Timer1->isActive();
                    QTest::mouseClick(seen->Command1, Qt::LeftButton);
                    closedByButton = seen.isNull() || !seen->isVisible();
                }
            }
            return QVariant();
        });
        control<QPushButton>(w, "Command12")->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, QStringLiteral("dialog:frmSplash"));
        QVERIFY(modal);
        QVERIFY(closeVisible);
        QVERIFY(chimed);
        QVERIFY(timerIdle);
        QVERIFY(closedByButton);
        QTRY_VERIFY(seen.isNull()); // destroyed after closing
    }

    void versionCheckFromTheAboutWindow()
    {
        VersionServer server;
        QVERIFY(server.start());
        // There is no Content-Length; the server closes the connection after the reply, and that
        // marks the end of the body.
        server.reply = "HTTP/1.1 200 OK\r\n\r\nVersion=020108";
        writeHostFile("/updates");
        Form2 w;
        InstallSubsystems(w);
        control<QTimer>(w, "Timer1")->stop();
        // Matches the 2.1.08 that the reply stands for, apart from the letter, so the expected
        // answer does not depend on the version being built.
        control<QLabel>(w, "Label2")->setText(QStringLiteral("V2.1.08e"));
        bool doneInside = false, dialogOpen = true;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            asked << q;
            if (q.kind != QLatin1String("dialog:frmSplash"))
                return int(seam::vbOK);
            auto *s = qobject_cast<frmSplash *>(q.detail.value<QWidget *>());
            if (!s)
                return QVariant();
            // The server listens on whatever port was free, so the request must be pointed there
            // before the click sends it.
            s->wscHttp->setPort(server.port());
            QTest::mouseClick(s->Command2, Qt::LeftButton);
            doneInside = QTest::qWaitFor([] { return App().VersionReplyDone; }, 10000);
            // The about window raises no DialogOpen: the main window's
            // timer shows the answer while it is still open.
            dialogOpen = App().DialogOpen;
            // Timer1 was stopped above, so its handler is called by hand. The message box it
            // raises reaches this same answerer again while the first question is still open,
            // which makes two entries in `asked`.
            w.Timer1_Timer();
            return QVariant();
        });
        control<QPushButton>(w, "Command12")->click();
        QVERIFY(doneInside);
        QVERIFY(!dialogOpen);
        QCOMPARE(server.connections, 1);
        QVERIFY(server.request.startsWith("GET /updates/slvwrcurrentversion.dat HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        // "020108" is read in pairs: 02 and 01 lose their leading zero, 08 keeps it.
        QCOMPARE(App().NewestVersion, QStringLiteral("2.1.08"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).text, ResString(1136));
        QVERIFY(App().VersionResultShown);
    }

    void checkSwitchedOffSendsNothing()
    {
        VersionServer server;
        QVERIFY(server.start());
        writeHostFile("/");
        App().InternetDetectOff = true;
        std::unique_ptr<frmSplash> s(showAbout());
        s->wscHttp->setPort(server.port());
        QTest::mouseClick(s->Command2, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, QStringLiteral("msgbox"));
        QCOMPARE(asked.first().text, ResString(1137));
        // The mask keeps the icon bits of the style and drops the button bits below them.
        QCOMPARE(asked.first().style & 0xF0, int(seam::vbCritical));
        QVERIFY(!s->wscHttp->busy());
        QCoreApplication::processEvents();
        // The server is listening and events have been processed, so a connection attempt would
        // have had its chance to show up.
        QCOMPARE(server.connections, 0);
        QVERIFY(App().VersionFile.isEmpty());
    }

    void closingTheAboutWindowDropsTheRequest()
    {
        VersionServer server;
        QVERIFY(server.start());
        // The reply is held back until the window is closed, so the request is certain to be
        // unfinished at that moment.
        server.hold = true;
        server.reply = "HTTP/1.1 200 OK\r\n\r\nVersion=020108";
        writeHostFile("/");
        QPointer<frmSplash> s = showAbout();
        // showAbout() leaves this unset; with it, closing also destroys the window, as the last
        // checks expect.
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->wscHttp->setPort(server.port());
        QTest::mouseClick(s->Command2, Qt::LeftButton);
        QTRY_VERIFY(server.request.contains("\r\n\r\n"));
        QTest::mouseClick(s->Command1, Qt::LeftButton);
        server.release();
        QTRY_VERIFY(server.clientGone);
        QTRY_VERIFY(s.isNull());
        QCoreApplication::processEvents();
        // The reply was released only after the closing, so an empty version and an unset flag
        // show that it no longer reached the application's state.
        QVERIFY(App().NewestVersion.isEmpty());
        QVERIFY(!App().VersionReplyDone);
    }
};

SW_TEST_MAIN(AboutTest)
#include "tst_about.moc"
