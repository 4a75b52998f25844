#include "Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

namespace {

constexpr QFileDevice::Permissions kOwnerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString asideName(const QString &path)
{
    for (int i = 0;; ++i) {
        const QString candidate = path + QStringLiteral(".sw-aside-%1").arg(i);
        // exists() follows links and is false for a dangling one, so the link itself is asked for
        // too.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

} // namespace

bool removeTree(const QString &path)
{
    const QFileInfo top(path);
    if (!top.exists() && !top.isSymLink())
        return true;
    // A link to a folder is removed as a link; the folder it points to keeps its contents.
    if (!top.isDir() || top.isSymLink())
        return QFile::remove(path);
    // Read-only folders inside would stop the removal of their entries.
    QFile::setPermissions(path, kOwnerAll);
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString d = it.next();
        // Setting permissions follows a link, which would change a folder outside the tree.
        if (!QFileInfo(d).isSymLink())
            QFile::setPermissions(d, kOwnerAll);
    }
    QDir(path).removeRecursively();
    return !QFileInfo::exists(path);
}

Sandbox::Sandbox()
{
    // Under the real temporary folder, also when an outer sandbox moved TMPDIR.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sw-test-XXXXXX"));
    if (!dir.isValid())
        return;
    // The folder has to outlive the local QTemporaryDir; ~Sandbox() removes it instead.
    dir.setAutoRemove(false);
    m_base = dir.path();
    QFile::setPermissions(m_base, kOwnerAll);
}

Sandbox::~Sandbox()
{
    if (!m_base.isEmpty())
        removeTree(m_base);
}

QString Sandbox::filePath(const QString &relative) const { return m_base + QLatin1Char('/') + relative; }

QString Sandbox::makeFolder(const QString &relative) const
{
    const QString p = filePath(relative);
    QDir().mkpath(p);
    return p;
}

QString Sandbox::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString p = filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return p;
}

void Sandbox::enter() const
{
    if (m_base.isEmpty())
        return;
    // Paired by index: both lists need the same order, and the loop's count must match their
    // length.
    const char *names[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "TMPDIR", "XDG_RUNTIME_DIR", "HOME"};
    const char *folders[] = {"config", "data", "sysconfig", "sysdata", "tmp", "runtime", "home"};
    for (int i = 0; i < 7; ++i) {
        const QString p = makeFolder(QLatin1String(folders[i]));
        QFile::setPermissions(p, kOwnerAll);
        qputenv(names[i], QFile::encodeName(p));
    }
}

BlockedPath::BlockedPath(const QString &path, Kind kind) : m_kind(kind)
{
    const QString target = kind == ParentIsFile ? QFileInfo(path).absolutePath() : QFileInfo(path).absoluteFilePath();
    const QFileInfo fi(target);
    if (fi.exists() || fi.isSymLink()) {
        const QString aside = asideName(target);
        if (!QFile::rename(target, aside) && !QDir().rename(target, aside))
            return;
        // Set once the move has succeeded, so a non-empty m_aside means there is something to put
        // back.
        m_aside = aside;
    } else if (!QDir().mkpath(fi.absolutePath())) {
        return;
    }
    bool placed = false;
    if (kind == ParentIsFile) {
        QFile f(target);
        placed = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write("blocked by a test\n") > 0;
    } else {
        placed = QDir().mkdir(target);
    }
    if (!placed) {
        if (!m_aside.isEmpty())
            QDir().rename(m_aside, target);
        m_aside.clear();
        return;
    }
    m_blocked = target;
    m_active = true;
}

BlockedPath::~BlockedPath() { restore(); }

bool BlockedPath::restore()
{
    if (!m_active)
        return true;
    if (!removeTree(m_blocked))
        return false;
    m_active = false;
    if (!m_aside.isEmpty() && !QDir().rename(m_aside, m_blocked))
        return false;
    m_aside.clear();
    return true;
}

QString enterSandbox()
{
    // Built on the first call and kept until the process exits; later calls return the same
    // folder.
    static std::unique_ptr<Sandbox> sandbox;
    if (!sandbox) {
        sandbox = std::make_unique<Sandbox>();
        sandbox->enter();
    }
    return sandbox->path();
}

} // namespace testsupport
