/*
 * Builds one face's controls without a window, draws them and reads pixels back. The constructor
 * sizes both pictures before anything else, because the face size and the frame's scales are taken
 * from them.
 */
#include "document/FaceView.h"
#include "FaceRig.h"

FaceRig::FaceRig(LabelDocument &d, Face f, double viewW, double viewH, double workW, double workH)
    : doc(d), face(f)
{
    view = std::make_unique<PictureBox>(nullptr, 15.0, 60.0);
    view->setOuterSize(viewW, viewH);
    work = std::make_unique<PictureBox>(nullptr, 4.8, 60.0);
    work->setOuterSize(workW, workH);
    if (f == Face::Disk)
        work->surface().FillStyle = DrawSurface::FillSolid;
    source = std::make_unique<ImageControl>(nullptr, d, f);
    setTag(source.get(), f == Face::Disk ? QStringLiteral("no") : QString());
    // The view is the parent and deletes the frame, hence the raw pointer.
    frame = new SelectionShape(view.get());
    // The design's size of the face, as the window keeps it from its work picture.
    takeFaceSize(d, f, *work);
    // Work units per view unit: 6000 over 3000 gives 2.
    frame->viewState().scaleX = float(work->ScaleWidth() / view->ScaleWidth());
    frame->viewState().scaleY = float(work->ScaleHeight() / view->ScaleHeight());
}

void FaceRig::draw(int maskMode)
{
    DrawFace(doc, *view, *work, *frame, face, maskMode);
}

QRgb FaceRig::workPixelAt(double x, double y) const
{
    const QImage &img = work->surface().image();
    // Truncates to a pixel index: at 4.8 twips per pixel, x = 100 gives 20. A point outside the
    // image returns 0, the same as black.
    const int px = int(x / work->surface().twipsPerPixel());
    const int py = int(y / work->surface().twipsPerPixel());
    if (!img.valid(px, py))
        return 0;
    return img.pixel(px, py) & 0xFFFFFF;
}

void setTexts(LabelDocument &d, Face face, const QVector<TextItem> &objects)
{
    d.setTexts(face, QVector<TextItem>{TextItem()} + objects);
}
