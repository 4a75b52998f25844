// A face of the design as it is drawn: text boxes measured by a drawing
// surface, and the scene built from the design alone.

#include "model/DrawSurface.h"
#include "model/FaceLayout.h"
#include "model/LabelDocument.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <limits>

namespace {
using testsupport::makeText;

// The front inner face's view: units of 1.75 (1.7375) twips.
constexpr float innerScaleX = 1.75f, innerScaleY = 1.7375f;

// The front inner face of a design: three texts.
LabelDocument design()
{
    LabelDocument d;
    TextItem serif = makeText(QStringLiteral("Second line one\r\nand two   "), 1200, 2500, 18.25, 0x00336699);
    serif.FontName = QStringLiteral("DejaVu Serif");
    serif.FontBold = VbTrue;
    d.setTexts(Face::Inner, {TextItem(), makeText(QStringLiteral("First"), 600, 700, 20, 0x000000FF), serif,
                          makeText(QStringLiteral("   "), 300, 4000, 12)});
    return d;
}

// A surface at the work pictures' 300 pixels per inch.
void atWorkResolution(DrawSurface &s) { s.setTwipsPerPixel(4.8); }
} // namespace

class FaceLayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Every box is the text's size as the surface measures it in the text's
    // font, in single precision; the selected one is where its frame goes.
    void boxesAreMeasuredByTheSurface_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("none selected") << 0;
        QTest::newRow("second selected") << 2;
        QTest::newRow("blank text selected") << 3;
    }
    void boxesAreMeasuredByTheSurface()
    {
        QFETCH(int, selected);
        LabelDocument d = design();
        DrawSurface work;
        atWorkResolution(work);
        const std::optional<QRectF> box = MeasureTextBoxes(d, Face::Inner, work, selected, innerScaleX, innerScaleY);
        const float sx = innerScaleX, sy = innerScaleY;
        for (int i = 1; i <= 3; ++i) {
            const TextItem &it = d.texts(Face::Inner)[i];
            DrawSurface probe;
            atWorkResolution(probe);
            probe.setFontFromItem(it);
            const QString t = DrawnText(it);
            const float tw = float(probe.TextWidth(t)), th = float(probe.TextHeight(t));
            if (i == selected) {
                QVERIFY(box.has_value());
                QCOMPARE(box->left(), double(it.X1 / sx));
                QCOMPARE(box->top(), double(it.Y1 / sy));
                QCOMPARE(box->width(), double(tw / sx));
                QCOMPARE(box->height(), double(th / sy));
                QCOMPARE(it.X2, it.X1 / sx + tw / sx);
                QCOMPARE(it.Y2, it.Y1 / sy + th / sy);
            } else {
                QCOMPARE(it.X2, (it.X1 + tw) / sx);
                QCOMPARE(it.Y2, (it.Y1 + th) / sy);
            }
        }
        QCOMPARE(box.has_value(), selected != 0);
        // A blank text is zero wide and one line high.
        QCOMPARE(d.texts(Face::Inner)[3].X2, d.texts(Face::Inner)[3].X1 / sx);
        QVERIFY(d.texts(Face::Inner)[3].Y2 > d.texts(Face::Inner)[3].Y1 / sy);
        // The surface keeps the last text's font and colour.
        QCOMPARE(work.Font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(work.Font.pointSizeF(), 12.0);
        QCOMPARE(work.ForeColor, OleColor(0));
    }

    // Nothing is measured while a scale is 0, nor a text that cannot be
    // drawn; a face outside the four measures nothing.
    void unmeasurableBoxesStayAsTheyAre()
    {
        LabelDocument d = design();
        d.setTextBox(Face::Inner, 1, 11, d.texts(Face::Inner)[1].Y2);
        TextItem second = d.texts(Face::Inner)[2];
        second.X1 = std::numeric_limits<float>::infinity();
        second.X2 = 22;
        d.setText(Face::Inner, 2, second);
        DrawSurface work;
        atWorkResolution(work);
        QVERIFY(!MeasureTextBoxes(d, Face::Inner, work, 2, innerScaleX, innerScaleY).has_value());
        QCOMPARE(d.texts(Face::Inner)[2].X2, 22.0f);
        QVERIFY(d.texts(Face::Inner)[1].X2 != 11.0f);

        d.setTextBox(Face::Inner, 1, 11, d.texts(Face::Inner)[1].Y2);
        QVERIFY(!MeasureTextBoxes(d, Face::Inner, work, 2, 0, innerScaleY).has_value());
        QCOMPARE(d.texts(Face::Inner)[1].X2, 11.0f);
    }

    // A point selects the first text whose box holds it, edges included.
    void textAtPoint_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside the first") << 110.f << 110.f << 1;
        QTest::newRow("top-left edge") << 100.f << 100.f << 1;
        QTest::newRow("bottom-right edge") << 200.f << 150.f << 1;
        QTest::newRow("where both lie: the first") << 190.f << 140.f << 1;
        QTest::newRow("only the second") << 250.f << 170.f << 2;
        QTest::newRow("outside both") << 400.f << 400.f << 0;
        QTest::newRow("left of the first") << 99.f << 120.f << 0;
    }
    void textAtPoint()
    {
        QFETCH(float, x);
        QFETCH(float, y);
        QFETCH(int, expected);
        LabelDocument d;
        TextItem a = makeText(QStringLiteral("a"), 200, 400);
        a.X2 = 200;
        a.Y2 = 150;
        TextItem b = makeText(QStringLiteral("b"), 360, 520);
        b.X2 = 300;
        b.Y2 = 200;
        d.setTexts(Face::Back, {TextItem(), a, b});
        QCOMPARE(TextAt(d, Face::Back, x, y, 2, 4), expected);
        QCOMPARE(TextAt(d, Face::Front, x, y, 2, 4), 0); // a face without texts
    }

    // The scene is the design's: area, colours, picture use, flips, texts.
    void sceneIsTheDesigns()
    {
        LabelDocument d = design();
        d.setFaceSize(Face::Disk, QSizeF(6634, 6634), QSizeF(6574, 6574));
        d.setDiskOuterColor(0x00FF00);
        d.setBackColorOf(Face::Disk, 0x0000FF);
        d.setFlipH(Face::Disk, VbTrue);
        d.setSourceTag(Face::Disk, QString());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        FaceScene s = SceneOfDesign(d, Face::Disk, picture, false, true);
        QCOMPARE(s.face, Face::Disk);
        QCOMPARE(s.area, QSizeF(6574, 6574));
        QCOMPARE(s.backColor, OleColor(0x00FF00));
        QCOMPARE(s.diskBackColor, OleColor(0x0000FF));
        QVERIFY(s.pictureUsed);
        QCOMPARE(s.picture, picture);
        QVERIFY(s.flipH);
        QVERIFY(!s.flipV);
        QVERIFY(!s.diskMask);
        QVERIFY(s.edgeCircles);
        QVERIFY(s.texts == nullptr); // the disc has no texts

        d.setFaceSize(Face::Inner, QSizeF(6860.7, 6804), QSizeF(6800.7, 6744));
        d.setBackColorOf(Face::Inner, 0x123456);
        s = SceneOfDesign(d, Face::Inner, QImage(), true, false);
        QCOMPARE(s.area, QSizeF(6800.7, 6744));
        QCOMPARE(s.backColor, OleColor(0x123456));
        QCOMPARE(s.texts, &d.texts(Face::Inner));
    }
};

QTEST_MAIN(FaceLayoutTest)
#include "tst_facelayout.moc"
