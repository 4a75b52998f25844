#pragma once
// Helpers shared by the tests.

#include "model/TextItem.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QList>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {
// The source tree (for committed fixtures) and the build tree.
QString sourceDir();
QString binaryDir();
// Copies the template the build wrote (New.sta) into `dir`, where a program
// folder expects it; false when there is none or it cannot be copied.
bool copyBuiltTemplate(const QString &dir);

// Locales with a decimal point and with a decimal comma, for number texts.
QLocale pointLocale();
QLocale commaLocale();
// `s` with every "." turned into the default locale's decimal separator.
QString localeDecimals(QString s);

// The whole file (empty when it cannot be read).
QByteArray readFile(const QString &path);
// Every file below `dir`, hidden ones too, as sorted paths.
QStringList filesUnder(const QString &dir);
// The single page of `pdf` rendered by pdftoppm at `dpi` (in RGB32), into a
// work file in `workDir`; a crop rectangle in millimetres keeps high
// resolutions small. Null when the page could not be rendered.
QImage pdfPage(const QString &pdf, const QString &workDir, int dpi, QRectF cropMm = QRectF());

// A text object in DejaVu Sans at the given place.
TextItem makeText(const QString &text, float x1, float y1, float size = 24, OleColor color = 0x000000);

// A picture whose every pixel has its own colour (RGB32).
QImage numbered(int w, int h);
// A picture of random opaque pixels from `seed` (RGB32).
QImage noise(int w, int h, unsigned seed);
// A picture with four coloured quadrants (RGB32): red top-left, green
// top-right, blue bottom-left, yellow bottom-right.
QImage quadrants(int w = 200, int h = 200);
// Vertical stripes of the given colours, equally wide (RGB32).
QImage stripes(int w, int h, const QList<QRgb> &colours);
// `picture` after a round trip through a JPEG file of `quality` (RGB32).
QImage jpegRoundTrip(const QImage &picture, int quality = 90);
// A natural-looking photo (RGB32), as a camera leaves it after its JPEG
// file: smooth colour fields at several scales, soft shapes, fine texture
// and grain; tens of thousands of colours, none of them common.
QImage naturalPhoto(int w, int h, unsigned seed);
// A photo of a clear sky with soft clouds (RGB32): a smooth gradient with
// sensor grain, through a JPEG file.
QImage skyPhoto(int w, int h, unsigned seed);
// A logo on white (RGB32): a name in large bold letters, a line of small
// text and a ringed disc, all drawn with antialiasing, so that their edges
// have hundreds of shades.
QImage antialiasedLogo(int w, int h);
// A picture like a screenshot of a program (RGB32): a title bar and buttons
// with gradients, menus and a list of antialiased text, a gradient panel.
QImage screenshotLike(int w, int h);
// Whether two colours differ by at most `tol` in each of red, green and blue.
bool nearColour(QRgb a, QRgb b, int tol);
// The share of a picture's ink (pixels other than `background`) that lies in
// its right half; -1 without ink.
double inkShareRight(const QImage &picture, QColor background);

// Whether two pictures have the same size and colours, the unused alpha
// byte of RGB32 aside.
bool samePixels(const QImage &a, const QImage &b);
// A BMP file as RGB32 (the format the file's content says, whatever its
// name); `format` receives the format the reader found.
QImage readBmp(const QString &path, QByteArray *format = nullptr);

// Makes a named pipe at `path`; false when the system cannot.
bool makeNamedPipe(const QString &path);

// Keeps a read that waits on a named pipe from hanging a test: unless it is
// destroyed first, after `ms` it opens the pipe for writing and closes it
// again (as often as needed), which ends any open or read waiting on it.
// fired() then tells the test that something waited on the pipe.
class PipeWatchdog {
public:
    PipeWatchdog(const QString &pipe, int ms);
    ~PipeWatchdog();
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;
    bool fired() const { return m_fired.load(); }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
// Keeps SANE's test backend loaded for the rest of the process, so that a
// leak report can still name the library its buffers came from once SANE has
// let the backend go. Does nothing where the SANE library is not loaded.
void keepSaneTestBackendLoaded();

} // namespace testsupport
