#pragma once
// Small MP3 files built byte by byte: MPEG audio frames of a known format,
// ID3v1 tags and ID3v2 tags with text frames.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

namespace mp3fix {

// Header fields as they stand in the frame header.
struct Format {
    int versionBits = 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layerBits = 1;   // 1 layer III, 2 layer II, 3 layer I
    int bitrateIndex = 9;
    int rateIndex = 1;   // MPEG-1: 0 44100, 1 48000, 2 32000
    int mode = 0;        // 0 stereo, 1 joint, 2 dual, 3 mono
    int emphasis = 0;
};

inline QByteArray header(const Format &f, int padding = 0)
{
    QByteArray h(4, '\0');
    h[0] = char(0xFF);
    h[1] = char(0xE0 | (f.versionBits << 3) | (f.layerBits << 1) | 1); // no CRC
    h[2] = char((f.bitrateIndex << 4) | (f.rateIndex << 2) | (padding << 1));
    h[3] = char((f.mode << 6) | f.emphasis);
    return h;
}

// One frame of `length` bytes: its header, then silence.
inline QByteArray frame(const Format &f, int length)
{
    QByteArray b = header(f);
    b.append(QByteArray(length - 4, '\0'));
    return b;
}

// `total` bytes of back-to-back frames of `length` bytes (the last one cut short).
inline QByteArray audio(const Format &f, int length, qsizetype total)
{
    const QByteArray one = frame(f, length);
    QByteArray b;
    b.reserve(total);
    while (b.size() < total)
        b.append(one);
    b.truncate(total);
    return b;
}

// Frames of changing bit rates: `pattern` (bit-rate index, frame length)
// over and over until `count` frames are made, in the format `f` otherwise.
inline QByteArray cycle(Format f, const QList<QPair<int, int>> &pattern, int count)
{
    QByteArray b;
    for (int n = 0; n < count; ++n) {
        const QPair<int, int> &p = pattern.at(n % pattern.size());
        f.bitrateIndex = p.first;
        b.append(frame(f, p.second));
    }
    return b;
}

// MPEG-1 layer III, 128 kbit/s, 48 kHz: frames of exactly 384 bytes, 16000 bytes a second.
inline Format cbr128() { return Format{}; }
constexpr int Cbr128FrameLength = 384;

// Where the Xing or Info mark stands in a layer III frame of format `f`.
inline int xingOffset(const Format &f)
{
    const bool mono = f.mode == 3;
    return 4 + (f.versionBits == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17));
}

inline QByteArray be32(quint32 v);

// A Xing (or, with `mark` "Info", an Info) frame of `length` bytes, as a
// layer III encoder puts it first: silence with the mark, the flags and the
// frame count, and the byte count when `bytes` is not negative.
inline QByteArray xingFrame(const Format &f, int length, quint32 frames, qint64 bytes, const char *mark = "Xing")
{
    QByteArray x = frame(f, length);
    QByteArray fields = QByteArray(mark) + be32(bytes >= 0 ? 3 : 1) + be32(frames);
    if (bytes >= 0)
        fields += be32(quint32(bytes));
    x.replace(xingOffset(f), fields.size(), fields);
    return x;
}

// A VBRI frame of `length` bytes: the mark 32 bytes behind the header,
// version 1, then the byte count and the frame count.
inline QByteArray vbriFrame(const Format &f, int length, quint32 frames, quint32 bytes)
{
    QByteArray v = frame(f, length);
    const QByteArray fields = QByteArray("VBRI") + QByteArray("\0\x01\0\0\0\x4B", 6) + be32(bytes) + be32(frames);
    v.replace(36, fields.size(), fields);
    return v;
}

inline QByteArray fixed(QByteArray text, int len, char fill = ' ')
{
    text.truncate(len);
    return text + QByteArray(len - text.size(), fill);
}

inline QByteArray id3v1(const QByteArray &title, const QByteArray &artist = {}, const QByteArray &album = {},
                        const QByteArray &year = {}, const QByteArray &comment = {}, int genre = 255,
                        char fill = ' ')
{
    QByteArray t = "TAG";
    t += fixed(title, 30, fill);
    t += fixed(artist, 30, fill);
    t += fixed(album, 30, fill);
    t += fixed(year, 4, fill);
    t += fixed(comment, 30, fill);
    t += char(genre);
    return t;
}

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char(v >> (24 - 8 * k));
    return b;
}

inline QByteArray syncsafe(quint32 v)
{
    QByteArray b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = char((v >> (21 - 7 * k)) & 0x7F);
    return b;
}

// A frame of an ID3v2 tag of version 2.`major`.
inline QByteArray v2frame(int major, const QByteArray &id, const QByteArray &data, quint8 format = 0)
{
    QByteArray f = id;
    if (major == 2) {
        const quint32 n = quint32(data.size());
        f += char(n >> 16);
        f += char(n >> 8);
        f += char(n);
    } else {
        f += major == 4 ? syncsafe(quint32(data.size())) : be32(quint32(data.size()));
        f += char(0);
        f += char(format);
    }
    return f + data;
}

// A text frame: encoding byte, then the bytes as they are.
inline QByteArray textFrame(int major, const QByteArray &id, const QByteArray &text, int encoding = 0)
{
    return v2frame(major, id, char(encoding) + text);
}

// An ID3v2 tag around `frames`, with `padding` zero bytes.
inline QByteArray id3v2(int major, const QByteArray &frames, int padding = 0, quint8 flags = 0)
{
    QByteArray body = frames + QByteArray(padding, '\0');
    QByteArray t = "ID3";
    t += char(major);
    t += char(0);
    t += char(flags);
    t += syncsafe(quint32(body.size()));
    return t + body;
}

// The stored form of an unsynchronised tag body: a 00 after every FF.
inline QByteArray unsync(const QByteArray &in)
{
    QByteArray out;
    for (char c : in) {
        out += c;
        if (quint8(c) == 0xFF)
            out += char(0);
    }
    return out;
}

inline QByteArray utf16le(const QString &s, bool bom = true)
{
    QByteArray b;
    if (bom)
        b += "\xFF\xFE";
    for (QChar c : s) {
        b += char(c.unicode() & 0xFF);
        b += char(c.unicode() >> 8);
    }
    return b;
}

inline QByteArray utf16be(const QString &s, bool bom = true)
{
    QByteArray b;
    if (bom)
        b += "\xFE\xFF";
    for (QChar c : s) {
        b += char(c.unicode() >> 8);
        b += char(c.unicode() & 0xFF);
    }
    return b;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace mp3fix
