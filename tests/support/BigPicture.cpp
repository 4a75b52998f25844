/*
 * Assembles a PNG byte by byte, so the header can state any size while the pixel data stays tiny.
 */
#include "BigPicture.h"

#include <QtEndian>

#include <algorithm>

#include <zlib.h>

namespace testsupport {

namespace {

void chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    out.append(length, 4);
    // The checksum covers type and data but not the length, so these two are joined first.
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    char crc[4];
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc);
    out.append(crc, 4);
}

} // namespace

QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8; // bits per sample
    ihdr[9] = 6; // RGBA
    chunk(png, "IHDR", ihdr);
    // Each row is a filter byte plus 4 bytes per pixel: width 100 gives 2 * 401 = 802 zeros. The
    // cap of 65536 applies from width 8192.
    const QByteArray rows(std::min<qint64>(2 * (1 + 4 * qint64(width)), 1 << 16), '\0');
    chunk(png, "IDAT", qCompress(rows, 9).mid(4)); // qCompress puts the length before the zlib stream
    chunk(png, "IEND", QByteArray());
    return png;
}

} // namespace testsupport
