/*
 * Shows a list and hands back the text of one row. The constructor adds no rows; OK or a
 * double-click copies the current row into mChosen and accepts, Cancel empties it and rejects.
 */
#include "tracklist/CDDB1.h"

#include "document/FaceWidgets.h"
#include "document/Language.h"
#include "tracklist/ChooserLayout.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDDB1::CDDB1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDDB1"));
    setTag(this, QStringLiteral("1164"));
    setWindowTitle(QStringLiteral("1164"));
    resize(420, 240);

    lstCategories = new QListWidget(this);
    lstCategories->setObjectName(QStringLiteral("lstCategories"));
    // The buttons are null until this call, so it has to come before the connects.
    LayOutChooser(this, lstCategories, OKButton, CancelButton);

    connect(OKButton, &QPushButton::clicked, this, &CDDB1::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &CDDB1::CancelButton_Click);
    connect(lstCategories, &QListWidget::itemDoubleClicked, this, &CDDB1::OKButton_Click);

    ApplyLanguage(this);
}

void CDDB1::OKButton_Click()
{
    const QListWidgetItem *item = lstCategories->currentItem();
    // Without a current row the window stays open.
    if (!item)
        return;
    mChosen = item->text();
    accept();
}

void CDDB1::CancelButton_Click()
{
    mChosen.clear();
    reject();
}
