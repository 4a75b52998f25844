#include "model/LabelDocument.h"

#include "model/AppState.h"

LabelDocument &Doc()
{
    static LabelDocument d;
    return d;
}

void ResetDoc()
{
    Doc() = LabelDocument();
    App() = AppState();
}

QString WorkingCopyName(int face)
{
    return QStringLiteral("~swl~#%1.bmp").arg(face + 1);
}
