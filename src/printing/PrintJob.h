#pragma once
// The widget side of the sheet jobs: reads the main window's controls into the
// sheet planner, runs the printer dialog through the main window's CdlgEx and
// the questions through the dialog seam, and paints the planned sheet onto the printer or the preview page.

#include "printing/SheetPainter.h"
#include "printing/SheetPlan.h"

#include <QImage>
#include <functional>
#include <optional>

class Form2;
class QPainter;
class QPrinter;

// The program's one printer; it keeps its settings between jobs.
#include "dialogs/AppPrinter.h" // the one printer of the program

namespace printing {

// Connects the spine, cut-slider, print and preview controls of the main window.
void InstallSpinesAndPrinting(Form2 &w);

// The seventeen values of the label setup as the jobs read them.
SheetGeometry currentGeometry();
// Tests and tools may put a geometry of their own in place of the label setup's.
void setGeometryOverride(std::optional<SheetGeometry> g);

// The printer dialog of a print job, through the main window's dialog object
// `cdlg`: sets CancelError and clears flags on it (both stay so for the main
// window's next dialog), raises DialogOpen around the dialog, and returns false
// when the dialog was cancelled. On OK the chosen printer, copies, duplex and
// orientation are on AppPrinter().
bool printerDialog(Form2 &w);

// Reads the job inputs of one tab from the main window and the current printer.
JobInputs inputsFrom(Form2 &w, Tab tab, JobKind kind, const QPrinter &printer);

// What the sheet's pieces are drawn from, read from the main window and the
// document; `planScale` is the plan's lengths over the real ones.
SheetContent contentFrom(Form2 &w, double planScale = 1.0);

// Paints the plan on an open painter whose device has `pixelsPerUnit` device
// pixels per label unit, with the origin at the page's top left corner.
void paintPlan(QPainter &p, const SheetPlan &plan, Form2 &w, double pixelsPerUnit, double planScale = 1.0);

// Runs a whole print or preview job of one tab. Returns true when a page was
// printed (print) or the preview was shown (preview).
bool runJob(Form2 &w, Tab tab, JobKind kind);

// The plan of the last job that reached drawing (tests read it).
const SheetPlan &lastPlan();

} // namespace printing
