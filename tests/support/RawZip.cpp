#include "RawZip.h"

#include <QFile>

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
        info.dosDate = 0x58210000;
        ok = ok
            && zipOpenNewFileInZip(zf, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                   e.method ? 6 : 0) == ZIP_OK
            && (e.data.isEmpty() || zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) == ZIP_OK)
            && zipCloseFileInZip(zf) == ZIP_OK;
        if (!ok)
            break;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

} // namespace testsupport
