#pragma once
// The bridge between the control-state file and the window's real widgets
// (the project commands themselves are in ProjectController.h).
//
// Controls are found by objectName among the widgets of the window itself
// (not of dialogs parented to it); an element k of the control array Picture2
// is the widget "Picture2_k". A row of ControlStateTable() whose control the
// window does not have, or whose widget is not of the row's kind, writes no
// pairs: the reader then leaves that control as it is.
//
// What each kind reads and restores:
//   check box     QCheckBox: check state 0/1/2, its own Enabled flag
//   button        QAbstractButton: its own Enabled flag
//   text box      QLineEdit: text (setting it runs the change handler)
//   picture box   PictureBox: BackColor, ForeColor and font of its drawing
//                 surface, Tag. Other widgets under a picture-box name (logo
//                 frames, banner, name boxes): their palette colours and font
//                 are written, only the Tag is restored. A font name that is
//                 not installed is refused through the FontGate (the caller
//                 reports it), except the box's own built-in font.
//   image         any widget: Tag
//   slider        QAbstractSlider: value (setting it runs the change handler)
// "Own Enabled flag" is Qt::WA_ForceDisabled, so a control on a hidden tab
// (whose frame is disabled) keeps its own state. The values the design keeps
// (DesignStates.h) are restored into the document instead, whether or not
// the window has their control, and the window shows them.

#include "model/ControlStateFile.h"
#include "model/DesignStates.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace project {

// The widgets of `window` by objectName, only those whose window() is it.
QHash<QString, QWidget *> windowControls(QWidget &window);
// The widget of one table row (nullptr when the window has none).
QWidget *controlOfRow(const QHash<QString, QWidget *> &controls, const ControlRow &row);

// The snapshots of every control of the table that the window has, in table
// order, as the widgets show them (overlayDesignValues() puts the design's
// values in).
QVector<ControlSnapshot> snapshotControls(QWidget &window);

// Applies assignments (from resolveControlState with ControlStateTable()), in
// order. The values of the design (DesignStates.h) go into `doc`; the rest
// go to the window's widgets, with the effects of a user's change. Before
// each run of the window's own states that follows values of the design, and
// once at the end when the last ones were the design's, `showDesign` shows
// the document in the controls, also with the effects of a user's change. A picture box's font name is offered
// to `fontGate` (FontGate, DesignStates.h: `current` is the present font)
// unless it is the box's own built-in font.
void applyControlState(QWidget &window, LabelDocument &doc, const QVector<StateAssignment> &assignments,
                       const FontGate &fontGate, const std::function<void()> &showDesign);

// The font each picture box of the window is built with, kept in the box's
// property StartupFontProperty. A project naming that font for the box takes
// it without the installed-font check: it is the program's own default, which
// the platform substitutes where it is missing, as it did at start-up.
constexpr const char *StartupFontProperty = "swStartupFont";
void noteStartupFonts(QWidget &window);

// Whether a font family of exactly this name (letter case aside) is installed,
// or is a classic family drawn with an installed metric-compatible substitute
// (FontSubstitutes.h).
bool fontInstalled(const QString &family);

// The template that New opens, in the program folder.
QString newTemplateName(); // "New.sta"

} // namespace project
