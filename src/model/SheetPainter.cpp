/*
 * Paints a planned label sheet. paintSheet() takes the pieces of the plan in order, clips and
 * mirrors each on its rectangle, and calls the helper for its source: a rendered face, an original
 * picture or a spine. The cut outlines come last, on top. Positions are in the plan's label unit,
 * turned into device pixels by one scale at the start. The helpers change the transform without
 * undoing it, because paintSheet() saves and restores the painter around each piece.
 */
#include "model/SheetPainter.h"

#include "model/DrawSurface.h"
#include "model/PrintPicture.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// 56.7 twips per millimetre is 1440 / 25.4 = 56.69, rounded.
double twipsPerLabelUnit(LabelUnit u) { return u == LabelUnit::Inch ? 1440.0 : 56.7; }

// Maps the band [x0, x0 + bw] x [0, h] of a source measured in its own units
// onto the rectangle d.
void mapBandOnto(QPainter &p, const QRectF &d, double x0, double bw, double h)
{
    // The painter applies the last step first. With x0 = 100, bw = 50 and d from 10 to 35, source
    // x 120 becomes 20, then 10, then 20 on the sheet. bw and h must not be 0; the callers see to
    // that.
    p.translate(d.x(), d.y());
    p.scale(d.width() / bw, d.height() / h);
    p.translate(-x0, 0);
}

void paintFace(QPainter &p, const Piece &piece, const QRectF &d, const FaceScene &scene)
{
    const QSizeF a = scene.area;
    // Written as negations so that a NaN is turned away too.
    if (!(a.width() > 0) || !(a.height() > 0))
        return;
    // bandLeft and bandWidth are fractions of the source's width.
    const double x0 = piece.wholeSource ? 0.0 : piece.bandLeft * a.width();
    const double bw = piece.wholeSource ? a.width() : piece.bandWidth * a.width();
    if (!(bw > 0))
        return;
    mapBandOnto(p, d, x0, bw, a.height());
    // The whole scene is drawn; the clip set by paintSheet() leaves only the band.
    RenderFace(p, scene);
}

void paintOriginal(QPainter &p, const Piece &piece, const QRectF &d, const QImage &img, const FaceScene &scene,
                   double twipsPerUnit)
{
    if (img.isNull())
        return;
    // Under a transparent picture lies the face's background, as on screen.
    p.fillRect(d, toQColor(scene.backColor));
    const double x0 = piece.wholeSource ? 0.0 : piece.bandLeft * img.width();
    const double bw = piece.wholeSource ? img.width() : piece.bandWidth * img.width();
    if (!(bw > 0))
        return;
    const QRectF whole(0, 0, img.width(), img.height());
    // The picture's size on paper decides how many of its pixels are worth
    // printing, in each direction on its own (the band shows a part of its
    // width, its whole height).
    const double printedWidth = d.width() / bw * img.width() * twipsPerUnit;
    // The width above is that of the whole picture: a band of 1000 out of 4000 pixels on 30 mm
    // gives 30 / 1000 * 4000 * 56.7 = 6804 twips.
    const double printedHeight = d.height() * twipsPerUnit;
    mapBandOnto(p, d, x0, bw, img.height());
    // Asked after mapBandOnto(), when the painter carries the picture's final transform.
    const QSize device = PictureSizeOnDevice(p, whole);
    const auto capOf = [](int devicePixels, double twips) {
        // At least one pixel and at most what the device shows; std::clamp needs devicePixels to
        // be 1 or more.
        return int(std::clamp(std::ceil(twips * PrintPicturePixelsPerTwip), 1.0, double(devicePixels)));
    };
    const QSize cap(capOf(device.width(), printedWidth), capOf(device.height(), printedHeight));
    DrawPrintPicture(p, whole, img, cap);
}

void paintSpine(QPainter &p, const QRectF &d, const SpineScene &spine, double twipsPerUnit, double planScale)
{
    // The spine's real size in twips, drawn onto its rectangle of the plan.
    const double k = planScale > 0 ? twipsPerUnit / planScale : twipsPerUnit;
    p.translate(d.x(), d.y());
    // Undoes k, so the spine fills d. In millimetres with planScale 0.5, k is 113.4: a width of 10
    // is rendered as 1134 twips and shrunk back to 10.
    p.scale(1.0 / k, 1.0 / k);
    RenderSpine(p, spine, QSizeF(d.width() * k, d.height() * k));
}

} // namespace

void applySpine(JobInputs &in, const SpineDesign &spine)
{
    in.options.replaceSides = boxChecked(spine.replaceSides);
    in.options.backEdge = boxChecked(spine.backEdge);
    in.sliders = {spine.leftCut, spine.rightCut, SpineDesign::CutRange};
}

void applySpine(SheetContent &content, const SpineDesign &spine)
{
    content.rightSpine = SpineSceneOf(spine, true);
    content.leftSpine = SpineSceneOf(spine, false);
}

void paintSheet(QPainter &p, const SheetPlan &plan, const SheetContent &content, double pixelsPerUnit)
{
    const double tpu = twipsPerLabelUnit(plan.unit);
    p.save();
    p.scale(pixelsPerUnit, pixelsPerUnit);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Piece &piece : plan.pieces) {
        if (!(piece.dest.w > 0) || !(piece.dest.h > 0))
            continue;
        const QRectF d(piece.dest.x, piece.dest.y, piece.dest.w, piece.dest.h);
        p.save();
        // Set before the mirroring, which maps d onto itself. Intersecting keeps a clip the caller
        // has set.
        p.setClipRect(d, Qt::IntersectClip);
        // Mirrors about the centre of d: with d from 10 to 30, x 12 goes to -8, 8 and then 28.
        p.translate(d.center());
        p.scale(piece.mirrorH ? -1 : 1, piece.mirrorV ? -1 : 1);
        p.translate(-d.center());
        switch (piece.source) {
        case PictureSource::WorkPicture:
            // The face is optional and serves as the index, so a piece without one paints nothing.
            if (piece.face)
                paintFace(p, piece, d, content.faces[*piece.face]);
            break;
        case PictureSource::OriginalHolder:
            if (piece.face)
                paintOriginal(p, piece, d, content.originals[*piece.face], content.faces[*piece.face], tpu);
            break;
        case PictureSource::LeftSpine:
            paintSpine(p, d, content.leftSpine, tpu, content.planScale);
            break;
        case PictureSource::RightSpine:
            paintSpine(p, d, content.rightSpine, tpu, content.planScale);
            break;
        }
        p.restore();
    }
    if (!plan.cuts.empty()) {
        // A thin outline: 0.2 mm whatever the unit.
        const double penWidth = plan.unit == LabelUnit::Inch ? 0.2 / MmPerInch : 0.2;
        // The width is in label units, as the painter is still scaled: 0.2 mm is about 0.0079
        // inch.
        QPen pen(Qt::black, penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const CutRect &c : plan.cuts)
            p.drawRect(QRectF(c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1));
    }
    p.restore();
}

} // namespace printing
