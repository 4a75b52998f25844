/*
 * Shows how far a running turn has got and lets the user ask it to stop. Neither Cancel nor the
 * frame's close button ends the turn or hides the window: both only set the shared flag
 * App().RotateCancel, which is left to the turn to act on.
 */
#include "editing/Form4.h"
#include "model/AppState.h"

#include "document/FaceWidgets.h"
#include "document/Language.h"
#include "model/LabelDocument.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Form4::Form4(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Form4"));
    setTag(this, QString());
    // While a turn runs the rest of the program waits for it: only this
    // window takes input.
    setWindowModality(Qt::ApplicationModal);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, QString());
    Label1->setMinimumWidth(280);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Command1 = new QPushButton(QStringLiteral("1044"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    setTag(Command1, QStringLiteral("1044"));
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(ProgressBar1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(Command1);
    row->addStretch(1);
    lay->addLayout(row);

    Form_Load();
}

void Form4::Form_Load() { ApplyLanguage(this); }

void Form4::Command1_Click() { App().RotateCancel = true; }

void Form4::closeEvent(QCloseEvent *e)
{
    // A close request that reaches the hidden window must not leave the flag set.
    if (isVisible())
        App().RotateCancel = true;
    // Refusing the event keeps the window on screen until the turn itself hides it.
    e->ignore();
}
