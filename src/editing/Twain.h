#pragma once
// The scanner library of the program: three operations (is a scanner system
// there, let the user choose the scanner, acquire one picture onto the
// clipboard) over SANE. The main window needs nothing more.
//
// Nothing here lists devices until the user selects or acquires: listing may
// probe the network for scanners and take seconds. Listing and scanning run
// on a helper thread while the window keeps painting; user input waits until
// the operation is over, so each call returns only when it is finished.

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

class QWidget;

// Pixel-type mask bits of the acquire call (0: whatever the device gives).
enum TwainPixelTypes : unsigned {
    TWAIN_ANYTYPE = 0,
    TWAIN_BW = 1,
    TWAIN_GRAY = 2,
    TWAIN_RGB = 4,
};

// Non-zero when the scanner system (the SANE library) initialises. Lists no devices.
int TWAIN_IsAvailable();

// Lists the scanners and lets the user choose the one later acquisitions use,
// in a small modal chooser. Returns 1 when a scanner was chosen, 0 when the
// chooser was cancelled or there is no scanner (the user is told so).
int TWAIN_SelectImageSource(QWidget *owner);

// Scans one picture from the chosen scanner (the first one found when none
// was chosen or the chosen one is gone) and puts it on the system clipboard.
// Returns non-zero when a picture is on the clipboard; 0 when nothing was
// acquired: no scanner (the user is told so), a scanner error (told), or a
// scan cancelled at the device (not told).
int TWAIN_AcquireToClipboard(QWidget *owner, unsigned pixelTypeMask);

namespace twain {

struct Device {
    QString name, vendor, model, type;
    // "vendor model (name)", for the chooser.
    QString label() const;
};

// Lists the scanners now (blocking; call it off the window's thread when the
// list may take long). False with `error` when the library fails.
bool listDevices(QList<Device> &out, QString *error = nullptr);

// Settings applied to the device before every scan; empty or 0 leaves the
// device's own value. Values a device does not offer are left out quietly.
struct ScanSettings {
    int resolutionDpi = 0;
    QMap<QString, QString> textOptions; // option name -> value (string options only)
};
void setScanSettings(const ScanSettings &s);
ScanSettings scanSettings();

// The scanner chosen with TWAIN_SelectImageSource (empty: none chosen).
QString selectedSource();
void setSelectedSource(const QString &deviceName);
// The device the last successful acquisition scanned from.
QString lastAcquiredSource();

// One scan from `deviceName` (blocking). `pixelTypeMask` picks the scan mode
// when the device offers a matching one.
struct ScanResult {
    QImage image;       // null unless the scan succeeded
    bool cancelled = false;
    QString error;      // why it failed, when it failed and was not cancelled
};
ScanResult scanDevice(const QString &deviceName, const ScanSettings &settings, unsigned pixelTypeMask = 0);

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
