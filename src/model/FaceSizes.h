#pragma once
// Sizing the faces from the label geometry. The main window implements
// FaceSizeTarget and hands it to whoever applies a label setup;
// ApplyLayoutSizes sizes its work pictures, gives its views their scale
// factors and keeps the faces' sizes in its design.

#include "model/Face.h"

#include <QSizeF>
#include <QString>

class LabelGeometry;

struct FaceSizeTarget {
    virtual ~FaceSizeTarget() = default;
    virtual void setWorkOuterSize(Face face, double widthTwips, double heightTwips) = 0;
    virtual QSizeF workInnerSize(Face face) const = 0; // twips (inner = outer less the picture's border)
    virtual QSizeF viewInnerSize(Face face) const = 0; // twips
    virtual bool doubleSizeOn() const = 0;             // Check2 of the main window
    // A face view's scale: the work picture's inner width (height) over the view's.
    virtual void setScaleX(Face face, float scale) = 0;
    virtual void setScaleY(Face face, float scale) = 0;
    // The face's size as the design keeps it: the whole piece and the area
    // its work picture composes it in, in twips.
    virtual void setFaceSize(Face face, QSizeF whole, QSizeF area) = 0;
};

// Sizes the four work pictures of `faces` from `geometry` (the front at twice
// its width while Double size is on), sets the scale of every face's view and
// gives the faces their sizes. On a size that is not a number, not above 0 or
// too large, nothing is applied, false is returned and *problem says which
// value. Without faces only the values are checked. Does not redraw.
bool ApplyLayoutSizes(FaceSizeTarget *faces, const LabelGeometry &geometry, QString *problem = nullptr);

// A face's size in millimetres from `geometry` (inches converted; the
// front at twice its width when `doubleSize`). An empty size when a value is
// not a usable size.
QSizeF FaceSizeMm(const LabelGeometry &geometry, Face face, bool doubleSize);

// The message for a value of `geometry` that ApplyLayoutSizes or the dialog
// refuses; empty when the value is fine.
QString DescribeGeometryProblem(const LabelGeometry &geometry, int field);
