#pragma once
// The string table: English texts at ids 1001..1167, Italian at the same id + 400.

#include <QString>

// Current language offset (0 English, 400 Italian); set once at start-up.
int LangOffset();
void SetLangOffset(int offset);

// The text of the table entry `id` exactly (no offset); null QString when there is none.
QString StringTableEntry(int id);
bool HasStringTableEntry(int id);

// The text of `id` in the current language (id + LangOffset()).
QString ResString(int id);
