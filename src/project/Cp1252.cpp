/*
 * Converts between Windows-1252 bytes and UTF-16 text one unit at a time, so the result has as
 * many elements as the input. Both directions share one table for 0x80..0x9F; the other byte
 * values equal their code units.
 */
#include "project/Cp1252.h"

namespace {

// 0x80..0x9F; the undefined positions map to the control character of the same value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t cp1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return char16_t(byte);
}

char cp1252Byte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    // What is left is either in the table or has no byte: U+20AC matches at index 0 and gives
    // 0x80, U+0178 at index 31 gives 0x9F.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == unit)
            return char(0x80 + i);
    }
    return '?';
}

QByteArray toCp1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    const char16_t *src = reinterpret_cast<const char16_t *>(text.utf16());
    char *dst = out.data();
    // A surrogate pair becomes two question marks, one for each half.
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = cp1252Byte(src[i]);
    return out;
}

QString fromCp1252(const char *bytes, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = QChar(cp1252Char(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString fromCp1252(const QByteArray &bytes) { return fromCp1252(bytes.constData(), bytes.size()); }
