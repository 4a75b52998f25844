/*
 * Writes the states of the main window's controls as pairs of text lines and reads them back.
 * Writing goes through the snapshots in the caller's order and puts out the properties that
 * propertiesOf lists for each kind. Reading takes two calls: parseControlState cuts the bytes into
 * key and value lines without judging them, then resolveControlState looks each key up in a
 * control table and converts its value to a typed assignment. Both directions build keys from the
 * same property lists and names, so a change there alters the written file and what is accepted on
 * reading.
 */
#include "model/ControlStateFile.h"

#include "model/Cp1252.h"
#include "model/FaceControlTable.h"
#include "model/FileUtil.h"
#include "model/Strings.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <array>
#include <cmath>
#include <limits>

using namespace files;

namespace project {

namespace {

// The order in these arrays is the order of the lines in the file. The same arrays decide which
// keys the reader accepts for a kind, so dropping a property here makes its pairs in existing
// files be skipped.
constexpr std::array<StateProperty, 2> kCheckBox{StateProperty::Value, StateProperty::Enabled};
constexpr std::array<StateProperty, 1> kButton{StateProperty::Enabled};
constexpr std::array<StateProperty, 1> kTextBox{StateProperty::Text};
constexpr std::array<StateProperty, 9> kPictureBox{
    StateProperty::BackColor, StateProperty::ForeColor, StateProperty::Tag,
    StateProperty::FontName, StateProperty::FontSize, StateProperty::FontBold,
    StateProperty::FontStrikethru, StateProperty::FontUnderline, StateProperty::FontItalic};
constexpr std::array<StateProperty, 1> kImage{StateProperty::Tag};
constexpr std::array<StateProperty, 1> kSlider{StateProperty::Value};

// Upper bound for a size read back; the writer does not apply it.
constexpr double MaxFontPoints = 16384;

// A value line: one line, so CR and LF become blanks.
QString oneLine(QString s)
{
    // Each character is replaced by one blank, so a CR LF inside a value becomes two blanks and
    // the length stays the same. A line break left in would shift every later key and value by a
    // line.
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// " 1 ", "-1 ", " 0 ".
QString numberForm(qint64 n)
{
    // A number that is not negative gets a blank where the minus sign would stand. parseInteger
    // trims both blanks away again.
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + QLatin1Char(' ');
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString fontSizeText(double size, QChar decimalPoint)
{
    // Seven significant digits without trailing zeros: 8.25 gives "8.25", or "8,25" with a comma
    // as separator, and 12 gives "12".
    QString s = QString::number(size, 'g', 7);
    s.replace(QLatin1Char('.'), decimalPoint);
    return s;
}

std::optional<qint64> parseInteger(QString s)
{
    s = s.trimmed();
    bool ok = false;
    // The whole trimmed text must be a decimal integer, so "1.5", "12abc" and an empty value give
    // nothing. The 64-bit result lets callers test their own narrower range before they cast.
    const qint64 v = s.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<bool> parseBool(const QString &s)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Also covers the number form the writer uses for Enabled: "-1 " is true and " 0 " is false.
    if (const auto n = parseInteger(t))
        return *n != 0;
    return std::nullopt;
}

std::optional<double> parseDecimal(QString s)
{
    s = s.trimmed();
    // Both separators are taken, so a file written under a comma locale reads the same under a
    // point locale. Digit grouping is not understood: "1,234.5" turns into "1.234.5", which the
    // pattern refuses.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only plain decimal notation: sign, digits, one point.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// The spans point at constants that live as long as the program, so callers may keep them.
std::span<const StateProperty> propertiesOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::CheckBox: return kCheckBox;
    case ControlKind::CommandButton: return kButton;
    case ControlKind::TextBox: return kTextBox;
    case ControlKind::PictureBox: return kPictureBox;
    case ControlKind::Image: return kImage;
    case ControlKind::Slider: return kSlider;
    }
    return {};
}

// These spellings are part of the file format. After a rename, keys in existing files would match
// no row and be skipped without an error.
QString propertyName(StateProperty p)
{
    switch (p) {
    case StateProperty::Value: return QStringLiteral("Value");
    case StateProperty::Enabled: return QStringLiteral("Enabled");
    case StateProperty::Text: return QStringLiteral("Text");
    case StateProperty::BackColor: return QStringLiteral("BackColor");
    case StateProperty::ForeColor: return QStringLiteral("ForeColor");
    case StateProperty::Tag: return QStringLiteral("Tag");
    case StateProperty::FontName: return QStringLiteral("FontName");
    case StateProperty::FontSize: return QStringLiteral("FontSize");
    case StateProperty::FontBold: return QStringLiteral("FontBold");
    case StateProperty::FontStrikethru: return QStringLiteral("FontStrikethru");
    case StateProperty::FontUnderline: return QStringLiteral("FontUnderline");
    case StateProperty::FontItalic: return QStringLiteral("FontItalic");
    }
    return QString();
}

// Built on the first call; later calls return the same object. resolveControlState recognises this
// table by its address and reports controls by row index, so the order of the rows matters to
// whoever applies the assignments.
const QVector<ControlRow> &ControlStateTable()
{
    static const QVector<ControlRow> table = [] {
        QVector<ControlRow> t;
        for (int i = 1; i <= 12; ++i)
            t.append({QStringLiteral("Check%1").arg(i), ControlKind::CheckBox});
        for (int i = 1; i <= 60; ++i)
            t.append({QStringLiteral("Command%1").arg(i), ControlKind::CommandButton});
        t.append({QStringLiteral("Text1"), ControlKind::TextBox});
        t.append({QStringLiteral("Text2"), ControlKind::TextBox});
        t.append({QStringLiteral("Picture1"), ControlKind::PictureBox});
        // These are rows 75 to 118, after 12 check boxes, 60 buttons, two text boxes and Picture1.
        // They share one name and a key carries no element index, so a key such as "Picture2.Tag"
        // resolves to row 75.
        for (int k = 0; k < 44; ++k)
            t.append({QStringLiteral("Picture2"), ControlKind::PictureBox, k});
        for (int i = 3; i <= 27; ++i)
            t.append({QStringLiteral("Picture%1").arg(i), ControlKind::PictureBox, -1, i != 25});
        for (Face f : AllFaces)
            t.append({faceControlName(f, FaceRole::NameBox), ControlKind::PictureBox});
        for (int i = 1; i <= 7; ++i)
            t.append({QStringLiteral("Image%1").arg(i), ControlKind::Image});
        t.append({QStringLiteral("Slider1"), ControlKind::Slider});
        t.append({QStringLiteral("Slider2"), ControlKind::Slider});
        return t;
    }();
    return table;
}

// Applies the same blanking and encoding as a value line of writeControlState. Numbers, colours
// and styles must already be in their text form.
QByteArray valueLineBytes(const QString &value) { return toCp1252(oneLine(value)); }

QByteArray writeControlState(const QVector<ControlSnapshot> &controls, QChar decimalPoint)
{
    if (decimalPoint.isNull()) {
        // A locale may give its separator as a string; only its first character is used, and a
        // point when it gives none.
        const QString dp = QLocale::system().decimalPoint();
        decimalPoint = dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
    }
    QString out;
    // Each call puts out exactly two lines, which keeps the line count even as parseControlState
    // demands.
    auto pair = [&](const ControlSnapshot &c, StateProperty p, const QString &value) {
        out += c.name + QLatin1Char('.') + propertyName(p) + QStringLiteral("\r\n");
        out += oneLine(value) + QStringLiteral("\r\n");
    };
    for (const ControlSnapshot &c : controls) {
        for (StateProperty p : propertiesOf(c.kind)) {
            switch (p) {
            case StateProperty::Value:
                // A checked box is written as " 1 ", a slider at 40 as "40".
                pair(c, p, c.kind == ControlKind::CheckBox ? numberForm(c.value) : QString::number(c.value));
                break;
            case StateProperty::Enabled: pair(c, p, numberForm(c.enabled ? -1 : 0)); break;
            case StateProperty::Text: pair(c, p, c.text); break;
            // The cast keeps the 32 bits and reads them as signed, so 0x8000000F is written as
            // -2147483633.
            case StateProperty::BackColor: pair(c, p, QString::number(std::int32_t(c.backColor))); break;
            case StateProperty::ForeColor: pair(c, p, QString::number(std::int32_t(c.foreColor))); break;
            case StateProperty::Tag: pair(c, p, c.tag); break;
            case StateProperty::FontName: pair(c, p, c.fontName); break;
            case StateProperty::FontSize: pair(c, p, fontSizeText(c.fontSize, decimalPoint)); break;
            case StateProperty::FontBold: pair(c, p, boolText(c.fontBold)); break;
            case StateProperty::FontStrikethru: pair(c, p, boolText(c.fontStrikethru)); break;
            case StateProperty::FontUnderline: pair(c, p, boolText(c.fontUnderline)); break;
            case StateProperty::FontItalic: pair(c, p, boolText(c.fontItalic)); break;
            }
        }
    }
    return toCp1252(out);
}

// Scans the bytes once and checks the limits on the way, so an oversized file is given up before
// all of it is decoded. Keys are not looked at here; unknown ones come back as ordinary pairs.
std::optional<QVector<StatePair>> parseControlState(const QByteArray &file, QString *error)
{
    if (file.size() > MaxControlStateBytes) {
        // The shift turns bytes into mebibytes for the message, here 4.
        fail(error, ResString(1290).arg(MaxControlStateBytes >> 20));
        return std::nullopt;
    }
    const auto tooLong = [&] {
        fail(error, ResString(1291).arg(MaxControlStateLine));
        return std::nullopt;
    };
    QVector<QString> lines;
    qsizetype start = 0;
    const qsizetype n = file.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = file.at(i);
        if (c != '\r' && c != '\n')
            continue;
        // Counted in bytes, which equals characters because Windows-1252 uses one byte for each.
        if (i - start > MaxControlStateLine)
            return tooLong();
        // Two lines make a pair, so the test stops at 40000 lines, before another one is added.
        if (lines.size() >= 2 * MaxControlStatePairs) {
            fail(error, ResString(1292).arg(MaxControlStatePairs));
            return std::nullopt;
        }
        lines.append(fromCp1252(file.constData() + start, i - start));
        // Takes CR LF as one line end. Otherwise the LF would end an extra blank line and push
        // keys into the places of values.
        if (c == '\r' && i + 1 < n && file.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Picks up a last line that has no line end. After a final CR LF, start equals n and no blank
    // line is added.
    if (start < n) {
        if (n - start > MaxControlStateLine)
            return tooLong();
        lines.append(fromCp1252(file.constData() + start, n - start));
    }
    if (lines.isEmpty()) {
        fail(error, ResString(1293));
        return std::nullopt;
    }
    // Blank lines count, so an empty value still makes a full pair, while a file holding just one
    // CR LF has a single line and fails here.
    if (lines.size() % 2 != 0) {
        fail(error, ResString(1294));
        return std::nullopt;
    }
    QVector<StatePair> pairs;
    pairs.reserve(lines.size() / 2);
    for (qsizetype i = 0; i < lines.size(); i += 2)
        pairs.append({lines[i], lines[i + 1]});
    return pairs;
}

// Works in two steps: it maps every possible key to a row and property, then converts the pairs
// one by one in file order. A key that occurs twice gives two assignments, so the later one takes
// effect last when they are applied in order.
std::optional<QVector<StateAssignment>> resolveControlState(const QVector<ControlRow> &table,
                                                            const QVector<StatePair> &pairs,
                                                            QString *error)
{
    // Every key the table takes, to the first row that takes it (made once
    // for the main window's table).
    using Keys = QHash<QString, std::pair<int, StateProperty>>;
    const auto keysOf = [](const QVector<ControlRow> &t) {
        Keys keys;
        for (int r = 0; r < t.size(); ++r) {
            for (StateProperty p : propertiesOf(t[r].kind)) {
                const QString key = t[r].name + QLatin1Char('.') + propertyName(p);
                // The first row wins when names repeat.
                if (!keys.contains(key))
                    keys.insert(key, {r, p});
            }
        }
        return keys;
    };
    static const Keys windowKeys = keysOf(ControlStateTable());
    // Compares addresses, not contents. A copy of the window's table gets a map of its own with
    // the same entries, built anew on each call.
    const Keys ownKeys = &table == &ControlStateTable() ? Keys() : keysOf(table);
    const Keys &keys = &table == &ControlStateTable() ? windowKeys : ownKeys;
    QVector<StateAssignment> out;
    for (const StatePair &pair : pairs) {
        const auto found = keys.constFind(pair.key);
        // A key unknown to the table is no error, and the match is case-sensitive.
        if (found == keys.constEnd())
            continue;
        const int row = found->first;
        const StateProperty prop = found->second;
        const ControlRow &ctl = table[row];
        // Stands before any conversion, so such a Tag is dropped without being looked at.
        if (prop == StateProperty::Tag && !ctl.restoreTag)
            continue;

        StateAssignment a;
        a.row = row;
        a.property = prop;
        // Returning from here discards the assignments gathered so far, so the caller gets either
        // all of them or none.
        auto bad = [&]() {
            fail(error, ResString(1295).arg(excerpt(pair.value), pair.key));
            return std::nullopt;
        };
        switch (prop) {
        case StateProperty::Value: {
            const auto v = parseInteger(pair.value);
            // A check box has just three states, 0 to 2, while a slider may hold any 32-bit value.
            // The slider's own range is not known here.
            const bool check = ctl.kind == ControlKind::CheckBox;
            if (!v || (check && (*v < 0 || *v > 2))
                || (!check && (*v < std::numeric_limits<std::int32_t>::min()
                               || *v > std::numeric_limits<std::int32_t>::max())))
                return bad();
            a.number = std::int32_t(*v);
            break;
        }
        case StateProperty::Enabled:
        case StateProperty::FontBold:
        case StateProperty::FontStrikethru:
        case StateProperty::FontUnderline:
        case StateProperty::FontItalic: {
            const auto v = parseBool(pair.value);
            if (!v)
                return bad();
            a.flag = *v;
            break;
        }
        case StateProperty::BackColor:
        case StateProperty::ForeColor: {
            const auto v = parseInteger(pair.value);
            if (!v || *v < std::numeric_limits<std::int32_t>::min()
                || *v > std::numeric_limits<std::int32_t>::max())
                return bad();
            // Reverses the writer's cast: -2147483633 becomes 0x8000000F again.
            a.color = OleColor(std::uint32_t(std::int32_t(*v)));
            break;
        }
        case StateProperty::FontSize: {
            const auto v = parseDecimal(pair.value);
            if (!v)
                return bad();
            // Rounding comes before the range test, so 0.5 becomes 0 and is refused, while 8.25
            // becomes 8 and 10.5 becomes 10. The test also keeps the cast below within 32 bits.
            const double points = std::nearbyint(*v);
            if (points < 1 || points > MaxFontPoints)
                return bad();
            a.number = std::int32_t(points);
            break;
        }
        case StateProperty::Text:
        case StateProperty::Tag:
        case StateProperty::FontName:
            // Taken untrimmed, so leading and trailing blanks of a text survive a save and a load.
            a.text = pair.value;
            break;
        }
        out.append(std::move(a));
    }
    return out;
}

} // namespace project
