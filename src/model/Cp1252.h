#pragma once
// Windows-1252, the one code page of every byte-per-character text that the
// program's files hold (project records, control states, layout setups, MP3
// tags).
//
// Both directions work on UTF-16 code units, one byte per unit, so a text of
// N units always gives N bytes (fixed-length record fields rely on it).
// Encoding: a unit the code page cannot hold becomes '?' (a character outside
// the Basic Multilingual Plane therefore becomes "??"). Decoding is total: the
// five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// decode to the control characters of the same value and encode back to
// those bytes, so any byte string survives decode + encode unchanged.

#include <QByteArray>
#include <QString>

QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);
QString fromCp1252(const char *bytes, qsizetype size);

// Whether every character of `text` has its own byte in the code page (so
// toCp1252 loses nothing).
bool fitsCp1252(const QString &text);

// The byte for one UTF-16 unit, or '?' when the code page has none.
char cp1252Byte(char16_t unit);
// The character of one byte.
char16_t cp1252Char(unsigned char byte);
