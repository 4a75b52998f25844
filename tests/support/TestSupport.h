#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {
// The source tree (for committed fixtures) and the build tree.
QString sourceDir();
QString binaryDir();
// Copies the template the build wrote (New.sta) into `dir`, where a program
// folder expects it; false when there is none or it cannot be copied.
bool copyBuiltTemplate(const QString &dir);

// Makes a named pipe at `path`; false when the system cannot.
bool makeNamedPipe(const QString &path);

// Keeps a read that waits on a named pipe from hanging a test: unless it is
// destroyed first, after `ms` it opens the pipe for writing and closes it
// again (as often as needed), which ends any open or read waiting on it.
// fired() then tells the test that something waited on the pipe.
class PipeWatchdog {
public:
    PipeWatchdog(const QString &pipe, int ms);
    ~PipeWatchdog();
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;
    bool fired() const { return m_fired.load(); }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
} // namespace testsupport
