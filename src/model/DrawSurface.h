#pragma once
// A drawing surface with picture-box semantics over QPainter: a scale in twips,
// millimetres or pixels, a current position, a font, fore and fill colours and a
// fill style, and the classic primitives (clear, print text, measure text,
// circle, line, box, stretched and mirrored picture painting with a raster
// operation). It either owns a QImage (face pictures, spines) or draws on an
// outside paint device (the printer, the preview page).

#include "model/TextItem.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;

constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerMm = 56.7;              // label geometry (the program's own factor)
constexpr double TwipsPerMmExact = 1440.0 / 25.4; // physical millimetre of a drawing scale

// Raster operations of PaintPicture.
constexpr std::uint32_t RopCopy = 0x00CC0020;  // plain copy
constexpr std::uint32_t RopPaint = 0x00EE0086; // source ORed onto the destination

QColor toQColor(OleColor c);
OleColor fromQColor(const QColor &c);

class DrawSurface {
public:
    enum ScaleMode { Twips = 1, Pixels = 3, Millimeters = 6 };
    enum FillStyleKind { FillSolid = 0, FillTransparent = 1 };

    DrawSurface();
    ~DrawSurface();
    DrawSurface(const DrawSurface &) = delete;
    DrawSurface &operator=(const DrawSurface &) = delete;

    // Resolution of the device: how many twips one device pixel covers.
    void setTwipsPerPixel(double tpp);
    double twipsPerPixel() const { return m_tpp; }

    void setScaleMode(ScaleMode m) { m_scaleMode = m; }
    ScaleMode scaleMode() const { return m_scaleMode; }
    // Twips per scale unit of the current scale mode.
    double unitTwips() const;

    // Own image: outer size (in scale units) and the border that the outer size
    // includes (in twips, all four sides together per axis). The image holds the
    // inner area only.
    void setBorderTwips(double b) { m_borderTwips = b; }
    double borderTwips() const { return m_borderTwips; }
    void setOuterSize(double width, double height);
    double Width() const { return m_outerW; }
    double Height() const { return m_outerH; }
    double ScaleWidth() const;
    double ScaleHeight() const;

    // Outside device (printer, preview page): the surface draws on it until detach().
    // The device's own resolution gives twipsPerPixel.
    void attach(QPaintDevice *device, QPainter *painter);
    void detach();

    // The composed picture. Ends any open painting first.
    const QImage &image() const;
    QImage &imageForWriting();
    void setImage(QImage img); // replaces the picture (keeps the outer size)

    // Drawing state.
    OleColor BackColor = 0xFFFFFF;
    OleColor ForeColor = 0x000000;
    OleColor FillColor = 0x000000;
    int FillStyle = FillTransparent;
    double CurrentX = 0;
    double CurrentY = 0;
    int DrawWidth = 1;
    QFont Font; // point size in points

    void setFontFromItem(const TextItem &t);

    void Cls();                                   // fill with BackColor, position to 0,0
    void Print(const QString &text);              // draws at the current position, advances X
    double TextWidth(const QString &text);        // widest line, scale units
    double TextHeight(const QString &text);       // all lines, scale units
    void Circle(double x, double y, double r, std::optional<OleColor> color = {});
    void Line(double x1, double y1, double x2, double y2, std::optional<OleColor> color = {});
    void Box(double x1, double y1, double x2, double y2, std::optional<OleColor> color = {}, bool filled = false);
    // Paints img into the destination rectangle (x, y, w, h); a negative w or h
    // mirrors it. The source region defaults to the whole picture.
    void PaintPicture(const QImage &img, double x, double y, double w, double h,
                      double srcX = 0, double srcY = 0, double srcW = -1, double srcH = -1,
                      std::uint32_t rop = RopCopy);

    // Ends the open painter on the own image (the image is then safe to read).
    void flush() const;
    // The size of the own image in pixels, made or not.
    QSize pixelSize() const { return m_lazySize.isValid() ? m_lazySize : m_image.size(); }

    // A drawing of the whole own image that is put off until the picture is
    // read or drawn on (a work picture that nobody may look at). A new
    // picture, a new size or a clear drops it.
    void setDeferredPaint(std::function<void(QImage &)> paint);

private:
    QPainter &painter();
    double px(double units) const { return units * unitTwips() / m_tpp; }
    // The font in device pixels, with its metrics; kept until Font or the resolution changes.
    const QFont &deviceFont();
    const QFontMetricsF &deviceMetrics();
    QFont m_fontKey;
    double m_fontTpp = 0;
    QFont m_devFont;
    std::optional<QFontMetricsF> m_devMetrics;

    double m_tpp = 15.0;
    ScaleMode m_scaleMode = Twips;
    double m_borderTwips = 0;
    double m_outerW = 0, m_outerH = 0;
    void runDeferredPaint() const;
    // Makes the own image when it is still to be made.
    void materialize() const;
    mutable QImage m_image;
    // The own image is made when it is first drawn on or read: until then
    // its size and the colour it is to be cleared to are kept here (a work
    // picture nobody reads takes no memory and no time).
    mutable QSize m_lazySize;
    mutable OleColor m_lazyFill = 0xFFFFFF;
    mutable std::function<void(QImage &)> m_deferred;
    mutable std::unique_ptr<QPainter> m_ownPainter;
    QPaintDevice *m_device = nullptr;
    QPainter *m_extPainter = nullptr;
    // The last large reduction of a painted picture.
    QImage m_scaled;
    qint64 m_scaledKey = 0;
    QRectF m_scaledSrc;
};
