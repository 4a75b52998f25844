#include "ProjectRig.h"

#include "document/FaceWidgets.h"
#include "editing/Twain.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"

#include <QFile>
#include <QObject>

namespace projectrig {

ProjectRig::ProjectRig() : sheet(sheetrig::SheetRig::Parts::WithFaces)
{
    QWidget &w = top();
    w.setWindowTitle(QStringLiteral("Sleevewright"));
    makeWindowControls();
    // The picture and option controllers ask for the scanner as the window
    // does (the sheet rig's alone know of none).
    sheet.scannerAvailable = [this] { return twainAvailable && twainAvailable(); };
    makeControllers();
    install();
    start();
}

ProjectRig::~ProjectRig() = default;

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
    // The first tab page shows; the others are hidden and disabled.
    for (Face page : {Face::Back, Face::Disk}) {
        win.page(page)->setVisible(false);
        win.page(page)->setEnabled(false);
    }
}

void ProjectRig::makeControllers()
{
    sheet.makeTexts();
    sheet.makeProjects();
    texts = sheet.texts.get();
    projects = sheet.projects.get();
    Label6 = sheet.Label6;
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
    // Working copies of an earlier design go.
    const QString tmp = GetTempDir();
    for (Face f : AllFaces) {
        QFile::remove(tmp + WorkingCopyName(f));
        d.releaseKeptFile(f);
    }
    // A program folder without a banner.
    Picture24->setEnabled(false);
    Picture25->setEnabled(false);
    sheet.startUp();
}

} // namespace projectrig
