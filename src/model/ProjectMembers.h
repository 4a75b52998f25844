#pragma once
// The pieces of a project archive and the information text.
//
// Entries, in the order stored; each only when its file exists in the
// temporary folder and is not empty:
//   "~swl~##.set"  text-object file (TextObjectFile.h)
//   "~swl~#1.bmp" .. "~swl~#4.bmp"  working copies of faces 0..3, byte for byte
//   "~swl~#1.set"  control-state file (ControlStateFile.h)
//   "~swl~Inf.txt" information text (nothing reads it)
//   "~swl~Utf8.txt" only when a text needs it, after the others (Utf8TextsFile.h)

#include "model/Face.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>

namespace project {

QString textObjectFileName();   // "~swl~##.set"
QString controlStateFileName(); // "~swl~#1.set"
QString infoTextFileName();     // "~swl~Inf.txt"

// Every entry name a project archive may hold, in the order stored.
QStringList projectMemberNames();

struct UnzipRules;
// The rules a project archive is opened by: only the entries of
// projectMemberNames() are unpacked; an archive announcing more than
// MaxProjectEntries entries, one with two entries of one name, and one with an
// entry name holding a folder part are refused.
UnzipRules projectUnzipRules();

// The names to hand to ZipFiles for a save from `tempDir`: the text-object
// file, the working copies that exist there, the control-state file and the
// information text when it exists. ZipFiles skips any that is missing or empty.
QStringList projectEntryNames(const QString &tempDir);

struct InfoText {
    QString versionLabel;          // text of the version label (programVersionLabel())
    QDateTime savedAt;             // local time of the save
    QString userName;              // loggedOnUserName()
    FaceArray<QString> imageNames; // Tags of the four name boxes
};

// Ten CR LF lines in Windows-1252: the title, an empty line, version, date
// (short date format of `locale`), time (its time format, without time zone),
// user name and the four picture names.
QByteArray writeInfoText(const InfoText &info, const QLocale &locale = QLocale::system());

// The program's version as the window's version label shows it and a
// project's information text records it: "V2.1.08e" (the patch in two digits,
// then the letter of the language).
QString programVersionLabel();

// The name of the user running the program, or "Unknow" when the system gives none.
QString loggedOnUserName();

// What a saved archive takes from the machine and the clock besides the design.
struct SaveStamp {
    QDateTime savedAt;  // the information text's date and time (local)
    QString userName;   // the information text's user
    QLocale locale;     // formats that date and time
    QChar decimalPoint; // of the control-state file's font sizes; null: the system's
    QDateTime entryTime; // the ZIP entries' time (local); invalid: each file's own
};

// A user's save: now, this user, the system's formats, the files' own times.
SaveStamp currentSaveStamp();

// The fixed stamp of the new-project template, the same on every machine:
// 1980-01-01 00:00:00 (the earliest ZIP time) for the information text and
// every entry, the program's name as the user, the C locale's formats and ".".
SaveStamp referenceSaveStamp();

} // namespace project
