/*
 * Builds a label design's controls on a bare window and puts the real controllers over them, so
 * that tests can drive them without the main window. The constructor works in stages, each using
 * pointers the one before it stored: the faces' widgets, then the sheet controls with their
 * controller, then the picture, option and tool controllers. The project and text controllers are
 * added on request and need a rig built WithFaces. installAndStart() then installs the
 * controllers, reads the controls into the design and starts up. The design in doc is shared by
 * all of them, so a change made through one controller is seen by the others.
 */
#include "SheetRig.h"

#include "editing/Twain.h"
#include "model/FaceControlTable.h"
#include "model/FontSubstitutes.h"
#include "model/ProjectMembers.h"
#include "model/SpineDesign.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace sheetrig {

using controlrig::namesOf;

// Both branches must leave each face's holder and the back's view in faces, because
// makeSheetControls() copies those pointers. The controllers come last, since they also take the
// option boxes and the geometry.
SheetRig::SheetRig(Parts parts)
{
    if (parts == Parts::WithFaces) {
        cdlg.hOwner = &win.top; // as the window gives its dialog object
        // As the window: the classic families are drawn with metric-compatible ones.
        InstallFontSubstitutes();
        // The callback keeps this rig's address, which stays valid because a rig cannot be copied.
        faceViews = std::make_unique<faceview::FaceViews>(doc, [this](Face face) { drawFace(face); });
        makeFaces();
    } else {
        // The back's view, on which the cut lines lie, and the picture holders.
        for (Face f : AllFaces) {
            auto *h = win.named(new PictureBox(&win.top, WorkTwipsPerPixel, 0.0), faceControl(f, FaceRole::Holder).name);
            h->hide();
            faces[f].holder = h;
        }
        faces[Face::Back].view = win.view(Face::Back);
    }
    makeSheetControls();
    if (parts == Parts::WithFaces)
        makeControllers();
}

SheetRig::~SheetRig()
{
    // The controllers and the views before the controls they hold.
    projects.reset();
    // projects went first because its view was given plain pointers to the controllers released
    // from here on.
    faceTools.reset();
    pictures.reset();
    faceOptions.reset();
    faceViews.reset();
    sheets.reset();
}

// Makes the widgets of every face in one pass and sizes them in a second. Where a value lives both
// in the design and as a control's tag, the design is set first and the tag is read back from it,
// so the two start out equal.
void SheetRig::makeFaces()
{
    for (Face f : AllFaces) {
        FaceControls &fc = faces[f];
        QWidget *page = win.page(f);
        const auto name = [f](FaceRole r) { return faceControl(f, r).name; };
        fc.view = win.view(f);
        fc.view->setAcceptDrops(true);
        if (f == Face::Inner) {
            // The design's font of the front inner view, as on the window.
            QFont font(QStringLiteral("Times New Roman"));
            font.setPointSizeF(14.25);
            font.setBold(true);
            fc.view->surface().Font = font;
        }
        // The work picture sized by the label setup a new installation starts with.
        fc.work = win.work(f);
        // A null image: the face starts without a picture.
        doc.pictureRecord(f).setImage(QImage());
        fc.source = win.named(new ImageControl(&win.top, doc, f), name(FaceRole::Source));
        // The disc starts with its picture out of use, no face has a picture's name.
        doc.setSourceTag(f, f == Face::Disk ? QStringLiteral("no") : QString());
        setTag(fc.source, doc.sourceTag(f));
        fc.frame = win.named(new SelectionShape(fc.view), name(FaceRole::Shape));
        fc.holder = win.named(new PictureBox(&win.top, WorkTwipsPerPixel, 0.0), name(FaceRole::Holder));
        fc.holder->hide();
        doc.setHolderTag(f, QString());
        fc.nameBox = win.named(new QWidget(&win.top), name(FaceRole::NameBox));
        doc.setPictureName(f, QStringLiteral("Unknow"));
        setTag(fc.nameBox, doc.pictureName(f));
        fc.nameBox->hide();
        // Each pair joins the address of a button field with its role, so the loop can create the
        // button under the role's name and store it through the pointer. A new button needs a
        // field and a role here, or its pointer stays unset.
        for (auto [b, role] : {std::pair{&fc.color, FaceRole::Colour}, {&fc.addText, FaceRole::AddText},
                               {&fc.editText, FaceRole::EditText}, {&fc.delText, FaceRole::DelText},
                               {&fc.rotL, FaceRole::RotL}, {&fc.rotR, FaceRole::RotR},
                               {&fc.flipH, FaceRole::FlipH}, {&fc.flipV, FaceRole::FlipV},
                               {&fc.load, FaceRole::Load}, {&fc.acquire, FaceRole::Acquire},
                               {&fc.exportBtn, FaceRole::Export}})
            *b = win.button(page, name(role));
        // Off until startUp() lets the picture controller apply whether a scanner is available.
        fc.acquire->setEnabled(false);
        fc.useImage = win.check(page, name(FaceRole::UseImage), true, false);
    }
    // The disc work picture fills closed figures solidly.
    faces[Face::Disk].work->surface().FillStyle = DrawSurface::FillSolid;
    for (Face f : AllFaces) {
        FaceControls &fc = faces[f];
        takeFaceSize(doc, f, *fc.work);
        // Work picture units per view unit, for converting between the two: a work picture three
        // times as wide as its view gives 3. It is computed after takeFaceSize() has been handed
        // the work picture, so that the final size counts.
        fc.frame->viewState().scaleX = float(fc.work->ScaleWidth() / fc.view->ScaleWidth());
        fc.frame->viewState().scaleY = float(fc.work->ScaleHeight() / fc.view->ScaleHeight());
    }
    QWidget *front = win.page(Face::Front), *disk = win.page(Face::Disk);
    Check10 = win.check(front, "Check10", true, true);
    Check2 = win.check(front, "Check2", false, true);
    Check8 = win.check(front, "Check8", false, true);
    Check5 = win.check(disk, "Check5", true, true);
    Check9 = win.check(disk, "Check9", true, false);
}

// Fills c completely before the sheet controller at the end is built from it. The holders and the
// back's view must already be in faces.
void SheetRig::makeSheetControls()
{
    QWidget *front = win.page(Face::Front), *back = win.page(Face::Back), *disk = win.page(Face::Disk);
    for (Face f : AllFaces)
        c.holders[f] = faces[f].holder;
    c.Picture12 = faces[Face::Back].view;
    c.Check11 = win.check(back, "Check11", true, true);
    c.Check3 = win.check(back, "Check3", false, true);
    c.Frame3 = win.named(new QGroupBox(back), "Frame3");
    // Qt disables the children of a disabled widget with it, so the labels and line edits created
    // inside are off too until the frame is enabled.
    c.Frame3->setEnabled(false);
    c.Label3 = win.named(new QLabel(c.Frame3), "Label3");
    c.Text1 = win.named(new QLineEdit(c.Frame3), "Text1");
    c.Label5 = win.named(new QLabel(c.Frame3), "Label5");
    c.Text2 = win.named(new QLineEdit(c.Frame3), "Text2");
    c.Check12 = win.check(c.Frame3, "Check12", true, false);
    c.Command7 = win.button(back, "Command7");
    c.Command8 = win.button(back, "Command8");
    c.Command2 = win.button(back, "Command2");
    for (QPushButton *b : {c.Command7, c.Command8, c.Command2})
        b->setEnabled(false);
    c.Command1 = win.button(front, "Command1");
    c.Command11 = win.button(front, "Command11");
    c.Command6 = win.button(back, "Command6");
    c.Command10 = win.button(back, "Command10");
    c.Command21 = win.button(disk, "Command21");
    c.Command20 = win.button(disk, "Command20");
    // Looping over the addresses of the pointers gives both pictures the same setup; the names
    // differ and are set afterwards.
    for (PictureBox **view : {&c.Picture5, &c.Picture6}) {
        auto *v = new PictureBox(back, 15.0, 0.0);
        v->surface().setScaleMode(DrawSurface::Millimeters);
        // The surface is measured in millimetres, so the twip sizes are converted. At 1440 twips
        // to the inch, 315 by 4434 twips is about 5.56 by 78.21 mm.
        v->setOuterSize(315 / TwipsPerMmExact, 4434 / TwipsPerMmExact);
        *view = v;
    }
    win.named(c.Picture5, "Picture5");
    win.named(c.Picture6, "Picture6");
    for (PictureBox **spine : {&c.Picture7, &c.Picture26}) {
        auto *pb = new PictureBox(&win.top, WorkTwipsPerPixel, 0.0);
        pb->surface().setScaleMode(DrawSurface::Millimeters);
        pb->setOuterSize(SpinePictureWidth / TwipsPerMmExact, SpinePictureHeight / TwipsPerMmExact);
        pb->surface().Font = SpineDesign::defaultFont();
        pb->hide();
        *spine = pb;
    }
    win.named(c.Picture7, "Picture7");
    win.named(c.Picture26, "Picture26");
    // The cut sliders over the back view's width, as a started window gives them.
    const double width = c.Picture12->Width();
    for (QSlider **s : {&c.Slider1, &c.Slider2}) {
        *s = new QSlider(Qt::Horizontal, back);
        (*s)->setMaximum(SpineDesign::CutRange);
    }
    win.named(c.Slider1, "Slider1");
    win.named(c.Slider2, "Slider2");
    // The maximum has to be set by now, because QSlider clamps a value to its range.
    c.Slider2->setValue(c.Slider2->maximum());
    c.Line1 = win.named(new LineControl(c.Picture12), "Line1");
    c.Line1->Y2 = 4560;
    // Equal X values make the line vertical, here at the right end of the back view.
    c.Line1->X1 = c.Line1->X2 = width;
    c.Line2 = win.named(new LineControl(c.Picture12), "Line2");
    c.Line2->Y1 = -60;
    c.Line2->Y2 = 4500;
    for (LineControl *l : {c.Line1, c.Line2}) {
        // Called after the ends are set, so that the line is laid out from its final coordinates.
        l->relayout();
        l->hide();
    }
    sheets = std::make_unique<printing::SheetController>(c, printing::SheetWindow{&win.top, &cdlg}, doc, geometry);
}

// Hands the faces' widgets and the option boxes to three controllers, each through its own struct
// of pointers. It needs makeFaces() and makeSheetControls() to have run; Command13, Picture18 and
// Line3 are made here because no earlier stage stores them.
void SheetRig::makeControllers()
{
    // Looks up scannerAvailable at each call, so installScanning() still takes effect after the
    // controllers are built. The first test covers an empty std::function, which would throw when
    // called.
    const auto scanner = [this] { return scannerAvailable && scannerAvailable(); };
    editing::PictureControls pc;
    editing::OptionControls oc;
    editing::ToolControls tc;
    for (Face f : AllFaces) {
        const FaceControls &fc = faces[f];
        pc.faces[f] = editing::pictureFaceOf(fc);
        oc.faces[f] = editing::optionFaceOf(fc);
        tc.faces[f] = editing::toolFaceOf(fc);
    }
    pc.Check9 = Check9;
    pc.Command13 = win.button(&win.top, "Command13");
    pictures = std::make_unique<editing::PictureController>(
        doc, pc, editing::PictureWindow{&win.top, &cdlg, scanner, &geometry}, userFiles);
    QWidget *front = win.page(Face::Front);
    oc.Check10 = Check10;
    oc.Check2 = Check2;
    oc.Check8 = Check8;
    oc.Check5 = Check5;
    oc.Check9 = Check9;
    oc.Picture18 = win.named(new QWidget(front), "Picture18");
    oc.Picture18->setAutoFillBackground(true);
    oc.Picture18->setGeometry(faces[Face::Front].view->geometry());
    oc.Picture18->hide();
    oc.Line3 = win.named(new LineControl(faces[Face::Front].view), "Line3");
    // Vertical, since both ends share X 3915, and 3900 units long.
    oc.Line3->X1 = oc.Line3->X2 = 3915;
    oc.Line3->Y1 = 0;
    oc.Line3->Y2 = 3900;
    oc.Line3->relayout();
    faceOptions = std::make_unique<editing::FaceOptionsController>(oc, editing::OptionWindow{&win.top, scanner}, doc);
    tc.owner = &win.top;
    tc.cdlg = &cdlg;
    // Searches userFiles when asked, so files added after construction are found as well.
    faceTools = std::make_unique<editing::FaceToolsController>(
        doc, tc, [this](const QString &path) { return userFiles.contains(path); });
}

// Needs the picture controller, so the rig must be built WithFaces. The answer is replaced before
// the controller's scanning is installed, so anything asked during that step already goes to the
// library.
void SheetRig::installScanning()
{
    scannerAvailable = [] { return TWAIN_IsAvailable() != 0; };
    pictures->installScanning();
}

void SheetRig::drawFace(Face face)
{
    FaceControls &fc = faces[face];
    DrawFace(doc, *fc.view, *fc.work, *fc.frame, face, boxChecked(doc.diskMask()));
}

// Takes a copy of the spine and the holder tags, lets the sheet controller read its controls into
// the design, compares, and then writes the copies back.
bool SheetRig::agrees()
{
    const SpineDesign before = doc.spine();
    FaceArray<QString> tags;
    for (Face f : AllFaces)
        tags[f] = doc.holderTag(f);
    sheets->takeFromControls();
    bool same = doc.spine() == before;
    // Runs through every face even after a difference, because each tag must be restored.
    for (Face f : AllFaces) {
        same = same && doc.holderTag(f) == tags[f];
        doc.setHolderTag(f, tags[f]);
    }
    doc.setSpine(before);
    return same;
}

// Call it before installAndStart(), which installs the project controller only if it exists by
// then. The view receives plain pointers to the other controllers, so these must be built already
// and must outlive it.
void SheetRig::makeProjects()
{
    Label6 = win.named(new QLabel(&win.top), "Label6");
    Label6->hide();
    project::ProjectView pv;
    pv.window = &win.top;
    pv.cdlg = &cdlg;
    pv.Label6 = Label6;
    pv.versionLabel = [] { return project::programVersionLabel(); };
    project::showDesignOn(pv, {&faces, faceOptions.get(), pictures.get(), faceViews.get(), sheets.get(), &userFiles});
    projects = std::make_unique<project::ProjectController>(doc, pv);
}

void SheetRig::makeTexts()
{
    editing::TextControls xc;
    for (Face f : AllFaces)
        xc.faces[f] = editing::textFaceOf(faces[f]);
    xc.fontView = faces[Face::Inner].view;
    texts = std::make_unique<editing::TextController>(doc, xc, editing::TextWindow{&win.top});
}

void SheetRig::startUp()
{
    // Lives until the function returns, so all the changes below fall within one burst.
    const LabelDocument::ChangeBurst burst(doc);
    faceViews->markAll();
    doc.setBackColorOf(Face::Disk, 0xFFFFFF);
    for (FaceControls &fc : faces)
        setTag(fc.frame, QStringLiteral("False"));
    pictures->ApplyScannerAvailability();
}

// Everything is installed before the controls are read, and the design takes the controls' states
// before startUp() marks the faces for drawing. The text controller is not included; a test that
// uses it installs it itself.
void SheetRig::installAndStart()
{
    pictures->install();
    faceOptions->install();
    faceTools->install();
    sheets->install();
    if (projects)
        projects->install();
    faceOptions->takeFromControls();
    sheets->takeFromControls();
    startUp();
}

// Several faces can share a page, so after switching, each face is tested and those on the shown
// page are flushed.
void SheetRig::showPage(Face face)
{
    const int page = faceTabPage(face);
    for (int i = 0; i < 3; ++i) {
        win.pages[size_t(i)]->setVisible(i == page);
        win.pages[size_t(i)]->setEnabled(i == page);
    }
    for (Face f : AllFaces)
        if (faceTabPage(f) == page)
            faceViews->flush(f);
}

} // namespace sheetrig
