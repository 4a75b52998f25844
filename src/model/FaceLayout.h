#pragma once
// A face of the design as it is drawn: its text objects' boxes, measured when
// the face changes, and the scene the renderer draws from the design alone.
// The view's scale (its work picture's size over its own, in each direction)
// and its selected text object (0: none) are the view's, passed in.

#include "model/DrawSurface.h"
#include "model/FaceRenderer.h"
#include "model/LabelDocument.h"

#include <QImage>
#include <QRectF>
#include <optional>

// Measures every text object's box of `face` again, in view units as the
// project file keeps it: X2 and Y2 are (X1 + width) / scaleX and
// (Y1 + height) / scaleY, where width and height are the text's as `measure`
// (the face's work picture) measures them in the object's font, in single
// precision. `measure` keeps the last object's font and colour afterwards.
// Returns the box of the object `selected` in view units (where the selection
// frame goes), none when no drawable object is selected. Objects that cannot be
// drawn keep their boxes; nothing is measured while a scale factor is 0.
std::optional<QRectF> MeasureTextBoxes(LabelDocument &d, Face face, DrawSurface &measure, int selected, float scaleX,
                                       float scaleY);

// The scene of one face, from the design: its area (FaceArea), colours,
// whether and how its picture is drawn and its texts. `picture` is the face's
// picture; `diskMask` and `edgeCircles` are the disc's options as drawn. The
// scene refers to the design's text list, which must outlive it.
FaceScene SceneOfDesign(const LabelDocument &d, Face face, const QImage &picture, bool diskMask, bool edgeCircles);

// The text object of `face` whose box holds the point (x, y) in view units,
// the first one in the list's order; 0 when there is none. The box runs from
// (X1 / scaleX, Y1 / scaleY) to (X2, Y2), edges included.
int TextAt(const LabelDocument &d, Face face, float x, float y, float scaleX, float scaleY);
