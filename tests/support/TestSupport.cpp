#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

QLocale pointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
QLocale commaLocale() { return QLocale(QLocale::German, QLocale::Germany); }
QString localeDecimals(QString s) { return s.replace(u'.', QLocale().decimalPoint()); }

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
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixel(x, y, !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0))
                                       : (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255)));
        }
    return img;
}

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

bool nearColour(QRgb a, QRgb b, int tol)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
           std::abs(qBlue(a) - qBlue(b)) <= tol;
}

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
    r.setDecideFormatFromContent(true);
    if (format)
        *format = r.format();
    return r.read().convertToFormat(QImage::Format_RGB32);
}

QImage pdfPage(const QString &pdf, const QString &workDir, int dpi, QRectF cropMm)
{
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile")};
    if (!cropMm.isNull()) {
        const double k = dpi / 25.4;
        args << QStringLiteral("-x") << QString::number(int(cropMm.x() * k)) << QStringLiteral("-y")
             << QString::number(int(cropMm.y() * k)) << QStringLiteral("-W")
             << QString::number(int(cropMm.width() * k)) << QStringLiteral("-H")
             << QString::number(int(cropMm.height() * k));
    }
    const QString out = QDir(workDir).filePath(QStringLiteral("page"));
    QFile::remove(out + QStringLiteral(".png"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << out);
    p.waitForFinished(60000);
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}
QString sourceDir() { return qEnvironmentVariable("SW_SOURCE_DIR"); }
QString binaryDir() { return qEnvironmentVariable("SW_BINARY_DIR"); }

bool copyBuiltTemplate(const QString &dir)
{
    const QString built = binaryDir() + QStringLiteral("/New.sta");
    return QFile::exists(built) && QFile::copy(built, QDir(dir).filePath(QStringLiteral("New.sta")));
}
bool makeNamedPipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

PipeWatchdog::PipeWatchdog(const QString &pipe, int ms) : m_path(QFile::encodeName(pipe))
{
    m_thread = std::thread([this, ms] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; }))
            return;
        // Something waits: give it a writer that writes nothing, until the test is done.
        while (!m_done) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                m_fired = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    });
}

PipeWatchdog::~PipeWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

} // namespace testsupport
