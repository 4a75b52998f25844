// The scanner devices over SANE: listing, options, one scan.

#include "editing/ScanDevice.h"

#include "model/Strings.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace twain {
namespace {

// One SANE session at a time, whichever thread runs it. Never destroyed: a
// helper thread whose work was abandoned may still hold it at exit.
std::mutex &saneMutex()
{
    // Built at the first call; C++ makes the setup of a local static thread-safe, so two threads
    // that arrive together get the same mutex.
    static auto *m = new std::mutex;
    return *m;
}

// sane_init ... sane_exit around one operation, so that every operation sees
// the configuration as it is now.
class SaneSession {
public:
    // Waits here until a session on another thread has ended. A thread that already holds a
    // session must not open a second one, because the mutex is not recursive.
    SaneSession() : m_lock(saneMutex()) { init(); }
    // Takes over a mutex the caller has already locked, for a caller that must not wait (see
    // libraryAvailable).
    explicit SaneSession(std::unique_lock<std::mutex> &&lock) : m_lock(std::move(lock)) { init(); }
    ~SaneSession()
    {
        // sane_exit pairs only with a sane_init that succeeded. The body of a destructor runs
        // before the members are destroyed, so m_lock is still held here and the next session
        // cannot start its sane_init until this exit is done.
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    bool ok() const { return m_status == SANE_STATUS_GOOD; }
    SANE_Status status() const { return m_status; }

private:
    void init()
    {
        // Backends hand the picture over through a pipe from a reader thread
        // or process; when a scan is cancelled or fails, the reader can still
        // write into the pipe the frontend has closed. SANE's thread layer
        // ignores SIGPIPE for its reader only while the frontend leaves the
        // default in place, so a process with a handler of its own (a crash
        // handler) would get the signal there, and the default action ends
        // the program. The program ignores it, as SANE's own frontends do:
        // the write fails with EPIPE, which the backend handles.
        // (SANE's thread layer puts the default back after each scan, so
        // every session says it again.)
        std::signal(SIGPIPE, SIG_IGN);
        SANE_Int version = 0;
        m_status = sane_init(&version, nullptr);
    }
    std::unique_lock<std::mutex> m_lock;
    SANE_Status m_status = SANE_STATUS_INVAL;
};

QString statusText(SANE_Status s) { return QString::fromLocal8Bit(sane_strstatus(s)); }

QString fromSane(const char *s) { return s ? QString::fromLocal8Bit(s) : QString(); }

// What the module remembers between calls. No lock guards it; scanDevice works on the settings
// passed to it and does not read them from here.
struct State {
    QString selected;
    ScanSettings settings;
    SettingsStore store;
    QMap<QString, QString> memory; // the store of a run without one
    QSizeF faceArea;
};
State &state()
{
    static State s;
    return s;
}

// ---- options

const SANE_Option_Descriptor *findOption(SANE_Handle h, const char *name, SANE_Int *index)
{
    // Option 0 holds the number of options, so the search starts at 1. It ends when SANE returns
    // null for an index past the last option; *index is written only on a match.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
        if (!d)
            return nullptr;
        // Group headings and the like may come without a name, hence the null test before strcmp.
        if (d->name && std::strcmp(d->name, name) == 0) {
            *index = i;
            return d;
        }
    }
}

// Accepts null, so the result of findOption can be passed in unchecked. An option can become
// inactive through the value of another one, so the answer holds only for the moment.
bool settable(const SANE_Option_Descriptor *d)
{
    return d && SANE_OPTION_IS_ACTIVE(d->cap) && SANE_OPTION_IS_SETTABLE(d->cap);
}

// A one-word number option (integer or fixed point), settable.
const SANE_Option_Descriptor *numberOption(SANE_Handle h, const char *name, SANE_Int *index)
{
    const SANE_Option_Descriptor *d = findOption(h, name, index);
    // The size is in bytes. An option with several words, such as a table of values, is turned
    // away, because the callers pass the address of a single SANE_Word for it.
    if (!settable(d) || d->size != SANE_Int(sizeof(SANE_Word)))
        return nullptr;
    return d->type == SANE_TYPE_FIXED || d->type == SANE_TYPE_INT ? d : nullptr;
}

// Fixed-point words carry 16 fraction bits: 98304 stands for 1.5 (98304 / 65536). Limits, steps
// and list entries use the same coding as the value, so they go through here too.
double fromWord(const SANE_Option_Descriptor *d, SANE_Word w)
{
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

SANE_Word toWord(const SANE_Option_Descriptor *d, double v)
{
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v));
}

bool getNumber(SANE_Handle h, SANE_Int index, const SANE_Option_Descriptor *d, double *out)
{
    SANE_Word w = 0;
    if (sane_control_option(h, index, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
        return false;
    *out = fromWord(d, w);
    return true;
}

// The largest value a number option takes.
bool maxOf(const SANE_Option_Descriptor *d, double *out)
{
    // False when the option has neither a range nor a filled list; bedOf then reports no bed size.
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        *out = fromWord(d, d->constraint.range->max);
        return true;
    }
    // A SANE word list keeps its length in entry 0 and the values from entry 1 on.
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list && d->constraint.word_list[0] > 0) {
        double best = fromWord(d, d->constraint.word_list[1]);
        for (SANE_Int k = 2; k <= d->constraint.word_list[0]; ++k)
            best = std::max(best, fromWord(d, d->constraint.word_list[k]));
        *out = best;
        return true;
    }
    return false;
}

// Fits the value to the option's constraint before it is sent. The option is looked up by name at
// each call, since setting one option may change the descriptors of others. An option that is
// missing, inactive or not a single number is passed over silently.
void setNumber(SANE_Handle h, const char *name, double value)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = numberOption(h, name, &i);
    if (!d)
        return;
    SANE_Word w = toWord(d, value);
    if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        const SANE_Range *r = d->constraint.range;
        // Limits and step are in the option's own coding, so the arithmetic stays in words. With
        // min 50, max 600 and step 100, a wish of 330 gives 280 / 100 = 2.8, rounded to 3, so 350.
        // A wish of 640 is first held at 600, then rounds up to 650, which is why the result is
        // clamped a second time.
        w = std::clamp(w, r->min, r->max);
        if (r->quant > 0)
            w = std::clamp(SANE_Word(r->min + std::llround(double(w - r->min) / r->quant) * r->quant), r->min, r->max);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        // The listed value nearest to the wish.
        const SANE_Word *list = d->constraint.word_list;
        // A negative distance means nothing has been compared yet. On a tie the entry listed first
        // stays, as only a smaller distance replaces it: 150 against 100, 200 gives 100.
        double best = -1;
        for (SANE_Int k = 1; k <= list[0]; ++k) {
            const double diff = std::fabs(fromWord(d, list[k]) - value);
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
    // The option's size counts the closing zero byte, so the text must be shorter: size 6 takes
    // "Color" (5 bytes) but not a text of 6. Text that is too long is refused, not cut.
    if (v.size() >= d->size)
        return false;
    // The buffer has the full size of the option, not of the text, because the backend may use
    // that many bytes. The zero fill ends the string.
    QByteArray buf(d->size, '\0');
    std::memcpy(buf.data(), v.constData(), size_t(v.size()));
    SANE_Int info = 0;
    return sane_control_option(h, i, SANE_ACTION_SET_VALUE, buf.data(), &info) == SANE_STATUS_GOOD;
}

// Sets an option from its text: a string as it is, a Boolean from "TRUE" /
// "FALSE" (or 1 / 0), a number from its decimal text.
bool setFromText(SANE_Handle h, const char *name, const QString &value)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, name, &i);
    if (!settable(d))
        return false;
    if (d->type == SANE_TYPE_STRING)
        return setText(h, name, value);
    if (d->type == SANE_TYPE_BOOL && d->size == SANE_Int(sizeof(SANE_Word))) {
        const QString v = value.trimmed().toUpper();
        // Other words are refused, so that a misspelt value does not quietly count as FALSE.
        if (v != QLatin1String("TRUE") && v != QLatin1String("FALSE") && v != QLatin1String("1") && v != QLatin1String("0"))
            return false;
        SANE_Word w = (v == QLatin1String("TRUE") || v == QLatin1String("1")) ? SANE_TRUE : SANE_FALSE;
        return sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr) == SANE_STATUS_GOOD;
    }
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    setNumber(h, name, number);
    return true;
}

// Reads the current value and needs the option only to be active, not settable. A null string
// means the option is missing, is not text or could not be read.
QString getText(SANE_Handle h, const char *name)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, name, &i);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->type != SANE_TYPE_STRING || d->size <= 0)
        return QString();
    // One byte more than the option's size, so the text is ended even when the device fills the
    // whole size.
    QByteArray buf(d->size + 1, '\0');
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, buf.data(), nullptr) != SANE_STATUS_GOOD)
        return QString();
    return QString::fromLocal8Bit(buf.constData());
}

// The scan modes the device offers.
QStringList modesOf(SANE_Handle h)
{
    SANE_Int i = 0;
    const SANE_Option_Descriptor *d = findOption(h, SANE_NAME_SCAN_MODE, &i);
    QStringList r;
    // The list ends with a null pointer. A mode option that is fixed or has no list gives an empty
    // result, and applySettings then leaves the mode alone.
    if (settable(d) && d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s)
            r << QString::fromLocal8Bit(*s);
    return r;
}

// The four corner options of the scan area, in millimetres and settable.
struct AreaOptions {
    SANE_Int index[4] = {0, 0, 0, 0};
    const SANE_Option_Descriptor *d[4] = {nullptr, nullptr, nullptr, nullptr};
    bool ok = false;
};
AreaOptions areaOptions(SANE_Handle h)
{
    AreaOptions a;
    const char *names[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};
    for (int k = 0; k < 4; ++k) {
        a.d[k] = numberOption(h, names[k], &a.index[k]);
        // One missing corner, or one measured in pixels, makes the whole area unusable: ok stays
        // false, and the callers must test it before they use the entries.
        if (!a.d[k] || a.d[k]->unit != SANE_UNIT_MM)
            return a;
    }
    a.ok = true;
    return a;
}

// The bed size is taken from the largest values the far corner accepts, with the near corner
// counted as 0. An empty size means unknown.
QSizeF bedOf(SANE_Handle h)
{
    const AreaOptions a = areaOptions(h);
    double w = 0, hgt = 0;
    if (!a.ok || !maxOf(a.d[2], &w) || !maxOf(a.d[3], &hgt) || w <= 0 || hgt <= 0)
        return QSizeF();
    return QSizeF(w, hgt);
}

void applyArea(SANE_Handle h, const QSizeF &mm)
{
    const AreaOptions a = areaOptions(h);
    if (!a.ok)
        return;
    // The corner first, then the far corner, each clamped to what the device offers.
    setNumber(h, SANE_NAME_SCAN_TL_X, 0);
    setNumber(h, SANE_NAME_SCAN_TL_Y, 0);
    // The near corner was asked for at 0, so width and height serve directly as the far corner's
    // position.
    setNumber(h, SANE_NAME_SCAN_BR_X, mm.width());
    setNumber(h, SANE_NAME_SCAN_BR_Y, mm.height());
}

// The order matters. The text options go first, since one of them, such as a paper source, may
// change the modes, resolutions and area on offer; mode and resolution then override what the text
// options set for them. Options the device lacks are skipped without an error.
void applySettings(SANE_Handle h, const ScanSettings &s, unsigned mask)
{
    for (auto it = s.textOptions.cbegin(); it != s.textOptions.cend(); ++it)
        setFromText(h, it.key().toLatin1().constData(), it.value());
    const QStringList modes = modesOf(h);
    // A named mode wins over the mask, but only if the device offers it in exactly this spelling;
    // otherwise the mask decides. With a mask of 0 the device keeps its mode.
    if (!s.mode.isEmpty() && modes.contains(s.mode)) {
        setText(h, SANE_NAME_SCAN_MODE, s.mode);
    } else if (mask != 0) {
        const struct {
            unsigned bit;
            const char *mode;
        } wishes[] = {{TWAIN_RGB, SANE_VALUE_SCAN_MODE_COLOR},
                      {TWAIN_GRAY, SANE_VALUE_SCAN_MODE_GRAY},
                      {TWAIN_BW, SANE_VALUE_SCAN_MODE_LINEART}};
        // Tried in the order colour, grey, black and white. A mask of grey and black and white on
        // a device that offers only colour and line art skips colour, finds no grey and ends with
        // line art.
        for (const auto &wish : wishes) {
            if (!(mask & wish.bit))
                continue;
            const auto m = std::find_if(modes.cbegin(), modes.cend(), [&](const QString &x) {
                return x.compare(QLatin1String(wish.mode), Qt::CaseInsensitive) == 0;
            });
            if (m != modes.cend()) {
                // The comparison ignores case, but the device gets its own spelling back.
                setText(h, SANE_NAME_SCAN_MODE, *m);
                break;
            }
        }
    }
    if (s.resolutionDpi > 0)
        setNumber(h, SANE_NAME_SCAN_RESOLUTION, s.resolutionDpi);
    // The area last: a mode or resolution change may change its limits.
    if (!s.areaMm.isEmpty())
        applyArea(h, s.areaMm);
    else if (s.wholeBed) {
        // Read only now, after mode and resolution are set, so the size matches the limits in
        // force. A bed of unknown size leaves the device's area as it is.
        const QSizeF bed = bedOf(h);
        if (!bed.isEmpty())
            applyArea(h, bed);
    }
}

// ---- picture assembly

// Sample `i` of a line (samples counted across channels), scaled to 0..255.
// One-bit grey samples are 1 for black; one-bit colour samples 1 for full.
inline int sampleAt(const uchar *line, qint64 i, int depth, bool oneIsBlack)
{
    switch (depth) {
    case 1: {
        // The highest bit of a byte is the leftmost sample: sample 10 lies in byte 1 (10 >> 3),
        // shifted right by 5 (7 - 2).
        const int bit = (line[i >> 3] >> (7 - (i & 7))) & 1;
        return oneIsBlack ? (bit ? 0 : 255) : (bit ? 255 : 0);
    }
    case 16: {
        quint16 v;
        // Two bytes in the machine's own order. memcpy is used because the line need not start at
        // an address fit for a quint16. The high byte is kept: 0xABCD becomes 0xAB.
        std::memcpy(&v, line + 2 * i, 2);
        return v >> 8;
    }
    default:
        return line[i];
    }
}

// Must pass before completeLines or sampleAt work on the frame: it rules out a line length of 0,
// by which completeLines divides, and lines too short for their pixels, past whose end sampleAt
// would read.
bool checkFrame(const Frame &f, int channels, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (f.depth != 1 && f.depth != 8 && f.depth != 16)
        return fail(ResString(1219).arg(f.depth));
    if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0)
        return fail(ResString(1220));
    // Rounded up to whole bytes: 2550 one-bit grey pixels need (2550 + 7) / 8 = 319. Longer lines
    // are fine, as the device may pad them. The 64-bit sum keeps large widths from overflowing.
    const qint64 need = (qint64(f.pixelsPerLine) * channels * f.depth + 7) / 8;
    if (f.bytesPerLine < need)
        return fail(ResString(1221));
    return true;
}

// Counts whole lines only; a partial last line is dropped. With 100 bytes per line and 950 bytes
// delivered, 10 announced lines become 9. A negative line count means the device did not know the
// length, and the data alone decides.
int completeLines(const Frame &f)
{
    const qint64 delivered = f.data.size() / f.bytesPerLine;
    return int(f.lines >= 0 ? std::min<qint64>(f.lines, delivered) : delivered);
}

} // namespace

QString Device::label() const
{
    // Gives "vendor model (name)", or the bare name when vendor and model are both empty.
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
    // SANE_FALSE asks for network devices as well as local ones.
    const SANE_Status st = sane_get_devices(&list, SANE_FALSE);
    if (st != SANE_STATUS_GOOD) {
        if (error)
            *error = statusText(st);
        return false;
    }
    // The list ends with a null pointer and belongs to SANE, so its texts are copied while the
    // session is open. Entries without a name are left out, because a device is opened by its
    // name.
    for (int i = 0; list && list[i]; ++i)
        if (list[i]->name && *list[i]->name)
            out << Device{fromSane(list[i]->name), fromSane(list[i]->vendor), fromSane(list[i]->model),
                          fromSane(list[i]->type)};
    return true;
}

void setScanSettings(const ScanSettings &s) { state().settings = s; }
ScanSettings scanSettings() { return state().settings; }

void setSettingsStore(SettingsStore store) { state().store = std::move(store); }

// An empty stored value counts as not set, so storing an empty text brings the fallback back.
QString rememberedValue(const QString &key, const QString &fallback)
{
    const State &st = state();
    const QString v = st.store.read ? st.store.read(key) : st.memory.value(key);
    return v.isEmpty() ? fallback : v;
}

void rememberValue(const QString &key, const QString &value)
{
    State &st = state();
    if (st.store.write)
        st.store.write(key, value);
    else
        st.memory.insert(key, value);
}

QString deviceSettingKey(const QString &deviceName, const QString &name)
{
    // Device names hold ":" and "/" (and may hold "\"): only letters, digits,
    // "-", "." and "_" stay as they are.
    QString escaped;
    // Works on the UTF-8 bytes: "net:a" becomes "net%3Aa". "%" itself turns into "%25", so an
    // escaped name cannot be mistaken for another one, and an escaped "\" adds no level to the
    // key. The cast is needed because isalnum is undefined for negative values.
    for (const char c : deviceName.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_')
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("Scanner\\") + escaped + QLatin1Char('\\') + name;
}

void setFaceArea(const QSizeF &mm) { state().faceArea = mm; }
QSizeF faceArea() { return state().faceArea; }

QString selectedSource()
{
    const State &st = state();
    // The choice made in this run comes first, then the one kept in the store.
    return st.selected.isEmpty() ? rememberedValue(QStringLiteral("Scanner\\Device")) : st.selected;
}

void setSelectedSource(const QString &deviceName)
{
    state().selected = deviceName;
    rememberValue(QStringLiteral("Scanner\\Device"), deviceName);
}

// Moves a wish to a resolution the device takes. 0 means its resolutions are unknown;
// applySettings leaves the resolution alone for 0.
int DeviceOptions::nearestDpi(int dpi) const
{
    if (!resolutions.isEmpty()) {
        // The list is sorted upwards by readDeviceOptions and only a smaller distance replaces the
        // best, so a tie goes to the lower value: 150 between 100 and 200 gives 100.
        int best = resolutions.first();
        for (int r : resolutions)
            if (std::abs(r - dpi) < std::abs(best - dpi))
                best = r;
        return best;
    }
    if (maxDpi <= 0)
        return 0;
    int v = std::clamp(dpi, minDpi, maxDpi);
    // Steps count from minDpi, not from 0. With 75 to 1200 in steps of 75, a wish of 200 gives 125
    // / 75 = 1.67, rounded to 2, so 225. The second clamp is for a maximum that is not on a step.
    if (dpiStep > 1)
        v = std::clamp(minDpi + int(std::lround(double(v - minDpi) / dpiStep)) * dpiStep, minDpi, maxDpi);
    return v;
}

// Opens the device only to read it and changes no option, so the mode and resolution found are the
// ones it starts with. After a failure `out` holds just the device name. Options the device lacks
// leave their fields unset, and the result is still true.
bool readDeviceOptions(const QString &deviceName, DeviceOptions &out, QString *error)
{
    out = DeviceOptions();
    out.device = deviceName;
    SaneSession session;
    if (!session.ok()) {
        if (error)
            *error = statusText(session.status());
        return false;
    }
    SANE_Handle h = nullptr;
    const SANE_Status st = sane_open(deviceName.toLocal8Bit().constData(), &h);
    if (st != SANE_STATUS_GOOD || !h) {
        if (error)
            *error = statusText(st);
        return false;
    }
    out.modes = modesOf(h);
    out.defaultMode = getText(h, SANE_NAME_SCAN_MODE);
    SANE_Int i = 0;
    if (const SANE_Option_Descriptor *d = numberOption(h, SANE_NAME_SCAN_RESOLUTION, &i)) {
        double v = 0;
        if (getNumber(h, i, d, &v))
            out.defaultDpi = int(std::lround(v));
        if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
            const SANE_Range *r = d->constraint.range;
            // Limits are rounded inwards so that whole numbers stay within the device's range:
            // 49.5 becomes 50 below, 1200.5 becomes 1200 above. A step under half a dpi rounds to
            // 0 and is raised to 1.
            out.minDpi = std::max(1, int(std::ceil(fromWord(d, r->min))));
            out.maxDpi = int(std::floor(fromWord(d, r->max)));
            out.dpiStep = r->quant > 0 ? std::max(1, int(std::lround(fromWord(d, r->quant)))) : 1;
            // No whole number fits between the limits. 0 marks the range as unknown and keeps
            // nearestDpi from clamping with limits in the wrong order.
            if (out.maxDpi < out.minDpi)
                out.maxDpi = 0;
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
            for (SANE_Int k = 1; k <= d->constraint.word_list[0]; ++k) {
                // Fixed-point entries can round to the same whole number, hence the test for
                // duplicates.
                const int v2 = int(std::lround(fromWord(d, d->constraint.word_list[k])));
                if (v2 > 0 && !out.resolutions.contains(v2))
                    out.resolutions << v2;
            }
            std::sort(out.resolutions.begin(), out.resolutions.end());
        }
    }
    out.bedMm = bedOf(h);
    sane_close(h);
    return true;
}

// The window's side of a scan runs through ScanControl; the helper's side here.
struct ScanControlAccess {
    static void attach(ScanControl *c, SANE_Handle h)
    {
        // The handle is stored and the flag read under the mutex that cancel() takes. A cancel
        // that came earlier found no handle to stop, so it is passed on here; a later one finds
        // the handle.
        std::lock_guard<std::mutex> lock(c->m_mutex);
        c->m_handle = h;
        if (c->m_cancelled.load())
            sane_cancel(h);
    }
    static void detach(ScanControl *c)
    {
        // Has to run before sane_close. It waits for a cancel() in progress, and after it cancel()
        // sets only the flag and does not touch the handle.
        std::lock_guard<std::mutex> lock(c->m_mutex);
        c->m_handle = nullptr;
    }
    static void progress(ScanControl *c, qint64 read, qint64 expected)
    {
        // Two separate stores, so a reader may briefly see the new count beside the old total. An
        // expected size of 0 means unknown.
        c->m_read.store(read);
        c->m_expected.store(expected);
    }
};

void ScanControl::cancel()
{
    // sane_cancel may be called while another thread is inside sane_read. The lock is held across
    // the call so that scanDevice cannot detach and close the handle meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled.store(true);
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

// Accepts either one grey or interleaved colour frame, or one red, one green and one blue frame in
// whatever order they came. A null image means failure, with the reason in *error if given.
QImage assembleImage(const QList<Frame> &frames, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (frames.isEmpty())
        return fail(ResString(1222));
    const Frame &first = frames.first();

    // Which frame carries which channel (-1: none).
    int channelFrame[3] = {-1, -1, -1};
    bool interleaved = false, grey = false;
    if (first.format == SANE_FRAME_GRAY || first.format == SANE_FRAME_RGB) {
        if (frames.size() != 1)
            return fail(ResString(1223));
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
            // Refuses a frame that is not a single colour, and a colour that comes twice. Together
            // with the test for missing colours below, this leaves exactly three frames.
            if (c < 0 || channelFrame[c] >= 0)
                return fail(ResString(1224));
            if (!checkFrame(f, 1, error))
                return QImage();
            // Width and depth must agree, because the pixel loop uses those of the first frame for
            // all three. The bytes per line may differ; each frame is read with its own.
            if (f.pixelsPerLine != first.pixelsPerLine || f.depth != first.depth)
                return fail(ResString(1225));
            channelFrame[c] = k;
        }
        if (channelFrame[0] < 0 || channelFrame[1] < 0 || channelFrame[2] < 0)
            return fail(ResString(1226));
    }

    int lines = completeLines(first);
    // The shortest frame sets the height: 1000 red, 1000 green and 998 blue lines give a picture
    // of 998, so no channel is read past its data.
    for (const Frame &f : frames)
        lines = std::min(lines, completeLines(f));
    if (lines <= 0)
        return fail(ResString(1227));

    const int width = first.pixelsPerLine;
    QImage img(width, lines, QImage::Format_RGB32);
    // Qt returns a null image when the size is too large or the memory cannot be had.
    if (img.isNull())
        return fail(ResString(1228));
    for (int y = 0; y < lines; ++y) {
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        if (grey || interleaved) {
            const uchar *line = reinterpret_cast<const uchar *>(first.data.constData()) + qint64(y) * first.bytesPerLine;
            for (int x = 0; x < width; ++x) {
                if (grey) {
                    const int v = sampleAt(line, x, first.depth, true);
                    out[x] = qRgb(v, v, v);
                } else {
                    // Counted in samples, not bytes: pixel 5 starts at sample 15, which at 16 bits
                    // is byte 30.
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

// Blocks until the scan ends, so it is meant to run away from the window's thread. It sets the
// options, reads one frame or three, releases the device and then builds the picture. The result
// is marked cancelled, or carries an error, or holds the image.
ScanResult scanDevice(const QString &deviceName, const ScanSettings &settings, unsigned pixelTypeMask,
                      ScanControl *control)
{
    ScanResult r;
    // Tested before the session is opened, as that may wait for another one to finish.
    if (control && control->cancelled()) {
        r.cancelled = true;
        return r;
    }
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
    // Attached only after the options are set. A cancel during applySettings just raises the flag,
    // which attach and the test at the top of the loop then see.
    if (control)
        ScanControlAccess::attach(control, h);
    const auto stopped = [control] { return control && control->cancelled(); };

    QList<Frame> frames;
    qint64 total = 0, expectedTotal = 0;
    std::vector<SANE_Byte> buf(64 * 1024);
    for (;;) {
        // Catches a stop that comes before the first frame or between two frames of a three-pass
        // scan.
        if (stopped()) {
            st = SANE_STATUS_CANCELLED;
            break;
        }
        st = sane_start(h);
        if (st != SANE_STATUS_GOOD)
            break;
        // Asked for after sane_start, as SANE gives only an estimate before it; each frame has
        // parameters of its own.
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
            // The size is only what the device announces, so memory is reserved ahead only if it
            // fits into what is left of MaxScanBytes.
            if (expected <= MaxScanBytes - total)
                f.data.reserve(expected);
            // A single-colour frame is one of three.
            const bool onePass = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
            // Set from the first frame alone, since `total` runs on across the frames. A red frame
            // of 1000 lines with 850 bytes gives 3 * 850000 = 2550000.
            if (frames.isEmpty())
                expectedTotal = onePass ? expected : 3 * expected;
        } else {
            expectedTotal = 0;
        }
        for (;;) {
            SANE_Int len = 0;
            // The end of the frame arrives as SANE_STATUS_EOF, which also leaves this loop. A good
            // status with no bytes just reads again.
            st = sane_read(h, buf.data(), SANE_Int(buf.size()), &len);
            if (st != SANE_STATUS_GOOD)
                break;
            if (stopped()) {
                st = SANE_STATUS_CANCELLED;
                break;
            }
            if (len > 0) {
                total += len;
                // Leaves with a good status; the test after the loop turns it into
                // SANE_STATUS_NO_MEM. The block that crosses the limit is not stored.
                if (total > MaxScanBytes)
                    break;
                f.data.append(reinterpret_cast<const char *>(buf.data()), len);
                if (control)
                    ScanControlAccess::progress(control, total, expectedTotal);
            }
        }
        if (total > MaxScanBytes) {
            st = SANE_STATUS_NO_MEM;
            break;
        }
        // EOF is the normal end of a frame. Another status ends the scan, and the frame read so
        // far is not kept.
        if (st != SANE_STATUS_EOF)
            break;
        st = SANE_STATUS_GOOD;
        frames << f;
        // Three frames are the most a picture can have, so a device that does not mark its last
        // frame cannot keep the loop going.
        if (p.last_frame || frames.size() >= 3)
            break;
    }
    if (control)
        ScanControlAccess::detach(control);
    // SANE wants this call after a completed scan too, to end it before the device is closed.
    sane_cancel(h);
    sane_close(h);

    // A scan stopped from the window ends as cancelled, whatever the device said.
    if (st == SANE_STATUS_CANCELLED || (stopped() && st != SANE_STATUS_GOOD)) {
        r.cancelled = true;
        return r;
    }
    // The total tells the program's own size limit from a device that reports lack of memory
    // itself; the latter gets SANE's text below.
    if (st == SANE_STATUS_NO_MEM && total > MaxScanBytes) {
        r.error = ResString(1228);
        return r;
    }
    if (st != SANE_STATUS_GOOD) {
        r.error = statusText(st);
        return r;
    }
    // The device finished well but the stop came late: the picture is dropped before the work of
    // assembling it.
    if (stopped()) {
        r.cancelled = true;
        return r;
    }
    r.image = assembleImage(frames, &r.error);
    return r;
}

bool libraryAvailable()
{
    // A session held by a helper thread (a listing the user stopped waiting
    // for, say) means the library is there; the window never waits for it.
    std::unique_lock<std::mutex> lock(saneMutex(), std::try_to_lock);
    if (!lock.owns_lock())
        return true;
    // The lock moves into the session. The other constructor would lock the mutex again on the
    // thread that already holds it.
    SaneSession session(std::move(lock));
    return session.ok();
}

} // namespace twain
