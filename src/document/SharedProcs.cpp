/*
 * Gives the process a temporary folder of its own, named after its process id, and cuts file names
 * out of paths.
 */
#include "document/SharedProcs.h"
#include <QDir>
#include <QCoreApplication>
void ShellOpen(const QString &) {}
QString GetTempDir()
{
    // Built on the first call only; later calls return the same path, trailing slash included.
    static QString d = [] {
        QString p = QDir::tempPath() + QStringLiteral("/sleevewright-%1/").arg(QCoreApplication::applicationPid());
        QDir().mkpath(p);
        return p;
    }();
    return d;
}
void CleanStaleTempDirs() {}
void RemoveTempDir() {}
bool InternetConnected() { return true; }
std::optional<int> MaxIndex(const QVector<double> &) { return {}; }
QString FileNameOfPath(const QString &path) { return path.section(QLatin1Char('/'), -1); }
