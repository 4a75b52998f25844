#pragma once
// The main window: three tabs of label faces, the program's commands, the logo
// column and the banner. It starts and ends the program.

#include "document/FaceView.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "model/LabelGeometry.h"
#include "editing/FaceOptions.h"
#include "editing/FacePictures.h"
#include "editing/FaceTools.h"
#include "editing/TextEditor.h"
#include "printing/PrintJob.h"
#include "project/ProjectController.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class frmSplash;
class CdlgEx;
namespace project {
struct SaveStamp;
}

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    // The start-up sequence. `commandLine` is the program's arguments joined by
    // blanks. Returns false when the program must end at once.
    bool Form_Load(const QString &commandLine);

    // Sizes the work pictures from the geometry a new installation starts with.
    void applyBuiltInSizes();

    // The design the window shows and edits; declared first: the controllers
    // and views keep it.
    LabelDocument document;

    // The label geometry of the run: the window owns it and hands it to the
    // label setup dialog, the layout-setup files, the face sizing, the scans
    // and the print jobs. Declared before the controllers, which keep it.
    LabelGeometry labelGeometry;

    // The window's own controls are found by their object names (the names
    // the control-state file keeps); these are the ones that the code outside
    // the window reaches directly.
    FaceArray<FaceControls> faces;
    // The face views, redrawn by the document's changes.
    std::unique_ptr<faceview::FaceViews> faceViews;
    CdlgEx *cdlg = nullptr;
    QPushButton *Command12 = nullptr; // About: connected at start-up
    QCheckBox *Check2 = nullptr;      // Double size: the preview asks it

    // Hooks of later parts of the program. Close asks SaveQuestion; a false
    // answer keeps the window open.
    std::function<bool()> SaveQuestion;
    std::function<void()> openProjectHandler; // Command60_Click
    std::function<void()> setupHandler;       // shows the label setup dialog
    std::function<void()> loadDefaultLayout;  // start-up: the default layout setup
    std::function<bool()> twainAvailable;     // a scanner source manager is present

    // Selection frames' outline phases and the logo frame, kept by the timer.
    FaceArray<bool> framePhase{};
    int LogoFrame = 0;
    bool startedWithCommandLine() const { return m_commandLine; }

    // Handlers that code outside the window drives.
    void Timer1_Timer();

    // ---- Face pictures, face options and scanning: the picture and option
    // controllers (editing/FacePictures.h, editing/FaceOptions.h) hold the
    // controls they use; the window's handlers go to them.
    editing::UserFiles userFiles; // pictures put into faces, projects opened or saved
    std::unique_ptr<editing::PictureController> pictures;
    std::unique_ptr<editing::FaceOptionsController> faceOptions;
    // Connect the Load buttons and the file drops, the option boxes, and the
    // scanner buttons. Called once by InstallSubsystems; InstallScanning also
    // sets twainAvailable.
    void InstallFacePictures() { pictures->install(); }
    void InstallFaceOptions() { faceOptions->install(); }
    void InstallScanning();
    // ---- end of face pictures

    // ---- Text objects: the text controller (editing/TextEditor.h).
    std::unique_ptr<editing::TextController> texts;
    void InstallTextEditor() { texts->install(); }
    // ---- end of text objects

    // ---- Spines and printing: the sheet controller (printing/PrintJob.h)
    // holds the controls it uses; the window's handlers go to it.
    std::unique_ptr<printing::SheetController> sheets;
    // ---- end of spines and printing

    // ---- Turns, flips, colours and exports: the face-tools controller
    // (editing/FaceTools.h).
    std::unique_ptr<editing::FaceToolsController> faceTools;
    void InstallFaceTools() { faceTools->install(); }
    // ---- end of turns, flips, colours and exports

    // ---- About window (app/About.cpp)
    // About: shows frmSplash modally with its Close button, as the about window.
    void Command12_Click();
    // ---- end of about window

    // ---- Projects (project/ProjectController.h)
    std::unique_ptr<project::ProjectController> projects;
    // Connects Save Project, Open Project and New, the save-changes question
    // and the command-line project. Called once by InstallSubsystems.
    void InstallProjects();
    // ---- end of projects

    // Shows the splash window (modal without a command line).
    std::function<void(bool modal)> showSplash;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // The sheet controller's controls. Front tab: the sheet's buttons.
    QPushButton *Command11 = nullptr, *Command1 = nullptr;
    // Back tab.
    QCheckBox *Check3 = nullptr, *Check12 = nullptr, *Check11 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr;
    QLabel *Label3 = nullptr, *Label5 = nullptr;
    QPushButton *Command7 = nullptr, *Command8 = nullptr, *Command2 = nullptr;
    QPushButton *Command10 = nullptr, *Command6 = nullptr;
    PictureBox *Picture5 = nullptr, *Picture6 = nullptr;   // spine views (left, right)
    PictureBox *Picture7 = nullptr, *Picture26 = nullptr;  // spine work pictures (right, left)
    QSlider *Slider1 = nullptr, *Slider2 = nullptr;
    LineControl *Line1 = nullptr, *Line2 = nullptr;
    // Disk tab.
    QPushButton *Command20 = nullptr, *Command21 = nullptr;

    void TabStrip1_Click();
    void Image4_Click();
    void Picture25_Click();
    void Command17_Click();
    void Command18_Click();
    // The version label text ("V2.1.08e").

    QTabBar *TabStrip1 = nullptr;
    QWidget *Frame1 = nullptr, *Frame2 = nullptr, *Frame4 = nullptr;
    QTimer *Timer1 = nullptr;
    QWidget *Picture1 = nullptr;                // logo column
    std::array<QLabel *, 44> Picture2{};        // logo frames
    QLabel *Image4 = nullptr;                    // picture under the logo
    QLabel *Label2 = nullptr;                    // version label
    QWidget *Picture24 = nullptr, *Picture25 = nullptr; // banner box
    QLabel *Gif89a1 = nullptr;
    QPushButton *Command13 = nullptr, *Command17 = nullptr, *Command18 = nullptr;
    QPushButton *Command59 = nullptr, *Command60 = nullptr, *Command22 = nullptr;
    // Front tab.
    QCheckBox *Check10 = nullptr, *Check8 = nullptr;
    QWidget *Picture18 = nullptr; // cover over the front view
    LineControl *Line3 = nullptr; // fold line
    QLabel *Label6 = nullptr;     // hidden: names the current project
    // Disk tab.
    QCheckBox *Check5 = nullptr, *Check9 = nullptr;

    void buildControls();
    // Draws a face's view and work picture from the document.
    void drawFace(Face face);
    void deleteWorkingCopies();
    void Form_KeyDown(int keyCode, int shift);

    bool m_commandLine = false;
    const QEvent *m_lastKeyEvent = nullptr;
    QEvent::Type m_lastKeyType = QEvent::None;
    int m_lastKey = 0;
    QPointer<QWidget> m_lastKeyReceiver;
    QPointer<QWidget> m_splash;
public:
    void setSplash(QWidget *w) { m_splash = w; }
};

