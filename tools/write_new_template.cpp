// Writes the new-project template (New.sta) with the program's own project
// writer from the state the main window has right after start-up. Run by the
// build: write_new_template <output path>. Everything the start-up touches
// (settings, file-type registration, temporary and program folders) is kept
// inside a private folder that is removed afterwards.
//
// The template is the same file, byte for byte, on every machine that builds
// it: the window starts from a fixed reference state instead of this machine's.
// No scanner library is asked (the scanner buttons are stored disabled; opening
// a project sets them from the machine it runs on), the fonts are the names the
// program asks for (the application font is pinned, nothing is resolved against
// the installed fonts), and the archive carries a fixed date, user, number
// format and entry time.

#include "model/AppState.h"
#include "app/Form2.h"
#include "app/Startup.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "model/ProjectMembers.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <New.sta to write>\n", argv[0]);
        return 2;
    }
    // The same platform, formats and scaling whatever the building session has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *v : {"QT_QPA_PLATFORMTHEME", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI",
                          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"})
        qunsetenv(v);
    qputenv("LC_ALL", "C");
    qputenv("TZ", "UTC");

    QTemporaryDir sandbox;
    if (!sandbox.isValid()) {
        std::fprintf(stderr, "no private folder: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }
    const char *vars[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "TMPDIR", "XDG_RUNTIME_DIR", "HOME"};
    for (const char *v : vars) {
        const QString p = sandbox.filePath(QString::fromLatin1(v).toLower());
        QDir().mkpath(p);
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(v, QFile::encodeName(p));
    }
    const QString appFolder = sandbox.filePath(QStringLiteral("app"));
    QDir().mkpath(appFolder);

    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QLocale::setDefault(QLocale::c());
    // Controls without a font of their own carry the program's picture-box font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmarsh"));
    QCoreApplication::setApplicationName(QStringLiteral("Sleevewright"));
    const QString out = QFile::decodeName(argv[1]);

    App().AppFolder = appFolder + QLatin1Char('/');
    QString why;
    bool ok = false;
    {
        Form2 w;
        InstallSubsystems(w);
        w.twainAvailable = [] { return false; };
        if (w.Form_Load(QString()))
            ok = w.projects->WriteProjectArchive(out, project::referenceSaveStamp(), &why);
        else
            why = QStringLiteral("the start-up failed");
    }
    RemoveTempDir();
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(why));
        return 1;
    }
    return 0;
}
