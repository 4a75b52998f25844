// The program's help: a page per language shipped with the data files, opened
// by Help and F1 through the desktop, or in the program's own window when the
// desktop cannot open it.

#include "FaceRig.h"
#include "model/AppState.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/HelpWindow.h"
#include "model/DataFolder.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

namespace {

// The sections every page has, by anchor: one per tab and dialog, the print
// offsets and the keys.
const char *const kSections[] = {"window",  "faces",    "front",      "back",     "disk",
                                 "pictures", "texts",   "shadows",    "spines",   "setup",
                                 "offsets",  "printing", "preview",   "projects", "tracklists",
                                 "mp3",      "cddb",     "scanning",  "language", "keys"};

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString buildDataFolder() { return DataFolderFor(testsupport::binaryDir()); }

} // namespace

class HelpTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Form2> w;
    QList<QUrl> opened;

    void languageRows()
    {
        QTest::addColumn<int>("lang");
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << 0 << QStringLiteral("sleevewright-en.html");
        QTest::newRow("Italian") << int(kItalianOffset) << QStringLiteral("sleevewright-it.html");
    }

private slots:
    void init()
    {
        App() = AppState();
        SetLangOffset(0);
        opened.clear();
        seam::setAnswerer([](const seam::Question &) -> QVariant { return {}; });
        w = std::make_unique<Form2>();
        App().AppFolder = buildDataFolder();
    }
    void cleanup()
    {
        SetShellOpenHook({});
        seam::setAnswerer({});
        delete HelpWindow::instance();
        w.reset();
        SetLangOffset(0);
    }

    void pageHasEverySection_data() { languageRows(); }
    void pageHasEverySection()
    {
        QFETCH(int, lang);
        QFETCH(QString, file);
        // The page in the sources and its copy in the build tree, where the
        // program's data-folder lookup finds it.
        const QString src = testsupport::sourceDir() + QStringLiteral("/data/help/") + file;
        const QString built = HelpPageFile(buildDataFolder(), lang == kItalianOffset);
        QCOMPARE(QFileInfo(built).fileName(), file);
        QVERIFY2(QFileInfo(built).isFile(), qPrintable(built));
        const QString html = readAll(src);
        QCOMPARE(readAll(built), html);
        QVERIFY(html.contains(lang ? QStringLiteral("<html lang=\"it\">") : QStringLiteral("<html lang=\"en\">")));

        for (const char *id : kSections) {
            const QRegularExpression heading(QStringLiteral("<h[23] id=\"%1\">([^<]+)</h[23]>").arg(QLatin1String(id)));
            const auto m = heading.match(html);
            QVERIFY2(m.hasMatch(), id);
            QVERIFY2(m.captured(1).trimmed().size() > 3, id);
            // ...and the contents list leads to it.
            QVERIFY2(html.contains(QStringLiteral("href=\"#%1\"").arg(QLatin1String(id))), id);
        }
        // Every link inside the page has its target; every picture is shipped.
        static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(html.contains(QStringLiteral("id=\"%1\"").arg(target)), qPrintable(target));
        }
        static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
        for (auto it = img.globalMatch(html); it.hasNext();) {
            const QString pic = it.next().captured(1);
            QVERIFY2(QFileInfo(QFileInfo(built).dir().filePath(pic)).isFile(), qPrintable(pic));
        }
        // The button captions the page names are the program's own, in its language.
        for (int id : {1005, 1007, 1120, 1121, 1127}) {
            const QString caption = StringTableEntry(id + lang).remove(QLatin1Char('&')).trimmed();
            QVERIFY2(html.contains(caption.toHtmlEscaped()), qPrintable(caption));
        }
    }

    void helpOpensThePageThroughTheDesktop_data() { languageRows(); }
    void helpOpensThePageThroughTheDesktop()
    {
        QFETCH(int, lang);
        QFETCH(QString, file);
        SetLangOffset(lang);
        SetShellOpenResultHook([this](const QUrl &u) {
            opened << u;
            return true;
        });
        const QUrl page = QUrl::fromLocalFile(QFileInfo(buildDataFolder() + QStringLiteral("help/") + file).absoluteFilePath());
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(opened, QList<QUrl>{page});
        // F1 with modifiers, and the Help button, do the same.
        QTest::keyClick(w.get(), Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
        QTest::mouseClick(control<QPushButton>(*w, "Command17"), Qt::LeftButton);
        QCOMPARE(opened, (QList<QUrl>{page, page, page}));
        QVERIFY(!HelpWindow::instance());
    }

    void helpFallsBackToItsOwnWindow_data() { languageRows(); }
    void helpFallsBackToItsOwnWindow()
    {
        QFETCH(int, lang);
        QFETCH(QString, file);
        SetLangOffset(lang);
        SetShellOpenResultHook([this](const QUrl &u) {
            opened << u;
            return false; // the desktop has nothing to open it with
        });
        w->show();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(opened.size(), 1);
        HelpWindow *h = HelpWindow::instance();
        QVERIFY(h);
        QVERIFY(h->isVisible());
        QCOMPARE(h->window(), h);
        QCOMPARE(h->browser()->source(), opened.first());
        QCOMPARE(QFileInfo(h->page()).fileName(), file);
        // The page is shown with its headings, in the language of the program.
        const QString shown = h->browser()->toPlainText();
        QVERIFY(shown.contains(StringTableEntry(1003 + lang).remove(QLatin1Char('&'))));
        QVERIFY(shown.contains(lang ? QStringLiteral("Scansione") : QStringLiteral("Scanning")));
        QVERIFY(h->windowTitle().endsWith(lang ? QStringLiteral("Guida") : QStringLiteral("Help")));

        // A second press reuses the one window.
        QTest::mouseClick(control<QPushButton>(*w, "Command17"), Qt::LeftButton);
        QCOMPARE(HelpWindow::instance(), h);
        QCOMPARE(opened.size(), 2);

        // Escape, pressed in the page, closes the window; Help shows it again.
        QVERIFY(QTest::qWaitForWindowExposed(h));
        h->activateWindow();
        h->browser()->setFocus();
        QTest::keyClick(h->browser(), Qt::Key_Escape);
        QVERIFY(!h->isVisible());
        QTest::mouseClick(control<QPushButton>(*w, "Command17"), Qt::LeftButton);
        QCOMPARE(HelpWindow::instance(), h);
        QVERIFY(h->isVisible());
    }

    void missingPageStillShowsSomething()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        App().AppFolder = empty.path() + QLatin1Char('/');
        SetShellOpenResultHook([this](const QUrl &u) {
            opened << u;
            return true;
        });
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(opened.isEmpty()); // nothing to hand to the desktop
        HelpWindow *h = HelpWindow::instance();
        QVERIFY(h);
        QVERIFY(h->isVisible());
        const QString shown = h->browser()->toPlainText();
        QVERIFY(shown.contains(QStringLiteral("not found")));
        QVERIFY(shown.contains(empty.path() + QStringLiteral("/help/sleevewright-en.html")));
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
