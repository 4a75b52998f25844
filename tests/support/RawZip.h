#pragma once
// Archives written with minizip directly, for tests that need entries the
// program's own writer never makes (folder parts, duplicate names, odd methods).

#include <QByteArray>
#include <QString>
#include <QVector>

#include <zlib.h>

namespace testsupport {

struct RawEntry {
    QByteArray name;
    QByteArray data;
    int method = Z_DEFLATED; // 0: stored
};

// Writes `path` with the entries in order, names byte for byte. False when
// minizip refused a step.
bool writeRawZip(const QString &path, const QVector<RawEntry> &entries);

} // namespace testsupport
