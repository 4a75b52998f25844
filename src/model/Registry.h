#pragma once
// Program settings and the registration of the project file type.
//
// Settings are named the registry way, key path and value name in one text:
// "Software\<Org>\<App>\<subkeys...>\<Value>". They live in QSettings of
// organisation <Org> and application <App>, group <subkeys...>, key <Value>.
// Reads look in the user's settings first and then in the system-wide ones;
// writes go to the user's settings.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>

// The value named by `path` as text, or `defaultValue` when the name is not
// of the form above, the value is missing, is a text longer than 255
// characters or is of a kind that is neither text nor a 32-bit number.
// Trailing blanks are removed, leading ones kept; numbers are answered as
// their decimal text (a 32-bit pattern, so 0xFFFFFFFF reads "-1").
// A text that a hand-written settings file holds unquoted with commas is
// read back joined with "," (blanks after the commas are lost).
// Reading never writes or creates anything.
QString GetRegValue(const QString &path, const QString &defaultValue);

// Writes `value` under `path` in the user's settings: a text as text; an
// integer, float or Boolean as a 32-bit integer (fractions rounded halves to
// even, True as -1; values outside 32 bits write nothing); any other kind
// writes nothing. Failures are not reported.
void SetRegValue(const QString &path, const QVariant &value);

// How GetRegValue answers for a stored value (exposed for tests of value
// kinds that the settings files of this platform cannot hold).
QString RegValueText(const QVariant &stored, const QString &defaultValue);

// One file type to register with the desktop.
struct FileAssociation {
    QStringList Commands;      // verbs, in order ("Open")
    QStringList CommandLines;  // one command line per verb (Windows)
    QString Extension;         // with or without its leading "."; gains the "." in place
    QString ProgID;            // name of the file-type key (Windows)
    QString Description;       // the type's description
    QString ContentType;       // MIME type; empty or not of the form "type/subtype"
                               // for one made from the description
    QString IconPath;          // file holding the type's icon
    std::int16_t IconIndex = 0;
};

// The project file type this program registers at every start.
FileAssociation ProjectFileAssociation();

// The MIME type the desktop registration of `fa` declares.
QString FileAssociationMimeType(const FileAssociation &fa);

// Registers `fa` for the current user. On Linux: a shared-mime-info package
// mime/packages/sleevewright.xml, a launcher applications/sleevewright.desktop
// that opens such files with this program, and the icons under
// icons/hicolor/48x48/{mimetypes,apps}/, all below the writable
// GenericDataLocation ($XDG_DATA_HOME). The desktop's caches are refreshed,
// without waiting, when a file changed and the refresh tool exists.
// On Windows: the classic keys under HKEY_CURRENT_USER\Software\Classes.
// Failures are not reported.
void CreateFileAssociation(FileAssociation &fa);

// Test seam: when set, the cache refresh programs are handed to `hook`
// (program path, arguments) instead of being started.
void SetRegistrationRefreshHook(std::function<void(const QString &, const QStringList &)> hook);

// The Exec value of a desktop entry that starts `program` with one file
// ("%f"), quoted and escaped for a .desktop file.
QString DesktopEntryExec(const QString &program);
