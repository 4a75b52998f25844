// The face tools of the main window: quarter turns of a face's picture with
// the progress window, the H and V flips, the background colour and the
// export of a composed face as a BMP file.

#include "editing/FaceTools.h"
#include "model/AppState.h"

#include "model/BackStrip.h"
#include "model/Background.h"
#include "model/BmpFile.h"
#include "model/FacePicture.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "editing/Form4.h"
#include "model/FileUtil.h"
#include "model/SpineDesign.h"
#include "model/Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QMutex>
#include <QMutexLocker>
#include <QProgressBar>
#include <QSet>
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

// The pixel memory of turned pictures. A picture and its quarter turn have the
// same byte count, so the memory one turn lets go is the next turn's target.
// One such block is kept for the whole program (the spare): the picture a
// turn replaces becomes it, and after a load a block of the new picture's
// size is made and touched on the pool, so that even the first turn writes
// into memory already mapped instead of a fresh block whose every page faults
// on first touch.
struct PixelStore {
    QImage keeper;                 // a picture whose memory is reused, or null
    std::unique_ptr<uchar[]> owned; // memory made for the spare, or null
    uchar *data = nullptr;         // set once the memory is taken for a turn
    qsizetype size = 0;
};

QMutex spareMutex;
PixelStore *spareStore = nullptr;         // guarded by spareMutex
QSet<const uchar *> storesInUse;          // guarded by spareMutex: memory of turned pictures
QFuture<bool> preparing;                  // guarded by spareMutex: the spare being made
std::shared_ptr<QAtomicInt> stopPreparing; // guarded by spareMutex
qsizetype preparingSize = 0;              // guarded by spareMutex

// Buffers smaller than this are not worth keeping.
constexpr qsizetype KeepFrom = 4 << 20;

// Makes `store` the spare; the one it replaces goes.
void keepAsSpare(PixelStore *store)
{
    if (store && store->size < KeepFrom) {
        delete store;
        return;
    }
    {
        QMutexLocker lock(&spareMutex);
        std::swap(store, spareStore);
    }
    delete store;
}

void releaseStore(void *info)
{
    auto *store = static_cast<PixelStore *>(info);
    {
        QMutexLocker lock(&spareMutex);
        storesInUse.remove(store->data);
    }
    keepAsSpare(store);
}

// Waits for a spare being made (asking it to stop when `stop`).
void awaitPreparing(bool stop)
{
    QFuture<bool> running;
    {
        QMutexLocker lock(&spareMutex);
        running = preparing;
        if (stop && stopPreparing)
            stopPreparing->storeRelaxed(1);
    }
    if (running.isValid())
        running.waitForFinished();
}

// Whether a block of `have` bytes serves as one of `need`.
bool fits(qsizetype have, qsizetype need) { return have >= need && have - need <= need / 16; }

PixelStore *newStore(qsizetype size)
{
    auto *store = new (std::nothrow) PixelStore;
    if (!store)
        return nullptr;
    // One line of the whole size: memory of large pages where the system
    // offers them, as the decoded pictures have.
    if (size % 4 == 0 && size / 4 <= std::numeric_limits<int>::max() / 4)
        store->keeper = NewPictureImage(QSize(int(size / 4), 1), QImage::Format_RGB32);
    if (!store->keeper.isNull()) {
        store->data = store->keeper.bits();
    } else {
        store->owned.reset(new (std::nothrow) uchar[size_t(size)]);
        if (!store->owned) {
            delete store;
            return nullptr;
        }
        store->data = store->owned.get();
    }
    store->size = size;
    return store;
}

PixelStore *takeStore(qsizetype size)
{
    awaitPreparing(false);
    PixelStore *spare;
    {
        QMutexLocker lock(&spareMutex);
        spare = std::exchange(spareStore, nullptr);
    }
    if (spare && fits(spare->size, size)) {
        if (spare->keeper.isNull())
            return spare;
        // A picture kept as the spare is reused once nothing else holds it
        // (the only reference: bits() makes no copy).
        if (spare->keeper.isDetached()) {
            spare->data = spare->keeper.bits();
            return spare;
        }
    }
    // A spare of another size is given back before the new block is made,
    // so the two never take memory side by side.
    delete spare;
    return newStore(size);
}

qsizetype turnedBytes(QSize size)
{
    if (size.isEmpty())
        return 0;
    const qsizetype stride = qsizetype(size.height()) * 4;
    if (stride > std::numeric_limits<int>::max())
        return 0;
    return stride * size.width();
}

} // namespace

void ReleaseTurnBuffer()
{
    awaitPreparing(true);
    PixelStore *spare;
    {
        QMutexLocker lock(&spareMutex);
        spare = std::exchange(spareStore, nullptr);
    }
    delete spare;
}

qsizetype TurnBufferBytes()
{
    QMutexLocker lock(&spareMutex);
    return spareStore ? spareStore->size : 0;
}

void KeepForNextTurn(QImage &&picture)
{
    // The picture may still be held elsewhere for a moment (a redraw pending
    // with it): it is kept all the same, and reused once it is the spare's alone.
    if (picture.isNull() || picture.sizeInBytes() < KeepFrom)
        return;
    {
        QMutexLocker lock(&spareMutex);
        // The memory of a turned picture comes back by itself when it goes.
        if (storesInUse.contains(picture.constBits()))
            return;
    }
    auto *store = new (std::nothrow) PixelStore;
    if (!store)
        return;
    store->keeper = std::move(picture);
    store->size = store->keeper.sizeInBytes();
    awaitPreparing(true);
    keepAsSpare(store);
}

void PrepareTurnBuffer(QSize pictureSize)
{
    const qsizetype size = turnedBytes(pictureSize);
    if (size < KeepFrom)
        return;
    {
        QMutexLocker lock(&spareMutex);
        if (spareStore && fits(spareStore->size, size))
            return;
        if (preparing.isValid() && !preparing.isFinished() && fits(preparingSize, size))
            return;
    }
    awaitPreparing(true);
    QMutexLocker lock(&spareMutex);
    if (spareStore && fits(spareStore->size, size))
        return;
    // The old spare goes before the new one is made.
    delete std::exchange(spareStore, nullptr);
    auto stop = std::make_shared<QAtomicInt>(0);
    stopPreparing = stop;
    preparingSize = size;
    preparing = background::run<bool>([size, stop] {
        PixelStore *store = newStore(size);
        if (!store)
            return false;
        // One write a page maps the memory; the pool's threads share the pages.
        constexpr qsizetype Page = 4096, Chunk = 256;
        const qsizetype pages = (size + Page - 1) / Page;
        uchar *const data = store->data;
        background::parallelFor(int((pages + Chunk - 1) / Chunk), 1, [&](int from, int to) {
            for (qsizetype c = from; c < to && !stop->loadRelaxed(); ++c)
                for (qsizetype p = c * Chunk; p < std::min(pages, (c + 1) * Chunk); ++p)
                    data[p * Page] = 0;
        });
        if (stop->loadRelaxed()) {
            delete store;
            return false;
        }
        QMutexLocker lock(&spareMutex);
        delete std::exchange(spareStore, store);
        return true;
    });
}

QImage TurnTarget(const QImage &src)
{
    if (src.isNull())
        return QImage();
    const int w = src.height(), h = src.width();
    const qsizetype stride = qsizetype(w) * 4;
    const qsizetype size = turnedBytes(src.size());
    if (size <= 0 || h <= 0)
        return QImage();
    PixelStore *store = takeStore(size);
    if (!store)
        return QImage();
    {
        QMutexLocker lock(&spareMutex);
        storesInUse.insert(store->data);
    }
    QImage dst(store->data, w, h, stride, QImage::Format_RGB32, releaseStore, store);
    if (dst.isNull()) {
        releaseStore(store);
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
    QImage src = OpaqueOnWhite(Img.picture());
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
        dst = QImage();
        // The picture replaced is not kept beside the turned one: its memory
        // is the next turn's target.
        KeepForNextTurn(std::move(src));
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
    const SpineDesign &spine = Doc().Spine;
    return backstrip::Compose(Picture15->surface(), c.Picture26->surface().image(), c.Picture7->surface().image(),
                              face(FaceBack).work->surface().image(), spine.leftCut, spine.rightCut,
                              face(FaceBack).view->Width());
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
