#pragma once
// Archives written and read with minizip directly: for tests that need
// entries the program's own writer never makes (folder parts, duplicate names,
// odd methods), and a reader that knows only the names it looks for.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <zlib.h>

namespace testsupport {

struct RawEntry {
    QByteArray name;
    QByteArray data;
    int method = Z_DEFLATED; // 0: stored
    int level = 6;           // deflate level, when deflated
};

// Writes `path` with the entries in order, names byte for byte. False when
// minizip refused a step.
bool writeRawZip(const QString &path, const QVector<RawEntry> &entries);

// The entries of an archive in the order stored, with their bytes ("<damaged>"
// for one that does not read whole); empty for an unreadable archive.
QVector<QPair<QString, QByteArray>> archiveEntries(const QString &archive);

} // namespace testsupport
