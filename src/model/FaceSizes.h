#pragma once
// Sizing the faces from the label geometry. The main window implements
// FaceSizeTarget and registers itself; ApplyLayoutSizes sizes its work pictures
// and gives its views their scale factors.

#include <QSizeF>
#include <QString>

class LabelGeometry;

struct FaceSizeTarget {
    virtual ~FaceSizeTarget() = default;
    virtual void setWorkOuterSize(int face, double widthTwips, double heightTwips) = 0;
    virtual QSizeF workInnerSize(int face) const = 0; // twips (inner = outer less the picture's border)
    virtual QSizeF viewInnerSize(int face) const = 0; // twips
    virtual bool doubleSizeOn() const = 0;             // Check2 of the main window
    // A face view's scale: the work picture's inner width (height) over the view's.
    virtual void setScaleX(int face, float scale) = 0;
    virtual void setScaleY(int face, float scale) = 0;
};

// The main window registers itself; nullptr unregisters.
void SetFaceSizeTarget(FaceSizeTarget *t);
FaceSizeTarget *CurrentFaceSizeTarget();

// Sizes the four work pictures from `geometry` (the front at twice its width
// while Double size is on) and sets the scale of every face's view. On a
// size that is not a number, not above 0 or too large, nothing is applied,
// false is returned and *problem says which value. Does not redraw.
bool ApplyLayoutSizes(const LabelGeometry &geometry, QString *problem = nullptr);

// A face's size in millimetres from `geometry` (inches converted; the
// front at twice its width when `doubleSize`). An empty size when a value is
// not a usable size.
QSizeF FaceSizeMm(const LabelGeometry &geometry, int face, bool doubleSize);

// The message for a value of `geometry` that ApplyLayoutSizes or the dialog
// refuses; empty when the value is fine.
QString DescribeGeometryProblem(const LabelGeometry &geometry, int field);
