#pragma once
// The one table that binds the design (LabelDocument) to the controls of the
// control-state file (ControlStateFile.h). Each row is one property of one
// control that shows a value of the design: the control's name, its kind,
// the property, how the control shows the value, whether a save writes the
// value from the design and whether an opening reads it into the design, and
// the field it reads and writes.
//
//   control                          property            document
//   Check6, Check7, Check4, Check1   Value               UseImageBox of the front inner, front, back, disc
//   Check10, Check2, Check8          Value               FrontEdge, DoubleSize, SingleSheet
//   Check5, Check9                   Value               DiskEdge, DiskMask
//   Check3, Check12, Check11         Value               Spine: replaceSides, linked, backEdge
//   Text1, Text2                     Text                Spine: rightText, leftText
//   Slider1, Slider2                 Value               Spine: leftCut, rightCut
//   Picture3, Picture10, Picture12   BackColor           BackColor of the front inner, front, back
//   Picture9, Picture11, Picture13   BackColor           the same (the faces' work pictures; written only)
//   Picture4                         BackColor           DiskOuterColor (the disc's work picture: outside the circle)
//   Picture7                         colours and font    Spine: backColor, foreColor, font (read only)
//   Image3, Image1, Image2, Image5   Tag                 SourceTag of the front inner, front, back, disc
//                                                        ("no": the face's picture is not used; PictureUsed
//                                                        follows it)
//   picInnerName, picFrontName,      Tag                 PictureName of the front inner, front, back, disc
//   picBackName, picDiskName                             (the picture's file name, "Unknow" without one)
//   Picture20, Picture19,            Tag                 HolderTag of the front inner, front, back, disc
//   Picture23, Picture22                                 ("A" once a picture was put into the face)
//
// The faces' controls are named as the face control table names them
// (FaceControlTable.h). A new design field is one more row here, its field in
// the document and the control that shows it.

#include "model/ControlStateFile.h"
#include "model/LabelDocument.h"

#include <QFont>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <optional>

namespace project {

// Called before a font name of the design is changed: `wanted` is the name
// from the file, `current` the present one. Returns whether to take it.
using FontGate = std::function<bool(const QString &wanted, const QString &current)>;

// Sets the size or a style of `font` from a FontSize, FontBold,
// FontStrikethru, FontUnderline or FontItalic assignment; false (nothing
// changed) for any other property.
bool applyFontProperty(QFont &font, const StateAssignment &a);

// How the row's control shows its value.
enum class DesignShow : std::uint8_t {
    BoxValue,    // a check box's state 0, 1, 2
    Text,        // a line edit's text
    SliderValue, // a slider's position
    ViewColour,  // a face view's background colour (the face's work picture follows it)
    WorkColour,  // a face's work picture's background colour
    Tag,         // the control's Tag
    SpineFont,   // the spine picture's colours and font
};

struct DesignRow {
    QString control;        // objectName of the control
    ControlKind kind;
    StateProperty property;
    DesignShow show;
    bool written;           // a save writes the design's value for it
    bool read;              // an opening reads it into the design
    std::optional<Face> face; // the face the value belongs to, if any
    // The value as the control-state file holds it: into the field of `out`
    // that `property` uses (number, color, flag or text). Everything else of
    // `out` is left as it is.
    std::function<void(const LabelDocument &, StateAssignment &out)> get;
    // Puts a value read into the document as a user's change of the control
    // would (see applyToDesign, DesignStates.h).
    std::function<void(LabelDocument &, const StateAssignment &, const FontGate &)> set;
};

// Every row, in the order the controls show the design (a control whose
// value changes runs its handler, which may change what later rows read):
// by face its Use Image box, source image, name box and holder Tags and
// colours;
// the face options; the spine's boxes, texts and cuts; the spine font.
const QVector<DesignRow> &DesignTable();

// The row for one property of one control of ControlStateTable(), or nullptr
// when the design does not keep it (also for members of a control array and
// for a control of another kind under the same name).
const DesignRow *designRowOf(const ControlRow &row, StateProperty property);
const DesignRow *designRowOf(const QString &control, ControlKind kind, StateProperty property);

// Puts the value `a` carries for `property` into the snapshot field that
// property writes.
void putIntoSnapshot(ControlSnapshot &s, StateProperty property, const StateAssignment &a);

} // namespace project
