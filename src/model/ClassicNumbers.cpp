/*
 * Reads numbers from text in two degrees of strictness, and neither way reports an error by
 * exception. ClassicVal takes whatever number the text starts with: it copies the characters that
 * belong to the number into a byte buffer, then converts that buffer in one go. StrictId wants the
 * whole trimmed text to be a number and passes the result to RoundedId16, which does the rounding
 * and the range test. Nothing is kept between calls.
 */
#include "model/ClassicNumbers.h"

#include <QByteArray>
#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr int kIdMin = std::numeric_limits<std::int16_t>::min();
constexpr int kIdMax = std::numeric_limits<std::int16_t>::max();
} // namespace

std::optional<int> RoundedId16(double v)
{
    // NaN and the infinities have no integer value, so they must go before the cast to int below.
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
    // 32768 and is refused.
    if (r < kIdMin || r > kIdMax)
        return std::nullopt;
    return int(r);
}

double ClassicVal(const QString &text)
{
    // Gather the characters that form the number, skipping blanks as Val() does.
    QByteArray num;
    bool digits = false, point = false, exponent = false, expDigits = false;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        num.append(char(text[i++].unicode()));
    for (; i < n; ++i) {
        const QChar c = text[i];
        // Blanks inside the number are dropped, so "1 2" reads as 12.
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c >= u'0' && c <= u'9') {
            num.append(char(c.unicode()));
            (exponent ? expDigits : digits) = true;
        } else if (c == u'.' && !point && !exponent) {
            num.append('.');
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // An exponent counts only when digits follow it.
            int j = i + 1;
            // A "d" exponent is stored as "e", the only exponent letter from_chars knows: "1d3"
            // gives 1000.
            QByteArray tail("e");
            while (j < n && (text[j] == u' ' || text[j] == u'\t'))
                ++j;
            if (j < n && (text[j] == u'+' || text[j] == u'-'))
                tail.append(char(text[j++].unicode()));
            while (j < n && (text[j] == u' ' || text[j] == u'\t'))
                ++j;
            if (j >= n || !(text[j] >= u'0' && text[j] <= u'9'))
                break;
            num.append(tail);
            exponent = true;
            // Steps back by one because the loop's own increment then lands on the first exponent
            // digit.
            i = j - 1;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (num.startsWith('+')) // from_chars takes no plus sign
        num.remove(0, 1);
    double v = 0.0;
    const auto res = std::from_chars(num.constData(), num.constData() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the double range: a huge number stays huge (its sign kept), a tiny one is 0.
        const int e = qMax(num.indexOf('e'), num.indexOf('E'));
        const bool tiny = e >= 0 && e + 1 < num.size() && num.at(e + 1) == '-';
        return tiny ? 0.0 : (num.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                                  : std::numeric_limits<double>::infinity());
    }
    return res.ec == std::errc() ? v : 0.0;
}

int StrictId(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return -1;
    const auto id = RoundedId16(v);
    // "-3" gives -1 here, but "-0.5" rounds to zero and gives the id 0.
    return id && *id >= 0 ? *id : -1;
}
