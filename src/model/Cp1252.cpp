/*
 * Converts text between UTF-16 units and Windows-1252 bytes with two lookup tables, both worked
 * out at compile time from the 32 entries of kHigh. Decoding is one lookup in kDecode. Encoding
 * looks up units below 0x100 in kEncodeLow and searches kHigh for the others. The whole-text
 * functions apply this one unit or byte at a time, so the length carries over unchanged.
 */
#include "model/Cp1252.h"

#include <array>

namespace {

// 0x80..0x9F; the undefined positions map to the control character of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte to character, all 256 bytes.
constexpr std::array<char16_t, 256> kDecode = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t(b);
    return t;
}();

// Characters below U+0100 to their byte ('?' for the C1 controls the code page lacks).
constexpr std::array<char, 256> kEncodeLow = [] {
    std::array<char, 256> t{};
    for (int u = 0; u < 256; ++u)
        t[u] = (u >= 0x80 && u <= 0x9F) ? '?' : char(u);
    // Gives the undefined positions their own bytes back after the loop above set them to '?':
    // kHigh[1] is 0x0081, so t[0x81] becomes byte 0x81. Entries such as 0x20AC lie beyond this
    // table and must be skipped.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] < 0x100)
            t[kHigh[i]] = char(0x80 + i);
    }
    return t;
}();

} // namespace

char16_t cp1252Char(unsigned char byte) { return kDecode[byte]; }

char cp1252Byte(char16_t unit)
{
    if (unit < 0x100)
        return kEncodeLow[unit];
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == unit)
            return char(0x80 + i);
    }
    return '?';
}

bool fitsCp1252(const QString &text)
{
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    // A real '?' encodes to itself, so it is passed over here; otherwise it would count as a
    // failure.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (src[i] != u'?' && cp1252Byte(src[i]) == '?')
            return false;
    return true;
}

QByteArray toCp1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = cp1252Byte(src[i]);
    return out;
}

QString fromCp1252(const char *bytes, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    // Read as unsigned, because where char is signed a byte such as 0x80 would index kDecode with
    // a negative number.
    const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = kDecode[src[i]];
    return out;
}

QString fromCp1252(const QByteArray &bytes) { return fromCp1252(bytes.constData(), bytes.size()); }
