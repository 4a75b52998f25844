// Takes the small screenshots of the help pages from the program's own
// windows, drawn off screen: the main window's three tabs, the text dialog
// and the label setup, in English and in Italian.
//   help_screenshots <folder>   (writes <folder>/<name>-en.png and -it.png)
// Everything the start-up touches (settings, temporary and program folders)
// stays inside a private folder that is removed afterwards. Run it by hand
// when the windows change, into data/help/img.

#include "app/Form2.h"
#include "model/AppState.h"
#include "app/Startup.h"
#include "model/LabelDocument.h"
#include "model/Registry.h"
#include "model/SharedProcs.h"
#include "editing/Form3.h"
#include "model/Strings.h"
#include "setup/SetupDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Scaled down to at most `width` pixels, smoothly; saved as PNG.
bool save(QWidget *w, const QString &path, int width)
{
    QImage img = w->grab().toImage();
    if (img.width() > width)
        img = img.scaledToWidth(width, Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (!img.save(path, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        return 1;
    for (const char *v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "TMPDIR", "XDG_RUNTIME_DIR", "HOME"}) {
        const QString p = sandbox.filePath(QString::fromLatin1(v).toLower());
        QDir().mkpath(p);
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(v, QFile::encodeName(p));
    }
    const QString appFolder = sandbox.filePath(QStringLiteral("app")) + QLatin1Char('/');
    QDir().mkpath(appFolder);

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmarsh"));
    QCoreApplication::setApplicationName(QStringLiteral("Sleevewright"));
    const QString out = QFile::decodeName(argv[1]);
    QDir().mkpath(out);

    bool ok = true;
    for (const char *lang : {"en", "it"}) {
        const bool italian = QLatin1String(lang) == QLatin1String("it");
        SetRegValue(QStringLiteral("Software\\Quillmarsh\\Sleevewright\\Language"),
                    italian ? QStringLiteral("Italian") : QStringLiteral("English"));
        SetRegValue(QStringLiteral("Software\\Quillmarsh\\Sleevewright\\InternetDetect"), QStringLiteral("Off"));
        App() = AppState();
        App().AppFolder = appFolder;
        const auto name = [&](const char *what) {
            return out + QLatin1Char('/') + QLatin1String(what) + QLatin1Char('-') + QLatin1String(lang)
                   + QStringLiteral(".png");
        };
        Form2 w;
        InstallSubsystems(w);
        w.twainAvailable = [] { return false; };
        if (!w.Form_Load(QString())) {
            ok = false;
            continue;
        }
        w.show();
        QCoreApplication::processEvents();
        const char *tabs[] = {"front", "back", "disk"};
        for (int i = 0; i < 3; ++i) {
            w.findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(i);
            QCoreApplication::processEvents();
            ok = save(&w, name(tabs[i]), 560) && ok;
        }

        Form3 &text = Form3::instance();
        text.setText(QStringLiteral("Sleevewright"));
        text.show();
        QCoreApplication::processEvents();
        ok = save(&text, name("text"), 480) && ok;
        text.hide();

        frmOptions &setup = SetupDialog(w.labelGeometry, nullptr, &w);
        setup.show();
        QCoreApplication::processEvents();
        ok = save(&setup, name("setup"), 420) && ok;
        setup.hide();
    }
    RemoveTempDir();
    return ok ? 0 : 1;
}
