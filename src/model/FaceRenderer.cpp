/*
 * Paints label faces and spines through a QPainter whose unit is one twip, and measures text items
 * with the font and trimmed text they are drawn with. RenderFace lays down the background, then
 * the picture, the texts in list order and the disc's edge circles, each over what came before. A
 * text item passes the same range check before it is measured or drawn. A picture comes from its
 * print copy, a ready preview or a reduction; the reductions are kept between calls in a small
 * list behind a mutex.
 */
#include "model/FaceRenderer.h"

#include "model/ApplicationEnd.h"
#include "model/Background.h"
#include "model/DrawSurface.h"
#include "model/FacePicture.h"
#include "model/PrintPicture.h"
#include "model/SpineDesign.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <list>

namespace {

bool finiteWithin(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

// One line height and the widest line of a text, measured in the font's units.
struct Lines {
    double widest = 0;
    // Starts at 1, so an empty text still measures one line high.
    int count = 1;
};

// Adds up the runs between breaks and keeps the widest line. In "ab", CR, LF, "cd" the CR closes
// the run "ab", the LF finds an empty run, ends the line and raises the count to 2, and "cd" is
// closed after the loop.
Lines measureLines(const QFontMetricsF &fm, const QString &text)
{
    Lines out;
    double current = 0;
    int start = 0;
    const auto flush = [&](int end) {
        if (end > start)
            current += fm.horizontalAdvance(text.mid(start, end - start));
        start = end + 1;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\n')) {
            flush(i);
            out.widest = std::max(out.widest, current);
            current = 0;
            ++out.count;
        } else if (ch == QLatin1Char('\r')) {
            flush(i);
        }
    }
    flush(int(text.size()));
    out.widest = std::max(out.widest, current);
    return out;
}

// The shadow goes first so that the text covers it. With y running downwards, directions 0 to 3
// mean lower left, upper left, upper right and lower right: a distance of 30 in direction 0 moves
// (100, 100) to (70, 130). For another direction the shadow lies exactly under the text.
void drawShadowed(QPainter &p, const TextItem &item, const QFont &font, const QString &t)
{
    QPointF at(item.X1, item.Y1);
    if (item.ShadowOn == VbTrue) {
        const double d = item.ShadowDist;
        QPointF s = at;
        switch (item.ShadowDir) {
        case 0: s += QPointF(-d, d); break;
        case 1: s += QPointF(-d, -d); break;
        case 2: s += QPointF(d, -d); break;
        case 3: s += QPointF(d, d); break;
        default: break;
        }
        DrawTextLines(p, font, toQColor(item.ShadowColor), s, t);
    }
    DrawTextLines(p, font, toQColor(item.ForeColor), at, t);
}

void paintPicture(QPainter &p, const FaceScene &s)
{
    const QRectF area(QPointF(0, 0), s.area);
    // A preview wins even when a pixel limit is set.
    if (s.preview.isNull() && s.maxPicturePixelsPerTwip > 0) {
        // On paper (and on the preview page): the print copy, in the
        // picture's own encoding.
        DrawPrintPicture(p, area, s.picture, PictureSizeOnDevice(p, area, s.maxPicturePixelsPerTwip), s.flipH,
                         s.flipV);
        return;
    }
    // The flips below apply to a preview as well, so it has to be handed over unflipped.
    QImage img = !s.preview.isNull() ? s.preview
                                       : ReducedPicture(s.picture, PictureSizeOnDevice(p, area, s.maxPicturePixelsPerTwip));
    // The mirror is made on the pixels, so that it covers exactly the area of
    // the unflipped picture on every device.
    if (s.flipH || s.flipV)
        img = MirroredPicture(img, s.flipH, s.flipV);
    p.drawImage(area, img);
}

// The key is the source picture's QImage::cacheKey, which changes when its pixels are altered, so
// an edited picture does not match its old reductions. The size is the reduced one, so one picture
// can have several entries.
struct CacheEntry {
    qint64 key = 0;
    QSize size;
    QImage reduced;
};

// The kept reductions: emptied while the application object goes.
QMutex reducedMutex;
std::list<CacheEntry> reducedCache; // most recent first; guarded by reducedMutex

} // namespace

// A font size of 0 passes, because TextItemFont puts 8.25 points in its place. The shadow distance
// has to be in range even when the shadow is off.
bool TextItemDrawable(const TextItem &item)
{
    return finiteWithin(item.X1, MaxTextCoordinateTwips) && finiteWithin(item.Y1, MaxTextCoordinateTwips) &&
           std::isfinite(item.FontSize) && item.FontSize >= 0 && item.FontSize <= MaxFontPoints &&
           std::abs(double(item.ShadowDist)) <= MaxTextCoordinateTwips;
}

QFont TextItemFont(const TextItem &item)
{
    QFont f(item.FontName.trimmed());
    const double pts = item.FontSize > 0 && item.FontSize <= MaxFontPoints ? double(item.FontSize) : 8.25;
    // A point is 20 twips, so 12 points become a pixel size of 240 and the fallback of 8.25
    // becomes 165. The lower bound of 1 is needed because QFont accepts only pixel sizes above 0.
    f.setPixelSize(std::max(1, int(std::lround(pts * 20.0))));
    f.setBold(item.FontBold != VbFalse);
    f.setItalic(item.FontItalic != VbFalse);
    f.setStrikeOut(item.FontStrikethru != VbFalse);
    f.setUnderline(item.FontUnderline != VbFalse);
    // Linear metrics and no pair kerning: a line drawn at once measures what
    // its characters measure one after another, at every resolution.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QSizeF MeasureText(const QFont &font, const QString &text)
{
    const QFontMetricsF fm(font);
    const Lines l = measureLines(fm, text);
    return QSizeF(l.widest, l.count * fm.height());
}

// Blanks and line breaks go at both ends, so an item made of blanks alone becomes empty and draws
// nothing.
QString DrawnText(const TextItem &item) { return item.Text.trimmed(); }

// The box covers the text alone; a shadow can reach beyond it.
QRectF LayoutTextBox(const TextItem &item)
{
    if (!TextItemDrawable(item))
        return QRectF();
    return QRectF(QPointF(item.X1, item.Y1), MeasureText(TextItemFont(item), DrawnText(item)));
}

void DrawTextLines(QPainter &p, const QFont &font, const QColor &colour, QPointF topLeft, const QString &text)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(colour);
    // Positions where lines start and lines lie are whole twips, halves to even.
    const double lineStartX = std::nearbyint(topLeft.x());
    // The first line starts at the exact position and only later ones are rounded: after a start
    // at x = 10.5, a CR returns to 10.
    double x = topLeft.x(), y = topLeft.y();
    int start = 0;
    const auto drawRun = [&](int end) {
        if (end > start) {
            const QString run = text.mid(start, end - start);
            // drawText takes the baseline, so the ascent is added to make y the top of the line.
            p.drawText(QPointF(x, y + fm.ascent()), run);
            x += fm.horizontalAdvance(run);
        }
        start = end + 1;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\n')) {
            drawRun(i);
            y = std::nearbyint(y) + fm.height();
        } else if (ch == QLatin1Char('\r')) {
            drawRun(i);
            x = lineStartX;
        }
    }
    drawRun(int(text.size()));
}

void DrawTextItemAt(QPainter &p, const TextItem &item)
{
    if (!TextItemDrawable(item))
        return;
    const QString t = DrawnText(item);
    if (t.isEmpty())
        return;
    drawShadowed(p, item, TextItemFont(item), t);
}

void RenderFace(QPainter &p, const FaceScene &s)
{
    const double SW = s.area.width(), SH = s.area.height();
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(SW > 0 && SH > 0) || !std::isfinite(SW) || !std::isfinite(SH))
        return;
    const QRectF area(0, 0, SW, SH);
    const bool disc = s.face == Face::Disk;
    const QPointF centre(SW / 2, SW / 2);
    // Centre and radius come from the width alone, which suits a face as wide as it is high. A
    // width of 6800 with an inset of 15 gives a radius of 3385; an inset above half the width
    // gives 0.
    const double radius = std::max(0.0, (SW - 2 * s.circleInset) / 2);
    // The picture itself must be there even when a preview is set, since a null picture paints
    // nothing.
    const bool picture = s.pictureUsed && !s.picture.isNull();

    p.save();
    p.fillRect(area, toQColor(s.backColor));
    if (disc) {
        p.setPen(Qt::NoPen);
        if (!s.pictureUsed) {
            p.setBrush(toQColor(s.diskBackColor));
            p.drawEllipse(centre, radius, radius);
        } else {
            // The picture lies on a black disc: with the mask it shows only
            // inside the disc, without it over the whole rectangle.
            p.setBrush(Qt::black);
            p.drawEllipse(centre, radius, radius);
            if (picture) {
                // This inner save ends the mask's clip before the texts and edge circles are
                // drawn. Intersecting keeps a clip that the caller has set in force.
                p.save();
                if (s.diskMask) {
                    QPainterPath clip;
                    clip.addEllipse(centre, radius, radius);
                    p.setClipPath(clip, Qt::IntersectClip);
                }
                paintPicture(p, s);
                p.restore();
            }
        }
    } else if (picture) {
        paintPicture(p, s);
    }

    if (s.texts) {
        const QVector<TextItem> &items = *s.texts;
        for (int i = 1; i < items.size(); ++i)
            DrawTextItemAt(p, items[i]);
    }

    if (disc && s.edgeCircles) {
        QPen pen(Qt::black);
        double outer = radius;
        // The root of the determinant is the mean scale of both axes and does not change when the
        // painter is rotated. At 0.2 pixels per twip a pen of 4 twips would be 0.8 pixels wide, so
        // the cosmetic pen is used and the radius shrinks by 0.5 / 0.2 = 2.5 twips.
        const double pixelsPerTwip = std::sqrt(std::fabs(p.deviceTransform().determinant()));
        if (s.edgePenTwips > 0 && !(s.edgePenTwips * pixelsPerTwip < 1.0)) {
            pen.setWidthF(s.edgePenTwips);
        } else {
            pen.setWidth(1);
            pen.setCosmetic(true);
            // A line thinner than a device pixel (the preview page) is drawn
            // one pixel wide, half a pixel inside the circle, so that the
            // piece's edge, which the circle touches, does not cut it off.
            if (s.edgePenTwips > 0 && pixelsPerTwip > 0)
                outer = std::max(0.0, radius - 0.5 / pixelsPerTwip);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, outer, outer);
        // The inner circle has a fixed radius of 1000 twips, whatever the size of the face.
        p.drawEllipse(centre, 1000.0, 1000.0);
    }
    p.restore();
}

QSize PictureSizeOnDevice(const QPainter &p, const QRectF &r, double maxPixelsPerUnit)
{
    return PictureSizeOnDevice(p.deviceTransform(), r, maxPixelsPerUnit);
}

QSize PictureSizeOnDevice(const QTransform &deviceTransform, const QRectF &r, double maxPixelsPerUnit)
{
    const QRectF d = deviceTransform.mapRect(r);
    double w = std::ceil(std::fabs(d.width())), h = std::ceil(std::fabs(d.height()));
    // The limit counts units before the transform: 1000 units at 0.5 device pixels each give 500,
    // and a limit of 0.25 lowers that to 250.
    if (maxPixelsPerUnit > 0) {
        w = std::min(w, std::ceil(std::fabs(r.width()) * maxPixelsPerUnit));
        h = std::min(h, std::ceil(std::fabs(r.height()) * maxPixelsPerUnit));
    }
    // Sizes are clamped to 1 to 1048576 before the cast, because converting a double that does not
    // fit an int is undefined. A size that is not finite becomes one pixel.
    const double cap = 1 << 20;
    if (!std::isfinite(w) || !std::isfinite(h))
        return QSize(1, 1);
    return QSize(int(std::clamp(w, 1.0, cap)), int(std::clamp(h, 1.0, cap)));
}

// The scene holds its own values, so later changes to the design do not reach it.
SpineScene SpineSceneOf(const SpineDesign &design, bool right)
{
    SpineScene s;
    s.text = right ? design.rightText : design.leftText;
    s.font = design.font;
    s.foreColor = design.foreColor;
    s.backColor = design.backColor;
    return s;
}

void RenderSpine(QPainter &p, const SpineScene &spine, QSizeF area)
{
    if (!(area.width() > 0) || !(area.height() > 0))
        return;
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), area), toQColor(spine.backColor));
    if (!spine.text.isEmpty()) {
        QFont f = spine.font;
        // The point size is -1 for a font sized in pixels, which then gets 8.25. It must be read
        // before setPixelSize, which discards it. A size above MaxFontPoints is lowered to that
        // limit here, whereas TextItemFont replaces it by 8.25.
        const double pts = f.pointSizeF() > 0 ? f.pointSizeF() : 8.25;
        f.setPixelSize(std::max(1, int(std::lround(std::min(pts, MaxFontPoints) * 20.0))));
        f.setKerning(false);
        f.setHintingPreference(QFont::PreferNoHinting);
        const QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(spine.text), h = fm.height();
        p.setFont(f);
        p.setPen(toQColor(spine.foreColor));
        // With the origin at the centre and a quarter turn, the text's x axis runs down the spine.
        // On a spine 6000 high, a text 1000 long reaches from 2500 to 3500.
        p.translate(area.width() / 2, area.height() / 2);
        p.rotate(90);
        p.drawText(QPointF(-w / 2, -h / 2 + fm.ascent()), spine.text);
    }
    p.restore();
}

QImage ReducedPicture(const QImage &picture, QSize maxSize)
{
    const QSize target = ReducedSize(picture, maxSize);
    if (target == picture.size())
        return picture;
    const qint64 key = picture.cacheKey();
    {
        QMutexLocker lock(&reducedMutex);
        for (auto it = reducedCache.begin(); it != reducedCache.end(); ++it)
            if (it->key == key && it->size == target) {
                // Moving a hit to the front keeps the list in order of use, so the trimming at the
                // end drops the entry unused for longest. splice relinks the node without copying
                // it.
                reducedCache.splice(reducedCache.begin(), reducedCache, it);
                return reducedCache.front().reduced;
            }
    }
    // Scaling runs without the lock so that other threads need not wait for it. Two threads may
    // then reduce the same picture at once, which costs a second entry with equal content.
    QImage reduced = ReducedCopy(picture, target);
    EmptiedWithApplication<ClearReducedPictures>::arm();
    QMutexLocker lock(&reducedMutex);
    reducedCache.push_front({key, target, reduced});
    // Four faces on screen, their work pictures and a print job.
    while (reducedCache.size() > 12)
        reducedCache.pop_back();
    return reduced;
}

void ClearReducedPictures()
{
    // Declared before the lock, so it is destroyed after the lock is released and the images are
    // freed outside the mutex.
    std::list<CacheEntry> going;
    QMutexLocker lock(&reducedMutex);
    going.swap(reducedCache);
}

