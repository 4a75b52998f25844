#pragma once
// The face option boxes of the Front and Disk tabs and the four Use Image
// boxes. The controller keeps their values in the document (LabelDocument:
// UseImageBox, SourceTag and PictureUsed, FrontEdge, DoubleSize, SingleSheet,
// DiskEdge, DiskMask) and lays out the window's controls that follow them. It
// holds only the controls it uses (OptionControls; a face without a name box
// is left out of its Tag) and asks the window through OptionWindow for the
// rest.
//
// Each handler runs whenever its box's value changes, also when code sets it
// (opening a project shows the values it put into the document).

#include "document/DesignControls.h"
#include "model/LabelDocument.h"

#include <array>
#include <functional>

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

// What the face options ask of the main window.
struct OptionWindow {
    QWidget *owner = nullptr; // the main window: the source images live on it
    std::function<void(int face)> redrawFace;
    std::function<bool()> scannerAvailable;
};

// The main window's controls that the face options use.
struct OptionControls {
    std::array<OptionFace, FaceCount> faces{};
    QCheckBox *Check10 = nullptr; // Front: Enable Edge
    QCheckBox *Check2 = nullptr;  // Double size
    QCheckBox *Check8 = nullptr;  // Single sheet
    QCheckBox *Check5 = nullptr;  // Disk: Enable Edge
    QCheckBox *Check9 = nullptr;  // Use Disk Mask
    QWidget *Picture18 = nullptr; // the cover over the front view (Single sheet)
    LineControl *Line3 = nullptr; // the fold line
};

class FaceOptionsController {
public:
    FaceOptionsController(OptionControls controls, OptionWindow window) : c(std::move(controls)), w(std::move(window)) {}

    // Places the front faces' source images and connects the boxes.
    void install();
    // Reads every box's value, the source images' and name boxes' Tags and
    // the face views' background colours into the document (the rows of the
    // design table these controls show), and gives the work pictures the
    // views' colours: after something set the controls directly.
    void takeFromControls();
    // Shows the document's values in the boxes, the source images' and name
    // boxes' Tags (which other code reads there) and the face views' and work
    // pictures' background colours, row by row of the design table; a box
    // whose value changes runs its handler, as on a user's click.
    void showDesign();

    void UseImage_Click(int face); // Check6, Check7, Check4, Check1
    void Check10_Click();          // Enable Edge of the front: the fold line
    void Check2_Click();           // Double size
    void Check8_Click();           // Single sheet
    void Check5_Click();           // Enable Edge of the disc
    void Check9_Click();           // Use Disk Mask

    // Enabled states remembered while Double size / Single sheet is on.
    bool SavedInnerCheckEnabled = false, SavedInnerButtonsEnabled = false;
    bool SavedFrontCheckEnabled = false, SavedFrontButtonsEnabled = false;
    // Whether the Double size / Single sheet layout is in force, so that a
    // change between two "off" values (cleared, greyed) does not undo it twice.
    bool DoubleSizeApplied = false, SingleSheetApplied = false;

private:
    // The rows of the design table these controls show, in the table's order.
    QVector<project::ShownRow> designRows();
    OptionFace &face(int f) { return c.faces[size_t(f)]; }
    bool scanner() const { return w.scannerAvailable && w.scannerAvailable(); }
    OptionControls c;
    OptionWindow w;
};

} // namespace editing
