#pragma once
// Reading a project archive for an opening: everything the archive holds,
// read and checked, before anything of the current design is touched. Plain
// functions: no document, no widgets, no messages; the caller shows a refusal
// ("Project opening error!" followed by the reason) and applies a reading.
//
// What is read, in this order (the first failure refuses the project):
//   1. the signature: a regular file whose first two bytes are "PK"
//      (reason 1198, "This is not a project file.");
//   2. the temporary folder given must not be empty (1197); a folder of its
//      own, "open-XXXXXX", is made in it for the unpacking (1199 with the
//      system's reason);
//   3. the archive is unpacked there by projectUnzipRules() (the unpacking's
//      reason, see ZipArchive.h);
//   4. the text-object file, at most MaxProjectBytes (TextObjectFile.h);
//   5. the control-state file, at most MaxControlStateBytes, split and
//      resolved against ControlStateTable() (ControlStateFile.h);
//   6. the faces' pictures, by their headers only, nothing decoded: a face
//      holds a picture when its working-copy entry unpacked to a non-empty
//      file. A picture of more pixels than PictureBudgets::picturePixels
//      (1107 and the header's size, 1204), pictures of more pixels together
//      than designPixels (1195, naming the face that takes them over), and
//      picture files of more bytes together than designPictureBytes (1260,
//      naming every face with a picture and its share, 1261) refuse the
//      project. A picture whose header cannot be read is not refused here:
//      it fails its decoding, and the opening leaves its face empty;
//   7. the UTF-8 texts, when the entry is there: put in place of the pieces'
//      texts where they agree (Utf8TextsFile.h). The entry is an addition:
//      one that cannot be read leaves the pieces' texts, and never refuses.
// The information text is unpacked but not read.
//
// A reason never names the unpacking folder: the entry alone is named.
//
// What a reading leaves: the unpacking folder belongs to the reading and is
// removed with it (the last copy of `staging`), with whatever the caller has
// not moved out of it. A refused project leaves nothing behind, and never
// changes a file outside that folder.

#include "model/ControlStateFile.h"
#include "model/LabelDocument.h"
#include "model/TextObjectFile.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <array>
#include <memory>

namespace project {

// The limits an opening holds a project's pictures to (those the program
// holds every design to; see the face pictures).
struct PictureBudgets {
    qint64 picturePixels = 0;      // one picture, as its header states it
    qint64 designPixels = 0;       // the pictures of all faces together
    qint64 designPictureBytes = 0; // the picture files of all faces together
};

// Which check refused a project.
enum class ProjectRefusal : std::uint8_t {
    None,              // read and checked
    NotAProject,       // 1: no regular file, or no "PK" signature
    NoTemporaryFolder, // 2: the temporary folder given is empty
    NoUnpackingFolder, // 2: the unpacking folder could not be made
    Unpacking,         // 3
    TextObjects,       // 4
    ControlStates,     // 5
    PictureTooLarge,   // 6: one picture
    DesignPixels,      // 6: the pictures together, in pixels
    DesignPictureBytes // 6: the picture files together, in bytes
};

struct ProjectReading {
    ProjectRefusal refusal = ProjectRefusal::None;
    // The reason of a refusal, as the message shows it after the opening's
    // own sentence; empty for a project that was read.
    QString reason;
    bool read() const { return refusal == ProjectRefusal::None; }

    // What a project that was read holds (default values otherwise).
    TextObjectSections texts;         // with the UTF-8 texts in place
    QVector<StateAssignment> states;  // resolved, with the UTF-8 spine texts in place
    // Per face: the unpacked file of the face's picture; empty for a face
    // without one.
    FaceArray<QString> pictures;

    // The folder the archive was unpacked into, ending in "/" (empty when
    // none was made, and for a refused project).
    QString stageDir;
    // The unpacking folder that ReadProject made (null when none was, and
    // for a refused project, whose folder is already gone). Its
    // files may be moved out; the folder and the rest go with the last copy.
    std::shared_ptr<QTemporaryDir> staging;
    // The path an entry of the archive was unpacked to (whether it is there
    // or not); empty without an unpacking folder.
    QString stagedPath(const QString &entry) const;
};

// Reads the project archive at `path`, unpacking it into a new folder in
// `tempDir` (the instance's temporary folder), as described above.
ProjectReading ReadProject(const QString &path, const QString &tempDir, const PictureBudgets &budgets);

// Steps 4 to 7 over an archive already unpacked into `stageDir`: what the
// folder holds, read and checked. The reading does not own the folder
// (`staging` stays null) and leaves its files alone.
ProjectReading ReadUnpackedProject(const QString &stageDir, const PictureBudgets &budgets);

} // namespace project
