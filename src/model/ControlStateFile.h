#pragma once
// The control-state file of a project ("~swl~#1.set"): pairs of CR LF lines,
// a key line "<control>.<property>" and a value line. The main window writes
// one group of pairs per control, in the order of ControlStateTable(), by the
// control's kind:
//
//   kind            properties, in the order written      value line
//   check box       Value, Enabled                        number form: " 1 ", "-1 ", " 0 "
//   command button  Enabled                               number form, -1 or 0
//   text box        Text                                  the text
//   picture box     BackColor, ForeColor, Tag, FontName,  colours as signed decimal 32-bit
//                   FontSize, FontBold, FontStrikethru,   numbers; Tag and font name as they
//                   FontUnderline, FontItalic             are; the size with the decimal
//                                                         separator; styles "True"/"False"
//   image           Tag                                   the Tag
//   slider          Value                                 decimal
//
// Enabled is each control's own flag (not whether it is reachable through a
// disabled parent). A value holding CR or LF is written with a blank in place
// of each, so every pair stays one key line and one value line.
//
// What the main window must supply: for every row of ControlStateTable(), in
// that order, a ControlSnapshot of the control of that name (for the array
// Picture2, element k for the k-th Picture2 row), with the values the design
// keeps taken from the document (DesignStates.h). When reading, it applies
// each StateAssignment that resolveControlState() returns, in the order
// returned: a value of the design to the document, which the controls then
// show, any other to the control of the assignment's row, both with the
// effects of a user's change (check-box click handlers, text and slider
// change handlers).

#include "model/ControlKind.h"
#include "model/TextItem.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>
#include <optional>
#include <span>

namespace project {

enum class StateProperty : std::uint8_t {
    Value, Enabled, Text, BackColor, ForeColor, Tag,
    FontName, FontSize, FontBold, FontStrikethru, FontUnderline, FontItalic,
};

// The properties a kind writes, in the order written.
std::span<const StateProperty> propertiesOf(ControlKind kind);
// "Value", "Enabled", ... as they appear after the "." of a key.
QString propertyName(StateProperty p);

// One control of the main window's table.
struct ControlRow {
    QString name;
    ControlKind kind;
    int arrayIndex = -1;     // element index for members of a control array, else -1
    bool restoreTag = true;  // false: a Tag read back is not applied (the banner box)
};

// The controls of the main window whose states a project keeps, in the
// window's control order:
//   Check1..Check12 (check boxes), Command1..Command60 (buttons),
//   Text1, Text2 (spine text boxes),
//   Picture1, Picture2(0)..Picture2(43) (logo frames), Picture3..Picture27,
//   picInnerName, picFrontName, picBackName, picDiskName (picture boxes),
//   Image1..Image7 (images), Slider1, Slider2 (sliders).
// Picture25 (the banner box) is written like every picture box, but its Tag
// is not restored.
const QVector<ControlRow> &ControlStateTable();

// The state of one control, as the writer needs it. Only the fields of the
// control's kind are used.
struct ControlSnapshot {
    QString name;
    ControlKind kind = ControlKind::CheckBox;
    std::int32_t value = 0;      // check box (0, 1, 2), slider
    bool enabled = true;         // check box, command button: the control's own flag
    QString text;                // text box
    OleColor backColor = 0;      // picture box
    OleColor foreColor = 0;      // picture box
    QString tag;                 // picture box, image
    QString fontName;            // picture box
    double fontSize = 0;         // picture box, points
    bool fontBold = false, fontStrikethru = false, fontUnderline = false, fontItalic = false;
};

// The whole file (Windows-1252, CR LF). `decimalPoint` is the separator of
// the font size (the system's, by default).
QByteArray writeControlState(const QVector<ControlSnapshot> &controls, QChar decimalPoint = QChar());

// The bytes the writer stores for a value (without the line's CR LF).
QByteArray valueLineBytes(const QString &value);

// One pair as read: the key line and the value line.
struct StatePair {
    QString key;
    QString value;
};

// Limits of a control-state file. The program writes about 800 pairs and
// 30 KB; a line is at most as long as a text box's text can be.
constexpr qsizetype MaxControlStateBytes = 4 * 1024 * 1024;
constexpr qsizetype MaxControlStatePairs = 20000;
constexpr qsizetype MaxControlStateLine = 32767; // characters

// Splits a file into pairs. Lines end in CR LF (a lone CR or LF is taken as a
// line end too). Fails (nullopt) for an empty file, for a key line without
// its value line at the end, and for a file beyond the limits above (larger
// than MaxControlStateBytes, more than MaxControlStatePairs pairs, a line
// longer than MaxControlStateLine).
std::optional<QVector<StatePair>> parseControlState(const QByteArray &file, QString *error = nullptr);

// One property to set on one control of the table.
struct StateAssignment {
    int row = -1;                // index into the table
    StateProperty property = StateProperty::Value;
    std::int32_t number = 0;     // Value (check box 0..2, slider), FontSize (whole points)
    OleColor color = 0;          // BackColor, ForeColor
    bool flag = false;           // Enabled, FontBold, FontStrikethru, FontUnderline, FontItalic
    QString text;                // Text, Tag, FontName
};

// Matches each pair to the first row of `table` whose name is the key's name
// and whose kind has the key's property, and converts its value: check-box
// Value a number 0..2; Enabled true for a non-zero number ("True"/"False"
// also read); slider Value a 32-bit integer; colours signed 32-bit integers
// (kept as the bit pattern); FontSize rounded to whole points, a half to the
// even neighbour ("." and "," both read as the separator); styles "True" or
// "False" (a number also read, non-zero is true); texts as they are. Blanks
// around numbers are ignored. Pairs naming no row, or a property the row's
// kind does not have, or the Tag of a row that does not restore it, are
// skipped. A value that does not convert fails the whole file (nullopt), so
// that nothing of a damaged file is applied. Error texts quote at most a short
// excerpt of the file's text.
std::optional<QVector<StateAssignment>> resolveControlState(const QVector<ControlRow> &table,
                                                            const QVector<StatePair> &pairs,
                                                            QString *error = nullptr);

} // namespace project
