#include "ProjectRig.h"

#include "document/FaceWidgets.h"
#include "editing/Twain.h"
#include "model/LabelDocument.h"
#include "model/ProjectMembers.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"

#include <QFile>
#include <QObject>

namespace projectrig {

namespace {

template <class T> T *childNamed(QWidget &top, const char *name)
{
    T *w = top.findChild<T *>(QLatin1String(name));
    Q_ASSERT(w);
    return w;
}

} // namespace

ProjectRig::ProjectRig() : sheet(sheetrig::SheetRig::Parts::WithFaces)
{
    QWidget &w = top();
    w.setWindowTitle(QStringLiteral("Sleevewright"));
    makeWindowControls();
    makeScannerControllers();
    makeControllers();
    install();
    start();
}

ProjectRig::~ProjectRig()
{
    // The controllers before the sheet rig's controls and controllers they use.
    projects.reset();
    texts.reset();
}

void ProjectRig::makeWindowControls()
{
    controlrig::Window &win = sheet.win;
    QWidget &w = top();
    // The logo column with its frames and the picture under them.
    Picture1 = win.named(new QWidget(&w), "Picture1");
    for (int i = 0; i < 44; ++i) {
        auto *l = new QLabel(Picture1);
        l->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        l->setVisible(i == 0);
        Picture2[size_t(i)] = l;
    }
    Image4 = win.named(new QLabel(Picture1), "Image4");
    // The program's commands.
    Command18 = win.button(&w, "Command18");
    Command59 = win.button(&w, "Command59");
    Command60 = win.button(&w, "Command60");
    Command22 = win.button(&w, "Command22");
    Command17 = win.button(&w, "Command17");
    Command12 = win.button(&w, "Command12");
    // The banner boxes.
    Picture24 = win.named(new QWidget(&w), "Picture24");
    Picture25 = win.named(new QWidget(Picture24), "Picture25");
    Label6 = win.named(new QLabel(&w), "Label6");
    Label6->hide();
    // The first tab page shows; the others are hidden and disabled.
    for (Face page : {Face::Back, Face::Disk}) {
        win.page(page)->setVisible(false);
        win.page(page)->setEnabled(false);
    }
}

void ProjectRig::makeScannerControllers()
{
    // The picture and option controllers again, asking for the scanner as
    // the window does (the sheet rig's know of none). Nothing of theirs is
    // installed yet.
    sheet.faceOptions.reset();
    sheet.pictures.reset();
    QWidget &w = top();
    const auto scanner = [this] { return twainAvailable && twainAvailable(); };
    editing::PictureControls pc;
    editing::OptionControls oc;
    for (Face f : AllFaces) {
        const FaceControls &fc = sheet.faces[f];
        pc.faces[f] = editing::pictureFaceOf(fc);
        oc.faces[f] = editing::optionFaceOf(fc);
    }
    pc.Check9 = sheet.Check9;
    pc.Command13 = childNamed<QPushButton>(w, "Command13");
    sheet.pictures = std::make_unique<editing::PictureController>(
        sheet.doc, pc, editing::PictureWindow{&w, &sheet.cdlg, scanner, &sheet.geometry}, sheet.userFiles);
    oc.Check10 = sheet.Check10;
    oc.Check2 = sheet.Check2;
    oc.Check8 = sheet.Check8;
    oc.Check5 = sheet.Check5;
    oc.Check9 = sheet.Check9;
    oc.Picture18 = childNamed<QWidget>(w, "Picture18");
    oc.Line3 = childNamed<LineControl>(w, "Line3");
    sheet.faceOptions =
        std::make_unique<editing::FaceOptionsController>(oc, editing::OptionWindow{&w, scanner}, sheet.doc);
}

void ProjectRig::makeControllers()
{
    QWidget &w = top();
    editing::TextControls xc;
    for (Face f : AllFaces)
        xc.faces[f] = editing::textFaceOf(sheet.faces[f]);
    xc.fontView = sheet.faces[Face::Inner].view;
    texts = std::make_unique<editing::TextController>(sheet.doc, xc, editing::TextWindow{&w});

    project::ProjectView pv;
    pv.window = &w;
    pv.cdlg = &sheet.cdlg;
    pv.Label6 = Label6;
    pv.versionLabel = [] { return project::programVersionLabel(); };
    project::showDesignOn(pv, {&sheet.faces, sheet.faceOptions.get(), sheet.pictures.get(), sheet.faceViews.get(),
                              sheet.sheets.get(), &sheet.userFiles});
    projects = std::make_unique<project::ProjectController>(sheet.doc, pv);
}

void ProjectRig::install()
{
    // In the order the window installs its parts.
    sheet.pictures->install();
    sheet.faceOptions->install();
    twainAvailable = [] { return TWAIN_IsAvailable() != 0; };
    sheet.pictures->installScanning();
    texts->install();
    sheet.faceTools->install();
    sheet.sheets->install();
    projects->install();
    QWidget &w = top();
    QObject::connect(Command59, &QPushButton::clicked, &w, [this] { projects->Command59_Click(); });
    QObject::connect(Command60, &QPushButton::clicked, &w, [this] { projects->Command60_Click(SaveQuestion); });
    QObject::connect(Command22, &QPushButton::clicked, &w, [this] { projects->Command22_Click(SaveQuestion); });
    SaveQuestion = [this] { return projects->AskSaveQuestion(); };
}

void ProjectRig::start()
{
    LabelDocument &d = sheet.doc;
    // Every face is drawn once, when start-up is done.
    const LabelDocument::ChangeBurst burst(d);
    sheet.faceViews->markAll();
    // Working copies of an earlier design go.
    const QString tmp = GetTempDir();
    for (Face f : AllFaces) {
        QFile::remove(tmp + WorkingCopyName(f));
        d.releaseKeptFile(f);
    }
    d.setBackColorOf(Face::Disk, 0xFFFFFF);
    for (FaceControls &fc : sheet.faces)
        setTag(fc.frame, QStringLiteral("False"));
    // A program folder without a banner.
    Picture24->setEnabled(false);
    Picture25->setEnabled(false);
    sheet.pictures->ApplyScannerAvailability();
}

} // namespace projectrig
