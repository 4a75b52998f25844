// Feeds arbitrary bytes to the readers of the project's text-object and
// control-state files. A read either fails cleanly or gives a result that
// writes and reads back the same.

#include "project/ControlStateFile.h"
#include "project/TextObjectFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace project;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void textObjects(const QByteArray &file)
{
    const auto s = readTextObjects(file);
    if (!s)
        return;
    for (int f = 0; f < FaceCount; ++f)
        check(s->texts[f].size() == s->counts[f] + 1);
    const auto again = readTextObjects(writeTextObjects(s->texts, s->counts, s->diskBackColor));
    check(again.has_value());
    for (int f = 0; f < FaceCount; ++f) {
        check(again->counts[f] == s->counts[f]);
        for (int i = 1; i <= s->counts[f]; ++i)
            check(again->texts[f][i].Text == s->texts[f][i].Text);
    }
    check(again->diskBackColor == s->diskBackColor);
}

// Small inputs rarely reach a record; also build a file of whole records whose
// counts and bytes come from the input, cut at a length the input chooses.
QByteArray expanded(const std::uint8_t *data, size_t size)
{
    if (size < 6)
        return QByteArray();
    int counts[FaceCount];
    int total = FaceCount;
    for (int f = 0; f < FaceCount; ++f) {
        counts[f] = data[f] % 3;
        total += counts[f];
    }
    QByteArray file(total * TextRecordSize, '\0');
    char *out = file.data();
    const size_t bodySize = size - 6;
    for (size_t at = 0; bodySize && at < size_t(file.size()); at += bodySize)
        std::memcpy(out + at, data + 6, std::min(bodySize, size_t(file.size()) - at));
    qsizetype at = 0;
    for (int f = 0; f < FaceCount; ++f) {
        const std::int32_t n = counts[f];
        std::memcpy(out + at + RecordCountOffset, &n, 4);
        at += (1 + n) * TextRecordSize;
    }
    const qsizetype cut = file.size() - (data[4] == 0 ? qsizetype(data[5]) * 97 : 0);
    return file.left(std::max<qsizetype>(cut, 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    textObjects(input);
    if (size > 0 && (data[0] & 1))
        textObjects(expanded(data, size));

    const auto pairs = parseControlState(input);
    if (pairs) {
        const auto &table = ControlStateTable();
        const auto assignments = resolveControlState(table, *pairs);
        if (assignments) {
            check(assignments->size() <= pairs->size());
            for (const StateAssignment &a : *assignments)
                check(a.row >= 0 && a.row < table.size());
        }
    }
    return 0;
}
