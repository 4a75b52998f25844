/*
 * Shows a device's options as controls, scans with the chosen values and hands the picture back
 * through the accepted dialog; a second, smaller window covers other blocking work. Both run the
 * blocking call on a detached std::thread and hold the state they share with it in a shared_ptr,
 * so either side may end first. The helper never touches a widget: it posts its end to the
 * application's thread, where a QPointer tells whether the window is still there. For a scan the
 * path is startScan, scanDevice on the helper, then scanFinished, while a timer polls the byte
 * counters.
 */
#include "editing/ScanDialog.h"

#include "dialogs/DialogSeam.h"
#include "model/Strings.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <sane/saneopts.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace twain {

namespace {

// The resolution a fresh device starts with: sharp enough for a printed cover.
constexpr int DefaultDpi = 300;

// The work of one busy window, shared with its helper thread.
struct BusyJob {
    std::function<void()> work;
    // Set once the window has been left early, so that the helper need not post its end. It is a
    // shortcut: work ending just before the flag is set still posts, and the null check on the
    // loop covers that case.
    std::atomic<bool> abandoned{false};
    QPointer<QEventLoop> loop; // touched on the window's thread only
};

// A length in millimetres as the user reads it: "121", "6.5" ("6,5" in Italian).
QString mmText(double mm)
{
    // Rounds to a tenth, then drops a bare ".0": 120.96 gives "121.0" and so "121", while 6.5
    // stays "6.5". The comma goes in last because the ending is tested with a point.
    QString s = QString::number(std::round(mm * 10) / 10, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    if (LangOffset() == kItalianOffset)
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// The user's name of a device mode: the three standard ones in the program's
// language, any other as the device names it.
QString modeText(const QString &mode)
{
    const struct {
        const char *name;
        int id;
    } known[] = {{SANE_VALUE_SCAN_MODE_COLOR, 1172}, {SANE_VALUE_SCAN_MODE_GRAY, 1173}, {SANE_VALUE_SCAN_MODE_LINEART, 1174}};
    // Case is ignored, so a device that writes "color" or "COLOR" still gets the translated name.
    // The untranslated name stays in the combo box's item data, which is what the scan uses.
    for (const auto &k : known)
        if (mode.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return ResString(k.id);
    return mode;
}

// Position of a standard mode in the device's list whatever its case, or -1, which the constructor
// reads as "try the next choice".
int indexOfMode(const QStringList &modes, const char *name)
{
    for (int i = 0; i < modes.size(); ++i)
        if (modes.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString modeKey(const QString &device) { return deviceSettingKey(device, QStringLiteral("Mode")); }
QString dpiKey(const QString &device) { return deviceSettingKey(device, QStringLiteral("Resolution")); }
QString areaKey(const QString &device) { return deviceSettingKey(device, QStringLiteral("Area")); }

} // namespace

bool runWithBusyWindow(QWidget *owner, const QString &text, std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Widgets need a QApplication and its thread; without them the work runs here, blocking, and
    // counts as done since there was no way to cancel it.
    if (!app || QThread::currentThread() != app->thread() || !qobject_cast<QApplication *>(app)) {
        work();
        return true;
    }
    // Held by this function and by the thread's lambda: after Cancel this function returns while
    // the work goes on using the job.
    auto job = std::make_shared<BusyJob>();
    job->work = std::move(work);

    QDialog busy(owner);
    busy.setObjectName(QStringLiteral("TwainBusyDialog"));
    busy.setWindowTitle(ResString(1168));
    busy.setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(&busy);
    auto *label = new QLabel(text, &busy);
    label->setObjectName(QStringLiteral("lblWorking"));
    layout->addWidget(label);
    auto *bar = new QProgressBar(&busy);
    bar->setObjectName(QStringLiteral("prgWorking"));
    bar->setRange(0, 0); // busy: no end known
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto *cancel = new QPushButton(ResString(1179), &busy);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    layout->addLayout(row);

    QEventLoop loop;
    job->loop = &loop;
    // Exit code 1 means left by the user, 0 means the work ended; Escape and closing the window
    // arrive through rejected.
    QObject::connect(cancel, &QPushButton::clicked, &loop, [&loop] { loop.exit(1); });
    QObject::connect(&busy, &QDialog::rejected, &loop, [&loop] { loop.exit(1); });

    std::thread([job] {
        job->work();
        if (job->abandoned.load())
            return;
        // Queued to the window's thread; a loop already left is gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job] {
                // The loop lives on the stack of runWithBusyWindow. Its QPointer turns null when
                // it is destroyed, and as that happens on this same thread the check cannot race
                // with it.
                if (job->loop)
                    job->loop->exit(0);
            },
            Qt::QueuedConnection);
    }).detach();

    busy.show();
    // Work that ends before this line loses nothing: its queued call waits until the loop handles
    // events, whereas a direct exit before exec would have no effect.
    const int how = loop.exec();
    if (how != 0)
        job->abandoned.store(true);
    busy.hide();
    return how == 0;
}

// ---------------------------------------------------------------------------

// One scan, shared by the dialog and its helper thread.
struct ScanDialog::Job {
    // The helper passes this to scanDevice while the window's thread reads the counters and
    // cancels through it.
    ScanControl control;
    // Written by the helper before it posts its end and read in scanFinished after that, so it
    // needs no lock.
    ScanResult result;
    QPointer<ScanDialog> dialog; // read on the window's thread only
};

ScanDialog::ScanDialog(const DeviceOptions &options, const QString &label, unsigned pixelTypeMask, QWidget *parent)
    : QDialog(parent), m_options(options), m_label(label)
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(ResString(1168));
    const QString device = options.device;

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lblDevice = new QLabel(label.isEmpty() ? device : label, this);
    lblDevice->setObjectName(QStringLiteral("lblDevice"));
    auto *deviceCaption = new QLabel(ResString(1169), this);
    deviceCaption->setObjectName(QStringLiteral("lblDeviceCaption"));
    form->addRow(deviceCaption, lblDevice);

    // Resolution: the offered list, or the offered range; 300 dpi, or the
    // nearest the device offers, unless the device's last one is remembered.
    const int remembered = rememberedValue(dpiKey(device)).toInt();
    // A remembered value goes through nearestDpi too, so the result is one the device offers now.
    // Missing or unreadable text converts to 0 and falls back to DefaultDpi.
    const int dpi = options.nearestDpi(remembered > 0 ? remembered : DefaultDpi);
    QWidget *dpiField = nullptr;
    if (!options.resolutions.isEmpty()) {
        cboResolution = new QComboBox(this);
        cboResolution->setObjectName(QStringLiteral("cboResolution"));
        for (int r : options.resolutions)
            cboResolution->addItem(QString::number(r), r);
        cboResolution->setCurrentIndex(int(options.resolutions.indexOf(dpi)));
        dpiField = cboResolution;
    } else {
        spnResolution = new QSpinBox(this);
        spnResolution->setObjectName(QStringLiteral("spnResolution"));
        if (options.maxDpi > 0) {
            // The range must come before the value: a new spin box ends at 99 and would cut 300
            // down to that.
            spnResolution->setRange(options.minDpi, options.maxDpi);
            spnResolution->setSingleStep(options.dpiStep);
            spnResolution->setValue(dpi);
        } else {
            // Being disabled is also what makes chosenDpi return 0, which leaves the device's own
            // resolution alone.
            spnResolution->setEnabled(false); // the device has no resolution to set
        }
        dpiField = spnResolution;
    }
    auto *dpiCaption = new QLabel(ResString(1170), this);
    dpiCaption->setObjectName(QStringLiteral("lblResolution"));
    dpiCaption->setBuddy(dpiField);
    form->addRow(dpiCaption, dpiField);

    // Mode: the remembered one, else the one the mask asks for, else colour.
    cboMode = new QComboBox(this);
    cboMode->setObjectName(QStringLiteral("cboMode"));
    for (const QString &m : options.modes)
        cboMode->addItem(modeText(m), m);
    int mode = int(options.modes.indexOf(rememberedValue(modeKey(device))));
    const struct {
        unsigned bit;
        const char *name;
    } wishes[] = {{TWAIN_RGB, SANE_VALUE_SCAN_MODE_COLOR}, {TWAIN_GRAY, SANE_VALUE_SCAN_MODE_GRAY},
                  {TWAIN_BW, SANE_VALUE_SCAN_MODE_LINEART}};
    // The first wish found wins, colour before grey before line art. With mask 6 (grey and colour)
    // on a device listing Gray and Lineart, colour gives -1 and grey then gives 0.
    for (const auto &w : wishes)
        if (mode < 0 && (pixelTypeMask & w.bit))
            mode = indexOfMode(options.modes, w.name);
    if (mode < 0)
        mode = indexOfMode(options.modes, SANE_VALUE_SCAN_MODE_COLOR);
    if (mode < 0)
        mode = int(options.modes.indexOf(options.defaultMode));
    // If nothing matched, the first mode is taken; with no modes at all the index stays -1, no
    // selection.
    cboMode->setCurrentIndex(std::max(mode, options.modes.isEmpty() ? -1 : 0));
    cboMode->setEnabled(!options.modes.isEmpty());
    auto *modeCaption = new QLabel(ResString(1171), this);
    modeCaption->setObjectName(QStringLiteral("lblMode"));
    modeCaption->setBuddy(cboMode);
    form->addRow(modeCaption, cboMode);
    layout->addLayout(form);

    // Area: the whole bed, or the face's size from the bed's corner.
    fraArea = new QGroupBox(ResString(1175), this);
    fraArea->setObjectName(QStringLiteral("fraArea"));
    auto *areaLayout = new QVBoxLayout(fraArea);
    optWholeBed = new QRadioButton(ResString(1176), fraArea);
    optWholeBed->setObjectName(QStringLiteral("optWholeBed"));
    const QSizeF face = faceArea();
    const bool faceOffered = !face.isEmpty() && !options.bedMm.isEmpty();
    optFaceSize = new QRadioButton(
        faceOffered ? ResString(1177).arg(mmText(face.width()), mmText(face.height()))
                    : ResString(1177).arg(QStringLiteral("-"), QStringLiteral("-")),
        fraArea);
    optFaceSize->setObjectName(QStringLiteral("optFaceSize"));
    optFaceSize->setEnabled(faceOffered);
    areaLayout->addWidget(optWholeBed);
    areaLayout->addWidget(optFaceSize);
    fraArea->setEnabled(!options.bedMm.isEmpty());
    // A remembered "Face" counts only while a face size can be offered; otherwise the whole bed is
    // checked.
    if (faceOffered && rememberedValue(areaKey(device)) == QLatin1String("Face"))
        optFaceSize->setChecked(true);
    else
        optWholeBed->setChecked(true);
    layout->addWidget(fraArea);

    prgScan = new QProgressBar(this);
    prgScan->setObjectName(QStringLiteral("prgScan"));
    prgScan->setRange(0, 1000);
    prgScan->setValue(0);
    prgScan->setTextVisible(false);
    layout->addWidget(prgScan);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblStatus);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdScan = new QPushButton(ResString(1178), this);
    cmdScan->setObjectName(QStringLiteral("cmdScan"));
    cmdScan->setDefault(true);
    cmdCancel = new QPushButton(ResString(1179), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdScan);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdScan, &QPushButton::clicked, this, [this] { startScan(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancelClicked(); });
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
}

// The helper's own reference keeps the job alive after the dialog is gone, and its QPointer to the
// dialog is null by the time the queued call runs, so scanFinished is not called.
ScanDialog::~ScanDialog()
{
    // A scan still running ends at the device; its helper finishes unseen.
    if (m_job)
        m_job->control.cancel();
}

int ScanDialog::chosenDpi() const
{
    if (cboResolution)
        return cboResolution->currentData().toInt();
    if (spnResolution && spnResolution->isEnabled())
        return spnResolution->value();
    return 0;
}

ScanSettings ScanDialog::chosenSettings() const
{
    // Starting from the library's settings keeps their textOptions. Resolution, mode and both area
    // fields are then overwritten, so no preset area mixes with the dialog's choice.
    ScanSettings s = scanSettings();
    s.resolutionDpi = chosenDpi();
    s.mode = cboMode->currentData().toString();
    s.areaMm = QSizeF();
    s.wholeBed = false;
    // A disabled group means the area is not settable and both fields stay unset. A running scan
    // disables it as well, so startScan has to take the settings before it calls setIdle(false).
    if (fraArea->isEnabled()) {
        if (optFaceSize->isChecked() && optFaceSize->isEnabled())
            s.areaMm = faceArea();
        else
            s.wholeBed = true;
    }
    return s;
}

// Going idle must not enable what the device lacks: the mode list, area and resolution range come
// back only where there is something to set. Cancel is left out because it has to work during a
// scan.
void ScanDialog::setIdle(bool idle)
{
    for (QWidget *w : {static_cast<QWidget *>(cmdScan), static_cast<QWidget *>(cboMode),
                       static_cast<QWidget *>(fraArea)})
        w->setEnabled(idle && (w != cboMode || !m_options.modes.isEmpty()) &&
                      (w != fraArea || !m_options.bedMm.isEmpty()));
    if (cboResolution)
        cboResolution->setEnabled(idle);
    if (spnResolution)
        spnResolution->setEnabled(idle && m_options.maxDpi > 0);
}

void ScanDialog::startScan()
{
    if (m_job)
        return;
    const ScanSettings settings = chosenSettings();
    const QString device = m_options.device;
    // The choices are stored before the scan starts, so they are kept even if it fails or is
    // cancelled. A 0 or an empty mode is not stored, leaving any earlier value in place.
    if (settings.resolutionDpi > 0)
        rememberValue(dpiKey(device), QString::number(settings.resolutionDpi));
    if (!settings.mode.isEmpty())
        rememberValue(modeKey(device), settings.mode);
    if (fraArea->isEnabled())
        rememberValue(areaKey(device), settings.areaMm.isEmpty() ? QStringLiteral("Bed") : QStringLiteral("Face"));

    auto job = std::make_shared<Job>();
    job->dialog = this;
    m_job = job;
    m_closeAfterScan = false;
    setIdle(false);
    lblStatus->setText(ResString(1182));
    prgScan->setRange(0, 1000);
    prgScan->setValue(0);
    m_progressTimer->start();

    std::thread([job, device, settings] {
        // The mask is 0 because the constructor has already turned it into a chosen mode, which
        // travels in the settings. Device and settings are copies, so the thread needs nothing
        // from the dialog.
        job->result = scanDevice(device, settings, 0, &job->control);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [job] {
                if (job->dialog)
                    job->dialog->scanFinished(job);
            },
            Qt::QueuedConnection);
    }).detach();
}

void ScanDialog::showProgress()
{
    if (!m_job)
        return;
    const qint64 expected = m_job->control.bytesExpected();
    const qint64 read = m_job->control.bytesRead();
    if (expected <= 0) {
        if (read > 0)
            prgScan->setRange(0, 0); // length not known: busy
        return;
    }
    prgScan->setRange(0, 1000);
    // Multiplying first keeps the fraction: 250000 of 1000000 bytes gives 250, where dividing
    // first would give 0. Even at MaxScanBytes the product is about 1.1e12, far within qint64. The
    // cap holds if more arrives than expected.
    prgScan->setValue(int(std::min<qint64>(1000, read * 1000 / expected)));
}

void ScanDialog::scanFinished(const std::shared_ptr<Job> &job)
{
    if (job != m_job)
        return;
    // Cleared before anything else so that scanning() is false for receivers of scanEnded and
    // reject no longer takes its running-scan branch. The caller's reference keeps the result
    // alive.
    m_job.reset();
    m_progressTimer->stop();
    setIdle(true);
    const ScanResult &r = job->result;
    // The picture is tested before the cancelled flag, so a scan that completed in spite of a late
    // Cancel is still accepted.
    if (!r.image.isNull()) {
        m_image = r.image;
        prgScan->setRange(0, 1000);
        prgScan->setValue(1000);
        lblStatus->clear();
        emit scanEnded();
        accept();
        return;
    }
    prgScan->setRange(0, 1000);
    prgScan->setValue(0);
    if (r.cancelled) {
        lblStatus->setText(ResString(1183));
    } else {
        lblStatus->clear();
        seam::MsgBox(WithReason(ResString(1185).arg(m_label) + QLatin1Char('\n'), r.error).trimmed(),
                     seam::vbOKOnly | seam::vbCritical,
                     QString(), this);
    }
    emit scanEnded();
    // Carries out the close that reject put off while the scan was running.
    if (m_closeAfterScan)
        QDialog::reject();
}

// Unlike reject, this leaves m_closeAfterScan alone, so stopping a scan with the button returns to
// the dialog for another try.
void ScanDialog::cancelClicked()
{
    if (m_job) {
        m_job->control.cancel();
        return;
    }
    reject();
}

// Escape and the window's close button end up here. During a scan the dialog stays visible after
// this returns, and scanFinished closes it once the helper reports back.
void ScanDialog::reject()
{
    if (m_job) {
        m_closeAfterScan = true;
        m_job->control.cancel();
        return;
    }
    QDialog::reject();
}

} // namespace twain
