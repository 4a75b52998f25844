#include "project/ProjectController.h"

#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "model/Background.h"
#include "model/AppState.h"
#include "model/FileUtil.h"
#include "model/KeptFile.h"
#include "model/ProjectReading.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "document/FaceView.h"
#include "document/FaceWidgets.h"
#include "editing/FaceOptions.h"
#include "editing/FacePictures.h"
#include "printing/PrintJob.h"
#include "model/ControlStateFile.h"
#include "model/DesignStates.h"
#include "project/ProjectCommands.h"
#include "model/TextObjectFile.h"
#include "model/Utf8TextsFile.h"
#include "model/ZipArchive.h"
#include "model/Strings.h"

#include <QApplication>
#include <QFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <array>
#include <optional>

using namespace files;

namespace project {

// Pictures that a design may hold can always be saved: the project's texts
// and states have room beside them.
static_assert(MaxDesignPictureBytes + (qint64(16) << 20) <= MaxProjectBytes);

namespace {

const QString MainCaption = QStringLiteral("Sleevewright");

// The hourglass for the length of one command.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString joinPath(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Removes whatever has a piece's name in the temporary folder: the file, a
// link (not what it points to), or a folder left there by anything else, so
// that the piece can be written again.
void clearPiece(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

void ProjectController::install()
{
    noteStartupFonts(*v.window);
    if (FontProbeName.isEmpty())
        FontProbeName = QApplication::font().family();
}

bool ProjectController::WriteProjectArchive(const QString &path, QString *error)
{
    return WriteProjectArchive(path, currentSaveStamp(), error);
}

bool ProjectController::WriteProjectArchive(const QString &path, const SaveStamp &stamp, QString *error)
{
    const QString tempDir = GetTempDir();
    if (tempDir.isEmpty())
        return fail(error, QStringLiteral("there is no temporary folder"));
    const QString pieces[4] = {textObjectFileName(), controlStateFileName(), infoTextFileName(),
                               utf8TextsFileName()};
    const auto removePieces = [&] {
        for (const QString &p : pieces)
            clearPiece(joinPath(tempDir, p));
    };
    removePieces();

    InfoText info;
    info.versionLabel = v.versionLabel();
    info.savedAt = stamp.savedAt;
    info.userName = stamp.userName;
    for (Face f : AllFaces)
        info.imageNames[f] = d.pictureName(f);

    // A picture never depends on its working copy surviving: one that has
    // gone (or was replaced behind the program's back) is written again from
    // the file the face holds open. If that fails, or the held file itself
    // was changed, so does the save.
    for (Face f : AllFaces) {
        const std::shared_ptr<const KeptFile> kept = d.picture(f).kept;
        if (!kept)
            continue;
        const QString copy = joinPath(tempDir, WorkingCopyName(f));
        if (kept->isAt(copy))
            continue;
        QByteArray bytes;
        QString why;
        bool written = kept->content(&bytes, &why);
        // The held file no longer has the picture's bytes: nothing but a new
        // load of that face's picture lets a save hold it again.
        if (!written)
            why += QLatin1Char('\n') + ResString(1262).arg(FaceNameInMessages(f));
        if (written) {
            AtomicFileWriter out(copy, AtomicFileWriter::AtLink::Replace);
            written = out.open(&why) && out.write(bytes.constData(), bytes.size(), &why) && out.commit(&why);
        }
        if (!written)
            return fail(error, ResString(1202).arg(FaceNameInMessages(f)) + QLatin1Char('\n') + why);
        // From now on the new working copy is the one held.
        d.keepWorkingCopy(f, copy, bytes);
    }

    // The controls' states, with the values the design keeps taken from it.
    QVector<ControlSnapshot> controls = snapshotControls(*v.window);
    overlayDesignValues(controls, d);
    const QByteArray contents[3] = {writeTextObjects(d), writeControlState(controls, stamp.decimalPoint),
                                    writeInfoText(info, stamp.locale)};
    for (int i = 0; i < 3; ++i) {
        if (!writeNewFile(joinPath(tempDir, pieces[i]), contents[i], error)) {
            removePieces();
            return false;
        }
    }
    // Texts that Windows-1252 cannot hold go, in UTF-8, into one more entry after the others.
    const DesignTexts utf8 =
        designTexts(d.allTexts(), d.textCounts(), d.spine().rightText, d.spine().leftText);
    const bool withUtf8 = needsUtf8Texts(utf8);
    if (withUtf8 && !writeNewFile(joinPath(tempDir, utf8TextsFileName()), writeUtf8Texts(utf8), error)) {
        removePieces();
        return false;
    }
    // Every piece must be there: without them the archive would not open again.
    QStringList names = projectEntryNames(tempDir);
    if (withUtf8)
        names.append(utf8TextsFileName());
    if (!names.contains(textObjectFileName()) || !names.contains(controlStateFileName())) {
        removePieces();
        return fail(error, QStringLiteral("the project pieces could not be written"));
    }
    const bool ok = ZipFiles(tempDir, names, path, error, stamp.entryTime);
    removePieces();
    return ok;
}

void ProjectController::Command59_Click()
{
    LastSaveWritten = false;
    LastSaveCancelled = false;
    // 1. The name proposed.
    if (ProjectSaveFile.isEmpty())
        ProjectSaveFile = ResString(1118);
    if (v.Label6 && !v.Label6->text().isEmpty())
        ProjectSaveFile = v.Label6->text();
    // 2. The save dialog.
    CdlgEx *cdlg = v.cdlg;
    cdlg->Filter = ResString(1117);
    {
        DialogOpenGuard open;
        cdlg->hOwner = v.window;
        cdlg->flags = CdlgEx::OverwritePrompt;
        cdlg->filename = ProjectSaveFile;
        cdlg->ShowSave();
    }
    if (cdlg->Cancel() || cdlg->filename.isEmpty()) {
        LastSaveCancelled = true;
        return;
    }
    const QString path = cdlg->filename;
    QString why;
    {
        BusyCursor busy;
        LastSaveWritten = WriteProjectArchive(path, &why);
    }
    if (!LastSaveWritten) {
        seam::MsgBox(ResString(1123) + QLatin1Char(' ') + path + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                     seam::vbOKOnly | seam::vbCritical);
        return;
    }
    // The design carries its new name only once it is safely on disk.
    v.noteUserFile(path);
    ProjectSaveFile = path;
    if (v.Label6)
        v.Label6->setText(path);
    v.window->setWindowTitle(MainCaption + QStringLiteral(" - [") + FileNameOfPath(path) + QLatin1Char(']'));
}

bool ProjectController::AskSaveQuestion()
{
    const int r = seam::MsgBox(ResString(1126), seam::vbYesNoCancel | seam::vbQuestion);
    if (r == seam::vbNo)
        return true;
    if (r != seam::vbYes)
        return false;
    Command59_Click();
    return LastSaveWritten;
}

void ProjectController::Command22_Click(const std::function<bool()> &saveQuestion)
{
    App().ProjectToOpen = App().AppFolder + newTemplateName();
    Command60_Click(saveQuestion);
}

void ProjectController::Command60_Click(const std::function<bool()> &saveQuestion)
{
    const QString newTemplate = App().AppFolder + newTemplateName();
    // 1. The save question, except for a project named on the command line.
    if (App().ProjectToOpen.isEmpty() || App().ProjectToOpen == newTemplate) {
        if (saveQuestion && !saveQuestion()) {
            App().ProjectToOpen.clear();
            return;
        }
    }
    // 2. The file.
    QString file, title;
    if (App().ProjectToOpen.isEmpty()) {
        CdlgEx *cdlg = v.cdlg;
        cdlg->Filter = ResString(1117);
        {
            DialogOpenGuard open;
            cdlg->hOwner = v.window;
            cdlg->flags = 0;
            cdlg->filename = ProjectFile;
            cdlg->InitDir = App().LastImageFolder;
            cdlg->ShowOpen();
        }
        if (cdlg->Cancel() || cdlg->filename.isEmpty())
            return;
        file = cdlg->filename;
        title = cdlg->FileTitle.isEmpty() ? FileNameOfPath(file) : cdlg->FileTitle;
        App().LastImageFolder = file.left(file.size() - title.size());
        ProjectFile = file;
    } else {
        file = App().ProjectToOpen;
        title = FileNameOfPath(file);
        App().ProjectToOpen.clear();
    }
    OpenProjectArchive(file, title);
}

bool ProjectController::OpenProjectArchive(const QString &path, const QString &title)
{
    BusyCursor busy;

    // The whole archive is read and checked before the current design is touched.
    const QString tempDir = GetTempDir();
    ProjectReading reading =
        ReadProject(path, tempDir, PictureBudgets{MaxPicturePixels, MaxDesignPixels, MaxDesignPictureBytes});
    if (!reading.read()) {
        QApplication::restoreOverrideCursor();
        seam::MsgBox(ResString(1122) + QLatin1Char(' ') + path +
                         (reading.reason.isEmpty() ? QString() : QLatin1Char('\n') + reading.reason),
                     seam::vbOKOnly | seam::vbCritical);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    const auto withPicture = [&](Face f) { return !reading.pictures[f].isEmpty(); };

    // From here on the project replaces the design, shown once it is all in.
    std::optional<LabelDocument::ChangeBurst> burst;
    burst.emplace(d);
    ReportedFonts = QStringList{QString()};
    const auto fontGate = [this](const QString &wanted, const QString &current) {
        if (fontInstalled(wanted)) {
            FontProbeName = wanted;
            return true;
        }
        if (!ReportedFonts.contains(wanted)) {
            ReportedFonts.append(wanted);
            QApplication::restoreOverrideCursor();
            seam::MsgBox(ResString(1203).arg(excerpt(wanted)) + ResString(1124) + QLatin1Char(' ') +
                             ResString(1125) + QLatin1Char('"') + excerpt(current) + QLatin1Char('"'),
                         seam::vbOKOnly | seam::vbExclamation);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return false;
    };

    // Old working copies go; the project's own take their place.
    for (Face f : AllFaces) {
        clearPiece(tempDir + WorkingCopyName(f));
        d.releaseKeptFile(f);
    }

    // Text objects, each font tried on the probe.
    for (Face f : AllFaces)
        for (int i = 1; i < reading.texts.texts[f].size(); ++i)
            fontGate(reading.texts.texts[f][i].FontName.trimmed(), FontProbeName);
    storeTextObjects(std::move(reading.texts), d);

    // Pictures, decoded side by side on the pool while the window paints,
    // once the old ones have gone; each unpacked file is then moved into place
    // as the face's working copy. One that cannot be read leaves its face
    // without a picture.
    v.pictures->ReleaseAllPictures();
    FaceArray<std::optional<QFuture<PictureFile>>> reads;
    for (Face f : AllFaces)
        if (withPicture(f))
            reads[f] = ReadPictureFileInBackground(reading.pictures[f], v.pictures->FaceDisplaySize(f));
    QStringList notShown; // faces whose picture this machine cannot decode
    for (Face f : AllFaces) {
        if (!reads[f])
            continue;
        background::awaitPainting(*reads[f]);
        const QString staged = reading.pictures[f];
        PictureFile pic = reads[f]->takeResult();
        reads[f].reset();
        const QString readError = pic.error;
        if (!pic.image.isNull() && v.pictures->PutPictureFile(f, staged, std::move(pic), false, staged))
            continue;
        // A picture that cannot be shown here (a format this machine has no
        // decoder for, say) leaves its face empty but stays the face's working
        // copy, byte for byte, so that a save keeps it in the project.
        // (A working copy that cannot be moved into place is written again
        // from these bytes by the next save.)
        const auto bytes = readWholeFile(staged, MaxProjectBytes);
        const bool kept = bytes && !bytes->isEmpty();
        if (kept) {
            const QString copy = tempDir + WorkingCopyName(f);
            d.keepWorkingCopy(f, QFile::rename(staged, copy) ? copy : QString(), *bytes);
        }
        notShown.append(WithReason(ResString(kept ? 1201 : 1200).arg(FaceNameInMessages(f)), excerpt(readError, 400)));
    }
    // The information text stays beside the working copies.
    {
        const QString info = tempDir + infoTextFileName();
        clearPiece(info);
        const QFileInfo staged(reading.stagedPath(infoTextFileName()));
        if (staged.isFile() && !staged.isSymLink())
            QFile::rename(staged.filePath(), info);
    }

    // Control states, with the effects of a user's change: the design's into
    // the document, which the controls then show; the window's own into its
    // controls.
    applyControlState(*v.window, d, reading.states, fontGate, v.showDesign);
    // A face's picture controls follow whether its picture is shown, not the
    // states saved with it: a picture that could not be decoded leaves its
    // face as one without a picture, one decoded here has them enabled even
    // when the project was saved where it could not be.
    for (Face f : AllFaces)
        if (withPicture(f))
            v.pictures->EnablePictureControls(f, d.picture(f).hasImage());
    v.designReplaced();
    burst.reset();
    // The spare for the next turn is made while the user looks.
    v.pictures->PrepareTurn(std::nullopt);

    v.noteUserFile(path);
    ProjectTitle = title;
    if (title != newTemplateName()) {
        v.window->setWindowTitle(MainCaption + QStringLiteral(" - [") + title + QLatin1Char(']'));
        if (v.Label6)
            v.Label6->setText(title);
    } else {
        v.window->setWindowTitle(MainCaption);
        if (v.Label6)
            v.Label6->clear();
    }
    // Once, with the design shown: the pictures that could not be.
    if (!notShown.isEmpty()) {
        QApplication::restoreOverrideCursor();
        seam::MsgBox(notShown.join(QLatin1Char('\n')), seam::vbOKOnly | seam::vbExclamation);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return true;
}

void showDesignOn(ProjectView &view, const DesignViews &parts)
{
    view.pictures = parts.pictures;
    view.showDesign = [parts] {
        parts.faceOptions->showDesign();
        parts.sheets->showDesign();
    };
    view.designReplaced = [parts] {
        // No text of the opened design is selected.
        for (FaceControls &fc : *parts.faces)
            fc.frame->viewState().selText = 0;
        // The work pictures show the faces' colours again over what the
        // project set on them.
        parts.faceOptions->showDesign();
        // The scanner buttons follow this machine, not the one that saved.
        parts.pictures->ApplyScannerAvailability();
        // Every face shows anew, without a selection.
        parts.faceViews->markAll();
        for (FaceControls &fc : *parts.faces)
            fc.frame->hide();
        parts.sheets->PrintSide();
    };
    view.noteUserFile = [parts](const QString &path) { parts.userFiles->note(path); };
}

} // namespace project
