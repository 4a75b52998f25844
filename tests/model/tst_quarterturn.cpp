// Quarter turns of a picture: the tiled turn against QImage's, the stops
// between bands of columns, the spare block that the next turn reuses, and
// the picture laid on white.
#include "model/QuarterTurn.h"

#include "TestSupport.h"

#include <QPainter>
#include <QtTest>


namespace {

using testsupport::samePixels;
using testsupport::noise;
using testsupport::numbered;

} // namespace

class QuarterTurnTest : public QObject {
    Q_OBJECT

private slots:
    // The turn shared out over the pool, tile by tile, gives QImage's pixels
    // for a picture that is not square and whose sides are no multiples of
    // the tiles, in both directions, band by band as the window turns.
    void tiledTurnMatchesQImage_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("right, wide") << true << 1237 << 523;
        QTest::newRow("left, wide") << false << 1237 << 523;
        QTest::newRow("right, tall") << true << 301 << 1999;
        QTest::newRow("left, tall") << false << 301 << 1999;
        QTest::newRow("left, one row") << false << 517 << 1;
    }
    void tiledTurnMatchesQImage()
    {
        QFETCH(bool, right);
        QFETCH(int, width);
        QFETCH(int, height);
        const QImage pic = noise(width, height, unsigned(width * 7 + height));
        QImage dst = TurnTarget(pic);
        QCOMPARE(dst.size(), QSize(height, width));
        for (int from = 0; from < width; from += 101)
            TurnColumns(pic, dst, right, from, from + 101);
        QVERIFY(samePixels(dst, pic.transformed(QTransform().rotate(right ? 90 : -90))));
    }

    // A turned picture that is let go leaves its memory to the next turn of a
    // picture of its size; the new turn overwrites all of it.
    void turnReusesFreedBuffer()
    {
        const QImage a = noise(1600, 700, 5), b = numbered(1600, 700);
        QImage first = TurnTarget(a);
        QVERIFY(!first.isNull());
        const uchar *memory = first.constBits();
        TurnColumns(a, first, true, 0, a.width());
        first = QImage();
        QImage second = TurnTarget(b);
        QCOMPARE(second.constBits(), memory);
        TurnColumns(b, second, false, 0, b.width());
        QVERIFY(samePixels(second, b.transformed(QTransform().rotate(-90))));
        second = QImage();
        ReleaseTurnBuffer();
    }

    // Once the spare is freed, the memory of a turned picture let go is freed
    // too, until the next turn; from then on it is kept again.
    void noSpareKeptAfterReleaseUntilNextTurn()
    {
        const QImage a = noise(1600, 700, 6);
        const qsizetype bytes = qsizetype(1600) * 700 * 4;
        QImage first = TurnTarget(a);
        QImage second = TurnTarget(a);
        QVERIFY(!first.isNull() && !second.isNull());
        ReleaseTurnBuffer();
        first = QImage();
        QCOMPARE(TurnBufferBytes(), qsizetype(0));
        QImage third = TurnTarget(a);
        QVERIFY(!third.isNull());
        second = QImage();
        QCOMPARE(TurnBufferBytes(), bytes);
        third = QImage();
        ReleaseTurnBuffer();
        QCOMPARE(TurnBufferBytes(), qsizetype(0));
    }

    // The turn in steps stops before the columns 100, 201, 302 ... and gives
    // QImage's turn when no stop ends it.
    void stepsStopEvery101Columns_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stops");
        QTest::newRow("one column") << true << 1 << 0;
        QTest::newRow("100 columns") << false << 100 << 0;
        QTest::newRow("101 columns") << true << 101 << 1;
        QTest::newRow("201 columns") << false << 201 << 1;
        QTest::newRow("202 columns") << true << 202 << 2;
        QTest::newRow("1237 columns") << false << 1237 << 12;
    }
    void stepsStopEvery101Columns()
    {
        QFETCH(bool, right);
        QFETCH(int, width);
        QFETCH(int, stops);
        const QImage pic = noise(width, 37, unsigned(width));
        QImage dst = TurnTarget(pic);
        QVERIFY(!dst.isNull());
        int seen = 0;
        QVERIFY(TurnInSteps(pic, dst, right, [&] {
            ++seen;
            return true;
        }));
        QCOMPARE(seen, stops);
        QVERIFY(samePixels(dst, pic.transformed(QTransform().rotate(right ? 90 : -90))));
    }

    // A stop that says no ends the turn there: the columns before the stop
    // are turned, none after it.
    void stopEndsTheTurn_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("endAtStop"); // 1: the first stop
        QTest::addColumn<int>("turned");    // columns turned when it ends
        QTest::newRow("right, first stop") << true << 1 << 100;
        QTest::newRow("left, first stop") << false << 1 << 100;
        QTest::newRow("right, third stop") << true << 3 << 302;
    }
    void stopEndsTheTurn()
    {
        QFETCH(bool, right);
        QFETCH(int, endAtStop);
        QFETCH(int, turned);
        const QImage pic = numbered(450, 23);
        QImage dst = TurnTarget(pic);
        QVERIFY(!dst.isNull());
        dst.fill(Qt::black);
        int seen = 0;
        QVERIFY(!TurnInSteps(pic, dst, right, [&] { return ++seen < endAtStop; }));
        QCOMPARE(seen, endAtStop);
        const QImage full = pic.transformed(QTransform().rotate(right ? 90 : -90));
        // Column x of the picture is row x (right turn) or row W - 1 - x (left) of the turn.
        for (int x = 0; x < pic.width(); ++x) {
            const int row = right ? x : pic.width() - 1 - x;
            const bool done = x < turned;
            for (int y = 0; y < dst.width(); ++y) {
                const QRgb want = done ? full.pixel(y, row) : qRgb(0, 0, 0);
                if ((dst.pixel(y, row) & 0xFFFFFF) != (want & 0xFFFFFF))
                    QFAIL(qPrintable(QStringLiteral("column %1").arg(x)));
            }
        }
    }

    // The turn reads the picture laid on white: transparent pixels become
    // white, opaque ones keep their colour, an opaque picture is kept as it is.
    void opaqueOnWhite()
    {
        QImage pic(3, 1, QImage::Format_ARGB32);
        pic.setPixel(0, 0, qRgba(0, 0, 0, 0));
        pic.setPixel(1, 0, qRgba(10, 200, 30, 255));
        pic.setPixel(2, 0, qRgba(0, 0, 0, 128));
        const QImage flat = OpaqueOnWhite(pic);
        QCOMPARE(flat.format(), QImage::Format_RGB32);
        QCOMPARE(flat.pixel(0, 0) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
        QCOMPARE(flat.pixel(1, 0) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
        QVERIFY(qRed(flat.pixel(2, 0)) > 100 && qRed(flat.pixel(2, 0)) < 160);
        const QImage opaque = numbered(5, 4);
        QVERIFY(samePixels(OpaqueOnWhite(opaque), opaque));
        QVERIFY(OpaqueOnWhite(QImage()).isNull());
        QVERIFY(TurnTarget(QImage()).isNull());
    }
};

QTEST_GUILESS_MAIN(QuarterTurnTest)
#include "tst_quarterturn.moc"
