#pragma once
// Program settings (the registration of the project file type is in
// app/FileTypeRegistration.h).
//
// Settings are named the registry way, key path and value name in one text:
// "Software\<Org>\<App>\<subkeys...>\<Value>". They live in QSettings of
// organisation <Org> and application <App>, group <subkeys...>, key <Value>.
// Reads look in the user's settings first and then in the system-wide ones;
// writes go to the user's settings.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

// The value named by `path` as text, or `defaultValue` when the name is not
// of the form above, the value is missing, is a text longer than 255
// characters or is of a kind that is neither text nor a 32-bit number.
// Trailing blanks are removed, leading ones kept; numbers are answered as
// their decimal text (a 32-bit pattern, so 0xFFFFFFFF reads "-1").
// A text that a hand-written settings file holds unquoted with commas is
// read back joined with "," (blanks after the commas are lost).
// Reading never writes or creates anything.
QString GetRegValue(const QString &path, const QString &defaultValue);

// Writes `value` under `path` in the user's settings: a text as text; an
// integer, float or Boolean as a 32-bit integer (fractions rounded halves to
// even, True as -1; values outside 32 bits write nothing); any other kind
// writes nothing. Failures are not reported.
void SetRegValue(const QString &path, const QVariant &value);

// How GetRegValue answers for a stored value (exposed for tests of value
// kinds that the settings files of this platform cannot hold).
QString RegValueText(const QVariant &stored, const QString &defaultValue);
