#pragma once
// The string table: English texts at ids 1001..1334, Italian at the same id + 400.

#include <QList>
#include <QString>

// Offset of the Italian texts from their English twins.
inline constexpr int kItalianOffset = 400;
// First and last id of the English texts.
inline constexpr int kFirstStringId = 1001;
inline constexpr int kLastStringId = 1334;

// Current language offset (0 English, 400 Italian); set once at start-up.
int LangOffset();
void SetLangOffset(int offset);

// The text of the table entry `id` exactly (no offset); null QString when there is none.
// Some entries are empty texts on purpose: use HasStringTableEntry to tell them apart.
QString StringTableEntry(int id);
bool HasStringTableEntry(int id);

// The text of `id` in the current language (id + LangOffset()).
QString ResString(int id);
// Whether `id` has an entry in the current language.
bool HasResString(int id);

// Every id of the table (both languages), in increasing order.
QList<int> StringTableIds();

// A message of ours followed by a reason that Qt, the system or a device
// gave (already in the user's language where they have one): the reason
// becomes a sentence of its own after `sentence`, closed with a full stop
// when it has no closing mark. An empty reason leaves `sentence` alone.
QString WithReason(const QString &sentence, const QString &reason);
