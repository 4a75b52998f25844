/*
 * Starts the program: the splash hook and subsystems are put into the main window before
 * Form_Load() gets the joined arguments, and a failed load ends with exit code 1.
 */
#include "app/Form2.h"
#include "app/Startup.h"
#include "app/frmSplash.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillmarsh"));
    QCoreApplication::setApplicationName(QStringLiteral("Sleevewright"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    Form2 w;
    InstallSubsystems(w);
    w.showSplash = [&w](bool modal) {
        auto *splash = new frmSplash(modal ? nullptr : &w);
        if (modal) {
            splash->exec();
        } else {
            w.setSplash(splash);
            splash->show();
            // Paints at once instead of waiting for the event loop, which also starts the splash's
            // timer.
            splash->repaint();
        }
    };
    if (!w.Form_Load(args.join(QLatin1Char(' '))))
        return 1;
    w.show();
    return app.exec();
}
