/*
 * Carries values between a label document and the widgets that show it, guided by the rows of
 * DesignTable(). A row names its control, says how the value is shown, and supplies the functions
 * that read and write it in the document. DesignBinding keeps both sides in step: edits go through
 * takeRow() into the document, and the document's signals bring refresh() back to the controls.
 * The m_showing flag keeps these two directions from feeding each other.
 */
#include "document/DesignControls.h"

#include "document/FaceWidgets.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>
#include <utility>

namespace project {

// The result follows the table's order, not that of controls. Null controls are skipped, the first
// one with a matching name wins, and a row without a control is left out. Each entry points into
// the table, which must outlive it.
QVector<ShownRow> rowsShownBy(const QVector<QWidget *> &controls)
{
    QVector<ShownRow> out;
    for (const DesignRow &row : DesignTable()) {
        for (QWidget *w : controls) {
            if (w && w->objectName() == row.control) {
                out.append({&row, w});
                break;
            }
        }
    }
    return out;
}

StateAssignment valueOf(const DesignRow &row, const LabelDocument &doc)
{
    StateAssignment v;
    v.property = row.property;
    row.get(doc, v);
    return v;
}

void showRow(const ShownRow &r, const LabelDocument &doc) { showValue(r, valueOf(*r.row, doc)); }

// All values are read before any control is set. Setting a control can make a listener change the
// document, and later rows would then show the changed values instead of the state at the call.
void showTogether(const QVector<ShownRow> &rows, const LabelDocument &doc)
{
    QVector<StateAssignment> values;
    values.reserve(rows.size());
    for (const ShownRow &r : rows)
        values.append(valueOf(*r.row, doc));
    for (qsizetype i = 0; i < rows.size(); ++i)
        showValue(rows[i], values[i]);
}

void showValue(const ShownRow &r, const StateAssignment &v)
{
    QWidget *w = r.control;
    switch (r.row->show) {
    case DesignShow::BoxValue:
        if (auto *c = qobject_cast<QCheckBox *>(w))
            showBoxValue(c, BoxValue(v.number));
        break;
    case DesignShow::Text:
        // Equal text is not set again: setText() moves the cursor to the end, which would disturb
        // someone typing when the document's signal comes back here.
        if (auto *t = qobject_cast<QLineEdit *>(w); t && t->text() != v.text)
            t->setText(v.text);
        break;
    // The widget clamps to its own range: with a maximum of 100, a value of 150 shows as 100, and
    // takeRow() would then read 100.
    case DesignShow::SliderValue:
        if (auto *s = qobject_cast<QAbstractSlider *>(w))
            s->setValue(v.number);
        else if (auto *n = qobject_cast<QSpinBox *>(w))
            n->setValue(v.number);
        break;
    case DesignShow::ViewColour:
    case DesignShow::WorkColour:
        if (auto *pb = qobject_cast<PictureBox *>(w))
            pb->setBackColor(v.color);
        break;
    case DesignShow::Tag:
        setTag(w, v.text);
        break;
    case DesignShow::SpineFont:
        break;
    }
}

// The document is written only after a value was really read. A row without a read function, or a
// control of an unexpected type, leaves it unchanged.
void takeRow(const ShownRow &r, LabelDocument &doc)
{
    if (!r.row->read)
        return;
    StateAssignment v;
    v.property = r.row->property;
    QWidget *w = r.control;
    switch (r.row->show) {
    case DesignShow::BoxValue: {
        auto *c = qobject_cast<QCheckBox *>(w);
        if (!c)
            return;
        v.number = boxValue(c);
        break;
    }
    case DesignShow::Text: {
        auto *t = qobject_cast<QLineEdit *>(w);
        if (!t)
            return;
        v.text = t->text();
        break;
    }
    case DesignShow::SliderValue:
        if (auto *s = qobject_cast<QAbstractSlider *>(w))
            v.number = s->value();
        else if (auto *n = qobject_cast<QSpinBox *>(w))
            v.number = n->value();
        else
            return;
        break;
    case DesignShow::ViewColour:
    case DesignShow::WorkColour: {
        auto *pb = qobject_cast<PictureBox *>(w);
        if (!pb)
            return;
        v.color = pb->BackColor();
        break;
    }
    case DesignShow::Tag:
        v.text = tagOf(w);
        break;
    case DesignShow::SpineFont:
        return;
    }
    r.row->set(doc, v, {});
}

// Tells which rows follow the document's signals. Colour rows are not among them and are set only
// when all rows are shown.
bool boundLive(const DesignRow &row)
{
    switch (row.show) {
    case DesignShow::BoxValue:
    case DesignShow::Text:
    case DesignShow::SliderValue:
    case DesignShow::Tag:
        return true;
    case DesignShow::ViewColour:
    case DesignShow::WorkColour:
    case DesignShow::SpineFont:
        return false;
    }
    return false;
}

DesignBinding::DesignBinding(QVector<ShownRow> rows, LabelDocument &doc, QObject *parent)
    : QObject(parent), m_rows(std::move(rows)), m_doc(doc)
{
    for (const ShownRow &r : std::as_const(m_rows))
        if (boundLive(*r.row))
            m_live.append(r);
    for (const ShownRow &r : std::as_const(m_live)) {
        // The row is captured by value, so the handler does not depend on the loop's reference.
        const auto onEdit = [this, r] { edited(r); };
        switch (r.row->show) {
        case DesignShow::BoxValue:
            if (auto *c = qobject_cast<QCheckBox *>(r.control))
                connect(c, &QCheckBox::stateChanged, this, onEdit);
            break;
        case DesignShow::Text:
            if (auto *t = qobject_cast<QLineEdit *>(r.control))
                connect(t, &QLineEdit::textChanged, this, onEdit);
            break;
        case DesignShow::SliderValue:
            if (auto *s = qobject_cast<QAbstractSlider *>(r.control))
                connect(s, &QAbstractSlider::valueChanged, this, onEdit);
            else if (auto *n = qobject_cast<QSpinBox *>(r.control))
                connect(n, &QSpinBox::valueChanged, this, onEdit);
            break;
        // Tag rows end up here: they are refreshed from the document, but no signal reports an
        // edit of a tag.
        default:
            break;
        }
    }
    DocumentSignals *sig = doc.signalSource();
    connect(sig, &DocumentSignals::faceChanged, this, [this] { refresh(); });
    connect(sig, &DocumentSignals::spineChanged, this, [this] { refresh(); });
    connect(sig, &DocumentSignals::sheetOptionsChanged, this, [this] { refresh(); });
}

void DesignBinding::edited(const ShownRow &r)
{
    // The change came from show() setting the control, not from the user. Writing it back could
    // overwrite the document with a clamped value.
    if (m_showing)
        return;
    // One user's change: whoever shows the design shows it once, when all
    // that follows from it is done.
    const LabelDocument::ChangeBurst burst(m_doc);
    takeRow(r, m_doc);
}

void DesignBinding::show(const QVector<ShownRow> &rows)
{
    if (m_showing) {
        // A control being set changed the document (another of its
        // listeners): show it again once this pass is done.
        m_again = true;
        return;
    }
    // A listener of a control may change the document while it is shown; a
    // few passes settle it (each shows the document as it then is).
    for (int pass = 0; pass < 4; ++pass) {
        // Cleared before each pass, so only a change made during that pass asks for another. If
        // the first pass triggers a document change, the second shows the result; after four
        // passes it stops even if listeners still disagree.
        m_again = false;
        m_showing = true;
        for (const ShownRow &r : rows)
            showRow(r, m_doc);
        m_showing = false;
        if (!m_again)
            break;
    }
}

void DesignBinding::refresh()
{
    // While m_holds is not zero, document signals leave the controls as they are.
    if (m_holds == 0)
        show(m_live);
}

// Covers the rows that are not live as well, and does not look at m_holds.
void DesignBinding::showAll() { show(m_rows); }

// Copies several controls into the document in the order of rows. The hold lasts until the
// function returns: without it, storing the first row could trigger refresh(), which would put old
// document values over controls not yet read. A null binding means there is nothing to hold.
void takeRows(const QVector<ShownRow> &rows, LabelDocument &doc, DesignBinding *binding)
{
    std::optional<DesignBinding::Hold> hold;
    if (binding)
        hold.emplace(*binding);
    for (const ShownRow &r : rows)
        takeRow(r, doc);
}

} // namespace project
