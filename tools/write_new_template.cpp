// Writes the new-project template (New.sta) with the program's own project
// writer from the state the main window has right after start-up. Run by the
// build: write_new_template <output path>. Everything the start-up touches
// (settings, file-type registration, temporary and program folders) is kept
// inside a private folder that is removed afterwards.

#include "app/Form2.h"
#include "app/Startup.h"
#include "document/LabelDocument.h"
#include "document/SharedProcs.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <New.sta to write>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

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
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmarsh"));
    QCoreApplication::setApplicationName(QStringLiteral("Sleevewright"));
    const QString out = QFile::decodeName(argv[1]);

    ResetDoc();
    Doc().AppFolder = appFolder + QLatin1Char('/');
    QString why;
    bool ok = false;
    {
        Form2 w;
        InstallSubsystems(w);
        if (w.Form_Load(QString()))
            ok = w.WriteProjectArchive(out, &why);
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
