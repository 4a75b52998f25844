// Peak memory of the real main window with a 24-megapixel photo (6000 x 4000
// JPEG) loaded and drawn on each of the four faces, beside the decoded size of
// the four photos. The photos are made by a child run of this program, so
// that making them does not count in the peak (VmHWM of /proc/self/status).

#include "BenchWindow.h"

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
    const double peak = statusMB("VmHWM"), rss = statusMB("VmRSS");
    if (!(peak > 0) || !(decoded > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    std::printf("decoded size of the four photos: %.0f MB\n", decoded);
    std::printf("window before the photos: peak %.0f MB, resident %.0f MB\n", before, rssBefore);
    std::printf("with the four photos loaded and drawn: peak %.0f MB, resident %.0f MB\n", peak, rss);
    const double added = peak - rssBefore;
    std::printf("peak added by the photos: %.0f MB = %.2f x decoded (target at most 1.3 x and 500 MB): %s\n", added,
                added / decoded, added / decoded <= 1.3 && peak <= 500 ? "met" : "MISSED");
    std::printf("whole process peak / decoded = %.2f\n", peak / decoded);
    w.reset();
    return 0;
}
