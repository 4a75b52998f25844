#pragma once
// The sheets of the Front, Back and Disk tabs on the printer and in the
// preview, and the Back tab's spine group and cut sliders. The controller
// holds the main window's controls that it reads and writes (SheetControls)
// and asks the window only for what SheetWindow names: the window makes it
// and forwards its handlers to it.
//
// The spine design (texts, font and colours, Replace Sides, the link, the
// back's Enable Edge, the cuts) lives in the document the controller was
// given (its spine()): the design table's rows bind the boxes, texts and
// sliders to it (a DesignBinding), the controller lays out the Back tab and
// draws the spine pictures when it changes, and the preview and the printer
// draw from it. A print or preview job takes its inputs from the design, the
// label setup and the printer alone, never from a control.

#include "document/DesignControls.h"
#include "model/LabelDocument.h"
#include "model/SheetPainter.h"
#include "model/SheetPlan.h"

#include <QImage>
#include <QVector>
#include <array>
#include <memory>
#include <optional>

class CdlgEx;
class LabelGeometry;
class LineControl;
class PictureBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QSlider;
class QWidget;

// The program's one printer; it keeps its settings between jobs.
#include "dialogs/AppPrinter.h"

namespace printing {

// The seventeen values of a label geometry as the jobs read them.
SheetGeometry sheetGeometryOf(const LabelGeometry &geometry);

// What the sheets and the spine group ask of the main window.
struct SheetWindow {
    QWidget *owner = nullptr; // owner of messages and dialogs
    CdlgEx *cdlg = nullptr;   // the window's dialog object (the printer, font and colour dialogs)
};

// The main window's controls that the sheets and the spine group use, by
// their names on the window.
struct SheetControls {
    // The faces' picture holders (Picture20, Picture19, Picture23, Picture22):
    // their Tags show whether a picture was put into each face.
    FaceArray<QWidget *> holders{};
    PictureBox *Picture12 = nullptr;         // the back's view, on which the cut lines lie
    QCheckBox *Check3 = nullptr;             // Replace Sides
    QCheckBox *Check11 = nullptr;            // Back: Enable Edge
    QCheckBox *Check12 = nullptr;            // Link of the spine texts
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;   // right and left spine texts
    QLabel *Label3 = nullptr, *Label5 = nullptr;    // their labels
    QWidget *Frame3 = nullptr;               // the side-text group
    QPushButton *Command7 = nullptr, *Command8 = nullptr, *Command2 = nullptr; // side font, side colour, cut preset
    QPushButton *Command1 = nullptr, *Command11 = nullptr; // Front: print, preview
    QPushButton *Command6 = nullptr, *Command10 = nullptr; // Back: print, preview
    QPushButton *Command21 = nullptr, *Command20 = nullptr; // Disk: print, preview
    PictureBox *Picture5 = nullptr, *Picture6 = nullptr;   // spine views (left, right)
    PictureBox *Picture7 = nullptr, *Picture26 = nullptr;  // spine work pictures (right, left)
    QSlider *Slider1 = nullptr, *Slider2 = nullptr;        // cut sliders
    LineControl *Line1 = nullptr, *Line2 = nullptr;        // right and left cut lines
};

class SheetController {
public:
    // `doc` is the design the controls show and the jobs print, `geometry`
    // the label setup the jobs print with; both must outlive the controller.
    SheetController(SheetControls controls, SheetWindow window, LabelDocument &doc, const LabelGeometry &geometry)
        : c(controls), w(window), m_doc(doc), m_geometry(geometry)
    {
    }

    // Binds the spine controls to the document, connects the side font and
    // colour, cut preset, print and preview buttons, follows the document's
    // spine design and takes it from the controls.
    void install();
    // Reads the spine controls and the picture holders' Tags into the
    // document, walking the design table's rows they show: after something
    // set them directly. The Back tab is not laid out for the values taken
    // (nothing changed them by hand).
    void takeFromControls();
    // Shows the document's spine design in the Back tab's boxes, spine texts
    // and cut sliders, and whether a picture was put into each face in the
    // picture holders' Tags, and lays the tab out for what changed since it
    // last was; the sliders' values are the cuts the design keeps.
    void showDesign();

    // The spine design into the spine work pictures, shown in the spine views.
    void PrintSide();
    void Command7_Click(); // side font
    void Command8_Click(); // side colour
    void Command2_Click(); // cut preset

    // Tests and tools may put a geometry of their own in place of the label
    // setup's for this controller's jobs.
    void setGeometryOverride(std::optional<SheetGeometry> g) { m_geometryOverride = std::move(g); }
    // The plan of the last job that reached drawing (tests read it).
    const SheetPlan &lastPlan() const { return m_lastPlan; }

    // Runs a whole print or preview job of one tab. Returns true when a page
    // was printed (print) or the preview was shown (preview).
    bool runJob(Tab tab, JobKind kind);

    // The printer dialog of a print job, through the main window's dialog
    // object: sets CancelError and clears flags on it (both stay so for the
    // window's next dialog), marks a dialog open around it, and returns false
    // when it was cancelled. On OK the chosen printer, copies, duplex and
    // orientation are on AppPrinter().
    bool printerDialog();
    // The job inputs of one tab from the design (the document), the label setup and
    // the current printer; no control is read.
    JobInputs inputsFrom(Tab tab, JobKind kind, const QPrinter &printer);
    // What the sheet's pieces are drawn from; `planScale` is the plan's lengths
    // over the real ones.
    // Only the faces `originals` names get their picture as loaded (derived
    // from the face's picture: a turned one is turned back).
    SheetContent contentFrom(double planScale = 1.0, FaceArray<bool> originals = {true, true, true, true}) const;
    // Paints the plan on an open painter whose device has `pixelsPerUnit`
    // device pixels per label unit, the origin at the page's top left corner.
    void paintPlan(QPainter &p, const SheetPlan &plan, double pixelsPerUnit, double planScale = 1.0) const;


private:
    // The faces' picture holders, whose Tags show the design's HolderTag.
    QVector<QWidget *> holders() const;
    // The design table's rows that this controller's controls show, in the
    // table's order.
    QVector<project::ShownRow> designRows() const;
    // The cut sliders' values and range into the spine design.
    void takeCuts();
    // Lays the Back tab out for what changed in the spine design since the
    // last time: Replace Sides, the cut lines, the spine pictures. During a
    // change burst of the document it waits for the burst's end, so that
    // the spine pictures are drawn once for it.
    void follow();
    void replaceSidesLaidOut(bool on);
    void cutLinesLaidOut(bool left);
    SheetControls c;
    SheetWindow w;
    LabelDocument &m_doc;
    const LabelGeometry &m_geometry;
    std::optional<SheetGeometry> m_geometryOverride;
    SheetPlan m_lastPlan;
    // The spine controls' binding; the context of the controller's own
    // connections to the document, which go with it.
    std::unique_ptr<project::DesignBinding> m_binding;
    SpineDesign m_laidOut; // the spine design the tab is laid out for
    bool m_taking = false; // takeFromControls: no layout follows
    bool m_followPending = false; // the spine changed during a change burst
};

} // namespace printing
