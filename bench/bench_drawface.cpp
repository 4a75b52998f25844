// Prints the median time of one face redraw: the back face (the largest) with a
// 3000x2400 photo and 20 text objects with shadows, and a face with no picture;
// then, on the real main window with a 24-megapixel photo (6000 x 4000) and 20
// shadowed texts on the back face, the first draw after the photo is loaded
// and after a quarter turn, and the redraws after that.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/FaceView.h"
#include "document/Renderer.h"

#include "BenchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

namespace {
double medianMs(const std::function<void()> &f, int runs = 41)
{
    std::vector<double> t;
    f(); // warm-up
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(e.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
} // namespace

void addTexts(QVector<TextItem> &texts)
{
    texts.resize(21);
    for (int i = 1; i <= 20; ++i) {
        TextItem &t = texts[i];
        t.Text = QStringLiteral("Track %1 - A fairly long title\r\nSecond line").arg(i);
        t.X1 = 200 + (i % 4) * 1800;
        t.Y1 = 200 + i * 300;
        t.FontName = QStringLiteral("DejaVu Sans");
        t.FontSize = 11;
        t.ForeColor = 0x202020;
        t.ShadowOn = VbTrue;
        t.ShadowDir = std::int16_t(i % 4);
        t.ShadowColor = 0x808080;
        t.ShadowDist = 30;
    }
}

// The window's figures; false when nothing could be measured.
bool windowFigures(const QString &home)
{
    const QString jpeg = home + QStringLiteral("/photo24.jpg");
    if (!benchwindow::photo(6000, 4000, 3).save(jpeg, "JPEG", 90))
        return false;
    auto w = benchwindow::makeWindow(home);
    const Face f = Face::Back;
    if (!w->pictures->LoadFacePicture(f, jpeg, false))
        return false;
    LabelDocument &d = w->document;
    d.editTexts(f, addTexts);
    w->faces[f].frame->viewState().selText = 3;
    QElapsedTimer e;
    e.start();
    w->faceViews->draw(f);
    const double firstAfterLoad = e.nsecsElapsed() / 1e6;
    std::printf("window, 24-MP back face, 20 shadowed texts: first draw after the load %.2f ms (target 50 ms)\n",
                firstAfterLoad);

    // The turn (with its display copy, made on the pool) is not timed here;
    // the draw after it is.
    w->faceTools->bmp_rotate(*w->faces[f].source, true, f);
    e.restart();
    w->faceViews->draw(f);
    const double firstAfterTurn = e.nsecsElapsed() / 1e6;
    std::printf("window, 24-MP back face, 20 shadowed texts: first draw after a turn %.2f ms (target 50 ms)\n",
                firstAfterTurn);

    const double later = medianMs([&] { w->faceViews->draw(f); });
    std::printf("window, 24-MP back face, 20 shadowed texts: later redraws median %.2f ms (target 16 ms)\n", later);
    std::printf("window figures: %s\n",
                firstAfterLoad <= 50 && firstAfterTurn <= 50 && later <= 16 ? "met" : "MISSED");
    return firstAfterLoad > 0 && later > 0;
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    benchwindow::isolate(home.path());
    QApplication app(argc, argv);

    QImage photo(3000, 2400, QImage::Format_RGB32);
    auto *rng = QRandomGenerator::global();
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb((x * 255) / 3000, (y * 255) / 2400, int(rng->bounded(256)));
    }

    // The faces drawn without a window draw this document.
    LabelDocument d;
    d.setBackColorOf(Face::Disk, 0xFFFFFF);
    const Face f = Face::Back;
    PictureBox view(nullptr, 15.0, 60.0);
    view.setOuterSize(5685, 4434);
    PictureBox work(nullptr, 4.8, 60.0);
    work.setOuterSize(138 * TwipsPerMm, 118 * TwipsPerMm);
    SelectionShape *frame = new SelectionShape(&view);
    takeFaceSize(d, f, work);
    frame->viewState().scaleX = float(work.ScaleWidth() / view.ScaleWidth());
    frame->viewState().scaleY = float(work.ScaleHeight() / view.ScaleHeight());

    d.editTexts(f, addTexts);
    frame->viewState().selText = 3;

    d.setPictureImage(f, photo);
    const double withPhoto = medianMs([&] {
        DrawFace(d, view, work, *frame, f, 1);
    });
    std::printf("DrawFace back face, 3000x2400 photo, 20 shadowed texts: median %.2f ms\n", withPhoto);

    d.setPictureImage(f, QImage());
    const double noPicture = medianMs([&] {
        DrawFace(d, view, work, *frame, f, 1);
    });
    std::printf("DrawFace back face, no picture, 20 shadowed texts:      median %.2f ms\n", noPicture);

    d.editTexts(f, [](QVector<TextItem> &texts) { texts.resize(1); }); // the spare alone: no texts
    frame->viewState().selText = 0;
    const double bare = medianMs([&] { DrawFace(d, view, work, *frame, f, 1); });
    std::printf("DrawFace back face, no picture, no texts:                median %.2f ms\n", bare);
    std::printf("target: under 16 ms each\n");
    if (!(withPhoto > 0)) {
        std::fprintf(stderr, "nothing was measured\n");
        return 1;
    }
    if (!windowFigures(home.path())) {
        std::fprintf(stderr, "the window figures could not be measured\n");
        return 1;
    }
    return 0;
}
