/*
 * Starts the main window under different settings, banner files and command lines, and checks the
 * state that Form_Load leaves in the controls, the document and App(). The tests share one
 * temporary application folder, which is emptied together with two stored settings before each
 * test or data row. Whatever a case needs must therefore be in place before Form_Load runs:
 * settings and files are written first, and handlers are attached between construction and
 * loading. Later tests go on to use the started window, switching tabs, closing it and clicking
 * the logo image.
 */
#include "model/AppState.h"
#include "Sandbox.h"
#include "FaceRig.h"

#include "app/Form2.h"
#include "document/Language.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>

namespace {
// An invalid QVariant removes the key, which is how the "missing" rows get a setting that does not
// exist.
void setSetting(const QString &name, const QVariant &v)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"), QStringLiteral("Sleevewright"));
    if (v.isValid())
        s.setValue(name, v);
    else
        s.remove(name);
    s.sync();
}

// A 1x1 GIF.
const QByteArray TinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
    QTemporaryDir appDir;

    // Returns a loaded window that is not shown; tests that need visibility or keyboard input show
    // it themselves. App() is process-wide, so it is replaced first, or flags from the previous
    // window would carry over.
    std::unique_ptr<Form2> start(const QString &commandLine = QString())
    {
        App() = AppState();
        App().AppFolder = appDir.path() + QLatin1Char('/');
        auto w = std::make_unique<Form2>();
        w->Form_Load(commandLine);
        return w;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so a banner file or
    // setting from one row cannot reach the next.
    void init()
    {
        for (const QString &f : QDir(appDir.path()).entryList(QDir::Files))
            QFile::remove(appDir.filePath(f));
        setSetting(QStringLiteral("Language"), {});
        setSetting(QStringLiteral("InternetDetect"), {});
    }

    // The comparison is case-sensitive: "english" gets the offset 400 just as "Italian" does,
    // while a missing value counts as English.
    void languageSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("offset");
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("English") << QVariant(QStringLiteral("English")) << 0;
        QTest::newRow("english") << QVariant(QStringLiteral("english")) << 400;
        QTest::newRow("Italian") << QVariant(QStringLiteral("Italian")) << 400;
    }
    void languageSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(int, offset);
        setSetting(QStringLiteral("Language"), value);
        auto w = start();
        QCOMPARE(LangOffset(), offset);
        // The offset selects the string table's language block: the first tab's caption is entry
        // 1001 in English and 1401 in Italian.
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->tabText(0), StringTableEntry(1001 + offset));
        QVERIFY(control<QLabel>(*w, "Label2")->text().endsWith(offset ? QLatin1Char('i') : QLatin1Char('e')));
        // Qt's own buttons speak the same language.
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(),
                 offset ? QStringLiteral("Annulla") : QStringLiteral("Cancel"));
        // The offset and Qt's translation outlive the window, so both go back to English for the
        // tests that follow.
        SetLangOffset(0);
        ApplyQtTranslations();
    }

    // Only the exact spelling "Off" sets the flag; "off" and a missing value leave it clear.
    void internetDetect_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("off");
        QTest::newRow("missing") << QVariant() << false;
        QTest::newRow("Off") << QVariant(QStringLiteral("Off")) << true;
        QTest::newRow("off") << QVariant(QStringLiteral("off")) << false;
        QTest::newRow("On") << QVariant(QStringLiteral("On")) << false;
    }
    void internetDetect()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, off);
        setSetting(QStringLiteral("InternetDetect"), value);
        // The returned window is destroyed at once, but the flag is kept in App() and can still be
        // read.
        start();
        QCOMPARE(App().InternetDetectOff, off);
    }

    void startStateOfTheDocument()
    {
        auto w = start();
        QCOMPARE(w->document.diskBackColor(), OleColor(0xFFFFFF));
        for (const FaceControls &fc : w->faces) {
            QCOMPARE(tagOf(fc.frame), QStringLiteral("False"));
            // The comparison is exact, so the tag has to keep this spelling.
            QCOMPARE(tagOf(fc.nameBox), QStringLiteral("Unknow"));
        }
        QCOMPARE(tagOf(w->faces[Face::Disk].source), QStringLiteral("no"));
        QCOMPARE(tagOf(w->faces[Face::Front].source), QString());
        QVERIFY(w->faces[Face::Back].frame->viewState().scaleX > 1.0f);
        QVERIFY(!control<QLabel>(*w, "Label2")->isVisible());
        // The patch number is padded to two digits and followed by the language letter, so 1, 2
        // and 5 would give V1.2.05e.
        QCOMPARE(control<QLabel>(*w, "Label2")->text(), QStringLiteral("V%1.%2.%3e").arg(SW_VERSION_MAJOR).arg(SW_VERSION_MINOR).arg(SW_VERSION_PATCH, 2, 10, QLatin1Char('0')));
        // Without a scanner the five scanner buttons stay disabled.
        QVERIFY(!control<QPushButton>(*w, "Command13")->isEnabled());
        for (const FaceControls &fc : w->faces)
            QVERIFY(!fc.acquire->isEnabled());
        // The sliders lie under the back view, the right one at its maximum.
        QCOMPARE(control<QSlider>(*w, "Slider2")->value(), control<QSlider>(*w, "Slider2")->maximum());
        QCOMPARE(control<QSlider>(*w, "Slider1")->value(), 0);
        // The slider takes whole numbers, so the view's width is rounded before it is compared.
        QCOMPARE(control<QSlider>(*w, "Slider1")->maximum(), int(std::nearbyint(w->faces[Face::Back].view->Width())));
        // Optional pictures of the three tabs. The variable's value is a path prefix: "shot" gives
        // shot0.png, shot1.png and shot2.png.
        if (qEnvironmentVariableIsSet("SW_SCREENSHOT")) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            for (int i = 0; i < 3; ++i) {
                control<QTabBar>(*w, "TabStrip1")->setCurrentIndex(i);
                w->grab().save(qEnvironmentVariable("SW_SCREENSHOT") + QString::number(i) + QStringLiteral(".png"));
            }
        }
    }

    // The window's height depends on the GIF alone, so "link only" is still shortened. The two
    // picture controls are enabled only when both files exist.
    void banner_data()
    {
        QTest::addColumn<bool>("gif");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("shortened");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("none") << false << false << true << false;
        QTest::newRow("gif only") << true << false << false << false;
        QTest::newRow("link only") << false << true << true << false;
        QTest::newRow("both") << true << true << false << true;
    }
    void banner()
    {
        QFETCH(bool, gif);
        QFETCH(bool, link);
        QFETCH(bool, shortened);
        QFETCH(bool, enabled);
        // The inner block closes the file, which flushes it to disk before start() looks for it.
        if (gif) {
            QFile f(appDir.filePath(QStringLiteral("Banner.GIF")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(TinyGif);
        }
        if (link) {
            QFile f(appDir.filePath(QStringLiteral("banner.link")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Two lines with CRLF ends: the tag must hold the first one only, without its line
            // end.
            f.write("https://example.invalid/offer\r\nsecond line\r\n");
        }
        auto w = start();
        // Compared as a bool, so the rows with a GIF also fail if the window has the short height.
        QCOMPARE(w->height() == tw(7470), shortened); // the banner's row left out
        QCOMPARE(control<QWidget>(*w, "Picture24")->isEnabled(), enabled);
        QCOMPARE(control<QWidget>(*w, "Picture25")->isEnabled(), enabled);
        if (link)
            QCOMPARE(tagOf(control<QWidget>(*w, "Picture25")), QStringLiteral("https://example.invalid/offer"));
        QCOMPARE(control<QLabel>(*w, "Gif89a1")->movie() != nullptr, gif);
    }

    // A quote is removed from either end on its own, and spaces never split the text: the whole
    // command line is one path.
    void commandLineQuotes_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("project");
        QTest::newRow("quoted") << "\"/home/a b/x.swp\"" << "/home/a b/x.swp";
        QTest::newRow("leading only") << "\"/home/x.swp" << "/home/x.swp";
        QTest::newRow("trailing only") << "/home/x.swp\"" << "/home/x.swp";
        QTest::newRow("several arguments") << "/home/a b.swp" << "/home/a b.swp";
        QTest::newRow("plain") << "x.swp" << "x.swp";
    }
    void commandLineQuotes()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, project);
        App() = AppState();
        App().AppFolder = appDir.path() + QLatin1Char('/');
        Form2 w;
        QString opened;
        // The handler runs inside Form_Load, so it is set on a window built here and not through
        // start(), which loads at once.
        w.openProjectHandler = [&] { opened = App().ProjectToOpen; };
        w.Form_Load(commandLine);
        QCOMPARE(opened, project);
        QVERIFY(w.startedWithCommandLine());
    }

    void noCommandLineOpensNothing()
    {
        App() = AppState();
        App().AppFolder = appDir.path() + QLatin1Char('/');
        Form2 w;
        bool called = false;
        // Starts false, so a true at the end shows both that the splash handler was called and
        // that it was asked for a modal splash.
        bool splashModal = false;
        w.openProjectHandler = [&] { called = true; };
        w.showSplash = [&](bool modal) { splashModal = modal; };
        w.Form_Load(QString());
        QVERIFY(!called);
        QVERIFY(splashModal);
    }

    void ctrlTabCyclesTabs()
    {
        auto w = start();
        // Child widgets report isVisible() only when their window is shown, and the frame checks
        // below rely on that.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 0);
        QVERIFY(control<QWidget>(*w, "Frame1")->isVisible() && !control<QWidget>(*w, "Frame2")->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 1);
        QVERIFY(control<QWidget>(*w, "Frame2")->isVisible() && control<QWidget>(*w, "Frame2")->isEnabled() && !control<QWidget>(*w, "Frame1")->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 2);
        QTest::keyClick(w.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 0); // wraps
        // Qt reports Shift+Tab as Key_Backtab, so that is the key sent here.
        QTest::keyClick(w.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 0); // Ctrl+Shift+Tab does nothing
        QTest::keyClick(w.get(), Qt::Key_Tab);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 0); // Tab alone does nothing
        // A key typed into a control still reaches the window first.
        control<QTabBar>(*w, "TabStrip1")->setCurrentIndex(1);
        control<QCheckBox>(*w, "Check3")->setChecked(true);
        // A disabled edit cannot take the focus, and a disabled group box disables its children,
        // so both are enabled before setFocus().
        control<QLineEdit>(*w, "Text1")->setEnabled(true);
        control<QGroupBox>(*w, "Frame3")->setEnabled(true);
        control<QLineEdit>(*w, "Text1")->setFocus();
        QTest::keyClick(control<QLineEdit>(*w, "Text1"), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(control<QTabBar>(*w, "TabStrip1")->currentIndex(), 2);
    }

    void diskTabRedrawsTheDisc()
    {
        auto w = start();
        // Changes the document only. Passing through tab 1 first shows that a tab change by itself
        // does not repaint the disc; opening tab 2 does.
        w->document.setBackColorOf(Face::Disk, 0x00FF00);
        control<QTabBar>(*w, "TabStrip1")->setCurrentIndex(1); // the back: no redraw of the disc
        const QImage before = w->faces[Face::Disk].work->surface().image();
        // The mask drops the alpha byte, leaving only the colour to compare.
        QCOMPARE(before.pixel(before.width() / 2, before.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
        control<QTabBar>(*w, "TabStrip1")->setCurrentIndex(2);
        const QImage after = w->faces[Face::Disk].work->surface().image();
        QCOMPARE(after.pixel(after.width() / 2, after.height() / 2) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFFu);
    }

    void workingCopiesDeletedAtStartAndClose()
    {
        const QString tmp = GetTempDir();
        QVERIFY(!tmp.isEmpty());
        // The name is appended directly, so GetTempDir() has to end with a separator. Each file is
        // closed at the end of its pass.
        const auto makeCopies = [&] {
            for (Face f : AllFaces) {
                QFile c(tmp + WorkingCopyName(f));
                QVERIFY(c.open(QIODevice::WriteOnly));
                c.write("x");
            }
        };
        makeCopies();
        auto w = start();
        for (Face f : AllFaces)
            QVERIFY(!QFile::exists(tmp + WorkingCopyName(f)));

        // Cancel in the save question keeps the window and the copies.
        makeCopies();
        // A false answer stands for Cancel: close() is refused, and the working copies must
        // survive because the window is still in use.
        w->SaveQuestion = [] { return false; };
        w->show();
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        for (Face f : AllFaces)
            QVERIFY(QFile::exists(tmp + WorkingCopyName(f)));

        w->SaveQuestion = [] { return true; };
        // The window object still exists after close(), so the copies are removed by closing and
        // not by the destructor.
        QVERIFY(w->close());
        for (Face f : AllFaces)
            QVERIFY(!QFile::exists(tmp + WorkingCopyName(f)));
    }

    // The window has to be shown, or the label would report itself hidden whatever the clicks did.
    // The second click proves that the image toggles the label and does not merely show it.
    void versionLabelToggles()
    {
        auto w = start();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(!control<QLabel>(*w, "Label2")->isVisible());
        QTest::mouseClick(control<QLabel>(*w, "Image4"), Qt::LeftButton);
        QVERIFY(control<QLabel>(*w, "Label2")->isVisible());
        QTest::mouseClick(control<QLabel>(*w, "Image4"), Qt::LeftButton);
        QVERIFY(!control<QLabel>(*w, "Label2")->isVisible());
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file.
SW_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
