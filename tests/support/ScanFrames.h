#pragma once
// Frames as a scanner delivers them, for the tests of assembling a scan.

#include "editing/ScanDevice.h"

#include <QByteArray>

namespace testsupport {

// A frame of SANE kind `format`: `ppl` pixels and `bpl` bytes per line,
// `lines` lines of `depth` bits, holding `data`.
inline twain::Frame frame(int format, int ppl, int bpl, int lines, int depth, const QByteArray &data)
{
    twain::Frame f;
    f.format = format;
    f.pixelsPerLine = ppl;
    f.bytesPerLine = bpl;
    f.lines = lines;
    f.depth = depth;
    f.data = data;
    return f;
}

} // namespace testsupport
