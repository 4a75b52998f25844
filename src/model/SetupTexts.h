#pragma once
// Messages of the label setup that have no entry in the string table: the
// English text, or the Italian one when the Italian table is in use.

#include "model/Strings.h"

#include <QString>

namespace setuptext {
inline QString tr2(const char *english, const char *italian)
{
    return QString::fromUtf8(LangOffset() == 400 ? italian : english);
}
} // namespace setuptext
