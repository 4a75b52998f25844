/*
 * Paints faces, spines and single texts onto images through a QPainter scaled so that the renderer
 * works in twips, or in a surface's own units, whatever the pixel size. FaceImage and SpineImage
 * build a scene from the design, allocate a picture in its background colour and pass both to
 * PaintScene or PaintSpine. DisplayCopyFor draws nothing: it tells the picture record which size
 * the view needs, then returns the reduced copy the record holds.
 */
#include "model/FaceDrawing.h"
#include "model/FaceLayout.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <memory>

void PaintScene(QImage &img, const FaceScene &scene)
{
    // Written as !(x > 0), the tests also refuse a NaN size, and the divisions below never meet a
    // zero.
    if (img.isNull() || !(scene.area.width() > 0) || !(scene.area.height() > 0))
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Each axis has its own factor, so the area fills the image even where rounding to whole
    // pixels changed its proportions.
    p.scale(img.width() / scene.area.width(), img.height() / scene.area.height());
    RenderFace(p, scene);
}

void RenderSceneInto(DrawSurface &s, const FaceScene &scene)
{
    s.flush();
    PaintScene(s.imageForWriting(), scene);
}

namespace {
// A picture of `twips` at `twipsPerPixel`, as a drawing surface of that size
// makes its own: whole pixels (at least one), the resolution noted, filled
// with `colour`.
QImage blankPicture(QSizeF twips, double twipsPerPixel, OleColor colour)
{
    // A spine of 680 x 16329 twips at 4.8 gives 141.67 and 3401.88, so 142 x 3402 pixels.
    const int w = std::max(1, int(std::lround(twips.width() / twipsPerPixel)));
    const int h = std::max(1, int(std::lround(twips.height() / twipsPerPixel)));
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(toQColor(colour));
    // At 300 pixels per inch this is 300 / 0.0254, rounded to 11811 pixels per metre.
    const int dpm = int(std::lround(TwipsPerInch / twipsPerPixel / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
}
} // namespace

QSize DisplaySizeFor(QSize viewPixels, QSizeF area)
{
    if (viewPixels.isEmpty() || !(area.width() > 0) || !(area.height() > 0))
        return QSize();
    // The size the renderer reduces the picture to on this view.
    const QTransform t = QTransform::fromScale(viewPixels.width() / area.width(), viewPixels.height() / area.height());
    return PictureSizeOnDevice(t, QRectF(QPointF(0, 0), area));
}

QImage DisplayCopyFor(FacePicture &record, QSize viewPixels, const FaceScene &scene)
{
    if (!scene.pictureUsed || !record.hasImage() || viewPixels.isEmpty() || !(scene.area.width() > 0) ||
        !(scene.area.height() > 0))
        return QImage();
    // Set before the test below, since displayCurrent() compares the copy's size with this one.
    record.setDisplaySize(DisplaySizeFor(viewPixels, scene.area));
    if (!record.displayCurrent()) {
        // With an older copy to show and somebody to redraw when the new one
        // is there, the copy is made on the pool; otherwise here and now.
        if (record.display().isNull() || !record.hasDisplayListener())
            record.makeDisplayNow();
        else
            record.refreshDisplay();
    }
    return record.display();
}

QImage FaceImage(const LabelDocument &d, Face face, double twipsPerPixel)
{
    if (!(twipsPerPixel > 0))
        return QImage();
    const FaceScene scene = SceneOfFace(d, d.picture(face).image(), face, boxChecked(d.diskMask()));
    QImage img = blankPicture(scene.area, twipsPerPixel, scene.backColor);
    PaintScene(img, scene);
    return img;
}

void PaintSpine(QImage &img, const SpineScene &spine, double twipsPerPixel)
{
    if (img.isNull() || !(twipsPerPixel > 0))
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1.0 / twipsPerPixel, 1.0 / twipsPerPixel);
    // The extent comes from the pixels, not the constants: 142 pixels at 4.8 cover 681.6 twips, so
    // the rounded edge is covered too.
    RenderSpine(p, spine, QSizeF(img.width() * twipsPerPixel, img.height() * twipsPerPixel));
}

QImage SpineImage(const SpineDesign &spine, bool right, double twipsPerPixel)
{
    if (!(twipsPerPixel > 0))
        return QImage();
    const SpineScene scene = SpineSceneOf(spine, right);
    QImage img = blankPicture(QSizeF(SpinePictureWidth, SpinePictureHeight), twipsPerPixel, scene.backColor);
    PaintSpine(img, scene, twipsPerPixel);
    return img;
}

void DrawTextItem(DrawSurface &s, const TextItem &item)
{
    s.flush();
    QImage &img = s.imageForWriting();
    if (img.isNull())
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double k = s.unitTwips() / s.twipsPerPixel(); // pixels per scale unit
    p.scale(k, k);
    DrawTextItemAt(p, item);
}

FaceScene SceneOfFace(const LabelDocument &d, const QImage &picture, Face face, int MaskMode)
{
    // Only a MaskMode of exactly 1 turns the mask on; other values draw without it.
    FaceScene scene = SceneOfDesign(d, face, picture, MaskMode == 1, boxChecked(d.diskEdge()) == 1);
    scene.circleInset = ScreenTwipsPerPixel;
    return scene;
}
