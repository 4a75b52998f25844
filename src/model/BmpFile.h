#pragma once
// Writing a picture as a BMP file (the export of a composed face, a scanned
// picture's working copy).

#include <QByteArray>
#include <QImage>
#include <QString>

// The bytes of `image` as a BMP file; empty (with `why`) when it cannot be
// encoded.
QByteArray BmpBytes(const QImage &image, QString *why = nullptr);

// Writes `image` as a BMP file under `path` exactly as named (no extension is
// added). The file is replaced only once the whole picture is written: a
// failed write leaves an existing file as it was. False with `why` on failure.
bool WriteBmpFile(const QImage &image, const QString &path, QString *why = nullptr);
