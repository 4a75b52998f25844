// Peak memory of the real main window with a 24-megapixel photo (6000 x 4000
// JPEG) loaded and drawn on each of the four faces, beside the decoded size of
// the four photos; then the peak of each later state on its own (the peak is
// started again from the resident size before each): every face turned twice
// (R, R), the design saved, opened again in the same process, and New. The
// photos are made by a child run of this program, so that making them does
// not count in the peak (VmHWM of /proc/self/status). Then a new process
// loading one 12000 x 9000 photo, and last the peak of a new process opening
// a project of four PNG pictures that fill the design's picture budget (the
// largest design that opens), of RGB and of RGBA pictures.

#include "BenchWindow.h"

#include "editing/FacePictures.h"
#include "model/KeptFile.h"
#include "model/QuarterTurn.h"

#include <QApplication>
#include <QImageReader>

#include <cmath>

using namespace benchwindow;

namespace {

// Side of each of the four square pictures that fill the budget together.
int budgetSide() { return int(std::sqrt(double(MaxDesignPixels) / FaceCount)); }

// The child run: opens `archive` in a new window and prints its peak in MiB.
int openBudgetProject(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);
    auto w = makeWindow(home.path());
    const double before = statusMB("VmHWM");
    App().ProjectToOpen = QString::fromLocal8Bit(argv[2]);
    w->projects->Command60_Click(w->SaveQuestion);
    for (Face f : AllFaces)
        if (w->faces[f].source->picture().width() != budgetSide())
            return 1;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    std::printf("%.1f %.1f\n", before, statusMB("VmHWM"));
    w.reset();
    return 0;
}

// Starts the peak (VmHWM) again from the present resident size, so that each
// state's line shows the peak of that state alone.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The child run: one 12000 x 9000 JPEG (`argv[2]`, made by the parent) loaded
// into the front of a new window; prints the resident size before, the peak
// after the load and the picture's decoded size, then the peak of one quarter
// turn of it on its own and the resident size after it, in MiB.
int loadOneBig(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    isolate(home.path());
    QApplication app(argc, argv);
    auto w = makeWindow(home.path());
    w->faceViews->drawAll();
    QCoreApplication::processEvents();
    const double before = statusMB("VmRSS");
    if (!w->pictures->LoadFacePicture(Face::Front, QString::fromLocal8Bit(argv[2]), false))
        return 1;
    w->faceViews->draw(Face::Front);
    QElapsedTimer look;
    look.start();
    while (look.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double loaded = statusMB("VmHWM");
    resetPeak();
    w->faceTools->RotateButton_Click(Face::Front, true);
    if (w->document.rotCount(Face::Front) == 0)
        return 1;
    QCoreApplication::processEvents();
    std::printf("%.1f %.1f %.1f %.1f %.1f\n", before, loaded,
                w->faces[Face::Front].source->picture().sizeInBytes() / 1048576.0, statusMB("VmHWM"),
                statusMB("VmRSS"));
    w.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--one-big")
        return loadOneBig(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--open-budget")
        return openBudgetProject(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--make-big") {
        QCoreApplication app(argc, argv);
        return photo(12000, 9000, 11).save(QString::fromLocal8Bit(argv[2]), "JPEG", 90) ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--make") {
        QCoreApplication app(argc, argv);
        for (Face f : AllFaces)
            if (!photo(6000, 4000, 100u + unsigned(faceNumber(f))).save(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/face%1.jpg").arg(faceNumber(f)),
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
    w->faceViews->drawAll();
    QCoreApplication::processEvents();
    const double before = statusMB("VmHWM"), rssBefore = statusMB("VmRSS");

    double decoded = 0;
    for (Face f : AllFaces) {
        const QString file = home.filePath(QStringLiteral("face%1.jpg").arg(faceNumber(f)));
        if (!w->pictures->LoadFacePicture(f, file, false)) {
            std::fprintf(stderr, "the window did not take %s\n", qPrintable(file));
            return 1;
        }
        decoded += w->faces[f].source->picture().sizeInBytes() / 1048576.0;
    }
    w->faceViews->drawAll();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->faceViews->drawAll();
    }
    // The user looks at the design (a spare for the next turn, where the
    // program makes one, is made meanwhile).
    QElapsedTimer look;
    look.start();
    while (look.elapsed() < 1500)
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
    verdict("four photos loaded and drawn", peak, rss);
    std::printf("spare kept for the next turn: %.0f MiB\n", TurnBufferBytes() / 1048576.0);

    resetPeak();
    for (Face f : AllFaces) {
        for (int i = 0; i < 2; ++i)
            w->faceTools->RotateButton_Click(f, true);
        if (w->document.rotCount(f) != -2) {
            std::fprintf(stderr, "the turns of face %d did not count\n", f);
            return 1;
        }
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->faceViews->drawAll();
    }
    verdict("after turning every face twice", statusMB("VmHWM"), statusMB("VmRSS"));
    std::printf("spare kept for the next turn: %.0f MiB\n", TurnBufferBytes() / 1048576.0);
    double kept = 0;
    for (Face f : AllFaces)
        kept += (w->document.picture(f).kept ? w->document.picture(f).kept->bytesInMemory() : 0) / 1048576.0;
    std::printf("picture file bytes kept in memory for saving: %.0f MiB\n", kept);

    // The design saved, opened again and New, in the same process.
    const QString saved = home.filePath(QStringLiteral("four.swp"));
    resetPeak();
    {
        QString why;
        if (!w->projects->WriteProjectArchive(saved, &why)) {
            std::fprintf(stderr, "cannot save the project: %s\n", qPrintable(why));
            return 1;
        }
    }
    verdict("after saving the project", statusMB("VmHWM"), statusMB("VmRSS"));
    resetPeak();
    App().ProjectToOpen = saved;
    w->projects->Command60_Click([] { return true; });
    for (Face f : AllFaces)
        if (w->faces[f].source->picture().isNull()) {
            std::fprintf(stderr, "the saved project did not open\n");
            return 1;
        }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->faceViews->drawAll();
    }
    verdict("after opening it again in the same process", statusMB("VmHWM"), statusMB("VmRSS"));
    std::printf("spare kept for the next turn: %.0f MiB\n", TurnBufferBytes() / 1048576.0);
    // New opens the program's empty design, built beside the benches.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../New.sta"),
                     home.filePath(QStringLiteral("New.sta")))) {
        std::fprintf(stderr, "the empty design (New.sta) was not found beside the build\n");
        return 1;
    }
    resetPeak();
    w->projects->Command22_Click([] { return true; });
    for (Face f : AllFaces)
        if (!w->faces[f].source->picture().isNull()) {
            std::fprintf(stderr, "New left a picture on face %d\n", f);
            return 1;
        }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->faceViews->drawAll();
    }
    verdict("after New", statusMB("VmHWM"), statusMB("VmRSS"));

    // One picture of 12000 x 9000 (108 megapixels) in a new process.
    {
        const QString big = home.filePath(QStringLiteral("big.jpg"));
        if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--make-big"), big}) != 0) {
            std::fprintf(stderr, "cannot make the 12000x9000 photo\n");
            return 1;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one-big"), big});
        const QList<QByteArray> one = child.waitForFinished(600000) && child.exitCode() == 0
                                          ? child.readAllStandardOutput().trimmed().split(' ')
                                          : QList<QByteArray>();
        if (one.size() != 5 || !(one[2].toDouble() > 0)) {
            std::fprintf(stderr, "the 12000x9000 photo did not load\n");
            return 1;
        }
        const double added = one[1].toDouble() - one[0].toDouble(), bigDecoded = one[2].toDouble();
        std::printf("new process loading one 12000x9000 JPEG (decoded %.0f MiB): resident before %.0f MiB, peak "
                    "%.0f MiB; peak added %.0f MiB = %.2f x decoded (target at most 1.3 x): %s\n",
                    bigDecoded, one[0].toDouble(), one[1].toDouble(), added, added / bigDecoded,
                    added / bigDecoded <= 1.3 ? "met" : "MISSED");
        const double turned = one[3].toDouble() - one[0].toDouble();
        std::printf("the same process, one quarter turn of it: peak %.0f MiB, resident after %.0f MiB; peak added %.0f "
                    "MiB = %.2f x decoded (target at most 1.3 x): %s\n",
                    one[3].toDouble(), one[4].toDouble(), turned, turned / bigDecoded,
                    turned / bigDecoded <= 1.3 ? "met" : "MISSED");
        QFile::remove(big);
    }

    // A project whose four pictures fill the budget, opened by a new process:
    // once of opaque PNGs (RGB) and once of PNGs with an alpha channel (RGBA),
    // whose pictures are decoded to ARGB32 and premultiplied.
    const int side = budgetSide();
    for (const bool alpha : {false, true}) {
        for (Face f : AllFaces) {
            QImage big(side, side, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            const int n = faceNumber(f);
            big.fill(QColor(40 * n, 90, 200 - 30 * n, alpha ? 160 + 20 * n : 255));
            for (int y = 0; y < side; y += 97)
                std::fill_n(reinterpret_cast<QRgb *>(big.scanLine(y)), side,
                            alpha ? qRgba(250, 250, 0, 90) : qRgb(250, 250, 0));
            const QString file = home.filePath(QStringLiteral("budget%1%2.png").arg(alpha ? "a" : "").arg(faceNumber(f)));
            if (!big.save(file, "PNG") || !w->pictures->LoadFacePicture(f, file, false)) {
                std::fprintf(stderr, "the window did not take %s\n", qPrintable(file));
                return 1;
            }
            const QImage::Format held = w->faces[f].source->picture().format();
            if (held != (alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)) {
                std::fprintf(stderr, "%s was not held in the expected format (%d)\n", qPrintable(file), int(held));
                return 1;
            }
        }
        const QString project = home.filePath(alpha ? QStringLiteral("budget-rgba.swp") : QStringLiteral("budget.swp"));
        QString why;
        if (!w->projects->WriteProjectArchive(project, &why)) {
            std::fprintf(stderr, "cannot save the budget project: %s\n", qPrintable(why));
            return 1;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-budget"), project});
        const QList<QByteArray> got = child.waitForFinished(600000) && child.exitCode() == 0
                                          ? child.readAllStandardOutput().trimmed().split(' ')
                                          : QList<QByteArray>();
        if (got.size() != 2) {
            std::fprintf(stderr, "the budget project did not open\n");
            return 1;
        }
        const double openPeak = got[1].toDouble();
        const bool met = openPeak * 1048576.0 < 1.5e9;
        std::printf("new process opening a project of four %dx%d %s PNGs (%.0f megapixels, %.0f KB file): window "
                    "before %.0f MiB, peak %.0f MiB = %.2f GB (target under 1.5 GB): %s\n",
                    side, side, alpha ? "RGBA" : "RGB", 4.0 * side * side / 1e6, QFileInfo(project).size() / 1e3,
                    got[0].toDouble(), openPeak, openPeak * 1048576.0 / 1e9, met ? "met" : "MISSED");
        QFile::remove(project);
        for (Face f : AllFaces)
            QFile::remove(home.filePath(QStringLiteral("budget%1%2.png").arg(alpha ? "a" : "").arg(faceNumber(f))));
        // The next design starts from an empty one.
        w->projects->Command22_Click([] { return true; });
    }
    w.reset();
    return 0;
}
