#pragma once
// The main window: three tabs of label faces, the program's commands, the logo
// column and the banner. It starts and ends the program.

#include "document/FaceWidgets.h"
#include "document/LabelDocument.h"
#include "printing/PrintJob.h"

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

struct PictureFile;
class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    // The start-up sequence. `commandLine` is the program's arguments joined by
    // blanks. Returns false when the program must end at once.
    bool Form_Load(const QString &commandLine);

    // Redraws a face from the document.
    void redrawFace(int face);
    void redrawAllFaces();
    // Sizes the work pictures from the geometry a new installation starts with.
    void applyBuiltInSizes();

    std::array<FaceControls, FaceCount> faces;
    CdlgEx *cdlg = nullptr;

    QTabBar *TabStrip1 = nullptr;
    QWidget *Frame1 = nullptr, *Frame2 = nullptr, *Frame4 = nullptr;
    QTimer *Timer1 = nullptr;
    QWidget *Picture1 = nullptr;                // logo column
    std::array<QLabel *, 44> Picture2{};        // logo frames
    QLabel *Image4 = nullptr;                    // picture under the logo
    QLabel *Label2 = nullptr;                    // version label
    QWidget *Picture24 = nullptr, *Picture25 = nullptr; // banner box
    QLabel *Gif89a1 = nullptr;
    QPushButton *Command12 = nullptr, *Command13 = nullptr, *Command17 = nullptr, *Command18 = nullptr;
    QPushButton *Command59 = nullptr, *Command60 = nullptr, *Command22 = nullptr;
    // Front tab.
    QCheckBox *Check10 = nullptr, *Check2 = nullptr, *Check8 = nullptr;
    QPushButton *Command11 = nullptr, *Command1 = nullptr;
    QWidget *Picture18 = nullptr; // cover over the front view
    LineControl *Line3 = nullptr; // fold line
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
    QCheckBox *Check5 = nullptr, *Check9 = nullptr;
    QPushButton *Command20 = nullptr, *Command21 = nullptr;

    // Hooks of later parts of the program. Close asks SaveQuestion; a false
    // answer keeps the window open.
    std::function<bool()> SaveQuestion;
    std::function<void()> openProjectHandler; // Command60_Click
    std::function<void()> setupHandler;       // shows the label setup dialog
    std::function<void()> loadDefaultLayout;  // start-up: the default layout setup
    std::function<bool()> twainAvailable;     // a scanner source manager is present

    // Selection frames' outline phases and the logo frame, kept by the timer.
    std::array<bool, FaceCount> framePhase{};
    int LogoFrame = 0;
    bool startedWithCommandLine() const { return m_commandLine; }

    // Handlers.
    void TabStrip1_Click();
    void Timer1_Timer();
    void Image4_Click();
    void Picture25_Click();
    void Command17_Click();
    void Command18_Click();
    void FaceMouseDown(int face, int button, int shift, float x, float y);
    void FaceMouseMove(int face, int button, int shift, float x, float y);
    void FaceMouseUp(int face, int button, int shift, float x, float y);

    // ---- Face pictures and face options (editing/FacePictures.cpp, editing/FaceOptions.cpp)
    // Connects the Load buttons, the file drops on the four views and the face
    // option boxes. Called once by InstallSubsystems.
    void InstallFacePictures();
    void InstallFaceOptions();
    // Face loaders: put a picture file into the face (its source image, holder,
    // name box and working copy) and reset its quarter turns and flips; an empty
    // name clears the face's picture. They do not redraw. A picture that cannot
    // be read, or whose working copy cannot be written, changes nothing and is
    // reported when ShowError is true. Returns whether the face took the file.
    bool LoadInner(const QString &FileName, bool ShowError);
    bool LoadFront(const QString &FileName, bool ShowError);
    bool LoadBack(const QString &FileName, bool ShowError);
    bool LoadDisk(const QString &FileName, bool ShowError);
    bool LoadFacePicture(int face, const QString &FileName, bool ShowError);
    // Puts a picture read by ReadPictureFile from FileName into the face: its
    // working copy is written (or, with moveFrom, that file is moved into its
    // place), its bytes kept, the picture taken. False (face unchanged) when
    // the working copy cannot be made; reported when ShowError is true.
    bool PutPictureFile(int face, const QString &FileName, PictureFile &&pic, bool ShowError,
                        const QString &moveFrom = QString());
    // Puts a decoded picture into a face: source image, holder (Tag "A"), name
    // box Tag, quarter turns and flips reset, picture controls enabled. The
    // display copy is `display` when one was made for FaceDisplaySize(face),
    // else it is made here (on the pool, while the window paints).
    void TakePicture(int face, const QImage &picture, const QString &nameTag, const QImage &display = QImage());
    // The pixel size at which the face's view shows its picture.
    QSize FaceDisplaySize(int face) const;
    // Load buttons (Command5, Command3, Command4, Command23).
    void LoadButton_Click(int face);
    void Command5_Click() { LoadButton_Click(FaceInner); }
    void Command3_Click() { LoadButton_Click(FaceFront); }
    void Command4_Click() { LoadButton_Click(FaceBack); }
    void Command23_Click() { LoadButton_Click(FaceDisk); }
    // A drop on a face's view: loads the first dropped file. False (and nothing
    // happens) when the data carries no local file.
    bool FaceDrop(int face, const class QMimeData *data);
    // The file last picked in each Load button's dialog.
    QString InnerFile, FrontFile, BackFile, DiskFile;
    QString &LastFileOf(int face);

    // Face option boxes; each runs whenever its box's value changes.
    void UseImage_Click(int face);
    void Check6_Click() { UseImage_Click(FaceInner); }
    void Check7_Click() { UseImage_Click(FaceFront); }
    void Check4_Click() { UseImage_Click(FaceBack); }
    void Check1_Click() { UseImage_Click(FaceDisk); }
    void Check10_Click(); // Enable Edge of the front: the fold line
    void Check2_Click();  // Double size
    void Check8_Click();  // Single sheet
    void Check5_Click();  // Enable Edge of the disc
    void Check9_Click();  // Use Disk Mask
    // Enabled states remembered while Double size / Single sheet is on.
    bool SavedInnerCheckEnabled = false, SavedInnerButtonsEnabled = false;
    bool SavedFrontCheckEnabled = false, SavedFrontButtonsEnabled = false;
    // Whether the Double size / Single sheet layout is in force, so that a
    // change between two "off" values (cleared, greyed) does not undo it twice.
    bool DoubleSizeApplied = false, SingleSheetApplied = false;
    // Scanning (editing/Scanning.cpp): Select Twain Source (Command13) and the
    // Acquire buttons, which scan onto the clipboard and put the clipboard's
    // picture into their face. InstallScanning connects them and sets
    // twainAvailable.
    void InstallScanning();
    // Enables Select Twain Source and the Acquire buttons when this machine
    // has the scanner library (twainAvailable), except the front inner's and
    // the front's while Double size / Single sheet covers them. Start-up and
    // every project opening run it, whatever the project stored.
    void ApplyScannerAvailability();
    void Command13_Click();
    // Returns whether the face took a scanned picture.
    bool AcquireFace(int face);
    void Command15_Click() { AcquireFace(FaceInner); }
    void Command14_Click() { AcquireFace(FaceFront); }
    void Command16_Click() { AcquireFace(FaceBack); }
    void Command19_Click() { AcquireFace(FaceDisk); }
    // Puts a scanned picture into the face as a loaded picture, with a BMP
    // working copy and the name "Unknow"; does not redraw. False (and the face
    // is unchanged) when the picture is empty or its working copy cannot be
    // written (reported when ShowError is true).
    bool PutScannedPicture(int face, const QImage &picture, bool ShowError);
    // ---- end of face pictures

    // ---- Text objects (editing/TextEditor.cpp)
    // "+T", "eT" and "-T" of a face: Command24/25/26 (front inner), Command29/28/27
    // (front), Command35/36/37 (back), Command39/38/9 (disc).
    void AddText_Click(int face);
    void EditText_Click(int face);
    void DeleteText_Click(int face);
    // ---- end of text objects

    // ---- Spines and printing: the sheet controller (printing/PrintJob.h)
    // holds the controls it uses; the window's handlers go to it.
    std::unique_ptr<printing::SheetController> sheets;
    void PrintSide() { sheets->PrintSide(); }
    void Check3_Click() { sheets->Check3_Click(); }
    void Text1_Change() { sheets->Text1_Change(); }
    void Text2_Change() { sheets->Text2_Change(); }
    void Command7_Click() { sheets->Command7_Click(); }
    void Command8_Click() { sheets->Command8_Click(); }
    void Command2_Click() { sheets->Command2_Click(); }
    void Slider1_Change() { sheets->Slider1_Change(); }
    void Slider2_Change() { sheets->Slider2_Change(); }
    // Print (Command1, Command6, Command21) and preview (Command11, Command10, Command20) jobs.
    void Command1_Click() { sheets->runJob(printing::Tab::Front, printing::JobKind::Print); }
    void Command11_Click() { sheets->runJob(printing::Tab::Front, printing::JobKind::Preview); }
    void Command6_Click() { sheets->runJob(printing::Tab::Back, printing::JobKind::Print); }
    void Command10_Click() { sheets->runJob(printing::Tab::Back, printing::JobKind::Preview); }
    void Command21_Click() { sheets->runJob(printing::Tab::Disk, printing::JobKind::Print); }
    void Command20_Click() { sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview); }
    // ---- end of spines and printing

    // ---- Turns, flips, colours and exports (editing/FaceTools.cpp)
    // Connects the L, R, H, V, C and Export buttons of the four faces (L, R, H
    // and V start disabled) and makes the strip picture. Called once by
    // InstallSubsystems.
    void InstallFaceTools();
    // Turns Img's picture by a quarter turn, to the right (clockwise) or to the
    // left, while the progress window shows how far it has got; Cancel there
    // stops it and leaves the picture and RotCount(Face) as they were. A
    // completed turn replaces Img's picture (not the holder, not the working
    // copy) and counts in RotCount(Face): left +1, right -1, wrapping from 3
    // and -3 to 0. Does not redraw. A turn asked for while one runs does nothing.
    void bmp_rotate(ImageControl &Img, bool RightTurn, std::int16_t Face);
    bool TurnRunning = false;
    // The progress window, created on first use.
    class Form4 *ProgressWindow();
    class Form4 *ProgressForm = nullptr; // made by ProgressWindow()
    // L and R: turn the face's picture, then redraw the face.
    void RotateButton_Click(int face, bool rightTurn);
    void Command51_Click() { RotateButton_Click(FaceInner, false); }
    void Command53_Click() { RotateButton_Click(FaceInner, true); }
    void Command54_Click() { RotateButton_Click(FaceFront, false); }
    void Command52_Click() { RotateButton_Click(FaceFront, true); }
    void Command55_Click() { RotateButton_Click(FaceBack, false); }
    void Command56_Click() { RotateButton_Click(FaceBack, true); }
    void Command58_Click() { RotateButton_Click(FaceDisk, false); }
    void Command57_Click() { RotateButton_Click(FaceDisk, true); }
    // H and V: toggle FlipH / FlipV of the face, then redraw it.
    void FlipButton_Click(int face, bool horizontal);
    void Command43_Click() { FlipButton_Click(FaceInner, true); }
    void Command44_Click() { FlipButton_Click(FaceInner, false); }
    void Command46_Click() { FlipButton_Click(FaceFront, true); }
    void Command45_Click() { FlipButton_Click(FaceFront, false); }
    void Command47_Click() { FlipButton_Click(FaceBack, true); }
    void Command48_Click() { FlipButton_Click(FaceBack, false); }
    void Command50_Click() { FlipButton_Click(FaceDisk, true); }
    void Command49_Click() { FlipButton_Click(FaceDisk, false); }
    // C: the background colour through the colour dialog (faces 0 to 2: the
    // view's and work picture's BackColor; the disc: DiskBackColor), then redraw.
    void ColorButton_Click(int face);
    void Command30_Click() { ColorButton_Click(FaceInner); }
    void Command31_Click() { ColorButton_Click(FaceFront); }
    void Command34_Click() { ColorButton_Click(FaceBack); }
    void Command40_Click() { ColorButton_Click(FaceDisk); }
    // Export: the composed face as a BMP file chosen in the save dialog; the
    // back with Replace Sides on as the strip of spines and back panel.
    void ExportButton_Click(int face);
    void Command32_Click() { ExportButton_Click(FaceInner); }
    void Command33_Click() { ExportButton_Click(FaceFront); }
    void Command42_Click() { ExportButton_Click(FaceBack); }
    void Command41_Click() { ExportButton_Click(FaceDisk); }
    // The path last written by each Export button, and its folder.
    QString InnerExportFile, FrontExportFile, BackExportFile, DiskExportFile;
    QString LastExportFolder;
    QString &ExportFileOf(int face);
    // The name an Export dialog proposes: the button's last name, else the
    // face's name with ".bmp" ("Inner.bmp", "Front.bmp", "Back.bmp",
    // "Disk.bmp") in the last export folder (before the first export, the
    // folder of the last file picked, else the home folder); never one of
    // UserFiles (then the face's name, numbered if need be).
    QString ExportProposal(int face);
    // The user's own files that an export never proposes: every picture put
    // into a face and every project opened or saved in this run.
    QStringList UserFiles;
    void NoteUserFile(const QString &path);
    // The back strip (millimetres, 150 x 117 mm, white), composed by Export Back
    // with Replace Sides on. False (and Picture15 untouched) when the cut
    // sliders leave no band of the back face.
    PictureBox *Picture15 = nullptr;
    bool ComposeBackStrip();
    // ---- end of turns, flips, colours and exports

    // ---- About window (app/About.cpp)
    // About: shows frmSplash modally with its Close button, as the about window.
    void Command12_Click();
    // ---- end of about window

    // ---- Projects (project/ProjectCommands.cpp)
    // Connects Save Project, Open Project and New, the save-changes question
    // and the command-line project. Called once by InstallSubsystems.
    void InstallProjects();
    // Save Project: asks for a file and writes the archive.
    void Command59_Click();
    // The save-changes question: false keeps the design (Cancel, a cancelled
    // save dialog, or an archive that could not be written).
    bool AskSaveQuestion();
    // Open Project: the file named in ProjectToOpen, or one chosen in a dialog.
    void Command60_Click();
    // New: opens the template New.sta of the program folder.
    void Command22_Click();
    // Writes the current design as a project archive (no dialog, no message,
    // no caption change). The previous file at `path` survives a failure.
    bool WriteProjectArchive(const QString &path, QString *error = nullptr);
    // The same with the date, user, formats and entry times of `stamp`.
    bool WriteProjectArchive(const QString &path, const project::SaveStamp &stamp, QString *error = nullptr);
    // Opens a project archive: reads and checks it completely before anything
    // of the current design changes. Shows "Project opening error!" on failure.
    bool OpenProjectArchive(const QString &path, const QString &title);
    // Whether the last Save Project wrote its archive / was cancelled.
    bool LastSaveWritten = false, LastSaveCancelled = false;
    QString ProjectSaveFile; // proposed by the save dialog; the last saved path
    QString ProjectTitle;    // file name of the project opened last
    QString ProjectFile;     // path last picked in the open dialog
    QLabel *Label6 = nullptr; // hidden: names the current project
    QString FontProbeName;   // the font the probe holds (the last name accepted)
    QStringList ReportedFonts; // missing font names reported during one opening
    // ---- end of projects

    // The version label text ("V2.1.08e").
    static QString versionLabelText();

    // Shows the splash window (modal without a command line).
    std::function<void(bool modal)> showSplash;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void buildControls();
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

