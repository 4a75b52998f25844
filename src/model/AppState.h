#pragma once
// The program's own state, apart from the design: where the program lives,
// which dialog is up, what the version check and the about window hold. One
// instance, reached through App(), lives for the whole run; nothing of it is
// saved in a project.

#include <QByteArray>
#include <QString>

struct AppState {
    QString AppFolder;        // program folder, with a trailing separator
    bool DialogOpen = false;  // a dialog is up: the version result waits
    QString LastImageFolder;
    QString ProjectToOpen;
    bool RotateCancel = false;
    bool InternetDetectOff = false;

    QString VersionHost, VersionPath, VersionFile, VersionReply;
    bool VersionReplyDone = false;
    QString NewestVersion;
    bool VersionResultShown = false;

    QByteArray AboutSound;
};

AppState &App();

// Raises DialogOpen for its lifetime and lowers it on every way out of the
// scope that shows the dialog (lowered, not restored: the flag marks that the
// program's dialogs are done, as each caller's own raise-and-lower did).
class DialogOpenGuard {
public:
    DialogOpenGuard() { App().DialogOpen = true; }
    ~DialogOpenGuard() { App().DialogOpen = false; }
    DialogOpenGuard(const DialogOpenGuard &) = delete;
    DialogOpenGuard &operator=(const DialogOpenGuard &) = delete;
};
