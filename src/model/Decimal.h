#pragma once
// Number texts of the label geometry. Every place that reads a geometry text
// goes through ReadNumber; every converted value is written by FormatMillimetres
// or FormatInches. All of them follow the default QLocale (QLocale::setDefault).

#include <QString>

// Every "." and "," of the text becomes the locale's decimal separator; other
// characters stay. A text with a group separator thus gets two separators and
// is no number any more.
QString LocalDecimal(const QString &text);

// LocalDecimal, then the locale's conversion with group separators refused.
// False for an empty text, a text that is no number, and infinities or NaN.
bool ReadNumber(const QString &text, double &out);

// The value rounded to two decimals, no digit before the separator when the
// integer part is zero, decimals without trailing zeros, and no trailing
// separator: 6.500114 -> "6.5", 121.000012 -> "121", 0.0254 -> ".03".
// A value that rounds to zero gives "0".
QString FormatMillimetres(double value);

// The value rounded to five decimals, no digit before the separator when the
// integer part is zero, always five decimals: 0.2559055 -> ".25591". A value
// that rounds to zero gives "0".
QString FormatInches(double value);

// One box's text in the other unit: an empty text counts as 0; a text that is
// no number gives false and leaves `out` alone.
bool ConvertUnitText(const QString &text, bool toMillimetres, QString &out);

constexpr double MillimetresPerInch = 25.4;
