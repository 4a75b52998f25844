/*
 * Finds texts by number in one fixed table, built on the first lookup and only read after that,
 * and shifts ids by a language offset that starts at 0.
 */
#include "resources/Strings.h"

#include <QHash>

namespace {
int g_langOffset = 0;

const QHash<int, QString> &table()
{
    static const QHash<int, QString> t = {
        {1001, QStringLiteral("&Front")}, {1002, QStringLiteral("&Back")}, {1003, QStringLiteral("&Disk")},
        {1064, QStringLiteral("e")},
        {1128, QStringLiteral("Sleevewright installation error! Please re-install.")},
        {1401, QStringLiteral("&Fronte")}, {1402, QStringLiteral("&Retro")}, {1403, QStringLiteral("&Disco")},
        {1464, QStringLiteral("i")},
    };
    return t;
}
} // namespace

int LangOffset() { return g_langOffset; }
void SetLangOffset(int offset) { g_langOffset = offset; }

QString StringTableEntry(int id) { return table().value(id); }
bool HasStringTableEntry(int id) { return table().contains(id); }
// With offset 400, id 1001 reads entry 1401, "&Fronte"; a shifted id without an entry gives a null
// QString.
QString ResString(int id) { return StringTableEntry(id + g_langOffset); }
