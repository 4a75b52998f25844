#pragma once
// The scanner's own window, which the scanner library shows before a scan:
// resolution, mode and scan area over the options the device offers, then the
// scan itself on a helper thread with a progress bar and Cancel. The choices
// are remembered per device in the library's settings store; the scanned
// picture is handed back when the dialog is accepted.
//
// Usage: ScanDialog dlg(options, label, mask, owner); seam::execModal(&dlg);
// Accepted with dlg.image() when a picture was scanned. Cancel during a scan
// stops it at the device (the dialog stays open, nothing is handed back);
// Cancel, Escape or closing the window otherwise ends the dialog.
//
// Also here: runWithBusyWindow, the small working window of the library's
// listing and opening.

#include "editing/ScanDevice.h"

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace twain {

// Runs `work` on a helper thread while a small application-modal window
// ("TwainBusyDialog": `text`, a busy indicator and Cancel) shows; the windows
// keep painting. Returns true when the work is done, false when the user
// pressed Cancel or closed the window: the work then goes on unseen until it
// ends, so `work` must own everything it touches. Off the application's
// thread, or without an application, it runs `work` in place.
bool runWithBusyWindow(QWidget *owner, const QString &text, std::function<void()> work);

class ScanDialog : public QDialog {
    Q_OBJECT
public:
    // `options` as readDeviceOptions gave them; `label` names the device for
    // the user; `pixelTypeMask` picks the first mode when nothing is
    // remembered for the device (0: colour where offered).
    ScanDialog(const DeviceOptions &options, const QString &label, unsigned pixelTypeMask, QWidget *parent = nullptr);
    ~ScanDialog() override;

    // The scanned picture once the dialog accepted; null before.
    QImage image() const { return m_image; }
    bool scanning() const { return m_job != nullptr; }
    // The settings the dialog's controls stand for now (with the library's
    // extra options of scanSettings()).
    ScanSettings chosenSettings() const;

    QLabel *lblDevice = nullptr;
    QSpinBox *spnResolution = nullptr;  // when the device offers a range
    QComboBox *cboResolution = nullptr; // when it lists its resolutions
    QComboBox *cboMode = nullptr;       // item data: the device's mode name
    QGroupBox *fraArea = nullptr;
    QRadioButton *optWholeBed = nullptr, *optFaceSize = nullptr;
    QProgressBar *prgScan = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *cmdScan = nullptr, *cmdCancel = nullptr;

    // Scan: runs the scan with the chosen settings and remembers them.
    void startScan();
    // Cancel: stops a running scan, otherwise ends the dialog.
    void cancelClicked();

    // Ends the dialog; while a scan runs it stops the scan first and ends
    // the dialog when the scan has stopped.
    void reject() override;

signals:
    // A scan ended: with a picture (the dialog then accepts), cancelled or failed.
    void scanEnded();

private:
    struct Job;
    void scanFinished(const std::shared_ptr<Job> &job);
    void showProgress();
    void setIdle(bool idle);
    int chosenDpi() const;

    DeviceOptions m_options;
    QString m_label;
    QImage m_image;
    std::shared_ptr<Job> m_job;
    QTimer *m_progressTimer = nullptr;
    bool m_closeAfterScan = false;
};

} // namespace twain
