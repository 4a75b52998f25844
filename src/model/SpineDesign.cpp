/*
 * Keeps the spine design consistent: linked texts change together, and any Replace Sides value but
 * 1 resets both cuts, while 1 leaves them where they are.
 */
#include "model/SpineDesign.h"

QFont SpineDesign::defaultFont()
{
    QFont f(QStringLiteral("Arial Black"));
    f.setPointSizeF(20.25);
    return f;
}

void SpineDesign::setText(bool right, const QString &text)
{
    (right ? rightText : leftText) = text;
    if (linked == 1)
        (right ? leftText : rightText) = text;
}

void SpineDesign::setReplaceSides(BoxValue v)
{
    replaceSides = v;
    if (v != 1) {
        leftCut = 0;
        rightCut = CutRange;
    }
}
