/*
 * Drawing calls take scale units, turn them into device pixels with px(), and paint through
 * painter(), which picks the attached outside painter or opens one on the own image. That own
 * painter stays open between calls, so whatever reads, replaces or resizes the image calls flush()
 * first. The own image passes through up to three stages: a kept size and fill colour, the real
 * pixels, then a put-off drawing on top. Attaching a device bypasses the image but leaves the
 * position, colours and font in use.
 */
#include "model/DrawSurface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>
#include <cmath>
#include <utility>

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor toQColor(OleColor c)
{
    if (c & 0x80000000u) // system colour: the palette's nearest meaning is the window text
        return QColor(Qt::black);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Alpha is dropped and the top bit stays clear, so a system colour that went through toQColor
// comes back as plain 0.
OleColor fromQColor(const QColor &c)
{
    return OleColor(c.red()) | (OleColor(c.green()) << 8) | (OleColor(c.blue()) << 16);
}

namespace {
QStringList splitLines(const QString &text)
{
    // The pair \r\n stands first so that it counts as one break. An empty text gives one empty
    // line, and a trailing break adds one.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}
} // namespace

DrawSurface::DrawSurface()
{
    Font = QFont(QStringLiteral("DejaVu Sans"));
    Font.setPointSizeF(8.25);
}

DrawSurface::~DrawSurface() { flush(); }

// Applies the kept outer size again, because the same size in twips needs another number of pixels
// at the new resolution.
void DrawSurface::setTwipsPerPixel(double tpp)
{
    flush();
    m_tpp = tpp;
    setOuterSize(m_outerW, m_outerH);
}

double DrawSurface::unitTwips() const
{
    switch (m_scaleMode) {
    case Pixels: return m_tpp;
    case Millimeters: return TwipsPerMmExact;
    case Twips: default: return 1.0;
    }
}

// The border counts in twips, so it comes off after the size is converted: 3915 twips without a
// border at 15 twips per pixel make 261 pixels. A new border or scale mode has no effect on the
// image until this runs again. If the pixel size stays the same, the picture and its put-off
// drawing are kept; otherwise both are dropped.
void DrawSurface::setOuterSize(double width, double height)
{
    flush();
    m_outerW = width;
    m_outerH = height;
    if (m_device)
        return;
    const int pw = std::max(1, int(std::lround((width * unitTwips() - m_borderTwips) / m_tpp)));
    const int ph = std::max(1, int(std::lround((height * unitTwips() - m_borderTwips) / m_tpp)));
    if (pixelSize() == QSize(pw, ph))
        return;
    m_deferred = nullptr;
    m_image = QImage();
    m_lazySize = QSize(pw, ph);
    m_lazyFill = BackColor;
}

void DrawSurface::materialize() const
{
    if (!m_lazySize.isValid())
        return;
    QImage img(m_lazySize, QImage::Format_RGB32);
    img.fill(toQColor(m_lazyFill));
    // Dots per metre: 15 twips per pixel are 96 per inch, which rounds to 3780.
    const int dpm = int(std::lround(TwipsPerInch / m_tpp / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    m_image = img;
    // An invalid size marks the image as made; a later call would otherwise clear what was drawn.
    m_lazySize = QSize();
}

double DrawSurface::ScaleWidth() const
{
    if (m_device)
        return m_device->width() * m_tpp / unitTwips();
    return (m_outerW * unitTwips() - m_borderTwips) / unitTwips();
}

double DrawSurface::ScaleHeight() const
{
    if (m_device)
        return m_device->height() * m_tpp / unitTwips();
    return (m_outerH * unitTwips() - m_borderTwips) / unitTwips();
}

void DrawSurface::attach(QPaintDevice *device, QPainter *painter)
{
    flush();
    m_device = device;
    m_extPainter = painter;
    // The horizontal resolution serves both axes; a device of 600 dots per inch gives 2.4 twips
    // per pixel.
    m_tpp = TwipsPerInch / device->logicalDpiX();
}

void DrawSurface::detach()
{
    m_device = nullptr;
    m_extPainter = nullptr;
}

void DrawSurface::flush() const
{
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
    }
}

void DrawSurface::setDeferredPaint(std::function<void(QImage &)> paint)
{
    flush();
    m_deferred = std::move(paint);
}

void DrawSurface::runDeferredPaint() const
{
    if (!m_deferred)
        return;
    // The drawing is taken out before it runs, so one that reads this surface's image again finds
    // nothing pending and does not start itself anew.
    const std::function<void(QImage &)> paint = std::move(m_deferred);
    m_deferred = nullptr;
    materialize();
    paint(m_image);
}

const QImage &DrawSurface::image() const
{
    flush();
    materialize();
    runDeferredPaint();
    return m_image;
}

QImage &DrawSurface::imageForWriting()
{
    flush();
    materialize();
    runDeferredPaint();
    return m_image;
}

void DrawSurface::setImage(QImage img)
{
    flush();
    m_deferred = nullptr;
    // Without this the next read would take the image as still to be made and replace the new
    // picture with a plain fill.
    m_lazySize = QSize();
    m_image = std::move(img).convertToFormat(QImage::Format_RGB32);
    // The resolution is noted only on a picture of the surface's own: setting
    // it on one shared with its owner (a face's picture) would copy it whole.
    if (m_image.isDetached()) {
        const int dpm = int(std::lround(TwipsPerInch / m_tpp / 0.0254));
        m_image.setDotsPerMeterX(dpm);
        m_image.setDotsPerMeterY(dpm);
    }
}

QPainter &DrawSurface::painter()
{
    if (m_extPainter)
        return *m_extPainter;
    if (!m_ownPainter) {
        // The image must be made and the put-off drawing finished before the painter opens, since
        // both need m_image without an active painter on it.
        materialize();
        runDeferredPaint();
        m_ownPainter = std::make_unique<QPainter>(&m_image);
        m_ownPainter->setRenderHint(QPainter::TextAntialiasing);
        m_ownPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    }
    return *m_ownPainter;
}

void DrawSurface::setFontFromItem(const TextItem &t)
{
    QFont f(t.FontName.trimmed());
    f.setPointSizeF(t.FontSize > 0 ? t.FontSize : 8.25);
    f.setBold(t.FontBold != VbFalse);
    f.setItalic(t.FontItalic != VbFalse);
    f.setStrikeOut(t.FontStrikethru != VbFalse);
    f.setUnderline(t.FontUnderline != VbFalse);
    Font = f;
}

// Refreshes font and metrics together when the font or the resolution differs from the kept key. A
// point is 20 twips, so 8.25 points at 15 twips per pixel become 11 pixels. The resolve mask is
// compared as well because QFont's equality leaves it out.
const QFont &DrawSurface::deviceFont()
{
    // Point sizes are turned into device pixels at the surface's resolution, so
    // a text measures the same in twips on screen, on a 300 ppi work picture and
    // on the printer.
    if (m_fontTpp != m_tpp || !(m_fontKey == Font) || m_fontKey.resolveMask() != Font.resolveMask()) {
        m_fontKey = Font;
        m_fontTpp = m_tpp;
        m_devFont = Font;
        const double pts = Font.pointSizeF() > 0 ? Font.pointSizeF() : 8.25;
        m_devFont.setPixelSize(std::max(1, int(std::lround(pts * 20.0 / m_tpp))));
        m_devMetrics.emplace(m_devFont);
    }
    return m_devFont;
}

const QFontMetricsF &DrawSurface::deviceMetrics()
{
    // Must come first: it fills m_devMetrics, which is empty until the first call.
    deviceFont();
    return *m_devMetrics;
}

void DrawSurface::Cls()
{
    // On an outside device nothing is painted; only the position goes back to the origin.
    if (!m_device) {
        flush();
        m_deferred = nullptr;
        // Cleared when it is next drawn on or read: a work picture whose
        // drawing is put off is not filled in vain.
        if (!m_lazySize.isValid())
            m_lazySize = m_image.size();
        m_image = QImage();
        // The colour is taken now, so changing BackColor after the clear does not alter the
        // result.
        m_lazyFill = BackColor;
    }
    CurrentX = 0;
    CurrentY = 0;
}

void DrawSurface::Print(const QString &text)
{
    QPainter &p = painter();
    const QFont &f = deviceFont();
    if (!(p.font() == f))
        p.setFont(f);
    p.setPen(toQColor(ForeColor));
    const QFontMetricsF &fm = deviceMetrics();
    // The current position is the text's top left corner, while drawText wants the baseline, hence
    // the ascent. CurrentY stays as it is and the text is not split into lines.
    p.drawText(QPointF(px(CurrentX), px(CurrentY) + fm.ascent()), text);
    CurrentX += fm.horizontalAdvance(text) * m_tpp / unitTwips();
}

double DrawSurface::TextWidth(const QString &text)
{
    const QFontMetricsF &fm = deviceMetrics();
    double w = 0;
    for (const QString &line : splitLines(text))
        w = std::max(w, fm.horizontalAdvance(line));
    return w * m_tpp / unitTwips();
}

double DrawSurface::TextHeight(const QString &text)
{
    const QFontMetricsF &fm = deviceMetrics();
    return splitLines(text).size() * fm.height() * m_tpp / unitTwips();
}

void DrawSurface::Circle(double x, double y, double r, std::optional<OleColor> color)
{
    QPainter &p = painter();
    p.setPen(QPen(toQColor(color.value_or(ForeColor)), DrawWidth));
    p.setBrush(FillStyle == FillSolid ? QBrush(toQColor(FillColor)) : QBrush(Qt::NoBrush));
    const double cx = px(x), cy = px(y), rr = px(r);
    p.drawEllipse(QPointF(cx, cy), rr, rr);
    CurrentX = x;
    CurrentY = y;
}

void DrawSurface::Line(double x1, double y1, double x2, double y2, std::optional<OleColor> color)
{
    QPainter &p = painter();
    p.setPen(QPen(toQColor(color.value_or(ForeColor)), DrawWidth));
    p.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
    CurrentX = x2;
    CurrentY = y2;
}

void DrawSurface::Box(double x1, double y1, double x2, double y2, std::optional<OleColor> color, bool filled)
{
    QPainter &p = painter();
    const QColor c = toQColor(color.value_or(ForeColor));
    // Normalizing lets the corners come in any order; the current position still ends at the
    // second corner as given.
    const QRectF r = QRectF(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2))).normalized();
    if (filled) {
        p.fillRect(r, c);
    } else {
        p.setPen(QPen(c, DrawWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    CurrentX = x2;
    CurrentY = y2;
}

void DrawSurface::PaintPicture(const QImage &img, double x, double y, double w, double h,
                               double srcX, double srcY, double srcW, double srcH, std::uint32_t rop)
{
    if (img.isNull())
        return;
    // A negative source size means the rest of the picture from the source offset.
    if (srcW < 0)
        srcW = img.width() - srcX;
    if (srcH < 0)
        srcH = img.height() - srcY;
    const QRectF src(srcX, srcY, srcW, srcH);
    const double dw = px(w), dh = px(h);
    // From half a pixel up, the rounded target below is at least one pixel each way.
    if (std::abs(dw) < 0.5 || std::abs(dh) < 0.5 || src.isEmpty())
        return;
    QPainter &p = painter();
    // The painter outlives this call, so the mode, shift and mirroring set here must be undone or
    // they would affect the next drawing.
    p.save();
    p.setCompositionMode(rop == RopPaint ? QPainter::RasterOp_SourceOrDestination
                                         : QPainter::CompositionMode_SourceOver);
    p.translate(px(x), px(y));
    // Mirroring flips around the point (x, y): with x 100 and w -50 the picture covers 50 to 100,
    // not 100 to 150.
    p.scale(dw < 0 ? -1 : 1, dh < 0 ? -1 : 1);
    const QSize target(int(std::lround(std::abs(dw))), int(std::lround(std::abs(dh))));
    const bool ownDevice = !m_extPainter;
    // With a source 1000 pixels wide, a target of 700 is scaled beforehand and one of 800 is left
    // to the painter, unless the height calls for it.
    if (ownDevice && (target.width() < src.width() * 0.75 || target.height() < src.height() * 0.75)) {
        // A large reduction: scale once with area averaging (the painter's
        // bilinear filter would alias), and keep the result for the next draw of
        // the same picture at the same size.
        if (m_scaledKey != img.cacheKey() || m_scaledSrc != src || m_scaled.size() != target) {
            // The whole picture is scaled as it is, without a copy first.
            const QRect whole = src.toAlignedRect();
            m_scaled = (whole == img.rect() ? img : img.copy(whole))
                           .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledKey = img.cacheKey();
            m_scaledSrc = src;
        }
        p.drawImage(QPointF(0, 0), m_scaled);
    } else {
        p.drawImage(QRectF(0, 0, std::abs(dw), std::abs(dh)), img, src);
    }
    p.restore();
}
