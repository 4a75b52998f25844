#pragma once
// The look the CD database choosers share: their list above, OK and Cancel
// at the bottom right.

#include "document/FaceWidgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

inline void LayOutChooser(QDialog *dlg, QWidget *list, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setObjectName(QStringLiteral("OKButton"));
    setTag(ok, QString());
    cancel = new QPushButton(QStringLiteral("1044"), dlg);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    setTag(cancel, QStringLiteral("1044"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *lay = new QVBoxLayout(dlg);
    lay->addWidget(list);
    lay->addLayout(buttons);
}
