// The R click on a 24-megapixel face (6000 x 4000): the quarter turn with its
// progress window, the display copy and the first redraw of the face, on the
// real main window; beside it ImageMagick's `convert photo.jpg -rotate 90
// null:` of the same photo when ImageMagick is installed, and the turn alone
// (band by band, as the window does it) beside QImage's own turn.

#include "BenchWindow.h"

#include "editing/FaceTools.h"

#include <QApplication>
#include <QTransform>

using namespace benchwindow;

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
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    const QString jpeg = home.filePath(QStringLiteral("photo.jpg"));
    {
        const QImage photo24 = photo(6000, 4000, 7);
        if (!photo24.save(jpeg, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(jpeg));
            return 1;
        }
        std::printf("turn alone, 6000x4000, band by band: right %.1f ms, left %.1f ms\n", turnMs(photo24, true),
                    turnMs(photo24, false));
        QElapsedTimer e;
        e.start();
        const QImage q = photo24.transformed(QTransform().rotate(90));
        std::printf("QImage::transformed(90) of the same:  %.1f ms (%dx%d)\n", e.nsecsElapsed() / 1e6, q.width(),
                    q.height());
    }

    auto w = makeWindow(home.path());
    if (!w->LoadFacePicture(FaceBack, jpeg, false)) {
        std::fprintf(stderr, "the window did not take the photo\n");
        return 1;
    }
    w->redrawFace(FaceBack);

    std::vector<double> clicks;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        w->faceTools->RotateButton_Click(FaceBack, true); // turn, display copy, redraw
        clicks.push_back(t.nsecsElapsed() / 1e6);
        if (Doc().RotCount[FaceBack] == 0 && i < 3) {
            std::fprintf(stderr, "the turn did not count\n");
            return 1;
        }
    }
    const double click = median(clicks);
    std::printf("R click on the 24-MP back face (turn + display copy + first redraw): median %.1f ms of %zu "
                "(first %.1f ms; target at most 250 ms)\n",
                click, clicks.size(), clicks.front());
    if (!(click > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }

    const QString convert = imageMagick();
    if (convert.isEmpty()) {
        std::printf("ImageMagick: not installed, no comparison\n");
    } else {
        std::vector<double> peer;
        for (int i = 0; i < 3; ++i) {
            const double ms = runMs(convert, {jpeg, QStringLiteral("-rotate"), QStringLiteral("90"),
                                              QStringLiteral("null:")});
            if (ms < 0) {
                std::fprintf(stderr, "convert failed\n");
                return 1;
            }
            peer.push_back(ms);
        }
        const double p = median(peer);
        std::printf("convert photo.jpg -rotate 90 null: median %.1f ms of %zu\n", p, peer.size());
        std::printf("R click / convert = %.3f (target at most 0.30): %s\n", click / p,
                    click / p <= 0.3 && click <= 250 ? "met" : "MISSED");
    }
    w.reset();
    return 0;
}
