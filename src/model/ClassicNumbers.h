#pragma once
// Numbers read from texts the classic way: Val() and whole-number ids of the
// string table. Widget-free, shared by the window texts and the readers of
// outside replies.

#include <QString>

#include <optional>

// The number a text begins with, read the classic Val() way: blanks are
// skipped anywhere, then a sign, digits, one decimal point and an exponent
// ("E" or "D") are taken as far as they form a number; 0 when the text does
// not begin with a number. The decimal separator is always the point.
double ClassicVal(const QString &text);

// The id held by a text that is a whole number by itself (surrounding blanks
// allowed, fractions rounded halves to even), within the 16-bit range;
// -1 when the text is not such a number ("12abc", "", "40000").
int StrictId(const QString &text);

// `v` rounded halves to even when it is finite and within the 16-bit range;
// none otherwise.
std::optional<int> RoundedId16(double v);
