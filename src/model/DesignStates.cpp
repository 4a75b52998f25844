/*
 * Moves values between the document and the control states, one property at a time, through the
 * rows of the design table. A row's `written` flag lets its value into a snapshot, its `read` flag
 * lets an assignment into the document.
 */
#include "model/DesignStates.h"

namespace project {

void overlayDesignValues(QVector<ControlSnapshot> &snapshots, const LabelDocument &doc)
{
    for (ControlSnapshot &s : snapshots) {
        for (StateProperty p : propertiesOf(s.kind)) {
            const DesignRow *r = designRowOf(s.name, s.kind, p);
            if (!r || !r->written)
                continue;
            // The getter fills just the member that suits the property, and putIntoSnapshot picks
            // the same one.
            StateAssignment value;
            value.property = p;
            r->get(doc, value);
            putIntoSnapshot(s, p, value);
        }
    }
}

bool designReads(const ControlRow &row, StateProperty property)
{
    const DesignRow *r = designRowOf(row, property);
    return r && r->read;
}

bool applyToDesign(const ControlRow &row, const StateAssignment &a, LabelDocument &doc, const FontGate &gate)
{
    const DesignRow *r = designRowOf(row, a.property);
    if (!r || !r->read)
        return false;
    r->set(doc, a, gate);
    return true;
}

void applyDesignStates(const QVector<StateAssignment> &assignments, LabelDocument &doc, const FontGate &gate)
{
    const QVector<ControlRow> &table = ControlStateTable();
    // Kept in the given order, because an earlier assignment can change what a later one meets, as
    // with linked spine texts. Row numbers outside the table are skipped.
    for (const StateAssignment &a : assignments)
        if (a.row >= 0 && a.row < table.size())
            applyToDesign(table[a.row], a, doc, gate);
}

} // namespace project
