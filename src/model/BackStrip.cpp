/*
 * Turns two slider positions into a pixel band of the back picture, then paints that band between
 * the two spines. Compose asks Band first and touches the strip only when there is something to
 * show.
 */
#include "model/BackStrip.h"

#include "model/DrawSurface.h"

#include <algorithm>
#include <cmath>

QRectF backstrip::Band(int slider1, int slider2, double viewWidth, const QSize &picture)
{
    // Written as a negated comparison so that a NaN width is refused too.
    if (!(viewWidth > 0) || picture.width() <= 0 || picture.height() <= 0)
        return QRectF();
    const double l = std::clamp(slider1 / viewWidth, 0.0, 1.0);
    const double r = std::clamp(slider2 / viewWidth, 0.0, 1.0);
    // Sliders 3000 and 1000 on a 4000 wide view with an 800 pixel picture give left 200 and width
    // 400.
    const double left = std::min(l, r) * picture.width();
    const double width = std::abs(r - l) * picture.width();
    if (!(width > 0))
        return QRectF();
    return QRectF(left, 0, width, picture.height());
}

bool backstrip::Compose(DrawSurface &strip, const QImage &leftSpine, const QImage &rightSpine, const QImage &back,
                        int leftCut, int rightCut, double viewWidth)
{
    const QRectF band = Band(leftCut, rightCut, viewWidth, back.size());
    if (band.isEmpty())
        return false;
    strip.Cls();
    // The left spine turned by a half turn, so that its text reads upwards.
    strip.PaintPicture(leftSpine, SpineWidth, Height, -SpineWidth, -Height);
    strip.PaintPicture(rightSpine, RightSpineLeft, 0, SpineWidth, Height);
    strip.PaintPicture(back, PanelLeft, 0, PanelWidth, Height, band.x(), band.y(), band.width(), band.height());
    strip.flush();
    return true;
}
