#pragma once
// Save Project, Open Project, New and the save-changes question: the project
// commands of the main window, over a narrow view of it. The controller reads
// the design (the document it is given, the working copies) and the window's
// own control states to write an archive, and on opening puts the archive's
// design into the document
// and the window's states into its controls, after the whole archive has
// been read and checked; the view's hooks show the design.

#include "model/LabelDocument.h"
#include "model/ProjectMembers.h"

#include <QString>
#include <QStringList>
#include <functional>

class CdlgEx;
struct FaceControls;
namespace editing {
class FaceOptionsController;
class PictureController;
class UserFiles;
}
namespace faceview {
class FaceViews;
}
namespace printing {
class SheetController;
}
class QLabel;
class QWidget;

namespace project {

// What the controller needs of the main window.
struct ProjectView {
    QWidget *window = nullptr;   // owner of the dialogs; its controls hold the control states
    CdlgEx *cdlg = nullptr;      // the window's dialog object
    QLabel *Label6 = nullptr;    // hidden: names the current project
    std::function<QString()> versionLabel;                 // "V2.1.08e"
    // The faces' pictures: an opened project's pictures go in through it.
    editing::PictureController *pictures = nullptr;
    // While an opening applies its control states: the controls show the
    // document again (values of the design have changed in it since they
    // last did), with the effects of a user's change.
    std::function<void()> showDesign;
    // After an opening: the controls the project set directly reach the
    // design, the scanner buttons follow this machine, no text is selected,
    // every face and the spines are drawn again, no selection frame shows.
    std::function<void()> designReplaced;
    // The user picked or wrote this file (exports never propose it).
    std::function<void(const QString &path)> noteUserFile;
};

// The parts a window shows the design on.
struct DesignViews {
    FaceArray<FaceControls> *faces = nullptr;
    editing::FaceOptionsController *faceOptions = nullptr;
    editing::PictureController *pictures = nullptr;
    faceview::FaceViews *faceViews = nullptr;
    printing::SheetController *sheets = nullptr;
    editing::UserFiles *userFiles = nullptr;
};
// Gives `view` the hooks through which an opening shows the design on
// `parts` (its pictures, showDesign, designReplaced and noteUserFile). The
// parts must outlive the controller.
void showDesignOn(ProjectView &view, const DesignViews &parts);

class ProjectController {
public:
    // `doc` is the design the window shows; it must outlive the controller.
    ProjectController(LabelDocument &doc, const ProjectView &view) : d(doc), v(view) {}

    // Notes the fonts the window's picture boxes are built with.
    void install();

    // Save Project: asks for a file and writes the archive.
    void Command59_Click();
    // The save-changes question: false keeps the design (Cancel, a cancelled
    // save dialog, or an archive that could not be written).
    bool AskSaveQuestion();
    // Open Project: the file named in ProjectToOpen, or one chosen in a dialog.
    // `saveQuestion` is asked first (unless a project was named to open).
    void Command60_Click(const std::function<bool()> &saveQuestion);
    // New: opens the template of the program folder.
    void Command22_Click(const std::function<bool()> &saveQuestion);

    // Writes the current design as a project archive (no dialog, no message,
    // no caption change). The previous file at `path` survives a failure.
    bool WriteProjectArchive(const QString &path, QString *error = nullptr);
    // The same with the date, user, formats and entry times of `stamp`.
    bool WriteProjectArchive(const QString &path, const SaveStamp &stamp, QString *error = nullptr);
    // Opens a project archive: reads and checks it completely before anything
    // of the current design changes. Shows "Project opening error!" on failure.
    bool OpenProjectArchive(const QString &path, const QString &title);

    // Whether the last Save Project wrote its archive / was cancelled.
    bool LastSaveWritten = false, LastSaveCancelled = false;
    QString ProjectSaveFile; // proposed by the save dialog; the last saved path
    QString ProjectTitle;    // file name of the project opened last
    QString ProjectFile;     // path last picked in the open dialog
    QString FontProbeName;   // the font the probe holds (the last name accepted)
    QStringList ReportedFonts; // missing font names reported during one opening

private:
    LabelDocument &d;
    ProjectView v;
};

} // namespace project
