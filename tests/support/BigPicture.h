#pragma once
// Picture files whose header claims a size their few bytes do not hold: what a
// hostile project brings to make the program decode gigabytes.

#include <QByteArray>

namespace testsupport {

// A PNG file of `width` x `height` RGBA pixels by its header, with the data
// of its first two rows only (a few hundred bytes for any size).
QByteArray pngClaiming(quint32 width, quint32 height);

} // namespace testsupport
