/*
 * Hands files and addresses to the desktop, manages this process's private temporary folder,
 * clears away folders left by ended processes, and offers two small helpers for lists and paths.
 * ShellOpen() lets ShellOpenUrl() decide what may be opened and gives a non-empty result to the
 * hook, if one is set, or else to the desktop. GetTempDir() and RemoveTempDir() share one
 * remembered path under a mutex. CleanStaleTempDirs() recognises folders by the name GetTempDir()
 * builds, process id included, so the two must change together.
 */
#include "model/SharedProcs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <limits>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cstdlib>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A static inside the function is built on first use, whatever the order in which other statics
// are initialised. The setters assign through the returned reference.
std::function<bool(const QUrl &)> &shellHook()
{
    static std::function<bool(const QUrl &)> hook;
    return hook;
}

QUrl localFileUrl(const QString &localPath)
{
    if (localPath.isEmpty())
        return {};
    const QFileInfo fi(localPath);
    if (!fi.exists())
        return {};
    // A launcher or a program would be started rather than opened.
    if (fi.isFile() && (fi.isExecutable() || fi.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0))
        return {};
    // A relative path is resolved against the current working directory here, so the URL carries a
    // full path.
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

// The expression in CleanStaleTempDirs() spells this prefix out again; a change here must be made
// there too.
const QString kTempPrefix = QStringLiteral("sleevewright-");

// Guards g_tempDir.
QMutex g_tempMutex;
QString g_tempDir; // with trailing "/", empty until made

} // namespace

QUrl ShellOpenUrl(const QString &path)
{
    const QString p = path.trimmed();
    if (p.isEmpty())
        return {};
    // "C:\..." is a Windows drive, not a scheme: schemes are longer than one letter.
    static const QRegularExpression schemeRe(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    // "C:\a.txt" does not match, as the expression wants two characters or more before the colon,
    // and is taken as a local path.
    const auto m = schemeRe.match(p);
    if (!m.hasMatch())
        return localFileUrl(p);
    const QString scheme = m.captured(1).toLower();
    if (scheme == u"file") {
        // A file: URL goes through localFileUrl() as well, so the refusal of programs and
        // launchers holds for both spellings.
        const QUrl url(p, QUrl::TolerantMode);
        return url.isValid() && url.isLocalFile() ? localFileUrl(url.toLocalFile()) : QUrl();
    }
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
        const QUrl url(p, QUrl::TolerantMode);
        if (!url.isValid())
            return {};
        // An address such as "http:page" has no host and is refused; a mailto address never has
        // one.
        if (scheme != u"mailto" && url.host().isEmpty())
            return {};
        return url;
    }
    // Other schemes end here, and so does a relative file name like "notes:1.txt", whose start
    // reads as a scheme.
    return {};
}

void SetShellOpenHook(std::function<void(const QUrl &)> hook)
{
    // An empty function must not be wrapped: the wrapper itself would count as set, and calling it
    // would throw.
    if (!hook) {
        shellHook() = {};
        return;
    }
    shellHook() = [hook = std::move(hook)](const QUrl &url) {
        hook(url);
        return true;
    };
}

void SetShellOpenResultHook(std::function<bool(const QUrl &)> hook)
{
    shellHook() = std::move(hook);
}

bool ShellOpen(const QString &path)
{
    const QUrl url = ShellOpenUrl(path);
    if (url.isEmpty())
        return false;
    // The hook sees only URLs that passed ShellOpenUrl(), the same ones the desktop would get.
    if (shellHook())
        return shellHook()(url);
    return QDesktopServices::openUrl(url);
}

QString GetTempDir()
{
    // Held until the folder is made, so two threads calling for the first time get the same one.
    QMutexLocker lock(&g_tempMutex);
    // The folder may have been deleted from outside since the last call; then a new one is made.
    if (!g_tempDir.isEmpty() && QFileInfo(g_tempDir).isDir())
        return g_tempDir;
    g_tempDir.clear();
    const QString base = QDir::tempPath();
    if (base.isEmpty())
        return {};
    const QString pattern = base + u'/' + kTempPrefix
        + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
#ifdef Q_OS_UNIX
    // mkdtemp writes the chosen name over the X's in this buffer, so it must be writable and is
    // read back afterwards.
    QByteArray templ = QFile::encodeName(pattern);
    // mkdtemp makes the folder with mode 0700 and a name nobody else holds.
    if (!::mkdtemp(templ.data()))
        return {};
    g_tempDir = QFile::decodeName(templ) + u'/';
#else
    for (int attempt = 0; attempt < 20 && g_tempDir.isEmpty(); ++attempt) {
        QString name = pattern;
        static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        // Replaces the six X's at the end. The - 1 leaves out the terminating zero of chars.
        for (int i = name.size() - 6; i < name.size(); ++i)
            name[i] = QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof chars) - 1)]);
        // mkdir fails when the name is taken, which leads to another attempt with a new random
        // ending.
        if (QDir().mkdir(name)) {
            QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            g_tempDir = name + u'/';
        }
    }
#endif
    return g_tempDir;
}

void RemoveTempDir()
{
    QMutexLocker lock(&g_tempMutex);
    if (g_tempDir.isEmpty())
        return;
    QDir(g_tempDir).removeRecursively();
    // The path is forgotten even when some of the content could not be removed.
    g_tempDir.clear();
}

bool ProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return true; // not a process id we could judge: treat as alive
#ifdef Q_OS_UNIX
    // A larger number would be cut by the cast to pid_t and could name a different process.
    if (pid > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 sends nothing and only checks whether the process could be signalled.
    if (::kill(pid_t(pid), 0) == 0)
        return true;
    return errno != ESRCH; // EPERM: it exists, it is someone else's
#elif defined(Q_OS_WIN)
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // An id without a process gives ERROR_INVALID_PARAMETER; other errors, such as denied access,
    // count as alive.
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, so the exit code
    // decides.
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    return true;
#endif
}

namespace {

// Whether anything in `dir` (the folder itself included, links not followed)
// was modified less than `age` seconds ago.
bool ChangedWithin(const QString &dir, qint64 age)
{
    const qint64 since = QDateTime::currentSecsSinceEpoch() - age;
    const auto recent = [&](const QString &path) {
#ifdef Q_OS_UNIX
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return false; // gone meanwhile
        return qint64(st.st_mtime) >= since;
#else
        const QDateTime t = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
        // A time that cannot be read counts as recent, which keeps the folder.
        return !t.isValid() || t.toSecsSinceEpoch() >= since;
#endif
    };
    if (recent(dir))
        return true;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (recent(it.next()))
            return true;
    return false;
}

} // namespace

int CleanStaleTempDirs()
{
    const QString base = QDir::tempPath();
    if (base.isEmpty())
        return 0;
    static const QRegularExpression nameRe(
        QStringLiteral("^sleevewright-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const qint64 ownPid = QCoreApplication::applicationPid();
    int removed = 0;
    const QStringList names = QDir(base).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const auto m = nameRe.match(name);
        if (!m.hasMatch())
            continue;
        // Ten digits at most fit a qint64 with room to spare.
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ownPid || ProcessAlive(pid))
            continue;
        const QString full = base + u'/' + name;
#ifdef Q_OS_UNIX
        struct stat st {};
        // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test below.
        if (::lstat(QFile::encodeName(full).constData(), &st) != 0)
            continue;
        if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
#else
        const QFileInfo fi(full);
        if (!fi.isDir() || fi.isSymLink())
            continue;
#endif
        // A process id tells nothing across containers and sandboxes that share
        // the folder: a folder still in use somewhere keeps changing.
        if (ChangedWithin(full, StaleTempDirAge))
            continue;
        if (QDir(full).removeRecursively())
            ++removed;
    }
    return removed;
}

std::optional<int> MaxIndex(const QVector<double> &values)
{
    // Starting from 0.0 with a strict comparison, {0, 3, 5, 5} gives 2 and {-1, 0} gives none. A
    // NaN is passed over.
    std::optional<int> index;
    double largest = 0.0;
    for (int i = 0; i < values.size(); ++i) {
        if (values[i] > largest) {
            largest = values[i];
            index = i;
        }
    }
    return index;
}

QString FileNameOfPath(const QString &path)
{
    // lastIndexOf gives -1 when nothing is found, so a path without separators is cut at 0 and
    // returned whole.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}
