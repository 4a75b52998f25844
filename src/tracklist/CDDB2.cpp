#include "tracklist/CDDB2.h"

#include "model/Registry.h"
#include "document/FaceWidgets.h"
#include "document/Language.h"
#include "tracklist/ChooserLayout.h"
#include "tracklist/CddbClient.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CDDB2::CDDB2(const QString &current, QWidget *parent)
    : QDialog(parent), mAddress(current)
{
    setObjectName(QStringLiteral("CDDB2"));
    setTag(this, QStringLiteral("1165"));
    setWindowTitle(QStringLiteral("1165"));
    resize(520, 300);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    QTreeWidgetItem *header = ListView1->headerItem();
    header->setText(0, QStringLiteral("1166"));
    header->setData(0, Qt::UserRole, 1166);
    header->setText(1, QStringLiteral("1167"));
    header->setData(1, Qt::UserRole, 1167);
    ListView1->header()->resizeSection(0, 280);

    LayOutChooser(this, ListView1, OKButton, CancelButton);

    connect(OKButton, &QPushButton::clicked, this, &CDDB2::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &CDDB2::CancelButton_Click);

    ApplyLanguage(this);
}

void CDDB2::OKButton_Click()
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    // OK without a selected row does nothing and leaves the window open.
    if (selected.isEmpty())
        return;
    const QString address = QStringLiteral("http://") + selected.front()->text(0);
    // The rows come from a server: take only what makes a server address.
    if (!cddb::serverUrl(address).isValid())
        return;
    mAddress = address;
    // Reached only with a valid address, so a refused row never overwrites the stored server.
    SetRegValue(QString::fromLatin1(cddb::ServerSetting), address);
    accept();
}

void CDDB2::CancelButton_Click() { reject(); }
