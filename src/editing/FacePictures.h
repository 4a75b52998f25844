#pragma once
// Picture files of the faces: reading a picture once (bytes and decoded
// image) and the open dialog of the Load buttons. The face loaders themselves are members of Form2
// (LoadInner, LoadFront, LoadBack, LoadDisk).

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Qt refuses pictures whose decoded size exceeds its allocation limit; this
// raises it enough for a 100-megapixel photo (400 MB as 32-bit pixels).
constexpr int PictureAllocationLimitMB = 1024;

// The largest picture a face takes, in pixels, decided from the file's header
// before anything is decoded: a 100-megapixel photo opens, a 16000 x 16000
// picture (256 megapixels, a gigabyte decoded) is refused.
constexpr qint64 MaxPicturePixels = 120'000'000;

// Looks at the header of `path` only: whether it is a picture the loader
// reads and, where the header states its size, of at most MaxPicturePixels.
// The reason of any other answer in *why.
enum class PictureCheck { Readable, Unreadable, TooLarge };
PictureCheck CheckPictureFile(const QString &path, QString *why = nullptr);

// A picture file as read from disk: its bytes exactly as stored and the
// picture decoded from those bytes (the format is decided by the content, not
// by the name).
struct PictureFile {
    QByteArray bytes;
    QImage image;
    QImage display; // the screen's copy of it, when a display size was given
    QString error;  // why it could not be read, when it could not
};

// Reads and decodes `path`. False (with `out.error`) when the file is missing,
// unreadable, not a picture the loader understands, or larger than
// MaxPicturePixels. With a `displaySize`, also makes the display copy (see
// FacePicture).
bool ReadPictureFile(const QString &path, PictureFile &out, QSize displaySize = QSize());

// ReadPictureFile on the thread pool.
QFuture<PictureFile> ReadPictureFileInBackground(const QString &path, QSize displaySize);

// Tests: a function that each background read calls on its pool thread
// before it reads, to hold the read while the test looks at the window.
void SetBackgroundReadGate(std::function<void()> gate);

// Whether two paths name the same existing file (after resolving links, "."
// and ".." parts). False when either does not exist.
bool IsSameFile(const QString &a, const QString &b);

// The open dialog of the Load buttons: starts in `initDir` with `lastFile`
// preset. Returns the chosen path; a null QString when the dialog was cancelled.
class CdlgEx;
QString AskPictureFileName(CdlgEx &cdlg, const QString &lastFile, const QString &initDir);
