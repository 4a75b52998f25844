#include "model/DesignStates.h"

#include <QLatin1String>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace project {

namespace {

// The face views and work pictures of the faces with a background colour.
const char *const ViewNames[FaceDisk] = {"Picture3", "Picture10", "Picture12"};
const char *const WorkNames[FaceDisk] = {"Picture9", "Picture11", "Picture13"};
// By face: the source images, whose Tag says whether the face's picture is
// used, and the name boxes, whose Tag is the picture's file name.
const char *const SourceNames[FaceCount] = {"Image3", "Image1", "Image2", "Image5"};
const char *const NameBoxNames[FaceCount] = {"picInnerName", "picFrontName", "picBackName", "picDiskName"};

template <std::size_t N> int indexIn(const QString &name, const char *const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

// The check boxes that show a value of the document: first the Use Image
// boxes, by face.
const char *const BoxNames[] = {"Check6", "Check7", "Check4", "Check1", "Check10", "Check2",
                                "Check8", "Check5", "Check9", "Check3", "Check12", "Check11"};

// The document's value behind the box BoxNames[i].
template <class D> auto boxOf(D &doc, int i) -> decltype(&doc.FrontEdge)
{
    switch (i) {
    case 0: case 1: case 2: case 3: return &doc.UseImageBox[std::size_t(i)];
    case 4: return &doc.FrontEdge;
    case 5: return &doc.DoubleSize;
    case 6: return &doc.SingleSheet;
    case 7: return &doc.DiskEdge;
    case 8: return &doc.DiskMask;
    case 9: return &doc.Spine.replaceSides;
    case 10: return &doc.Spine.linked;
    case 11: return &doc.Spine.backEdge;
    default: return nullptr;
    }
}

bool isFontOrColour(StateProperty p)
{
    switch (p) {
    case StateProperty::BackColor:
    case StateProperty::ForeColor:
    case StateProperty::FontName:
    case StateProperty::FontSize:
    case StateProperty::FontBold:
    case StateProperty::FontStrikethru:
    case StateProperty::FontUnderline:
    case StateProperty::FontItalic:
        return true;
    default:
        return false;
    }
}

BoxValue boxFromNumber(std::int32_t n) { return n == 1 ? BoxValue(1) : n == 2 ? BoxValue(2) : BoxValue(0); }

} // namespace

void overlayDesignValues(QVector<ControlSnapshot> &snapshots, const LabelDocument &doc)
{
    const SpineDesign &spine = doc.Spine;
    for (ControlSnapshot &s : snapshots) {
        switch (s.kind) {
        case ControlKind::CheckBox:
            if (const BoxValue *b = boxOf(doc, indexIn(s.name, BoxNames)))
                s.value = *b;
            break;
        case ControlKind::TextBox:
            if (s.name == QLatin1String("Text1"))
                s.text = spine.rightText;
            else if (s.name == QLatin1String("Text2"))
                s.text = spine.leftText;
            break;
        case ControlKind::Slider:
            if (s.name == QLatin1String("Slider1"))
                s.value = spine.leftCut;
            else if (s.name == QLatin1String("Slider2"))
                s.value = spine.rightCut;
            break;
        case ControlKind::PictureBox:
            if (const int f = std::max(indexIn(s.name, ViewNames), indexIn(s.name, WorkNames)); f >= 0)
                s.backColor = doc.backColorOf(f);
            else if (const int n = indexIn(s.name, NameBoxNames); n >= 0)
                s.tag = doc.PictureName[std::size_t(n)];
            break;
        case ControlKind::Image:
            if (const int f = indexIn(s.name, SourceNames); f >= 0)
                s.tag = doc.SourceTag[std::size_t(f)];
            break;
        case ControlKind::CommandButton:
            break;
        }
    }
}

bool applyFontProperty(QFont &font, const StateAssignment &a)
{
    switch (a.property) {
    case StateProperty::FontSize: font.setPointSizeF(a.number); return true;
    case StateProperty::FontBold: font.setBold(a.flag); return true;
    case StateProperty::FontStrikethru: font.setStrikeOut(a.flag); return true;
    case StateProperty::FontUnderline: font.setUnderline(a.flag); return true;
    case StateProperty::FontItalic: font.setItalic(a.flag); return true;
    default: return false;
    }
}

bool designReads(const ControlRow &row, StateProperty property)
{
    if (row.arrayIndex >= 0)
        return false;
    const QString &n = row.name;
    switch (row.kind) {
    case ControlKind::CheckBox:
        return property == StateProperty::Value && indexIn(n, BoxNames) >= 0;
    case ControlKind::TextBox:
        return property == StateProperty::Text && (n == QLatin1String("Text1") || n == QLatin1String("Text2"));
    case ControlKind::Slider:
        return property == StateProperty::Value && (n == QLatin1String("Slider1") || n == QLatin1String("Slider2"));
    case ControlKind::PictureBox:
        if (n == QLatin1String("Picture7"))
            return isFontOrColour(property);
        if (property == StateProperty::Tag)
            return indexIn(n, NameBoxNames) >= 0;
        return property == StateProperty::BackColor && indexIn(n, ViewNames) >= 0;
    case ControlKind::Image:
        return property == StateProperty::Tag && indexIn(n, SourceNames) >= 0;
    case ControlKind::CommandButton:
        break;
    }
    return false;
}

bool applyToDesign(const ControlRow &row, const StateAssignment &a, LabelDocument &doc, const FontGate &gate)
{
    if (!designReads(row, a.property))
        return false;
    const QString &n = row.name;
    SpineDesign &spine = doc.Spine;
    switch (row.kind) {
    case ControlKind::CheckBox: {
        const int i = indexIn(n, BoxNames);
        BoxValue *box = boxOf(doc, i);
        const BoxValue v = boxFromNumber(a.number);
        if (*box == v)
            break;
        if (i < FaceCount)
            doc.setUseImage(i, v);
        else if (box == &spine.replaceSides)
            spine.setReplaceSides(v);
        else
            *box = v;
        break;
    }
    case ControlKind::TextBox: {
        spine.setText(n == QLatin1String("Text1"), a.text);
        break;
    }
    case ControlKind::Slider: {
        std::int32_t v = a.number;
        if (spine.cutRange > 0)
            v = std::clamp<std::int32_t>(v, 0, spine.cutRange);
        (n == QLatin1String("Slider1") ? spine.leftCut : spine.rightCut) = v;
        break;
    }
    case ControlKind::PictureBox:
        if (const int f = indexIn(n, NameBoxNames); f >= 0) {
            doc.PictureName[std::size_t(f)] = a.text;
            break;
        }
        if (n != QLatin1String("Picture7")) {
            doc.setBackColorOf(indexIn(n, ViewNames), a.color);
            break;
        }
        switch (a.property) {
        case StateProperty::BackColor: spine.backColor = a.color; break;
        case StateProperty::ForeColor: spine.foreColor = a.color; break;
        case StateProperty::FontName: {
            const QString current = spine.font.family();
            if (a.text != current && (!gate || gate(a.text, current)))
                spine.font.setFamily(a.text);
            break;
        }
        default: applyFontProperty(spine.font, a); break;
        }
        break;
    case ControlKind::Image:
        doc.setSourceTag(indexIn(n, SourceNames), a.text);
        break;
    case ControlKind::CommandButton:
        break;
    }
    return true;
}

void applyDesignStates(const QVector<StateAssignment> &assignments, LabelDocument &doc, const FontGate &gate)
{
    const QVector<ControlRow> &table = ControlStateTable();
    for (const StateAssignment &a : assignments)
        if (a.row >= 0 && a.row < table.size())
            applyToDesign(table[a.row], a, doc, gate);
}

} // namespace project
