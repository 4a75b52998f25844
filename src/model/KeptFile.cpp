/*
 * Holds on to a written file through an open descriptor, or through its bytes when that fails;
 * m_fd tells the two cases apart, -1 meaning memory. The identity taken at keep time serves the
 * cheap check of a path, while the digest decides when the content is read back.
 */
#include "model/KeptFile.h"

#include "model/Sha256.h"
#include "model/Strings.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray KeptFile::digest(const QByteArray &bytes)
{
    return sha256::digest(bytes);
}

std::shared_ptr<const KeptFile> KeptFile::keep(const QString &path, const QByteArray &bytes, const QByteArray &sha256)
{
    if (bytes.isEmpty())
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<KeptFile> kept(new KeptFile);
    kept->m_size = bytes.size();
    // A digest passed in is taken as it is; if it did not belong to `bytes`, content() would
    // refuse the held file.
    kept->m_sha256 = sha256.isEmpty() ? digest(bytes) : sha256;
    int fd = -1;
    if (!path.isEmpty()) {
        do
            fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
    }
    struct stat st;
    // The descriptor is examined, not the path, so the checks apply to the very file held even if
    // the name is replaced meanwhile.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && qint64(st.st_size) == kept->m_size) {
        kept->m_fd = fd;
        kept->m_device = quint64(st.st_dev);
        kept->m_inode = quint64(st.st_ino);
        kept->m_mtimeSec = qint64(st.st_mtim.tv_sec);
        kept->m_mtimeNsec = qint64(st.st_mtim.tv_nsec);
    } else {
        if (fd >= 0)
            ::close(fd);
        kept->m_memory = bytes;
    }
    return kept;
}

KeptFile::~KeptFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool KeptFile::isAt(const QString &path) const
{
    if (m_fd < 0 || path.isEmpty())
        return false;
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // While the descriptor is open the inode number cannot pass to another file, so device and
    // inode together identify this one.
    return quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode && qint64(st.st_size) == m_size
           && qint64(st.st_mtim.tv_sec) == m_mtimeSec && qint64(st.st_mtim.tv_nsec) == m_mtimeNsec;
}

bool KeptFile::content(QByteArray *out, QString *why) const
{
    if (m_fd < 0) {
        *out = m_memory;
        return true;
    }
    const auto changed = [why] {
        if (why)
            *why = ResString(1215);
        return false;
    };
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || qint64(st.st_size) != m_size)
        return changed();
    QByteArray data(m_size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < m_size) {
        // pread may return less than asked: of 10 bytes, a first read of 6 leaves 4 to fetch at
        // offset 6. It also leaves the descriptor's position alone, so holders sharing this object
        // do not disturb each other.
        const ssize_t n = ::pread(m_fd, data.data() + done, size_t(m_size - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (why)
                *why = WithReason(ResString(1216), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        if (n == 0)
            return changed();
        done += n;
    }
    // Catches a rewrite of the same length; *out is set only after this check.
    if (digest(data) != m_sha256)
        return changed();
    *out = std::move(data);
    return true;
}
