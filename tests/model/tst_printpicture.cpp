// Pictures as a face holds them (full colour, with their print encoding) and
// the copies they are printed from.

#include "model/PrintPicture.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

namespace {

// A photo-like picture: smooth shading with grain, thousands of colours.
QImage shaded(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            const int grain = int(s >> 29);
            img.setPixel(x, y, qRgb((x * 200) / w + grain, (y * 200) / h + grain, ((x + y) * 100) / (w + h) + grain));
        }
    return img.convertToFormat(format);
}

QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format, 95);
    return bytes;
}

QImage indexed(int colours)
{
    QImage img(64, 48, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(i * 255 / std::max(1, colours - 1), 255 - i, (i * 37) & 0xFF);
    img.setColorTable(table);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, uint((x * 7 + y * 13) % colours));
    return img;
}

} // namespace

class TestPrintPicture : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ClearPrintCopies(); }

    // Whatever the decoder gave, the face holds a full-colour picture with
    // the same colours; a 1-bit picture scaled down stays in its colours.
    void fullColour_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("format");
        QImage mono(320, 240, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 255), qRgb(255, 220, 0)});
        mono.fill(0);
        for (int y = 0; y < 240; ++y)
            for (int x = 160; x < 320; ++x)
                mono.setPixel(x, y, 1);
        QTest::newRow("1-bit") << mono << int(QImage::Format_RGB32);
        QTest::newRow("1-bit LSB") << mono.convertToFormat(QImage::Format_MonoLSB) << int(QImage::Format_RGB32);
        QTest::newRow("palette") << indexed(200) << int(QImage::Format_RGB32);
        QImage transparentPalette = indexed(4);
        transparentPalette.setColor(0, qRgba(0, 0, 0, 0));
        QTest::newRow("palette with transparency") << transparentPalette << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("grey 8") << shaded(100, 80, QImage::Format_Grayscale8) << int(QImage::Format_RGB32);
        QTest::newRow("grey 16") << shaded(100, 80, QImage::Format_Grayscale16) << int(QImage::Format_RGB32);
        QTest::newRow("RGB 16") << shaded(100, 80, QImage::Format_RGBX64) << int(QImage::Format_RGB32);
        QTest::newRow("RGB 24") << shaded(100, 80, QImage::Format_RGB888) << int(QImage::Format_RGB32);
        QTest::newRow("ARGB") << shaded(100, 80, QImage::Format_ARGB32) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("RGB32") << shaded(100, 80) << int(QImage::Format_RGB32);
    }
    void fullColour()
    {
        QFETCH(QImage, picture);
        QFETCH(int, format);
        const QImage full = FullColourPicture(picture);
        QCOMPARE(int(full.format()), format);
        QCOMPARE(full.size(), picture.size());
        for (const QPoint at : {QPoint(1, 1), QPoint(picture.width() - 2, picture.height() / 2)}) {
            const QColor got = full.pixelColor(at), want = picture.pixelColor(at);
            // 16-bit channels may round either way to 8 bits.
            QVERIFY2(std::abs(got.red() - want.red()) <= 1 && std::abs(got.green() - want.green()) <= 1 &&
                         std::abs(got.blue() - want.blue()) <= 1 && got.alpha() == want.alpha(),
                     qPrintable(got.name(QColor::HexArgb) + QLatin1String(" for ") + want.name(QColor::HexArgb)));
        }
        if (picture.format() == QImage::Format(format))
            QCOMPARE(full.cacheKey(), picture.cacheKey()); // shared, not copied
        // Scaled down, a flat area keeps its colour (a 1-bit picture scaled in
        // its own format comes back dithered to black and white).
        if (picture.depth() == 1) {
            const QImage small = full.scaled(picture.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (const QPoint at : {QPoint(3, small.height() / 2), QPoint(small.width() - 3, small.height() / 2)})
                QCOMPARE(small.pixelColor(at).rgb(), picture.pixelColor(at * 4).rgb());
        }
    }

    void encoding_data()
    {
        QTest::addColumn<QImage>("decoded");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("lossless");
        const QImage photo = shaded(200, 150);
        QTest::newRow("JPEG photo") << photo << encoded(photo, "JPEG") << false;
        QImage flat(200, 150, QImage::Format_RGB32);
        flat.fill(QColor(10, 200, 30));
        QTest::newRow("JPEG of one colour") << flat << encoded(flat, "JPEG") << false;
        QTest::newRow("PNG photo") << photo << encoded(photo, "PNG") << false;
        QTest::newRow("scan of a photo") << photo << QByteArray() << false;
        QTest::newRow("grey PNG photo") << shaded(200, 150, QImage::Format_Grayscale8) << QByteArray() << false;
        QImage logo(200, 150, QImage::Format_RGB32);
        logo.fill(Qt::white);
        {
            QPainter p(&logo);
            p.fillRect(20, 20, 80, 60, QColor(200, 0, 0));
            p.fillRect(120, 40, 50, 90, QColor(0, 0, 120));
        }
        QTest::newRow("logo PNG") << logo << encoded(logo, "PNG") << true;
        QTest::newRow("1-bit") << logo.convertToFormat(QImage::Format_Mono) << QByteArray() << true;
        QTest::newRow("8-bit palette") << indexed(256) << QByteArray() << true;
        QImage seeThrough = photo.convertToFormat(QImage::Format_ARGB32);
        seeThrough.setPixel(199, 149, qRgba(0, 0, 0, 0));
        QTest::newRow("photo with one transparent pixel") << seeThrough << encoded(seeThrough, "PNG") << true;
        // Mostly flat areas of a few colours with soft edges print losslessly
        // however many shades their edges have; photos, even a clear sky,
        // as JPEG. Each as it comes from a lossless file or a scan.
        const QImage natural = testsupport::naturalPhoto(900, 600, 11);
        QTest::newRow("natural photo PNG") << natural << encoded(natural, "PNG") << false;
        QTest::newRow("natural photo scanned") << natural << QByteArray() << false;
        const QImage sky = testsupport::skyPhoto(900, 600, 12);
        QTest::newRow("sky photo PNG") << sky << encoded(sky, "PNG") << false;
        QTest::newRow("sky photo scanned") << sky << QByteArray() << false;
        const QImage smoothLogo = testsupport::antialiasedLogo(600, 300);
        QTest::newRow("antialiased logo PNG") << smoothLogo << encoded(smoothLogo, "PNG") << true;
        QTest::newRow("antialiased logo 24-bit BMP") << smoothLogo.convertToFormat(QImage::Format_RGB888)
                                                     << encoded(smoothLogo.convertToFormat(QImage::Format_RGB888), "BMP")
                                                     << true;
        QTest::newRow("antialiased logo in grey") << smoothLogo.convertToFormat(QImage::Format_Grayscale8) << QByteArray()
                                                  << true;
        QTest::newRow("large antialiased logo") << testsupport::antialiasedLogo(2400, 1200) << QByteArray() << true;
        QImage signedPhoto = natural.copy();
        {
            // A logo in a corner does not make a photo flat.
            QPainter p(&signedPhoto);
            p.drawImage(QRect(600, 450, 300, 150), smoothLogo);
        }
        QTest::newRow("photo with a small logo") << signedPhoto << encoded(signedPhoto, "PNG") << false;
        const QImage shot = testsupport::screenshotLike(1024, 768);
        QTest::newRow("screenshot PNG") << shot << encoded(shot, "PNG") << true;
        QTest::newRow("palette picture of a photo") << natural.convertToFormat(QImage::Format_Indexed8)
                                                    << QByteArray() << true;
        QTest::newRow("opaque photo with alpha channel") << photo.convertToFormat(QImage::Format_ARGB32) << QByteArray()
                                                         << false;
    }
    void encoding()
    {
        QFETCH(QImage, decoded);
        QFETCH(QByteArray, source);
        QFETCH(bool, lossless);
        const PrintEncoding want = lossless ? PrintEncoding::Lossless : PrintEncoding::Jpeg;
        QCOMPARE(DecidePrintEncoding(decoded, source), want);
        // Kept with the prepared picture, and decided alike for a picture
        // that was not prepared (a JPEG source aside, which its pixels do not tell).
        const QImage prepared = PreparedPicture(decoded, source);
        QVERIFY(prepared.format() == QImage::Format_RGB32 || prepared.format() == QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(PrintEncodingOf(prepared), want);
        if (!source.startsWith("\xFF\xD8\xFF"))
            QCOMPARE(PrintEncodingOf(FullColourPicture(decoded)), want);
    }

    // Each direction on its own: no more than the cap, no less than the
    // picture's own pixels up to it; too few pixels for paper are enlarged.
    void printPixels_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("cap");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("3:2 above the cap") << QSize(6000, 4000) << QSize(1417, 1417) << QSize(1417, 1417);
        QTest::newRow("2:3 above the cap") << QSize(4000, 6000) << QSize(1417, 1417) << QSize(1417, 1417);
        QTest::newRow("one direction below") << QSize(6000, 1000) << QSize(1417, 1417) << QSize(1417, 1000);
        QTest::newRow("both below, above half") << QSize(1200, 800) << QSize(1417, 1417) << QSize(1200, 800);
        QTest::newRow("below half: enlarged") << QSize(140, 100) << QSize(1417, 1417) << QSize(1417, 1417);
        QTest::newRow("one direction below half") << QSize(3000, 600) << QSize(1417, 1417) << QSize(1417, 1417);
        QTest::newRow("enlargement bounded") << QSize(100, 100) << QSize(12000, 12000) << QSize(6000, 6000);
    }
    void printPixels()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, cap);
        QFETCH(QSize, pixels);
        QCOMPARE(PrintPixels(picture, cap), pixels);
    }

    // A print copy is made once per picture, size and mirror; a changed
    // picture gets a new one.
    void printCopiesKept()
    {
        QImage picture = shaded(800, 600);
        const QImage a = PrintCopy(picture, QSize(400, 300));
        QCOMPARE(a.size(), QSize(400, 300));
        QCOMPARE(PrintCopy(picture, QSize(400, 300)).cacheKey(), a.cacheKey());
        QCOMPARE(PrintCopyCount(), 1);
        const QImage mirrored = PrintCopy(picture, QSize(400, 300), true, false);
        QVERIFY(mirrored.cacheKey() != a.cacheKey());
        QCOMPARE(mirrored.pixel(0, 0), a.pixel(399, 0));
        QCOMPARE(PrintCopyCount(), 2);
        picture.setPixel(0, 0, qRgb(1, 2, 3)); // a changed picture is another
        QVERIFY(PrintCopy(picture, QSize(400, 300)).cacheKey() != a.cacheKey());
        QCOMPARE(PrintCopyCount(), 3);
        ClearPrintCopies();
        QCOMPARE(PrintCopyCount(), 0);
        // A copy at the picture's own size is the picture.
        QCOMPARE(PrintCopy(picture, picture.size()).cacheKey(), picture.cacheKey());
    }

    // Drawn with lossless image rendering exactly when the picture asks for
    // it; the painter's own hint is left as it was.
    void drawSetsTheEncoding()
    {
        QImage page(200, 200, QImage::Format_RGB32);
        QPainter p(&page);
        p.setRenderHint(QPainter::LosslessImageRendering, true);
        const QImage photo = PreparedPicture(shaded(300, 300), encoded(shaded(300, 300), "JPEG"));
        DrawPrintPicture(p, QRectF(0, 0, 100, 100), photo, QSize(100, 100));
        QVERIFY(p.testRenderHint(QPainter::LosslessImageRendering));
        p.end();
        QCOMPARE(page.pixelColor(50, 50).rgb(), PrintCopy(photo, QSize(100, 100)).pixelColor(50, 50).rgb());
    }
};

SW_TEST_MAIN(TestPrintPicture)
#include "tst_printpicture.moc"
