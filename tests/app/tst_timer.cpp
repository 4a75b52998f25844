// The main window's timer tick: selection-frame outlines, the logo and the
// version notice.

#include "model/AppState.h"
#include "FaceRig.h"
#include "Sandbox.h"

#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "WindowControls.h"

// Drives the window's Timer1_Timer by hand, one call per tick, and checks what it leaves in the
// widgets and in App(). init builds a fresh Form2 for each test and stops its real timer, so the
// number of ticks is exact. Questions go through the seam: the installed answerer records their
// text in asked and answers No, so a test can count notices with no dialog on screen. The upgrade
// test puts in an answerer that says Yes.
class TimerTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Form2> w;
    QStringList asked;

private slots:
    void init()
    {
        // App() is global and is reset before Form2 is built, or a version or flag left by one
        // test would reach the next window.
        App() = AppState();
        SetLangOffset(0);
        w = std::make_unique<Form2>();
        control<QTimer>(*w, "Timer1")->stop(); // ticks are driven by hand
        w->applyBuiltInSizes();
        asked.clear();
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            asked << q.text;
            return int(seam::vbNo);
        });
    }
    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    void logoTurnsOneFramePerTick()
    {
        QVERIFY(!control<QLabel>(*w, QStringLiteral("Picture2_%1").arg(0))->isHidden());
        w->Timer1_Timer();
        QVERIFY(control<QLabel>(*w, QStringLiteral("Picture2_%1").arg(0))->isHidden());
        QVERIFY(!control<QLabel>(*w, QStringLiteral("Picture2_%1").arg(1))->isHidden());
        // One tick above and 43 here make 44, a full turn: tick 43 shows frame 43 and tick 44
        // comes back to frame 0.
        for (int i = 0; i < 43; ++i)
            w->Timer1_Timer();
        QCOMPARE(w->LogoFrame, 0);
        QVERIFY(!control<QLabel>(*w, QStringLiteral("Picture2_%1").arg(0))->isHidden());
        QVERIFY(control<QLabel>(*w, QStringLiteral("Picture2_%1").arg(43))->isHidden());
    }

    void visibleFramesAlternateTheirOutline()
    {
        SelectionShape *front = w->faces[Face::Front].frame;
        SelectionShape *back = w->faces[Face::Back].frame;
        front->show();
        QCOMPARE(front->BorderStyle(), 3);
        w->Timer1_Timer();
        // The first tick changes nothing to see: phase True means style 3, which the frame already
        // had.
        QCOMPARE(front->BorderStyle(), 3); // phase True: dotted
        w->Timer1_Timer();
        QCOMPARE(front->BorderStyle(), 4); // phase False: dash-dot
        w->Timer1_Timer();
        QCOMPARE(front->BorderStyle(), 3);
        QCOMPARE(back->BorderStyle(), 3); // hidden: untouched
        QVERIFY(!w->framePhase[Face::Back]);
    }

    void versionNotice_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("newest");
        QTest::addColumn<int>("message");
        QTest::newRow("same version") << "e" << "2.1.08" << 1136;
        QTest::newRow("newer") << "e" << "2.2.00" << 1056;
        // 2.0.99 is older than 2.1.08 although its last part is larger, so the parts must be
        // weighed from the left.
        QTest::newRow("older") << "e" << "2.0.99" << 1136;
        QTest::newRow("Italian label compares alike") << "i" << "2.1.08" << 1136;
    }
    void versionNotice()
    {
        QFETCH(QString, language);
        QFETCH(QString, newest);
        QFETCH(int, message);
        // The label reads V2.1.08e or V2.1.08i; neither the V nor the language letter may count in
        // the comparison.
        control<QLabel>(*w, "Label2")->setText(QStringLiteral("V2.1.08") + language);
        App().NewestVersion = newest;
        w->Timer1_Timer();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(ResString(message)));
        QVERIFY(App().VersionResultShown);
        // Shown once per check.
        w->Timer1_Timer();
        QCOMPARE(asked.size(), 1);
    }

    void noticeWaitsWhileADialogIsOpen()
    {
        control<QLabel>(*w, "Label2")->setText(QStringLiteral("V2.1.08e"));
        App().NewestVersion = QStringLiteral("2.2.00");
        App().DialogOpen = true;
        w->Timer1_Timer();
        QVERIFY(asked.isEmpty());
        // The notice was held back, not used up: the next tick after closing still asks.
        App().DialogOpen = false;
        w->Timer1_Timer();
        QCOMPARE(asked.size(), 1);
    }

    void upgradeYesOpensTheDownloadPage()
    {
        QTemporaryDir dir;
        App().AppFolder = dir.path() + QLatin1Char('/');
        QFile f(dir.filePath(QStringLiteral("webpage.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The quotes keep the comma inside the first field; a plain split at commas would lose ",
        // latest".
        f.write("\"https://example.invalid/download, latest\",second\r\n");
        f.close();
        QList<QUrl> opened;
        SetShellOpenHook([&opened](const QUrl &u) { opened << u; });
        seam::setAnswerer([](const seam::Question &) { return QVariant(int(seam::vbYes)); });
        control<QLabel>(*w, "Label2")->setText(QStringLiteral("V2.1.08e"));
        App().NewestVersion = QStringLiteral("2.2.00");
        w->Timer1_Timer();
        // The hook refers to the local list, so it is removed before the checks, which return at
        // once on failure.
        SetShellOpenHook({});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toString(), QStringLiteral("https://example.invalid/download, latest"));
    }
};

SW_TEST_MAIN(TimerTest)
#include "tst_timer.moc"
