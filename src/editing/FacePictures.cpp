// Putting a picture into a face: the face loaders, the Load buttons and file
// drops on the face views, and the working copies of the face pictures in the
// instance's temporary folder.

#include "editing/FacePictures.h"
#include "model/AppState.h"
#include "document/FaceWidgets.h"
#include "model/QuarterTurn.h"

#include "dialogs/CdlgEx.h"

#include "dialogs/DialogSeam.h"
#include "model/Background.h"
#include "model/FacePicture.h"
#include "model/PrintPicture.h"
#include "document/Renderer.h"
#include "model/SharedProcs.h"
#include "model/FileUtil.h"
#include "model/KeptFile.h"
#include "model/Strings.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

void raiseAllocationLimit()
{
    if (QImageReader::allocationLimit() < PictureAllocationLimitMB)
        QImageReader::setAllocationLimit(PictureAllocationLimitMB);
}

// The first dropped file, or an empty text when the data carries no local file.
QString firstDroppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}

// Takes file drops on the four face views. It knows the views and the drop
// handler only, never the window, so that events the views get while the
// window is being taken down reach nothing of it.
class FaceDropFilter : public QObject {
public:
    using DropHandler = std::function<bool(Face face, const QMimeData *data)>;
    FaceDropFilter(QObject *parent, const QList<QWidget *> &views, DropHandler onDrop)
        : QObject(parent), m_onDrop(std::move(onDrop))
    {
        for (QWidget *v : views)
            m_views.append(v);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const std::optional<Face> face = faceOf(o);
        if (!face)
            return false;
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *de = static_cast<QDropEvent *>(e);
            if (firstDroppedFile(de->mimeData()).isEmpty()) {
                de->ignore();
            } else {
                // Always a copy: the dropped file stays where it is.
                de->setDropAction(Qt::CopyAction);
                de->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *de = static_cast<QDropEvent *>(e);
            if (m_onDrop && m_onDrop(*face, de->mimeData())) {
                de->setDropAction(Qt::CopyAction);
                de->accept();
            } else {
                de->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::optional<Face> faceOf(const QObject *o) const
    {
        for (int f = 0; f < m_views.size(); ++f)
            if (o == m_views[f].data())
                return faceAt(f);
        return std::nullopt;
    }

    QList<QPointer<QWidget>> m_views;
    DropHandler m_onDrop;
};

// The header check of an open picture file (read from its current position).
PictureCheck checkPictureHeader(QIODevice &device, QString *why)
{
    QImageReader probe(&device);
    probe.setDecideFormatFromContent(true);
    if (!probe.canRead()) {
        if (why)
            *why = WithReason(ResString(1210), probe.errorString());
        return PictureCheck::Unreadable;
    }
    const QSize size = probe.size();
    if (size.isValid() && qint64(size.width()) * qint64(size.height()) > MaxPicturePixels) {
        if (why)
            *why = ResString(1204)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(MaxPicturePixels / 1'000'000);
        return PictureCheck::TooLarge;
    }
    return PictureCheck::Readable;
}

} // namespace

PictureCheck CheckPictureFile(const QString &path, QString *why)
{
    QFile f(path);
    if (!files::openRegularFile(f, path)) {
        if (why)
            *why = ResString(1205);
        return PictureCheck::Unreadable;
    }
    return checkPictureHeader(f, why);
}

QSize PictureFileSize(const QString &path)
{
    QFile f(path);
    if (!files::openRegularFile(f, path))
        return QSize();
    QImageReader probe(&f);
    probe.setDecideFormatFromContent(true);
    return probe.canRead() ? probe.size() : QSize();
}

namespace {
QMutex gateMutex;
std::function<void()> readGate; // guarded by gateMutex
} // namespace

void SetBackgroundReadGate(std::function<void()> gate)
{
    QMutexLocker lock(&gateMutex);
    readGate = std::move(gate);
}

QFuture<PictureFile> ReadPictureFileInBackground(const QString &path, QSize displaySize)
{
    raiseAllocationLimit();
    return background::run<PictureFile>([path, displaySize] {
        std::function<void()> gate;
        {
            QMutexLocker lock(&gateMutex);
            gate = readGate;
        }
        if (gate)
            gate();
        PictureFile out;
        ReadPictureFile(path, out, displaySize);
        return out;
    });
}

bool ReadPictureFile(const QString &path, PictureFile &out, QSize displaySize)
{
    out = PictureFile();
    raiseAllocationLimit();
    const QFileInfo info(path);
    if (!info.exists()) {
        out.error = ResString(1206);
        return false;
    }
    if (!info.isFile()) {
        out.error = ResString(1207);
        return false;
    }
    QFile f(path);
    if (!files::openRegularFile(f, path, &out.error)) {
        return false;
    }
    // Look at the header before reading a file that is no picture at all, or
    // one too large to decode.
    if (checkPictureHeader(f, &out.error) != PictureCheck::Readable)
        return false;
    if (!f.seek(0)) {
        out.error = WithReason(ResString(1205), f.errorString());
        return false;
    }
    // The bytes are read once: the picture shown and the working copy come
    // from the same read.
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        out.error = WithReason(ResString(1205), f.errorString());
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Decoded into memory of large pages where the system offers them (the
    // reader writes into a picture of its size and format as it is given;
    // what it states of a damaged file may be anything, and then it makes
    // its own picture).
    const int stated = int(reader.imageFormat()); // compared as a number: it may be none of the formats
    QImage image;
    for (QImage::Format known : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
        if (stated == int(known))
            image = NewPictureImage(reader.size(), known);
    if (!reader.read(&image))
        image = QImage();
    if (image.isNull()) {
        out.error = WithReason(ResString(1210), reader.errorString());
        return false;
    }
    buffer.close();
    // Full colour once, before anything scales it, with its print encoding;
    // premultiplied where it was decoded, so that it is never there twice
    // (the pictures of a project are decoded side by side).
    image = PreparedPicture(FullColourInPlace(std::move(image)), bytes);
    if (!displaySize.isEmpty())
        out.display = ReducedCopy(image, displaySize);
    // The digest the held working copy is checked against, made here on the
    // reading thread rather than on the window's.
    out.sha256 = KeptFile::digest(bytes);
    out.bytes = std::move(bytes);
    out.image = std::move(image);
    return true;
}

bool IsSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QString AskPictureFileName(CdlgEx &cdlg, const QString &lastFile, const QString &initDir)
{
    cdlg.filename = lastFile;
    cdlg.Filter = ResString(1059);
    cdlg.InitDir = initDir;
    cdlg.ShowOpen();
    return cdlg.Cancel() ? QString() : cdlg.filename;
}

QString WriteWorkingCopy(const QString &copyPath, const QByteArray &bytes)
{
    QString error;
    if (files::writeFileAtomically(copyPath, bytes, &error))
        return QString();
    return error.isEmpty() ? ResString(1208) : error;
}

namespace editing {

void UserFiles::note(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!m_files.contains(full))
        m_files.append(full);
}

bool UserFiles::contains(const QString &candidate) const
{
    const QString full = QFileInfo(candidate).absoluteFilePath();
    for (const QString &u : m_files)
        if (u == full || IsSameFile(u, full))
            return true;
    return false;
}

bool PictureController::LoadFacePicture(Face face, const QString &FileName, bool ShowError)
{
    PictureFace &fc = this->face(face);

    if (FileName.isEmpty()) {
        // Clearing keeps the holder's Tag, the working copy, the turns and
        // flips and the Enabled states: a project that is being opened puts
        // its own values back afterwards.
        d.setPictureName(face, QStringLiteral("Unknow"));
        setTag(fc.nameBox, d.pictureName(face));
        fc.source->setPicture(QImage()); // the document signals the change
        fc.holder->surface().setImage(QImage());
        // The memory kept for turns goes with the picture.
        ReleaseTurnBuffer();
        fc.holder->update();
        return true;
    }

    // Everything that can fail comes first; the face changes only once the
    // picture is read and its working copy is written, so that what the face
    // shows and what a saved project holds never differ. A picture that the
    // design cannot hold is refused from its header, before it is decoded.
    const auto refuse = [ShowError](const QString &why) {
        if (ShowError)
            seam::MsgBox(why, seam::vbOKOnly | seam::vbCritical);
        return false;
    };
    // (One larger than any face takes is refused by the reading below, with
    // the loader's own message.)
    QString why;
    const QSize announced = PictureFileSize(FileName);
    const qint64 announcedPixels = announced.isValid() ? qint64(announced.width()) * announced.height() : 0;
    if (announcedPixels <= MaxPicturePixels
        && !FitsDesign(face, announcedPixels, QFileInfo(FileName).size(), FileNameOfPath(FileName), &why))
        return refuse(why);
    // The file is read and decoded on the pool while the window paints. The
    // memory kept for the next turn goes to the new picture.
    ReleaseTurnBuffer();
    PictureFile pic;
    {
        QFuture<PictureFile> read = ReadPictureFileInBackground(FileName, FaceDisplaySize(face));
        background::awaitPainting(read);
        pic = read.result();
    }
    if (pic.image.isNull())
        return refuse(ResString(1107));
    // The file may have changed since its header was looked at.
    if (!FitsDesign(face, qint64(pic.image.width()) * pic.image.height(), pic.bytes.size(), FileNameOfPath(FileName),
                    &why))
        return refuse(why);
    if (!PutPictureFile(face, FileName, std::move(pic), ShowError))
        return false;
    PrepareTurn(face);
    return true;
}

bool PictureController::FitsDesign(Face face, qint64 pixels, qint64 bytes, const QString &pictureName,
                                   QString *why) const
{
    const qint64 otherPixels = d.picturePixels(face);
    qint64 otherBytes = 0;
    for (Face f : AllFaces)
        if (f != face)
            otherBytes += d.picture(f).keptSize();
    const auto mega = [](qint64 pixels) { return QString::number(double(pixels) / 1e6, 'f', 1); };
    const auto mib = [](qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); };
    if (otherPixels + pixels > MaxDesignPixels) {
        if (why)
            *why = ResString(1190)
                       .arg(FaceNameInMessages(face), mega(pixels), mega(otherPixels))
                       .arg(MaxDesignPixels / 1'000'000);
        return false;
    }
    if (otherBytes + bytes > MaxDesignPictureBytes) {
        if (why)
            *why = ResString(1196)
                       .arg(QLatin1Char('"') + pictureName + QLatin1Char('"'), mib(bytes), mib(otherBytes + bytes))
                       .arg(MaxDesignPictureBytes >> 20);
        return false;
    }
    return true;
}

void PictureController::ReleaseAllPictures()
{
    for (Face f : AllFaces) {
        LoadFacePicture(f, QString(), false);
        face(f).work->surface().setDeferredPaint({});
    }
}

void PictureController::PrepareTurn(std::optional<Face> face)
{
    // The face's picture, or the largest of the design.
    QSize size;
    if (face) {
        size = d.picture(*face).image().size();
    } else {
        for (Face f : AllFaces) {
            const QSize s = d.picture(f).image().size();
            if (qint64(s.width()) * s.height() > qint64(size.width()) * size.height())
                size = s;
        }
    }
    // Made beforehand only where it serves and the memory allows: for a
    // picture of up to TurnSpareUpToPixels (a larger one's first turn maps
    // its own memory behind the progress window), and only while the spare
    // stays within a fifth of the design's pictures (so that one picture, or
    // a few like it, never lies in memory twice without a turn).
    const qint64 pixels = qint64(size.width()) * size.height();
    const qint64 design = d.picturePixels();
    if (size.isEmpty() || pixels > TurnSpareUpToPixels || 5 * pixels > design
        || design + pixels > MaxDesignPixels) {
        // Nor is one kept (the memory of a turned picture just replaced).
        ReleaseTurnBuffer();
        return;
    }
    PrepareTurnBuffer(size);
}

namespace {
// Moves `from` over `to` in one step (a link at `to` is replaced, not
// followed). False when that cannot be done (another file system, say).
bool moveIntoPlace(const QString &from, const QString &to)
{
    return !from.isEmpty() && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

bool PictureController::PutPictureFile(Face face, const QString &FileName, PictureFile &&pic, bool ShowError,
                                       const QString &moveFrom)
{
    const QString tempDir = GetTempDir();
    const QString copyPath = tempDir + WorkingCopyName(face);
    // The working copy itself (a project being opened hands it back) is
    // neither rewritten nor removed.
    if (!IsSameFile(FileName, copyPath)) {
        QString why;
        if (tempDir.isEmpty()) {
            why = ResString(1197);
        } else if (!moveIntoPlace(moveFrom, copyPath)) {
            // Written on the pool, so that the window paints while the disk works.
            const QByteArray bytes = pic.bytes;
            QFuture<QString> write =
                background::run<QString>([copyPath, bytes] { return WriteWorkingCopy(copyPath, bytes); });
            background::awaitPainting(write);
            why = write.result();
        }
        if (!why.isEmpty()) {
            if (ShowError)
                seam::MsgBox(ResString(1209) + QLatin1Char('\n') + copyPath + QLatin1Char('\n') + why,
                             seam::vbOKOnly | seam::vbCritical);
            return false;
        }
    }

    // The working copy is held open instead of its bytes.
    d.keepWorkingCopy(face, copyPath, pic.bytes, pic.sha256);
    pic.bytes = QByteArray();
    m_userFiles.note(FileName);
    TakePicture(face, pic.image, FileNameOfPath(FileName), pic.display);
    return true;
}

QSize PictureController::FaceDisplaySize(Face face)
{
    const PictureFace &fc = this->face(face);
    return DisplaySizeFor(fc.view->surface().image().size(), QSizeF(fc.work->ScaleWidth(), fc.work->ScaleHeight()));
}

void PictureController::TakePicture(Face face, const QImage &taken, const QString &nameTag, const QImage &display)
{
    // A decoded picture is full colour already (shared, not copied).
    const QImage picture = FullColourPicture(taken);
    PictureFace &fc = this->face(face);
    // The face's one picture: nothing copies it.
    FacePicture &record = fc.source->record();
    const QSize displaySize = FaceDisplaySize(face);
    if (!display.isNull() && displaySize.isValid()) {
        record.setImage(picture, display, displaySize);
    } else {
        record.setImage(picture);
        record.setDisplaySize(displaySize);
        background::awaitPainting(record.refreshDisplay(false));
    }
    d.pictureChanged(face);
    d.setRotCount(face, 0);
    if (face == Face::Disk) {
        // A first picture puts the disc's picture in use.
        d.setSourceTag(Face::Disk, QString());
        setTag(fc.source, d.sourceTag(Face::Disk));
    }
    d.setPictureName(face, nameTag);
    setTag(fc.nameBox, nameTag);

    // The holder only says that a picture was put in (its Tag): the picture
    // is the face's one, and the picture as loaded is derived from it when a
    // print needs it (UnturnedPicture), never kept beside it.
    fc.holder->surface().setImage(QImage());
    d.setHolderTag(face, QStringLiteral("A"));
    setTag(fc.holder, d.holderTag(face));

    EnablePictureControls(face, true);
    d.setFlipH(face, VbFalse);
    d.setFlipV(face, VbFalse);
}

void PictureController::EnablePictureControls(Face face, bool withPicture)
{
    PictureFace &fc = this->face(face);
    fc.useImage->setEnabled(withPicture);
    if (face == Face::Disk)
        c.Check9->setEnabled(withPicture);
    for (QPushButton *b : {fc.flipH, fc.flipV, fc.rotL, fc.rotR})
        b->setEnabled(withPicture);
}

QString &PictureController::LastFileOf(Face face)
{
    switch (face) {
    case Face::Inner: return InnerFile;
    case Face::Front: return FrontFile;
    case Face::Back: return BackFile;
    default: return DiskFile;
    }
}

void PictureController::LoadButton_Click(Face face)
{
    QString path;
    {
        DialogOpenGuard open;
        path = AskPictureFileName(*w.cdlg, LastFileOf(face), App().LastImageFolder);
    }
    if (path.isEmpty())
        return;
    // The folder part with its trailing separator (a file name on this system may hold a backslash).
    App().LastImageFolder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    LastFileOf(face) = path;
    const LabelDocument::ChangeBurst burst(d);
    LoadFacePicture(face, path, true);
}

bool PictureController::FaceDrop(Face face, const QMimeData *data)
{
    const QString file = firstDroppedFile(data);
    if (file.isEmpty())
        return false;
    const LabelDocument::ChangeBurst burst(d);
    LoadFacePicture(face, file, true);
    return true;
}

void PictureController::install()
{
    raiseAllocationLimit();
    QObject *ctx = w.owner;
    for (Face f : AllFaces)
        QObject::connect(face(f).load, &QPushButton::clicked, ctx, [this, f] { LoadButton_Click(f); });
    QList<QWidget *> views;
    for (const PictureFace &fc : c.faces)
        views.append(fc.view);
    auto *filter = new FaceDropFilter(w.owner, views, [this](Face face, const QMimeData *data) { return FaceDrop(face, data); });
    for (PictureFace &fc : c.faces) {
        fc.view->setAcceptDrops(true);
        fc.view->installEventFilter(filter);
    }
}

} // namespace editing
