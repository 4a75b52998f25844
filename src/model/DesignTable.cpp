/*
 * Ties properties of named controls to values of the document. The row builders make entries whose
 * small functions get a value from a LabelDocument or set it there, and DesignTable() collects
 * them once. designRowOf finds a row by control name and property, then checks the kind. Values
 * travel in a StateAssignment, where the property decides which member counts (number, flag, text
 * or color), so a row's getter, its setter and putIntoSnapshot must agree on that member.
 */
#include "model/DesignTable.h"

#include "model/FaceControlTable.h"

#include <QFont>
#include <QHash>
#include <QLatin1Char>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace project {

namespace {

// Every number other than 1 and 2 counts as 0, so -1 or 7 from a file gives BoxValue(0).
BoxValue boxFromNumber(std::int32_t n) { return n == 1 ? BoxValue(1) : n == 2 ? BoxValue(2) : BoxValue(0); }

// A check box whose Value is a box of the document: `field` reads the box of
// a document. A value read that differs from the present one goes through
// `change`.
template <class Field, class Change> DesignRow boxRow(const char *control, std::optional<Face> face, Field field, Change change)
{
    // In this and the other builders the two flags are `written` and then `read`; the empty braces
    // leave get and set to be filled in below.
    DesignRow r{QString::fromLatin1(control), ControlKind::CheckBox, StateProperty::Value, DesignShow::BoxValue,
                true, true, face, {}, {}};
    // `field` and `change` are captured by copy because the row lives on in the static table long
    // after this call has returned.
    r.get = [field](const LabelDocument &d, StateAssignment &out) { out.number = field(d); };
    r.set = [field, change](LabelDocument &d, const StateAssignment &a, const FontGate &) {
        const BoxValue v = boxFromNumber(a.number);
        // Compared after boxFromNumber, so a 7 read for a box that holds 0 changes nothing. The
        // test matters because a change can do more than store the box: Use Image also decides
        // whether the face draws its picture.
        if (field(d) != v)
            change(d, v);
    };
    return r;
}

DesignRow useImageRow(const char *control, Face face)
{
    return boxRow(
        control, face, [face](const LabelDocument &d) { return d.useImageBox(face); },
        [face](LabelDocument &d, BoxValue v) { d.setUseImage(face, v); });
}

DesignRow spineTextRow(const char *control, bool right)
{
    DesignRow r{QString::fromLatin1(control), ControlKind::TextBox, StateProperty::Text, DesignShow::Text,
                true, true, std::nullopt, {}, {}};
    r.get = [right](const LabelDocument &d, StateAssignment &out) {
        out.text = right ? d.spine().rightText : d.spine().leftText;
    };
    r.set = [right](LabelDocument &d, const StateAssignment &a, const FontGate &) {
        // Uses setText instead of storing into the field, because a changed text is also copied to
        // the other spine while the two are linked.
        d.editSpine([&](SpineDesign &s) { s.setText(right, a.text); });
    };
    return r;
}

DesignRow cutRow(const char *control, bool left)
{
    DesignRow r{QString::fromLatin1(control), ControlKind::Slider, StateProperty::Value, DesignShow::SliderValue,
                true, true, std::nullopt, {}, {}};
    r.get = [left](const LabelDocument &d, StateAssignment &out) {
        out.number = left ? d.spine().leftCut : d.spine().rightCut;
    };
    // The cuts stay within the back view's width.
    r.set = [left](LabelDocument &d, const StateAssignment &a, const FontGate &) {
        // Limits each cut by itself: -5 becomes 0, and a number above CutRange becomes CutRange.
        // The other cut is not looked at here.
        const std::int32_t v = std::clamp<std::int32_t>(a.number, 0, SpineDesign::CutRange);
        // The conditional yields the chosen field itself, not a copy, so the assignment lands in
        // the design.
        d.editSpine([&](SpineDesign &s) { (left ? s.leftCut : s.rightCut) = v; });
    };
    return r;
}

// A face's background colour on its view (read and written) or its work
// picture (written only: the view's is the one read).
DesignRow colourRow(const char *control, Face face, bool view)
{
    // `view` also serves as the `read` flag. A work picture's row thus has `read` false and no
    // setter, and applyToDesign must test `read` before it calls set.
    DesignRow r{QString::fromLatin1(control), ControlKind::PictureBox, StateProperty::BackColor,
                view ? DesignShow::ViewColour : DesignShow::WorkColour, true, view, face, {}, {}};
    r.get = [face](const LabelDocument &d, StateAssignment &out) { out.color = d.backColorOf(face); };
    if (view)
        r.set = [face](LabelDocument &d, const StateAssignment &a, const FontGate &) { d.setBackColorOf(face, a.color); };
    return r;
}

// The disc's colour outside its circle, as its work picture shows it.
DesignRow discOuterColourRow(const char *control)
{
    // Both written and read, unlike the work pictures of the other faces: the disc gets no view
    // row in the table, so this is its one colour row.
    DesignRow r{QString::fromLatin1(control), ControlKind::PictureBox, StateProperty::BackColor, DesignShow::WorkColour,
                true, true, Face::Disk, {}, {}};
    r.get = [](const LabelDocument &d, StateAssignment &out) { out.color = d.diskOuterColor(); };
    r.set = [](LabelDocument &d, const StateAssignment &a, const FontGate &) { d.setDiskOuterColor(a.color); };
    return r;
}

// Whether a picture was put into the face, as its picture holder's Tag says.
DesignRow holderTagRow(const char *control, Face face)
{
    DesignRow r{QString::fromLatin1(control), ControlKind::PictureBox, StateProperty::Tag, DesignShow::Tag,
                true, true, face, {}, {}};
    r.get = [face](const LabelDocument &d, StateAssignment &out) { out.text = d.holderTag(face); };
    r.set = [face](LabelDocument &d, const StateAssignment &a, const FontGate &) {
        d.setHolderTag(face, a.text);
    };
    return r;
}

// The name of a face's picture is kept in the name box's Tag, not in a Text property, and passes
// unchanged in both directions.
DesignRow pictureNameRow(const char *control, Face face)
{
    DesignRow r{QString::fromLatin1(control), ControlKind::PictureBox, StateProperty::Tag, DesignShow::Tag,
                true, true, face, {}, {}};
    r.get = [face](const LabelDocument &d, StateAssignment &out) { out.text = d.pictureName(face); };
    r.set = [face](LabelDocument &d, const StateAssignment &a, const FontGate &) {
        d.setPictureName(face, a.text);
    };
    return r;
}

// The kind here is Image, where the other Tag rows have PictureBox. It has to match the control's
// real kind, or designRowOf will not return the row.
DesignRow sourceTagRow(const char *control, Face face)
{
    DesignRow r{QString::fromLatin1(control), ControlKind::Image, StateProperty::Tag, DesignShow::Tag,
                true, true, face, {}, {}};
    r.get = [face](const LabelDocument &d, StateAssignment &out) { out.text = d.sourceTag(face); };
    r.set = [face](LabelDocument &d, const StateAssignment &a, const FontGate &) { d.setSourceTag(face, a.text); };
    return r;
}

// The right spine picture's colours and font: the spine design's, read only
// (a save writes the picture as it shows the spine).
DesignRow spineFontRow(StateProperty p)
{
    // With `written` false, overlayDesignValues leaves these properties of the snapshot alone. The
    // getters still give the design's value to a caller that uses the row directly.
    DesignRow r{QStringLiteral("Picture7"), ControlKind::PictureBox, p, DesignShow::SpineFont, false, true, std::nullopt, {}, {}};
    switch (p) {
    case StateProperty::BackColor:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.color = d.spine().backColor; };
        r.set = [](LabelDocument &d, const StateAssignment &a, const FontGate &) {
            d.editSpine([&](SpineDesign &s) { s.backColor = a.color; });
        };
        break;
    case StateProperty::ForeColor:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.color = d.spine().foreColor; };
        r.set = [](LabelDocument &d, const StateAssignment &a, const FontGate &) {
            d.editSpine([&](SpineDesign &s) { s.foreColor = a.color; });
        };
        break;
    case StateProperty::FontName:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.text = d.spine().font.family(); };
        // A name that differs from the present one is taken only when the
        // gate (if any) allows it.
        r.set = [](LabelDocument &d, const StateAssignment &a, const FontGate &gate) {
            // The gate receives the wanted name first and the present one second, and is not asked
            // when they are equal. A refused name leaves the font as it was, though applyToDesign
            // still returns true, since the row is one that is read.
            const QString current = d.spine().font.family();
            if (a.text != current && (!gate || gate(a.text, current)))
                d.editSpine([&](SpineDesign &s) { s.font.setFamily(a.text); });
        };
        break;
    case StateProperty::FontSize:
        // Whole points, as the file is read.
        r.get = [](const LabelDocument &d, StateAssignment &out) {
            // nearbyint follows the current rounding mode. In the default one, halves go to the
            // even number: 8.5 gives 8, 9.5 gives 10, and 8.25 gives 8.
            out.number = std::int32_t(std::nearbyint(d.spine().font.pointSizeF()));
        };
        break;
    case StateProperty::FontBold:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.flag = d.spine().font.bold(); };
        break;
    case StateProperty::FontStrikethru:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.flag = d.spine().font.strikeOut(); };
        break;
    case StateProperty::FontUnderline:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.flag = d.spine().font.underline(); };
        break;
    case StateProperty::FontItalic:
        r.get = [](const LabelDocument &d, StateAssignment &out) { out.flag = d.spine().font.italic(); };
        break;
    default:
        break;
    }
    // The colours and the font name have set their own setters above; size and style share this
    // one. It goes by the property in the assignment, not by `p`, so the two must be the same, as
    // they are when the row was looked up by a.property.
    if (!r.set)
        r.set = [](LabelDocument &d, const StateAssignment &a, const FontGate &) {
            d.editSpine([&](SpineDesign &s) { applyFontProperty(s.font, a); });
        };
    return r;
}

// The kind is not part of the key, so a control name and property can lead to one row only, and
// designRowOf has to compare the kind after the lookup.
QString keyOf(const QString &control, StateProperty p) { return control + QLatin1Char('.') + propertyName(p); }

} // namespace

// Handles the size and the four style flags and returns true for them. Any other property returns
// false with the font untouched; that includes FontName, which needs the gate and so has its own
// setter in spineFontRow.
bool applyFontProperty(QFont &font, const StateAssignment &a)
{
    switch (a.property) {
    // Qt ignores a size of zero or less, apart from a warning, so the font then keeps its present
    // size.
    case StateProperty::FontSize: font.setPointSizeF(a.number); return true;
    case StateProperty::FontBold: font.setBold(a.flag); return true;
    case StateProperty::FontStrikethru: font.setStrikeOut(a.flag); return true;
    case StateProperty::FontUnderline: font.setUnderline(a.flag); return true;
    case StateProperty::FontItalic: font.setItalic(a.flag); return true;
    default: return false;
    }
}

// Built on the first call and constant from then on, so references and pointers to its rows stay
// valid while the program runs; designRowOf hands out such pointers.
const QVector<DesignRow> &DesignTable()
{
    static const QVector<DesignRow> table = [] {
        QVector<DesignRow> t;
        // The faces: Use Image, then the source image's, the name box's and
        // the picture holder's Tags (after the box, whose change sets the
        // source's Tag its own way), then the view's and the work picture's
        // colours (the disc's work picture: its colour outside the circle).
        for (Face f : AllFaces) {
            const auto name = [f](FaceRole r) { return faceControl(f, r).name; };
            t.append(useImageRow(name(FaceRole::UseImage), f));
            t.append(sourceTagRow(name(FaceRole::Source), f));
            t.append(pictureNameRow(name(FaceRole::NameBox), f));
            t.append(holderTagRow(name(FaceRole::Holder), f));
            if (f != Face::Disk) {
                t.append(colourRow(name(FaceRole::View), f, true));
                t.append(colourRow(name(FaceRole::Work), f, false));
            } else {
                t.append(discOuterColourRow(name(FaceRole::Work)));
            }
        }
        // The face options.
        t.append(boxRow("Check10", Face::Front, [](const LabelDocument &d) { return d.frontEdge(); },
                        [](LabelDocument &d, BoxValue v) { d.setFrontEdge(v); }));
        // std::nullopt stands where the row is not tied to one face; the rows with a face name the
        // one they belong to.
        t.append(boxRow("Check2", std::nullopt, [](const LabelDocument &d) { return d.doubleSize(); },
                        [](LabelDocument &d, BoxValue v) { d.setDoubleSize(v); }));
        t.append(boxRow("Check8", std::nullopt, [](const LabelDocument &d) { return d.singleSheet(); },
                        [](LabelDocument &d, BoxValue v) { d.setSingleSheet(v); }));
        t.append(boxRow("Check5", Face::Disk, [](const LabelDocument &d) { return d.diskEdge(); },
                        [](LabelDocument &d, BoxValue v) { d.setDiskEdge(v); }));
        t.append(boxRow("Check9", Face::Disk, [](const LabelDocument &d) { return d.diskMask(); },
                        [](LabelDocument &d, BoxValue v) { d.setDiskMask(v); }));
        // The spine design.
        t.append(boxRow("Check3", std::nullopt, [](const LabelDocument &d) { return d.spine().replaceSides; },
                        [](LabelDocument &d, BoxValue v) {
                            // Calls setReplaceSides instead of storing the box, because turning
                            // Replace Sides off also moves the cuts out to the ends.
                            d.editSpine([v](SpineDesign &s) { s.setReplaceSides(v); });
                        }));
        t.append(boxRow("Check11", Face::Back, [](const LabelDocument &d) { return d.spine().backEdge; },
                        [](LabelDocument &d, BoxValue v) { d.editSpine([v](SpineDesign &s) { s.backEdge = v; }); }));
        t.append(boxRow("Check12", std::nullopt, [](const LabelDocument &d) { return d.spine().linked; },
                        [](LabelDocument &d, BoxValue v) { d.editSpine([v](SpineDesign &s) { s.linked = v; }); }));
        // `true` means the right spine in spineTextRow but the left cut in cutRow, so Text1 is the
        // right text while Slider1 is the left cut.
        t.append(spineTextRow("Text1", true));
        t.append(spineTextRow("Text2", false));
        t.append(cutRow("Slider1", true));
        t.append(cutRow("Slider2", false));
        // Tag gets no row because the spine picture's Tag is the window's own state; designRowOf
        // gives null for it, and both saving and reading pass it by.
        for (StateProperty p : propertiesOf(ControlKind::PictureBox))
            if (p != StateProperty::Tag)
                t.append(spineFontRow(p));
        return t;
    }();
    return table;
}

const DesignRow *designRowOf(const QString &control, ControlKind kind, StateProperty property)
{
    // Made from the finished table on the first lookup, so a new row needs no change here. The
    // table's own initializer must not call designRowOf, as that would enter DesignTable() again
    // while it is still being built.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QVector<DesignRow> &t = DesignTable();
        // insert replaces an earlier entry with the same key, so if two rows shared a control and
        // property, the later one alone would be found.
        for (int i = 0; i < t.size(); ++i)
            h.insert(keyOf(t[i].control, t[i].property), i);
        return h;
    }();
    const auto found = index.constFind(keyOf(control, property));
    if (found == index.constEnd())
        return nullptr;
    const DesignRow &r = DesignTable()[*found];
    // A control with a known name but another kind gets null, just like an unknown name: a TextBox
    // called "Picture7" does not reach the spine's colours.
    return r.kind == kind ? &r : nullptr;
}

const DesignRow *designRowOf(const ControlRow &row, StateProperty property)
{
    // Elements of a control array share one name, so the name alone cannot tell them apart and
    // none of them matches a row. Index 0 is already an element; a negative index means a single
    // control.
    if (row.arrayIndex >= 0)
        return nullptr;
    return designRowOf(row.name, row.kind, property);
}

// Copies the one member that belongs to the property and leaves the rest of the snapshot alone.
// The caller must have filled that member, since nothing here can tell a default from a real
// value.
void putIntoSnapshot(ControlSnapshot &s, StateProperty property, const StateAssignment &a)
{
    // Without a default case, a compiler can warn when a new StateProperty is not handled here.
    switch (property) {
    case StateProperty::Value: s.value = a.number; break;
    case StateProperty::Enabled: s.enabled = a.flag; break;
    case StateProperty::Text: s.text = a.text; break;
    case StateProperty::BackColor: s.backColor = a.color; break;
    case StateProperty::ForeColor: s.foreColor = a.color; break;
    case StateProperty::Tag: s.tag = a.text; break;
    case StateProperty::FontName: s.fontName = a.text; break;
    case StateProperty::FontSize: s.fontSize = a.number; break;
    case StateProperty::FontBold: s.fontBold = a.flag; break;
    case StateProperty::FontStrikethru: s.fontStrikethru = a.flag; break;
    case StateProperty::FontUnderline: s.fontUnderline = a.flag; break;
    case StateProperty::FontItalic: s.fontItalic = a.flag; break;
    }
}

} // namespace project
