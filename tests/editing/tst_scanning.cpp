// Scanning into the faces through the scanner library, against SANE's "test"
// backend in a private configuration folder.

#include "EditingRig.h"

#include "editing/Twain.h"
#include "resources/Strings.h"

#include <QClipboard>
#include <QDialog>
#include <QListWidget>

#include <sane/sane.h>

#include <cstring>
#include <dlfcn.h>

using namespace editingrig;

// The test backend's reader thread leaks its buffer when a scan is ended
// before the reader is done. The backend stays loaded for the whole run (see
// initTestCase) so that the leak checker can tell its allocations apart.
extern "C" const char *__lsan_default_suppressions() { return "leak:libsane-test.so\n"; }

namespace {

constexpr int TestDpi = 20; // keeps the test pattern small

// The size the test backend announces for a scan at `dpi`, asked of SANE
// directly (not through the program's library).
QSize announcedSize(const char *device, int dpi)
{
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return QSize();
    QSize size;
    SANE_Handle h = nullptr;
    if (sane_open(device, &h) == SANE_STATUS_GOOD) {
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
            if (!d)
                break;
            if (d->name && std::strcmp(d->name, "resolution") == 0) {
                SANE_Word w = d->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
                sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
            }
        }
        SANE_Parameters p{};
        if (sane_start(h) == SANE_STATUS_GOOD && sane_get_parameters(h, &p) == SANE_STATUS_GOOD)
            size = QSize(p.pixels_per_line, p.lines);
        sane_cancel(h);
        sane_close(h);
    }
    sane_exit();
    return size;
}

// Backends lie in "sane/" beside the SANE library.
void keepTestBackendLoaded()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&sane_init), &info) || !info.dli_fname)
        return;
    const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    dlopen(QFile::encodeName(dir + QStringLiteral("/sane/libsane-test.so.1")).constData(), RTLD_NOW | RTLD_NODELETE);
}

bool allPixels(const QImage &img, QRgb expected)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != expected)
                return false;
    return true;
}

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

twain::Frame frame(int format, int ppl, int bpl, int lines, int depth, const QByteArray &data)
{
    twain::Frame f;
    f.format = format;
    f.pixelsPerLine = ppl;
    f.bytesPerLine = bpl;
    f.lines = lines;
    f.depth = depth;
    f.data = data;
    return f;
}

QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

QByteArray words(std::initializer_list<quint16> v)
{
    QByteArray b;
    for (quint16 x : v)
        b.append(reinterpret_cast<const char *>(&x), 2); // host order, as SANE delivers them
    return b;
}

} // namespace

Q_DECLARE_METATYPE(twain::Frame)

class ScanningTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_saneDir;
    std::unique_ptr<Form2> w;
    QSize m_expected;
    QList<seam::Question> m_asked;
    // What the chooser does: the device to pick, or empty to cancel it.
    QString m_pick;
    QStringList m_offered;
    QString m_preselected;

    QString copyPath(int face) const { return GetTempDir() + QLatin1String(faceNames(face).copy); }

    void installAnswerer()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            m_asked << q;
            if (q.kind == QLatin1String("dialog:TwainSourceDialog")) {
                auto *dlg = qobject_cast<QDialog *>(q.detail.value<QWidget *>());
                auto *list = dlg ? dlg->findChild<QListWidget *>(QStringLiteral("lstSources")) : nullptr;
                if (!list)
                    return QVariant();
                m_offered.clear();
                for (int i = 0; i < list->count(); ++i)
                    m_offered << list->item(i)->data(Qt::UserRole).toString();
                if (list->currentItem())
                    m_preselected = list->currentItem()->data(Qt::UserRole).toString();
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

    QList<seam::Question> messages() const
    {
        QList<seam::Question> r;
        for (const seam::Question &q : m_asked)
            if (q.kind == QLatin1String("msgbox"))
                r << q;
        return r;
    }

    // Everything of a face that a scan may change.
    struct FaceState {
        QString name, holderTag, sourceTag;
        qint64 sourceKey = 0, holderKey = 0;
        QByteArray copy;
        bool copyExists = false;
        std::int16_t rot = 0;
        VbBool flipH = 0, flipV = 0;
        QList<bool> enabled;
        bool operator==(const FaceState &) const = default;
    };
    FaceState stateOf(int face)
    {
        const FaceControls &fc = w->faces[face];
        FaceState s;
        s.name = tagOf(fc.nameBox);
        s.holderTag = tagOf(fc.holder);
        s.sourceTag = tagOf(fc.source);
        s.sourceKey = fc.source->picture().cacheKey();
        s.holderKey = fc.holder->surface().image().cacheKey();
        s.copyExists = QFileInfo::exists(copyPath(face));
        s.copy = fileBytes(copyPath(face));
        s.rot = Doc().RotCount[face];
        s.flipH = Doc().FlipH[face];
        s.flipV = Doc().FlipV[face];
        for (const QWidget *b : {static_cast<QWidget *>(fc.useImage), static_cast<QWidget *>(fc.flipH),
                                 static_cast<QWidget *>(fc.flipV), static_cast<QWidget *>(fc.rotL),
                                 static_cast<QWidget *>(fc.rotR), static_cast<QWidget *>(w->Check9)})
            s.enabled << selfEnabled(b);
        return s;
    }

    void freshWindow()
    {
        w = makeWindow();
        w->InstallScanning();
        // What start-up does with the hook.
        const bool twain = w->twainAvailable && w->twainAvailable();
        for (QPushButton *b : {w->Command13, w->faces[0].acquire, w->faces[1].acquire, w->faces[2].acquire,
                               w->faces[3].acquire})
            b->setEnabled(twain);
    }

    bool writeBackends(const QByteArray &list)
    {
        QFile conf(m_saneDir + QStringLiteral("/dll.conf"));
        return conf.open(QIODevice::WriteOnly | QIODevice::Truncate) && conf.write(list) == list.size();
    }

    // Clicks a face's Acquire button on its shown tab (a hidden tab's page is disabled).
    void acquire(int face)
    {
        w->TabStrip1->setCurrentIndex(faceNames(face).tab);
        QTest::mouseClick(w->faces[face].acquire, Qt::LeftButton);
    }

    static void faceRows()
    {
        QTest::addColumn<int>("face");
        for (int f = 0; f < FaceCount; ++f)
            QTest::newRow(faceNames(f).loader) << f;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        isolate(m_root);
        m_saneDir = m_root.filePath(QStringLiteral("sane"));
        QVERIFY(QDir().mkpath(m_saneDir));
        QVERIFY(writeBackends("test\n"));
        keepTestBackendLoaded();
        qputenv("SANE_CONFIG_DIR", m_saneDir.toLocal8Bit());
        m_expected = announcedSize("test:0", TestDpi);
        QVERIFY(m_expected.isValid());
    }

    void init()
    {
        clearTempDir();
        twain::ScanSettings s;
        s.resolutionDpi = TestDpi;
        twain::setScanSettings(s);
        twain::setSelectedSource(QString());
        m_asked.clear();
        m_pick.clear();
        m_offered.clear();
        m_preselected.clear();
        installAnswerer();
        QGuiApplication::clipboard()->clear();
        freshWindow();
    }

    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    void availableEnablesTheScanButtons()
    {
        QVERIFY(TWAIN_IsAvailable());
        QVERIFY(w->twainAvailable());
        for (QPushButton *b : {w->Command13, w->faces[0].acquire, w->faces[1].acquire, w->faces[2].acquire,
                               w->faces[3].acquire})
            QVERIFY(selfEnabled(b));
        QVERIFY(m_asked.isEmpty()); // nothing listed, nothing asked
    }

    void acquireIntoEachFace_data() { faceRows(); }
    void acquireIntoEachFace()
    {
        QFETCH(int, face);
        LabelDocument &d = Doc();
        d.RotCount[face] = 2;
        d.FlipH[face] = VbTrue;
        d.FlipV[face] = VbTrue;
        if (face == FaceDisk)
            QCOMPARE(tagOf(w->faces[face].source), QStringLiteral("no"));

        acquire(face);

        QVERIFY2(messages().isEmpty(), qPrintable(messages().value(0).text));
        const FaceControls &fc = w->faces[face];
        const QImage &source = fc.source->picture();
        QCOMPARE(source.size(), m_expected);
        QVERIFY(allPixels(source, qRgb(0, 0, 0))); // the "Solid black" test picture
        QCOMPARE(fc.holder->surface().image().size(), m_expected);
        QCOMPARE(tagOf(fc.holder), QStringLiteral("A"));
        QCOMPARE(tagOf(fc.nameBox), QStringLiteral("Unknow"));
        QCOMPARE(tagOf(fc.source), QString()); // in use (the disk's was "no")
        QCOMPARE(d.RotCount[face], std::int16_t(0));
        QCOMPARE(d.FlipH[face], VbFalse);
        QCOMPARE(d.FlipV[face], VbFalse);
        for (const QWidget *b : {static_cast<QWidget *>(fc.useImage), static_cast<QWidget *>(fc.flipH),
                                 static_cast<QWidget *>(fc.flipV), static_cast<QWidget *>(fc.rotL),
                                 static_cast<QWidget *>(fc.rotR)})
            QVERIFY2(selfEnabled(b), qPrintable(b->objectName()));
        QCOMPARE(selfEnabled(w->Check9), face == FaceDisk);

        // The working copy is a BMP file of the scanned picture.
        const QByteArray copy = fileBytes(copyPath(face));
        QVERIFY(copy.startsWith("BM"));
        QImage fromCopy;
        QVERIFY(fromCopy.loadFromData(copy, "BMP"));
        QCOMPARE(fromCopy.size(), m_expected);
        QVERIFY(allPixels(fromCopy.convertToFormat(QImage::Format_RGB32), qRgb(0, 0, 0)));
        // No other face got a working copy.
        for (int other = 0; other < FaceCount; ++other)
            if (other != face)
                QVERIFY(!QFileInfo::exists(copyPath(other)));

        // The picture stays on the clipboard.
        const QImage clip = QGuiApplication::clipboard()->image();
        QCOMPARE(clip.size(), m_expected);
        QCOMPARE(clip.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));

        // The face was redrawn with the picture.
        QVERIFY(near(workCentre(*w, face), qRgb(0, 0, 0)));
    }

    void secondScanReplacesTheFirst()
    {
        const int face = FaceFront;
        acquire(face);
        const QByteArray firstCopy = fileBytes(copyPath(face));
        QVERIFY(!firstCopy.isEmpty());
        const qint64 firstKey = w->faces[face].source->picture().cacheKey();

        Doc().RotCount[face] = 1;
        Doc().FlipH[face] = VbTrue;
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
        const QByteArray secondCopy = fileBytes(copyPath(face));
        QVERIFY(secondCopy != firstCopy);
        QImage fromCopy;
        QVERIFY(fromCopy.loadFromData(secondCopy, "BMP"));
        QCOMPARE(fromCopy.convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(w->faces[face].holder->surface().image().convertToFormat(QImage::Format_RGB32),
                 source.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(Doc().RotCount[face], std::int16_t(0));
        QCOMPARE(Doc().FlipH[face], VbFalse);
    }

    void scanKeepsUseImageAndTexts()
    {
        // A face whose picture is out of use stays so; its texts stay.
        const int face = FaceBack;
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
        m_pick = QStringLiteral("test:1");
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QCOMPARE(m_offered, QStringList({QStringLiteral("test:0"), QStringLiteral("test:1")}));
        QCOMPARE(m_preselected, QStringLiteral("test:0")); // none chosen yet: the first
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:1"));
        QVERIFY(messages().isEmpty());
        // Choosing changes no face.
        for (int f = 0; f < FaceCount; ++f)
            QVERIFY(!QFileInfo::exists(copyPath(f)));

        acquire(FaceDisk);
        QCOMPARE(twain::lastAcquiredSource(), QStringLiteral("test:1"));
        QCOMPARE(w->faces[FaceDisk].source->picture().size(), m_expected);

        // The chooser opens on the chosen scanner; cancelling keeps it.
        m_pick.clear();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QCOMPARE(m_preselected, QStringLiteral("test:1"));
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:1"));
    }

    void cancelledChooserDoesNothing()
    {
        twain::setSelectedSource(QStringLiteral("test:0"));
        QList<FaceState> before;
        for (int f = 0; f < FaceCount; ++f)
            before << stateOf(f);
        m_pick.clear();
        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QCOMPARE(m_asked.size(), 1); // the chooser, no message
        QCOMPARE(m_asked.first().kind, QStringLiteral("dialog:TwainSourceDialog"));
        QCOMPARE(twain::selectedSource(), QStringLiteral("test:0"));
        for (int f = 0; f < FaceCount; ++f)
            QVERIFY(stateOf(f) == before.at(f));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    void chosenScannerGoneFallsBackToFirst()
    {
        twain::setSelectedSource(QStringLiteral("test:9"));
        acquire(FaceInner);
        QVERIFY(messages().isEmpty());
        QCOMPARE(twain::lastAcquiredSource(), QStringLiteral("test:0"));
        QCOMPARE(w->faces[FaceInner].source->picture().size(), m_expected);
    }

    void noScannerIsReported()
    {
        // SANE finds its configuration folder once per process but reads
        // the list of backends at every start: an empty list, no devices.
        writeBackends(QByteArray());
        const auto restore = qScopeGuard([this] { writeBackends("test\n"); });
        QVERIFY(TWAIN_IsAvailable()); // the library is there, only no device
        const FaceState before = stateOf(FaceFront);

        QTest::mouseClick(w->Command13, Qt::LeftButton);
        QCOMPARE(messages().size(), 1);
        QVERIFY(messages().first().text.startsWith(QStringLiteral("No scanner was found.")));
        QVERIFY(messages().first().style & seam::vbExclamation);

        acquire(FaceFront);
        QCOMPARE(messages().size(), 2);
        QVERIFY(messages().last().text.startsWith(QStringLiteral("No scanner was found.")));
        QVERIFY(stateOf(FaceFront) == before);
        QVERIFY(!QFileInfo::exists(copyPath(FaceFront)));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());

        // In Italian.
        SetLangOffset(kItalianOffset);
        acquire(FaceFront);
        SetLangOffset(0);
        QVERIFY(messages().last().text.startsWith(QStringLiteral("Nessuno scanner trovato.")));
    }

    // A scan the device ends early: cancelled quietly, errors with a message;
    // either way the face stays as it was, also after an earlier scan.
    void failedScanChangesNothing_data()
    {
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
        const int face = FaceDisk;
        acquire(face);
        QVERIFY(messages().isEmpty());
        QGuiApplication::clipboard()->clear();
        Doc().RotCount[face] = 3;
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

    void unwritableWorkingCopyKeepsTheFace()
    {
        const int face = FaceFront;
        // A folder where the working copy would go: the file cannot be written.
        QVERIFY(QDir().mkpath(copyPath(face)));
        const FaceState before = stateOf(face);
        acquire(face);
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
        s.resolutionDpi = TestDpi;
        s.textOptions.insert(QStringLiteral("test-picture"), QStringLiteral("Color pattern"));
        const twain::ScanResult colour = twain::scanDevice(QStringLiteral("test:0"), s, TWAIN_RGB);
        QVERIFY2(!colour.image.isNull(), qPrintable(colour.error));
        QVERIFY(!isGrey(colour.image));
        const twain::ScanResult grey = twain::scanDevice(QStringLiteral("test:0"), s, TWAIN_GRAY | TWAIN_BW);
        QVERIFY2(!grey.image.isNull(), qPrintable(grey.error));
        QVERIFY(isGrey(grey.image));
        QCOMPARE(grey.image.size(), colour.image.size());

        const twain::ScanResult missing = twain::scanDevice(QStringLiteral("test:7"), s);
        QVERIFY(missing.image.isNull());
        QVERIFY(!missing.cancelled);
        QVERIFY(!missing.error.isEmpty());
    }

    void assembleFrames_data()
    {
        QTest::addColumn<QList<twain::Frame>>("frames");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QRgb>>("pixels"); // row by row; empty when it must fail

        const QRgb k = qRgb(0, 0, 0), wh = qRgb(255, 255, 255);
        QTest::newRow("grey 8") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 2, 8, bytes({0, 255, 128, 7}))}
                                << QSize(2, 2) << QList<QRgb>{k, wh, qRgb(128, 128, 128), qRgb(7, 7, 7)};
        // One bit: a set bit is black; the line is padded to whole bytes.
        QTest::newRow("grey 1") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 3, 1, 2, 1, bytes({0xA0, 0x40}))}
                                << QSize(3, 2) << QList<QRgb>{k, wh, k, wh, k, wh};
        QTest::newRow("grey 16") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 4, 1, 16, words({0xFFFF, 0x1234}))}
                                 << QSize(2, 1) << QList<QRgb>{wh, qRgb(0x12, 0x12, 0x12)};
        QTest::newRow("rgb 8 padded")
            << QList<twain::Frame>{frame(SANE_FRAME_RGB, 1, 4, 2, 8, bytes({10, 20, 30, 99, 40, 50, 60, 99}))}
            << QSize(1, 2) << QList<QRgb>{qRgb(10, 20, 30), qRgb(40, 50, 60)};
        QTest::newRow("rgb 16") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 1, 6, 1, 16, words({0x0100, 0x8000, 0xFF00}))}
                                << QSize(1, 1) << QList<QRgb>{qRgb(1, 128, 255)};
        QTest::newRow("rgb 1") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 2, 1, 1, 1, bytes({0b10001100}))}
                               << QSize(2, 1) << QList<QRgb>{qRgb(255, 0, 0), qRgb(0, 255, 255)};
        QTest::newRow("three pass, any order")
            << QList<twain::Frame>{frame(SANE_FRAME_BLUE, 2, 2, 1, 8, bytes({3, 6})),
                                   frame(SANE_FRAME_RED, 2, 2, 1, 8, bytes({1, 4})),
                                   frame(SANE_FRAME_GREEN, 2, 2, 1, 8, bytes({2, 5}))}
            << QSize(2, 1) << QList<QRgb>{qRgb(1, 2, 3), qRgb(4, 5, 6)};
        QTest::newRow("unknown length") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 1, 1, -1, 8, bytes({1, 2, 3}))}
                                        << QSize(1, 3) << QList<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2), qRgb(3, 3, 3)};
        QTest::newRow("short data keeps whole lines")
            << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 5, 8, bytes({1, 2, 3}))} << QSize(2, 1)
            << QList<QRgb>{qRgb(1, 1, 1), qRgb(2, 2, 2)};
        QTest::newRow("no frames") << QList<twain::Frame>{} << QSize() << QList<QRgb>{};
        QTest::newRow("no data") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 2, 3, 8, QByteArray())} << QSize()
                                 << QList<QRgb>{};
        QTest::newRow("depth 4") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 2, 1, 1, 4, bytes({0x12}))} << QSize()
                                 << QList<QRgb>{};
        QTest::newRow("line too short") << QList<twain::Frame>{frame(SANE_FRAME_RGB, 2, 5, 1, 8, bytes({1, 2, 3, 4, 5}))}
                                        << QSize() << QList<QRgb>{};
        QTest::newRow("no width") << QList<twain::Frame>{frame(SANE_FRAME_GRAY, 0, 1, 1, 8, bytes({1}))} << QSize()
                                  << QList<QRgb>{};
        QTest::newRow("missing channel")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_GREEN, 1, 1, 1, 8, bytes({2}))}
            << QSize() << QList<QRgb>{};
        QTest::newRow("channel twice")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({2})),
                                   frame(SANE_FRAME_BLUE, 1, 1, 1, 8, bytes({3}))}
            << QSize() << QList<QRgb>{};
        QTest::newRow("channels differ in width")
            << QList<twain::Frame>{frame(SANE_FRAME_RED, 1, 1, 1, 8, bytes({1})),
                                   frame(SANE_FRAME_GREEN, 2, 2, 1, 8, bytes({2, 2})),
                                   frame(SANE_FRAME_BLUE, 1, 1, 1, 8, bytes({3}))}
            << QSize() << QList<QRgb>{};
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
        if (pixels.isEmpty()) {
            QVERIFY(img.isNull());
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(!img.isNull(), qPrintable(error));
        QCOMPARE(img.size(), size);
        QList<QRgb> got;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                got << (img.pixel(x, y) | 0xFF000000u);
        QList<QRgb> want;
        for (QRgb p : pixels)
            want << (p | 0xFF000000u);
        QCOMPARE(got, want);
    }
};

QTEST_MAIN(ScanningTest)
#include "tst_scanning.moc"
