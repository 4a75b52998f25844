#pragma once
// Picture files of the faces: reading a picture once (bytes and decoded
// image), the open dialog of the Load buttons, and the picture controller that
// puts pictures into the faces (loaded, dropped or scanned) with their working
// copies in the instance's temporary folder. The controller holds only the
// main window's controls it uses (PictureControls) and asks the window through
// PictureWindow for the rest.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class ImageControl;
class LabelGeometry;
class PictureBox;
class QCheckBox;
class QPushButton;
class QWidget;


// Qt refuses pictures whose decoded size exceeds its allocation limit; this
// raises it enough for a 100-megapixel photo (400 MB as 32-bit pixels).
constexpr int PictureAllocationLimitMB = 1024;

// The largest picture a face takes, in pixels, decided from the file's header
// before anything is decoded: a 100-megapixel photo opens, a 16000 x 16000
// picture (256 megapixels, a gigabyte decoded) is refused.
constexpr qint64 MaxPicturePixels = 120'000'000;

// The decoded pictures of all faces of a design together: at most this many
// pixels (1.2 GB as 32-bit pixels), so that any design, and any project
// opened, stays well under 1.5 GB. A picture that would take the design over
// it is refused before it is decoded, and so is a project over it.
constexpr qint64 MaxDesignPixels = 300'000'000;

// The largest picture for which a spare for its first quarter turn is made
// beforehand (a 24-megapixel photo).
constexpr qint64 TurnSpareUpToPixels = 25'000'000;

// The picture files of all faces of a design together: at most this many
// bytes. A project holds them beside its texts and states, and may hold 256
// MiB in all: a picture that would take the design over this is refused when
// it is loaded, so that whatever loads can be saved and opened again.
constexpr qint64 MaxDesignPictureBytes = qint64(240) * 1024 * 1024;

// The size in pixels that the header of `path` states; an invalid size when
// the file is no picture the loader reads or its header states none.
QSize PictureFileSize(const QString &path);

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
    QByteArray sha256; // KeptFile::digest of the bytes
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

// Writes a face's working copy `bytes` to `copyPath` (replaced only by a
// complete file). Why it could not be written; an empty text when it was.
QString WriteWorkingCopy(const QString &copyPath, const QByteArray &bytes);

class QMimeData;

namespace editing {

// The user's own files, which an export never proposes to overwrite: every
// picture put into a face and every project opened or saved in this run.
class UserFiles {
public:
    // Notes `path` (made absolute); an empty path is ignored.
    void note(const QString &path);
    // Whether `candidate` names one of the noted files (also through another
    // spelling of the same file).
    bool contains(const QString &candidate) const;
    const QStringList &list() const { return m_files; }

private:
    QStringList m_files;
};

// The controls of one face that the picture controller uses.
struct PictureFace {
    PictureBox *view = nullptr;     // takes the drops; its size gives the display copy's
    PictureBox *work = nullptr;     // what it drew of an old picture goes with it
    ImageControl *source = nullptr; // the face's picture
    PictureBox *holder = nullptr;   // Tag "A" once a picture was put into the face
    QWidget *nameBox = nullptr;     // its Tag names the picture
    QCheckBox *useImage = nullptr;
    QPushButton *load = nullptr, *acquire = nullptr;
    QPushButton *rotL = nullptr, *rotR = nullptr, *flipH = nullptr, *flipV = nullptr;
};

// The controls of a window face that the face pictures use.
inline PictureFace pictureFaceOf(const FaceControls &fc)
{
    return {.view = fc.view,
            .work = fc.work,
            .source = fc.source,
            .holder = fc.holder,
            .nameBox = fc.nameBox,
            .useImage = fc.useImage,
            .load = fc.load,
            .acquire = fc.acquire,
            .rotL = fc.rotL,
            .rotR = fc.rotR,
            .flipH = fc.flipH,
            .flipV = fc.flipV};
}

// The main window's controls that the picture controller uses.
struct PictureControls {
    FaceArray<PictureFace> faces{};
    QCheckBox *Check9 = nullptr;      // Use Disk Mask: usable once the disc has a picture
    QPushButton *Command13 = nullptr; // Select Twain Source
};

// What the picture controller asks of the main window.
struct PictureWindow {
    QWidget *owner = nullptr;                 // owner of dialogs and the drop filter
    CdlgEx *cdlg = nullptr;                   // the window's dialog object
    std::function<bool()> scannerAvailable;   // a scanner library is present on this machine
    const LabelGeometry *geometry = nullptr;  // the label setup that sizes the faces (scan areas)
};

class PictureController {
public:
    // `doc` is the design the faces show; it must outlive the controller.
    PictureController(LabelDocument &doc, PictureControls controls, PictureWindow window, UserFiles &userFiles)
        : d(doc), c(std::move(controls)), w(std::move(window)), m_userFiles(userFiles)
    {
    }

    // Connects the Load buttons and the file drops on the four views.
    void install();
    // Connects Select Twain Source and the Acquire buttons.
    void installScanning();

    // Face loader: puts a picture file into the face (its source image, holder,
    // name box and working copy) and resets its quarter turns and flips; an
    // empty name clears the face's picture. Does not redraw. A picture that
    // cannot be read, or whose working copy cannot be written, changes nothing
    // and is reported when ShowError is true. Returns whether the face took it.
    bool LoadFacePicture(Face face, const QString &FileName, bool ShowError);
    // Puts a picture read by ReadPictureFile from FileName into the face: its
    // working copy is written (or, with moveFrom, that file is moved into its
    // place), its bytes kept, the picture taken. False (face unchanged) when
    // the working copy cannot be made; reported when ShowError is true.
    bool PutPictureFile(Face face, const QString &FileName, PictureFile &&pic, bool ShowError,
                        const QString &moveFrom = QString());
    // Puts a decoded picture into a face: source image, holder (Tag "A"), name
    // box Tag, quarter turns and flips reset, picture controls enabled. The
    // display copy is `display` when one was made for FaceDisplaySize(face),
    // else it is made here (on the pool, while the window paints).
    void TakePicture(Face face, const QImage &picture, const QString &nameTag, const QImage &display = QImage());
    // The pixel size at which the face's view shows its picture.
    QSize FaceDisplaySize(Face face);
    // Whether a picture of `pixels` pixels from a file of `bytes` bytes may
    // take the place of the face's picture beside the other faces' pictures
    // (MaxDesignPixels, MaxDesignPictureBytes). False with the message, which
    // names the face or the picture, in *why.
    bool FitsDesign(Face face, qint64 pixels, qint64 bytes, const QString &pictureName, QString *why) const;
    // Enables the controls that act on a face's picture (Use Image, the
    // quarter-turn and flip buttons and, for the disc, Use Disk Mask) when
    // the face shows a picture, and disables them when it shows none: a face
    // whose picture a project holds but this machine cannot decode is one
    // without a picture, whatever the project's saved states say of them.
    void EnablePictureControls(Face face, bool withPicture);
    // Lets every face's picture go before a project's pictures are decoded:
    // each face is cleared as by an empty name, and what its work picture
    // would draw of the old picture goes too (the caller draws the faces
    // again), so that the old and the new pictures never take memory side
    // by side.
    void ReleaseAllPictures();
    // Makes the spare for the next quarter turn on the pool, for the face's
    // picture (none: the largest of the design), when that picture has at most
    // TurnSpareUpToPixels and at most a fifth of the design's pixels, and the
    // pictures and the spare together stay within MaxDesignPixels. Otherwise
    // no spare is kept, and the first turn maps fresh memory (of large pages where the system
    // offers them) behind its progress window.
    void PrepareTurn(std::optional<Face> face);
    // A Load button: the open dialog, then the face loader and a redraw.
    void LoadButton_Click(Face face);
    // A drop on a face's view: loads the first dropped file. False (and nothing
    // happens) when the data carries no local file.
    bool FaceDrop(Face face, const QMimeData *data);
    // The file last picked in each Load button's dialog.
    QString InnerFile, FrontFile, BackFile, DiskFile;
    QString &LastFileOf(Face face);

    // Scanning (editing/Scanning.cpp).
    // Enables Select Twain Source and the Acquire buttons when this machine
    // has the scanner library, except the front inner's and the front's while
    // Double size / Single sheet covers them.
    void ApplyScannerAvailability();
    void Command13_Click(); // Select Twain Source
    // An Acquire button: scans onto the clipboard and puts the clipboard's
    // picture into the face. Returns whether the face took a scanned picture.
    bool AcquireFace(Face face);
    // Puts a scanned picture into the face as a loaded picture, with a BMP
    // working copy and the name "Unknow"; does not redraw. False (and the face
    // is unchanged) when the picture is empty or its working copy cannot be
    // written (reported when ShowError is true).
    bool PutScannedPicture(Face face, const QImage &picture, bool ShowError);

private:
    PictureFace &face(Face f) { return c.faces[f]; }
    LabelDocument &d;
    PictureControls c;
    PictureWindow w;
    UserFiles &m_userFiles;
};

} // namespace editing
