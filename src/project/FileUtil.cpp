/*
 * Writes and reads whole files and shortens text for messages. Both file functions pass their
 * reason to fail(), which stores it only when the caller gave an error pointer. Writing goes from
 * removing the old name through exclusive creation to a checked close; reading checks the size
 * before and the length again after.
 */
#include "project/FileUtil.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace project {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString excerpt(const QString &text, qsizetype maxChars)
{
    const bool cut = text.size() > maxChars;
    // Three of the allowed characters go to the dots: with maxChars 60, a text of 100 keeps 57.
    qsizetype n = cut ? std::max<qsizetype>(0, maxChars - 3) : text.size();
    // A high surrogate in last place would lose its low half to the cut, so it is dropped too.
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    QString out = text.left(n);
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

bool writeNewFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        return fail(error, QStringLiteral("cannot replace %1: %2").arg(path, sysError()));
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create %1: %2").arg(path, sysError()));
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    QString why;
    while (left > 0) {
        // write() may take only part of the bytes, so pointer and count move on by what it took.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            // Taken at once, because close() and unlink() below can change errno.
            why = sysError();
            break;
        }
        p += n;
        left -= n;
    }
    // close() can report a late write error; an earlier reason is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = sysError();
    }
    if (!ok) {
        ::unlink(native.constData());
        return fail(error, QStringLiteral("cannot write %1: %2").arg(path, why));
    }
    return true;
}

std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes, QString *error)
{
    QFile f(path);
    if (!QFileInfo(path).isFile()) {
        fail(error, QStringLiteral("%1 is missing").arg(path));
        return std::nullopt;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("cannot open %1: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    if (f.size() > maxBytes) {
        fail(error, QStringLiteral("%1 is too large").arg(path));
        return std::nullopt;
    }
    // One byte over the limit is asked for, so that a file grown since the size check shows: with
    // a limit of 10, a result of 11 bytes is refused below.
    QByteArray data = f.read(maxBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        fail(error, QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
        return std::nullopt;
    }
    if (data.size() > maxBytes) {
        fail(error, QStringLiteral("%1 is too large").arg(path));
        return std::nullopt;
    }
    return data;
}

} // namespace project
