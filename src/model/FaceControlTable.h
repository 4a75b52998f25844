#pragma once
// The controls of the label faces on the main window, in one table: for each
// face and each of its roles the control's object name (the name a project's
// control-state file keeps), its kind, its caption and tooltip, and where it
// lies on the face's tab page. The window builds the faces' controls from
// it; the design table, the control-state table and the tests' stand-in
// controls take the names, sizes and places from it.
//
//   role       inner          front          back          disc
//   View       Picture3       Picture10      Picture12     Picture14
//   Work       Picture9       Picture11      Picture13     Picture4
//   Source     Image3         Image1         Image2        Image5
//   Shape      Shape4         Shape5         Shape6        Shape7
//   Holder     Picture20      Picture19      Picture23     Picture22
//   NameBox    picInnerName   picFrontName   picBackName   picDiskName
//   UseImage   Check6         Check7         Check4        Check1
//   Load       Command5       Command3       Command4      Command23
//   Acquire    Command15      Command14      Command16     Command19
//   Export     Command32      Command33      Command42     Command41
//   C, +T      Command30, 24  Command31, 29  Command34, 35 Command40, 39
//   eT, -T     Command25, 26  Command28, 27  Command36, 37 Command38, 9
//   L, R       Command51, 53  Command54, 52  Command55, 56 Command58, 57
//   H, V       Command43, 44  Command46, 45  Command47, 48 Command50, 49
//
// The front faces share the first tab page and have their buttons in a row
// under the view; the back and the disc, whose views are taller, in a column
// at the view's right.

#include "model/ControlKind.h"
#include "model/Face.h"
#include "model/LabelDocument.h"

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

// What a control does for its face.
enum class FaceRole : std::uint8_t {
    View,     // the face's picture box on its tab page
    Work,     // the hidden work picture the face is composed in
    Source,   // the image control that stands for the face's picture
    Shape,    // the selection frame inside the view
    Holder,   // the hidden picture holder
    NameBox,  // the hidden box whose Tag names the picture's file
    UseImage, // the Use Image check box
    Load,
    Acquire,
    Export,
    Colour,   // C
    AddText,  // +T
    EditText, // eT
    DelText,  // -T
    RotL,     // L
    RotR,     // R
    FlipH,    // H
    FlipV,    // V
};
constexpr int FaceRoleCount = 18;

// A rectangle in twips.
struct TwipsRect {
    double x = 0, y = 0, w = 0, h = 0;
};

struct FaceControlRow {
    const char *name = "";         // object name on the window
    // The kind the control-state file keeps the control as; none for the
    // selection frame, which it does not keep.
    std::optional<project::ControlKind> kind;
    int caption = 0;               // string id of the caption (also the control's Tag), 0: none
    const char *letters = nullptr; // a small button's caption, the same in every language
    int tooltip = 0;               // string id of the tooltip, 0: none
    // Placed on the face's tab page at `place`. The work picture, the source
    // image, the holder and the name box are hidden controls of the window;
    // the selection frame follows the view's selected text.
    bool onPage = false;
    TwipsRect place;
};

const FaceControlRow &faceControl(Face face, FaceRole role);
QString faceControlName(Face face, FaceRole role);

// The tab page that shows a face: 0 for the front faces (the inner and the
// front share it), 1 for the back, 2 for the disc.
int faceTabPage(Face face);

// A face's label size (width, height) a new installation starts with, in
// millimetres: the size its work picture is given.
QSizeF faceStartSizeMm(Face face);

// The faces' places on the tab pages that the controls around them follow, in
// twips: the back's and the disc's views and their columns of buttons, from
// ColumnX to ColumnRight, whose picture buttons start under three rows of
// small buttons; ColumnBelowPictures is under the column's Use Image box.
namespace facepage {
constexpr double ViewTop = 120;
constexpr double BackViewLeft = 660;
constexpr double BackColumnX = BackViewLeft + 5685 + 45 + 315 + 95;
constexpr double DiskViewLeft = 900;
constexpr double DiskColumnX = DiskViewLeft + 5535 + 165;
constexpr double ColumnRight = 8640;
constexpr double ColumnButtonsTop = ViewTop + 3 * 360 + 60;
constexpr double ColumnPitch = 660;
constexpr double ColumnBelowPictures = ColumnButtonsTop + 3 * ColumnPitch + 600;
} // namespace facepage
