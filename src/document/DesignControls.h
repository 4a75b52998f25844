#pragma once
// The controls that show the design, walked by the design table
// (model/DesignTable.h): a controller lists the controls it holds, and shows
// the document in them or takes it from them row by row, in the table's
// order, as each row's DesignShow says.

#include "model/DesignTable.h"
#include "model/LabelDocument.h"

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

// Shows a value of the row in its control: a check box's state (its
// handler runs when the state changes), a line edit's text (set only when it
// differs), a slider's position, a picture box's background colour, a Tag.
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

} // namespace project
