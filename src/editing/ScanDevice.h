#pragma once
// The scanner devices over SANE: listing them, reading a device's options,
// one scan (blocking, stoppable from another thread) and the assembly of its
// picture, the settings a scan takes and where the scan dialog's choices are
// remembered. Every call here blocks; the scanner library (Twain.h) runs them
// on a helper thread under a window that shows the work.

#include <QImage>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// Pixel-type mask bits of the acquire call (0: whatever the device gives).
enum TwainPixelTypes : unsigned {
    TWAIN_ANYTYPE = 0,
    TWAIN_BW = 1,
    TWAIN_GRAY = 2,
    TWAIN_RGB = 4,
};

namespace twain {

// Whether the scanner system (the SANE library) initialises. Lists no devices.
bool libraryAvailable();

struct Device {
    QString name, vendor, model, type;
    // "vendor model (name)", for the chooser.
    QString label() const;
};

// Lists the scanners now (blocking; call it off the window's thread when the
// list may take long). False with `error` when the library fails.
bool listDevices(QList<Device> &out, QString *error = nullptr);

// Settings applied to the device before a scan; empty or 0 leaves the
// device's own value. Values a device does not offer are left out quietly
// (a resolution or area between the offered ones takes the nearest).
struct ScanSettings {
    int resolutionDpi = 0;
    QString mode;                       // one of the device's modes (DeviceOptions::modes)
    QSizeF areaMm;                      // from the bed's top-left corner; empty: the whole bed
    bool wholeBed = false;              // the largest area the device offers (when areaMm is empty)
    QMap<QString, QString> textOptions; // option name -> value as text (strings, Booleans, numbers), set first
};
// Device options every acquisition sets before the scan dialog's choices
// (tests use them to pick the test backend's pictures and failures).
void setScanSettings(const ScanSettings &s);
ScanSettings scanSettings();

// What a device offers for the scan dialog, read from its options.
struct DeviceOptions {
    QString device;
    QList<int> resolutions;             // the offered values, when the device lists them
    int minDpi = 0, maxDpi = 0, dpiStep = 1; // the offered range otherwise (maxDpi 0: none)
    int defaultDpi = 0;                 // the device's own setting
    QStringList modes;                  // the device's mode names, in its order
    QString defaultMode;
    QSizeF bedMm;                       // the largest scan area; empty when the area is not settable
    bool hasResolution() const { return !resolutions.isEmpty() || maxDpi > 0; }
    // The offered resolution nearest to `dpi` (0 when there is no resolution option).
    int nearestDpi(int dpi) const;
};
// Opens the device and reads its options (blocking). False with `error` when
// the device cannot be opened.
bool readDeviceOptions(const QString &deviceName, DeviceOptions &out, QString *error = nullptr);

// Where the scan dialog's choices are remembered: keys such as
// "Scanner\Device" or "Scanner\<device>\Resolution", text values. Without
// a store they are kept for the run only.
struct SettingsStore {
    std::function<QString(const QString &key)> read; // empty text: not set
    std::function<void(const QString &key, const QString &value)> write;
};
void setSettingsStore(SettingsStore store);
// A remembered value, or `fallback`.
QString rememberedValue(const QString &key, const QString &fallback = QString());
void rememberValue(const QString &key, const QString &value);
// The key of a device's setting `name`: "Scanner\<device, escaped>\<name>".
QString deviceSettingKey(const QString &deviceName, const QString &name);

// The face size the next acquisition is for, in millimetres, offered by the
// scan dialog as its scan area; an empty size offers only the whole bed.
void setFaceArea(const QSizeF &mm);
QSizeF faceArea();

// The scanner chosen with TWAIN_SelectImageSource (empty: none chosen).
QString selectedSource();
void setSelectedSource(const QString &deviceName);

// One scan from `deviceName` (blocking). `pixelTypeMask` picks the scan mode
// when the device offers a matching one.
struct ScanResult {
    QImage image;       // null unless the scan succeeded
    bool cancelled = false;
    QString error;      // why it failed, when it failed and was not cancelled
};
// Lets the window's thread follow and stop a scan running on a helper thread.
class ScanControl {
public:
    // Stops the scan at the device (sane_cancel, which SANE allows from
    // another thread); the scan then ends as cancelled. Safe from any thread,
    // before, during or after the scan.
    void cancel();
    bool cancelled() const { return m_cancelled.load(); }
    // Bytes read so far and expected in all (0: not known).
    qint64 bytesRead() const { return m_read.load(); }
    qint64 bytesExpected() const { return m_expected.load(); }

private:
    friend struct ScanControlAccess;
    std::mutex m_mutex;  // guards m_handle
    void *m_handle = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_read{0}, m_expected{0};
};

ScanResult scanDevice(const QString &deviceName, const ScanSettings &settings, unsigned pixelTypeMask = 0,
                      ScanControl *control = nullptr);

// One frame as the device delivers it, for assembling the picture.
struct Frame {
    int format = 0;          // SANE_Frame
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1;          // -1: not known in advance
    int depth = 8;
    QByteArray data;
};
// Builds the picture from the frames of one scan (one grey or colour frame,
// or three single-colour frames). Null image with `error` on data that does
// not fit its parameters.
QImage assembleImage(const QList<Frame> &frames, QString *error = nullptr);

// Upper bound of the bytes one scan may deliver (guards against a device that
// never ends a page of unknown length).
inline constexpr qint64 MaxScanBytes = qint64(1) << 30;

} // namespace twain
