#include "model/PrintPicture.h"

#include "model/ApplicationEnd.h"
#include "model/FacePicture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The key under which a prepared picture notes its print encoding.
const QString EncodingKey = QStringLiteral("Sleevewright-Print");

// A picture of at most this many colours is printed losslessly (a chart, a
// flat drawing); one of only grey levels, with at most GreyLevelsFew levels.
constexpr int ColoursFew = 256;
constexpr int GreyLevelsFew = 64;
// So is a picture of mostly flat areas in a few colours, with soft edges of
// many shades between them (a logo or text smoothed on its background, line
// art, a screenshot): at least MostlyFlatPercent of its points are in its
// DominantColours most common colours. A photo, even of a clear sky, spreads
// over thousands of colours, none of them common.
constexpr int DominantColours = 16;
constexpr int MostlyFlatPercent = 50;
// The most common colours are found on every DominantStep-th point of the
// grid each way, their share is counted on the whole grid.
constexpr int DominantStep = 4;
// The most points of a picture looked at each way.
constexpr int SampleSide = 256;

// An enlarged print copy holds no more pixels than this.
constexpr qint64 MaxEnlargedPixels = 36'000'000;

// Kept print copies: no more than this many bytes (four faces of the largest
// built-in pieces at 300 ppi, with their preview copies) and copies.
constexpr qint64 KeptCopyBytes = 96ll * 1024 * 1024;
constexpr size_t KeptCopies = 16;

bool isPalette(QImage::Format f)
{
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

bool isJpegFile(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

// Whether any pixel of a full-colour picture is not fully opaque.
bool anyTransparent(const QImage &full)
{
    if (!full.hasAlphaChannel())
        return false;
    for (int y = 0; y < full.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(full.constScanLine(y));
        for (int x = 0; x < full.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return true;
    }
    return false;
}

// The points of a picture looked at: at most SampleSide each way, spread
// evenly over it.
struct SampleGrid {
    explicit SampleGrid(const QImage &full)
        : w(full.width()), h(full.height()), nx(std::min(w, SampleSide)), ny(std::min(h, SampleSide))
    {
    }
    int x(int i) const { return int(qint64(i) * w / nx); }
    int y(int j) const { return int(qint64(j) * h / ny); }
    qint64 points() const { return qint64(nx) * ny; }
    int w, h, nx, ny;
};

// A point's colour, opaque (RGB32 leaves the alpha byte undefined).
QRgb colourAt(const QRgb *row, int x) { return row[x] | 0xFF000000u; }

// Whether a full-colour picture has few colours, counted on the grid.
bool fewColours(const QImage &full)
{
    const SampleGrid g(full);
    std::unordered_set<QRgb> seen;
    seen.reserve(ColoursFew * 2);
    bool grey = true;
    for (int j = 0; j < g.ny; ++j) {
        const auto *row = reinterpret_cast<const QRgb *>(full.constScanLine(g.y(j)));
        for (int i = 0; i < g.nx; ++i) {
            const QRgb c = colourAt(row, g.x(i));
            grey = grey && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
            seen.insert(c);
            if (int(seen.size()) > ColoursFew)
                return false;
        }
    }
    return int(seen.size()) <= (grey ? GreyLevelsFew : ColoursFew);
}

// Whether a full-colour picture is mostly flat areas of a few colours: the
// share of the grid's points in its most common colours.
bool mostlyFlat(const QImage &full)
{
    const SampleGrid g(full);
    const qint64 points = g.points();
    if (points == 0)
        return true;
    const qint64 needed = (points * MostlyFlatPercent + 99) / 100;
    // The most common colours, on a coarser grid. With more colours there
    // than it has points to spare outside the most common ones, not even the
    // coarser grid is mostly flat (a photo: nearly every point a colour of its
    // own).
    const qint64 coarse =
        qint64((g.nx + DominantStep - 1) / DominantStep) * ((g.ny + DominantStep - 1) / DominantStep);
    const qint64 tooMany = coarse - (coarse * MostlyFlatPercent + 99) / 100 + DominantColours;
    std::unordered_map<QRgb, int> counts;
    counts.reserve(size_t(coarse) * 2);
    for (int j = 0; j < g.ny; j += DominantStep) {
        const auto *row = reinterpret_cast<const QRgb *>(full.constScanLine(g.y(j)));
        for (int i = 0; i < g.nx; i += DominantStep)
            if (++counts[colourAt(row, g.x(i))] == 1 && qint64(counts.size()) > tooMany)
                return false;
    }
    std::vector<std::pair<int, QRgb>> byCount;
    byCount.reserve(counts.size());
    for (const auto &[colour, count] : counts)
        byCount.emplace_back(count, colour);
    const size_t common = std::min(byCount.size(), size_t(DominantColours));
    std::partial_sort(byCount.begin(), byCount.begin() + qsizetype(common), byCount.end(),
                      [](const auto &a, const auto &b) { return a.first > b.first; });
    std::array<QRgb, DominantColours> dominant{};
    for (size_t k = 0; k < common; ++k)
        dominant[k] = byCount[k].second;
    const auto dominantEnd = dominant.begin() + qsizetype(common);

    // Their share of the whole grid, counted until the answer is sure.
    qint64 in = 0, out = 0;
    for (int j = 0; j < g.ny; ++j) {
        const auto *row = reinterpret_cast<const QRgb *>(full.constScanLine(g.y(j)));
        for (int i = 0; i < g.nx; ++i) {
            if (std::find(dominant.begin(), dominantEnd, colourAt(row, g.x(i))) != dominantEnd) {
                if (++in >= needed)
                    return true;
            } else if (++out > points - needed) {
                return false;
            }
        }
    }
    return in >= needed;
}

PrintEncoding decide(QImage::Format decodedFormat, const QImage &full, const QByteArray &source)
{
    if (isPalette(decodedFormat))
        return PrintEncoding::Lossless;
    if (anyTransparent(full))
        return PrintEncoding::Lossless;
    if (isJpegFile(source))
        return PrintEncoding::Jpeg;
    return fewColours(full) || mostlyFlat(full) ? PrintEncoding::Lossless : PrintEncoding::Jpeg;
}

QString encodingName(PrintEncoding e) { return e == PrintEncoding::Jpeg ? QStringLiteral("jpeg") : QStringLiteral("lossless"); }

struct CopyEntry {
    qint64 key = 0;
    QSize size;
    bool flipH = false, flipV = false;
    QImage copy;
};

struct EncodingEntry {
    qint64 key = 0;
    PrintEncoding encoding = PrintEncoding::Lossless;
};

// The kept copies may be the pictures themselves (a picture whose size is
// its copy's), turned pictures among them, whose memory goes back to the
// turns' pool: they are let go while the application object goes.
QMutex cacheMutex;
std::list<CopyEntry> copies;       // most recent first; guarded by cacheMutex
std::list<EncodingEntry> encodings; // most recent first; guarded by cacheMutex

} // namespace

QImage FullColourPicture(const QImage &picture)
{
    if (picture.isNull())
        return picture;
    const QImage::Format target =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (picture.format() == target)
        return picture;
    return picture.convertToFormat(target);
}

PrintEncoding DecidePrintEncoding(const QImage &decoded, const QByteArray &source)
{
    return decide(decoded.format(), FullColourPicture(decoded), source);
}

QImage PreparedPicture(QImage decoded, const QByteArray &source)
{
    if (decoded.isNull())
        return decoded;
    const QImage::Format format = decoded.format();
    QImage full = FullColourPicture(decoded);
    // `full` may share the decoded pixels: let it hold them alone, so that
    // noting the encoding below does not copy them.
    decoded = QImage();
    const PrintEncoding e = decide(format, full, source);
    full.setText(EncodingKey, encodingName(e));
    return full;
}

PrintEncoding PrintEncodingOf(const QImage &picture)
{
    const QString noted = picture.text(EncodingKey);
    if (!noted.isEmpty())
        return noted == encodingName(PrintEncoding::Jpeg) ? PrintEncoding::Jpeg : PrintEncoding::Lossless;
    const qint64 key = picture.cacheKey();
    {
        QMutexLocker lock(&cacheMutex);
        for (auto it = encodings.begin(); it != encodings.end(); ++it)
            if (it->key == key) {
                encodings.splice(encodings.begin(), encodings, it);
                return encodings.front().encoding;
            }
    }
    const PrintEncoding e = decide(picture.format(), FullColourPicture(picture), QByteArray());
    QMutexLocker lock(&cacheMutex);
    encodings.push_front({key, e});
    while (encodings.size() > KeptCopies)
        encodings.pop_back();
    return e;
}

QSize PrintPixels(QSize picture, QSize cap)
{
    if (picture.isEmpty() || cap.isEmpty())
        return picture;
    if (2 * qint64(picture.width()) < cap.width() || 2 * qint64(picture.height()) < cap.height()) {
        // Too few pixels for paper: a smooth enlargement to the cap, bounded.
        const double pixels = double(cap.width()) * cap.height();
        if (pixels <= double(MaxEnlargedPixels))
            return cap;
        const double k = std::sqrt(double(MaxEnlargedPixels) / pixels);
        return QSize(std::max(1, int(cap.width() * k)), std::max(1, int(cap.height() * k)));
    }
    return QSize(std::min(picture.width(), cap.width()), std::min(picture.height(), cap.height()));
}

QImage PrintCopy(const QImage &picture, QSize pixels, bool flipH, bool flipV)
{
    if (picture.isNull() || pixels.isEmpty())
        return picture;
    const qint64 key = picture.cacheKey();
    {
        QMutexLocker lock(&cacheMutex);
        for (auto it = copies.begin(); it != copies.end(); ++it)
            if (it->key == key && it->size == pixels && it->flipH == flipH && it->flipV == flipV) {
                copies.splice(copies.begin(), copies, it);
                return copies.front().copy;
            }
    }
    QImage copy = pixels == picture.size() ? picture
                                           : picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A picture printed as JPEG has no transparent pixel: its copy needs no alpha.
    if (copy.hasAlphaChannel() && PrintEncodingOf(picture) == PrintEncoding::Jpeg)
        copy = copy.convertToFormat(QImage::Format_RGB32);
    if (flipH || flipV)
        copy = MirroredPicture(copy, flipH, flipV);
    EmptiedWithApplication<ClearPrintCopies>::arm();
    QMutexLocker lock(&cacheMutex);
    copies.push_front({key, pixels, flipH, flipV, copy});
    qint64 bytes = 0;
    auto it = copies.begin();
    for (size_t n = 0; it != copies.end(); ++it, ++n) {
        bytes += it->copy.sizeInBytes();
        // The newest copy stays whatever its size.
        if (n > 0 && (n >= KeptCopies || bytes > KeptCopyBytes))
            break;
    }
    copies.erase(it, copies.end());
    return copy;
}

void DrawPrintPicture(QPainter &p, const QRectF &target, const QImage &picture, QSize cap, bool flipH, bool flipV)
{
    if (picture.isNull())
        return;
    const QImage copy = PrintCopy(picture, PrintPixels(picture.size(), cap), flipH, flipV);
    const bool lossless = PrintEncodingOf(picture) == PrintEncoding::Lossless;
    const bool before = p.testRenderHint(QPainter::LosslessImageRendering);
    p.setRenderHint(QPainter::LosslessImageRendering, lossless);
    p.drawImage(target, copy);
    p.setRenderHint(QPainter::LosslessImageRendering, before);
}

void ClearPrintCopies()
{
    // The copies go outside the lock: letting a picture go may reach the
    // turns' pool.
    std::list<CopyEntry> going;
    {
        QMutexLocker lock(&cacheMutex);
        going.swap(copies);
        encodings.clear();
    }
}

int PrintCopyCount()
{
    QMutexLocker lock(&cacheMutex);
    return int(copies.size());
}
