#include "model/Mp3Info.h"

#include "model/Cp1252.h"
#include "model/FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mp3 {

namespace {

class BufferSource final : public ByteSource {
public:
    explicit BufferSource(const QByteArray &b) : bytes(b) {}
    qint64 size() const override { return bytes.size(); }
    QByteArray read(qint64 offset, qint64 len) override
    {
        if (offset < 0 || len <= 0 || offset >= bytes.size())
            return {};
        return bytes.mid(offset, std::min<qint64>(len, bytes.size() - offset));
    }

    const uchar *view(qint64 offset, qint64 len) override
    {
        if (offset < 0 || len < 0 || offset > bytes.size() || len > bytes.size() - offset)
            return nullptr;
        return reinterpret_cast<const uchar *>(bytes.constData()) + offset;
    }

private:
    const QByteArray &bytes;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const QString &path) : file(path)
    {
        // Only regular files: a pipe or a device could block or never end.
        if (files::openRegularFile(file, path))
            length = file.size();
    }
    qint64 size() const override { return length; }
    QByteArray read(qint64 offset, qint64 len) override
    {
        if (length < 0 || offset < 0 || len <= 0 || offset >= length)
            return {};
        len = std::min(len, length - offset);
        // The tags and the first frames lie near the start and the end: reads
        // there are served from one block of each, read once.
        for (Block &b : blocks) {
            const qint64 from = b.start(length), to = std::min(length, from + b.size);
            if (offset < from || offset + len > to)
                continue;
            if (!b.loaded) {
                b.bytes = readAt(from, to - from);
                b.loaded = true;
            }
            return b.bytes.mid(offset - from, len);
        }
        return readAt(offset, len);
    }
    const uchar *view(qint64 offset, qint64 len) override
    {
        if (length < 0 || offset < 0 || len <= 0 || offset > length || len > length - offset)
            return nullptr;
        // The file's maps go away when it is closed, with the source.
        return file.map(offset, len);
    }

private:
    QByteArray readAt(qint64 offset, qint64 len)
    {
#ifdef Q_OS_UNIX
        QByteArray out(len, Qt::Uninitialized);
        qint64 done = 0;
        while (done < len) {
            const ssize_t n = ::pread(file.handle(), out.data() + done, size_t(len - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        out.truncate(done);
        return out;
#else
        if (!file.seek(offset))
            return {};
        return file.read(len);
#endif
    }

    struct Block {
        Block(bool atEnd, qint64 size) : atEnd(atEnd), size(size) {}
        qint64 start(qint64 fileLength) const { return atEnd ? std::max<qint64>(0, fileLength - size) : 0; }
        bool atEnd;
        qint64 size;
        bool loaded = false;
        QByteArray bytes;
    };
    QFile file;
    qint64 length = -1;
    Block blocks[2] = {Block(false, 32 * 1024), Block(true, 4 * 1024)};
};

constexpr qint64 kMaxTagRead = 16 * 1024 * 1024;

quint8 at(const QByteArray &b, qsizetype i) { return quint8(b[i]); }

quint32 bigEndian(const QByteArray &b, qsizetype i, int n)
{
    quint32 v = 0;
    for (int k = 0; k < n; ++k)
        v = (v << 8) | at(b, i + k);
    return v;
}

// Seven bits of each of four bytes, the first the most significant.
quint32 syncsafe(const QByteArray &b, qsizetype i)
{
    return (quint32(at(b, i) & 0x7F) << 21) | (quint32(at(b, i + 1) & 0x7F) << 14) |
           (quint32(at(b, i + 2) & 0x7F) << 7) | quint32(at(b, i + 3) & 0x7F);
}

// The bytes of an ID3v1 field: up to the first NUL (the filler of most writers).
QByteArray v1Bytes(const QByteArray &tag, int from, int len)
{
    QByteArray f = tag.mid(from, len);
    const qsizetype nul = f.indexOf('\0');
    if (nul >= 0)
        f.truncate(nul);
    return f;
}

// How a byte string reads as UTF-8.
enum class Utf8Kind { Invalid, Ascii, MultiByte };

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
// With `cutAllowed`, a sequence cut short by the end of the bytes is no fault
// (a writer that fills a fixed-width field cuts the text at a byte count);
// *whole then gets the length without it.
Utf8Kind utf8Kind(const QByteArray &bytes, bool cutAllowed, qsizetype *whole)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    bool multi = false;
    qsizetype i = 0;
    *whole = n;
    while (i < n) {
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        uchar lo = 0x80, hi = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // past U+10FFFF
        } else {
            return Utf8Kind::Invalid;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n) {
                if (!cutAllowed)
                    return Utf8Kind::Invalid;
                *whole = i;
                return multi ? Utf8Kind::MultiByte : Utf8Kind::Ascii;
            }
            const uchar d = p[i + k];
            if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF))
                return Utf8Kind::Invalid;
        }
        multi = true;
        i += 1 + more;
    }
    return multi ? Utf8Kind::MultiByte : Utf8Kind::Ascii;
}

// The text fields of an ID3v1 tag (title, artist, album, year, comment).
// Most writers fill them with Windows-1252 text; some write UTF-8. The tag is
// read as UTF-8 when every field is valid UTF-8 (a field filled to its width
// may end in a sequence cut short, which is left out) and one field at least
// holds a character of more than one byte; otherwise as Windows-1252.
std::array<QString, 5> v1Texts(const QByteArray &tag)
{
    static constexpr int kFields[5][2] = {{3, 30}, {33, 30}, {63, 30}, {93, 4}, {97, 30}};
    std::array<QByteArray, 5> raw;
    std::array<qsizetype, 5> whole{};
    bool utf8 = true, multi = false;
    for (int k = 0; k < 5; ++k) {
        raw[k] = v1Bytes(tag, kFields[k][0], kFields[k][1]);
        // An ID3v1.1 comment (a NUL, then the track number) is 28 bytes wide.
        const int width = k == 4 && tag.size() == 128 && tag[125] == '\0' && tag[126] != '\0' ? 28 : kFields[k][1];
        const Utf8Kind kind = utf8Kind(raw[k], raw[k].size() == width, &whole[k]);
        utf8 = utf8 && kind != Utf8Kind::Invalid;
        multi = multi || kind == Utf8Kind::MultiByte;
    }
    std::array<QString, 5> out;
    for (int k = 0; k < 5; ++k)
        out[k] = WithoutTrailingBlanks(utf8 && multi ? QString::fromUtf8(raw[k].constData(), whole[k])
                                                     : fromCp1252(raw[k]));
    return out;
}

// Removes the unsynchronisation bytes: FF 00 becomes FF.
QByteArray resync(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        out.append(in[i]);
        if (at(in, i) == 0xFF && i + 1 < in.size() && in[i + 1] == '\0')
            ++i;
    }
    return out;
}

// A text frame's value: the encoding byte, then the text up to its first
// terminator (a later value of a multi-value frame is not shown).
QString decodeText(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const quint8 enc = at(data, 0);
    QByteArray t = data.mid(1);
    if (enc == 1 || enc == 2) {
        qsizetype end = t.size() & ~qsizetype(1);
        for (qsizetype i = 0; i + 1 < end; i += 2)
            if (t[i] == '\0' && t[i + 1] == '\0') {
                end = i;
                break;
            }
        t.truncate(end);
        bool little = false;
        if (enc == 1) {
            // With a byte-order mark; without one, little-endian as most writers use.
            little = true;
            if (t.size() >= 2 && at(t, 0) == 0xFE && at(t, 1) == 0xFF) {
                little = false;
                t.remove(0, 2);
            } else if (t.size() >= 2 && at(t, 0) == 0xFF && at(t, 1) == 0xFE) {
                t.remove(0, 2);
            }
        }
        QString s(t.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t hi = at(t, 2 * i + (little ? 1 : 0));
            const char16_t lo = at(t, 2 * i + (little ? 0 : 1));
            s[i] = QChar(char16_t((hi << 8) | lo));
        }
        return s;
    }
    const qsizetype nul = t.indexOf('\0');
    if (nul >= 0)
        t.truncate(nul);
    if (enc == 3) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return utf8(t);
    }
    return fromCp1252(t); // 0, and unknown encodings read as bytes
}

bool isFrameIdChar(quint8 c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The frames the track list needs, by version-independent slot.
enum Slot { Artist, Album, Title, Year, Genre, Recorded, SlotCount };

std::optional<Slot> slotOf(const QByteArray &id)
{
    static const std::array<std::pair<const char *, Slot>, 11> ids{{
        {"TPE1", Artist}, {"TALB", Album}, {"TIT2", Title}, {"TYER", Year}, {"TCON", Genre},
        {"TDRC", Recorded}, {"TP1", Artist}, {"TAL", Album}, {"TT2", Title}, {"TYE", Year},
        {"TCO", Genre},
    }};
    for (const auto &[name, slot] : ids)
        if (id == name)
            return slot;
    return std::nullopt;
}

// Reads an ID3v2 tag whose 10-byte header is `head`. False when it is no tag
// this reader understands.
bool readId3v2(ByteSource &src, qint64 fileSize, const QByteArray &head, Mp3Tag &tag)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return false;
    const int major = at(head, 3);
    if (major < 2 || major > 4 || at(head, 4) == 0xFF)
        return false;
    for (int i = 6; i < 10; ++i)
        if (at(head, i) >= 0x80)
            return false;
    const quint8 flags = at(head, 5);
    if (major == 2 && (flags & 0x40))
        return false; // compressed 2.2 tags were never defined
    // Text frames come before the pictures in practice; a tag is read up to
    // its first 16 MB at most, and never past the end of the file.
    const qint64 size = std::min<qint64>({qint64(syncsafe(head, 6)), fileSize - 10, kMaxTagRead});
    QByteArray body = src.read(10, size);
    const bool tagUnsync = flags & 0x80;
    if (tagUnsync && major < 4)
        body = resync(body);

    qsizetype pos = 0;
    if (major >= 3 && (flags & 0x40)) {
        // Extended header: 2.3 gives its size without the size field, 2.4 with it.
        if (body.size() < 4)
            return true;
        const qint64 ext = major == 3 ? qint64(bigEndian(body, 0, 4)) + 4 : qint64(syncsafe(body, 0));
        if (ext > body.size())
            return true;
        pos = qsizetype(ext);
    }

    const int idLen = major == 2 ? 3 : 4;
    const int headLen = major == 2 ? 6 : 10;
    std::array<std::optional<QString>, SlotCount> values;
    while (pos + headLen <= body.size()) {
        const QByteArray id = body.mid(pos, idLen);
        bool good = true;
        for (char c : id)
            good = good && isFrameIdChar(quint8(c));
        if (!good)
            break; // padding, or the end of what can be read
        qint64 frameSize;
        quint8 format = 0;
        if (major == 2) {
            frameSize = bigEndian(body, pos + 3, 3);
        } else if (major == 3) {
            frameSize = bigEndian(body, pos + 4, 4);
            format = at(body, pos + 9);
        } else {
            // Some writers put plain sizes into 2.4 tags; a byte with its top
            // bit set cannot be part of a syncsafe number.
            bool plain = false;
            for (int k = 4; k < 8; ++k)
                plain = plain || (at(body, pos + k) & 0x80);
            frameSize = plain ? qint64(bigEndian(body, pos + 4, 4)) : qint64(syncsafe(body, pos + 4));
            format = at(body, pos + 9);
        }
        const qsizetype dataPos = pos + headLen;
        if (frameSize > body.size() - dataPos)
            break; // runs past the tag: the rest cannot be trusted
        const std::optional<Slot> slot = slotOf(id);
        if (slot && !values[*slot]) {
            QByteArray data = body.mid(dataPos, qsizetype(frameSize));
            bool usable = true;
            if (major == 3) {
                usable = !(format & 0xC0); // compressed or encrypted
                if (format & 0x20)
                    data.remove(0, 1); // group id
            } else if (major == 4) {
                usable = !(format & 0x0C);
                if (format & 0x40)
                    data.remove(0, 1);
                if (format & 0x01)
                    data.remove(0, 4); // data length indicator
                if ((format & 0x02) || tagUnsync)
                    data = resync(data);
            }
            if (usable)
                values[*slot] = decodeText(data);
        }
        pos = dataPos + qsizetype(frameSize);
    }

    if (values[Artist])
        tag.ID3Artist = *values[Artist];
    if (values[Album])
        tag.ID3Album = *values[Album];
    if (values[Title])
        tag.ID3Title = *values[Title];
    if (values[Year])
        tag.ID3Year = *values[Year];
    else if (values[Recorded])
        tag.ID3Year = values[Recorded]->left(4); // a time stamp begins with the year
    if (values[Genre])
        tag.ID3Genre = GenreOfContentType(*values[Genre]);
    return true;
}

// ---- audio frames ----

struct FrameHeader {
    int version = 0;   // 1, 2, or 25 for 2.5
    int layer = 0;     // 1..3
    int bitrate = 0;   // kbit/s
    int sampleRate = 0;
    int channelMode = 0;
    int emphasis = 0;
    int length = 0;    // bytes, header included
    int srIndex = 0;
};

constexpr int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // 1, layer 1
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // 1, layer 2
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // 1, layer 3
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // 2 and 2.5, layer 1
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // 2 and 2.5, layers 2 and 3
};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The frame header in the four bytes at `p`.
inline std::optional<FrameHeader> parseHeader(const uchar *p)
{
    const quint8 b1 = p[1], b2 = p[2], b3 = p[3];
    if (p[0] != 0xFF || (b1 & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b1 >> 3) & 3;
    const int layerBits = (b1 >> 1) & 3;
    const int brIndex = b2 >> 4;
    const int srIndex = (b2 >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || brIndex == 0 || brIndex == 15 || srIndex == 3)
        return std::nullopt; // reserved, free format or bad values
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    h.bitrate = kBitrates[table][brIndex];
    h.srIndex = srIndex;
    h.sampleRate = kSampleRates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][srIndex];
    h.channelMode = b3 >> 6;
    h.emphasis = b3 & 3;
    const int padding = (b2 >> 1) & 1;
    const int bps = h.bitrate * 1000;
    if (h.layer == 1)
        h.length = (12 * bps / h.sampleRate + padding) * 4;
    else if (h.layer == 3 && h.version != 1)
        h.length = 72 * bps / h.sampleRate + padding;
    else
        h.length = 144 * bps / h.sampleRate + padding;
    return h;
}

std::optional<FrameHeader> frameHeaderAt(const QByteArray &b, qsizetype i)
{
    if (i < 0 || i + 4 > b.size())
        return std::nullopt;
    return parseHeader(reinterpret_cast<const uchar *>(b.constData()) + i);
}

// Frames of one stream share the version, layer and sample rate.
bool sameFormat(const FrameHeader &a, const FrameHeader &b)
{
    return a.version == b.version && a.layer == b.layer && a.srIndex == b.srIndex;
}

int samplesPerFrame(const FrameHeader &h)
{
    if (h.layer == 1)
        return 384;
    if (h.layer == 3 && h.version != 1)
        return 576;
    return 1152;
}

// What a Xing, Info or VBRI frame (a count frame) says of the stream it
// begins: its frames (without the count frame) and, when given, its bytes.
struct CountFrame {
    quint32 frames = 0;
    quint32 bytes = 0; // 0: not given
};

// Where the mark "Xing" or "Info" stands in a layer III frame whose header is
// at `p`: behind the side information.
inline int xingOffset(const uchar *p)
{
    const bool mpeg1 = ((p[1] >> 3) & 3) == 3;
    const bool mono = (p[3] >> 6) == 3;
    return 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}
constexpr int kVbriOffset = 36;
// How far into a frame its marks reach; a shorter frame is no count frame.
constexpr int kMarkReach = kVbriOffset + 4;

// Whether the frame at `p` (kMarkReach bytes of it at hand) is a count frame.
inline bool isCountFrame(const uchar *p)
{
    if (((p[1] >> 1) & 3) == 1) { // layer III
        const uchar *x = p + xingOffset(p);
        if (std::memcmp(x, "Xing", 4) == 0 || std::memcmp(x, "Info", 4) == 0)
            return true;
    }
    return std::memcmp(p + kVbriOffset, "VBRI", 4) == 0;
}

// What the count frame at `i` of `b` says, when the frame `h` is one that
// gives a frame count.
std::optional<CountFrame> countFrameAt(const QByteArray &b, qsizetype i, const FrameHeader &h)
{
    const qsizetype have = std::min<qsizetype>(b.size(), i + h.length); // the frame's bytes at hand end here
    if (have - i < kMarkReach)
        return std::nullopt;
    const auto *p = reinterpret_cast<const uchar *>(b.constData()) + i;
    CountFrame c;
    if (h.layer == 3) {
        const qsizetype x = i + xingOffset(p);
        if (x + 12 <= have && (std::memcmp(b.constData() + x, "Xing", 4) == 0 ||
                               std::memcmp(b.constData() + x, "Info", 4) == 0)) {
            const quint32 flags = bigEndian(b, x + 4, 4);
            if (flags & 1) {
                c.frames = bigEndian(b, x + 8, 4);
                if ((flags & 2) && x + 16 <= have)
                    c.bytes = bigEndian(b, x + 12, 4);
                if (c.frames > 0)
                    return c;
            }
        }
    }
    const qsizetype v = i + kVbriOffset;
    if (v + 18 <= have && std::memcmp(b.constData() + v, "VBRI", 4) == 0) {
        c.bytes = bigEndian(b, v + 10, 4);
        c.frames = bigEndian(b, v + 14, 4);
        if (c.frames > 0)
            return c;
    }
    return std::nullopt;
}

// How far after the start of the audio a first frame is looked for: first
// this far, and only when nothing is found there, up to kSearchSpan.
constexpr qint64 kFirstSpan = 16 * 1024;
constexpr qint64 kSearchSpan = 256 * 1024;
// Longer than any frame.
constexpr qint64 kLongestFrame = 4096;

// The sample that decides whether a file is of one bit rate: a run from the
// first frame, and short runs at many places further on.
constexpr int kFirstRun = 32;
constexpr int kSpotRun = 3;
constexpr int kSpots = 32;
// How far from a sample place a frame is looked for.
constexpr qint64 kResyncSpan = 4096;
// The chunks a sample reads.
constexpr qint64 kSampleChunk = 2048;
// Audio up to this size is always counted: reading all of it costs little
// more than a sample does.
constexpr qint64 kCountUpTo = 1024 * 1024;
// The chunks a count reads when the source offers no view of the audio.
constexpr qint64 kCountChunk = 1024 * 1024;

// Reads the audio for a walk over frame headers: a view of the whole range
// when the source offers one, otherwise chunks of `chunk` bytes read as the
// walk reaches them. No allocation per frame.
class AudioCursor {
public:
    AudioCursor(ByteSource &src, qint64 begin, qint64 end, qint64 chunk, bool useView)
        : src(src), end(end), chunk(chunk)
    {
        if (useView && end > begin) {
            if (const uchar *v = src.view(begin, end - begin)) {
                data = v;
                from = begin;
                len = end - begin;
            }
        }
    }
    // Starts with `bytes`, which hold the audio from `at` on (no copy is made).
    void seed(const QByteArray &bytes, qint64 at)
    {
        data = reinterpret_cast<const uchar *>(bytes.constData());
        from = at;
        len = std::min<qint64>(bytes.size(), end - at);
    }
    // The bytes from `pos` on that are at hand, at least `need` of them;
    // *avail (when given) says how many there are up to the end of the range.
    // nullptr when `need` bytes from `pos` lie outside the range or cannot be
    // read. Valid until the next call.
    const uchar *at(qint64 pos, qint64 need, qint64 *avail = nullptr)
    {
        if (pos < 0 || need > end - pos)
            return nullptr;
        if (pos < from || pos + need > from + len) {
            buffer = src.read(pos, std::max(need, std::min(chunk, end - pos)));
            data = reinterpret_cast<const uchar *>(buffer.constData());
            from = pos;
            len = buffer.size();
            if (len < need)
                return nullptr;
        }
        if (avail)
            *avail = from + len - pos;
        return data + (pos - from);
    }
    // The four bytes at `pos`.
    const uchar *bytes(qint64 pos) { return at(pos, 4); }
    std::optional<FrameHeader> header(qint64 pos)
    {
        const uchar *p = bytes(pos);
        return p ? parseHeader(p) : std::nullopt;
    }

private:
    ByteSource &src;
    qint64 end;
    qint64 chunk;
    const uchar *data = nullptr;
    qint64 from = 0, len = 0;
    QByteArray buffer;
};

// Whether the frames from `pos` on, `count` of them at most, all have the
// bit rate of `first`; frames of another format end the run early.
bool runOfOneRate(AudioCursor &cur, qint64 pos, qint64 end, const FrameHeader &first, int count)
{
    for (int n = 0; n < count && pos + 4 <= end; ++n) {
        const std::optional<FrameHeader> h = cur.header(pos);
        if (!h || !sameFormat(*h, first))
            break;
        if (h->bitrate != first.bitrate)
            return false;
        pos += h->length;
    }
    return true;
}

// Where a frame of the format of `first` starts at `from` or up to
// kResyncSpan bytes after it: a sync word whose frame is followed by another
// of the same format (or reaches the end). -1 when there is none.
qint64 frameNear(AudioCursor &cur, qint64 from, qint64 end, const FrameHeader &first)
{
    for (qint64 pos = from; pos < from + kResyncSpan && pos + 4 <= end; ++pos) {
        const uchar *p = cur.bytes(pos);
        if (!p)
            return -1;
        if (p[0] != 0xFF)
            continue;
        const std::optional<FrameHeader> h = parseHeader(p);
        if (!h || !sameFormat(*h, first))
            continue;
        const qint64 next = pos + h->length;
        if (next + 4 > end)
            return pos;
        const std::optional<FrameHeader> g = cur.header(next);
        if (g && sameFormat(*g, first))
            return pos;
    }
    return -1;
}

// Whether the audio from the frame `first` at `pos` to `end` is of one bit
// rate, judged from a sample: the first kFirstRun frames, and kSpotRun
// frames at each of kSpots places spread over the audio, each place shifted
// within its stretch by a different fraction (so that no simple division of
// the audio meets them all). A place where no frame is found makes the file
// one to count (a tag or damage in the middle of the audio). False for audio
// up to kCountUpTo bytes, which is counted.
// `window` holds the audio from `windowStart` on, as far as it was read.
bool oneBitRate(ByteSource &src, const QByteArray &window, qint64 windowStart, qint64 pos, qint64 end,
                const FrameHeader &first)
{
    const qint64 span = end - pos;
    if (span <= kCountUpTo || span <= qint64(kFirstRun) * first.length * 2)
        return false;
    AudioCursor cur(src, pos, end, kSampleChunk, false);
    cur.seed(window, windowStart);
    if (!runOfOneRate(cur, pos, end, first, kFirstRun))
        return false;
    for (int k = 0; k < kSpots; ++k) {
        const double shift = std::fmod((k + 1) * 0.6180339887498949, 1.0);
        const qint64 place = pos + qint64((k + shift) * double(span) / kSpots);
        const qint64 at = frameNear(cur, place, end, first);
        if (at < 0 || !runOfOneRate(cur, at, end, first, kSpotRun))
            return false;
    }
    return true;
}

// What a count checks of each frame header, made for the format of the first
// frame: the second byte (sync, version and layer; the protection bit may
// change from frame to frame) and, by the third byte (bit rate, sample rate
// and padding), the frame length: 0 where the byte is not of the stream.
class FrameTable {
public:
    explicit FrameTable(const uchar *firstHeader) : second(firstHeader[1] & 0xFE), first3(firstHeader[2])
    {
        const int srIndex = (firstHeader[2] >> 2) & 3;
        for (int b = 0; b < 256; ++b) {
            const uchar h[4] = {0xFF, firstHeader[1], uchar(b), firstHeader[3]};
            const std::optional<FrameHeader> f = parseHeader(h);
            lengths[b] = f && f->srIndex == srIndex ? quint16(f->length) : quint16(0);
        }
    }
    // The length of the frame whose header is at `p`; 0 when none of the
    // stream starts there.
    int lengthAt(const uchar *p) const { return p[0] == 0xFF && (p[1] & 0xFE) == second ? lengths[p[2]] : 0; }
    // The third byte of the first frame's header.
    uchar third() const { return first3; }

private:
    uchar second;
    uchar first3;
    std::array<quint16, 256> lengths{};
};

// The length of the ID3v2 tag (footer included) whose header is in the ten
// bytes at `p`; 0 when none starts there.
qint64 id3v2Length(const uchar *p)
{
    if (p[0] != 'I' || p[1] != 'D' || p[2] != '3' || p[3] == 0xFF || p[4] == 0xFF || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
        return 0;
    const qint64 n = 10 + ((qint64(p[6]) << 21) | (qint64(p[7]) << 14) | (qint64(p[8]) << 7) | qint64(p[9]));
    return p[3] >= 4 && (p[5] & 0x10) ? n + 10 : n;
}

// The ID3v2 tag at `pos`: its length, 0 when none starts there.
qint64 tagAt(AudioCursor &cur, qint64 pos, qint64 end)
{
    if (pos + 10 > end)
        return 0;
    const uchar *p = cur.at(pos, 10);
    return p ? id3v2Length(p) : 0;
}

// Whether a frame of the stream, or an ID3v2 tag, starts at `pos`.
bool frameOrTagAt(AudioCursor &cur, const FrameTable &t, qint64 pos, qint64 end)
{
    if (pos + 4 > end)
        return false;
    const uchar *p = cur.at(pos, 4);
    return (p && t.lengthAt(p) > 0) || tagAt(cur, pos, end) > 0;
}

// Where the count goes on after bytes at `pos` that are no frame: the next
// frame of the stream after `pos` that is followed by another one (or by an
// ID3v2 tag, or ends exactly at `end`), or the next ID3v2 tag, whichever comes
// first. -1 when there is neither before `end`.
qint64 nextFrameOrTag(AudioCursor &cur, const FrameTable &t, qint64 pos, qint64 end)
{
    qint64 p = pos + 1;
    while (p + 4 <= end) {
        qint64 avail = 0;
        const uchar *w = cur.at(p, 4, &avail);
        if (!w)
            return -1;
        // Only a sync byte or an "I" can start what is looked for.
        qint64 q = 0;
        while (q + 3 < avail && w[q] != 0xFF && w[q] != 'I')
            ++q;
        if (q + 3 >= avail) {
            p += q;
            continue;
        }
        const qint64 cand = p + q;
        if (w[q] == 'I') {
            if (tagAt(cur, cand, end) > 0)
                return cand;
        } else if (const int len = t.lengthAt(w + q); len > 0 && len <= end - cand) {
            const qint64 next = cand + len;
            if (next == end || frameOrTagAt(cur, t, next, end))
                return cand;
        }
        p = cand + 1;
    }
    return -1;
}

// The frames from `pos` to the end of the audio: each frame header is read
// and the walk goes on behind its frame. Bytes where no frame of the stream
// starts are passed over: an ID3v2 tag by its size (files joined end to
// end), anything else up to the next frame that is followed by another one
// (damage). The walk ends at `end` or at a frame cut short by it.
// Count frames (the first frame of each file of joined files) hold no audio
// and are not counted.
struct FrameWalk {
    qint64 frames = 0;
    qint64 bytes = 0;       // the bytes of the frames counted
    bool oneRate = true;    // every frame counted has the first frame's bit rate
};
FrameWalk walkFrames(ByteSource &src, qint64 pos, qint64 end, const FrameTable &t)
{
    // Short audio is read in one piece: mapping a file costs more than
    // reading a few hundred kilobytes.
    AudioCursor cur(src, pos, end, kCountChunk, end - pos > kCountChunk);
    FrameWalk w;
    while (pos + 4 <= end) {
        qint64 avail = 0;
        const uchar *p = cur.at(pos, std::min<qint64>(kMarkReach, end - pos), &avail);
        if (!p)
            break;
        // The frames whose headers lie in the bytes at hand.
        const qint64 room = end - pos;
        qint64 q = 0;
        qint64 frames = 0;
        qint64 marked = 0; // the bytes of count frames
        int len = 0;
        bool refill = false;
        uchar rates = 0; // the bit-rate bits that differ from the first frame's
        while (q + 3 < avail && (len = t.lengthAt(p + q)) > 0 && len <= room - q) {
            if (len >= kMarkReach) {
                if (q + kMarkReach > avail) {
                    refill = true; // its marks are not at hand: read on from it
                    break;
                }
                if (isCountFrame(p + q)) {
                    marked += len;
                    q += len;
                    continue;
                }
            }
            rates |= uchar(p[q + 2] ^ t.third());
            ++frames;
            q += len;
        }
        w.oneRate = w.oneRate && !(rates & 0xF0);
        w.frames += frames;
        w.bytes += q - marked;
        pos += q;
        if (refill || q + 3 >= avail)
            continue; // the bytes at hand are used up
        if (len > 0)
            break; // a frame cut short by the end of the audio
        if (const qint64 tag = tagAt(cur, pos, end)) {
            pos += tag;
            continue;
        }
        pos = nextFrameOrTag(cur, t, pos, end);
        if (pos < 0)
            break;
    }
    return w;
}

// Byte counts that differ by no more than this agree: writers differ in
// whether they count the count frame and the tags, and a file may end in a
// few bytes that are no frame.
constexpr qint64 kByteSlack = 8 * 1024;
// Frame counts that differ by no more than this agree (a count frame counted
// or not, a last frame cut short).
constexpr qint64 kFrameSlack = 8;
// How far the frames' mean length, taken from a sample of frames of changing
// bit rates, may be off.
constexpr double kMeanSlack = 0.2;
// The frames read at each sample place for the mean length (an even number:
// encoders often alternate two lengths).
constexpr int kMeanRun = 4;

// The shortest and the longest frame of the format of the frame at `p`.
std::pair<int, int> frameLengthRange(const uchar *p)
{
    int shortest = 0, longest = 0;
    for (int index = 1; index < 15; ++index)
        for (int padding = 0; padding < 2; ++padding) {
            const uchar h[4] = {0xFF, p[1], uchar((index << 4) | (p[2] & 0x0C) | (padding << 1)), p[3]};
            if (const std::optional<FrameHeader> f = parseHeader(h)) {
                shortest = shortest ? std::min(shortest, f->length) : f->length;
                longest = std::max(longest, f->length);
            }
        }
    return {shortest, longest};
}

// The mean frame length of a run of frames; ends at a frame of another format.
struct FrameSample {
    qint64 frames = 0;
    qint64 bytes = 0;
    int bitrate = 0;      // of the first frame sampled
    bool oneRate = true;  // every frame sampled has its bit rate
};
void sampleRun(AudioCursor &cur, qint64 pos, qint64 end, const FrameHeader &first, int count, FrameSample &s)
{
    for (int n = 0; n < count && pos + 4 <= end; ++n) {
        const std::optional<FrameHeader> h = cur.header(pos);
        if (!h || !sameFormat(*h, first) || h->length > end - pos)
            break;
        if (!s.bitrate)
            s.bitrate = h->bitrate;
        s.oneRate = s.oneRate && h->bitrate == s.bitrate;
        ++s.frames;
        s.bytes += h->length;
        pos += h->length;
    }
}

// Whether the count frame `c`, the frame `first` at `pos`, agrees with the
// audio that follows it up to `end`. `tags` holds the lengths of the ID3v2
// tag before the audio and of the ID3v1 tag after it, which some writers
// count in. With a byte count the check costs nothing; without one the
// frames are counted (short audio) or their mean length is taken from a
// sample as the bit-rate estimate takes it.
bool countAgrees(ByteSource &src, const QByteArray &window, qint64 windowStart, qint64 pos, qint64 end,
                 const FrameHeader &first, const CountFrame &c, const std::array<qint64, 2> &tags)
{
    const auto [shortest, longest] = frameLengthRange(reinterpret_cast<const uchar *>(window.constData()) +
                                                      (pos - windowStart));
    const qint64 frames = c.frames;
    const qint64 audio = end - pos;
    if (c.bytes > 0) {
        // The bytes must be what that many frames can fill, with the count
        // frame and the tags.
        const qint64 bytes = c.bytes;
        if (bytes < frames * shortest || bytes > (frames + 1) * longest + tags[0] + tags[1] + kByteSlack)
            return false;
        for (const qint64 counted : {audio, audio + tags[0], audio + tags[1], audio + tags[0] + tags[1]})
            if (std::abs(counted - bytes) <= kByteSlack)
                return true;
        return false;
    }
    // The audio behind the count frame.
    const qint64 rest = audio - first.length;
    if (rest < frames * shortest - kByteSlack || rest > frames * longest + kByteSlack)
        return false;
    if (rest <= kCountUpTo) {
        const FrameTable table(reinterpret_cast<const uchar *>(window.constData()) + (pos - windowStart));
        return std::abs(walkFrames(src, pos, end, table).frames - frames) <= kFrameSlack;
    }
    AudioCursor cur(src, pos, end, kSampleChunk, false);
    cur.seed(window, windowStart);
    FrameSample s;
    sampleRun(cur, pos + first.length, end, first, kFirstRun, s);
    const qint64 behind = pos + first.length;
    for (int k = 0; k < kSpots; ++k) {
        const double shift = std::fmod((k + 1) * 0.6180339887498949, 1.0);
        const qint64 place = behind + qint64((k + shift) * double(rest) / kSpots);
        const qint64 at = frameNear(cur, place, end, first);
        if (at < 0)
            return false; // no frame there: a tag or damage in the middle
        sampleRun(cur, at, end, first, kMeanRun, s);
    }
    if (s.frames == 0)
        return false;
    if (s.oneRate) {
        // One bit rate: every frame has the same length, give or take the padding byte.
        const double mean = double(samplesPerFrame(first)) * s.bitrate * 125 / first.sampleRate;
        return std::abs(double(rest) - frames * mean) <= double(kByteSlack);
    }
    const double expected = double(frames) * double(s.bytes) / double(s.frames);
    return std::abs(double(rest) - expected) <= kMeanSlack * expected + double(kByteSlack);
}

const char *const kChannelModes[4] = {"Stereo", "Joint stereo", "Dual Channel", "Mono"};
const char *const kEmphases[4] = {"No", "50/15", "-?-", "CITT j. 17"};

// Fills `h` from the first frame `f`, found at `i` of `window` (which starts
// at `start`), for audio that ends at `end`.
void describeAudio(Mp3Header &h, ByteSource &src, const QByteArray &window, qsizetype i, qint64 start, qint64 end,
                   const FrameHeader &f)
{
    h.valid = true;
    h.frameOffset = start + i;
    h.MP3Layer = QString::number(f.layer);
    h.MP3Version = f.version == 25 ? QStringLiteral("2.5") : QString::number(f.version);
    h.MP3SampleRate = QString::number(f.sampleRate);
    h.MP3ChannelMode = QString::fromLatin1(kChannelModes[f.channelMode]);
    h.MP3Emphasis = QString::fromLatin1(kEmphases[f.emphasis]);
    qint64 audioBytes = end - h.frameOffset;
    int bitrate = f.bitrate;
    bool oneRate = false; // a count met only frames of the first frame's bit rate
    const double frameSeconds = double(samplesPerFrame(f)) / f.sampleRate;
    // A count frame is taken at its word when it agrees with the audio that
    // is there: a file cut short, or files joined end to end each with its
    // own count frame, are counted.
    const std::optional<CountFrame> count = countFrameAt(window, i, f);
    if (count && countAgrees(src, window, start, h.frameOffset, end, f, *count, {start, src.size() - end})) {
        h.durationFrom = Mp3Header::CountFrame;
        h.frames = count->frames;
    } else if (!count && oneBitRate(src, window, start, h.frameOffset, end, f)) {
        h.durationFrom = Mp3Header::BitRate;
    } else {
        const FrameTable table(reinterpret_cast<const uchar *>(window.constData()) + i);
        const FrameWalk w = walkFrames(src, h.frameOffset, end, table);
        h.durationFrom = Mp3Header::CountedFrames;
        h.frames = w.frames;
        audioBytes = w.bytes;
        oneRate = w.oneRate;
    }
    if (h.durationFrom == Mp3Header::BitRate) {
        h.seconds = double(audioBytes) * 8 / (double(f.bitrate) * 1000);
    } else {
        h.seconds = double(h.frames) * frameSeconds;
        if (h.seconds > 0 && !oneRate)
            bitrate = int(std::nearbyint(double(audioBytes) * 8 / (h.seconds * 1000)));
    }
    h.MP3Bitrate = QString::number(bitrate);
    h.MP3Duration = FormatDuration(h.seconds);
}

} // namespace

QString WithoutTrailingBlanks(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}


std::unique_ptr<ByteSource> bufferSource(const QByteArray &bytes) { return std::make_unique<BufferSource>(bytes); }
std::unique_ptr<ByteSource> fileSource(const QString &path) { return std::make_unique<FileSource>(path); }

const QStringList &GenreNames()
{
    static const QStringList names = QStringLiteral(
        "Blues|Classic Rock|Country|Dance|Disco|Funk|Grunge|Hip-Hop|Jazz|Metal|New Age|Oldies|Other|Pop|R&B|"
        "Rap|Reggae|Rock|Techno|Industrial|Alternative|Ska|Death Metal|Pranks|Soundtrack|Euro-Techno|Ambient|"
        "Trip Hop|Vocal|Jazz+Funk|Fusion|Trance|Classical|Instrumental|Acid|House|Game|Sound Clip|Gospel|"
        "Noise|Alt. Rock|Bass|Soul|Punk|Space|Meditative|Instrumental Pop|Instrumental Rock|Ethnic|Gothic|"
        "Darkwave|Techno-Industrial|Electronic|Pop-Folk|Eurodance|Dream|Southern Rock|Comedy|Cult|"
        "Gangsta Rap|Top 40|Christian Rap|Pop/Punk|Jungle|Native American|Cabaret|New Wave|Phychedelic|Rave|"
        "Showtunes|Trailer|Lo-Fi|Tribal|Acid Punk|Acid Jazz|Polka|Retro|Musical|Rock & Roll|Hard Rock|Folk|"
        "Folk/Rock|National Folk|Swing|Fast-Fusion|Bebob|Latin|Revival|Celtic|Blue Grass|Avantegarde|"
        "Gothic Rock|Progressive Rock|Psychedelic Rock|Symphonic Rock|Slow Rock|Big Band|Chorus|"
        "Easy Listening|Acoustic|Humour|Speech|Chanson|Opera|Chamber Music|Sonata|Symphony|Booty Bass|Primus|"
        "Porn Groove|Satire|Slow Jam|Club|Tango|Samba|Folklore|Ballad|power Ballad|Rhythmic Soul|Freestyle|"
        "Duet|Punk Rock|Drum Solo|A Capella|Euro-House|Dance Hall|Goa|Drum & Bass|Club-House|Hardcore|"
        "Terror|indie|Brit Pop|Afro-Punk|Polsk Punk|Beat|Christian Gangsta Rap|Heavy Metal|Black Metal|"
        "Crossover|Comteporary Christian|Christian Rock|Merengue|Salsa|Trash Metal|Anime|JPop|Synth Pop")
        .split(QLatin1Char('|'));
    return names;
}

QString GenreName(int n)
{
    const QStringList &names = GenreNames();
    return n >= 0 && n < names.size() ? names.at(n) : QString();
}

QString GenreOfContentType(const QString &text)
{
    auto number = [](QStringView digits) -> std::optional<int> {
        if (digits.isEmpty() || digits.size() > 3)
            return std::nullopt;
        int n = 0;
        for (QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    if (text.startsWith(QLatin1String("((")))
        return text.mid(1);
    if (text.startsWith(QLatin1Char('('))) {
        const qsizetype close = text.indexOf(QLatin1Char(')'));
        if (close > 0) {
            const QStringView inner = QStringView(text).mid(1, close - 1);
            const QString rest = text.mid(close + 1);
            if (inner == QLatin1String("RX"))
                return rest.isEmpty() ? QStringLiteral("Remix") : rest;
            if (inner == QLatin1String("CR"))
                return rest.isEmpty() ? QStringLiteral("Cover") : rest;
            const std::optional<int> n = number(inner);
            if (n && *n < GenreNames().size())
                return GenreName(*n);
            if (n)
                return rest; // a number without a name: the refinement if any
        }
        return text;
    }
    if (const std::optional<int> n = number(text))
        return GenreName(*n);
    return text;
}

QString BytesToHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString GetFileSizeText(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    return QString::number(fi.size());
}

QString FormatDuration(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return {};
    const double t = std::nearbyint(seconds);
    if (t > 1e15)
        return {};
    const qint64 total = qint64(t);
    const qint64 m = total / 60;
    const qint64 s = total - 60 * m;
    return QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

Mp3Tag readId3Tag(ByteSource &src)
{
    Mp3Tag tag;
    const qint64 size = src.size();
    if (size < 0) {
        tag.readable = false;
        return tag;
    }
    if (size == 0)
        return tag;

    if (size >= 128) {
        const QByteArray last = src.read(size - 128, 128);
        if (last.size() != 128) {
            tag.readable = false;
            return tag;
        }
        if (last.startsWith("TAG")) {
            tag.kind = Mp3Tag::V1;
            std::array<QString, 5> texts = v1Texts(last);
            tag.ID3Title = std::move(texts[0]);
            tag.ID3Artist = std::move(texts[1]);
            tag.ID3Album = std::move(texts[2]);
            tag.ID3Year = std::move(texts[3]);
            tag.ID3Comment = std::move(texts[4]);
            tag.ID3Genre = GenreName(at(last, 127));
            // The title field counts when it holds anything but blanks: a
            // title of NUL bytes (which the shown title leaves out) is found.
            tag.found = false;
            for (int k = 3; k < 33; ++k)
                tag.found = tag.found || last[k] != ' ';
        }
    }
    if (tag.kind == Mp3Tag::None) {
        const QByteArray head = src.read(0, 10);
        if (readId3v2(src, size, head, tag))
            tag.kind = Mp3Tag::V2;
    }
    if (tag.kind != Mp3Tag::V1) {
        // A title counts when something other than blanks is left.
        qsizetype i = 0;
        while (i < tag.ID3Title.size() && tag.ID3Title.at(i) == QLatin1Char(' '))
            ++i;
        tag.found = i < tag.ID3Title.size();
    }
    return tag;
}

Mp3Tag ReadID3Tag(const QString &path)
{
    const std::unique_ptr<ByteSource> src = fileSource(path);
    return readId3Tag(*src);
}

Mp3Header readMp3Header(ByteSource &src)
{
    Mp3Header h;
    const qint64 size = src.size();
    if (size < 0) {
        h.readable = false;
        return h;
    }
    h.MP3FileSize = QString::number(size);
    if (size == 0)
        return h;

    // The audio lies between an ID3v2 tag at the start and an ID3v1 tag at the end.
    qint64 start = 0;
    const QByteArray head = src.read(0, 10);
    if (head.size() == 10 && head.startsWith("ID3") && at(head, 3) != 0xFF && at(head, 4) != 0xFF &&
        (at(head, 6) | at(head, 7) | at(head, 8) | at(head, 9)) < 0x80) {
        start = 10 + qint64(syncsafe(head, 6));
        if (at(head, 3) >= 4 && (at(head, 5) & 0x10))
            start += 10; // footer
    }
    qint64 end = size;
    if (size >= 128 && src.read(size - 128, 3) == "TAG")
        end = size - 128;
    if (start >= end)
        return h;

    // The first frame: a sync word whose frame is followed by one of the same
    // format, unless it reaches the end of the audio. The first kFirstSpan
    // bytes are looked at first, and further on only when they hold none.
    qsizetype from = 0;
    for (const qint64 span : {kFirstSpan, kSearchSpan}) {
        const QByteArray window = src.read(start, std::min(end - start, span + kLongestFrame));
        const qsizetype searchEnd = qsizetype(std::min<qint64>(window.size(), span));
        for (qsizetype i = from; i < searchEnd; ++i) {
            if (at(window, i) != 0xFF)
                continue;
            const std::optional<FrameHeader> f = frameHeaderAt(window, i);
            if (!f)
                continue;
            const qint64 next = i + qint64(f->length);
            if (start + next + 4 <= end) {
                const std::optional<FrameHeader> g = frameHeaderAt(window, qsizetype(next));
                if (!g || !sameFormat(*g, *f))
                    continue;
            }
            describeAudio(h, src, window, i, start, end, *f);
            return h;
        }
        from = searchEnd;
        if (window.size() < span + kLongestFrame)
            break; // the whole audio was in the window
    }
    return h;
}

Mp3Header ReadMP3Header(const QString &path)
{
    const std::unique_ptr<ByteSource> src = fileSource(path);
    return readMp3Header(*src);
}

} // namespace mp3
