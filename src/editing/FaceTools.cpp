// The face tools of the main window: quarter turns of a face's picture with
// the progress window, the H and V flips, the background colour and the
// export of a composed face as a BMP file.

#include "editing/FaceTools.h"
#include "document/FaceWidgets.h"
#include "model/AppState.h"

#include "model/BackStrip.h"
#include "model/Background.h"
#include "model/BmpFile.h"
#include "model/FacePicture.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "document/Renderer.h"
#include "editing/Form4.h"
#include "model/QuarterTurn.h"
#include "model/SpineDesign.h"
#include "model/Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <utility>

// ---- The controller

namespace editing {

void FaceToolsController::install()
{
    QObject *ctx = c.owner;
    for (Face f : AllFaces) {
        ToolFace &fc = face(f);
        // Nothing to turn or flip until a picture is put into the face.
        for (QPushButton *b : {fc.rotL, fc.rotR, fc.flipH, fc.flipV})
            b->setEnabled(false);
        QObject::connect(fc.rotL, &QPushButton::clicked, ctx, [this, f] { RotateButton_Click(f, false); });
        QObject::connect(fc.rotR, &QPushButton::clicked, ctx, [this, f] { RotateButton_Click(f, true); });
        QObject::connect(fc.flipH, &QPushButton::clicked, ctx, [this, f] { FlipButton_Click(f, true); });
        QObject::connect(fc.flipV, &QPushButton::clicked, ctx, [this, f] { FlipButton_Click(f, false); });
        QObject::connect(fc.color, &QPushButton::clicked, ctx, [this, f] { ColorButton_Click(f); });
        QObject::connect(fc.exportBtn, &QPushButton::clicked, ctx, [this, f] { ExportButton_Click(f); });
    }
    if (!Picture15) {
        // The strip has the resolution of the work pictures.
        Picture15 = new PictureBox(c.owner, WorkTwipsPerPixel, 0.0);
        Picture15->setObjectName(QStringLiteral("Picture15"));
        Picture15->hide();
        Picture15->surface().setScaleMode(DrawSurface::Millimeters);
        Picture15->setBackColor(0xFFFFFF);
        Picture15->setOuterSize(backstrip::Width, backstrip::Height);
    }
}

Form4 *FaceToolsController::ProgressWindow()
{
    if (!m_progress)
        m_progress = new Form4(c.owner);
    return m_progress;
}

void FaceToolsController::bmp_rotate(ImageControl &Img, bool RightTurn, Face face)
{
    // The turn's state is shared: a turn asked for while one runs (from an
    // event let through by the first) must not disturb it.
    if (TurnRunning)
        return;
    App().RotateCancel = false;
    if (!Img.hasPicture())
        return; // nothing to turn, nothing to count

    // The picture as the turn's white work area holds it, and the turned
    // picture, H pixels wide and W high.
    QImage src = OpaqueOnWhite(Img.picture());
    QImage dst = TurnTarget(src);
    if (src.isNull() || dst.isNull()) {
        seam::MsgBox(ResString(1211)
                         .arg(Img.picture().width())
                         .arg(Img.picture().height()),
                     seam::vbOKOnly | seam::vbCritical);
        return;
    }
    TurnRunning = true;

    Form4 *progress = ProgressWindow();
    progress->Label1->setText(ResString(1062));
    progress->setWindowTitle(ResString(1063));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int W = src.width();
    if (const int max = TurnBarMaximum(W))
        progress->ProgressBar1->setMaximum(max);
    progress->show();
    progress->repaint();

    // Events run and the bar moves at each stop of the turn; Cancel there
    // ends it. A cancelled turn leaves the picture, its display copy and the
    // count as they were.
    const bool done = TurnInSteps(src, dst, RightTurn, [progress] {
        QCoreApplication::processEvents();
        progress->ProgressBar1->setValue(progress->ProgressBar1->value() + 1);
        return !App().RotateCancel;
    });
    if (done) {
        // The turned picture replaces the face's, and its display copy is
        // made on the pool while the window paints; a redraw meanwhile shows
        // the face as it was.
        Img.setPicture(dst);
        dst = QImage();
        // The picture replaced is not kept beside the turned one: its memory
        // is the next turn's target.
        KeepForNextTurn(std::move(src));
        std::int16_t count = d.rotCount(face);
        if (RightTurn)
            count = count > -3 ? std::int16_t(count - 1) : std::int16_t(0);
        else
            count = count < 3 ? std::int16_t(count + 1) : std::int16_t(0);
        d.setRotCount(face, count);
        background::awaitPainting(Img.record().refreshDisplay(false));
    }

    QApplication::restoreOverrideCursor();
    progress->ProgressBar1->setValue(0);
    progress->Label1->setText(QString());
    progress->hide();
    TurnRunning = false;
}

void FaceToolsController::RotateButton_Click(Face face, bool rightTurn)
{
    if (TurnRunning)
        return;
    const LabelDocument::ChangeBurst burst(d);
    bmp_rotate(*this->face(face).source, rightTurn, face);
}

void FaceToolsController::FlipButton_Click(Face face, bool horizontal)
{
    const LabelDocument::ChangeBurst burst(d);
    const VbBool flag = horizontal ? d.flipH(face) : d.flipV(face);
    const VbBool flipped = flag == VbTrue ? VbFalse : VbTrue;
    if (horizontal)
        d.setFlipH(face, flipped);
    else
        d.setFlipV(face, flipped);
}

void FaceToolsController::ColorButton_Click(Face face)
{
    ToolFace &fc = this->face(face);
    // The dialog opens with the present colour; a cancelled dialog leaves it.
    c.cdlg->RGBResult = d.backColorOf(face);
    c.cdlg->hOwner = c.owner;
    c.cdlg->flags = 3;
    {
        DialogOpenGuard open;
        c.cdlg->ShowColor();
    }
    const LabelDocument::ChangeBurst burst(d);
    d.setBackColorOf(face, c.cdlg->RGBResult);
    if (face != Face::Disk) {
        // The face's view and work picture show it.
        fc.view->setBackColor(d.backColorOf(face));
        fc.work->setBackColor(d.backColorOf(face));
    }
}

bool FaceToolsController::ComposeBackStrip()
{
    if (!Picture15)
        return false;
    // The spines and the back face are composed from the design; the cuts
    // are positions along the back view, whose width is their range.
    const SpineDesign &spine = d.spine();
    return backstrip::Compose(Picture15->surface(), SpineImage(spine, false), SpineImage(spine, true),
                              FaceImage(d, Face::Back), spine.leftCut, spine.rightCut, SpineDesign::CutRange);
}

QString &FaceToolsController::ExportFileOf(Face face)
{
    switch (face) {
    case Face::Inner: return InnerExportFile;
    case Face::Front: return FrontExportFile;
    case Face::Back: return BackExportFile;
    default: return DiskExportFile;
    }
}

QString FaceToolsController::ExportProposal(Face face)
{
    const auto isUserFile = [this](const QString &candidate) { return m_isUserFile && m_isUserFile(candidate); };
    const QString last = ExportFileOf(face);
    if (!last.isEmpty() && !isUserFile(last))
        return last;
    QString folder = !LastExportFolder.isEmpty() ? LastExportFolder
                     : !App().LastImageFolder.isEmpty() ? App().LastImageFolder
                                                        : QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    static const FaceArray<const char *> names = {"Inner", "Front", "Back", "Disk"};
    const QString base = folder + QLatin1String(names[face]);
    QString candidate = base + QStringLiteral(".bmp");
    for (int n = 2; isUserFile(candidate); ++n)
        candidate = base + QStringLiteral(" %1.bmp").arg(n);
    return candidate;
}

void FaceToolsController::ExportButton_Click(Face face)
{
    QString &remembered = ExportFileOf(face);

    CdlgEx *cdlg = c.cdlg;
    cdlg->Filter = ResString(1060);
    {
        DialogOpenGuard open;
        cdlg->hOwner = c.owner;
        cdlg->flags = CdlgEx::OverwritePrompt;
        cdlg->filename = ExportProposal(face);
        // A name typed without an extension gets ".bmp" (before the dialog asks
        // about replacing a file of that name); the other dialogs keep theirs.
        const QString otherExt = cdlg->DefaultExt;
        cdlg->DefaultExt = QStringLiteral("bmp");
        cdlg->ShowSave();
        cdlg->DefaultExt = otherExt;
    }
    if (cdlg->Cancel())
        return;

    const QString name = cdlg->filename;
    if (!name.isEmpty()) {
        QImage picture;
        bool ready = true;
        if (face == Face::Back && d.spine().replaceSides == 1) {
            if (ComposeBackStrip()) {
                picture = Picture15->surface().image();
            } else {
                // Equal cut sliders leave no back panel to export.
                seam::MsgBox(ResString(1055), seam::vbOKOnly | seam::vbCritical);
                ready = false;
            }
        } else {
            // The face as its work picture holds it, composed from the design.
            picture = FaceImage(d, face);
        }
        if (ready) {
            QString why;
            if (WriteBmpFile(picture, name, &why)) {
                remembered = name;
                LastExportFolder = QFileInfo(name).absolutePath() + QLatin1Char('/');
            } else {
                seam::MsgBox(ResString(1212).arg(QDir::toNativeSeparators(name)) + QStringLiteral("\n\n") + why,
                             seam::vbOKOnly | seam::vbCritical, ResString(1100));
            }
        }
    }
}

} // namespace editing
