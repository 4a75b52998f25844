/*
 * Creates the single document on first use and names working copies.
 */
#include "document/LabelDocument.h"

LabelDocument &Doc()
{
    static LabelDocument d;
    return d;
}

void ResetDoc() { Doc() = LabelDocument(); }

QString WorkingCopyName(int face)
{
    return QStringLiteral("~swl~#%1.bmp").arg(face + 1);
}
