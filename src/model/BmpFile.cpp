/*
 * Encodes a picture as BMP in memory and, for a file, passes the finished bytes to an atomic
 * write. Failure comes back as an empty array or false, and the reason is stored only when the
 * caller gave `why`.
 */
#include "model/BmpFile.h"

#include "model/FileUtil.h"
#include "model/Strings.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>

QByteArray BmpBytes(const QImage &image, QString *why)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image)) {
        if (why)
            *why = WithReason(ResString(1213), writer.errorString());
        return QByteArray();
    }
    return bytes;
}

bool WriteBmpFile(const QImage &image, const QString &path, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (path.isEmpty())
        return fail(ResString(1217));
    // A null picture is refused here, so it gets its own message and not the encoder's.
    if (image.isNull())
        return fail(ResString(1218));
    // Encoded whole first: the file is replaced only by a complete picture.
    QString error;
    const QByteArray bytes = BmpBytes(image, &error);
    if (bytes.isEmpty())
        return fail(error);
    if (!files::writeFileAtomically(path, bytes, &error))
        return fail(error);
    return true;
}
