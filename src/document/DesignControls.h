#pragma once
// The controls that show the design, walked by the design table
// (model/DesignTable.h): a controller lists the controls it holds, and shows
// the document in them or takes it from them row by row, in the table's
// order, as each row's DesignShow says.

#include "model/DesignTable.h"
#include "model/LabelDocument.h"

#include <QObject>
#include <QVector>

class QWidget;

namespace project {

// One row of the table with the control that shows it.
struct ShownRow {
    const DesignRow *row = nullptr;
    QWidget *control = nullptr;
};

// The rows whose control is one of `controls` (matched by objectName; null
// entries are skipped), in the table's order.
QVector<ShownRow> rowsShownBy(const QVector<QWidget *> &controls);

// The row's value in `doc`.
StateAssignment valueOf(const DesignRow &row, const LabelDocument &doc);

// Shows a value of the row in its control: a check box's state, a line
// edit's text (set only when it differs), a slider's position (or a spin
// box's value), a picture box's background colour, a Tag. A control set to
// the value it has emits nothing.
// The spine picture's font and colours are drawn with the spines, not here.
void showValue(const ShownRow &r, const StateAssignment &value);
// Shows the row's value, read from `doc` as its control is set.
void showRow(const ShownRow &r, const LabelDocument &doc);
// Shows rows whose handlers write each other's values (a spine text's copies
// to its partner, a cut slider's takes both cuts): every value is read from
// `doc` first, then each control is set.
void showTogether(const QVector<ShownRow> &rows, const LabelDocument &doc);

// Takes the row's value from its control into `doc` as an opening would put
// it there (the row's setter). Rows the design does not read are skipped, and
// so are the spine picture's font and colours: the picture shows the spine
// design as the spines are drawn, and nothing else sets them.
void takeRow(const ShownRow &r, LabelDocument &doc);

// The rows kept live by a DesignBinding: the check boxes, line edits and
// sliders (both ways) and the Tags (the document's into the control). A row
// shown as a slider's value may be shown by a spin box as well.
bool boundLive(const DesignRow &row);

// Keeps design rows and their controls in step. A user's change of a check
// box's state, a line edit's text or a slider's value goes through the row's
// writer into the document, as an opening would put it there; a change of the
// document (DocumentSignals) shows in those controls and in the Tags of the
// rows shown as Tags. A control set to the value it has emits nothing, and a
// control's change while the binding itself shows a value is not written
// back, so one change makes one signal of the document. Colours and the spine
// picture's font follow only showAll: the work pictures and the spine pictures
// are drawn by their own controllers.
class DesignBinding : public QObject {
public:
    // `doc` must outlive the binding (or the binding's parent).
    DesignBinding(QVector<ShownRow> rows, LabelDocument &doc, QObject *parent = nullptr);

    // Shows every row in its control, colours included, in the table's order.
    void showAll();
    // Shows the live rows whose control shows another value than the document.
    void refresh();

    // While a Hold lives the document's changes are not shown (controls that
    // were set directly are being taken into the document); at its end the
    // controls show the document.
    class Hold {
    public:
        explicit Hold(DesignBinding &b) : m_b(b) { ++m_b.m_holds; }
        ~Hold()
        {
            if (--m_b.m_holds == 0)
                m_b.refresh();
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        DesignBinding &m_b;
    };

    const QVector<ShownRow> &rows() const { return m_rows; }
    LabelDocument &document() const { return m_doc; }

private:
    void edited(const ShownRow &r);
    void show(const QVector<ShownRow> &rows);
    QVector<ShownRow> m_rows;
    QVector<ShownRow> m_live; // the rows whose controls a user edits and the document refreshes
    LabelDocument &m_doc;
    int m_holds = 0;
    bool m_showing = false; // the binding sets a control: its change is not written back
    bool m_again = false;   // the document changed while the controls were being set
};

// Takes the values of controls that were set directly into `doc`, row by
// row in the table's order, with `binding` (when there is one) held so that
// it shows the document only once all are in.
void takeRows(const QVector<ShownRow> &rows, LabelDocument &doc, DesignBinding *binding);

} // namespace project
