// The back strip of Export Back with Replace Sides: the band of the back
// picture between the cut sliders, and the strip composed of the two spines
// and that band.
#include "TestSupport.h"
#include "model/BackStrip.h"
#include "model/DrawSurface.h"

#include <QtTest>

namespace {

using testsupport::stripes;

// A spine picture: `top` in its upper half, black below.
QImage spine(int w, int h, QRgb top)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, top);
    return img;
}

bool near(QRgb a, QRgb b, int tol = 24) { return testsupport::nearColour(a, b, tol); }

const QRgb Red = qRgb(230, 20, 20), Green = qRgb(20, 200, 40), Blue = qRgb(30, 40, 220),
           Yellow = qRgb(240, 220, 30), Cyan = qRgb(20, 220, 230), Magenta = qRgb(220, 20, 200);

// Pixels per millimetre of the strip surface in these tests.
constexpr double PxPerMm = 4.0;

} // namespace

class BackStripTest : public QObject {
    Q_OBJECT

private slots:
    void band_data()
    {
        QTest::addColumn<int>("slider1");
        QTest::addColumn<int>("slider2");
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("band");
        const QSize pic(400, 300);
        QTest::newRow("whole") << 0 << 4000 << 4000.0 << pic << QRectF(0, 0, 400, 300);
        QTest::newRow("middle half") << 1000 << 3000 << 4000.0 << pic << QRectF(100, 0, 200, 300);
        QTest::newRow("crossed") << 3000 << 1000 << 4000.0 << pic << QRectF(100, 0, 200, 300);
        QTest::newRow("beyond the view") << -500 << 9000 << 4000.0 << pic << QRectF(0, 0, 400, 300);
        QTest::newRow("fraction of a pixel") << 1 << 2 << 4000.0 << pic << QRectF(0.1, 0, 0.1, 300);
        QTest::newRow("equal") << 2000 << 2000 << 4000.0 << pic << QRectF();
        QTest::newRow("both beyond the right end") << 5000 << 6000 << 4000.0 << pic << QRectF();
        QTest::newRow("view without width") << 0 << 4000 << 0.0 << pic << QRectF();
        QTest::newRow("view width not a number") << 0 << 4000 << qQNaN() << pic << QRectF();
        QTest::newRow("picture without width") << 0 << 4000 << 4000.0 << QSize(0, 300) << QRectF();
        QTest::newRow("picture without height") << 0 << 4000 << 4000.0 << QSize(400, 0) << QRectF();
    }
    void band()
    {
        QFETCH(int, slider1);
        QFETCH(int, slider2);
        QFETCH(double, viewWidth);
        QFETCH(QSize, picture);
        QFETCH(QRectF, band);
        const QRectF got = backstrip::Band(slider1, slider2, viewWidth, picture);
        QCOMPARE(got.isEmpty(), band.isEmpty());
        if (!band.isEmpty()) {
            QCOMPARE(got.x(), band.x());
            QCOMPARE(got.y(), band.y());
            QCOMPARE(got.width(), band.width());
            QCOMPARE(got.height(), band.height());
        }
    }

    void compose_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QList<QRgb>>("panel"); // the colours across the back panel, in order
        const QList<QRgb> all{Red, Green, Blue, Yellow};
        QTest::newRow("whole") << 0 << 4000 << all;
        QTest::newRow("middle half") << 1000 << 3000 << QList<QRgb>{Green, Blue};
        QTest::newRow("crossed") << 3000 << 1000 << QList<QRgb>{Green, Blue};
        QTest::newRow("right half") << 2000 << 4000 << QList<QRgb>{Blue, Yellow};
    }
    void compose()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QList<QRgb>, panel);
        DrawSurface strip;
        strip.setTwipsPerPixel(1440.0 / 25.4 / PxPerMm);
        strip.setScaleMode(DrawSurface::Millimeters);
        strip.BackColor = 0xFFFFFF;
        strip.setOuterSize(backstrip::Width, backstrip::Height);
        QVERIFY(backstrip::Compose(strip, spine(40, 400, Cyan), spine(40, 400, Magenta),
                                   stripes(400, 300, {Red, Green, Blue, Yellow}), left, right, 4000.0));
        const QImage img = strip.image();
        QCOMPARE(img.size(), QSize(int(std::lround(150 * PxPerMm)), int(std::lround(117 * PxPerMm))));
        const auto at = [&](double xmm, double ymm) { return img.pixel(int(xmm * PxPerMm), int(ymm * PxPerMm)); };
        // Left spine turned by a half turn: its top half is now at the bottom.
        QVERIFY(near(at(3, 20), qRgb(0, 0, 0)));
        QVERIFY(near(at(3, 100), Cyan));
        // Right spine as it is.
        QVERIFY(near(at(147, 20), Magenta));
        QVERIFY(near(at(147, 100), qRgb(0, 0, 0)));
        // The band between the cuts, stretched over the 138 mm panel.
        for (int i = 0; i < panel.size(); ++i) {
            const double x = 6 + 138.0 * (i + 0.5) / panel.size();
            QVERIFY2(near(at(x, 58), panel[i]), qPrintable(QStringLiteral("panel part %1").arg(i)));
        }
    }

    // An empty band composes nothing and leaves the strip as it was.
    void emptyBandLeavesTheStrip()
    {
        DrawSurface strip;
        strip.setTwipsPerPixel(1440.0 / 25.4 / PxPerMm);
        strip.setScaleMode(DrawSurface::Millimeters);
        strip.setOuterSize(backstrip::Width, backstrip::Height);
        strip.imageForWriting().fill(Qt::red);
        const QImage before = strip.image().copy();
        QVERIFY(!backstrip::Compose(strip, spine(40, 400, Cyan), spine(40, 400, Magenta), stripes(400, 300, {Green}),
                                    2000, 2000, 4000.0));
        QCOMPARE(strip.image(), before);
    }
};

QTEST_GUILESS_MAIN(BackStripTest)
#include "tst_backstrip.moc"
