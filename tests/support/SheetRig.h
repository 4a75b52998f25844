#pragma once
// The sheets without the main window: a design and a label setup of their
// own, the sheet controller's controls (named and preset as on the window) on
// a bare window, the window's dialog object, and the sheet controller over
// them. A rig with the faces also makes each face's controls as the window
// does (views, work pictures, source images, selection frames, picture
// holders, name boxes, Use Image boxes and buttons), the face option boxes,
// draws the faces from the design as the window's views do, and holds the
// option, picture and face-tools controllers over those controls, so that a
// test can put a picture file into a face, turn it or set the option boxes
// the way the window does. Nothing is installed but the sheet controller: a
// test installs what it uses.

#include "ControlRig.h"

#include "dialogs/CdlgEx.h"
#include "document/FaceView.h"
#include "document/FaceWidgets.h"
#include "editing/FaceOptions.h"
#include "editing/FacePictures.h"
#include "editing/FaceTools.h"
#include "editing/TextEditor.h"
#include "model/LabelDocument.h"
#include "model/LabelGeometry.h"
#include "printing/PrintJob.h"
#include "project/ProjectController.h"

#include <array>
#include <functional>
#include <memory>

namespace sheetrig {

struct SheetRig {
    enum class Parts { SheetOnly, WithFaces };

    LabelDocument doc;      // first: the controls and the controllers keep it
    LabelGeometry geometry; // the label setup a new installation starts with
    controlrig::Window win;
    CdlgEx cdlg; // the window's dialog object
    printing::SheetControls c;
    std::unique_ptr<printing::SheetController> sheets;

    // Made only WithFaces (otherwise empty, but for the back's view and the
    // picture holders, which the sheet controller uses).
    FaceArray<FaceControls> faces{};
    QCheckBox *Check10 = nullptr, *Check2 = nullptr, *Check8 = nullptr; // Front: Enable Edge, Double size, Single sheet
    QCheckBox *Check5 = nullptr, *Check9 = nullptr;                     // Disk: Enable Edge, Use Disk Mask
    editing::UserFiles userFiles;
    std::unique_ptr<faceview::FaceViews> faceViews; // the faces drawn from the design
    std::unique_ptr<editing::FaceOptionsController> faceOptions;
    std::unique_ptr<editing::PictureController> pictures;
    std::unique_ptr<editing::FaceToolsController> faceTools;

    explicit SheetRig(Parts parts = Parts::SheetOnly);
    ~SheetRig();
    SheetRig(const SheetRig &) = delete;
    SheetRig &operator=(const SheetRig &) = delete;

    QWidget &top() { return win.top; }
    // Draws a face's view and work picture from the design, as the window does.
    void drawFace(Face face);
    // The design agrees with the sheet controls: reading them again changes
    // nothing (and leaves the design as it was).
    bool agrees();

    // The project controller over the rig's controls (WithFaces), made by
    // makeProjects(), with the window's hooks: it saves the states of the
    // controls the rig has, and an opening shows the design in them and
    // redraws every face.
    std::unique_ptr<project::ProjectController> projects;
    QLabel *Label6 = nullptr; // hidden: names the current project
    void makeProjects();
    // What the window's start-up does to a new design beyond its own layout:
    // the disc's background white, no selection frame outlined, every face
    // drawn once.
    void startUp();
    // Installs the picture, option, face-tools and sheet controllers (and
    // the project controller when made) as the window does, lets the design
    // start from the controls and starts up.
    void installAndStart();
    // Shows the tab page that holds `face` and disables the others, as the
    // window's tab strip does, and shows that page's faces as the design has
    // them now.
    void showPage(Face face);

    // Whether a scanner library is present, as the option and picture
    // controllers ask it (WithFaces): none until installScanning().
    std::function<bool()> scannerAvailable;
    // As the window's scanning: the scanner library answers whether a scanner
    // is present, and Select Twain Source and the Acquire buttons are
    // connected. The buttons stay as they are (start-up enables them).
    void installScanning();

    // The text controller over the faces' text buttons (WithFaces), made by
    // makeTexts() as the window makes it, not installed: its dialogs go with
    // the rig's window once it is. Declared last, it goes before the controls
    // it holds.
    std::unique_ptr<editing::TextController> texts;
    void makeTexts();

private:
    void makeFaces();
    void makeSheetControls();
    void makeControllers();
};

} // namespace sheetrig
