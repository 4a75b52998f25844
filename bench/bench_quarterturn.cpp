// The R click on a 24-megapixel face (6000 x 4000): the quarter turn with its
// progress window, the display copy and the first redraw of the face, on the
// real main window, as a user works: load the photo, look at it for a moment,
// turn, turn again. Each round loads the photo anew and clicks R six times:
// the first click after the load is reported on its own line, the others give
// the warm median. ImageMagick's `convert photo.jpg -rotate 90 null:` of the
// same photo runs in every round, between the window's clicks. Before the
// rounds, the turn alone (band by band, as the window does it) beside QImage's
// own turn.

#include "BenchWindow.h"

#include "model/QuarterTurn.h"

#include <QApplication>
#include <QTransform>

using namespace benchwindow;

namespace {

constexpr int Rounds = 4;
constexpr int ClicksPerRound = 6;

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

QString list(const std::vector<double> &v)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'f', 1);
    return parts.join(QStringLiteral(", "));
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
        // Each direction twice, one after the other: the first call of the
        // program writes into fresh memory, the second into the freed one.
        const double right1 = turnMs(photo24, true);
        const double left1 = turnMs(photo24, false);
        const double right2 = turnMs(photo24, true);
        const double left2 = turnMs(photo24, false);
        std::printf("turn alone, 6000x4000, band by band: right %.1f ms, left %.1f ms (the first calls: right %.1f "
                    "ms into fresh memory, left %.1f ms)\n",
                    right2, left2, right1, left1);
        ReleaseTurnBuffer();
        QElapsedTimer e;
        e.start();
        const QImage q = photo24.transformed(QTransform().rotate(90));
        std::printf("QImage::transformed(90) of the same:  %.1f ms (%dx%d)\n", e.nsecsElapsed() / 1e6, q.width(),
                    q.height());
    }

    const QString convert = imageMagick();
    const QStringList convertArgs{jpeg, QStringLiteral("-rotate"), QStringLiteral("90"), QStringLiteral("null:")};
    auto w = makeWindow(home.path());
    std::vector<double> firsts, warm, peer, prepares;
    for (int round = 0; round < Rounds; ++round) {
        if (!w->pictures->LoadFacePicture(FaceBack, jpeg, false)) {
            std::fprintf(stderr, "the window did not take the photo\n");
            return 1;
        }
        w->redrawFace(FaceBack);
        // The user looks at the photo: the spare for the turn is made meanwhile.
        QElapsedTimer look;
        look.start();
        const qsizetype want = qsizetype(6000) * 4000 * 4;
        while (TurnBufferBytes() != want && look.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        prepares.push_back(look.nsecsElapsed() / 1e6);
        for (int i = 0; i < ClicksPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            w->faceTools->RotateButton_Click(FaceBack, true); // turn, display copy, redraw
            (i == 0 ? firsts : warm).push_back(t.nsecsElapsed() / 1e6);
            if (Doc().rotCount(FaceBack) == 0 && i < 3) {
                std::fprintf(stderr, "the turn did not count\n");
                return 1;
            }
            if (i == 2 && !convert.isEmpty()) {
                const double ms = runMs(convert, convertArgs);
                if (ms < 0) {
                    std::fprintf(stderr, "convert failed\n");
                    return 1;
                }
                peer.push_back(ms);
            }
        }
    }
    const double first = median(firsts), click = median(warm);
    if (!(first > 0) || !(click > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    std::printf("spare for the turn made after each load (while the user looks): %s ms\n", qPrintable(list(prepares)));
    std::printf("first R click after a load, 24-MP back face (turn + display copy + first redraw): %s ms; the "
                "first in the process %.1f ms, median %.1f ms (target at most 250 ms): %s\n",
                qPrintable(list(firsts)), firsts.front(), first,
                *std::max_element(firsts.begin(), firsts.end()) <= 250 ? "met" : "MISSED");
    std::printf("warm R click: median %.1f ms of %zu (target at most 80 ms): %s\n", click, warm.size(),
                click <= 80 ? "met" : "MISSED");
    if (convert.isEmpty()) {
        std::printf("ImageMagick: not installed, no comparison\n");
    } else {
        const double p = median(peer);
        std::printf("%s photo.jpg -rotate 90 null: %s ms, median %.1f ms of %zu (one a round, between the "
                    "clicks)\n",
                    qPrintable(convert), qPrintable(list(peer)), p, peer.size());
        std::printf("first R click / convert = %.3f, warm R click / convert = %.3f\n", first / p, click / p);
    }
    w.reset();
    return 0;
}
