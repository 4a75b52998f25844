// Scanning into the faces through the scanner library, against SANE's "test"
// backend in a private configuration folder. The faces are the window's face
// controls on the sheet rig, with the picture controller's scanning installed.

#include "model/FacePicture.h"
#include "EditingRig.h"

#include "editing/ScanDialog.h"
#include "ScanFrames.h"
#include "editing/ScanDevice.h"
#include "editing/Twain.h"
#include "model/Strings.h"
#include "model/FaceSizes.h"
#include "WindowControls.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <sane/sane.h>

#include <csignal>
#include <cstring>
#include <dlfcn.h>

using namespace editingrig;

// The test backend's reader thread leaks its buffer when a scan is ended
// before the reader is done. The backend stays loaded for the whole run (see
// initTestCase) so that the leak checker can tell its allocations apart.
extern "C" const char *__lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace {

constexpr int TestDpi = 20; // keeps the test pattern small

// The size the test backend announces for a scan at `dpi` of the area
// `areaMm` from the bed's corner (empty: the whole bed), asked of SANE
// directly (not through the program's library).
QSize announcedSize(const char *device, int dpi, const QSizeF &areaMm = QSizeF())
{
    SANE_Int version = 0;
    // On failure the result is a default QSize, which is not valid; initTestCase() relies on that
    // to stop the run. sane_exit() is called only when this start succeeded.
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return QSize();
    QSize size;
    SANE_Handle h = nullptr;
    if (sane_open(device, &h) == SANE_STATUS_GOOD) {
        // Sets an option by its name, because option numbers differ between backends. An option
        // that is not found is passed over in silence, and so is a refused value.
        const auto set = [h](const char *name, double value, bool toMax) {
            // Counting starts at 1, as SANE reserves option 0 for the number of options. The walk
            // ends at the first number without a descriptor.
            for (SANE_Int i = 1;; ++i) {
                const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
                if (!d)
                    return;
                // The name is tested for null before strcmp, as an entry need not carry one.
                if (!d->name || std::strcmp(d->name, name) != 0)
                    continue;
                // SANE's fixed-point words carry 16 fraction bits: 25.5 becomes 25.5 * 65536 =
                // 1671168. Integer options take the plain number, and mixing the two up would give
                // a wildly wrong length.
                const bool fixed = d->type == SANE_TYPE_FIXED;
                SANE_Word w = fixed ? SANE_FIX(value) : SANE_Word(value);
                // For the whole bed the largest value of the range is taken as the device states
                // it, already in the option's own form, so it needs no conversion.
                if (toMax && d->constraint_type == SANE_CONSTRAINT_RANGE)
                    w = d->constraint.range->max;
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
                return;
            }
        };
        set("resolution", dpi, false);
        set("tl-x", 0, false);
        set("tl-y", 0, false);
        set("br-x", areaMm.width(), areaMm.isEmpty());
        set("br-y", areaMm.height(), areaMm.isEmpty());
        SANE_Parameters p{};
        // The parameters are asked for after sane_start(), because SANE promises exact values only
        // once a scan has started; before that they are estimates. No picture data is read.
        if (sane_start(h) == SANE_STATUS_GOOD && sane_get_parameters(h, &p) == SANE_STATUS_GOOD)
            size = QSize(p.pixels_per_line, p.lines);
        // Ends the scan begun above, or tidies up after a failed start, before the handle is
        // closed.
        sane_cancel(h);
        sane_close(h);
    }
    // Matches the successful sane_init(), also when the device could not be opened. The program's
    // own library then starts SANE afresh.
    sane_exit();
    return size;
}

// A length in millimetres at `dpi`, in pixels.
double pixels(double mm, int dpi) { return mm / 25.4 * dpi; }

// True for an empty image too, as there is no pixel to differ. Callers compare the size first so
// that a missing picture cannot pass.
bool allPixels(const QImage &img, QRgb expected)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != expected)
                return false;
    return true;
}

// Asks for three equal channels in each pixel, so a single coloured pixel makes the answer false.
// An empty image counts as grey; callers check that there is a picture.
bool isGrey(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

using testsupport::frame;

// Takes ints so that values above 127 can be written plainly: 255 is stored as the byte 0xFF.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// Each value gives two bytes: on a little-endian machine 0x1234 is stored as 34 12. The test rows
// can so be written as sample values, whatever the byte order.
QByteArray words(std::initializer_list<quint16> v)
{
    QByteArray b;
    for (quint16 x : v)
        b.append(reinterpret_cast<const char *>(&x), 2); // host order, as SANE delivers them
    return b;
}

} // namespace

// Lets lists of frames travel through QTest's data columns as a QVariant. It stands outside the
// unnamed namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(twain::Frame)

class ScanningTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // The private SANE configuration folder. Its dll.conf names the backends to load, and
    // rewriting that one file is how tests change which scanners exist.
    QString m_saneDir;
    std::unique_ptr<sheetrig::SheetRig> w;
    // The size of a whole-bed scan at TestDpi on test:0, asked of SANE once in initTestCase(). It
    // is what a scan with an untouched DialogPlan should give.
    QSize m_expected;
    // Dialogs and message boxes alike, in the order they came up. messages() picks out the message
    // boxes; an empty list means the program asked nothing at all.
    QList<seam::Question> m_asked;
    // What the chooser does: the device to pick, or empty to cancel it.
    QString m_pick;
    QStringList m_offered;
    // The entry that was current when the chooser opened. It is overwritten only when the chooser
    // has a current entry, and emptied by init().
    QString m_preselected;
    // The settings store of the scan dialog.
    QMap<QString, QString> m_store;

    // What the scan dialog's answerer does.
    struct DialogPlan {
        int dpi = TestDpi;
        QString mode;          // device mode name; empty: the dialog's own
        bool face = false;     // the face's size instead of the whole bed
        bool cancelBeforeScan = false;
        bool cancelDuringScan = false;
    } m_plan;
    // What the scan dialog showed before the answerer changed it, and after the scan.
    struct DialogSeen {
        bool shown = false;
        int dpi = 0;
        QString mode;
        QStringList modes, modeTexts;
        bool faceChecked = false, faceEnabled = false;
        QString faceText;
        QString statusAfter;
        bool openAfterScan = false, scanEnded = false;
        int progressBeforeCancel = 0;
    } m_seen;

    // Answers the scan dialog from m_plan and records it in m_seen.
    void answerScanDialog(twain::ScanDialog *dlg)
    {
        // Started afresh for each dialog, so after two scans in one test m_seen describes the
        // second. Everything up to the cancel check is read before the answerer touches a control,
        // so it shows the dialog's own defaults.
        m_seen = DialogSeen();
        m_seen.shown = true;
        // The dialog offers the resolution either as a spin box or as a list, depending on whether
        // spnResolution exists. Both the reading here and the setting below follow that choice.
        m_seen.dpi = dlg->spnResolution ? dlg->spnResolution->value() : dlg->cboResolution->currentData().toInt();
        m_seen.mode = dlg->cboMode->currentData().toString();
        for (int i = 0; i < dlg->cboMode->count(); ++i) {
            m_seen.modes << dlg->cboMode->itemData(i).toString();
            m_seen.modeTexts << dlg->cboMode->itemText(i);
        }
        m_seen.faceChecked = dlg->optFaceSize->isChecked();
        m_seen.faceEnabled = dlg->optFaceSize->isEnabled();
        m_seen.faceText = dlg->optFaceSize->text();
        // Returns with m_plan's other choices unused and no scan started, so scanEnded and
        // openAfterScan keep their false defaults.
        if (m_plan.cancelBeforeScan) {
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
            return;
        }
        if (dlg->spnResolution)
            dlg->spnResolution->setValue(m_plan.dpi);
        else
            dlg->cboResolution->setCurrentIndex(dlg->cboResolution->findData(m_plan.dpi));
        // An empty mode leaves the dialog's choice alone, whether that is the device's default or
        // one remembered from an earlier scan.
        if (!m_plan.mode.isEmpty())
            dlg->cboMode->setCurrentIndex(dlg->cboMode->findData(m_plan.mode));
        (m_plan.face ? dlg->optFaceSize : dlg->optWholeBed)->setChecked(true);
        // The spy is set up before the click, so a scan that ends while the click is still being
        // handled is not missed.
        QSignalSpy ended(dlg, &twain::ScanDialog::scanEnded);
        QTest::mouseClick(dlg->cmdScan, Qt::LeftButton);
        if (m_plan.cancelDuringScan) {
            // Waits, for at most 20 seconds, until the progress has left zero, so that Cancel hits
            // a scan under way and not one still starting. qWait() keeps the event loop turning,
            // without which the bar would not move.
            QElapsedTimer t;
            t.start();
            while (dlg->prgScan->value() <= 0 && t.elapsed() < 20000)
                QTest::qWait(5);
            m_seen.progressBeforeCancel = dlg->prgScan->value();
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        }
        // QSignalSpy::wait() waits for a further signal, so it is called only when none has come
        // yet. After an early end it would sit out the full 30 seconds.
        if (ended.isEmpty())
            ended.wait(30000);
        m_seen.scanEnded = !ended.isEmpty();
        m_seen.statusAfter = dlg->lblStatus->text();
        // Read while the answerer still runs. The cancel test uses it to show that stopping a scan
        // does not close the dialog.
        m_seen.openAfterScan = dlg->isVisible();
    }


    void installAnswerer()
    {
        // Stands in for the user. The two dialogs are operated through their real controls and
        // give back an empty answer, while other questions, message boxes among them, are answered
        // with OK.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            m_asked << q;
            if (q.kind == QLatin1String("dialog:ScanDialog")) {
                if (auto *dlg = qobject_cast<twain::ScanDialog *>(q.detail.value<QWidget *>()))
                    answerScanDialog(dlg);
                return QVariant();
            }
            if (q.kind == QLatin1String("dialog:TwainSourceDialog")) {
                auto *dlg = qobject_cast<QDialog *>(q.detail.value<QWidget *>());
                auto *list = dlg ? dlg->findChild<QListWidget *>(QStringLiteral("lstSources")) : nullptr;
                if (!list)
                    return QVariant();
                m_offered.clear();
                for (int i = 0; i < list->count(); ++i)
                    m_offered << list->item(i)->data(Qt::UserRole).toString();
                // Noted before setCurrentRow() below moves the selection.
                if (list->currentItem())
                    m_preselected = list->currentItem()->data(Qt::UserRole).toString();
                // With no pick, or a pick that is not in the list, the dialog is never accepted,
                // which is the same as cancelling it.
                if (!m_pick.isEmpty()) {
                    const int row = int(m_offered.indexOf(m_pick));
                    if (row >= 0) {
                        list->setCurrentRow(row);
                        dlg->accept();
                    }
                }
                return QVariant();
            }
            return int(seam::vbOK);
        });
    }

    // Tests compare the count and then the first or last entry, so the order of asking is kept.
    QList<seam::Question> messages() const
    {
        QList<seam::Question> r;
        for (const seam::Question &q : m_asked)
            if (q.kind == QLatin1String("msgbox"))
                r << q;
        return r;
    }

    FaceState stateOf(Face face) { return faceStateOf(w->doc, &w->top(), face); }

    void freshRig()
    {
        // The rig comes without scanning, which is installed on it next. Only then is there a
        // scannerAvailable hook to ask; without one the buttons would be disabled.
        w = makeRig();
        w->installScanning();
        // What start-up does with the hook.
        const bool twain = w->scannerAvailable && w->scannerAvailable();
        // Command13 and the four Acquire buttons share a single answer. Tests click these buttons
        // with the mouse, and a disabled button would ignore the click.
        for (QPushButton *b : {control<QPushButton>(w->top(), "Command13"), w->faces[Face::Inner].acquire, w->faces[Face::Front].acquire, w->faces[Face::Back].acquire,
                               w->faces[Face::Disk].acquire})
            b->setEnabled(twain);
    }

    bool writeBackends(const QByteArray &list)
    {
        // Replaces the whole list. Writing an empty list is a success as well: zero bytes written
        // equals a size of zero, which is how a test sets up a machine without scanners.
        QFile conf(m_saneDir + QStringLiteral("/dll.conf"));
        return conf.open(QIODevice::WriteOnly | QIODevice::Truncate) && conf.write(list) == list.size();
    }

    // Clicks a face's Acquire button on its shown tab (a hidden tab's page is disabled).
    void acquire(Face face)
    {
        // The page is switched first, since the click would otherwise land on a disabled button
        // and no scan would start.
        w->showPage(face);
        QTest::mouseClick(w->faces[face].acquire, Qt::LeftButton);
    }

    // The shown busy window of the scanner library, if any.
    static QWidget *busyWindow()
    {
        // Found by object name among the top-level windows, as the tests have no pointer to it. A
        // hidden window does not count, so null also means that the wait is over.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("TwainBusyDialog") && t->isVisible())
                return t;
        return nullptr;
    }

    // The only backend: one whose listing takes `ms` and finds nothing.
    void useSlowListing(int ms)
    {
        // The delay is passed through the environment and set before the backend list names the
        // backend that uses it. Callers put the "test" list back with a scope guard.
        qputenv("SLOWLIST_DELAY_MS", QByteArray::number(ms));
        QVERIFY(writeBackends("slowlist\n"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        isolate(m_root);
        // The configuration folder, its backend list and both environment variables are in place
        // before announcedSize() starts SANE. Since SANE looks for the folder only once in a
        // process, a later change would have no effect.
        m_saneDir = m_root.filePath(QStringLiteral("sane"));
        QVERIFY(QDir().mkpath(m_saneDir));
        QVERIFY(writeBackends("test\n"));
        testsupport::keepSaneTestBackendLoaded();
        qputenv("SANE_CONFIG_DIR", m_saneDir.toLocal8Bit());
        // The tests' own backend ("slowlist") is found through LD_LIBRARY_PATH.
        const QByteArray fake = qgetenv("SW_BINARY_DIR") + "/tests/fakesane";
        QVERIFY2(QFile::exists(QString::fromLocal8Bit(fake) + QStringLiteral("/libsane-slowlist.so.1")), fake.constData());
        const QByteArray path = qgetenv("LD_LIBRARY_PATH");
        // The colon is added only when there was a path before. An empty entry in this variable
        // would stand for the current folder.
        qputenv("LD_LIBRARY_PATH", path.isEmpty() ? fake : fake + ':' + path);
        m_expected = announcedSize("test:0", TestDpi);
        // Stops the run here when the test backend does not answer, as most scans below are
        // measured against this size.
        QVERIFY(m_expected.isValid());
    }

    void init()
    {
        clearTempDir();
        m_store.clear();
        // Settings go to a map in memory. The store is installed before setSelectedSource() is
        // called, since choosing a device writes to it, so the tests leave real settings alone.
        twain::setSettingsStore({[this](const QString &key) { return m_store.value(key); },
                                 [this](const QString &key, const QString &value) { m_store.insert(key, value); }});
        // These settings belong to the scanner layer and outlive the rig. Without the reset, a
        // test picture or slow reads asked for by one test would carry over to the next.
        twain::setScanSettings(twain::ScanSettings());
        twain::setSelectedSource(QString());
        m_plan = DialogPlan();
        m_seen = DialogSeen();
        m_asked.clear();
        m_pick.clear();
        m_offered.clear();
        m_preselected.clear();
        installAnswerer();
        // A scan leaves its picture on the clipboard, and several tests prove that nothing was
        // scanned by finding it empty.
        QGuiApplication::clipboard()->clear();
        // Built last, with the answerer, settings and clipboard already in their starting state.
        freshRig();
    }

    void cleanup()
    {
        // Both hooks hold lambdas that capture this object, so they are taken away before the rig
        // is destroyed.
        seam::setAnswerer({});
        twain::setSettingsStore({});
        w.reset();
    }

    void availableEnablesTheScanButtons()
    {
        // Availability is about the scanner library and not about a device: noScannerIsReported()
        // gets the same answer with no backend configured.
        QVERIFY(TWAIN_IsAvailable());
        QVERIFY(w->scannerAvailable());
        for (QPushButton *b : {control<QPushButton>(w->top(), "Command13"), w->faces[Face::Inner].acquire, w->faces[Face::Front].acquire, w->faces[Face::Back].acquire,
                               w->faces[Face::Disk].acquire})
            QVERIFY(selfEnabled(b));
        QVERIFY(m_asked.isEmpty()); // nothing listed, nothing asked
    }

    void acquireIntoEachFace_data() { faceRows(); }
    void acquireIntoEachFace()
    {
        QFETCH(Face, face);
        LabelDocument &d = w->doc;
        // Two quarter turns and both flips are set beforehand, so that the return to zero checked
        // below is the scan's doing.
        d.setRotCount(face, 2);
        d.setFlipH(face, VbTrue);
        d.setFlipV(face, VbTrue);
        if (face == Face::Disk)
            QCOMPARE(tagOf(w->faces[face].source), QStringLiteral("no"));

        acquire(face);

        // Printing the first message's text makes a failing scan say why. value(0) gives an empty
        // question when there is none.
        QVERIFY2(messages().isEmpty(), qPrintable(messages().value(0).text));
        const FaceControls &fc = w->faces[face];
        const QImage &source = fc.source->picture();
        QCOMPARE(source.size(), m_expected);
        QVERIFY(allPixels(source, qRgb(0, 0, 0))); // the "Solid black" test picture
        QVERIFY(fc.holder->surface().image().isNull()); // no copy beside the face's picture
        // Equal cache keys mean the same image data. With no turns, the unturned picture must be
        // the face's own and not a copy of it.
        QCOMPARE(UnturnedPicture(source, d.rotCount(face)).cacheKey(), source.cacheKey());
        QCOMPARE(tagOf(fc.holder), QStringLiteral("A"));
        QCOMPARE(tagOf(fc.nameBox), QStringLiteral("Unknow"));
        QCOMPARE(tagOf(fc.source), QString()); // in use (the disk's was "no")
        QCOMPARE(d.rotCount(face), std::int16_t(0));
        QCOMPARE(d.flipH(face), VbFalse);
        QCOMPARE(d.flipV(face), VbFalse);
        for (const QWidget *b : {static_cast<QWidget *>(fc.useImage), static_cast<QWidget *>(fc.flipH),
                                 static_cast<QWidget *>(fc.flipV), static_cast<QWidget *>(fc.rotL),
                                 static_cast<QWidget *>(fc.rotR)})
            QVERIFY2(selfEnabled(b), qPrintable(b->objectName()));
        // Check9 must be enabled when the disc was scanned and stay disabled after a scan into
        // another face.
        QCOMPARE(selfEnabled(control<QCheckBox>(w->top(), "Check9")), face == Face::Disk);

        // The working copy is a BMP file of the scanned picture.
        const QByteArray copy = readFile(copyPathOf(face));
        // "BM" are the first two bytes of a BMP file; decoding it below, with the format named,
        // shows that the rest is sound too.
        QVERIFY(copy.startsWith("BM"));
        QImage fromCopy;
        QVERIFY(fromCopy.loadFromData(copy, "BMP"));
        QCOMPARE(fromCopy.size(), m_expected);
        QVERIFY(allPixels(fromCopy.convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 0)));
        // No other face got a working copy.
        for (Face other : AllFaces)
            if (other != face)
                QVERIFY(!QFileInfo::exists(copyPathOf(other)));

        // The picture stays on the clipboard.
        const QImage clip = QGuiApplication::clipboard()->image();
        QCOMPARE(clip.size(), m_expected);
        // Both sides are brought to one pixel format first, as images in different formats can
        // hold the same picture.
        QCOMPARE(clip.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));

        // The face was redrawn with the picture.
        QVERIFY(near(workCentre(*w, face), qRgb(0, 0, 0)));
    }

    void secondScanReplacesTheFirst()
    {
        const Face face = Face::Front;
        acquire(face);
        const QByteArray firstCopy = readFile(copyPathOf(face));
        QVERIFY(!firstCopy.isEmpty());
        // An image's cache key changes when it is replaced, so this tells a new picture from a
        // kept one even if the sizes match.
        const qint64 firstKey = w->faces[face].source->picture().cacheKey();

        // Turns and flips left from the first picture must not be applied to the second, so they
        // are set here and expected back at their defaults.
        w->doc.setRotCount(face, 1);
        w->doc.setFlipH(face, VbTrue);
        // Works on a copy of the current settings and hands it back whole. The colour pattern
        // cannot be mistaken for the first scan's solid black.
        twain::ScanSettings s = twain::scanSettings();
        s.textOptions.insert(QStringLiteral("mode"), QStringLiteral("Color"));
        s.textOptions.insert(QStringLiteral("test-picture"), QStringLiteral("Color pattern"));
        twain::setScanSettings(s);
        acquire(face);

        QVERIFY(messages().isEmpty());
        const QImage &source = w->faces[face].source->picture();
        QVERIFY(source.cacheKey() != firstKey);
        QCOMPARE(source.size(), m_expected);
        QVERIFY(!isGrey(source));
        const QByteArray secondCopy = readFile(copyPathOf(face));
        QVERIFY(secondCopy != firstCopy);
        // Ties the three together: the working copy, the face's picture and the unturned picture
        // must show the same pixels after the second scan.
        QImage fromCopy;
        QVERIFY(fromCopy.loadFromData(secondCopy, "BMP"));
        QCOMPARE(fromCopy.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(UnturnedPicture(source, w->doc.rotCount(face)).convertToFormat(QImage::Format_RGB32),
                 fromCopy.convertToFormat(QImage::Format_RGB32));
        QVERIFY(w->faces[face].holder->surface().image().isNull());
        QCOMPARE(w->doc.rotCount(face), std::int16_t(0));
        QCOMPARE(w->doc.flipH(face), VbFalse);
    }

    void scanKeepsUseImageAndTexts()
    {
        // A face whose picture is out of use stays so; its texts stay.
        const Face face = Face::Back;
        // Unticking the box gives the picture the Tag "no". The disc in acquireIntoEachFace() also
        // starts with "no" but ends up in use; here the unticked box must win.
        w->faces[face].useImage->setEnabled(true);
        w->faces[face].useImage->setChecked(false);
        QCOMPARE(tagOf(w->faces[face].source), QStringLiteral("no"));
        acquire(face);
        QCOMPARE(w->faces[face].source->picture().size(), m_expected);
        QCOMPARE(tagOf(w->faces[face].source), QStringLiteral("no"));
        QVERIFY(!w->faces[face].useImage->isChecked());
    }

    void selectSourceIsUsedForLaterScans()
    {
        // The second of the two devices is picked, as picking the first could not be told from the
        // fallback to the first.
        m_pick = QStringLiteral("test:1");
        QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        QCOMPARE(m_offered, QStringList({QStringLiteral("test:0"), QStringLiteral("test:1")}));
        QCOMPARE(m_preselected, QStringLiteral("test:0")); // none chosen yet: the first
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:1"));
        QVERIFY(messages().isEmpty());
        // Choosing changes no face.
        for (Face f : AllFaces)
            QVERIFY(!QFileInfo::exists(copyPathOf(f)));

        acquire(Face::Disk);
        // Asks which device was really opened. Both test devices give the same picture size, so
        // the picture alone would not show it.
        QCOMPARE(twain::lastAcquiredSource(), QStringLiteral("test:1"));
        QCOMPARE(w->faces[Face::Disk].source->picture().size(), m_expected);

        // The chooser opens on the chosen scanner; cancelling keeps it.
        m_pick.clear();
        QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        QCOMPARE(m_preselected, QStringLiteral("test:1"));
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:1"));
    }

    void cancelledChooserDoesNothing()
    {
        twain::setSelectedSource(QStringLiteral("test:0"));
        // One state for each face, in the order of AllFaces; it is read back by faceNumber()
        // below, so the two orders must agree.
        QList<FaceState> before;
        for (Face f : AllFaces)
            before << stateOf(f);
        m_pick.clear();
        QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        // Every question counts here, not only message boxes, so this also shows that cancelling
        // leads to no further dialog.
        QCOMPARE(m_asked.size(), 1); // the chooser, no message
        QCOMPARE(m_asked.first().kind, QStringLiteral("dialog:TwainSourceDialog"));
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:0"));
        for (Face f : AllFaces)
            QVERIFY(stateOf(f) == before.at(faceNumber(f)));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    void chosenScannerGoneFallsBackToFirst()
    {
        // The backend lists only test:0 and test:1, so this stands for a scanner that was chosen
        // earlier and has since been unplugged.
        twain::setSelectedSource(QStringLiteral("test:9"));
        acquire(Face::Inner);
        QVERIFY(messages().isEmpty());
        QCOMPARE(twain::lastAcquiredSource(), QStringLiteral("test:0"));
        QCOMPARE(w->faces[Face::Inner].source->picture().size(), m_expected);
    }

    void noScannerIsReported()
    {
        // SANE finds its configuration folder once per process but reads
        // the list of backends at every start: an empty list, no devices.
        writeBackends(QByteArray());
        // A failing check returns from the test at once, so the list is restored by a guard;
        // otherwise the tests that follow would find no scanner.
        const auto restore = qScopeGuard([this] { writeBackends("test\n"); });
        QVERIFY(TWAIN_IsAvailable()); // the library is there, only no device
        const FaceState before = stateOf(Face::Front);

        QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().text.startsWith(QStringLiteral("No scanner was found.")));
        QVERIFY(messages().first().style & seam::vbExclamation);

        // The second way to meet the missing scanner: the first was choosing a source, this is
        // scanning into a face. Each must report it once, hence a count of two.
        acquire(Face::Front);
        QCOMPARE(messages().size(), 2);
        QVERIFY(messages().last().text.startsWith(QStringLiteral("No scanner was found.")));
        QVERIFY(stateOf(Face::Front) == before);
        QVERIFY(!QFileInfo::exists(copyPathOf(Face::Front)));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());

        // In Italian.
        SetLangOffset(kItalianOffset);
        acquire(Face::Front);
        // The language goes back before the check, so a failure there cannot leave the later tests
        // in Italian.
        SetLangOffset(0);
        QVERIFY(messages().last().text.startsWith(QStringLiteral("Nessuno scanner trovato.")));
    }

    // A scan the device ends early: cancelled quietly, errors with a message;
    // either way the face stays as it was, also after an earlier scan.
    void failedScanChangesNothing_data()
    {
        // The text is a SANE status by name. It goes to the test backend's option
        // "read-return-value", which makes its reads end with that status instead of data.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("told");
        QTest::newRow("cancelled") << QStringLiteral("SANE_STATUS_CANCELLED") << false;
        QTest::newRow("jammed") << QStringLiteral("SANE_STATUS_JAMMED") << true;
        QTest::newRow("io error") << QStringLiteral("SANE_STATUS_IO_ERROR") << true;
        QTest::newRow("no documents") << QStringLiteral("SANE_STATUS_NO_DOCS") << true;
    }
    void failedScanChangesNothing()
    {
        QFETCH(QString, status);
        QFETCH(bool, told);
        const Face face = Face::Disk;
        // A good scan first, so the failure has a picture to spoil. The clipboard is emptied after
        // it, since the check at the end must see only what the failed scan did.
        acquire(face);
        QVERIFY(messages().isEmpty());
        QGuiApplication::clipboard()->clear();
        // Three turns on the face: a scan that reset them before the data had arrived would be
        // found out.
        w->doc.setRotCount(face, 3);
        const FaceState before = stateOf(face);

        twain::ScanSettings s = twain::scanSettings();
        s.textOptions.insert(QStringLiteral("read-return-value"), status);
        twain::setScanSettings(s);
        acquire(face);

        QCOMPARE(messages().size(), told ? 1 : 0);
        if (told)
            QVERIFY(messages().first().style & seam::vbCritical);
        QVERIFY(stateOf(face) == before);
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    // A backend's reader that writes into the pipe of a cancelled or failed
    // scan must not end the program through a handler of its own (a crash
    // handler, as this test program has): while the scanner layer runs, a
    // broken pipe is ignored.
    void brokenPipeDoesNotEndTheProgram()
    {
        // Listing the devices brings the scanner layer up, after which the signal's handling can
        // be looked at.
        QList<twain::Device> devices;
        QVERIFY(twain::listDevices(devices));
        // With no new action given, sigaction() only reports the present one, so the check does
        // not alter what it is testing.
        struct sigaction now {};
        QCOMPARE(sigaction(SIGPIPE, nullptr, &now), 0);
        QVERIFY(now.sa_handler == SIG_IGN);
        QCOMPARE(std::raise(SIGPIPE), 0); // ends the test program unless ignored
        // Scanning must still work after the signal was raised.
        acquire(Face::Front);
        QVERIFY(!w->doc.picture(Face::Front).image().isNull());
    }

    void unwritableWorkingCopyKeepsTheFace()
    {
        const Face face = Face::Front;
        // A folder where the working copy would go: the file cannot be written.
        QVERIFY(QDir().mkpath(copyPathOf(face)));
        // Taken after the folder was made, so the folder is part of the expected state and only
        // changes made by the scan would differ.
        const FaceState before = stateOf(face);
        acquire(face);
        // Exactly one message: the scan itself succeeded and only storing its copy failed.
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().style & seam::vbCritical);
        QVERIFY(stateOf(face) == before);
        QVERIFY(w->faces[face].source->picture().isNull());
        // The scan itself is not lost: it is on the clipboard.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), m_expected);
    }

    void pixelTypeMaskPicksTheMode()
    {
        twain::ScanSettings s;
        // scanDevice() is called directly, without the dialog, so the resolution has to come from
        // these settings. The low value keeps the pictures small.
        s.resolutionDpi = TestDpi;
        s.textOptions.insert(QStringLiteral("test-picture"), QStringLiteral("Color pattern"));
        const twain::ScanResult colour = twain::scanDevice(QStringLiteral("test:0"), s, TWAIN_RGB);
        QVERIFY2(!colour.image.isNull(), qPrintable(colour.error));
        QVERIFY(!isGrey(colour.image));
        // A mask without colour must lead to a grey picture even though the test picture is a
        // colour pattern. The size stays the same, as only the mode changes.
        const twain::ScanResult grey = twain::scanDevice(QStringLiteral("test:0"), s, TWAIN_GRAY | TWAIN_BW);
        QVERIFY2(!grey.image.isNull(), qPrintable(grey.error));
        QVERIFY(isGrey(grey.image));
        QCOMPARE(grey.image.size(), colour.image.size());

        const twain::ScanResult missing = twain::scanDevice(QStringLiteral("test:7"), s);
        QVERIFY(missing.image.isNull());
        // An unknown device is an error with a text, not a cancellation. Callers depend on the
        // difference: cancelled scans pass in silence, as failedScanChangesNothing() shows.
        QVERIFY(!missing.cancelled);
        QVERIFY(!missing.error.isEmpty());
    }

    // The scan dialog over test:0: 300 dpi in its range, its two modes with
    // colour first chosen, the whole bed, and the face's size offered.
    void scanDialogOffersTheDevice_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("grey");
        QTest::addColumn<QString>("faceCaption");
        QTest::newRow("English") << 0 << QStringLiteral("Colour") << QStringLiteral("Grey")
                                 << QStringLiteral("&Face size (%1 x %2 mm)");
        QTest::newRow("Italian") << kItalianOffset << QStringLiteral("Colori") << QStringLiteral("Scala di grigi")
                                 << QStringLiteral("&Misura della faccia (%1 x %2 mm)");
    }
    void scanDialogOffersTheDevice()
    {
        QFETCH(int, language);
        QFETCH(QString, colour);
        QFETCH(QString, grey);
        QFETCH(QString, faceCaption);
        SetLangOffset(language);
        // The language offset is global, so it is reset however the test ends.
        const auto restore = qScopeGuard([] { SetLangOffset(0); });
        acquire(Face::Back);
        QVERIFY(m_seen.shown);
        // These values were recorded before the answerer set its own 20 dpi, so they are what a
        // user would see on opening the dialog for the first time.
        QCOMPARE(m_seen.dpi, 300);
        // The modes stay in the device's order, grey first, although colour is the one chosen. The
        // data are the device's names and only the shown texts are translated.
        QCOMPARE(m_seen.modes, (QStringList{QStringLiteral("Gray"), QStringLiteral("Color")}));
        QCOMPARE(m_seen.modeTexts, (QStringList{grey, colour}));
        QCOMPARE(m_seen.mode, QStringLiteral("Color"));
        QVERIFY(!m_seen.faceChecked);
        QVERIFY(m_seen.faceEnabled);
        const QSizeF face = FaceSizeMm(w->geometry, Face::Back, false);
        QVERIFY(!face.isEmpty());
        // Builds the length as the caption writes it: one decimal, dropped when it is zero, and a
        // comma in Italian. 120.0 gives "120"; 120.5 gives "120.5" or "120,5".
        auto mm = [language](double v) {
            QString t = QString::number(v, 'f', 1);
            if (t.endsWith(QLatin1String(".0")))
                t.chop(2);
            return language ? t.replace(QLatin1Char('.'), QLatin1Char(',')) : t;
        };
        QCOMPARE(m_seen.faceText, faceCaption.arg(mm(face.width()), mm(face.height())));
    }

    // The dialog's resolution, mode and area reach the device: the picture
    // has the size SANE announces for them and the colours of the mode.
    void choicesReachTheDevice_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("face");
        QTest::addColumn<Face>("faceIndex");
        QTest::newRow("20 dpi grey, whole bed") << 20 << QStringLiteral("Gray") << false << Face::Front;
        QTest::newRow("40 dpi grey, whole bed") << 40 << QStringLiteral("Gray") << false << Face::Front;
        QTest::newRow("20 dpi colour, front") << 20 << QStringLiteral("Color") << true << Face::Front;
        QTest::newRow("40 dpi colour, front") << 40 << QStringLiteral("Color") << true << Face::Front;
        QTest::newRow("30 dpi grey, disc") << 30 << QStringLiteral("Gray") << true << Face::Disk;
    }
    void choicesReachTheDevice()
    {
        QFETCH(int, dpi);
        QFETCH(QString, mode);
        QFETCH(bool, face);
        QFETCH(Face, faceIndex);
        twain::ScanSettings extra;
        // A coloured picture, because with solid black a grey and a colour scan would look alike
        // and the mode check at the end would say nothing.
        extra.textOptions.insert(QStringLiteral("test-picture"), QStringLiteral("Color pattern"));
        twain::setScanSettings(extra);
        m_plan.dpi = dpi;
        m_plan.mode = mode;
        m_plan.face = face;
        acquire(faceIndex);
        QVERIFY2(messages().isEmpty(), qPrintable(messages().value(0).text));
        const QImage &img = w->faces[faceIndex].source->picture();
        QVERIFY(!img.isNull());

        twain::DeviceOptions options;
        // The bed's size is read from the device through the program's own library, for the rows
        // that scan the whole bed.
        QVERIFY(twain::readDeviceOptions(QStringLiteral("test:0"), options));
        QVERIFY(!options.bedMm.isEmpty());
        // For a face the expected area comes from the design's geometry, the same source the
        // dialog's caption is checked against.
        const QSizeF area = face ? FaceSizeMm(w->geometry, faceIndex, false) : options.bedMm;
        QCOMPARE(img.size(), announcedSize("test:0", dpi, area));
        // Independently of SANE's answer: the area at the resolution.
        QVERIFY2(std::abs(img.width() - pixels(area.width(), dpi)) <= 1.5, qPrintable(QString::number(img.width())));
        // A length becomes pixels as mm / 25.4 * dpi: 50.8 mm at 40 dpi is 80 pixels, and 79 to 81
        // would pass. The margin allows for rounding in the device.
        QVERIFY2(std::abs(img.height() - pixels(area.height(), dpi)) <= 1.5, qPrintable(QString::number(img.height())));
        QCOMPARE(isGrey(img), mode == QLatin1String("Gray"));
    }

    // The choices come back for the same device, not for another; they
    // live in the settings store under the device's escaped name.
    void choicesRememberedPerDevice()
    {
        // All three choices differ from the defaults that the dialog opens with, 300 dpi, colour
        // and the whole bed, so each can be seen coming back.
        m_plan.dpi = 40;
        m_plan.mode = QStringLiteral("Gray");
        m_plan.face = true;
        acquire(Face::Front);
        QVERIFY(messages().isEmpty());
        // The backslash separates the parts of a key. The colon in the device's name is written as
        // %3A, so "test:0" becomes "test%3A0".
        QCOMPARE(m_store.value(QStringLiteral("Scanner\\test%3A0\\Resolution")), QStringLiteral("40"));
        QCOMPARE(m_store.value(QStringLiteral("Scanner\\test%3A0\\Mode")), QStringLiteral("Gray"));
        QCOMPARE(m_store.value(QStringLiteral("Scanner\\test%3A0\\Area")), QStringLiteral("Face"));

        // The plan goes back to its defaults so that the values seen next can only come from the
        // store. The dialog is recorded before the plan is applied to it.
        m_plan = DialogPlan();
        acquire(Face::Front);
        QCOMPARE(m_seen.dpi, 40);
        QCOMPARE(m_seen.mode, QStringLiteral("Gray"));
        QVERIFY(m_seen.faceChecked);

        twain::setSelectedSource(QStringLiteral("test:1"));
        QCOMPARE(m_store.value(QStringLiteral("Scanner\\Device")), QStringLiteral("test:1"));
        acquire(Face::Front);
        QCOMPARE(twain::lastAcquiredSource(), QStringLiteral("test:1"));
        // The second device has no stored choices, so the dialog falls back to its defaults and
        // not to those of test:0.
        QCOMPARE(m_seen.dpi, 300);
        QCOMPARE(m_seen.mode, QStringLiteral("Color"));
        QVERIFY(!m_seen.faceChecked);
    }

    // Cancel in the dialog, before or during the scan: the face, its working
    // copy and the clipboard stay as they were. During the scan Cancel stops
    // it at the device and the dialog stays open.
    void cancelLeavesTheFace_data()
    {
        QTest::addColumn<bool>("duringScan");
        QTest::newRow("before the scan") << false;
        QTest::newRow("during the scan") << true;
    }
    void cancelLeavesTheFace()
    {
        QFETCH(bool, duringScan);
        const Face face = Face::Front;
        // Gives the face a picture and a working copy that a cancelled scan could damage. The
        // clipboard is emptied afterwards for the check at the end.
        acquire(face);
        QVERIFY(messages().isEmpty());
        QGuiApplication::clipboard()->clear();
        w->doc.setRotCount(face, 1);
        const FaceState before = stateOf(face);

        // A slow scan: small reads, each one delayed (about a minute in all).
        twain::ScanSettings slow;
        // Many small delayed reads make the progress move in small steps, which leaves plenty of
        // time to click Cancel between the first step and the end.
        slow.textOptions.insert(QStringLiteral("read-limit"), QStringLiteral("TRUE"));
        slow.textOptions.insert(QStringLiteral("read-limit-size"), QStringLiteral("64"));
        slow.textOptions.insert(QStringLiteral("read-delay"), QStringLiteral("TRUE"));
        slow.textOptions.insert(QStringLiteral("read-delay-duration"), QStringLiteral("20000"));
        twain::setScanSettings(slow);
        m_plan.dpi = 60;
        // Exactly one of the two is set: the answerer either leaves before starting a scan or
        // interrupts the one it started.
        m_plan.cancelBeforeScan = !duringScan;
        m_plan.cancelDuringScan = duringScan;
        acquire(face);

        QVERIFY(m_seen.shown);
        if (duringScan) {
            // Strictly between the ends, so the click came after data had begun to arrive and
            // before the scan was complete.
            QVERIFY(m_seen.progressBeforeCancel > 0);
            QVERIFY(m_seen.progressBeforeCancel < 1000);
            QVERIFY(m_seen.scanEnded);
            QVERIFY(m_seen.openAfterScan);
            QCOMPARE(m_seen.statusAfter, ResString(1183));
        }
        QVERIFY(messages().isEmpty());
        QVERIFY(stateOf(face) == before);
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    // Listing the scanners runs beside the window: with a listing that takes
    // its time and finds nothing, the event loop keeps turning while the busy
    // window shows, and the listing ends with the message.
    void listingKeepsTheWindowPainting_data()
    {
        QTest::addColumn<bool>("select"); // Select Twain Source, else Acquire
        QTest::newRow("select source") << true;
        QTest::newRow("acquire") << false;
    }
    void listingKeepsTheWindowPainting()
    {
        QFETCH(bool, select);
        // Long enough for the busy window to appear and for many ticks of a 10 ms timer to fit in.
        useSlowListing(600);
        const auto restore = qScopeGuard([this] { writeBackends("test\n"); });

        // While the listing runs, the window's event loop goes on: timer ticks
        // reach it all along. A listing on the window's thread would let none
        // through while the busy window is up.
        int ticksWhileBusy = 0;
        QTimer tick;
        tick.setInterval(10);
        connect(&tick, &QTimer::timeout, this, [&] {
            // Ticks are counted only with the busy window up; those before or after it would prove
            // nothing about the listing.
            if (busyWindow())
                ++ticksWhileBusy;
        });
        tick.start();
        if (select)
            QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        else
            acquire(Face::Back);
        tick.stop();

        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().text.startsWith(ResString(1184)));
        // No device was found, so the scan dialog must not have opened.
        QVERIFY(!m_seen.shown);
        QVERIFY(!busyWindow());
        // About sixty ticks would fit into 600 ms. Asking for only three leaves room for a busy
        // window that shows late and for a slow machine.
        QVERIFY2(ticksWhileBusy >= 3, qPrintable(QString::number(ticksWhileBusy)));
    }

    // Cancel in the busy window ends the wait at once: no message, no
    // chooser; the listing finishes unseen.
    void busyWindowCancelEndsTheWait()
    {
        // Longer than the other test's delay, so the listing is still running when the click
        // comes.
        useSlowListing(1500);
        const auto restore = qScopeGuard([this] { writeBackends("test\n"); });
        bool clicked = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The click that starts the listing, further down, does not return until the wait is
            // over. The busy window's button can therefore only be pressed from a timer, which
            // fires inside that wait.
            if (QWidget *busy = busyWindow()) {
                if (auto *cancel = busy->findChild<QPushButton *>(QStringLiteral("cmdCancel"))) {
                    // Stopped before the click, as the timer could otherwise fire again while the
                    // click is handled and press the button twice.
                    poll.stop();
                    clicked = true;
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
            }
        });
        poll.start();
        QTest::mouseClick(control<QPushButton>(w->top(), "Command13"), Qt::LeftButton);
        // Makes sure that the busy window did appear; without this the empty lists below could be
        // true for the wrong reason.
        QVERIFY(clicked);
        QVERIFY(m_asked.isEmpty()); // the listing would have ended with a message
        QVERIFY(!busyWindow());
        QVERIFY(TWAIN_IsAvailable()); // does not wait for the listing either
        QVERIFY(m_asked.isEmpty());
    }

    // The dialog's captions fit their controls in both languages, at the
    // default font and at 125 %.
    void scanDialogCaptionsFit_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<double>("scale");
        QTest::newRow("English") << 0 << 1.0;
        QTest::newRow("Italian") << kItalianOffset << 1.0;
        QTest::newRow("English 125%") << 0 << 1.25;
        QTest::newRow("Italian 125%") << kItalianOffset << 1.25;
    }
    void scanDialogCaptionsFit()
    {
        QFETCH(int, language);
        QFETCH(double, scale);
        SetLangOffset(language);
        // The application font is global like the language, so the original is kept and put back
        // by the guard, which holds its own copy.
        const QFont original = QApplication::font();
        QFont bigger = original;
        bigger.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(bigger);
        const auto restore = qScopeGuard([original] {
            SetLangOffset(0);
            QApplication::setFont(original);
        });
        QStringList tooNarrow;
        int checked = 0;
        // Replaces the answerer set by init(). It only measures and changes nothing, so the dialog
        // ends without a scan. It refers to this function's local variables and must not be asked
        // after the return; cleanup() takes it away.
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind != QLatin1String("dialog:ScanDialog"))
                return int(seam::vbOK);
            auto *dlg = qobject_cast<QDialog *>(q.detail.value<QWidget *>());
            const QList<QWidget *> all = dlg->findChildren<QWidget *>();
            for (QWidget *c : all) {
                QString text;
                if (auto *l = qobject_cast<QLabel *>(c))
                    text = l->text();
                else if (auto *b = qobject_cast<QAbstractButton *>(c))
                    text = b->text();
                else if (auto *g = qobject_cast<QGroupBox *>(c))
                    text = g->title();
                // Controls without a caption and hidden ones are passed over; a hidden control's
                // size need not be its final one.
                if (text.isEmpty() || !c->isVisible())
                    continue;
                ++checked;
                // The ampersand marks the shortcut letter and takes up no room, so "&Face size" is
                // measured as "Face size".
                const int need = c->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&')));
                // Two conditions: the control is no narrower than its own least width, and the
                // plain text fits inside its margins. Failures are gathered, so one run names
                // every caption that is too wide.
                if (c->width() < c->minimumSizeHint().width() || c->contentsRect().width() < need)
                    tooNarrow << c->objectName() + QStringLiteral(": ") + text;
            }
            return QVariant();
        });
        acquire(Face::Front);
        // Guards against a pass with nothing measured, for instance if the dialog never came up.
        QVERIFY(checked >= 8);
        QVERIFY2(tooNarrow.isEmpty(), qPrintable(tooNarrow.join(QStringLiteral("; "))));
    }

    void assembleFrames_data()
    {
        // The arguments of frame() are the format, pixels per line, bytes per line, lines, bits
        // per sample and the data. Rows with an empty pixel list are those that assembleImage()
        // must refuse.
        QTest::addColumn<QList<twain::Frame>>("frames");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("pixels"); // row by row; empty when it must fail

        const QRgb k = qRgb(0, 0, 0), wh = qRgb(255, 255, 255);
        QTest::newRow("grey 8") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 2, 8, bytes({0, 255, 128, 7}))}
                                << QSize(2, 2) << QList<QRgb>{k, wh, qRgb(128, 128, 128), qRgb(7, 7, 7)};
        // One bit: a set bit is black; the line is padded to whole bytes.
        QTest::newRow("grey 1") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 3, 1, 2, 1, bytes({0xA0, 0x40}))}
                                << QSize(3, 2) << QList<QRgb>{k, wh, k, wh, k, wh};
        // A 16-bit sample keeps its high byte: 0x1234 becomes 0x12 and 0xFFFF becomes 255.
        QTest::newRow("grey 16") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 4, 1, 16, words({0xFFFF, 0x1234}))}
                                 << QSize(2, 1) << QList<QRgb>{wh, qRgb(0x12, 0x12, 0x12)};
        // One pixel needs three bytes but the line has four. The 99s are padding and must show up
        // nowhere; stepping by pixels instead of by bytes per line would shift the second row.
        QTest::newRow("rgb 8 padded")
            << QList<twain::Frame>{frame(SANE_FRAME_RGB, 1, 4, 2, 8, bytes({10, 20, 30, 99, 40, 50, 60, 99}))}
            << QSize(1, 2) << QList<QRgb>{qRgb(10, 20, 30), qRgb(40, 50, 60)};
        // The three samples 0x0100, 0x8000 and 0xFF00 keep their high bytes 1, 128 and 255.
        QTest::newRow("rgb 16") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 1, 6, 1, 16, words({0x0100, 0x8000, 0xFF00}))}
                                << QSize(1, 1) << QList<QRgb>{qRgb(1, 128, 255)};
        // The bits are read from the top, three to a pixel: 100 is red, 011 is cyan, and the last
        // two are padding. A set bit means full strength here, the reverse of one-bit grey.
        QTest::newRow("rgb 1") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 2, 1, 1, 1, bytes({0b10001100}))}
                               << QSize(2, 1) << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 255)};
        // The format says which channel a frame holds, not its place in the list. Blue 3 and 6,
        // red 1 and 4, green 2 and 5 combine to (1, 2, 3) and (4, 5, 6).
        QTest::newRow("three pass, any order")
            << QList<twain::Frame>{frame(SANE_FRAME_BLUE, 2, 2, 1, 8, bytes({3, 6})),
                                   frame(SANE_FRAME_RED, 2, 2, 1, 8, bytes({1, 4})),
                                   frame(SANE_FRAME_GREEN, 2, 2, 1, 8, bytes({2, 5}))}
            << QSize(2, 1) << QList<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)};
        // A line count of -1 is SANE's way of saying that the length is not known beforehand. The
        // height comes from the data: three bytes at one byte per line make three lines.
        QTest::newRow("unknown length") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 1, 1, -1, 8, bytes({1, 2, 3}))}
                                        << QSize(1, 3) << QList<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)};
        // Five lines are announced but three bytes hold only one full line of two. The picture is
        // cut to that line and the odd byte is dropped.
        QTest::newRow("short data keeps whole lines")
            << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 5, 8, bytes({1, 2, 3}))} << QSize(2, 1)
            << QList<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2)};
        QTest::newRow("no frames") << QList<twain::Frame>{} << QSize() << QList<QRgb>{};
        QTest::newRow("no data") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 3, 8, QByteArray())} << QSize()
                                 << QList<QRgb>{};
        // A sample depth of 4 is refused with an error; the accepted rows use 1, 8 and 16.
        QTest::newRow("depth 4") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 1, 1, 4, bytes({0x12}))} << QSize()
                                 << QList<QRgb>{};
        // Two RGB pixels of 8 bits need six bytes, but the line claims five, so reading it would
        // run into the next line or past the end of the data.
        QTest::newRow("line too short") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 2, 5, 1, 8, bytes({1, 2, 3, 4, 5}))}
                                        << QSize() << QList<QRgb>{};
        QTest::newRow("no width") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 0, 1, 1, 8, bytes({1}))} << QSize()
                                  << QList<QRgb>{};
        QTest::newRow("missing channel")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_GREEN, 1, 1, 1, 8, bytes({2}))}
            << QSize() << QList<QRgb>{};
        // Three frames are not enough by themselves: red comes twice and green is absent, so the
        // channels must be checked one by one.
        QTest::newRow("channel twice")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({2})),
                                   frame(SANE_FRAME_BLUE, 1, 1, 1, 8, bytes({3}))}
            << QSize() << QList<QRgb>{};
        // Each frame is sound alone, but the channels could not be laid over each other pixel by
        // pixel.
        QTest::newRow("channels differ in width")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_GREEN, 2, 2, 1, 8, bytes({2, 2})),
                                   frame(SANE_FRAME_BLUE, 1, 1, 1, 8, bytes({3}))}
            << QSize() << QList<QRgb>{};
        // A grey picture is a single frame, so a second one is refused rather than ignored or
        // appended.
        QTest::newRow("grey then more") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 1, 1, 1, 8, bytes({1})),
                                                               frame(SANE_FRAME_GRAY, 1, 1, 1, 8, bytes({1}))}
                                        << QSize() << QList<QRgb>{};
        QTest::newRow("unknown format") << QList<twain::Frame>{frame(42, 1, 1, 1, 8, bytes({1}))} << QSize()
                                        << QList<QRgb>{};
    }
    void assembleFrames()
    {
        QFETCH(QList<twain::Frame>, frames);
        QFETCH(QSize, size);
        QFETCH(QList<QRgb>, pixels);
        QString error;
        const QImage img = twain::assembleImage(frames, &error);
        // A refused input must give both an empty image and a reason, since the reason is what a
        // caller can show.
        if (pixels.isEmpty()) {
            QVERIFY(img.isNull());
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(!img.isNull(), qPrintable(error));
        QCOMPARE(img.size(), size);
        QList<QRgb> got;
        // The alpha byte is forced to 255 on both sides, so the comparison concerns only the
        // colours. Pixels are collected row by row, the order in which the data rows list them.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                got << (img.pixel(x, y) | 0xFF000000u);
        QList<QRgb> want;
        for (QRgb p : pixels)
            want << (p | 0xFF000000u);
        QCOMPARE(got, want);
    }
};

// Supplies main() with an application object for the widgets, the clipboard and the timers. The
// .moc include must follow because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ScanningTest)
#include "tst_scanning.moc"
