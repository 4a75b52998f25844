#pragma once
// Packing the pieces of a project into a ZIP archive and unpacking one again,
// over minizip. Plain functions: no widgets, no messages; the caller reports a
// false result ("Project saving error!" / "Project opening error!").
//
// Archive shape written by ZipFiles: one entry per stored file, in the order
// given; entry names are the bare file names in Windows-1252; every entry is
// deflated at level 1 with no extra fields and no comments; its DOS date and
// time are the file's creation time (its modification time where the file
// system keeps none) in local time, or one fixed time for every entry when the
// caller gives one (an archive that must come out byte for byte the same on
// every machine). Missing and empty files are skipped.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace project {

// Upper bound of the bytes that one project may hold when unpacked (all
// entries together). ZipFiles refuses to write more than this, so that every
// archive it writes can be opened again.
constexpr qint64 MaxProjectBytes = qint64(256) * 1024 * 1024;

// Writes the archive `archivePath` from the files `files` (bare names) of the
// folder `srcDir`. The archive is written under a temporary name in the target
// folder and renamed over `archivePath` only when it is complete, so a failed save
// leaves an older file of that name as it was. Returns false, with a reason in
// *error, when the archive could not be written to its end; also for a name
// that is empty, ".", ".." or holds a folder separator, and when the files
// together exceed MaxProjectBytes. A link at `archivePath` is followed: the file
// it points to is replaced. A valid `entryTime` (local time) stamps every
// entry in place of the files' own times.
bool ZipFiles(const QString &srcDir, const QStringList &files, const QString &archivePath,
              QString *error = nullptr, const QDateTime &entryTime = QDateTime());

// Unpacks every entry of `archivePath` into the existing folder `destDir`, which
// is the root of all it writes. Entries of size 0 (folder entries, empty
// files) write nothing; an entry "pics/a.bmp" creates the folder "pics".
// Returns true when every entry was unpacked (an archive without entries gives
// true and writes nothing). Returns false when the archive is missing or
// unreadable, when an entry name is refused (empty, beginning with "/" or "\",
// holding ":", a ".." part, 260 bytes or longer), when an entry is encrypted,
// fails its CRC check or is shorter than it declares, when all entries together
// exceed MaxProjectBytes, or on any file failure. Each entry goes to a
// temporary file first and takes its name only when complete and checked;
// entries unpacked before a failure stay. Existing links below `destDir` are
// never followed: a link in the way of an entry's folder is a failure, and a
// link with an entry's name is replaced.
bool UnzipAll(const QString &destDir, const QString &archivePath, QString *error = nullptr);

// Further rules for an unpacking. The default rules are those of UnzipAll
// above; a project is opened with stricter ones (projectUnzipRules() in
// ProjectMembers.h).
struct UnzipRules {
    // When not empty: only entries of these exact names are unpacked; every
    // other entry is checked by the rules below but not read.
    QStringList members;
    // When above 0: an archive whose entry list announces more entries is
    // refused before anything is unpacked.
    int maxEntries = 0;
    // Refuse any name with a folder part ("/" or "\" anywhere, folder
    // entries included).
    bool bareNames = false;
    // Refuse an archive in which two entries have the same name (letter case
    // ignored, so that no entry can stand in for another on any system).
    bool uniqueNames = false;
    // Entries of these exact names that unpack to more bytes than given
    // refuse the archive before they are unpacked (checked again as they are).
    QHash<QString, qint64> maxEntryBytes;
};

// A project holds seven entries; a few dozen leave room for those that later
// versions add, and keep an archive of thousands of entries from being walked.
constexpr int MaxProjectEntries = 48;

// UnzipAll under `rules`. Everything else as above; entries that the rules
// skip write nothing.
bool UnzipAll(const QString &destDir, const QString &archivePath, const UnzipRules &rules,
              QString *error = nullptr);

// One entry unpacked into memory: its name with "/" between folder parts.
struct ZipEntry {
    QString name;
    QByteArray bytes;
};

// The same unpacking and the same checks as UnzipAll, from an archive held in
// memory and into memory: nothing is read from or written to disk. The
// entries unpacked, in archive order (entries of size 0 and those the rules
// skip are left out), or nullopt with the reason in *error where UnzipAll
// would return false.
std::optional<QVector<ZipEntry>> UnzipInMemory(const QByteArray &archive, const UnzipRules &rules = UnzipRules(),
                                               QString *error = nullptr);

// The ZIP (DOS) date and time of a local date and time: date in the high 16
// bits, time in two-second steps in the low 16 bits. Clamped to the range the
// format holds (1980-01-01 00:00:00 to 2107-12-31 23:59:58).
std::uint32_t dosDateTime(const QDateTime &local);
QDateTime fromDosDateTime(std::uint32_t dos);

// The creation time of a file in local time; its modification time when the
// file system keeps no creation time.
QDateTime fileCreationTime(const QString &path);

} // namespace project
