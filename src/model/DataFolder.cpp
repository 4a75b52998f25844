/*
 * Finds the data folder by looking for either of two marker files, first beside the executable and
 * then in the shared folder of an installed tree.
 */
#include "model/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString &folder)
{
    // A root folder "/" keeps its slash through cleanPath and must not become "//".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool holdsData(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("FACTORY.SWL")).isFile()
        || QFileInfo(folder + QStringLiteral("New.sta")).isFile();
}

} // namespace

QString DataFolderFor(const QString &programDir)
{
    // Without this an empty path would turn into "/", the root folder.
    if (programDir.isEmpty())
        return QString();
    const QString own = withSlash(QDir::cleanPath(programDir));
    if (holdsData(own))
        return own;
    const QString shared = withSlash(QDir::cleanPath(own + QStringLiteral("../share/sleevewright")));
    if (holdsData(shared))
        return shared;
    return own;
}

QString ProgramDataFolder() { return DataFolderFor(QCoreApplication::applicationDirPath()); }
