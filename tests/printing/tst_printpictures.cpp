// Pictures of every kind a user brings, on the sheet rig (the window's face,
// option, sheet, picture, face-tools and project controllers over controls
// named as on the window): the face view, the print preview, the printed PDF
// page, the BMP export and a saved and opened project each show the picture's
// own colours; photos print at up to 300 pixels per inch each way as JPEG,
// other pictures losslessly, and a small picture prints smooth.

#include "model/AppState.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "model/PrintPicture.h"
#include "PdfImages.h"
#include "printing/Form1.h"
#include "printing/PrintJob.h"
#include "Sandbox.h"
#include "SheetRig.h"
#include "TestSupport.h"
#include "WindowControls.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <memory>
#include <zlib.h>

using namespace printing;

namespace {

// Every picture of the table: four quadrants of flat colour.
constexpr int W = 640, H = 480;
// Bit 1 says lower half, bit 0 says right half, so the order is top left, top right, bottom left,
// bottom right. With 640 x 480, (319, 239) is quadrant 0, (320, 0) is 1 and (0, 240) is 2.
int quadrantOf(int x, int y) { return (y >= H / 2 ? 2 : 0) + (x >= W / 2 ? 1 : 0); }
// Fractions of a picture's width and height, in the order quadrantOf numbers them. The centres lie
// far from the colour borders, so averaging around them and JPEG blur at the borders do not mix
// two quadrants.
const QPointF QuadrantCentres[4] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};

// PNG stores its lengths, sizes and checksums with the high byte first, whatever the machine's own
// order. qToBigEndian writes four bytes straight into the buffer, which must therefore be four
// long already.
QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// Builds length, type, data and checksum. The length counts the data alone, while the CRC covers
// the type and the data; a decoder rejects or skips a chunk when the two ranges are mixed up.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body +
           be32(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
}

// A PNG file written sample by sample: `sample(x, y, channel)` gives each
// sample of `depth` bits (1, 2, 4, 8 or 16) of colour type `colourType`.
QByteArray pngFile(int depth, int colourType, int channels, const std::function<quint16(int, int, int)> &sample,
                   const QList<QRgb> &palette = {})
{
    // The uncompressed image: each row is one filter byte followed by its packed samples.
    QByteArray raw;
    for (int y = 0; y < H; ++y) {
        raw.append(char(0)); // no filter
        quint32 acc = 0;
        int bits = 0;
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < channels; ++c) {
                const quint16 v = sample(x, y, c);
                if (depth == 16) {
                    raw.append(char(v >> 8)).append(char(v & 0xFF));
                    continue;
                }
                // Samples narrower than a byte are packed from the high bits down: at depth 2 the
                // samples 0, 1, 2, 3 become 00011011, or 0x1B. The depths 1, 2, 4 and 8 divide 8,
                // so `bits` reaches 8 exactly. A sample must fit in `depth` bits, or it spills
                // into its neighbours.
                acc = (acc << depth) | v;
                bits += depth;
                if (bits == 8) {
                    raw.append(char(acc));
                    acc = 0;
                    bits = 0;
                }
            }
        // Rows start on a byte boundary, so a part-filled last byte is shifted up to its high
        // bits. At the present width of 640 each depth fills whole bytes and nothing is left over;
        // this matters if W changes.
        if (bits > 0)
            raw.append(char(acc << (8 - bits)));
    }
    QByteArray ihdr = be32(W) + be32(H);
    // After the size come the bit depth, the colour type, then zeros for the compression method,
    // the filter method and no interlacing.
    ihdr.append(char(depth)).append(char(colourType)).append(char(0)).append(char(0)).append(char(0));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += pngChunk("IHDR", ihdr);
    // Colour type 3 needs its palette, and PLTE has to stand before IDAT.
    if (!palette.isEmpty()) {
        QByteArray plte;
        for (QRgb c : palette)
            plte.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
        out += pngChunk("PLTE", plte);
    }
    out += pngChunk("IDAT", qCompress(raw).mid(4)); // qCompress: a length, then a zlib stream
    out += pngChunk("IEND", QByteArray());
    return out;
}

// A GIF file of palette indices. Every code is a literal after a clear code,
// so the LZW stream needs no dictionary and its codes keep one width.
QByteArray gifFile(const QList<QRgb> &palette, const std::function<int(int, int)> &index)
{
    // The smallest table size in bits that holds the palette, at least 1: four colours give 2,
    // five would give 3.
    int bits = 1;
    while ((1 << bits) < palette.size())
        ++bits;
    // GIF does not allow a minimum code size below 2, even for a two-colour picture.
    const int minCode = std::max(2, bits);
    // GIF stores its numbers low byte first, unlike PNG: 640 is 0x0280 and is written as 80 02.
    const auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); };
    QByteArray out("GIF89a");
    out += le16(W) + le16(H);
    // The packed byte says that a global colour table follows and gives its size as `bits` - 1;
    // for four colours it is 0x91. The two zeros after it are the background index and the pixel
    // aspect ratio.
    out.append(char(0x80 | ((bits - 1) << 4) | (bits - 1))).append(char(0)).append(char(0));
    // The table must have a power of two entries, as the header declares. `value` gives 0 past the
    // end of the palette, so spare entries come out black instead of reading out of range.
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = palette.value(i);
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    // The image descriptor: one frame at (0, 0) over the whole screen. The zero byte after it
    // means no local colour table and no interlacing.
    out.append(char(0x2C)) += le16(0) + le16(0) + le16(W) + le16(H);
    out.append(char(0));
    out.append(char(minCode));
    QByteArray lzw;
    quint32 acc = 0;
    int have = 0;
    // Codes are one bit wider than the minimum code size, which leaves room for the clear and end
    // codes above the indices. For four colours the width is 3, clear is 4 and end is 5.
    const int width = minCode + 1, clear = 1 << minCode;
    // LZW codes fill each byte from its low bits up, the reverse of the PNG samples. With width 3,
    // the codes 4, 1, 4 gather to 4 + 8 + 256 = 0x10C in nine bits: the byte 0x0C goes out and one
    // bit stays for the next code.
    const auto put = [&](int code) {
        acc |= quint32(code) << have;
        have += width;
        while (have >= 8) {
            lzw.append(char(acc & 0xFF));
            acc >>= 8;
            have -= 8;
        }
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            put(clear);
            put(index(x, y));
        }
    // The end code follows the last pixel, and the bits still waiting are then flushed as a last
    // byte, padded with zeros above.
    put(clear + 1);
    if (have > 0)
        lzw.append(char(acc & 0xFF));
    // Image data travels in blocks of at most 255 bytes, each after its own length byte. The
    // zero-length block written next ends the data, and 0x3B ends the file.
    for (int at = 0; at < lzw.size(); at += 255) {
        const QByteArray block = lzw.mid(at, 255);
        out.append(char(block.size())) += block;
    }
    out.append(char(0)).append(char(0x3B));
    return out;
}

// Encodes in memory with Qt's own writers; quality -1 leaves the choice to the format. A failed
// save gives an empty array, which everyKindInEveryOutput refuses before it does anything else.
QByteArray qtFile(const QImage &img, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    return img.save(&b, format, quality) ? bytes : QByteArray();
}

// Fills each quadrant with one entry. setPixel takes a table index in the indexed formats and a
// colour in the 32-bit ones, so `entries` must suit `format`. Opaque colours are negative once
// held as int; the cast to uint gives their bits back unchanged.
QImage quadrants(QImage::Format format, const QList<QRgb> &table, const int (&entries)[4])
{
    QImage img(W, H, format);
    // The table has to be set before the pixels, because setPixel refuses an index that the table
    // does not hold.
    if (!table.isEmpty())
        img.setColorTable(table);
    // Palette indices, or the colours themselves.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.setPixel(x, y, uint(entries[quadrantOf(x, y)]));
    return img;
}

// A photo-like picture: smooth shading with grain, thousands of colours.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A fixed seed makes the grain the same on each run, so a test of encoding or resolution meets
    // the same picture each time.
    quint32 s = 987654;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A linear congruential step that wraps at 32 bits. The grain is taken from the top
            // four bits, which vary better than the low ones, and runs from 0 to 15. The brightest
            // red is then 20 + 199 + 15 = 234, so no channel passes 255.
            s = s * 1664525u + 1013904223u;
            const int grain = int(s >> 28);
            row[x] = qRgb(20 + x * 200 / w + grain, 30 + y * 180 / h + grain, 90 + (x + y) * 120 / (w + h) + grain);
        }
    }
    return img;
}

// Blends a colour onto an opaque background and returns an opaque one. (20, 160, 20) at alpha 128
// over white gives about (137, 207, 137); alpha 0 gives the background itself.
QColor over(const QColor &c, const QColor &background)
{
    const double a = c.alphaF();
    return QColor::fromRgbF(float(c.redF() * a + background.redF() * (1 - a)),
                            float(c.greenF() * a + background.greenF() * (1 - a)),
                            float(c.blueF() * a + background.blueF() * (1 - a)));
}

// The mean colour of the (2r+1)-pixel square around `at`.
QColor meanAt(const QImage &img, QPointF at, int r = 2)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    double sr = 0, sg = 0, sb = 0;
    int n = 0;
    for (int y = int(at.y()) - r; y <= int(at.y()) + r; ++y)
        for (int x = int(at.x()) - r; x <= int(at.x()) + r; ++x) {
            // Pixels beyond the image are left out of the mean instead of counting as black. When
            // none is inside, the result is an invalid colour, which `close` rejects, so a
            // misplaced point fails its check.
            if (!rgb.valid(x, y))
                continue;
            const QRgb p = rgb.pixel(x, y);
            sr += qRed(p), sg += qGreen(p), sb += qBlue(p);
            ++n;
        }
    if (n == 0)
        return QColor();
    return QColor(int(std::lround(sr / n)), int(std::lround(sg / n)), int(std::lround(sb / n)));
}

// Compares channel by channel and ignores alpha. An invalid colour is close to nothing, not even
// to another invalid one.
bool close(const QColor &a, const QColor &b, int tol)
{
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// An invalid QColor would otherwise be named as black and make a failure message misleading.
QString named(const QColor &c) { return c.isValid() ? c.name() : QStringLiteral("<none>"); }

} // namespace

// Each test drives real controllers on a rig that `init` builds and `cleanup` drops. Questions the
// controllers ask go to the answerer, which reads the members below at the moment of asking; a
// path must therefore be set before the action that asks for it.
class TestPrintPictures : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;
    // A new folder for each test, for pictures, PDF, exports and projects, while `m_app` holds the
    // template folder that all tests share.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<sheetrig::SheetRig> w;
    // `pdf` is set once per test in `init`; `savePath` is set just before each export button is
    // clicked.
    QString pdf, savePath;
    // Texts of the message boxes raised since the list was last cleared. The tests expect none and
    // quote them when a print fails.
    QStringList messages;
    // The last preview, filled by the answerer and not by `preview` itself, which only starts the
    // job.
    QImage previewPage;

    void answer()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("printer"))
                return QVariantMap{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), 1}};
            if (q.kind == QLatin1String("save"))
                return savePath;
            if (q.kind == QLatin1String("dialog:Form1")) {
                // The preview is taken while its dialog is being answered. The deep copy keeps the
                // page apart from whatever the form paints on its surface afterwards.
                previewPage = Form1::instance(false)->Picture1->surface().image().copy();
                return {};
            }
            if (q.kind == QLatin1String("msgbox")) {
                messages << q.text;
                // A box whose style shares a bit with vbYesNoCancel is answered Yes, any other one
                // OK. The text is recorded first, so an unexpected message still shows up in the
                // test.
                return int(q.style & seam::vbYesNoCancel ? seam::vbYes : seam::vbOK);
            }
            return {};
        });
    }

    // Returns the path, or an empty string when the file could not be opened or took fewer bytes
    // than given. The file is closed when `f` goes out of scope, before the caller uses the path.
    QString write(const QByteArray &bytes, const QString &name)
    {
        const QString path = tmp->filePath(name);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? path : QString();
    }

    // The old PDF is removed first, so finding one afterwards proves that this job wrote it. A job
    // that raised a message counts as failed, and the messages stay for the caller to report.
    bool print(Tab tab)
    {
        QFile::remove(pdf);
        messages.clear();
        w->sheets->runJob(tab, JobKind::Print);
        return QFile::exists(pdf) && messages.isEmpty();
    }

    // Cleared first, so a job that never reaches the preview dialog returns a null image and not
    // the page of an earlier preview.
    QImage preview(Tab tab)
    {
        previewPage = QImage();
        w->sheets->runJob(tab, JobKind::Preview);
        return previewPage;
    }

    // Reads the PDF of the latest print, so a successful `print` must come first.
    QImage rasterise(int dpi, QRectF cropMm = QRectF())
    {
        return testsupport::pdfPage(pdf, tmp->path(), dpi, cropMm);
    }

    // Finds the first piece with the role, or nullptr when the plan has none. The pointer leads
    // into the plan of the last job, so callers fetch it after each job and do not keep it across
    // the next.
    const Piece *pieceOf(PieceRole role) const
    {
        for (const Piece &p : w->sheets->lastPlan().pieces)
            if (p.role == role)
                return &p;
        return nullptr;
    }

    // The point of a piece at `rel` of the face, in pixels of a page with
    // `pxPerUnit` pixels per plan unit (the piece may be drawn mirrored).
    static QPointF onPiece(const Piece &p, QPointF rel, double pxPerUnit)
    {
        // A mirrored piece shows the picture's left quarter at its right: rel.x 0.25 is looked up
        // at 0.75. With a piece at x = 10 mm and 120 mm wide, that is 100 mm from the page edge
        // instead of 40, times the pixels per millimetre.
        const double rx = p.mirrorH ? 1 - rel.x() : rel.x(), ry = p.mirrorV ? 1 - rel.y() : rel.y();
        return QPointF((p.dest.x + rx * p.dest.w) * pxPerUnit, (p.dest.y + ry * p.dest.h) * pxPerUnit);
    }

    // Compares the quadrants of an output with the expected colours.
    static bool quadrantsMatch(const std::function<QColor(QPointF rel)> &sample, const QList<QColor> &want, int tol,
                               QString *why)
    {
        // `want` holds four colours in quadrantOf order. The check stops at the first mismatch,
        // and `why` is written only then.
        for (int q = 0; q < 4; ++q) {
            const QColor got = sample(QuadrantCentres[q]);
            if (!close(got, want[q], tol)) {
                *why = QStringLiteral("quadrant %1: %2, expected %3").arg(q).arg(named(got), named(want[q]));
                return false;
            }
        }
        return true;
    }

    // The front sheet carries two faces, so anything but Inner is looked up as the front piece.
    const Piece *facePiece(Face face) const
    {
        return pieceOf(face == Face::Inner ? PieceRole::FrontInner : PieceRole::Front);
    }

    // Checks every output of the front sheet against the expected colours:
    // the two face views, the preview and (when `withPrint`) the printed page.
    void checkFaces(const QList<QColor> &want, int tol, const char *when)
    {
        // The printed page is sampled by the caller, not here. A failed QVERIFY leaves only this
        // function; the calling test is marked as failed but runs on.
        QString why;
        for (Face face : {Face::Inner, Face::Front}) {
            // The views are sampled at fractions of their own size and without mirroring, unlike
            // the pieces on a page.
            const QImage view = w->faces[face].view->surface().image();
            QVERIFY(!view.isNull());
            QVERIFY2(quadrantsMatch([&](QPointF r) { return meanAt(view, QPointF(r.x() * view.width(), r.y() * view.height())); },
                                    want, tol, &why),
                     qPrintable(QStringLiteral("%1, face view %2: %3").arg(QLatin1String(when)).arg(faceNumber(face)).arg(why)));
        }
        const QImage page = preview(Tab::Front);
        QVERIFY2(!page.isNull(), when);
        // The plan is in millimetres and the preview has 96 pixels per inch, about 3.78 per
        // millimetre. The samples below use a 3 x 3 square, smaller than the 5 x 5 used for the
        // views.
        const double previewPxPerMm = 96 / 25.4;
        for (Face face : {Face::Inner, Face::Front}) {
            const Piece *piece = facePiece(face);
            QVERIFY(piece);
            QVERIFY2(quadrantsMatch([&](QPointF r) { return meanAt(page, onPiece(*piece, r, previewPxPerMm), 1); }, want,
                                    tol, &why),
                     qPrintable(QStringLiteral("%1, preview of face %2: %3").arg(QLatin1String(when)).arg(faceNumber(face)).arg(why)));
        }
    }

private slots:
    // Runs once before all tests. When the template folder cannot be made, Qt Test skips the tests
    // instead of running them without it.
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid());
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
    }

    // Runs before each test. The answerer goes in before the rig is built, so a question asked
    // during start-up already finds an answer.
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        pdf = tmp->filePath(QStringLiteral("sheet.pdf"));
        answer();
        // The whole application state is replaced so that nothing carries over from the test
        // before. The folder is set after that, since the reset would wipe it, and with its
        // closing slash.
        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        // The window's controllers over the rig's controls, installed and
        // started as the window does; the design starts from the controls.
        w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        w->makeProjects();
        w->installAndStart();
        // A fixed paper and orientation keep the layout independent of the machine's default
        // printer.
        AppPrinter().setPageSize(QPageSize(QPageSize::A4));
        AppPrinter().setPageOrientation(QPageLayout::Landscape);
        w->sheets->setGeometryOverride(std::nullopt);
        // These options start switched off whatever the rig's controls say;
        // previewDiscOutlineWhole turns Check5 on again for itself.
        for (QCheckBox *c : {control<QCheckBox>(w->top(), "Check10"), control<QCheckBox>(w->top(), "Check5"), control<QCheckBox>(w->top(), "Check9"), control<QCheckBox>(w->top(), "Check2"), control<QCheckBox>(w->top(), "Check8")})
            c->setChecked(false);
        // Drops messages from start-up, so a test sees only those it caused.
        messages.clear();
    }

    // Runs after each test, failed ones too. The rig goes first, while its questions can still be
    // answered; then the answerer; then the print copies, so that no test prints from the copies
    // of another.
    void cleanup()
    {
        w.reset();
        seam::setAnswerer({});
        ClearPrintCopies();
    }

    // Each row holds a file and the four colours it was built from, in quadrantOf order. A tag
    // ending in "BMP" must begin with its bit depth and a hyphen, because the test reads the
    // expected depth from the tag.
    void everyKindInEveryOutput_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QColor>>("made"); // the colours the file was made with
        QTest::addColumn<bool>("jpeg");          // lossy source: compared with a tolerance
        QTest::addColumn<bool>("jpegInPdf");
        const auto colours = [](std::initializer_list<QRgb> l) {
            QList<QColor> out;
            for (QRgb c : l)
                out << QColor::fromRgba(c);
            return out;
        };
        // Turns the palette entries of the four quadrants into the colours expected there.
        const auto pick = [](const QList<QRgb> &table, const int (&e)[4]) {
            QList<QColor> out;
            for (int i : e)
                out << QColor(table[i]);
            return out;
        };
        {
            const QList<QRgb> pal{qRgb(0, 0, 255), qRgb(255, 220, 0)};
            // Two colours must serve four quadrants. Placed crosswise, 0 1 over 1 0, a mirroring
            // in one direction still swaps them and is caught.
            const int e[4] = {0, 1, 1, 0};
            QTest::newRow("1-bit palette PNG")
                << pngFile(1, 3, 1, [&](int x, int y, int) { return quint16(e[quadrantOf(x, y)]); }, pal)
                << pick(pal, e) << false << false;
            QTest::newRow("1-bit BMP") << qtFile(quadrants(QImage::Format_Mono, pal, e), "BMP") << pick(pal, e)
                                       << false << false;
        }
        {
            const QList<QRgb> pal{qRgb(200, 30, 30), qRgb(30, 160, 60), qRgb(40, 60, 200), qRgb(240, 200, 40)};
            const int e[4] = {0, 1, 2, 3};
            QTest::newRow("2-bit palette PNG")
                << pngFile(2, 3, 1, [&](int x, int y, int) { return quint16(e[quadrantOf(x, y)]); }, pal)
                << pick(pal, e) << false << false;
            const QList<QRgb> gifPal{qRgb(250, 120, 10), qRgb(10, 120, 250), qRgb(120, 10, 250), qRgb(120, 250, 10)};
            QTest::newRow("GIF") << gifFile(gifPal, [&](int x, int y) { return e[quadrantOf(x, y)]; })
                                 << pick(gifPal, e) << false << false;
        }
        {
            QList<QRgb> pal;
            for (int i = 0; i < 16; ++i)
                pal << qRgb(i * 16, 255 - i * 16, (i * 40) % 256);
            // Index 15 uses all four bits, so a decoder that dropped one would miss that quadrant.
            // Entry 3 is (48, 207, 120).
            const int e[4] = {3, 7, 11, 15};
            QTest::newRow("4-bit palette PNG")
                << pngFile(4, 3, 1, [&](int x, int y, int) { return quint16(e[quadrantOf(x, y)]); }, pal)
                << pick(pal, e) << false << false;
            // The image has 8 bits per pixel but a table of only 16 colours. Whether the writer
            // really stores 4 bits is checked in the test from the file's header.
            QTest::newRow("4-bit BMP") << qtFile(quadrants(QImage::Format_Indexed8, pal, e), "BMP") << pick(pal, e)
                                       << false << false;
        }
        {
            QList<QRgb> pal;
            for (int i = 0; i < 256; ++i)
                pal << qRgb(i, (i * 3) % 256, 255 - i);
            // Index 255 is the last entry of a full table, here (255, 253, 0).
            const int e[4] = {10, 100, 200, 255};
            QTest::newRow("8-bit palette PNG")
                << pngFile(8, 3, 1, [&](int x, int y, int) { return quint16(e[quadrantOf(x, y)]); }, pal)
                << pick(pal, e) << false << false;
            QTest::newRow("8-bit BMP") << qtFile(quadrants(QImage::Format_Indexed8, pal, e), "BMP") << pick(pal, e)
                                       << false << false;
        }
        {
            const QList<QRgb> c{qRgb(200, 40, 40), qRgb(40, 200, 40), qRgb(40, 40, 200), qRgb(200, 200, 40)};
            const int e[4] = {int(c[0]), int(c[1]), int(c[2]), int(c[3])};
            QTest::newRow("24-bit BMP") << qtFile(quadrants(QImage::Format_RGB32, {}, e), "BMP") << pick(c, {0, 1, 2, 3})
                                        << false << false;
            QTest::newRow("16-bit RGB PNG")
                << pngFile(16, 2, 3, [&](int x, int y, int ch) {
                       const QRgb v = c[quadrantOf(x, y)];
                       // Multiplying by 257 spreads 8 bits over 16 with both bytes equal: 200
                       // becomes 51400, or 0xC8C8. Reducing it to 8 bits again gives exactly 200.
                       return quint16((ch == 0 ? qRed(v) : ch == 1 ? qGreen(v) : qBlue(v)) * 257);
                   })
                << pick(c, {0, 1, 2, 3}) << false << false;
        }
        {
            const int g[4] = {20, 90, 160, 230};
            QTest::newRow("8-bit grey PNG") << pngFile(8, 0, 1, [&](int x, int y, int) { return quint16(g[quadrantOf(x, y)]); })
                                            << colours({qRgb(20, 20, 20), qRgb(90, 90, 90), qRgb(160, 160, 160),
                                                        qRgb(230, 230, 230)})
                                            << false << false;
            // The grey levels of the 8-bit row with each byte doubled: 20 is 0x14, so the sample
            // is 0x1414.
            const int g16[4] = {0x1414, 0x5A5A, 0xA0A0, 0xE6E6};
            QTest::newRow("16-bit grey PNG")
                << pngFile(16, 0, 1, [&](int x, int y, int) { return quint16(g16[quadrantOf(x, y)]); })
                << colours({qRgb(0x14, 0x14, 0x14), qRgb(0x5A, 0x5A, 0x5A), qRgb(0xA0, 0xA0, 0xA0), qRgb(0xE6, 0xE6, 0xE6)})
                << false << false;
            const int gj[4] = {30, 100, 170, 240};
            QImage grey(W, H, QImage::Format_Grayscale8);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    grey.scanLine(y)[x] = uchar(gj[quadrantOf(x, y)]);
            QTest::newRow("grey JPEG") << qtFile(grey, "JPEG", 95)
                                       << colours({qRgb(30, 30, 30), qRgb(100, 100, 100), qRgb(170, 170, 170),
                                                   qRgb(240, 240, 240)})
                                       << true << true;
        }
        {
            // Opaque, fully transparent, half transparent and opaque. The expected colours are
            // those over white paper: the second quadrant is plain white, although its stored
            // colour is black.
            const QRgb c[4] = {qRgba(220, 20, 20, 255), qRgba(0, 0, 0, 0), qRgba(20, 160, 20, 128), qRgba(20, 20, 220, 255)};
            QList<QColor> made;
            for (QRgb v : c)
                made << over(QColor::fromRgba(v), Qt::white);
            QTest::newRow("PNG with alpha") << pngFile(8, 6, 4, [&](int x, int y, int ch) {
                const QRgb v = c[quadrantOf(x, y)];
                return quint16(ch == 0 ? qRed(v) : ch == 1 ? qGreen(v) : ch == 2 ? qBlue(v) : qAlpha(v));
            }) << made << false << false;
        }
        {
            // Made with libjpeg from CMYK quadrants (stored inverted, as Adobe
            // applications write CMYK): see tests/data/pictures.
            QFile f(testsupport::sourceDir() + QStringLiteral("/tests/data/pictures/cmyk.jpg"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow("CMYK JPEG") << f.readAll()
                                       << colours({qRgb(255, 55, 55), qRgb(48, 225, 84), qRgb(75, 135, 255),
                                                   qRgb(195, 164, 27)})
                                       << true << true;
        }
        {
            const QList<QRgb> c{qRgb(230, 120, 30), qRgb(30, 120, 230), qRgb(120, 30, 230), qRgb(120, 230, 30)};
            const int e[4] = {int(c[0]), int(c[1]), int(c[2]), int(c[3])};
            QTest::newRow("RGB JPEG") << qtFile(quadrants(QImage::Format_RGB32, {}, e), "JPEG", 95) << pick(c, {0, 1, 2, 3})
                                      << true << true;
        }
    }

    void everyKindInEveryOutput()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<QColor>, made);
        QFETCH(bool, jpeg);
        QFETCH(bool, jpegInPdf);
        QVERIFY(!file.isEmpty());
        // One tolerance serves all comparisons of a row: wider for a lossy source, while 6 still
        // leaves room for scaling and rounding in the lossless ones.
        const int tol = jpeg ? 12 : 6;

        // The file is what its row says, and the decoder reads it so.
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // A buffer has no file name to tell the format by, so the reader must go by the bytes.
        reader.setDecideFormatFromContent(true);
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(decoded.size(), QSize(W, H));
        // Makes sure the row tests the depth it names. "24-bit BMP" gives 24, which must equal the
        // bits per pixel at offset 28 of the file, stored low byte first.
        if (QByteArray(QTest::currentDataTag()).endsWith("BMP")) {
            const int bits = QByteArray(QTest::currentDataTag()).split('-').first().toInt();
            QCOMPARE(int(qFromLittleEndian<quint16>(file.constData() + 28)), bits);
        }
        // The outputs are held against what the decoder reads, laid over white, and not against
        // the constants. The loop after this one ties the decoded colours to the intended ones, so
        // a decoding error is reported as such and not blamed on an output.
        QList<QColor> want;
        for (QPointF c : QuadrantCentres)
            want << over(decoded.pixelColor(int(c.x() * W), int(c.y() * H)), Qt::white);
        for (int q = 0; q < 4; ++q)
            QVERIFY2(close(want[q], made[q], tol),
                     qPrintable(QStringLiteral("decoded quadrant %1: %2, made %3").arg(q).arg(named(want[q]), named(made[q]))));
        QString why;

        // The name has no extension, so it gives the loader no hint of the format.
        const QString path = write(file, QStringLiteral("picture"));
        QVERIFY(!path.isEmpty());
        QVERIFY(w->pictures->LoadFacePicture(Face::Inner, path, false));
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, false));
        // The front inner is a composed face (a text in its corner), the front untouched.
        TextItem t;
        t.Text = QStringLiteral("x");
        t.FontName = QStringLiteral("DejaVu Sans");
        t.FontSize = 8;
        t.X1 = 60;
        t.Y1 = 60;
        // Both lists begin with a default item; only the inner face gets a second one with text.
        // The views are drawn again afterwards, because checkFaces reads their surfaces.
        w->doc.setTexts(Face::Inner, {TextItem(), t});
        w->doc.setTexts(Face::Front, {TextItem()});
        w->faceViews->drawAll();
        checkFaces(want, tol, "loaded");

        // The printed page.
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        // Confirms that the job took both routes: the composed face for the inner side and the
        // original picture for the untouched front. Without this the comparisons could pass while
        // testing one route twice.
        QVERIFY(!w->sheets->lastPlan().useOriginal[Face::Inner]);
        QVERIFY(w->sheets->lastPlan().useOriginal[Face::Front]);
        // 100 dpi is about 3.94 pixels per millimetre, so each 5 x 5 sample covers some 1.3 mm of
        // paper.
        const int dpi = 100;
        const QImage page = rasterise(dpi);
        QVERIFY(!page.isNull());
        for (Face face : {Face::Inner, Face::Front}) {
            const Piece *piece = facePiece(face);
            QVERIFY(piece);
            QVERIFY2(quadrantsMatch([&](QPointF r) { return meanAt(page, onPiece(*piece, r, dpi / 25.4)); }, want, tol, &why),
                     qPrintable(QStringLiteral("printed face %1: %2").arg(faceNumber(face)).arg(why)));
        }
        // One list of columns per picture in the PDF, one picture per face. Column 8 is the
        // encoding: "jpeg", or "image" for lossless data.
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 2);
        for (const QStringList &img : images)
            QCOMPARE(img.at(8), jpegInPdf ? QStringLiteral("jpeg") : QStringLiteral("image"));

        // The BMP export of each face.
        for (Face face : {Face::Inner, Face::Front}) {
            // Set before the click, because the export asks for its path while the click is
            // handled.
            savePath = tmp->filePath(QStringLiteral("face%1.bmp").arg(faceNumber(face)));
            w->faces[face].exportBtn->click();
            const QImage bmp(savePath, "BMP");
            QVERIFY2(!bmp.isNull(), qPrintable(savePath));
            QVERIFY2(quadrantsMatch([&](QPointF r) { return meanAt(bmp, QPointF(r.x() * bmp.width(), r.y() * bmp.height())); },
                                    want, tol, &why),
                     qPrintable(QStringLiteral("export of face %1: %2").arg(faceNumber(face)).arg(why)));
        }

        // Saved and opened again.
        const QString project = tmp->filePath(QStringLiteral("kinds.swp"));
        QString error;
        QVERIFY2(w->projects->WriteProjectArchive(project, &error), qPrintable(error));
        // Opening the template in between empties the faces, which the next line confirms. The
        // picture seen afterwards must then come from the saved project and not from memory.
        QVERIFY(w->projects->OpenProjectArchive(m_app->filePath(QStringLiteral("New.sta")), QStringLiteral("New.sta")));
        QVERIFY(!w->faces[Face::Front].source->hasPicture());
        QVERIFY(w->projects->OpenProjectArchive(project, QStringLiteral("kinds.swp")));
        QVERIFY(w->faces[Face::Front].source->hasPicture());
        checkFaces(want, tol, "opened");
        // `print` cleared the list, so this covers everything since then: export, saving, opening
        // and the second preview.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
    }

    // An untouched photo prints at 300 pixels per inch each way when it has
    // them, at its own where it has fewer (from 150), and smoothly enlarged
    // to 300 below that.
    void photoResolutionBothWays_data()
    {
        // Taking the front face as about 120 mm, or 4.72 inches, 3000 pixels would be 635 ppi and
        // are cut to 300. 1200 x 800 gives about 254 by 169 and stays as it is. 140 pixels give
        // about 30 and are enlarged to 300, hence `capped` for the small picture too.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("capped"); // else: at its own resolution
        QTest::newRow("3:2") << QSize(3000, 2000) << true;
        QTest::newRow("2:3") << QSize(2000, 3000) << true;
        QTest::newRow("3:2 below the cap") << QSize(1200, 800) << false;
        QTest::newRow("2:3 below the cap") << QSize(800, 1200) << false;
        QTest::newRow("small: enlarged") << QSize(140, 100) << true;
    }
    void photoResolutionBothWays()
    {
        QFETCH(QSize, size);
        QFETCH(bool, capped);
        const QString path = write(qtFile(photo(size.width(), size.height()), "JPEG", 92), QStringLiteral("photo.jpg"));
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, path, false));
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        const Piece *piece = facePiece(Face::Front);
        QVERIFY(piece);
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 1);
        // Columns 12 and 13 are the horizontal and vertical pixels per inch as placed on the page.
        const double xPpi = images[0].at(12).toDouble(), yPpi = images[0].at(13).toDouble();
        // Each direction is worked out by itself, since the picture fills the piece and its pixels
        // need not be square on paper. The 2 ppi allowed below cover rounding to whole pixels and
        // in the listing.
        const double ownX = size.width() / (piece->dest.w / 25.4), ownY = size.height() / (piece->dest.h / 25.4);
        const double wantX = capped ? 300 : ownX, wantY = capped ? 300 : ownY;
        QVERIFY2(std::abs(xPpi - wantX) <= 2 && std::abs(yPpi - wantY) <= 2,
                 qPrintable(QStringLiteral("%1 x %2 ppi, expected %3 x %4").arg(xPpi).arg(yPpi).arg(wantX).arg(wantY)));
        QCOMPARE(images[0].at(8), QStringLiteral("jpeg"));
    }

    // Photos go into the PDF as JPEG; pictures with transparency or few
    // colours losslessly.
    void encodingInThePdf_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("encoding");
        const QImage shot = photo(900, 700);
        QTest::newRow("JPEG photo") << qtFile(shot, "JPEG", 92) << QStringLiteral("jpeg");
        QTest::newRow("PNG photo") << qtFile(shot, "PNG") << QStringLiteral("jpeg");
        // A transparent corner of 100 x 100 pixels, under 2% of the picture, is enough to demand
        // lossless storage although the rest is a photo. The format needs an alpha channel before
        // the corner can be cleared.
        QImage cutOut = shot.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                cutOut.setPixel(x, y, qRgba(0, 0, 0, 0));
        QTest::newRow("transparent PNG") << qtFile(cutOut, "PNG") << QStringLiteral("image");
        // The same photo reduced to at most 256 colours, which puts it among the pictures with few
        // colours.
        QTest::newRow("palette PNG") << qtFile(shot.convertToFormat(QImage::Format_Indexed8), "PNG")
                                     << QStringLiteral("image");
        QImage logo(900, 700, QImage::Format_RGB32);
        logo.fill(Qt::white);
        {
            QPainter p(&logo);
            p.fillRect(100, 100, 300, 200, QColor(200, 0, 30));
            p.fillRect(500, 300, 200, 300, QColor(0, 40, 160));
        }
        QTest::newRow("logo PNG") << qtFile(logo, "PNG") << QStringLiteral("image");
        // Hundreds of shades on smoothed edges, yet mostly flat: lossless.
        const QImage smoothLogo = testsupport::antialiasedLogo(900, 700);
        QTest::newRow("antialiased logo PNG") << qtFile(smoothLogo, "PNG") << QStringLiteral("image");
        QTest::newRow("antialiased logo BMP") << qtFile(smoothLogo, "BMP") << QStringLiteral("image");
        QTest::newRow("screenshot PNG") << qtFile(testsupport::screenshotLike(900, 700), "PNG")
                                        << QStringLiteral("image");
        QTest::newRow("natural photo PNG") << qtFile(testsupport::naturalPhoto(900, 700, 3), "PNG")
                                           << QStringLiteral("jpeg");
        QTest::newRow("sky photo PNG") << qtFile(testsupport::skyPhoto(900, 700, 4), "PNG") << QStringLiteral("jpeg");
    }
    void encodingInThePdf()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, encoding);
        const QString path = write(file, QStringLiteral("picture"));
        for (Face face : {Face::Inner, Face::Front})
            QVERIFY(w->pictures->LoadFacePicture(face, path, false));
        // Composed and untouched alike.
        TextItem t;
        t.Text = QStringLiteral("x");
        t.FontName = QStringLiteral("DejaVu Sans");
        t.X1 = t.Y1 = 100;
        // The text makes the inner face a composed one while the front stays untouched, so each
        // row checks the choice of encoding on both routes.
        w->doc.setTexts(Face::Inner, {TextItem(), t});
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 2);
        for (const QStringList &img : images)
            QVERIFY2(img.at(8) == encoding, qPrintable(img.join(' ')));
    }

    // An antialiased logo printed at its own pixels is in the PDF exactly:
    // no JPEG speckles around its letters.
    void antialiasedLogoExactInThePdf()
    {
        // Between half the 300 ppi cap and the cap of the front face
        // (about 120 mm square), so printed at its own pixels.
        const QImage logo = testsupport::antialiasedLogo(1200, 1000);
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, write(qtFile(logo, "PNG"), QStringLiteral("logo.png")), false));
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        QVERIFY(w->sheets->lastPlan().useOriginal[Face::Front]);
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].at(8), QStringLiteral("image"));
        const QList<QImage> pictures = pdfPictures(pdf, tmp->path());
        QCOMPARE(pictures.size(), 1);
        const Piece *piece = facePiece(Face::Front);
        QVERIFY(piece);
        // The picture is stored in the PDF already turned the way its piece is, so the expected
        // one is mirrored alike. Sizes are compared before pixels to give a clearer failure.
        const QImage want = logo.mirrored(piece->mirrorH, piece->mirrorV);
        QCOMPARE(pictures[0].size(), want.size());
        QVERIFY(testsupport::samePixels(pictures[0], want));
    }

    // A picture printed well below 150 ppi is smooth on paper: a hard edge
    // between two of its pixels becomes a ramp, not a step.
    void smallPictureSmooth()
    {
        // Squares of 10 pixels, 14 across and 10 down, pure black and white, so any grey on paper
        // comes from smoothing.
        QImage checker(140, 100, QImage::Format_RGB32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 140; ++x)
                checker.setPixel(x, y, ((x / 10 + y / 10) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, write(qtFile(checker, "PNG"), QStringLiteral("checker.png")), false));
        w->faceViews->drawAll();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        const Piece *piece = facePiece(Face::Front);
        QVERIFY(piece);
        // Along the middle of the first row of squares, across three edges.
        const double pxPerMm = 300 / 25.4;
        // The first row of squares is the top tenth, so its middle is at 5%; the strip is 1 mm
        // high around it. 40 of 140 pixels span four squares with edges at 10, 20 and 30. A
        // mirrored piece only swaps black and white here, so the mirroring needs no handling.
        const QRectF crop(piece->dest.x, piece->dest.y + piece->dest.h * 0.05 - 0.5, piece->dest.w * 40 / 140, 1);
        const QImage strip = rasterise(300, crop);
        QVERIFY(!strip.isNull());
        int between = 0, dark = 0, light = 0;
        const int y = strip.height() / 2;
        for (int x = 0; x < strip.width(); ++x) {
            // Below 40 counts as black and above 215 as white. Nine greys over three edges means
            // three per edge, while hard edges give at most three in all. Requiring some black and
            // some white rejects a strip that is grey throughout or blank.
            const int g = qGray(strip.pixel(x, y));
            (g < 40 ? dark : g > 215 ? light : between) += 1;
        }
        // Each source pixel is about ten pixels at 300 ppi: a smooth edge has
        // several in between, a hard one at most one.
        QVERIFY2(between >= 9 && dark > 0 && light > 0,
                 qPrintable(QStringLiteral("%1 between, %2 dark, %3 light over %4 mm at %5 px/mm")
                                .arg(between).arg(dark).arg(light).arg(crop.width()).arg(pxPerMm)));
    }

    // A second print of an unchanged design reuses the print copies.
    void printCopiesKeptBetweenJobs()
    {
        QVERIFY(w->pictures->LoadFacePicture(Face::Front, write(qtFile(photo(2400, 1600), "JPEG", 90), QStringLiteral("p.jpg")), false));
        w->faceViews->drawAll();
        // Cleared after drawing, so the count below belongs to the first print alone.
        ClearPrintCopies();
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        const int kept = PrintCopyCount();
        QVERIFY(kept >= 1);
        // A fresh print made `kept` copies; the second makes none.
        QVERIFY2(print(Tab::Front), qPrintable(messages.join('|')));
        QCOMPARE(PrintCopyCount(), kept);
        // Reusing the copies must not lose the picture: the second PDF still has to contain it.
        const QList<QStringList> images = pdfImages(pdf);
        QCOMPARE(images.size(), 1);
    }

    // The preview's disc outline is whole where the circle touches the
    // piece's edges: top, left, bottom and right.
    void previewDiscOutlineWhole()
    {
        // Set before drawing, since the outline under test is what this option adds.
        control<QCheckBox>(w->top(), "Check5")->setChecked(true); // the disc's edge circles
        w->faceViews->drawAll();
        const QImage page = preview(Tab::Disk);
        QVERIFY(!page.isNull());
        const Piece *disc = pieceOf(PieceRole::Disc);
        QVERIFY(disc);
        const double k = 96 / 25.4;
        // The piece in preview pixels, at 96 per inch. Its edges usually fall between whole
        // pixels, which is why the search below allows some slack.
        const QRectF d(disc->dest.x * k, disc->dest.y * k, disc->dest.w * k, disc->dest.h * k);
        // Looks at five pixels in a line, one outside the start and three inward of it, and
        // accepts any darker than mid grey. `step` must point into the disc. Points off the page
        // are passed over.
        const auto darkNear = [&](QPointF from, QPointF step) {
            for (int i = -1; i <= 3; ++i) {
                const QPointF at = from + step * i;
                if (page.valid(at.toPoint()) && qGray(page.pixel(at.toPoint())) < 128)
                    return true;
            }
            return false;
        };
        // A circle touches its bounding square only at the middle of each side, so the four
        // searches start there.
        const double cx = d.center().x(), cy = d.center().y();
        // Rounding up gives the first whole pixel inside the top and left edges; rounding down and
        // taking one off gives the last one inside the bottom and right. A top at 37.8 starts at
        // 38 and searches 37 to 41; a bottom at 491.3 starts at 490 and searches 491 up to 487.
        QVERIFY2(darkNear(QPointF(cx, std::ceil(d.top())), QPointF(0, 1)), "top");
        QVERIFY2(darkNear(QPointF(std::ceil(d.left()), cy), QPointF(1, 0)), "left");
        QVERIFY2(darkNear(QPointF(cx, std::floor(d.bottom()) - 1), QPointF(0, -1)), "bottom");
        QVERIFY2(darkNear(QPointF(std::floor(d.right()) - 1, cy), QPointF(-1, 0)), "right");
    }
};

SW_TEST_MAIN(TestPrintPictures)
#include "tst_printpictures.moc"
