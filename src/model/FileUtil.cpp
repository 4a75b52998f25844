/*
 * Replaces files in one step and reads regular files up to a size limit. An AtomicFileWriter is
 * used in the order open, write, commit: the bytes go into a locked temporary file in the target's
 * directory, and commit renames it over the target, which stays untouched until then. Whatever is
 * not committed is discarded by abandon, which the destructor calls. Writers and the clean-up of
 * leftovers work together through flock: a temporary file whose lock is taken still has a writer.
 */
#include "model/FileUtil.h"

#include "model/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <vector>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

// The result is false in every case, so a caller can report and return in one statement.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

namespace {
// A reason of ours, then the one the system gave for it.
QString withCause(const QString &ours, const QString &cause) { return ours + QStringLiteral(": ") + cause; }
} // namespace

QString excerpt(const QString &text, qsizetype maxChars)
{
    const bool cut = text.size() > maxChars;
    // Room is left for the dots: 12 characters with a limit of 10 become 7 and "...". With a limit
    // below 3 the dots alone remain.
    qsizetype n = cut ? std::max<qsizetype>(0, maxChars - 3) : text.size();
    // A cut between the two halves of a surrogate pair would leave a broken character, so the
    // first half goes too.
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    QString out = text.left(n);
    // Control characters and the Unicode line and paragraph separators become blanks, so the
    // excerpt stays on one line of a message.
    for (QChar &c : out) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    if (cut)
        out += QStringLiteral("...");
    return out;
}

static QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

namespace {

// When false, open goes straight to a named temporary file.
std::atomic<bool> g_unnamedAllowed{true};

// A write may take only part of the data, so the loop goes on from where it stopped. A write of 0
// bytes sets no errno, so EIO is put there for the caller's message.
bool writeAllTo(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

QString withSlash(const QString &dir) { return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'); }

// 48 random bits make at most 10 digits in base 36, in lower case. The name has to match the
// pattern in removeStaleTemporaryFiles, or leftovers would stay.
QString hiddenName(const QString &dir)
{
    return withSlash(dir) + QStringLiteral(".sw-")
        + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull, 36) + QStringLiteral(".part");
}

bool lockFile(int fd)
{
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Whether `path` is (still) the file open as `fd`.
bool sameFile(int fd, const QByteArray &path)
{
    // lstat does not follow a link, so a symbolic link now standing at the path does not count as
    // the same file.
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

void setUnnamedTemporaryFilesAllowed(bool allowed) { g_unnamedAllowed = allowed; }

int removeStaleTemporaryFiles(const QString &dir)
{
    static const QRegularExpression nameRe(QStringLiteral("^\\.sw-[0-9a-z]{1,16}\\.part$"));
    int removed = 0;
    const QStringList names =
        QDir(dir).entryList({QStringLiteral(".sw-*.part")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!nameRe.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(withSlash(dir) + name);
        // O_NONBLOCK keeps the open from waiting on a pipe that bears such a name, and O_NOFOLLOW
        // refuses a link.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // The conditions run in order and unlink comes last: a regular file of this user, its lock
        // free, its name still leading to the file that was opened. Closing the descriptor also
        // gives up the lock.
        struct stat st {};
        // A writer holds its file locked until it is done with it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path) && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

AtomicFileWriter::AtomicFileWriter(const QString &target, AtLink atLink)
{
    const QFileInfo fi(target);
    // With Follow the file behind a link is replaced and the link stays; otherwise the rename
    // takes the place of the link itself.
    m_target = fi.isSymLink() && atLink == AtLink::Follow ? fi.symLinkTarget() : fi.absoluteFilePath();
}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

void AtomicFileWriter::abandon()
{
    // The name goes while the lock is still held. An unnamed file has none and vanishes when its
    // descriptor is closed.
    if (!m_named.isEmpty())
        ::unlink(QFile::encodeName(m_named).constData());
    m_named.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool AtomicFileWriter::open(QString *error) { return create(g_unnamedAllowed, error); }

bool AtomicFileWriter::create(bool unnamed, QString *error)
{
    abandon();
    const QByteArray nativeTarget = QFile::encodeName(m_target);
    struct stat old {};
    // Directories, devices and pipes are refused as targets. A link passes, since the rename
    // replaces the link and not what it points to.
    const bool replacing = ::lstat(nativeTarget.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return fail(error, ResString(1229).arg(m_target));
    const QString dir = QFileInfo(m_target).absolutePath();
    const QByteArray nativeDir = QFile::encodeName(dir);
    removeStaleTemporaryFiles(dir);

    int fd = -1;
#ifdef O_TMPFILE
    if (unnamed) {
        fd = ::open(nativeDir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // These three errors mean that the kernel or file system has no unnamed files, so the
        // named way below is tried. Other errors, such as a missing directory, end the attempt.
        if (fd < 0 && errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
            return fail(error, withCause(ResString(1230).arg(dir), sysError()));
        if (fd >= 0 && !lockFile(fd)) {
            ::close(fd);
            fd = -1;
        }
    }
#endif
    // Skipped when the unnamed file was opened. O_EXCL makes a name already in use fail with
    // EEXIST, and the next round draws another.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QString candidate = hiddenName(dir);
        const QByteArray native = QFile::encodeName(candidate);
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(error, withCause(ResString(1230).arg(dir), sysError()));
        }
        // Locked, and still under its name (a clean-up may have taken it
        // between the two steps): then it is ours.
        if (lockFile(fd) && sameFile(fd, native)) {
            m_named = candidate;
            break;
        }
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return fail(error, ResString(1230).arg(dir));
    m_fd = fd;
    // A replaced file keeps its permissions.
    if (replacing && S_ISREG(old.st_mode))
        ::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

// Can be called repeatedly, each call appending. After a failure the file may hold part of the
// data, so commit must not follow.
bool AtomicFileWriter::write(const char *data, qsizetype size, QString *error)
{
    if (m_fd < 0)
        return fail(error, ResString(1231).arg(m_target));
    if (!writeAllTo(m_fd, data, size))
        return fail(error, withCause(ResString(1232).arg(m_target), sysError()));
    return true;
}

bool AtomicFileWriter::commit(QString *error)
{
    if (m_fd < 0)
        return fail(error, ResString(1231).arg(m_target));
    // The reason comes in as finished text, because the system calls in abandon may change errno.
    const auto failed = [&](const QString &why) {
        abandon();
        return fail(error, withCause(ResString(1232).arg(m_target), why));
    };
    // On disk before it takes the place of the old file.
    if (m_flush && ::fsync(m_fd) != 0)
        return failed(sysError());
    if (m_named.isEmpty()) {
        // The unnamed file gets a hidden name beside the target...
        const QString dir = QFileInfo(m_target).absolutePath();
        const QByteArray proc = QByteArray("/proc/self/fd/") + QByteArray::number(m_fd);
        for (int attempt = 0; m_named.isEmpty() && attempt < 100; ++attempt) {
            const QString candidate = hiddenName(dir);
            const QByteArray native = QFile::encodeName(candidate);
            // Linking by descriptor alone can need a privilege on Linux, so the path under /proc
            // is tried next. A name already taken leads to a new one instead.
            int r = ::linkat(m_fd, "", AT_FDCWD, native.constData(), AT_EMPTY_PATH);
            if (r != 0 && errno != EEXIST)
                r = ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, native.constData(), AT_SYMLINK_FOLLOW);
            if (r == 0)
                m_named = candidate;
            else if (errno != EEXIST)
                break;
        }
        if (m_named.isEmpty()) {
            // No way to name it here: copy it into a named file.
            const QString linkWhy = sysError();
            const int unnamed = m_fd;
            // Set aside first: create begins with abandon, which would close the descriptor that
            // holds the only copy of the bytes.
            m_fd = -1;
            if (!create(false, error)) {
                ::close(unnamed);
                return false;
            }
            std::vector<char> buffer(256 * 1024);
            // The offset stands behind the last byte written, so the copy has to go back to the
            // start.
            bool copied = ::lseek(unnamed, 0, SEEK_SET) == 0;
            for (ssize_t n = 0; copied && (n = ::read(unnamed, buffer.data(), buffer.size())) != 0;) {
                if (n < 0 && errno == EINTR)
                    continue;
                copied = n > 0 && writeAllTo(m_fd, buffer.data(), n);
            }
            ::close(unnamed);
            if (!copied || (m_flush && ::fsync(m_fd) != 0))
                return failed(linkWhy + QStringLiteral("; ") + sysError());
        }
    }
    // ...which the rename moves over the target in one step.
    if (::rename(QFile::encodeName(m_named).constData(), QFile::encodeName(m_target).constData()) != 0)
        return failed(sysError());
    // Once renamed, the temporary name is forgotten, so that abandon does not try to unlink it.
    m_named.clear();
    ::close(m_fd);
    m_fd = -1;
    return true;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    AtomicFileWriter w(path);
    // The chain stops at the first failure, so commit is not reached after a failed write and the
    // destructor discards the temporary file.
    return w.open(error) && w.write(bytes.constData(), bytes.size(), error) && w.commit(error);
}

// A link at the path is replaced, not followed. Without the flush the rename is still one step for
// other processes, but the content may be lost in a power failure.
bool writeNewFile(const QString &path, const QByteArray &bytes, QString *error)
{
    AtomicFileWriter w(path, AtomicFileWriter::AtLink::Replace);
    w.setFlushToDisk(false); // the program's own pieces, read back at once
    return w.open(error) && w.write(bytes.constData(), bytes.size(), error) && w.commit(error);
}

bool openRegularFile(QFile &file, const QString &path, QString *error)
{
    file.close();
    if (path.isEmpty())
        return fail(error, ResString(1233));
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved at once, since building the message could change errno.
        const int why = errno;
        if (why == ENOENT)
            return fail(error, ResString(1234).arg(path));
        return fail(error, withCause(ResString(1235).arg(path), QString::fromLocal8Bit(std::strerror(why))));
    }
    // The open descriptor is examined, not the path, so the check and the later reads concern the
    // same file.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, ResString(1229).arg(path));
    }
    // Reads of a regular file never wait; the flag goes for good measure.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.setFileName(path);
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, withCause(ResString(1235).arg(path), file.errorString()));
    }
    return true;
}

std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes, QString *error)
{
    QFile f;
    if (!openRegularFile(f, path, error))
        return std::nullopt;
    if (f.size() > maxBytes) {
        fail(error, ResString(1236).arg(path));
        return std::nullopt;
    }
    // One byte more than allowed is asked for, so a file that grew after the size check is
    // noticed: with a limit of 1000, a result of 1001 bytes is refused. The limit must therefore
    // be below the largest qint64.
    QByteArray data = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        fail(error, withCause(ResString(1237).arg(path), f.errorString()));
        return std::nullopt;
    }
    if (data.size() > maxBytes) {
        fail(error, ResString(1236).arg(path));
        return std::nullopt;
    }
    return data;
}

} // namespace files
