#pragma once
// A private folder for a test, removed with everything in it when the sandbox
// goes, and failure injection that also bites when the tests run as root.
//
// Sandbox: a fresh folder (mode 0700) under the system's temporary folder.
// enter() points the settings, the user's data and configuration folders, the
// temporary folder, the runtime folder and HOME into it, so that a test never
// touches the real user's files. The destructor removes the whole tree, also
// read-only parts and folders that a test replaced by files.
//
// Root ignores permission bits, so a read-only folder does not stop a write
// when CI runs the tests as root. What stops every user is the file system's
// shape:
// - BlockedPath(path, ParentIsFile): the parent folder of `path` is moved
//   aside and a regular file takes its place. Creating, opening or renaming
//   anything at `path` fails with ENOTDIR; what stood in the parent folder is
//   unreachable meanwhile.
// - BlockedPath(path, PathIsFolder): a folder takes the place of `path` (a
//   file that stood there is moved aside). Opening it for writing fails with
//   EISDIR, and renaming a file onto it fails, so an atomic save that would
//   replace it fails too.
// Both put everything back when the guard goes (or on restore()).

#include <QByteArray>
#include <QString>
#include <QtTest>

namespace testsupport {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    bool isValid() const { return !m_base.isEmpty(); }
    // The sandbox folder, without a trailing "/".
    QString path() const { return m_base; }
    // `relative` inside the sandbox (nothing is created).
    QString filePath(const QString &relative) const;
    // Creates the folder `relative` (and its parents) and returns its path.
    QString makeFolder(const QString &relative) const;
    // Writes `bytes` to `relative` (parents created) and returns its path; empty on failure.
    QString writeFile(const QString &relative, const QByteArray &bytes) const;

    // Sets XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CONFIG_DIRS, XDG_DATA_DIRS,
    // TMPDIR, XDG_RUNTIME_DIR and HOME to folders inside the sandbox.
    void enter() const;

private:
    QString m_base;
};

// Removes `path` with everything below it, making read-only folders writable
// first. True when nothing is left.
bool removeTree(const QString &path);

class BlockedPath {
public:
    enum Kind { ParentIsFile, PathIsFolder };
    BlockedPath(const QString &path, Kind kind);
    ~BlockedPath();
    BlockedPath(const BlockedPath &) = delete;
    BlockedPath &operator=(const BlockedPath &) = delete;

    // Whether the block is in place.
    bool isActive() const { return m_active; }
    // Puts back what was there; true when it succeeded (also when nothing was blocked).
    bool restore();

private:
    QString m_blocked; // the path that now holds the stand-in
    QString m_aside;   // where the original went ("" when there was none)
    Kind m_kind;
    bool m_active = false;
};

// The process-wide sandbox of SW_TEST_MAIN, entered before the application
// object exists; returns its folder.
QString enterSandbox();

} // namespace testsupport

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define SW_TEST_APPLICATION QApplication
#else
#include <QGuiApplication>
#define SW_TEST_APPLICATION QGuiApplication
#endif

// main() of a test program: a sandbox that outlives the application object,
// 96 dpi, then the test class.
#define SW_TEST_MAIN(TestObject)                                                                                       \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        testsupport::Sandbox sandbox;                                                                                  \
        sandbox.enter();                                                                                               \
        SW_TEST_APPLICATION app(argc, argv);                                                                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
