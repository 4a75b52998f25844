#pragma once
// The control states that belong to the design. Of the controls the
// control-state file names (ControlStateFile.h), some show a value the
// document keeps: the rows of DesignTable() (DesignTable.h).
//
// A project is written with these values taken from the document and read
// into the document; everything else (Enabled flags, the logo frames, the
// disc's view ...) is the window's own state. So are the other Tags the file
// keeps: the banner's link (Picture25, never read back), the face views',
// work pictures', spine pictures' and logo frames' (which the window never
// sets) and Image4's (the logo column's "i"). The picture holders' Tags
// (Picture20, Picture19, Picture23, Picture22: "A" once a picture was put
// into the face) are the design's.
//
// The spine pictures (Picture7 right, Picture26 left) are written as they
// show the spines: every drawing of the spines puts the design's font and
// colours on both. Reading takes the spine's font and colours from the right
// one, the faces' background colours from the views and the disc's colour
// outside its circle from its work picture (Picture4). What the file holds
// for the left spine picture and the other work pictures is set on those
// controls, and the next drawing of the design covers it.

#include "model/ControlStateFile.h"
#include "model/DesignTable.h"
#include "model/LabelDocument.h"

#include <QVector>

namespace project {

// Puts the design's values into the snapshots of the controls that show
// them, by control name. Snapshots of other controls, and the window's own
// properties of these (Enabled, the Tags of the colour boxes), are left as
// they are.
void overlayDesignValues(QVector<ControlSnapshot> &snapshots, const LabelDocument &doc);

// Whether reading puts this property of this row into the design.
bool designReads(const ControlRow &row, StateProperty property);

// Applies one assignment to the design when designReads() its row and
// property, as the controls would on the same change: a Use Image box that
// changes sets whether the face draws its picture, a spine text that changes
// is copied to the other while the texts are linked, Replace Sides turned
// off moves the cuts out to the ends, and the cuts stay within the back
// view's width when it is known. A font name that differs from the present
// one is taken only when `gate` (if any) allows it. Returns false, changing
// nothing, for the window's own states.
bool applyToDesign(const ControlRow &row, const StateAssignment &a, LabelDocument &doc, const FontGate &gate = {});

// Every assignment of `assignments` (rows of ControlStateTable()), in order.
void applyDesignStates(const QVector<StateAssignment> &assignments, LabelDocument &doc, const FontGate &gate = {});

} // namespace project
