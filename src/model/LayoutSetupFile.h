#pragma once
// Layout-setup files (.SWL): the unit and the seventeen geometry texts, one per
// line, Windows-1252, CR LF, nineteen lines. "default.swl" is read at start-up
// (written from the built-in values when missing) and by Save as default;
// "FACTORY.SWL" of the program folder is only read.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class LabelGeometry;
struct FaceSizeTarget;

inline constexpr char kLayoutSetupHeader[] = "Sleeve-wright Configuration File V1";

// The file of `folder` whose name equals `name` in any letter case (the exact
// spelling first); empty when there is none. Only plain files count.
QString FindFileNoCase(const QString &folder, const QString &name);

// The program folder with a trailing "/": App().AppFolder, or while that is
// not set the program's data folder (ProgramDataFolder(): beside the executable,
// or ../share/sleevewright of an installed program).
QString ProgramFolder();
// Where "default.swl" lives: the program folder while it is writable, otherwise
// the user's configuration folder. Loading and saving use the same place.
QString DefaultSetupFolder();
// The path of "default.swl" there, in the letter case it already has.
QString DefaultSetupPath();
// "FACTORY.SWL" of the program folder in any letter case; empty when missing.
QString FactorySetupPath();

// Reads a layout-setup file into `geometry` and applies the sizes to `faces`
// (ApplyLayoutSizes; none: the values alone).
// An empty name means "default.swl", which is first written from the current
// values when it is missing. The whole file is read and checked first: a file
// that cannot be read, is too short or holds a value that is not a number
// changes nothing. Returns true when the file was loaded and the sizes applied;
// otherwise *error says why (the values stay loaded when only the sizes could
// not be applied).
bool LoadLayoutSetup(FaceSizeTarget *faces, LabelGeometry &geometry, const QString &file = QString(),
                     QString *error = nullptr);

// What a layout-setup file holds, read and checked.
struct LayoutSetupData {
    bool current = false;  // the header line is there; otherwise the older format
    bool unitIsMm = true;  // line 2 is exactly "-1" (current format only)
    QStringList values;    // seventeen texts (current) or the six offsets (older), through LocalDecimal
};

// Reads the bytes of a layout-setup file, the way LoadLayoutSetup reads a file
// (only the first MiB counts). Fails (nullopt, reason in *error) when the
// file is too short or a value that is not empty is not a number; the reason
// names `file` and quotes at most a short excerpt of the line.
std::optional<LayoutSetupData> ParseLayoutSetup(const QByteArray &bytes, const QString &file = QString(),
                                                QString *error = nullptr);

// Writes the unit and the seventeen texts of `geometry` to `file`, atomically.
bool SaveLayoutSetup(const LabelGeometry &geometry, const QString &file, QString *error = nullptr);

// The bytes SaveLayoutSetup writes for `geometry`.
QByteArray LayoutSetupBytes(const LabelGeometry &geometry);

// Windows-1252, both ways (characters it cannot hold become "?").
QByteArray EncodeWindows1252(const QString &text);
QString DecodeWindows1252(const QByteArray &bytes);
