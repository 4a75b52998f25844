// The face renderer on its own: scenes drawn onto QImages at different
// resolutions, without any window.

#include "model/DrawSurface.h"
#include "model/FaceRenderer.h"
#include "TestSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

using testsupport::quadrants;

// Draws the scene onto a white image of `pixels` with `pixelsPerTwip`.
QImage render(const FaceScene &s, QSize pixels, double pixelsPerTwip)
{
    QImage img(pixels, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(pixelsPerTwip, pixelsPerTwip);
    RenderFace(p, s);
    return img;
}

using testsupport::makeText;

QRect boxOf(const QImage &img, const std::function<bool(QRgb)> &hit)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (hit(img.pixel(x, y))) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

bool isRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }
bool isDark(QRgb p) { return qGray(p) < 128; }

} // namespace

class FaceRendererTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")), "fonts-dejavu-core is needed");
    }

    // The same design at 1 and 4 pixels per 15 twips gives the same picture,
    // the larger one scaled down.
    void sameDesignAtTwoResolutions()
    {
        QVector<TextItem> items{TextItem(), makeText(QStringLiteral("Hello\r\nWorld"), 600, 900, 28)};
        items[1].ShadowOn = VbTrue;
        items[1].ShadowDir = 3;
        items[1].ShadowDist = 45;
        items[1].ShadowColor = 0x808080;
        FaceScene s;
        s.face = Face::Front;
        s.area = QSizeF(6000, 4500);
        s.backColor = 0x00FFFF; // yellow
        s.pictureUsed = true;
        s.picture = quadrants(160, 120);
        s.texts = &items;
        const QImage small = render(s, QSize(400, 300), 1.0 / 15);
        const QImage large = render(s, QSize(1600, 1200), 4.0 / 15);
        const QImage down = large.scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double diff = 0;
        int bad = 0;
        for (int y = 0; y < small.height(); ++y)
            for (int x = 0; x < small.width(); ++x) {
                const QRgb a = small.pixel(x, y), b = down.pixel(x, y);
                const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                diff += d;
                bad += d > 200;
            }
        diff /= small.width() * small.height();
        QVERIFY2(diff < 6, qPrintable(QString::number(diff)));
        QVERIFY2(bad < 60, qPrintable(QString::number(bad)));
        // The text's ink lies where its twips say, at both resolutions.
        const QRect inkSmall = boxOf(small.copy(0, 0, 200, 150), isDark);
        const QRect inkLarge = boxOf(large.copy(0, 0, 800, 600), isDark);
        QVERIFY(!inkSmall.isNull() && !inkLarge.isNull());
        QVERIFY(std::abs(inkLarge.left() / 4.0 - inkSmall.left()) <= 1.0);
        QVERIFY(std::abs(inkLarge.top() / 4.0 - inkSmall.top()) <= 1.0);
    }

    // A mirrored picture covers exactly the area of the unflipped one.
    void flipsMirrorTheUnflippedArea_data()
    {
        QTest::addColumn<bool>("flipH");
        QTest::addColumn<bool>("flipV");
        QTest::addRow("left-right") << true << false;
        QTest::addRow("top-bottom") << false << true;
        QTest::addRow("both") << true << true;
    }
    void flipsMirrorTheUnflippedArea()
    {
        QFETCH(bool, flipH);
        QFETCH(bool, flipV);
        FaceScene s;
        s.area = QSizeF(6000, 4000);
        s.backColor = 0xFFFFFF;
        s.pictureUsed = true;
        s.picture = quadrants(600, 400); // one pixel per 10 twips: no scaling
        const QImage plain = render(s, QSize(600, 400), 0.1);
        s.flipH = flipH;
        s.flipV = flipV;
        const QImage flipped = render(s, QSize(600, 400), 0.1);
        const auto differing = [](const QImage &a, const QImage &b) {
            int n = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
            return n;
        };
        QCOMPARE(differing(plain, s.picture), 0);
        QCOMPARE(differing(flipped, plain.mirrored(flipH, flipV)), 0);
    }

    // The disc's circle and its edge circles have the disc's diameter on a
    // device whose scene has no inset (paper).
    void discCirclesAtTheDiscSize()
    {
        FaceScene s;
        s.face = Face::Disk;
        s.area = QSizeF(117 * 56.7, 117 * 56.7); // 6633.9 twips
        s.diskBackColor = 0x0000FF;              // red
        s.circleInset = 0;
        const double ppt = 0.1;                  // 663.39 pixels across
        const QImage img = render(s, QSize(700, 700), ppt);
        const QRect red = boxOf(img, isRed);
        QVERIFY(std::abs(red.width() - 663.39) <= 1.0);
        QVERIFY(std::abs(red.height() - 663.39) <= 1.0);

        // With a picture and the mask the picture shows only inside the disc;
        // the edge circles run on the disc's edge and 1000 twips round its centre.
        s.pictureUsed = true;
        s.picture = QImage(50, 50, QImage::Format_RGB32);
        s.picture.fill(Qt::red);
        s.diskMask = true;
        s.edgeCircles = true;
        s.edgePenTwips = 10; // one pixel here
        const QImage masked = render(s, QSize(700, 700), ppt);
        const QRect pic = boxOf(masked, isRed);
        QVERIFY(std::abs(pic.width() - 663.39) <= 2.0);
        QCOMPARE(masked.pixel(3, 3), qRgb(255, 255, 255)); // corner outside the disc
        const QRect ink = boxOf(masked, isDark);
        QVERIFY(std::abs(ink.width() - 663.39) <= 2.0);
        // The inner circle crosses the row through the centre 100 pixels from it.
        const int c = int(std::lround(331.7));
        bool inner = false;
        for (int x = c - 103; x <= c - 97; ++x)
            inner = inner || isDark(masked.pixel(x, c));
        QVERIFY(inner);

        // Without the mask the picture covers the whole square.
        s.diskMask = false;
        s.edgeCircles = false;
        const QImage unmasked = render(s, QSize(700, 700), ppt);
        QVERIFY(isRed(unmasked.pixel(3, 3)));
    }

    // A line drawn at once is the same as its characters drawn one after
    // another at their advances.
    void linesDrawnAtOnceMatchCharacters()
    {
        const TextItem it = makeText(QStringLiteral("AVATAR Wolf, yoyo"), 150, 150, 20);
        const QFont f = TextItemFont(it);
        QImage byLine(700, 120, QImage::Format_RGB32), byChar(700, 120, QImage::Format_RGB32);
        byLine.fill(Qt::white);
        byChar.fill(Qt::white);
        {
            QPainter p(&byLine);
            p.scale(0.1, 0.1);
            DrawTextItemAt(p, it);
        }
        {
            QPainter p(&byChar);
            p.scale(0.1, 0.1);
            const QFontMetricsF fm(f);
            double x = it.X1;
            for (const QChar ch : it.Text.trimmed()) {
                DrawTextLines(p, f, Qt::black, QPointF(x, it.Y1), QString(ch));
                x += fm.horizontalAdvance(QString(ch));
            }
        }
        int differing = 0;
        for (int y = 0; y < byLine.height(); ++y)
            for (int x = 0; x < byLine.width(); ++x)
                differing += std::abs(qGray(byLine.pixel(x, y)) - qGray(byChar.pixel(x, y))) > 64;
        QVERIFY2(differing <= 8, qPrintable(QString::number(differing)));
    }

    // CR returns to the text's left edge, LF goes one line down; the box is the
    // widest line by all lines.
    void lineBreaksAndBoxes()
    {
        const TextItem two = makeText(QStringLiteral("W\r\nWWW"), 300, 300);
        const TextItem one = makeText(QStringLiteral("WWW"), 300, 300);
        const QRectF b2 = LayoutTextBox(two), b1 = LayoutTextBox(one);
        QCOMPARE(b2.topLeft(), QPointF(300, 300));
        QVERIFY(qFuzzyCompare(b2.width(), b1.width()));
        QVERIFY(qFuzzyCompare(b2.height(), 2 * b1.height()));
        // A text that starts with CR LF starts one line lower.
        QImage img(400, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.scale(0.1, 0.1);
            DrawTextItemAt(p, makeText(QStringLiteral("\r\nX"), 300, 300));
        }
        const QRect ink = boxOf(img, isDark);
        QVERIFY(!ink.isNull());
        QVERIFY(ink.top() * 10 > 300 + b1.height());
        // Blank texts draw nothing and measure one line.
        QCOMPARE(LayoutTextBox(makeText(QStringLiteral("   "), 0, 0)).width(), 0.0);
        QVERIFY(LayoutTextBox(makeText(QStringLiteral("   "), 0, 0)).height() > 0);
    }

    // Values a project may hold that cannot be drawn are skipped, never
    // converted.
    void hostileNumbersAreSkipped_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("size");
        QTest::addColumn<int>("shadow");
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::addRow("nan x") << nan << 12.0f << 0;
        QTest::addRow("inf x") << inf << 12.0f << 0;
        QTest::addRow("-inf x") << -inf << 12.0f << 0;
        QTest::addRow("huge x") << 1e30f << 12.0f << 0;
        QTest::addRow("nan size") << 100.0f << nan << 0;
        QTest::addRow("inf size") << 100.0f << inf << 0;
        QTest::addRow("huge size") << 100.0f << 1e30f << 0;
        QTest::addRow("negative size") << 100.0f << -5.0f << 0;
        QTest::addRow("huge shadow") << 100.0f << 12.0f << std::numeric_limits<int>::max();
    }
    void hostileNumbersAreSkipped()
    {
        QFETCH(float, x);
        QFETCH(float, size);
        QFETCH(int, shadow);
        TextItem it = makeText(QStringLiteral("X"), x, 100, size);
        it.ShadowOn = VbTrue;
        it.ShadowDist = shadow;
        QVERIFY(!TextItemDrawable(it));
        QVERIFY(LayoutTextBox(it).isEmpty());
        QVector<TextItem> items{TextItem(), it};
        FaceScene s;
        s.area = QSizeF(3000, 3000);
        s.texts = &items;
        const QImage img = render(s, QSize(300, 300), 0.1);
        QVERIFY(boxOf(img, isDark).isNull());
    }

    // A picture painted at a lower resolution than it has is reduced once and
    // never beyond its own size.
    void picturesReducedToTheDevice()
    {
        const QImage big = quadrants(2000, 1000);
        QImage page(200, 100, QImage::Format_RGB32);
        QPainter p(&page);
        p.scale(0.1, 0.1);
        QCOMPARE(PictureSizeOnDevice(p, QRectF(0, 0, 2000, 1000)), QSize(200, 100));
        QCOMPARE(PictureSizeOnDevice(p, QRectF(0, 0, 2000, 1000), 0.05), QSize(100, 50));
        const QImage r1 = ReducedPicture(big, QSize(200, 100));
        QCOMPARE(r1.size(), QSize(200, 100));
        QCOMPARE(ReducedPicture(big, QSize(200, 100)).cacheKey(), r1.cacheKey());
        QCOMPARE(ReducedPicture(big, QSize(4000, 4000)).size(), big.size());
    }
};

QTEST_MAIN(FaceRendererTest)
#include "tst_facerenderer.moc"
