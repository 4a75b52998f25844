#pragma once
// The registration of the project file type with the desktop, made at every
// start: on Linux a shared-mime-info package, a desktop entry and icons for
// the user; on Windows the classic keys.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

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
