/*
 * Looks a setting up by the last backslash-separated part of its path: Software\X\Key reads Key
 * through QSettings.
 */
#include "app/Registry.h"
#include <QSettings>
QString GetRegValue(const QString &path, const QString &def)
{
    QSettings s(QStringLiteral("Quillmarsh"), QStringLiteral("Sleevewright"));
    return s.value(path.section(QLatin1Char('\\'), -1), def).toString();
}
void SetRegValue(const QString &, const QVariant &) {}
void CreateFileAssociation(FileAssociation &) {}
