// Unpacks arbitrary bytes as a project archive into a scratch folder. The
// unpacking either fails or succeeds, and nothing is ever written outside the
// folder.

#include "project/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// In memory where the machine offers it: a disk file system would flush
// every rewritten file and make the runs slow.
QTemporaryDir &scratch()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_project_unzip-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_project_unzip-XXXXXX"));
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    QTemporaryDir &root = scratch();
    if (!root.isValid())
        std::abort();
    const QString archive = root.filePath(QStringLiteral("archive.swp"));
    const QString dest = root.filePath(QStringLiteral("dest"));
    {
        QFile::remove(archive);
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly)
            || f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    QDir(dest).removeRecursively();
    if (!QDir().mkpath(dest))
        std::abort();

    project::UnzipAll(dest, archive);

    // Only the archive and the folder may be in the root.
    const QStringList top = QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (top.size() != 2 || !top.contains(QStringLiteral("archive.swp")) || !top.contains(QStringLiteral("dest")))
        std::abort();
    return 0;
}
