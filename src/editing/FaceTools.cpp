// The face tools of the main window: quarter turns of a face's picture with
// the progress window, the H and V flips, the background colour and the
// export of a composed face as a BMP file.

#include "editing/FaceTools.h"
#include "document/AppState.h"

#include "document/Background.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "editing/Form4.h"
#include "document/FileUtil.h"
#include "document/SpineDesign.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <utility>

QImage OpaqueOnWhite(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, picture);
    p.end();
    return flat;
}

namespace {

// The pixel memory of turned pictures. A turn fills a buffer as large as the
// picture; one freed buffer is kept, so that the next turn of a picture of
// the same size writes into memory already mapped instead of a fresh block
// whose every page faults on first touch.
struct PixelBlock {
    qsizetype size = 0;
    std::unique_ptr<uchar[]> data;
};

QMutex spareMutex;
PixelBlock *spareBlock = nullptr; // guarded by spareMutex

// Buffers smaller than this are not worth keeping.
constexpr qsizetype KeepFrom = 4 << 20;

void releaseBlock(void *info)
{
    auto *block = static_cast<PixelBlock *>(info);
    if (block->size >= KeepFrom) {
        QMutexLocker lock(&spareMutex);
        std::swap(block, spareBlock);
    }
    delete block;
}

PixelBlock *takeBlock(qsizetype size)
{
    PixelBlock *spare;
    {
        QMutexLocker lock(&spareMutex);
        spare = std::exchange(spareBlock, nullptr);
    }
    if (spare && spare->size == size)
        return spare;
    // A spare of another size is given back before the new block is made,
    // so the two never take memory side by side.
    delete spare;
    auto *block = new (std::nothrow) PixelBlock;
    if (!block)
        return nullptr;
    block->data.reset(new (std::nothrow) uchar[size_t(size)]);
    if (!block->data) {
        delete block;
        return nullptr;
    }
    block->size = size;
    return block;
}

} // namespace

void ReleaseTurnBuffer()
{
    QMutexLocker lock(&spareMutex);
    delete std::exchange(spareBlock, nullptr);
}

QImage TurnTarget(const QImage &src)
{
    if (src.isNull())
        return QImage();
    const int w = src.height(), h = src.width();
    const qsizetype stride = qsizetype(w) * 4;
    if (stride > std::numeric_limits<int>::max() || h <= 0)
        return QImage();
    PixelBlock *block = takeBlock(stride * h);
    if (!block)
        return QImage();
    QImage dst(block->data.get(), w, h, stride, QImage::Format_RGB32, releaseBlock, block);
    if (dst.isNull()) {
        releaseBlock(block);
        return dst;
    }
    dst.setDotsPerMeterX(src.dotsPerMeterY());
    dst.setDotsPerMeterY(src.dotsPerMeterX());
    return dst;
}

void TurnColumns(const QImage &src, QImage &dst, bool rightTurn, int fromColumn, int toColumn)
{
    const int W = src.width(), H = src.height();
    if (src.format() != QImage::Format_RGB32 || dst.format() != QImage::Format_RGB32 || dst.width() != H ||
        dst.height() != W)
        return;
    fromColumn = std::max(0, fromColumn);
    toColumn = std::min(W, toColumn);
    if (fromColumn >= toColumn)
        return;
    const qsizetype stride = dst.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *const out = reinterpret_cast<QRgb *>(dst.bits());
    const uchar *const inBits = src.constBits();
    const qsizetype inStride = src.bytesPerLine();
    // The rows are shared out over the pool. Each thread goes through its
    // rows sixteen at a time, column by column: the sixteen source lines are
    // read along, and each target line gets sixteen neighbouring pixels (one
    // cache line) at once.
    constexpr int Block = 16;
    const int columns = toColumn - fromColumn;
    const int grain = std::max(Block, (1 << 16) / columns / Block * Block);
    background::parallelFor(H, grain, [&](int from, int to) {
        const QRgb *rows[Block];
        for (int y0 = from; y0 < to; y0 += Block) {
            const int n = std::min(Block, to - y0);
            for (int i = 0; i < n; ++i)
                rows[i] = reinterpret_cast<const QRgb *>(inBits + qsizetype(y0 + i) * inStride);
            for (int x = fromColumn; x < toColumn; ++x) {
                if (rightTurn) {
                    // (x, y) -> (H - 1 - y, x)
                    QRgb *o = out + qsizetype(x) * stride + (H - 1 - y0);
                    for (int i = 0; i < n; ++i)
                        o[-i] = rows[i][x];
                } else {
                    // (x, y) -> (y, W - 1 - x)
                    QRgb *o = out + qsizetype(W - 1 - x) * stride + y0;
                    for (int i = 0; i < n; ++i)
                        o[i] = rows[i][x];
                }
            }
        }
    });
}

int TurnBarMaximum(int width) { return width > 100 ? (width + 1) / 100 : 0; }

bool WriteBmpFile(const QImage &image, const QString &path, QString *why)
{
    const auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file name."));
    if (image.isNull())
        return fail(QStringLiteral("There is no picture."));
    // Encoded whole first: the file is replaced only by a complete picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        return fail(writer.errorString());
    buffer.close();
    QString error;
    if (!files::writeFileAtomically(path, bytes, &error))
        return fail(error);
    return true;
}

QRectF backstrip::Band(int slider1, int slider2, double viewWidth, const QSize &picture)
{
    if (!(viewWidth > 0) || picture.width() <= 0 || picture.height() <= 0)
        return QRectF();
    const double l = std::clamp(slider1 / viewWidth, 0.0, 1.0);
    const double r = std::clamp(slider2 / viewWidth, 0.0, 1.0);
    const double left = std::min(l, r) * picture.width();
    const double width = std::abs(r - l) * picture.width();
    if (!(width > 0))
        return QRectF();
    return QRectF(left, 0, width, picture.height());
}

// ---- The controller

namespace editing {

void FaceToolsController::install()
{
    QObject *ctx = c.owner;
    for (int f = 0; f < FaceCount; ++f) {
        FaceControls &fc = face(f);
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
        Picture15 = new PictureBox(c.owner, face(FaceBack).work->surface().twipsPerPixel(), 0.0);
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

void FaceToolsController::bmp_rotate(ImageControl &Img, bool RightTurn, std::int16_t Face)
{
    // The turn's state is shared: a turn asked for while one runs (from an
    // event let through by the first) must not disturb it.
    if (TurnRunning)
        return;
    LabelDocument &d = Doc();
    App().RotateCancel = false;
    if (!Img.hasPicture())
        return; // nothing to turn, nothing to count

    // The picture as the turn's white work area holds it, and the turned
    // picture, H pixels wide and W high.
    const QImage src = OpaqueOnWhite(Img.picture());
    QImage dst = TurnTarget(src);
    if (src.isNull() || dst.isNull()) {
        seam::MsgBox(QStringLiteral("There is not enough memory to turn this picture (%1 x %2 pixels).")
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

    // Events run (and the bar moves) once every 101 columns, before the column
    // at columns 100, 201, 302 ...; the columns between two stops are turned
    // in one go.
    int counter = 0;
    int bandStart = 0;
    for (int x = 0; x < W; ++x) {
        if (++counter > 100) {
            TurnColumns(src, dst, RightTurn, bandStart, x);
            bandStart = x;
            QCoreApplication::processEvents();
            progress->ProgressBar1->setValue(progress->ProgressBar1->value() + 1);
            counter = 0;
            if (App().RotateCancel)
                break;
        }
    }
    // A cancelled turn leaves the picture, its display copy and the count as
    // they were.
    if (!App().RotateCancel) {
        TurnColumns(src, dst, RightTurn, bandStart, W);
        // The turned picture replaces the face's, and its display copy is
        // made on the pool while the window paints; a redraw meanwhile shows
        // the face as it was.
        Img.setPicture(dst);
        std::int16_t &count = d.RotCount[Face & 3];
        if (RightTurn)
            count = count > -3 ? std::int16_t(count - 1) : std::int16_t(0);
        else
            count = count < 3 ? std::int16_t(count + 1) : std::int16_t(0);
        background::awaitPainting(Img.record().refreshDisplay(false));
    }

    QApplication::restoreOverrideCursor();
    progress->ProgressBar1->setValue(0);
    progress->Label1->setText(QString());
    progress->hide();
    TurnRunning = false;
}

void FaceToolsController::RotateButton_Click(int face, bool rightTurn)
{
    if (face < 0 || face >= FaceCount || TurnRunning)
        return;
    bmp_rotate(*this->face(face).source, rightTurn, std::int16_t(face));
    c.redrawFace(face);
}

void FaceToolsController::FlipButton_Click(int face, bool horizontal)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    VbBool &flag = horizontal ? d.FlipH[face] : d.FlipV[face];
    flag = flag == VbTrue ? VbFalse : VbTrue;
    c.redrawFace(face);
}

void FaceToolsController::ColorButton_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    FaceControls &fc = this->face(face);
    // The dialog opens with the present colour; a cancelled dialog leaves it.
    c.cdlg->RGBResult = d.backColorOf(face);
    c.cdlg->hOwner = c.owner;
    c.cdlg->flags = 3;
    {
        DialogOpenGuard open;
        c.cdlg->ShowColor();
    }
    d.setBackColorOf(face, c.cdlg->RGBResult);
    if (face != FaceDisk) {
        // The face's view and work picture show it.
        fc.view->setBackColor(d.backColorOf(face));
        fc.work->setBackColor(d.backColorOf(face));
    }
    c.redrawFace(face);
}

bool FaceToolsController::ComposeBackStrip()
{
    if (!Picture15)
        return false;
    const QImage &back = face(FaceBack).work->surface().image();
    const SpineDesign &spine = Doc().Spine;
    const QRectF band = backstrip::Band(spine.leftCut, spine.rightCut, face(FaceBack).view->Width(), back.size());
    if (band.isEmpty())
        return false;
    using namespace backstrip;
    DrawSurface &s = Picture15->surface();
    s.Cls();
    // The left spine turned by a half turn, so that its text reads upwards.
    s.PaintPicture(c.Picture26->surface().image(), SpineWidth, Height, -SpineWidth, -Height);
    s.PaintPicture(c.Picture7->surface().image(), RightSpineLeft, 0, SpineWidth, Height);
    s.PaintPicture(back, PanelLeft, 0, PanelWidth, Height, band.x(), band.y(), band.width(), band.height());
    s.flush();
    return true;
}

QString &FaceToolsController::ExportFileOf(int face)
{
    switch (face) {
    case FaceInner: return InnerExportFile;
    case FaceFront: return FrontExportFile;
    case FaceBack: return BackExportFile;
    default: return DiskExportFile;
    }
}

QString FaceToolsController::ExportProposal(int face)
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
    static const char *const names[FaceCount] = {"Inner", "Front", "Back", "Disk"};
    const QString base = folder + QLatin1String(names[face]);
    QString candidate = base + QStringLiteral(".bmp");
    for (int n = 2; isUserFile(candidate); ++n)
        candidate = base + QStringLiteral(" %1.bmp").arg(n);
    return candidate;
}

void FaceToolsController::ExportButton_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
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
        if (face == FaceBack && Doc().Spine.replaceSides == 1) {
            if (ComposeBackStrip()) {
                picture = Picture15->surface().image();
            } else {
                // Equal cut sliders leave no back panel to export.
                seam::MsgBox(ResString(1055), seam::vbOKOnly | seam::vbCritical);
                ready = false;
            }
        } else {
            picture = this->face(face).work->surface().image();
        }
        if (ready) {
            QString why;
            if (WriteBmpFile(picture, name, &why)) {
                remembered = name;
                LastExportFolder = QFileInfo(name).absolutePath() + QLatin1Char('/');
            } else {
                seam::MsgBox(QStringLiteral("The picture could not be written to\n%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(name), why),
                             seam::vbOKOnly | seam::vbCritical, ResString(1100));
            }
        }
    }
    if (face == FaceDisk || face == FaceBack)
        c.redrawFace(face);
}

} // namespace editing
