/*
 * Supplies tests with repeatable pictures, tolerant and exact picture comparisons, file helpers
 * and a guard against hanging on a named pipe. The picture makers range from arithmetic patterns,
 * where each pixel can be predicted, to photo-like images built from seeded random fields and
 * passed through JPEG. The comparisons bring pictures to 32-bit RGB first, so the storage format
 * does not matter. Most helpers report failure by an empty or null result or by false, which a
 * test has to check. PipeWatchdog is the exception in shape: it runs a thread for as long as the
 * object lives.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dlfcn.h>

namespace testsupport {

// Finds the loaded SANE library through the address of one of its functions and opens the test
// backend relative to it: a library in /usr/lib leads to /usr/lib/sane/libsane-test.so.1.
// RTLD_NODELETE keeps the backend mapped even after later dlclose calls, so the handle need not be
// kept. If SANE is not loaded, nothing happens.
void keepSaneTestBackendLoaded()
{
    // Backends lie in "sane/" beside the SANE library.
    void *init = dlsym(RTLD_DEFAULT, "sane_init");
    Dl_info info{};
    if (!init || !dladdr(init, &info) || !info.dli_fname)
        return;
    const QString dir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    dlopen(QFile::encodeName(dir + QStringLiteral("/sane/libsane-test.so.1")).constData(), RTLD_NOW | RTLD_NODELETE);
}

QLocale pointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
QLocale commaLocale() { return QLocale(QLocale::German, QLocale::Germany); }
// Uses the default locale, so with commaLocale() set as default "1.5" becomes "1,5". Every point
// is replaced, not just the first.
QString localeDecimals(QString s) { return s.replace(u'.', QLocale().decimalPoint()); }

// A missing file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // QDirIterator promises no order, so sorting makes lists comparable.
    out.sort();
    return out;
}

TextItem makeText(const QString &text, float x1, float y1, float size, OleColor color)
{
    TextItem t;
    t.Text = text;
    t.X1 = x1;
    t.Y1 = y1;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = size;
    t.ForeColor = color;
    return t;
}

// Colours follow from the position, so a shifted, turned or mirrored copy shows up. Pixel (1, 2)
// is red 37 + 22 = 59, green 5 + 106 = 111, blue 1 + 14 + 1 = 16; the mask wraps larger sums at
// 256.
QImage numbered(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x + y * 7 + 1) & 0xFF));
    return img;
}

QImage noise(int w, int h, unsigned seed)
{
    // The C++ standard fixes this generator's sequence, so a seed gives the same pixels
    // everywhere.
    std::mt19937 rnd(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xFF000000u | (rnd() & 0xFFFFFFu);
    }
    return img;
}

QImage quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With an odd size the extra column or row goes to the right or bottom: a width of 5
            // splits into 2 and 3.
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixel(x, y, !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                       : (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255)));
        }
    return img;
}

// Needs at least one colour. The integer division spreads the remainder: 10 pixels and 3 colours
// give stripes 4, 3 and 3 wide.
QImage stripes(int w, int h, const QList<QRgb> &colours)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int x = 0; x < w; ++x) {
        const QRgb c = colours[std::min<int>(colours.size() - 1, x * colours.size() / w)];
        for (int y = 0; y < h; ++y)
            img.setPixel(x, y, c);
    }
    return img;
}

QImage jpegRoundTrip(const QImage &picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", quality);
    // A grey JPEG may decode to another format, hence the conversion; a failed save ends as a null
    // image.
    return QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32);
}

namespace {

// A smooth random field in [0, 1] over a picture: random values on a
// lattice of `cell` pixels, interpolated smoothly between.
class SmoothField {
public:
    // Two extra lattice points per direction let at() read the neighbour to the right and below
    // for every pixel. At width 100 and cell 25 there are 6 columns, and x = 99 reads columns 3
    // and 4. The cell is at least 2, which also rules out division by zero.
    SmoothField(int w, int h, int cell, std::mt19937 &rnd)
        : m_cell(std::max(cell, 2)), m_cols(w / m_cell + 2), m_values(size_t(m_cols) * size_t(h / m_cell + 2))
    {
        for (float &v : m_values)
            v = float(rnd() / 4294967296.0);
    }
    double at(int x, int y) const
    {
        const double fx = double(x) / m_cell, fy = double(y) / m_cell;
        const int i = int(fx), j = int(fy);
        // The curve is flat at both ends, so neighbouring cells join without visible creases; a
        // quarter of the way gives 0.156 instead of 0.25.
        const auto ease = [](double t) { return t * t * (3 - 2 * t); };
        const double sx = ease(fx - i), sy = ease(fy - j);
        const auto v = [&](int a, int b) { return double(m_values[size_t(b) * m_cols + a]); };
        const double top = v(i, j) + (v(i + 1, j) - v(i, j)) * sx;
        const double bottom = v(i, j + 1) + (v(i + 1, j + 1) - v(i, j + 1)) * sx;
        return top + (bottom - top) * sy;
    }

private:
    // The order matters: members are initialised as declared, and m_values is sized from these
    // two.
    int m_cell, m_cols;
    std::vector<float> m_values;
};

int channel(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

} // namespace

// Each channel is a vertical gradient plus four random fields, from coarse to fine, with grain on
// top; shaded ellipses are painted over it and JPEG adds its own artefacts.
QImage naturalPhoto(int w, int h, unsigned seed)
{
    std::mt19937 rnd(seed);
    // For a 400 by 300 picture the cells are 100, 20, 4 and 3 pixels. Coarser fields weigh more,
    // and since 0.5 is subtracted from each value, the largest field moves a channel by at most 55
    // either way.
    const int cells[4] = {std::max(w, h) / 4, std::max(w, h) / 20, std::max(w, h) / 90, 3};
    const double weights[4] = {110, 45, 22, 14};
    std::vector<SmoothField> fields;
    // Stored channel by channel, four fields each, which is the c * 4 + o index used below.
    for (int c = 0; c < 3; ++c)
        for (int cell : cells)
            fields.emplace_back(w, h, cell, rnd);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double t = double(y) / h; // lighter and bluer above, darker and greener below
        const double base[3] = {100 + 40 * t, 140 - 20 * t, 190 - 130 * t};
        for (int x = 0; x < w; ++x) {
            double ch[3];
            for (int c = 0; c < 3; ++c) {
                ch[c] = base[c];
                for (int o = 0; o < 4; ++o)
                    ch[c] += weights[o] * (fields[size_t(c * 4 + o)].at(x, y) - 0.5);
            }
            // One value from -3 to 3 for all three channels, so the grain changes brightness
            // rather than hue.
            const double grain = int(rnd() % 7) - 3;
            line[x] = qRgb(channel(ch[0] + grain), channel(ch[1] + grain), channel(ch[2] + grain));
        }
    }
    {
        // Shaded objects with soft outlines.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 12; ++i) {
            const double cx = rnd() % std::max(w, 1), cy = rnd() % std::max(h, 1);
            // Between 3 % and 12.9 % of the longer side.
            const double r = std::max(w, h) * (0.03 + (rnd() % 100) / 1000.0);
            const QColor c = QColor::fromHsv(int(rnd() % 360), 60 + int(rnd() % 120), 80 + int(rnd() % 150));
            // The gradient's centre lies up and left of the ellipse's, as if lit from there.
            QRadialGradient g(QPointF(cx - r / 3, cy - r / 3), r * 1.4);
            g.setColorAt(0, c.lighter(140));
            g.setColorAt(1, c.darker(170));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.setOpacity(0.85);
            p.drawEllipse(QPointF(cx, cy), r, r * 0.7);
        }
    }
    // The block above has ended the painter, so the image is complete when it is encoded.
    return jpegRoundTrip(img, 90);
}

QImage skyPhoto(int w, int h, unsigned seed)
{
    std::mt19937 rnd(seed);
    const SmoothField clouds(w, h, std::max(8, w / 5), rnd), wisps(w, h, std::max(4, w / 25), rnd);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double t = double(y) / h; // deep blue at the top, paler at the horizon
        for (int x = 0; x < w; ++x) {
            // Sums below 0.75 leave clear sky. Fields of 0.8 and 0.5 give 0.95, so a cloud value
            // of 40; blue takes only 0.4 of it, which turns thick cloud whiter.
            const double cloud = std::max(0.0, clouds.at(x, y) + 0.3 * wisps.at(x, y) - 0.75) * 200;
            const double grain = (int(rnd() % 5) - 2);
            line[x] = qRgb(channel(50 + 100 * t + cloud + grain), channel(100 + 90 * t + cloud + grain),
                           channel(205 + 40 * t + 0.4 * cloud + grain));
        }
    }
    return jpegRoundTrip(img, 90);
}

QImage antialiasedLogo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont big(QStringLiteral("DejaVu Sans"));
    // Sizes follow the height, with a minimum that keeps the letters drawable: a height of 200
    // gives 40 pixels here and 12 for the small line.
    big.setPixelSize(std::max(8, h / 5));
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(200, 20, 40));
    p.drawText(QRect(0, 0, w, h / 2), Qt::AlignCenter, QStringLiteral("Sleevewright"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(std::max(6, h / 16));
    p.setFont(small);
    p.setPen(QColor(20, 40, 120));
    p.drawText(QRect(0, h / 2, w, h / 4), Qt::AlignCenter, QStringLiteral("Jewel case inserts and disc labels"));
    p.setPen(QPen(QColor(20, 40, 120), std::max(1.0, h / 150.0)));
    p.setBrush(QColor(240, 180, 0));
    p.drawEllipse(QPointF(w * 0.12, h * 0.8), h * 0.12, h * 0.12);
    return img;
}

// Mixes flat areas, sharp text and gradients, as program windows do. Bars, rows and buttons have
// fixed pixel sizes; the list and the panel adapt to the picture.
QImage screenshotLike(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(236, 236, 236));
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QLinearGradient title(0, 0, 0, 28);
    title.setColorAt(0, QColor(70, 110, 190));
    title.setColorAt(1, QColor(30, 60, 140));
    p.fillRect(0, 0, w, 28, title);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(8, 19, QStringLiteral("Sleevewright - untitled"));
    p.fillRect(0, 28, w, 22, QColor(245, 245, 245));
    p.setPen(Qt::black);
    const char *menus[] = {"File", "Edit", "View", "Insert", "Help"};
    for (int i = 0; i < 5; ++i)
        p.drawText(10 + i * 60, 44, QLatin1String(menus[i]));
    const int listW = w / 3;
    p.fillRect(10, 60, listW, h - 80, Qt::white);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(10, 60, listW, h - 80);
    p.setPen(Qt::black);
    // Rows are 18 pixels apart and stop inside the list: a height of 300 gives 11, with the last
    // baseline at 258 and the list ending at 280.
    for (int i = 0; i < (h - 90) / 18; ++i)
        p.drawText(16, 78 + i * 18, QStringLiteral("Track %1 - A song title").arg(i + 1));
    for (int b = 0; b < 4; ++b) {
        QLinearGradient face(0, 70 + b * 40, 0, 100 + b * 40);
        face.setColorAt(0, QColor(250, 250, 250));
        face.setColorAt(1, QColor(215, 215, 215));
        p.setBrush(face);
        p.setPen(QColor(140, 140, 140));
        p.drawRoundedRect(QRectF(listW + 30, 70 + b * 40, 120, 30), 4, 4);
        p.setPen(Qt::black);
        p.drawText(listW + 50, 90 + b * 40, QStringLiteral("Button"));
    }
    QLinearGradient panel(w / 2, 60, w - 10, h - 20);
    panel.setColorAt(0, QColor(255, 200, 120));
    panel.setColorAt(1, QColor(120, 60, 200));
    // The width is held at zero for narrow pictures, where the list and buttons leave no room.
    p.fillRect(listW + 170, 60, std::max(0, w - listW - 180), (h - 80) / 3, panel);
    return img;
}

// Each channel may differ by up to tol, inclusive; alpha is ignored.
bool nearColour(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// Counts pixels that differ from the background at all, so antialiased edges count as full ink.
// With 30 on the left and 10 on the right the result is 0.25; -1 means no ink. The middle column
// of an odd width belongs to the right. QColor also compares the colour model, so pass an RGB
// colour.
double inkShareRight(const QImage &picture, QColor background)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    double left = 0, right = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != background)
                (x < img.width() / 2 ? left : right) += 1;
    return left + right == 0 ? -1 : right / (left + right);
}

bool samePixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return false;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            if ((p[c] & 0xFFFFFF) != (q[c] & 0xFFFFFF))
                return false;
    }
    return true;
}

QImage readBmp(const QString &path, QByteArray *format)
{
    QImageReader r(path, "bmp");
    // The content decides, not the name or the "bmp" given above, so the reported format describes
    // the actual bytes.
    r.setDecideFormatFromContent(true);
    if (format)
        *format = r.format();
    return r.read().convertToFormat(QImage::Format_RGB32);
}

// Renders with pdftoppm; the result is null if the tool is absent or fails.
QImage pdfPage(const QString &pdf, const QString &workDir, int dpi, QRectF cropMm)
{
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile")};
    if (!cropMm.isNull()) {
        // Pixels per millimetre. At 254 dpi this is 10, and a crop at 12.34 mm starts at pixel
        // 123, since the fraction is cut off.
        const double k = dpi / 25.4;
        args << QStringLiteral("-x") << QString::number(int(cropMm.x() * k)) << QStringLiteral("-y")
             << QString::number(int(cropMm.y() * k)) << QStringLiteral("-W")
             << QString::number(int(cropMm.width() * k)) << QStringLiteral("-H")
             << QString::number(int(cropMm.height() * k));
    }
    const QString out = QDir(workDir).filePath(QStringLiteral("page"));
    // A page left from an earlier call would otherwise pass for the result of a failed run.
    QFile::remove(out + QStringLiteral(".ppm"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << out);
    p.waitForFinished(60000);
    return QImage(out + QStringLiteral(".ppm")).convertToFormat(QImage::Format_RGB32);
}
QString sourceDir() { return qEnvironmentVariable("SW_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("SW_BINARY_DIR"); }

bool copyBuiltTemplate(const QString &dir)
{
    const QString built = binaryDir() + QStringLiteral("/New.sta");
    // QFile::copy does not overwrite, so a New.sta already in the folder also gives false.
    return QFile::exists(built) && QFile::copy(built, QDir(dir).filePath(QStringLiteral("New.sta")));
}
bool makeNamedPipe(const QString &path)
{
    // Also false when something already exists at the path.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Waits for the given time and, if the guard still lives, starts releasing readers stuck on the
// pipe. The thread starts in the body, after the members it uses are constructed.
PipeWatchdog::PipeWatchdog(const QString &pipe, int ms) : m_path(QFile::encodeName(pipe))
{
    m_thread = std::thread([this, ms] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }))
            return;
        // Something waits: give it a writer that writes nothing, until the test is done.
        while (!m_done) {
            // Without blocking, opening a pipe for writing succeeds only while a reader has it
            // open or is waiting to open it. Closing at once then gives that reader an end of
            // file.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_fired = true;
                ::close(fd);
            }
            // Repeated because the test may open the pipe again; waiting releases the mutex, which
            // lets the destructor set m_done.
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    });
}

PipeWatchdog::~PipeWatchdog()
{
    {
        // The lock must be gone before join(), since the thread has to take the mutex again to
        // leave its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace testsupport
