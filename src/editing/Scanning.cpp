// Scanning a face's picture: Select Twain Source chooses the scanner, each
// face's Acquire button scans onto the clipboard and puts the clipboard's
// picture into the face, with a BMP file as the face's working copy.

#include "dialogs/DialogSeam.h"
#include "model/SharedProcs.h"
#include "editing/FacePictures.h"
#include "editing/ScanDevice.h"
#include "editing/Twain.h"
#include "model/BmpFile.h"
#include "model/PrintPicture.h"
#include "model/FaceSizes.h"
#include "model/LabelGeometry.h"
#include "model/Strings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>

namespace {

// The scanned picture as a BMP file's bytes, full colour without alpha;
// empty when it cannot be encoded.
QByteArray bmpBytes(const QImage &picture)
{
    const bool convert = picture.hasAlphaChannel() || picture.format() == QImage::Format_Grayscale8 ||
                         picture.format() == QImage::Format_Grayscale16;
    return BmpBytes(convert ? picture.convertToFormat(QImage::Format_RGB32) : picture);
}

} // namespace

namespace editing {

void PictureController::installScanning()
{
    QObject *ctx = w.owner;
    QObject::connect(c.Command13, &QPushButton::clicked, ctx, [this] { Command13_Click(); });
    for (Face f : AllFaces)
        QObject::connect(face(f).acquire, &QPushButton::clicked, ctx, [this, f] { AcquireFace(f); });
}

void PictureController::ApplyScannerAvailability()
{
    const bool twain = w.scannerAvailable && w.scannerAvailable();
    c.Command13->setEnabled(twain);
    face(Face::Inner).acquire->setEnabled(twain && d.doubleSize() != 1);
    face(Face::Front).acquire->setEnabled(twain && d.singleSheet() != 1);
    face(Face::Back).acquire->setEnabled(twain);
    face(Face::Disk).acquire->setEnabled(twain);
}

void PictureController::Command13_Click()
{
    TWAIN_SelectImageSource(w.owner);
}

bool PictureController::AcquireFace(Face face)
{
    // The scan dialog offers the face's printed size as the scan area (none
    // without a label setup).
    twain::setFaceArea(w.geometry ? FaceSizeMm(*w.geometry, face, d.doubleSize() == 1) : QSizeF());
    if (!TWAIN_AcquireToClipboard(w.owner, TWAIN_ANYTYPE))
        return false;
    // The picture stays on the clipboard afterwards.
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return false;
    const LabelDocument::ChangeBurst burst(d);
    return PutScannedPicture(face, picture, true);
}

bool PictureController::PutScannedPicture(Face face, const QImage &picture, bool ShowError)
{
    if (picture.isNull())
        return false;

    // The working copy is written first, as the face loaders do: the face
    // shows the scan only when a saved project will hold it too.
    const QString tempDir = GetTempDir();
    const QString copyPath = tempDir + WorkingCopyName(face);
    QString why;
    const QByteArray bytes = bmpBytes(picture);
    // A scan is held to the design's limits as a loaded picture is.
    if (!bytes.isEmpty()
        && !FitsDesign(face, qint64(picture.width()) * picture.height(), bytes.size(), FileNameOfPath(copyPath), &why)) {
        if (ShowError)
            seam::MsgBox(why, seam::vbOKOnly | seam::vbCritical);
        return false;
    }
    if (bytes.isEmpty())
        why = ResString(1213);
    else if (tempDir.isEmpty())
        why = ResString(1197);
    else
        why = WriteWorkingCopy(copyPath, bytes);
    if (!why.isEmpty()) {
        if (ShowError)
            seam::MsgBox(ResString(1214) + QLatin1Char('\n') + copyPath + QLatin1Char('\n') + why,
                         seam::vbOKOnly | seam::vbCritical);
        return false;
    }

    d.keepWorkingCopy(face, copyPath, bytes);
    TakePicture(face, PreparedPicture(picture, QByteArray()), QStringLiteral("Unknow"));
    PrepareTurn(face);
    return true;
}

} // namespace editing
