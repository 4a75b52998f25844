#include "document/Language.h"
#include "resources/Strings.h"
#include <QAbstractButton>
#include <QWidget>
void ApplyLanguage(QWidget *frm)
{
    for (QAbstractButton *b : frm->findChildren<QAbstractButton *>()) {
        const int id = b->property("Tag").toInt();
        if (id > 0 && HasStringTableEntry(id + LangOffset()))
            b->setText(ResString(id));
    }
}
