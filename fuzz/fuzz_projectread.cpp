// Opens arbitrary bytes as a project file, the way an opening reads one: the
// signature, the unpacking into a folder of the temporary folder, the pieces,
// the picture headers against the budgets and the UTF-8 texts. A reading
// either refuses with a reason that names no unpacking folder and leaves
// nothing behind, or gives a project within the readers' limits whose
// pictures are non-empty files of the unpacking folder, within the budgets;
// the folder goes with the reading.

#include "FuzzMemory.h"
#include "model/ControlStateFile.h"
#include "model/LabelDocument.h"
#include "model/ProjectReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace project;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr std::size_t MaxInput = 256 * 1024;

// Small budgets, so that small inputs reach every refusal.
const PictureBudgets Budgets{4'000'000, 6'000'000, 512 * 1024};

bool emptyFolder(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

void checkRead(const ProjectReading &reading)
{
    check(reading.reason.isEmpty());
    check(reading.staging && reading.staging->isValid());
    check(reading.stageDir == reading.staging->path() + QLatin1Char('/'));
    for (Face f : AllFaces)
        check(reading.texts.counts[f] >= 0 && reading.texts.texts[f].size() == reading.texts.counts[f] + 1);
    const qsizetype rows = ControlStateTable().size();
    for (const StateAssignment &a : reading.states)
        check(a.row >= 0 && a.row < rows);
    qint64 pictureBytes = 0;
    for (Face f : AllFaces) {
        const QString &picture = reading.pictures[f];
        if (picture.isEmpty())
            continue;
        check(picture == reading.stagedPath(WorkingCopyName(f)));
        const QFileInfo fi(picture);
        check(fi.isFile() && fi.size() > 0);
        pictureBytes += fi.size();
    }
    check(pictureBytes <= Budgets.designPictureBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    QTemporaryDir work;
    check(work.isValid());
    const QString file = work.filePath(QStringLiteral("input.swp"));
    const QString temp = work.filePath(QStringLiteral("temp"));
    check(QDir().mkdir(temp));
    {
        QFile out(file);
        check(out.open(QIODevice::WriteOnly));
        check(out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    {
        const ProjectReading reading = ReadProject(file, temp, Budgets);
        if (reading.read()) {
            checkRead(reading);
        } else {
            check(!reading.reason.isEmpty());
            check(!reading.reason.contains(temp + QStringLiteral("/open-")));
            check(reading.states.isEmpty());
            for (const QString &picture : reading.pictures)
                check(picture.isEmpty());
            check(emptyFolder(temp));
        }
    }
    // Nothing outlives the reading.
    check(emptyFolder(temp));
    return 0;
}
