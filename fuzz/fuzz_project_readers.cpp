// Feeds arbitrary bytes to the readers of a project, in memory: as the
// text-object and control-state files themselves, and as a whole project
// archive that is unpacked by the project's rules and whose pieces are read
// as an opening reads them. A read either fails cleanly or gives a result that
// stays within the readers' limits and writes and reads back the same.

#include "FuzzMemory.h"
#include "model/ControlStateFile.h"
#include "model/ProjectMembers.h"
#include "model/TextObjectFile.h"
#include "model/ZipArchive.h"

#include <algorithm>
#include <cmath>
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

constexpr std::size_t MaxInput = 256 * 1024;

void textObjects(const QByteArray &file)
{
    const auto s = readTextObjects(file);
    if (!s)
        return;
    for (Face f : AllFaces) {
        check(s->texts[f].size() == s->counts[f] + 1);
        for (int i = 1; i <= s->counts[f]; ++i) {
            const TextItem &t = s->texts[f][i];
            for (float v : {t.X1, t.Y1, t.X2, t.Y2})
                check(std::abs(v) <= MaxTextCoordinate);
            check(t.FontSize >= 0 && t.FontSize <= MaxTextFontPoints);
            check(std::abs(double(t.ShadowDist)) <= MaxTextCoordinate);
        }
    }
    const auto again = readTextObjects(writeTextObjects(s->texts, s->counts, s->diskBackColor));
    check(again.has_value());
    for (Face f : AllFaces) {
        check(again->counts[f] == s->counts[f]);
        for (int i = 1; i <= s->counts[f]; ++i) {
            check(again->texts[f][i].Text == s->texts[f][i].Text);
            check(again->texts[f][i].X1 == s->texts[f][i].X1);
            check(again->texts[f][i].FontSize == s->texts[f][i].FontSize);
        }
    }
    check(again->diskBackColor == s->diskBackColor);
}

void controlState(const QByteArray &file)
{
    const auto pairs = parseControlState(file);
    if (!pairs)
        return;
    check(pairs->size() <= MaxControlStatePairs);
    const auto &table = ControlStateTable();
    const auto assignments = resolveControlState(table, *pairs);
    if (!assignments)
        return;
    check(assignments->size() <= pairs->size());
    for (const StateAssignment &a : *assignments) {
        check(a.row >= 0 && a.row < table.size());
        check(a.text.size() <= MaxControlStateLine);
    }
}

// Small inputs rarely reach a record; also build a file of whole records whose
// counts and bytes come from the input, cut at a length the input chooses.
// Past their first bytes the texts and font names are padding, as in the
// files the program writes: the numbers and the record walk are what the
// input steers.
QByteArray expanded(const std::uint8_t *data, size_t size)
{
    if (size < 6)
        return QByteArray();
    FaceArray<int> counts;
    int total = FaceCount;
    for (Face f : AllFaces) {
        counts[f] = data[faceNumber(f)] % 3;
        total += counts[f];
    }
    QByteArray file(total * TextRecordSize, ' ');
    const char *body = reinterpret_cast<const char *>(data + 6);
    const size_t bodySize = size - 6;
    // The fields that the input fills in each record: the start of the text,
    // the four coordinates, the start of the font name and every number after it.
    const struct {
        int at, length;
    } fields[] = {{0, 64}, {8192, 16}, {8208, 16}, {8288, TextRecordSize - 8288}};
    size_t from = 0;
    for (int r = 0; bodySize && r < total; ++r) {
        for (const auto &f : fields) {
            char *out = file.data() + qsizetype(r) * TextRecordSize + f.at;
            for (int k = 0; k < f.length; ++k, ++from)
                out[k] = body[from % bodySize];
        }
    }
    qsizetype at = 0;
    for (Face f : AllFaces) {
        const std::int32_t n = counts[f];
        std::memcpy(file.data() + at + RecordCountOffset, &n, 4);
        at += (1 + n) * TextRecordSize;
    }
    const qsizetype cut = file.size() - (data[4] == 0 ? qsizetype(data[5]) * 97 : 0);
    return file.left(std::max<qsizetype>(cut, 0));
}

// The input as a project archive: its pieces read as an opening reads them.
void wholeProject(const QByteArray &archive)
{
    const auto entries = UnzipInMemory(archive, projectUnzipRules());
    if (!entries)
        return;
    for (const ZipEntry &e : *entries) {
        if (e.name == textObjectFileName())
            textObjects(e.bytes);
        else if (e.name == controlStateFileName())
            controlState(e.bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size > MaxInput)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        wholeProject(input);
        return 0;
    }
    textObjects(input);
    if (size > 0 && (data[0] & 1))
        textObjects(expanded(data, size));
    controlState(input);
    return 0;
}
