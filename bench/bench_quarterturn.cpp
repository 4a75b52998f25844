// Prints the time of a quarter turn of a 24-megapixel photo (6000 x 4000): the
// band-by-band turn the main window does, a stop every 101 columns included,
// next to QImage's own turn of the same picture.

#include "editing/FaceTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTransform>
#include <cstdio>

namespace {
double turnMs(const QImage &src, bool right)
{
    QElapsedTimer e;
    e.start();
    QImage dst = TurnTarget(src);
    int counter = 0, bandStart = 0;
    for (int x = 0; x < src.width(); ++x) {
        if (++counter > 100) {
            TurnColumns(src, dst, right, bandStart, x);
            bandStart = x;
            QCoreApplication::processEvents();
            counter = 0;
        }
    }
    TurnColumns(src, dst, right, bandStart, src.width());
    return e.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    std::printf("quarter turn right, 6000x4000, band by band: %.1f ms\n", turnMs(photo, true));
    std::printf("quarter turn left,  6000x4000, band by band: %.1f ms\n", turnMs(photo, false));
    QElapsedTimer e;
    e.start();
    const QImage q = photo.transformed(QTransform().rotate(90));
    std::printf("QImage::transformed(90) of the same:         %.1f ms (%dx%d)\n", e.nsecsElapsed() / 1e6, q.width(),
                q.height());
    return 0;
}
