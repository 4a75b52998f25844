// Scanning a face's picture: Select Twain Source chooses the scanner, each
// face's Acquire button scans onto the clipboard and puts the clipboard's
// picture into the face, with a BMP file as the face's working copy.

#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "document/SharedProcs.h"
#include "editing/FacePictures.h"
#include "editing/Twain.h"
#include "project/FileUtil.h"
#include "setup/FaceSizes.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

namespace {

// The picture as a BMP file's bytes; empty when it cannot be encoded.
QByteArray bmpBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, "BMP");
    const QImage img = picture.hasAlphaChannel() || picture.format() == QImage::Format_Grayscale8 ||
                               picture.format() == QImage::Format_Grayscale16
                           ? picture.convertToFormat(QImage::Format_RGB32)
                           : picture;
    if (!writer.write(img))
        return QByteArray();
    return bytes;
}

} // namespace

void Form2::InstallScanning()
{
    twainAvailable = [] { return TWAIN_IsAvailable() != 0; };
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    for (int f = 0; f < FaceCount; ++f)
        connect(faces[f].acquire, &QPushButton::clicked, this, [this, f] { AcquireFace(f); });
}

void Form2::ApplyScannerAvailability()
{
    const bool twain = twainAvailable && twainAvailable();
    Command13->setEnabled(twain);
    faces[FaceInner].acquire->setEnabled(twain && !DoubleSizeApplied);
    faces[FaceFront].acquire->setEnabled(twain && !SingleSheetApplied);
    faces[FaceBack].acquire->setEnabled(twain);
    faces[FaceDisk].acquire->setEnabled(twain);
}

void Form2::Command13_Click()
{
    TWAIN_SelectImageSource(this);
}

bool Form2::AcquireFace(int face)
{
    if (face < 0 || face >= FaceCount)
        return false;
    // The scan dialog offers the face's printed size as the scan area.
    twain::setFaceArea(FaceSizeMm(face, DoubleSizeApplied));
    if (!TWAIN_AcquireToClipboard(this, TWAIN_ANYTYPE))
        return false;
    // The picture stays on the clipboard afterwards.
    const QImage picture = QGuiApplication::clipboard()->image();
    if (picture.isNull())
        return false;
    if (!PutScannedPicture(face, picture, true))
        return false;
    redrawFace(face);
    return true;
}

bool Form2::PutScannedPicture(int face, const QImage &picture, bool ShowError)
{
    if (face < 0 || face >= FaceCount || picture.isNull())
        return false;

    // The working copy is written first, as the face loaders do: the face
    // shows the scan only when a saved project will hold it too.
    const QString tempDir = GetTempDir();
    const QString copyPath = tempDir + WorkingCopyName(face);
    QString why;
    const QByteArray bytes = bmpBytes(picture);
    if (bytes.isEmpty())
        why = QStringLiteral("The picture could not be encoded as a BMP file.");
    else if (tempDir.isEmpty())
        why = QStringLiteral("There is no temporary folder.");
    else if (!project::writeFileAtomically(copyPath, bytes, &why) && why.isEmpty())
        why = QStringLiteral("Unknown error.");
    if (!why.isEmpty()) {
        if (ShowError)
            seam::MsgBox(QStringLiteral("The scanned picture could not be saved to the temporary folder, so it was not "
                                        "put into the face. It is still on the clipboard.\n%1\n%2")
                             .arg(copyPath, why),
                         seam::vbOKOnly | seam::vbCritical);
        return false;
    }

    Doc().Pictures[face].bytes = bytes;
    TakePicture(face, picture, QStringLiteral("Unknow"));
    return true;
}
