// The R click on a 24-megapixel face (6000 x 4000): the quarter turn with its
// progress window, the display copy and the first redraw of the face, on the
// real main window, as a user works: load the photo, look at it for a moment,
// turn, turn again. Each round loads the photo anew and clicks R six times.
// The first click of round 1 is the first turn of this process (nothing was
// turned before it); the first clicks of the later rounds come after a load
// that replaced a turned picture, whose memory the program keeps for the next
// turn: both are reported on their own lines, the other clicks give the warm
// median. ImageMagick's `convert photo.jpg -rotate 90 null:` of the same photo
// runs in every round, between the window's clicks. Last, a new process of
// this program times the turn alone (band by band, as the window does it)
// beside QImage's own turn.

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

// The child run: the turn alone and QImage's turn, the first turns of their process.
int turnAlone(const QString &jpeg)
{
    const QImage photo24(jpeg);
    if (photo24.isNull())
        return 1;
    const QImage rgb = photo24.convertToFormat(QImage::Format_RGB32);
    // Each direction twice, one after the other: the first call of the
    // process writes into fresh memory, the second into the freed one.
    const double right1 = turnMs(rgb, true);
    const double left1 = turnMs(rgb, false);
    const double right2 = turnMs(rgb, true);
    const double left2 = turnMs(rgb, false);
    std::printf("turn alone, 6000x4000, band by band (a new process): first call of the process %.1f ms (right, "
                "into fresh memory), then left %.1f ms; again: right %.1f ms, left %.1f ms\n",
                right1, left1, right2, left2);
    ReleaseTurnBuffer();
    QElapsedTimer e;
    e.start();
    const QImage q = rgb.transformed(QTransform().rotate(90));
    std::printf("QImage::transformed(90) of the same, same process after the turns: %.1f ms (%dx%d)\n",
                e.nsecsElapsed() / 1e6, q.width(), q.height());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--alone") {
        QApplication app(argc, argv);
        return turnAlone(QString::fromLocal8Bit(argv[2]));
    }
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    const QString jpeg = home.filePath(QStringLiteral("photo.jpg"));
    if (!photo(6000, 4000, 7).save(jpeg, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(jpeg));
        return 1;
    }

    const QString convert = imageMagick();
    const QStringList convertArgs{jpeg, QStringLiteral("-rotate"), QStringLiteral("90"), QStringLiteral("null:")};
    auto w = makeWindow(home.path());
    std::vector<double> firsts, warm, peer;
    QStringList spares;
    for (int round = 0; round < Rounds; ++round) {
        if (!w->pictures->LoadFacePicture(Face::Back, jpeg, false)) {
            std::fprintf(stderr, "the window did not take the photo\n");
            return 1;
        }
        // What the program keeps for the first turn right after the load: the
        // memory of the turned picture the load replaced, or a spare it makes
        // on the pool while the user looks, or nothing.
        const qsizetype want = qsizetype(6000) * 4000 * 4;
        const bool keptReplaced = TurnBufferBytes() == want;
        w->faceViews->draw(Face::Back);
        // The user looks at the photo for a moment.
        QElapsedTimer look;
        look.start();
        while (look.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        spares << (keptReplaced ? QStringLiteral("the replaced picture's memory")
                                : TurnBufferBytes() == want ? QStringLiteral("made on the pool")
                                                            : QStringLiteral("none"));
        for (int i = 0; i < ClicksPerRound; ++i) {
            QElapsedTimer t;
            t.start();
            w->faceTools->RotateButton_Click(Face::Back, true); // turn, display copy, redraw
            (i == 0 ? firsts : warm).push_back(t.nsecsElapsed() / 1e6);
            if (w->document.rotCount(Face::Back) == 0 && i < 3) {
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
    const double click = median(warm);
    if (firsts.size() != Rounds || !(firsts.front() > 0) || !(click > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    const std::vector<double> later(firsts.begin() + 1, firsts.end());
    std::printf("memory for the first turn after each load: %s\n", qPrintable(spares.join(QStringLiteral("; "))));
    std::printf("first R click of the process, 24-MP back face, right after its load (turn + display copy + first "
                "redraw): %.1f ms (target at most 250 ms): %s\n",
                firsts.front(), firsts.front() <= 250 ? "met" : "MISSED");
    std::printf("first R click after each later load (the load replaced a turned picture): %s ms, median %.1f ms "
                "(target at most 250 ms): %s\n",
                qPrintable(list(later)), median(later),
                *std::max_element(later.begin(), later.end()) <= 250 ? "met" : "MISSED");
    std::printf("warm R click: median %.1f ms of %zu (target at most 80 ms): %s\n", click, warm.size(),
                click <= 80 ? "met" : "MISSED");
    if (convert.isEmpty()) {
        std::printf("ImageMagick: not installed, no comparison\n");
    } else {
        const double p = median(peer);
        std::printf("%s photo.jpg -rotate 90 null: %s ms, median %.1f ms of %zu (one a round, between the "
                    "clicks)\n",
                    qPrintable(convert), qPrintable(list(peer)), p, peer.size());
        std::printf("first R click of the process / convert = %.3f, warm R click / convert = %.3f\n",
                    firsts.front() / p, click / p);
    }
    w.reset();
    // The turn alone in a new process, after the window's rounds (its lines
    // come after these).
    std::fflush(stdout);
    QProcess alone;
    alone.setProcessChannelMode(QProcess::ForwardedChannels);
    alone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--alone"), jpeg});
    if (!alone.waitForFinished(300000) || alone.exitCode() != 0) {
        std::fprintf(stderr, "the turn alone was not measured\n");
        return 1;
    }
    return 0;
}
