#pragma once
// The face option boxes of the Front and Disk tabs and the four Use Image
// boxes. Their values are the document's (LabelDocument: UseImageBox,
// SourceTag and PictureUsed, FrontEdge, DoubleSize, SingleSheet, DiskEdge,
// DiskMask): the design table's rows bind each box to its field (a
// DesignBinding), and the controller lays out the window's controls that
// follow them whenever the document's value changes, whether a user's click
// or an opening put it there. It holds only the controls it uses
// (OptionControls; a face without a name box is left out of its Tag) and asks
// the window through OptionWindow for the rest.

#include "document/FaceWidgets.h"
#include "document/DesignControls.h"
#include "model/LabelDocument.h"

#include <QVector>

#include <array>
#include <functional>
#include <memory>

class ImageControl;
class LineControl;
class PictureBox;
class QCheckBox;
class QPushButton;
class QWidget;

namespace editing {

// The controls of one face that the face options use.
struct OptionFace {
    PictureBox *view = nullptr, *work = nullptr; // their background colours are design rows
    ImageControl *source = nullptr;              // its Tag says whether the face uses its picture
    QWidget *nameBox = nullptr;                  // its Tag names the face's picture
    QCheckBox *useImage = nullptr;
    // Follow Use Image, and what Double size / Single sheet covers.
    QPushButton *rotL = nullptr, *rotR = nullptr, *flipH = nullptr, *flipV = nullptr;
    // Only Double size / Single sheet disable these.
    QPushButton *load = nullptr, *acquire = nullptr, *exportBtn = nullptr, *color = nullptr;
    QPushButton *addText = nullptr, *editText = nullptr, *delText = nullptr;
};

// The controls of a window face that the face options use.
inline OptionFace optionFaceOf(const FaceControls &fc)
{
    return {.view = fc.view,
            .work = fc.work,
            .source = fc.source,
            .nameBox = fc.nameBox,
            .useImage = fc.useImage,
            .rotL = fc.rotL,
            .rotR = fc.rotR,
            .flipH = fc.flipH,
            .flipV = fc.flipV,
            .load = fc.load,
            .acquire = fc.acquire,
            .exportBtn = fc.exportBtn,
            .color = fc.color,
            .addText = fc.addText,
            .editText = fc.editText,
            .delText = fc.delText};
}

// What the face options ask of the main window.
struct OptionWindow {
    QWidget *owner = nullptr; // the main window: the source images live on it
    std::function<bool()> scannerAvailable;
};

// The main window's controls that the face options use.
struct OptionControls {
    FaceArray<OptionFace> faces{};
    QCheckBox *Check10 = nullptr; // Front: Enable Edge
    QCheckBox *Check2 = nullptr;  // Double size
    QCheckBox *Check8 = nullptr;  // Single sheet
    QCheckBox *Check5 = nullptr;  // Disk: Enable Edge
    QCheckBox *Check9 = nullptr;  // Use Disk Mask
    QWidget *Picture18 = nullptr; // the cover over the front view (Single sheet)
    LineControl *Line3 = nullptr; // the fold line
    // Further controls of the faces that show a design row and lay nothing
    // out: bound to the document like the boxes above, nothing more.
    QVector<QWidget *> bound;
};

class FaceOptionsController {
public:
    // `doc` is the design the boxes show; it must outlive the controller.
    FaceOptionsController(OptionControls controls, OptionWindow window, LabelDocument &doc)
        : c(std::move(controls)), w(std::move(window)), m_doc(doc)
    {
    }

    // Places the front faces' source images, binds the boxes and Tags to the
    // document and follows its changes.
    void install();
    // Reads every box's value, the source images' and name boxes' Tags and
    // the face views' background colours into the document (the rows of the
    // design table these controls show), and gives the work pictures the
    // views' colours: after something set the controls directly. The window
    // is not laid out for the values taken (nothing clicked them).
    void takeFromControls();
    // Shows the document's values in the boxes, the source images' and name
    // boxes' Tags and the face views' and work pictures' background colours,
    // row by row of the design table, and lays the window out for any value
    // that changed since it last was.
    void showDesign();

    // Enabled states remembered while Double size / Single sheet is on.
    bool SavedInnerCheckEnabled = false, SavedInnerButtonsEnabled = false;
    bool SavedFrontCheckEnabled = false, SavedFrontButtonsEnabled = false;
    // Whether the Double size / Single sheet layout is in force, so that a
    // change between two "off" values (cleared, greyed) does not undo it twice.
    bool DoubleSizeApplied = false, SingleSheetApplied = false;

private:
    // The document's values the window is laid out for.
    struct LaidOut {
        FaceArray<BoxValue> useImage{};
        BoxValue frontEdge = 0, doubleSize = 0, singleSheet = 0;
    };
    LaidOut current() const;
    // Lays the window out for each value that changed since the last time.
    void follow();
    void useImageLaidOut(Face face); // the face's picture buttons follow Use Image
    void doubleSizeLaidOut();       // the front over both places
    void singleSheetLaidOut();      // the front covered

    // The rows of the design table these controls show, in the table's order.
    QVector<project::ShownRow> designRows();
    OptionFace &face(Face f) { return c.faces[f]; }
    bool scanner() const { return w.scannerAvailable && w.scannerAvailable(); }
    OptionControls c;
    OptionWindow w;
    LabelDocument &m_doc;
    // The boxes' and Tags' binding; the context of the controller's own
    // connections to the document, which go with it.
    std::unique_ptr<project::DesignBinding> m_binding;
    LaidOut m_laidOut;
    bool m_taking = false; // takeFromControls: no layout follows
};

} // namespace editing
