// The scanner library over SANE: device list, chooser, one scan onto the
// clipboard.

#include "editing/Twain.h"

#include "dialogs/DialogSeam.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QThread>
#include <QVBoxLayout>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace twain {
namespace {

// One SANE session at a time, whichever thread runs it.
std::mutex &saneMutex()
{
    static std::mutex m;
    return m;
}

// sane_init ... sane_exit around one operation, so that every operation sees
// the configuration as it is now.
class SaneSession {
public:
    SaneSession() : m_lock(saneMutex())
    {
        SANE_Int version = 0;
        m_status = sane_init(&version, nullptr);
    }
    ~SaneSession()
    {
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    bool ok() const { return m_status == SANE_STATUS_GOOD; }
    SANE_Status status() const { return m_status; }

private:
    std::lock_guard<std::mutex> m_lock;
    SANE_Status m_status = SANE_STATUS_INVAL;
};

QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

QString fromSane(const char *s) { return s ? QString::fromLocal8Bit(s) : QString(); }

struct State {
    QString selected, lastAcquired;
    ScanSettings settings;
    bool busy = false;
};
State &state()
{
    static State s;
    return s;
}

// Runs `fn` on a helper thread while the window keeps painting; user input
// waits until it is done. Without an application, or off its thread, it runs
// in place.
template <class F> void runWaiting(F &&fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        fn();
        return;
    }
    QEventLoop loop;
    const bool cursor = qobject_cast<QGuiApplication *>(app) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    std::thread worker([&] {
        fn();
        // Queued: runs inside exec() even when the work ends before exec() starts.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
}

bool italian() { return LangOffset() == kItalianOffset; }

void tell(const QString &english, const QString &italianText, int icon, QWidget *owner)
{
    seam::MsgBox(italian() ? italianText : english, seam::vbOKOnly | icon, QString(), owner);
}

void tellNoScanner(const QString &why, QWidget *owner)
{
    QString en = QStringLiteral("No scanner was found.");
    QString it = QStringLiteral("Nessuno scanner trovato.");
    if (!why.isEmpty()) {
        en += QLatin1Char('\n') + why;
        it += QLatin1Char('\n') + why;
    }
    tell(en, it, seam::vbExclamation, owner);
}

// ---- options

const SANE_Option_Descriptor *findOption(SANE_Handle h, const char *name, SANE_Int *index)
{
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
        if (!d)
            return nullptr;
        if (d->name && std::strcmp(d->name, name) == 0) {
            *index = i;
            return d;
        }
    }
}

bool settable(const SANE_Option_Descriptor *d)
{
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

void setNumber(SANE_Handle h, const char *name, double value)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, name, &i);
    if (!settable(d) || d->size != SANE_Int(sizeof(SANE_Word)))
        return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    if (!fixed && d->type != SANE_TYPE_INT)
        return;
    auto toWord = [fixed](double v) { return fixed ? SANE_FIX(v) : SANE_Word(std::lround(v)); };
    auto fromWord = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    SANE_Word w = toWord(value);
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        w = std::clamp(w, d->constraint.range->min, d->constraint.range->max);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The listed value nearest to the wish.
        const SANE_Word *list = d->constraint.word_list;
        double best = -1;
        for (SANE_Int k = 1; k <= list[0]; ++k) {
            const double diff = std::fabs(fromWord(list[k]) - value);
            if (best < 0 || diff < best) {
                best = diff;
                w = list[k];
            }
        }
    }
    SANE_Int info = 0;
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, &info);
}

bool setText(SANE_Handle h, const char *name, const QString &value)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, name, &i);
    if (!settable(d) || d->type != SANE_TYPE_STRING || d->size <= 0)
        return false;
    const QByteArray v = value.toLocal8Bit();
    if (v.size() >= d->size)
        return false;
    QByteArray buf(d->size, '\0');
    std::memcpy(buf.data(), v.constData(), size_t(v.size()));
    SANE_Int info = 0;
    return sane_control_option(h, i, SANE_ACTION_SET_VALUE, buf.data(), &info) == SANE_STATUS_GOOD;
}

// The scan modes the device offers.
QStringList modesOf(SANE_Handle h)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, SANE_NAME_SCAN_MODE, &i);
    QStringList r;
    if (settable(d) && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s)
            r << QString::fromLocal8Bit(*s);
    return r;
}

void applySettings(SANE_Handle h, const ScanSettings &s, unsigned mask)
{
    if (mask != 0) {
        const QStringList modes = modesOf(h);
        const struct {
            unsigned bit;
            const char *mode;
        } wishes[] = {{TWAIN_RGB, SANE_VALUE_SCAN_MODE_COLOR},
                      {TWAIN_GRAY, SANE_VALUE_SCAN_MODE_GRAY},
                      {TWAIN_BW, SANE_VALUE_SCAN_MODE_LINEART}};
        for (const auto &wish : wishes) {
            if (!(mask & wish.bit))
                continue;
            const auto m = std::find_if(modes.cbegin(), modes.cend(), [&](const QString &x) {
                return x.compare(QLatin1String(wish.mode), Qt::CaseInsensitive) == 0;
            });
            if (m != modes.cend()) {
                setText(h, SANE_NAME_SCAN_MODE, *m);
                break;
            }
        }
    }
    for (auto it = s.textOptions.cbegin(); it != s.textOptions.cend(); ++it)
        setText(h, it.key().toLatin1().constData(), it.value());
    if (s.resolutionDpi > 0)
        setNumber(h, SANE_NAME_SCAN_RESOLUTION, s.resolutionDpi);
}

// ---- picture assembly

// Sample `i` of a line (samples counted across channels), scaled to 0..255.
// One-bit grey samples are 1 for black; one-bit colour samples 1 for full.
inline int sampleAt(const uchar *line, qint64 i, int depth, bool oneIsBlack)
{
    switch (depth) {
    case 1: {
        const int bit = (line[i >> 3] >> (7 - (i & 7))) & 1;
        return oneIsBlack ? (bit ? 0 : 255) : (bit ? 255 : 0);
    }
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * i, 2);
        return v >> 8;
    }
    default:
        return line[i];
    }
}

bool checkFrame(const Frame &f, int channels, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (f.depth != 1 && f.depth != 8 && f.depth != 16)
        return fail(QStringLiteral("The scanner delivered %1 bits per sample, which this program cannot read.").arg(f.depth));
    if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0)
        return fail(QStringLiteral("The scanner delivered a picture without width."));
    const qint64 need = (qint64(f.pixelsPerLine) * channels * f.depth + 7) / 8;
    if (f.bytesPerLine < need)
        return fail(QStringLiteral("The scanner's line length does not fit its picture width."));
    return true;
}

int completeLines(const Frame &f)
{
    const qint64 delivered = f.data.size() / f.bytesPerLine;
    return int(f.lines >= 0 ? std::min<qint64>(f.lines, delivered) : delivered);
}

} // namespace

QString Device::label() const
{
    QString s = (vendor + QLatin1Char(' ') + model).trimmed();
    return s.isEmpty() ? name : s + QStringLiteral(" (") + name + QLatin1Char(')');
}

bool listDevices(QList<Device> &out, QString *error)
{
    out.clear();
    SaneSession session;
    if (!session.ok()) {
        if (error)
            *error = statusText(session.status());
        return false;
    }
    const SANE_Device **list = nullptr;
    const SANE_Status st = sane_get_devices(&list, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) {
        if (error)
            *error = statusText(st);
        return false;
    }
    for (int i = 0; list && list[i]; ++i)
        if (list[i]->name && *list[i]->name)
            out << Device{fromSane(list[i]->name), fromSane(list[i]->vendor), fromSane(list[i]->model),
                          fromSane(list[i]->type)};
    return true;
}

void setScanSettings(const ScanSettings &s) { state().settings = s; }
ScanSettings scanSettings() { return state().settings; }
QString selectedSource() { return state().selected; }
void setSelectedSource(const QString &deviceName) { state().selected = deviceName; }
QString lastAcquiredSource() { return state().lastAcquired; }

QImage assembleImage(const QList<Frame> &frames, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (frames.isEmpty())
        return fail(QStringLiteral("The scanner delivered no picture."));
    const Frame &first = frames.first();

    // Which frame carries which channel (-1: none).
    int channelFrame[3] = {-1, -1, -1};
    bool interleaved = false, grey = false;
    if (first.format == SANE_FRAME_GRAY || first.format == SANE_FRAME_RGB) {
        if (frames.size() != 1)
            return fail(QStringLiteral("The scanner delivered more frames than its picture has."));
        interleaved = first.format == SANE_FRAME_RGB;
        grey = !interleaved;
        if (!checkFrame(first, interleaved ? 3 : 1, error))
            return QImage();
    } else {
        for (int k = 0; k < frames.size(); ++k) {
            const Frame &f = frames.at(k);
            int c = -1;
            switch (f.format) {
            case SANE_FRAME_RED: c = 0; break;
            case SANE_FRAME_GREEN: c = 1; break;
            case SANE_FRAME_BLUE: c = 2; break;
            default: break;
            }
            if (c < 0 || channelFrame[c] >= 0)
                return fail(QStringLiteral("The scanner delivered frames of an unknown kind."));
            if (!checkFrame(f, 1, error))
                return QImage();
            if (f.pixelsPerLine != first.pixelsPerLine || f.depth != first.depth)
                return fail(QStringLiteral("The scanner's colour frames differ in size."));
            channelFrame[c] = k;
        }
        if (channelFrame[0] < 0 || channelFrame[1] < 0 || channelFrame[2] < 0)
            return fail(QStringLiteral("The scanner delivered an incomplete colour picture."));
    }

    int lines = completeLines(first);
    for (const Frame &f : frames)
        lines = std::min(lines, completeLines(f));
    if (lines <= 0)
        return fail(QStringLiteral("The scanner delivered no picture data."));

    const int width = first.pixelsPerLine;
    QImage img(width, lines, QImage::Format_RGB32);
    if (img.isNull())
        return fail(QStringLiteral("The scanned picture is too large."));
    for (int y = 0; y < lines; ++y) {
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        if (grey || interleaved) {
            const uchar *line = reinterpret_cast<const uchar *>(first.data.constData()) + qint64(y) * first.bytesPerLine;
            for (int x = 0; x < width; ++x) {
                if (grey) {
                    const int v = sampleAt(line, x, first.depth, true);
                    out[x] = qRgb(v, v, v);
                } else {
                    const qint64 i = qint64(x) * 3;
                    out[x] = qRgb(sampleAt(line, i, first.depth, false), sampleAt(line, i + 1, first.depth, false),
                                  sampleAt(line, i + 2, first.depth, false));
                }
            }
        } else {
            const uchar *ch[3];
            for (int c = 0; c < 3; ++c) {
                const Frame &f = frames.at(channelFrame[c]);
                ch[c] = reinterpret_cast<const uchar *>(f.data.constData()) + qint64(y) * f.bytesPerLine;
            }
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(sampleAt(ch[0], x, first.depth, false), sampleAt(ch[1], x, first.depth, false),
                              sampleAt(ch[2], x, first.depth, false));
        }
    }
    return img;
}

ScanResult scanDevice(const QString &deviceName, const ScanSettings &settings, unsigned pixelTypeMask)
{
    ScanResult r;
    SaneSession session;
    if (!session.ok()) {
        r.error = statusText(session.status());
        return r;
    }
    SANE_Handle h = nullptr;
    SANE_Status st = sane_open(deviceName.toLocal8Bit().constData(), &h);
    if (st != SANE_STATUS_GOOD || !h) {
        r.error = statusText(st);
        return r;
    }
    applySettings(h, settings, pixelTypeMask);

    QList<Frame> frames;
    qint64 total = 0;
    std::vector<SANE_Byte> buf(64 * 1024);
    for (;;) {
        st = sane_start(h);
        if (st != SANE_STATUS_GOOD)
            break;
        SANE_Parameters p{};
        st = sane_get_parameters(h, &p);
        if (st != SANE_STATUS_GOOD)
            break;
        Frame f;
        f.format = p.format;
        f.bytesPerLine = p.bytes_per_line;
        f.pixelsPerLine = p.pixels_per_line;
        f.lines = p.lines;
        f.depth = p.depth;
        if (p.lines > 0 && p.bytes_per_line > 0) {
            const qint64 expected = qint64(p.lines) * p.bytes_per_line;
            if (expected <= MaxScanBytes - total)
                f.data.reserve(expected);
        }
        for (;;) {
            SANE_Int len = 0;
            st = sane_read(h, buf.data(), SANE_Int(buf.size()), &len);
            if (st != SANE_STATUS_GOOD)
                break;
            if (len > 0) {
                total += len;
                if (total > MaxScanBytes)
                    break;
                f.data.append(reinterpret_cast<const char *>(buf.data()), len);
            }
        }
        if (total > MaxScanBytes) {
            st = SANE_STATUS_NO_MEM;
            break;
        }
        if (st != SANE_STATUS_EOF)
            break;
        st = SANE_STATUS_GOOD;
        frames << f;
        if (p.last_frame || frames.size() >= 3)
            break;
    }
    sane_cancel(h);
    sane_close(h);

    if (st == SANE_STATUS_CANCELLED) {
        r.cancelled = true;
        return r;
    }
    if (st == SANE_STATUS_NO_MEM && total > MaxScanBytes) {
        r.error = QStringLiteral("The scanned picture is too large.");
        return r;
    }
    if (st != SANE_STATUS_GOOD) {
        r.error = statusText(st);
        return r;
    }
    r.image = assembleImage(frames, &r.error);
    return r;
}

} // namespace twain

using namespace twain;

int TWAIN_IsAvailable()
{
    SaneSession session;
    return session.ok() ? 1 : 0;
}

namespace {

// A small modal chooser of the scanners; returns the chosen device name, or
// a null QString when cancelled.
QString chooseDevice(QWidget *owner, const QList<Device> &devices, const QString &current)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("TwainSourceDialog"));
    dlg.setWindowTitle(italian() ? QStringLiteral("Seleziona sorgente") : QStringLiteral("Select Source"));
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(italian() ? QStringLiteral("Sorgenti:") : QStringLiteral("Sources:"), &dlg));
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
    BusyGuard() : m_ok(!state().busy) { state().busy = true; }
    ~BusyGuard()
    {
        if (m_ok)
            state().busy = false;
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
    QList<Device> devices;
    QString error;
    bool listed = false;
    runWaiting([&] { listed = listDevices(devices, &error); });
    if (!listed || devices.isEmpty()) {
        tellNoScanner(error, owner);
        return 0;
    }
    const QString chosen = chooseDevice(owner, devices, state().selected);
    if (chosen.isEmpty())
        return 0;
    state().selected = chosen;
    return 1;
}

int TWAIN_AcquireToClipboard(QWidget *owner, unsigned pixelTypeMask)
{
    BusyGuard busy;
    if (!busy.ok() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    const QString wanted = state().selected;
    const ScanSettings settings = state().settings;
    QList<Device> devices;
    QString listError, device;
    ScanResult result;
    bool listed = false;
    runWaiting([&] {
        listed = listDevices(devices, &listError);
        if (!listed || devices.isEmpty())
            return;
        // The chosen scanner while it is there, otherwise the first one.
        device = devices.first().name;
        for (const Device &d : devices)
            if (d.name == wanted)
                device = d.name;
        result = scanDevice(device, settings, pixelTypeMask);
    });
    if (!listed || devices.isEmpty()) {
        tellNoScanner(listError, owner);
        return 0;
    }
    if (result.cancelled)
        return 0;
    if (result.image.isNull()) {
        tell(QStringLiteral("The scanner %1 could not scan.\n%2").arg(device, result.error),
             QStringLiteral("Lo scanner %1 non ha potuto acquisire.\n%2").arg(device, result.error), seam::vbCritical,
             owner);
        return 0;
    }
    state().lastAcquired = device;
    QGuiApplication::clipboard()->setImage(result.image);
    return 1;
}
