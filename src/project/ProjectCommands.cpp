/*
 * Turns the window's widgets into control snapshots for saving and puts read assignments back into
 * the widgets or the document. Both ways start from one map of object names to widgets and look up
 * each table row in it, so a row without a widget is passed over unless the design holds its
 * value. noteStartupFonts has to run before project fonts are applied: it records the family each
 * picture box has at that moment, and applyControlState later accepts that family without asking
 * the caller's font gate.
 */
#include "project/ProjectCommands.h"
#include "model/AppState.h"

#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "model/Background.h"
#include "model/DrawSurface.h"
#include "document/FaceWidgets.h"
#include "model/FontSubstitutes.h"
#include "model/SharedProcs.h"
#include "model/FileUtil.h"
#include "model/LabelDocument.h"
#include "model/ProjectMembers.h"
#include "model/TextObjectFile.h"
#include "model/Utf8TextsFile.h"
#include "model/ZipArchive.h"
#include "model/Strings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <array>
#include <optional>

using namespace files;

namespace project {

namespace {

// The point size a snapshot stores for a font: its size in points (the
// matched one when it was given in pixels), at least 1.
double snapshotPointSize(const QFont &font)
{
    double size = font.pointSizeF();
    if (size <= 0)
        size = QFontInfo(font).pointSizeF();
    // The reader takes whole points of at least 1.
    return size >= 1 ? size : 1;
}

void fillFont(ControlSnapshot &s, const QFont &f)
{
    s.fontName = f.family();
    s.fontSize = snapshotPointSize(f);
    s.fontBold = f.bold();
    s.fontStrikethru = f.strikeOut();
    s.fontUnderline = f.underline();
    s.fontItalic = f.italic();
}

bool ownEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

} // namespace

QString newTemplateName() { return QStringLiteral("New.sta"); }

// A box that already has the property keeps it, so a second call cannot replace the start-up
// family with one a project has set.
void noteStartupFonts(QWidget &window)
{
    const QList<PictureBox *> boxes = window.findChildren<PictureBox *>();
    for (PictureBox *pb : boxes)
        if (pb->window() == &window && !pb->property(StartupFontProperty).isValid())
            pb->setProperty(StartupFontProperty, pb->surface().Font.family());
}

bool fontInstalled(const QString &family) { return FontFamilyAvailable(family); }

QHash<QString, QWidget *> windowControls(QWidget &window)
{
    QHash<QString, QWidget *> out;
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    for (QWidget *w : all) {
        // findChildren also returns the children of dialogs parented to the window; window() tells
        // them apart.
        if (w->window() != &window || w->objectName().isEmpty())
            continue;
        // With a duplicate name the first widget found stays.
        if (!out.contains(w->objectName()))
            out.insert(w->objectName(), w);
    }
    return out;
}

QWidget *controlOfRow(const QHash<QString, QWidget *> &controls, const ControlRow &row)
{
    // Index 0 is an array element too, so Picture2 with 0 looks up Picture2_0; only a negative
    // index uses the bare name.
    const QString name = row.arrayIndex >= 0 ? row.name + QLatin1Char('_') + QString::number(row.arrayIndex) : row.name;
    return controls.value(name, nullptr);
}

QVector<ControlSnapshot> snapshotControls(QWidget &window)
{
    const QHash<QString, QWidget *> controls = windowControls(window);
    QVector<ControlSnapshot> out;
    for (const ControlRow &row : ControlStateTable()) {
        QWidget *w = controlOfRow(controls, row);
        if (!w)
            continue;
        ControlSnapshot s;
        s.name = row.name;
        s.kind = row.kind;
        switch (row.kind) {
        case ControlKind::CheckBox: {
            auto *c = qobject_cast<QCheckBox *>(w);
            // continue leaves the switch and goes on to the next row, so a widget of the wrong
            // kind adds no snapshot; only a break reaches the append below.
            if (!c)
                continue;
            s.value = boxValue(c);
            s.enabled = ownEnabled(c);
            break;
        }
        case ControlKind::CommandButton:
            if (!qobject_cast<QAbstractButton *>(w))
                continue;
            s.enabled = ownEnabled(w);
            break;
        case ControlKind::TextBox: {
            auto *t = qobject_cast<QLineEdit *>(w);
            if (!t)
                continue;
            s.text = t->text();
            break;
        }
        case ControlKind::PictureBox:
            s.tag = tagOf(w);
            if (auto *pb = qobject_cast<PictureBox *>(w)) {
                s.backColor = pb->surface().BackColor;
                s.foreColor = pb->surface().ForeColor;
                fillFont(s, pb->surface().Font);
            } else {
                // A widget that is no PictureBox has no drawing surface, so its palette and widget
                // font are stored instead.
                s.backColor = fromQColor(w->palette().color(QPalette::Window));
                s.foreColor = fromQColor(w->palette().color(QPalette::WindowText));
                fillFont(s, w->font());
            }
            break;
        case ControlKind::Image:
            s.tag = tagOf(w);
            break;
        case ControlKind::Slider: {
            auto *sl = qobject_cast<QAbstractSlider *>(w);
            if (!sl)
                continue;
            s.value = sl->value();
            break;
        }
        }
        out.append(std::move(s));
    }
    return out;
}

void applyControlState(QWidget &window, LabelDocument &doc, const QVector<StateAssignment> &assignments,
                       const FontGate &fontGate, const std::function<void()> &showDesign)
{
    const QHash<QString, QWidget *> controls = windowControls(window);
    const QVector<ControlRow> &table = ControlStateTable();
    // The design read since the controls last showed it: shown once before
    // the next of the window's own states and once at the end.
    bool designPending = false;
    // With assignments in the order design, design, window, design, showDesign runs twice: before
    // the third and after the loop. The flag is cleared even when there is no callback.
    const auto showPendingDesign = [&] {
        if (designPending && showDesign)
            showDesign();
        designPending = false;
    };
    for (const StateAssignment &a : assignments) {
        // A row number outside the table is passed over, which keeps the index below in range.
        if (a.row < 0 || a.row >= table.size())
            continue;
        const ControlRow &row = table[a.row];
        QWidget *w = controlOfRow(controls, row);
        // A box's own built-in font is taken as start-up took it.
        const QString builtIn = w ? w->property(StartupFontProperty).toString() : QString();
        // The tests run left to right: the built-in family is accepted first, then any family if
        // the caller gave no gate. The caller's gate is asked only after both, so it never hears
        // of the built-in family.
        const FontGate gate = [&](const QString &wanted, const QString &current) {
            return wanted == builtIn || !fontGate || fontGate(wanted, current);
        };
        // This comes before the widget test because a value of the design needs no control in the
        // window.
        if (designReads(row, a.property)) {
            applyToDesign(row, a, doc, gate);
            designPending = true;
            continue;
        }
        if (!w)
            continue;
        // The pending design has to be shown first; shown later, it could overwrite the value set
        // below.
        showPendingDesign();
        switch (a.property) {
        case StateProperty::Value:
            if (auto *c = qobject_cast<QCheckBox *>(w))
                showBoxValue(c, BoxValue(a.number)); // 0..2 as read
            else if (auto *sl = qobject_cast<QAbstractSlider *>(w))
                sl->setValue(a.number);
            break;
        case StateProperty::Enabled:
            if (qobject_cast<QAbstractButton *>(w))
                w->setEnabled(a.flag);
            break;
        case StateProperty::Text:
            if (auto *t = qobject_cast<QLineEdit *>(w))
                t->setText(a.text);
            break;
        case StateProperty::Tag:
            setTag(w, a.text);
            break;
        default: {
            // Colours and font: only on picture boxes that draw.
            auto *pb = qobject_cast<PictureBox *>(w);
            // This break leaves the outer switch, so a widget that is no PictureBox gets neither
            // the value nor the update() below.
            if (!pb)
                break;
            DrawSurface &s = pb->surface();
            switch (a.property) {
            case StateProperty::BackColor: pb->setBackColor(a.color); break;
            case StateProperty::ForeColor: s.ForeColor = a.color; break;
            case StateProperty::FontName: {
                // The present family is not offered to the gate again, so a refusal can arise only
                // for a real change.
                const QString current = s.Font.family();
                if (a.text != current && gate(a.text, current))
                    s.Font.setFamily(a.text);
                break;
            }
            default: applyFontProperty(s.Font, a); break;
            }
            // ForeColor and the font are written straight into the surface's fields, so the
            // repaint is requested here.
            pb->update();
            break;
        }
        }
    }
    // Design values at the end of the list have no window state after them that would trigger the
    // showing.
    showPendingDesign();
}

} // namespace project
