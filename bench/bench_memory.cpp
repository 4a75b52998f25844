// Peak memory of the real main window with a 24-megapixel photo (6000 x 4000
// JPEG) loaded and drawn on each of the four faces, beside the decoded size of
// the four photos; then again after every face has been turned twice (R, R),
// with the spare kept for the next turn. The photos are made by a child run
// of this program, so that making them does not count in the peak (VmHWM of
// /proc/self/status).

#include "BenchWindow.h"

#include "editing/FaceTools.h"

#include <QApplication>
#include <QImageReader>

using namespace benchwindow;

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--make") {
        QCoreApplication app(argc, argv);
        for (int f = 0; f < FaceCount; ++f)
            if (!photo(6000, 4000, 100u + f).save(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/face%1.jpg").arg(f),
                                                  "JPEG", 90))
                return 1;
        return 0;
    }

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);

    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make"), home.path()}) != 0) {
        std::fprintf(stderr, "cannot make the photos\n");
        return 1;
    }
    auto w = makeWindow(home.path());
    w->redrawAllFaces();
    QCoreApplication::processEvents();
    const double before = statusMB("VmHWM"), rssBefore = statusMB("VmRSS");

    double decoded = 0;
    for (int f = 0; f < FaceCount; ++f) {
        const QString file = home.filePath(QStringLiteral("face%1.jpg").arg(f));
        if (!w->LoadFacePicture(f, file, false)) {
            std::fprintf(stderr, "the window did not take %s\n", qPrintable(file));
            return 1;
        }
        decoded += w->faces[f].source->picture().sizeInBytes() / 1048576.0;
    }
    w->redrawAllFaces();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->redrawAllFaces();
    }
    // The user looks at the design: the spare for the next turn is made.
    QElapsedTimer look;
    look.start();
    while (TurnBufferBytes() == 0 && look.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double peak = statusMB("VmHWM"), rss = statusMB("VmRSS");
    if (!(peak > 0) || !(decoded > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    std::printf("decoded size of the four photos: %.0f MiB\n", decoded);
    std::printf("window before the photos: peak %.0f MiB, resident %.0f MiB\n", before, rssBefore);
    const auto verdict = [&](const char *state, double peakNow, double rssNow) {
        const double added = peakNow - rssBefore;
        std::printf("%s: peak %.0f MiB, resident %.0f MiB; peak added by the photos %.0f MiB = %.2f x decoded "
                    "(target at most 1.3 x, 500 MB = %.0f MiB): %s; whole process peak / decoded = %.2f\n",
                    state, peakNow, rssNow, added, added / decoded, 500e6 / 1048576.0,
                    added / decoded <= 1.3 && added <= 500e6 / 1048576.0 ? "met" : "MISSED", peakNow / decoded);
    };
    verdict("four photos loaded and drawn, spare for the turn made", peak, rss);
    std::printf("spare kept for the next turn: %.0f MiB\n", TurnBufferBytes() / 1048576.0);

    for (int f = 0; f < FaceCount; ++f) {
        for (int i = 0; i < 2; ++i)
            w->faceTools->RotateButton_Click(f, true);
        if (Doc().RotCount[f] != -2) {
            std::fprintf(stderr, "the turns of face %d did not count\n", f);
            return 1;
        }
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->redrawAllFaces();
    }
    verdict("after turning every face twice", statusMB("VmHWM"), statusMB("VmRSS"));
    std::printf("spare kept for the next turn: %.0f MiB\n", TurnBufferBytes() / 1048576.0);
    w.reset();
    return 0;
}
