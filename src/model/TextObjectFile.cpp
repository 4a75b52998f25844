/*
 * Turns text objects into fixed-size little-endian records and back, and builds or reads the whole
 * text-object file from them. Both directions use the same hand-written offsets, so fillRecord and
 * decodeTextRecord have to change together. Writing first settles how many texts each face really
 * has, then runs one buffer through headers and texts in face order. Reading walks the same order
 * with a byte position, checks that the bytes are there before it touches them, and gives up on
 * the first bad record. Nothing reaches the document until storeTextObjects is called with
 * complete sections.
 */
#include "model/TextObjectFile.h"

#include "model/Cp1252.h"
#include "model/FileUtil.h"
#include "model/Strings.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace files;

namespace project {

namespace {

constexpr int TextBytes = 8192;
constexpr int FontNameBytes = 80;

// T alone decides how many bytes are written, so callers spell it out instead of letting it follow
// from the argument. The destination need not be aligned for T.
template <typename T>
void put(char *record, int offset, T value)
{
    qToLittleEndian(value, record + offset);
}

template <typename T>
T get(const char *record, int offset)
{
    return qFromLittleEndian<T>(record + offset);
}

void putFloat(char *record, int offset, float value)
{
    // The float travels as its 32-bit pattern: memcpy avoids reading it through a pointer of
    // another type, and the byte order is then handled by the integer put.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put<std::uint32_t>(record, offset, bits);
}

float getFloat(const char *record, int offset)
{
    const std::uint32_t bits = get<std::uint32_t>(record, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Copies `text` into a blank-padded field of `n` bytes.
void putText(char *field, int n, const QString &text)
{
    // The cut comes before the conversion, and the code page gives one byte per UTF-16 unit, so at
    // most n bytes come back. More would overrun the field and make the blank count below
    // negative. "AB" in an 80-byte field is 2 bytes and 78 blanks.
    const QByteArray bytes = toCp1252(text.left(n));
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    std::memset(field + bytes.size(), ' ', size_t(n - bytes.size()));
}

// Fills `record` with the image of `item` (every one of its bytes is written).
void fillRecord(char *record, const TextItem &item)
{
    // The fields follow each other without a gap up to 8312 + 4 = 8316. writeTextObjects relies on
    // this: its buffer still holds the preceding record or header, and a skipped byte would leak
    // into this one.
    putText(record, TextBytes, item.Text.raw());
    putFloat(record, 8192, item.X1);
    putFloat(record, 8196, item.Y1);
    putFloat(record, 8200, item.X2);
    putFloat(record, 8204, item.Y2);
    putText(record + 8208, FontNameBytes, item.FontName.raw());
    putFloat(record, 8288, item.FontSize);
    put<std::int16_t>(record, 8292, item.FontBold);
    put<std::int16_t>(record, 8294, item.FontItalic);
    put<std::int16_t>(record, 8296, item.FontStrikethru);
    put<std::int16_t>(record, 8298, item.FontUnderline);
    put<std::uint32_t>(record, 8300, item.ForeColor);
    put<std::int16_t>(record, 8304, item.ShadowOn);
    put<std::int16_t>(record, 8306, item.ShadowDir);
    put<std::uint32_t>(record, 8308, item.ShadowColor);
    put<std::int32_t>(record, 8312, item.ShadowDist);
}

// A coordinate, size or distance within -limit..limit (lo..limit); an
// infinity goes to the limit of its sign. The caller has refused NaN.
float clamped(float v, float lo, float limit) { return std::clamp(v, lo, limit); }

QString withoutTrailingBlanks(const char *p, int n)
{
    // Most of a field is padding: step over it a block at a time.
    static const QByteArray blanks(256, ' ');
    // An all-blank Text of 8192 bytes is gone after 32 steps. A FontName of 80 bytes is shorter
    // than a block and goes straight to the next loop.
    while (n >= blanks.size() && std::memcmp(p + n - blanks.size(), blanks.constData(), size_t(blanks.size())) == 0)
        n -= int(blanks.size());
    // Takes at most 255 steps, because a whole block of blanks at the end would have been removed
    // above. An all-blank field ends with n = 0 and gives an empty text.
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return fromCp1252(p, n);
}

} // namespace

QByteArray encodeTextRecord(const TextItem &item)
{
    QByteArray record(TextRecordSize, '\0');
    fillRecord(record.data(), item);
    return record;
}

std::optional<TextItem> decodeTextRecord(const char *record, QString *error)
{
    struct FloatField {
        int offset;
        const char *name;
    };
    static constexpr FloatField floats[] = {
        {8192, "X1"}, {8196, "Y1"}, {8200, "X2"}, {8204, "Y2"}, {8288, "FontSize"}};
    // This has to come before the clamping: every comparison with a NaN is false, so std::clamp
    // would hand it through unchanged.
    for (const FloatField &f : floats) {
        if (std::isnan(getFloat(record, f.offset))) {
            fail(error, ResString(1296).arg(QLatin1String(f.name)));
            return std::nullopt;
        }
    }
    TextItem item;
    item.Text = withoutTrailingBlanks(record, TextBytes);
    item.X1 = clamped(getFloat(record, 8192), -MaxTextCoordinate, MaxTextCoordinate);
    item.Y1 = clamped(getFloat(record, 8196), -MaxTextCoordinate, MaxTextCoordinate);
    item.X2 = clamped(getFloat(record, 8200), -MaxTextCoordinate, MaxTextCoordinate);
    item.Y2 = clamped(getFloat(record, 8204), -MaxTextCoordinate, MaxTextCoordinate);
    item.FontName = withoutTrailingBlanks(record + 8208, FontNameBytes);
    item.FontSize = clamped(getFloat(record, 8288), 0.0f, MaxTextFontPoints);
    item.FontBold = get<std::int16_t>(record, 8292);
    item.FontItalic = get<std::int16_t>(record, 8294);
    item.FontStrikethru = get<std::int16_t>(record, 8296);
    item.FontUnderline = get<std::int16_t>(record, 8298);
    item.ForeColor = get<std::uint32_t>(record, 8300);
    item.ShadowOn = get<std::int16_t>(record, 8304);
    item.ShadowDir = get<std::int16_t>(record, 8306);
    item.ShadowColor = get<std::uint32_t>(record, 8308);
    // The distance is stored as an integer, so it is clamped as one; a stored 2000000 becomes
    // 1000000.
    constexpr auto maxDist = std::int32_t(MaxTextCoordinate);
    item.ShadowDist = std::clamp(get<std::int32_t>(record, 8312), -maxDist, maxDist);
    return item;
}

QByteArray writeTextObjects(const FaceArray<QVector<TextItem>> &texts,
                            const FaceArray<std::int16_t> &counts, OleColor diskBackColor)
{
    FaceArray<int> stored{};
    // Starts at one record per face for the headers. Counts of 2, 0, 1 and 0 give 4 + 3 = 7
    // records, or 58212 bytes.
    qsizetype records = FaceCount;
    for (Face f : AllFaces) {
        // Element 0 is the spare, so a list of 4 elements holds 3 texts and a count of 5 is cut to
        // 3. An empty list would give -1 as its upper index; the inner max turns that into 0,
        // which also keeps the bounds of the clamp in order.
        stored[f] = std::clamp(int(counts[f]), 0, std::max(0, int(texts[f].size()) - 1));
        records += stored[f];
    }
    QByteArray file(records * TextRecordSize, Qt::Uninitialized);
    // Declared outside the face loop because its contents carry over from one section to the next;
    // a fresh buffer per face would change the header bytes.
    char buffer[TextRecordSize] = {};
    char *out = file.data();
    for (Face f : AllFaces) {
        put<std::int32_t>(buffer, RecordCountOffset, stored[f]);
        if (f == Face::Back)
            put<std::uint32_t>(buffer, RecordColorOffset, diskBackColor);
        std::memcpy(out, buffer, TextRecordSize);
        out += TextRecordSize;
        // Starts at 1 to pass over the spare. fillRecord replaces the whole buffer, so the count
        // and colour just put in for the header do not show up in a text record.
        for (int i = 1; i <= stored[f]; ++i) {
            fillRecord(buffer, texts[f][i]);
            std::memcpy(out, buffer, TextRecordSize);
            out += TextRecordSize;
        }
    }
    return file;
}

QByteArray writeTextObjects(const LabelDocument &doc)
{
    return writeTextObjects(doc.allTexts(), doc.textCounts(), doc.diskBackColor());
}

std::optional<TextObjectSections> readTextObjects(const QByteArray &file, QString *error)
{
    TextObjectSections s;
    qsizetype pos = 0;
    const char *data = file.constData();
    for (Face f : AllFaces) {
        if (file.size() - pos < TextRecordSize) {
            fail(error, ResString(1297).arg(faceNumber(f)));
            return std::nullopt;
        }
        const char *header = data + pos;
        pos += TextRecordSize;
        const std::int32_t n = get<std::int32_t>(header, RecordCountOffset);
        // Tested while still 32 bits wide: narrowed to 16 bits first, a count of 65537 would pass
        // as 1.
        if (n < 0 || n > MaxTextsPerFace) {
            fail(error, ResString(1298).arg(faceNumber(f)).arg(n));
            return std::nullopt;
        }
        if (f == Face::Back)
            s.diskBackColor = get<std::uint32_t>(header, RecordColorOffset);
        // Done before the reserve, so a short file that announces 30000 texts fails without memory
        // being set aside for them. With 20000 bytes left there is room for 2 whole records, and a
        // count of 3 is refused.
        if ((file.size() - pos) / TextRecordSize < n) {
            fail(error, ResString(1299).arg(faceNumber(f)));
            return std::nullopt;
        }
        QVector<TextItem> &list = s.texts[f];
        list.reserve(n + 1);
        // The spare at element 0, so that text i of the file sits at index i, as writeTextObjects
        // expects.
        list.append(TextItem());
        for (int i = 0; i < n; ++i) {
            QString why;
            auto item = decodeTextRecord(data + pos, &why);
            if (!item) {
                // All three values go in with one arg call, so a percent sign in the inner reason
                // is not taken for a place marker.
                fail(error, ResString(1300).arg(QString::number(faceNumber(f)), QString::number(i + 1), why));
                return std::nullopt;
            }
            list.append(std::move(*item));
            pos += TextRecordSize;
        }
        s.counts[f] = std::int16_t(n);
    }
    return s;
}

void storeTextObjects(TextObjectSections sections, LabelDocument &doc)
{
    for (Face f : AllFaces)
        doc.setTexts(f, sections.texts[f]);
    // The colour is read from the back section's header but belongs to the disc face.
    doc.setBackColorOf(Face::Disk, sections.diskBackColor);
}

} // namespace project
