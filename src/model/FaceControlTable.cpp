/*
 * Computes one row of control descriptions per face from a few constant tables and the layout
 * constants of facepage, and hands out references into the result. The constant tables are indexed
 * by face number, and the names also by role, so their order must match the enums Face and
 * FaceRole. The whole table is built at the first lookup and does not change afterwards. All
 * places are in twips.
 */
#include "model/FaceControlTable.h"

#include <QtGlobal>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

using project::ControlKind;
using namespace facepage;

using FaceRow = std::array<FaceControlRow, FaceRoleCount>;

constexpr std::size_t at(FaceRole r) { return std::size_t(r); }

// The names by face, in the order of FaceRole.
constexpr const char *Names[FaceCount][FaceRoleCount] = {
    {"Picture3", "Picture9", "Image3", "Shape4", "Picture20", "picInnerName", "Check6", "Command5", "Command15",
     "Command32", "Command30", "Command24", "Command25", "Command26", "Command51", "Command53", "Command43",
     "Command44"},
    {"Picture10", "Picture11", "Image1", "Shape5", "Picture19", "picFrontName", "Check7", "Command3", "Command14",
     "Command33", "Command31", "Command29", "Command28", "Command27", "Command54", "Command52", "Command46",
     "Command45"},
    {"Picture12", "Picture13", "Image2", "Shape6", "Picture23", "picBackName", "Check4", "Command4", "Command16",
     "Command42", "Command34", "Command35", "Command36", "Command37", "Command55", "Command56", "Command47",
     "Command48"},
    {"Picture14", "Picture4", "Image5", "Shape7", "Picture22", "picDiskName", "Check1", "Command23", "Command19",
     "Command41", "Command40", "Command39", "Command38", "Command9", "Command58", "Command57", "Command50",
     "Command49"},
};
// The captions of Load, Acquire and Export by face.
constexpr int PictureCaptions[3][FaceCount] = {{1009, 1013, 1028, 1036}, {1010, 1014, 1029, 1037}, {1011, 1015, 1030, 1038}};
// C, +T, eT, -T, L, R, H, V: letters and tooltips.
constexpr const char *SmallLetters[8] = {"C", "+T", "eT", "-T", "L", "R", "H", "V"};
// Runs parallel to SmallLetters, and both follow the roles from Colour to FlipV: index 3 is "-T",
// DelText, tooltip 1021.
constexpr int SmallTooltips[8] = {1022, 1019, 1020, 1021, 1025, 1026, 1023, 1024};
constexpr double ViewSizes[FaceCount][2] = {{3915, 3915}, {3915, 3915}, {5685, 4434}, {5535, 5535}};
// The inner and the front view share a page: the first ends at 120 + 3915 = 4035, before the
// second starts at 4200.
constexpr double ViewLefts[FaceCount] = {120, 4200, BackViewLeft, DiskViewLeft};
constexpr double StartSizesMm[FaceCount][2] = {{121, 120}, {121, 120}, {138, 118}, {117, 117}};
// Button heights: two lines of a larger font; a check box's two lines.
constexpr double ButtonHeight = 600, CheckHeight = 540, SmallHeight = 330;

// Gives each role its name first, then its kind, and a caption, tooltip and place where it has
// them. Roles that are not on a page keep the default empty rectangle.
FaceRow rowOf(Face face)
{
    const std::size_t f = std::size_t(faceNumber(face));
    FaceRow row;
    for (int r = 0; r < FaceRoleCount; ++r)
        row[std::size_t(r)].name = Names[f][r];
    // Returns a reference into the row, so what the callers set afterwards lands in the table; the
    // name already there is left alone.
    const auto set = [&row](FaceRole r, std::optional<ControlKind> kind) -> FaceControlRow & {
        FaceControlRow &c = row[at(r)];
        c.kind = kind;
        return c;
    };
    set(FaceRole::Work, ControlKind::PictureBox);
    set(FaceRole::Source, ControlKind::Image);
    set(FaceRole::Shape, std::nullopt);
    set(FaceRole::Holder, ControlKind::PictureBox);
    set(FaceRole::NameBox, ControlKind::PictureBox);

    const double viewX = ViewLefts[f], viewW = ViewSizes[f][0], viewH = ViewSizes[f][1];
    FaceControlRow &view = set(FaceRole::View, ControlKind::PictureBox);
    view.onPage = true;
    view.place = {viewX, ViewTop, viewW, viewH};

    // The front faces have their buttons under the view; the back and the
    // disc, whose views are taller, in a column at their right (up to the
    // page's right edge) with the small buttons three to a row.
    const bool column = face == Face::Back || face == Face::Disk;
    // Used only with a column; for the front faces the value goes unread.
    const double colX = face == Face::Back ? BackColumnX : DiskColumnX;
    const double colW = ColumnRight - colX;
    const double bx = column ? colX : viewX;
    const double by = column ? ViewTop : ViewTop + viewH + 90;
    // Three buttons with gaps of 40 fill the column. For the back, 8640 - 6800 leaves 1840, so the
    // pitch is 626 and the width 586, and the third button ends at 1838.
    const double smallPitch = column ? std::floor((colW + 40) / 3) : 500;
    const double smallW = column ? smallPitch - 40 : 480;
    for (int k = 0; k < 8; ++k) {
        // Relies on the eight small-button roles being consecutive in FaceRole, in the order of
        // SmallLetters.
        FaceControlRow &c = set(FaceRole(int(FaceRole::Colour) + k), ControlKind::CommandButton);
        c.letters = SmallLetters[k];
        c.tooltip = SmallTooltips[k];
        c.onPage = true;
        // In a column, k = 4 lands in the second place of the second row, at y = 120 + 360 = 480.
        // In a front face's single row the last button ends 3980 from the view's left, still short
        // of the neighbouring face.
        const double x = column ? bx + (k % 3) * smallPitch : bx + k * smallPitch;
        const double y = column ? by + (k / 3) * 360 : by;
        c.place = {x, y, smallW, SmallHeight};
    }
    const FaceRole pictureButtons[3] = {FaceRole::Load, FaceRole::Acquire, FaceRole::Export};
    for (int k = 0; k < 3; ++k) {
        FaceControlRow &c = set(pictureButtons[k], ControlKind::CommandButton);
        c.caption = PictureCaptions[k][f];
        c.onPage = true;
    }
    FaceControlRow &useImage = set(FaceRole::UseImage, ControlKind::CheckBox);
    useImage.caption = 1012;
    useImage.onPage = true;
    if (column) {
        // Load starts at 1260, then come 1920, 2580 and 3240; the check box ends at 3780, above
        // ColumnBelowPictures at 3840.
        const double y = ColumnButtonsTop;
        row[at(FaceRole::Load)].place = {bx, y, colW, ButtonHeight};
        row[at(FaceRole::Acquire)].place = {bx, y + ColumnPitch, colW, ButtonHeight};
        row[at(FaceRole::Export)].place = {bx, y + 2 * ColumnPitch, colW, ButtonHeight};
        useImage.place = {bx, y + 3 * ColumnPitch, colW, CheckHeight};
    } else {
        // Two by two under the small buttons: y is 4125 + 420 = 4545, and the right pair takes the
        // 1955 left of the view's width. The check box has the button height here so that it lines
        // up with Acquire beside it.
        const double y = by + 420, w = 1900, w2 = viewW - w - 60;
        row[at(FaceRole::Load)].place = {bx, y, w, ButtonHeight};
        row[at(FaceRole::Acquire)].place = {bx, y + 660, w, ButtonHeight};
        row[at(FaceRole::Export)].place = {bx + w + 60, y, w2, ButtonHeight};
        useImage.place = {bx + w + 60, y + 660, w2, ButtonHeight};
    }
    return row;
}

const FaceArray<FaceRow> &table()
{
    // The rows must stand in the order of the face numbers, since FaceArray looks them up by
    // number.
    static const FaceArray<FaceRow> t = {rowOf(Face::Inner), rowOf(Face::Front), rowOf(Face::Back), rowOf(Face::Disk)};
    return t;
}

} // namespace

// The reference stays valid until the program ends, as the table is a static that is never
// rebuilt.
const FaceControlRow &faceControl(Face face, FaceRole role)
{
    return table()[face][at(role)];
}

QString faceControlName(Face face, FaceRole role) { return QString::fromLatin1(faceControl(face, role).name); }

int faceTabPage(Face face) { return face == Face::Back ? 1 : face == Face::Disk ? 2 : 0; }

QSizeF faceStartSizeMm(Face face)
{
    const std::size_t f = std::size_t(faceNumber(face));
    return QSizeF(StartSizesMm[f][0], StartSizesMm[f][1]);
}
