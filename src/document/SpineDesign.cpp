/*
 * Supplies the default spine font and bundles the design's font and colours with a caller's text
 * for drawing.
 */
#include "document/SpineDesign.h"

QFont SpineDesign::defaultFont()
{
    QFont f(QStringLiteral("Arial Black"));
    f.setPointSizeF(20.25);
    return f;
}

SpineScene SpineDesign::scene(const QString &text) const
{
    SpineScene s;
    s.text = text;
    s.font = font;
    s.foreColor = foreColor;
    s.backColor = backColor;
    return s;
}
