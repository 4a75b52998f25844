/*
 * Reads and writes number texts by the default locale, which is asked afresh on each call. Reading
 * turns both "." and "," into the locale's separator and then parses strictly. Writing lets the
 * locale round the value and then trims zeros from the text. ConvertUnitText chains the two: read,
 * scale by 25.4, format.
 */
#include "model/Decimal.h"

#include <QLocale>
#include <cmath>

namespace {

QLocale readingLocale()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::RejectGroupSeparator);
    return loc;
}

// Formats with the locale (no group separators) and rebuilds the text by the
// mask rules: integer part without leading zeros, the separator, then the
// decimals, of which trailing zeros are kept or dropped.
QString formatMasked(double value, int decimals, bool keepTrailingZeros)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString sep = loc.decimalPoint();
    const QString minus = loc.negativeSign();

    QString s = loc.toString(value, 'f', decimals);
    QString sign;
    // The sign comes off first so that the zero stripping sees digits: "-0.50" gives sign "-",
    // whole "" and, with trailing zeros dropped, frac "5", joined again as "-.5".
    if (s.startsWith(minus)) {
        sign = minus;
        s.remove(0, minus.size());
    }
    const qsizetype at = s.indexOf(sep);
    QString whole = at < 0 ? s : s.left(at);
    QString frac = at < 0 ? QString() : s.mid(at + sep.size());

    const QString zero = loc.zeroDigit();
    while (whole.startsWith(zero))
        whole.remove(0, zero.size());
    if (!keepTrailingZeros)
        while (frac.endsWith(zero))
            frac.chop(zero.size());

    // Nothing but zeros left: the value rounds to zero (also "-0").
    if (whole.isEmpty()) {
        // Tested on a copy, since the zeros after the separator count: 0.03 has the decimals "03"
        // and must stay ".03".
        QString digits = frac;
        while (digits.startsWith(zero))
            digits.remove(0, zero.size());
        if (digits.isEmpty())
            return zero;
    }
    QString out = sign + whole + sep + frac;
    // A whole number such as "121.00" has lost all its decimals by now, so the separator goes too.
    if (frac.isEmpty())
        out.chop(sep.size());
    return out;
}

} // namespace

QString LocalDecimal(const QString &text)
{
    const QString sep = QLocale().decimalPoint();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'.' || c == u',')
            out += sep;
        else
            out += c;
    }
    return out;
}

bool ReadNumber(const QString &text, double &out)
{
    const QString t = LocalDecimal(text);
    if (t.trimmed().isEmpty())
        return false;
    bool ok = false;
    const double v = readingLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

QString FormatMillimetres(double value) { return formatMasked(value, 2, false); }

QString FormatInches(double value) { return formatMasked(value, 5, true); }

bool ConvertUnitText(const QString &text, bool toMillimetres, QString &out)
{
    // Stays 0 for an empty text, which therefore converts to "0"; a text of blanks goes to
    // ReadNumber and is refused.
    double v = 0;
    if (!text.isEmpty() && !ReadNumber(text, v))
        return false;
    const double converted = toMillimetres ? v * MillimetresPerInch : v / MillimetresPerInch;
    // A finite number can still overflow here: 1e308 inches times 25.4 is infinite.
    if (!std::isfinite(converted))
        return false;
    out = toMillimetres ? FormatMillimetres(converted) : FormatInches(converted);
    return true;
}
