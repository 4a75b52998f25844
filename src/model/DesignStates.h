#pragma once
// The control states that belong to the design. Of the controls the
// control-state file names (ControlStateFile.h), some show a value the
// document keeps:
//
//   control                          property            document
//   Check6, Check7, Check4, Check1   Value               UseImageBox of the front inner, front, back, disc
//   Check10, Check2, Check8          Value               FrontEdge, DoubleSize, SingleSheet
//   Check5, Check9                   Value               DiskEdge, DiskMask
//   Check3, Check12, Check11         Value               Spine: replaceSides, linked, backEdge
//   Text1, Text2                     Text                Spine: rightText, leftText
//   Slider1, Slider2                 Value               Spine: leftCut, rightCut
//   Picture3, Picture10, Picture12   BackColor           BackColor of the front inner, front, back
//   Picture9, Picture11, Picture13   BackColor           the same (the faces' work pictures)
//   Picture7                         colours and font    Spine: backColor, foreColor, font (read only)
//   Image3, Image1, Image2, Image5   Tag                 SourceTag of the front inner, front, back, disc
//                                                        ("no": the face's picture is not used; PictureUsed
//                                                        follows it)
//   picInnerName, picFrontName,      Tag                 PictureName of the front inner, front, back, disc
//   picBackName, picDiskName                             (the picture's file name, "Unknow" without one)
//
// A project is written with these values taken from the document and read
// into the document; everything else (Enabled flags, the logo frames, the
// disc's pictures ...) is the window's own state. So are the other Tags the
// file keeps: the picture holders' (Picture20, Picture19, Picture23,
// Picture22: "A" once the holder has been given a picture, which follows the
// holder's own contents), the banner's link (Picture25, never read back),
// the face views', work pictures', spine pictures' and logo frames' (which
// the window never sets) and Image4's (the logo column's "i").
//
// The spine pictures (Picture7 right, Picture26 left) are written as they
// show the spines: every drawing of the spines puts the design's font and
// colours on both. Reading takes the spine's font and colours from the right
// one, and the faces' background colours from the views. What the file holds
// for the left spine picture and the work pictures is set on those controls,
// and the next drawing of the design covers it.

#include "model/LabelDocument.h"
#include "model/ControlStateFile.h"

#include <QFont>
#include <QString>
#include <QVector>
#include <functional>

namespace project {

// Called before a font name of the design is changed: `wanted` is the name
// from the file, `current` the present one. Returns whether to take it.
using FontGate = std::function<bool(const QString &wanted, const QString &current)>;

// Sets the size or a style of `font` from a FontSize, FontBold,
// FontStrikethru, FontUnderline or FontItalic assignment; false (nothing
// changed) for any other property.
bool applyFontProperty(QFont &font, const StateAssignment &a);

// Puts the design's values into the snapshots of the controls that show
// them, by control name. Snapshots of other controls, and the window's own
// properties of these (Enabled, the Tags of the colour boxes), are left as
// they are.
void overlayDesignValues(QVector<ControlSnapshot> &snapshots, const LabelDocument &doc);

// Whether reading puts this property of this row into the design.
bool designReads(const ControlRow &row, StateProperty property);

// Applies one assignment to the design when designReads() its row and
// property, as the controls would on the same change: a Use Image box that
// changes sets whether the face draws its picture, a spine text that changes
// is copied to the other while the texts are linked, Replace Sides turned
// off moves the cuts out to the ends, and the cuts stay within the back
// view's width when it is known. A font name that differs from the present
// one is taken only when `gate` (if any) allows it. Returns false, changing
// nothing, for the window's own states.
bool applyToDesign(const ControlRow &row, const StateAssignment &a, LabelDocument &doc, const FontGate &gate = {});

// Every assignment of `assignments` (rows of ControlStateTable()), in order.
void applyDesignStates(const QVector<StateAssignment> &assignments, LabelDocument &doc, const FontGate &gate = {});

} // namespace project
