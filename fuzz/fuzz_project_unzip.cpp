// Unpacks arbitrary bytes as an archive, in memory, by the general rules and
// by the rules a project is opened with. The unpacking either fails or gives
// entries that obey the rules: no name leaves the folder, a project gives only
// its own members, once each, and nothing unpacks beyond the size cap.

#include "FuzzMemory.h"
#include "model/ProjectMembers.h"
#include "model/ZipArchive.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace project;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Deflate packs about a thousand to one; larger inputs add nothing the
// mutations of smaller ones do not reach, and would only cost memory.
constexpr std::size_t MaxInput = 64 * 1024;

void checkEntries(const QVector<ZipEntry> &entries, bool project)
{
    const QStringList members = projectMemberNames();
    QSet<QString> seen;
    qint64 total = 0;
    for (const ZipEntry &e : entries) {
        check(!e.name.isEmpty() && !e.name.startsWith(QLatin1Char('/')) && !e.name.contains(QLatin1Char(':')));
        check(!e.name.contains(QLatin1Char('\\')));
        for (const QString &part : e.name.split(QLatin1Char('/')))
            check(!part.isEmpty() && part != QLatin1String("..") && part != QLatin1String("."));
        check(!e.bytes.isEmpty());
        total += e.bytes.size();
        if (project) {
            check(members.contains(e.name));
            check(!seen.contains(e.name));
            seen.insert(e.name);
        }
    }
    check(total <= MaxProjectBytes);
    if (project)
        check(entries.size() <= MaxProjectEntries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    if (const auto all = UnzipInMemory(archive, UnzipRules(), &error))
        checkEntries(*all, false);
    else
        check(!error.isEmpty());
    const UnzipRules rules = projectUnzipRules();
    if (const auto pieces = UnzipInMemory(archive, rules, &error))
        checkEntries(*pieces, true);
    return 0;
}
