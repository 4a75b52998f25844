#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {
QString sourceDir() { return qEnvironmentVariable("SW_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("SW_BINARY_DIR"); }

bool copyBuiltTemplate(const QString &dir)
{
    const QString built = binaryDir() + QStringLiteral("/New.sta");
    return QFile::exists(built) && QFile::copy(built, QDir(dir).filePath(QStringLiteral("New.sta")));
}
} // namespace testsupport
