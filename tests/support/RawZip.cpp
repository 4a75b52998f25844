/*
 * Writes and reads whole archives through minizip, one entry at a time in stored order; the writer
 * reports failure as a bool, the reader by what it returns.
 */
#include "RawZip.h"

#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace testsupport {

bool writeRawZip(const QString &path, const QVector<RawEntry> &entries)
{
    zipFile zf = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const RawEntry &e : entries) {
        zip_fileinfo info{};
        // A non-zero dosDate is used in place of the empty tmz_date.
        info.dosDate = 0x58210000;
        // The && chain stops at the first failing step; an empty entry is opened and closed
        // without a write.
        ok = ok
            && zipOpenNewFileInZip(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                   e.method ? e.level : 0) == ZIP_OK
            && (e.data.isEmpty() || zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) == ZIP_OK)
            && zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok)
            break;
    }
    // zipClose stands first so that it runs even after a failed entry and frees the handle.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

QVector<QPair<QString, QByteArray>> archiveEntries(const QString &archive)
{
    QVector<QPair<QString, QByteArray>> out;
    unzFile uf = unzOpen64(QFile::encodeName(archive).constData());
    if (!uf)
        return out;
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK; r = unzGoToNextFile(uf)) {
        // Zero-filled and passed one byte short, so a name cut at 299 bytes still ends in a null.
        char name[300] = {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(uf) != UNZ_OK)
            break;
        QByteArray bytes(qsizetype(info.uncompressed_size), '\0');
        const int got = unzReadCurrentFile(uf, bytes.data(), unsigned(bytes.size()));
        unzCloseCurrentFile(uf);
        // A negative error code or a short count differs from the stated size.
        out.append({QString::fromLatin1(name), got == bytes.size() ? bytes : QByteArray("<damaged>")});
    }
    unzClose(uf);
    return out;
}

} // namespace testsupport
