// The scanner library: the scanner chooser and one scan onto the clipboard,
// with the scan dialog, over the scanner devices.

#include "editing/Twain.h"

#include "dialogs/DialogSeam.h"
#include "editing/ScanDevice.h"
#include "editing/ScanDialog.h"
#include "model/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

using namespace twain;

namespace {

// The library's own state: whether one of its calls runs, and the device of
// the last successful acquisition.
bool callRunning = false;
QString lastAcquired;

void tell(const QString &text, int icon, QWidget *owner)
{
    seam::MsgBox(text, seam::vbOKOnly | icon, QString(), owner);
}

void tellNoScanner(const QString &why, QWidget *owner)
{
    tell(WithReason(ResString(1184) + QLatin1Char('\n'), why).trimmed(), seam::vbExclamation, owner);
}

} // namespace

int TWAIN_IsAvailable() { return libraryAvailable() ? 1 : 0; }

namespace {

// A small modal chooser of the scanners; returns the chosen device name, or
// a null QString when cancelled.
QString chooseDevice(QWidget *owner, const QList<Device> &devices, const QString &current)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("TwainSourceDialog"));
    dlg.setWindowTitle(ResString(1186));
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(ResString(1187), &dlg));
    auto *list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstSources"));
    for (const Device &d : devices) {
        auto *item = new QListWidgetItem(d.label(), list);
        item->setData(Qt::UserRole, d.name);
    }
    int row = 0;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).name == current)
            row = i;
    list->setCurrentRow(row);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    if (seam::execModal(&dlg) != QDialog::Accepted)
        return QString();
    const QListWidgetItem *chosen = list->currentItem();
    return chosen ? chosen->data(Qt::UserRole).toString() : QString();
}

// Marks the library busy for one call; a call made while another is running
// (from the events that run meanwhile) does nothing.
class BusyGuard {
public:
    BusyGuard() : m_ok(!callRunning) { callRunning = true; }
    ~BusyGuard()
    {
        if (m_ok)
            callRunning = false;
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok;
};

} // namespace

int TWAIN_SelectImageSource(QWidget *owner)
{
    BusyGuard busy;
    if (!busy.ok())
        return 0;
    // The helper owns what it writes: a listing the user stops waiting for
    // finishes in the background.
    struct Listing {
        QList<Device> devices;
        QString error;
        bool listed = false;
    };
    auto listing = std::make_shared<Listing>();
    if (!runWithBusyWindow(owner, ResString(1180), [listing] {
            listing->listed = listDevices(listing->devices, &listing->error);
        }))
        return 0;
    if (!listing->listed || listing->devices.isEmpty()) {
        tellNoScanner(listing->error, owner);
        return 0;
    }
    const QString chosen = chooseDevice(owner, listing->devices, selectedSource());
    if (chosen.isEmpty())
        return 0;
    setSelectedSource(chosen);
    return 1;
}

int TWAIN_AcquireToClipboard(QWidget *owner, unsigned pixelTypeMask)
{
    BusyGuard busy;
    if (!busy.ok() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    // The chosen scanner while it opens, otherwise the first one listed.
    struct Opening {
        QString wanted;
        QList<Device> devices;
        bool listed = false;
        QString listError, openError;
        DeviceOptions options;
        bool opened = false;
        QString label;
    };
    auto opening = std::make_shared<Opening>();
    opening->wanted = selectedSource();
    if (!runWithBusyWindow(owner, ResString(1181), [opening] {
            Opening &o = *opening;
            if (!o.wanted.isEmpty() && readDeviceOptions(o.wanted, o.options)) {
                o.opened = true;
                o.label = o.wanted;
                return;
            }
            o.listed = listDevices(o.devices, &o.listError);
            if (!o.listed || o.devices.isEmpty())
                return;
            o.opened = readDeviceOptions(o.devices.first().name, o.options, &o.openError);
            o.label = o.devices.first().label();
        }))
        return 0;
    const Opening &o = *opening;
    if (!o.opened && o.devices.isEmpty()) {
        tellNoScanner(o.listError, owner);
        return 0;
    }
    if (!o.opened) {
        tell(WithReason(ResString(1188).arg(o.devices.first().name) + QLatin1Char('\n'), o.openError).trimmed(),
             seam::vbCritical, owner);
        return 0;
    }

    ScanDialog dlg(o.options, o.label, pixelTypeMask, owner);
    if (seam::execModal(&dlg) != QDialog::Accepted || dlg.image().isNull())
        return 0;
    lastAcquired = o.options.device;
    QGuiApplication::clipboard()->setImage(dlg.image());
    return 1;
}

QString twain::lastAcquiredSource() { return lastAcquired; }
