/*
 * Holds the label sizes and offsets as text together with one unit flag, and turns a text into a
 * number only when value, problem or a unit conversion needs it. A constant table, indexed by
 * field, ties each text to its dialog box, captions and starting value. Unit changes, loads and
 * resets gather a complete set of texts first and then pass it through setText, which signals real
 * differences only. The unit is switched and announced before the texts, so handlers of
 * textChanged already see the new unit.
 */
#include "model/LabelGeometry.h"

#include "model/Strings.h"
#include "model/Decimal.h"

namespace {

// Rows are matched to fields by position alone, so the table and the Field enumeration must be
// reordered together. Box numbers follow another order: FrontOffsetV is row 0 but sits in Text4.
struct FieldInfo {
    const char *name;
    const char *box;
    int frame;
    int frameCaption;
    int label;
    const char *builtin;
};

// Indexed by LabelGeometry::Field.
constexpr FieldInfo kFields[LabelGeometry::FieldCount] = {
    {"FrontOffsetV", "Text4", 0, 1049, 1046, "0"},
    {"FrontOffsetH", "Text5", 0, 1049, 1047, "0"},
    {"BackOffsetV", "Text1", 1, 1048, 1046, "0"},
    {"BackOffsetH", "Text2", 1, 1048, 1047, "0"},
    {"DiskOffsetV", "Text3", 2, 1045, 1046, "0"},
    {"DiskOffsetH", "Text6", 2, 1045, 1047, "0"},
    {"FrontWidth", "Text7", 3, 1072, 1073, "121"},
    {"FrontHeight", "Text8", 3, 1072, 1074, "120"},
    {"InnerHeight", "Text9", 4, 1075, 1074, "120"},
    {"InnerWidth", "Text10", 4, 1075, 1073, "121"},
    {"LeftSideHeight", "Text11", 5, 1079, 1074, "118"},
    {"LeftSideWidth", "Text12", 5, 1079, 1073, "6,5"},
    {"RightSideWidth", "Text13", 6, 1081, 1073, "6,5"},
    {"RightSideHeight", "Text14", 6, 1081, 1074, "118"},
    {"BackWidth", "Text15", 7, 1080, 1073, "138"},
    {"BackHeight", "Text16", 7, 1080, 1074, "118"},
    {"DiskSize", "Text18", 8, 1084, 1083, "117"},
};

QString plainCaption(QString s)
{
    s.remove(u'&');
    // Trimming comes before the colon test, so that a caption such as "&Width: " ends in its colon
    // by then and becomes "Width".
    s = s.trimmed();
    if (s.endsWith(u':'))
        s.chop(1);
    return s;
}

} // namespace

LabelGeometry::LabelGeometry(QObject *parent) : QObject(parent)
{
    for (int f = 0; f < FieldCount; ++f)
        m_texts[f] = builtinText(Field(f));
}

QString LabelGeometry::fieldName(Field f) { return QString::fromLatin1(kFields[f].name); }
QString LabelGeometry::boxName(Field f) { return QString::fromLatin1(kFields[f].box); }
int LabelGeometry::frameIndex(Field f) { return kFields[f].frame; }
int LabelGeometry::frameCaptionId(Field f) { return kFields[f].frameCaption; }
int LabelGeometry::labelId(Field f) { return kFields[f].label; }
QString LabelGeometry::builtinText(Field f) { return QString::fromLatin1(kFields[f].builtin); }

QString LabelGeometry::describe(Field f)
{
    const QString frame = plainCaption(ResString(frameCaptionId(f)));
    const QString label = plainCaption(ResString(labelId(f)));
    if (frame.isEmpty() || label.isEmpty())
        return fieldName(f);
    return frame + QStringLiteral(" - ") + label;
}

const std::array<LabelGeometry::Field, LabelGeometry::FieldCount> &LabelGeometry::boxOrder()
{
    static const std::array<Field, FieldCount> order = {
        BackOffsetV, BackOffsetH, DiskOffsetV, FrontOffsetV, FrontOffsetH, DiskOffsetH,
        FrontWidth, FrontHeight, InnerHeight, InnerWidth, LeftSideHeight, LeftSideWidth,
        RightSideWidth, RightSideHeight, BackWidth, BackHeight, DiskSize,
    };
    return order;
}

const std::array<LabelGeometry::Field, 6> &LabelGeometry::offsetBoxOrder()
{
    static const std::array<Field, 6> order = {BackOffsetV, BackOffsetH, DiskOffsetV,
                                               FrontOffsetV, FrontOffsetH, DiskOffsetH};
    return order;
}

void LabelGeometry::setText(Field f, const QString &t)
{
    // Stopping on equal text keeps a handler that writes the same text back from setting off
    // another round of signals.
    if (m_texts[f] == t)
        return;
    m_texts[f] = t;
    emit textChanged(f);
}

bool LabelGeometry::value(Field f, double &out) const
{
    out = 0;
    double v = 0;
    if (!ReadNumber(m_texts[f], v))
        return false;
    out = v;
    return true;
}

LabelGeometry::Problem LabelGeometry::problem(Field f) const
{
    double v = 0;
    // Offsets have no range check, so a negative number passes.
    if (isOffset(f)) {
        if (m_texts[f].isEmpty() || ReadNumber(m_texts[f], v))
            return Problem::None;
        return Problem::NotNumber;
    }
    if (!ReadNumber(m_texts[f], v))
        return Problem::NotNumber;
    // The negated test also refuses NaN, for which v > 0 is false.
    if (!(v > 0))
        return Problem::NotPositive;
    // The limit is compared in millimetres: 39 inches give 990.6 and pass, 40 give 1016 and are
    // too large.
    const double mm = m_mm ? v : v * MillimetresPerInch;
    if (mm > MaxSizeMm)
        return Problem::TooLarge;
    return Problem::None;
}

bool LabelGeometry::setUnitMm(bool mm, Field *bad)
{
    if (mm == m_mm)
        return true;
    Texts converted;
    // The results wait in a separate array, so a failure at a late field leaves the unit and the
    // earlier texts as they were.
    for (Field f : boxOrder()) {
        if (!ConvertUnitText(m_texts[f], mm, converted[f])) {
            if (bad)
                *bad = f;
            return false;
        }
    }
    m_mm = mm;
    emit unitChanged(m_mm);
    for (Field f : boxOrder())
        setText(f, converted[f]);
    return true;
}

void LabelGeometry::assign(bool mm, const Texts &t)
{
    if (mm != m_mm) {
        m_mm = mm;
        emit unitChanged(m_mm);
    }
    for (Field f : boxOrder())
        setText(f, t[f]);
}

void LabelGeometry::resetToBuiltin()
{
    Texts t;
    for (int f = 0; f < FieldCount; ++f)
        t[f] = builtinText(Field(f));
    // The starting texts are millimetre values, so the unit goes back with them.
    assign(true, t);
}

