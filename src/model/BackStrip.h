#pragma once
// The back strip that Export Back writes with Replace Sides on: the left
// spine, the band of the back panel between the cut sliders and the right
// spine, side by side on a strip of 150 x 117 mm.

#include <QImage>
#include <QRectF>
#include <QSize>

class DrawSurface;

// The back strip, in millimetres: the left spine, the back panel and the right spine.
namespace backstrip {
constexpr double Width = 150.0;
constexpr double Height = 117.0;
constexpr double SpineWidth = 6.0;
constexpr double PanelLeft = 6.0;
constexpr double PanelWidth = 138.0;
constexpr double RightSpineLeft = 144.0;

// The band of the back work picture between the cut sliders, in the picture's
// pixels, across its full height. The slider values are positions in twips
// along the back view, `viewWidth` twips wide. Crossed sliders give the band
// between them; equal sliders (or a view or picture without width) give an
// empty band.
QRectF Band(int slider1, int slider2, double viewWidth, const QSize &picture);

// Composes the strip on `strip` (a surface in millimetres, Width x Height,
// whose background is the strip's): the left spine turned by a half turn so
// that its text reads upwards, the right spine as it is, and the band of
// `back` between the cuts stretched over the panel. False (and `strip`
// untouched) when the band is empty.
bool Compose(DrawSurface &strip, const QImage &leftSpine, const QImage &rightSpine, const QImage &back,
             int leftCut, int rightCut, double viewWidth);
} // namespace backstrip
