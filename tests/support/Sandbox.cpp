#include "Sandbox.h"

#include <QDir>
#include <cstdlib>

namespace testsupport {
QString enterSandbox()
{
    QString base = QDir::tempPath() + QStringLiteral("/sw-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(std::rand());
    QDir().mkpath(base);
    const char *names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "TMPDIR", "XDG_RUNTIME_DIR", "HOME"};
    const char *folders[] = {"config", "data", "sysconfig", "sysdata", "tmp", "runtime", "home"};
    for (int i = 0; i < 7; ++i) {
        const QString p = base + QLatin1Char('/') + QLatin1String(folders[i]);
        QDir().mkpath(p);
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(names[i], p.toLocal8Bit());
    }
    return base;
}
} // namespace testsupport
