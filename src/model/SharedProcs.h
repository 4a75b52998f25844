#pragma once
// Small procedures shared across the program: opening a file or address with
// its associated program, the private temporary folder,
// the index of the largest element and the file-name part of a path. The
// internet state is in InternetState.h.

#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>
#include <optional>

// Opens a local file (absolute or relative path, or a file: URL) or an
// http, https or mailto address with the desktop's associated program.
// Nothing else is opened: other schemes, empty texts, missing files,
// executable files and .desktop launchers are ignored quietly. Returns
// whether it was handed on and the desktop took it (false for what is not
// opened and when the desktop has no program to start); a program that starts
// and then fails is not seen.
bool ShellOpen(const QString &path);

// The URL ShellOpen would open for `path`, or an empty URL when it would open nothing.
QUrl ShellOpenUrl(const QString &path);

// Test seam: when set, ShellOpen hands the URL to `hook` instead of the desktop.
// Pass an empty function to restore the desktop. The first form counts every
// URL as opened; with the second the hook answers whether it was.
void SetShellOpenHook(std::function<void(const QUrl &)> hook);
void SetShellOpenResultHook(std::function<bool(const QUrl &)> hook);

// This instance's private temporary folder (mode 0700, inside QDir::tempPath(),
// named "sleevewright-<pid>-<random>"), created on the first call, with a
// trailing "/"; "" when it cannot be made (a later call tries again).
QString GetTempDir();

// Removes this instance's temporary folder with everything in it (shut-down).
// The next GetTempDir() makes a new one.
void RemoveTempDir();

// Removes, from QDir::tempPath(), the temporary folders of instances that no
// longer run: only real folders (not links) named like ours and owned by this
// user whose process id is not alive and in which nothing (the folder and
// everything in it, at any depth) has been modified for StaleTempDirAge
// seconds. Returns how many were removed.
constexpr qint64 StaleTempDirAge = 24 * 60 * 60;
int CleanStaleTempDirs();

// Whether a process with this id exists (also one of another user).
bool ProcessAlive(qint64 pid);

// The index of the first strictly largest element that is greater than 0;
// none when no element is greater than 0.
std::optional<int> MaxIndex(const QVector<double> &values);

// The part of `path` after its last "/" or "\" (both separate, so that paths
// written on Windows work too); the whole text when it has neither; "" when it
// ends with a separator.
QString FileNameOfPath(const QString &path);
