/*
 * Draws single faces of a design and checks the work picture's pixels, the measured text boxes and
 * the selection frame. A test changes the document, lets the rig draw and samples the result: the
 * face is composed into the work picture, the text boxes are written back to the document, and the
 * view shows the picture stretched. Document colours are 0x00BBGGRR and pixels 0xRRGGBB, so red is
 * 0x0000FF in one and 0xFF0000 in the other. X1 and Y1 are in work twips, the box ends X2 and Y2
 * in view units.
 */
#include "TestSupport.h"
#include "document/FaceView.h"
#include "model/AppState.h"
#include "FaceRig.h"
#include "model/LabelDocument.h"

#include <QtTest>

#include <memory>

namespace {
// Has no alpha byte, so a pixel must be masked before it is compared with this.
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

using testsupport::quadrants;

// qRgb() and opaque pixels carry 0xFF in the alpha byte; dropping it lets them equal plain
// 0xRRGGBB constants.
QRgb rgb(QRgb c) { return c & 0xFFFFFF; }

bool near(QRgb a, QRgb b, int tol = 40) { return testsupport::nearColour(a, b, tol); }

// Bounding box (in pixels) of the pixels that differ from white.
QRect inkBox(const QImage &img)
{
    // The box starts inside out, so the first ink pixel sets all four edges, and x1 stays -1 when
    // the picture is blank.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != White) {
                x0 = std::min(x0, x); y0 = std::min(y0, y);
                x1 = std::max(x1, x); y1 = std::max(y1, y);
            }
    // A blank picture gives a null rectangle. Both corners belong to the box, so a single ink
    // pixel makes it 1 by 1.
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Counts near matches, so pixels at a glyph's edge that are blended with another colour may be
// left out.
int countColour(const QImage &img, QRgb c, int tol = 30)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(img.pixel(x, y) & 0xFFFFFF, c, tol))
                ++n;
    return n;
}
} // namespace

class RendererTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LabelDocument> doc; // the design the faces show, new for each test

private slots:
    void init()
    {
        // The rigs are locals of the tests, so none of them still refers to the old document when
        // it is replaced here.
        doc = std::make_unique<LabelDocument>();
        // A white disc without edge lines keeps the pixel checks free of marks that a test did not
        // ask for.
        doc->setBackColorOf(Face::Disk, 0xFFFFFF);
        doc->setDiskEdge(0);
    }

    void faceWithoutTextsDrawsBackgroundAndHidesFrame()
    {
        FaceRig r(*doc, Face::Inner, 3915, 3915, 6860.7, 6804);
        doc->setBackColorOf(Face::Inner, 0x0080FF); // orange, 0x00BBGGRR
        // The frame starts visible and with a grab offset, so the draw has something to hide and
        // something to leave alone.
        r.frame->setGrab(7, 3);
        r.frame->show();
        r.draw();
        QCOMPARE(rgb(r.workPixelAt(3000, 3000)), qRgb(0xFF, 0x80, 0x00) & 0xFFFFFF);
        // isVisibleTo tells the frame's own state even while the view is not on screen, where
        // isVisible() would be false anyway.
        QVERIFY(!r.frame->isVisibleTo(r.view.get()));
        QCOMPARE(r.frame->grabX(), std::int16_t(7)); // left alone without texts
        // The view shows the work picture, stretched.
        const QImage &v = r.view->surface().image();
        QVERIFY(near(v.pixel(v.width() / 2, v.height() / 2) & 0xFFFFFF, qRgb(0xFF, 0x80, 0x00)));
    }

    // Whether the picture is drawn and the colour under it are the document's,
    // whatever the controls' Tags and colours say.
    void pictureUseAndBackgroundComeFromTheDocument()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        QImage pic(50, 50, QImage::Format_RGB32);
        pic.fill(qRgb(200, 40, 40));
        r.source->setPicture(pic);
        // Control and document are set to opposite answers, so the result shows which of them was
        // asked.
        setTag(r.source.get(), QString()); // the control says "in use"
        r.work->setBackColor(0xFFFFFF);
        doc->setSourceTag(Face::Front, QStringLiteral("no")); // the picture is not used
        doc->setBackColorOf(Face::Front, 0x00C000); // green
        r.draw();
        QCOMPARE(rgb(r.workPixelAt(3000, 3000)), qRgb(0, 0xC0, 0) & 0xFFFFFF);
        doc->setSourceTag(Face::Front, QString()); // the picture is used
        r.draw();
        // An empty source tag means that the picture is used, and it then covers the green at this
        // point.
        QVERIFY(near(rgb(r.workPixelAt(3000, 3000)), qRgb(200, 40, 40)));
    }

    // A face is composed over the design's area, and the disc's colour
    // outside its circle is the design's, whatever its work picture says.
    void areaAndDiscOuterColourComeFromTheDocument()
    {
        FaceRig r(*doc, Face::Disk, 3915, 3915, 6804, 6804);
        // The area is the inside of the work picture: 6804 outside less 60 leaves 6744.
        QCOMPARE(doc->faceArea(Face::Disk), QSizeF(r.work->ScaleWidth(), r.work->ScaleHeight()));
        QCOMPARE(doc->faceSize(Face::Disk), QSizeF(6804, 6804));
        r.work->setBackColor(0xFFFFFF);
        doc->setDiskOuterColor(0x00C000); // green
        doc->setBackColorOf(Face::Disk, 0x0000FF);  // red
        r.draw();
        // 150 twips from both edges lies in the corner, outside the circle; 3372 in the next check
        // is half of 6744, the centre.
        QCOMPARE(rgb(r.workPixelAt(150, 150)), qRgb(0, 0xC0, 0) & 0xFFFFFF);
        QCOMPARE(rgb(r.workPixelAt(3372, 3372)), qRgb(0xFF, 0, 0) & 0xFFFFFF);

        doc->setFaceSize(Face::Disk, QSizeF(3000, 2000), QSizeF(2940, 1940));
        // Built from the document and an empty picture, with no control passed in, so these values
        // cannot come from the work picture.
        const FaceScene scene = SceneOfFace(*doc, QImage(), Face::Disk, 1);
        QCOMPARE(scene.area, QSizeF(2940, 1940));
        // For the disc, backColor holds the colour outside the circle, and the face's own
        // background goes to diskBackColor.
        QCOMPARE(scene.backColor, OleColor(0x00C000));
        QCOMPARE(scene.diskBackColor, OleColor(0x0000FF));
    }

    void flips_data()
    {
        QTest::addColumn<int>("flipH");
        QTest::addColumn<int>("flipV");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        // The test picture is red at the top left, green at the top right, blue at the bottom left
        // and yellow at the bottom right.
        QTest::newRow("none") << 0 << 0 << qRgb(255, 0, 0) << qRgb(255, 255, 0);
        // -1 is VbTrue. Flipped left to right, green comes to the top left and blue to the bottom
        // right.
        QTest::newRow("H") << -1 << 0 << qRgb(0, 255, 0) << qRgb(0, 0, 255);
        QTest::newRow("V") << 0 << -1 << qRgb(0, 0, 255) << qRgb(0, 255, 0);
        QTest::newRow("HV") << -1 << -1 << qRgb(255, 255, 0) << qRgb(255, 0, 0);
        // Only exactly True flips.
        QTest::newRow("H=1 is no flip") << 1 << 0 << qRgb(255, 0, 0) << qRgb(255, 255, 0);
    }
    void flips()
    {
        QFETCH(int, flipH);
        QFETCH(int, flipV);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        r.source->setPicture(quadrants());
        doc->setFlipH(Face::Front, VbBool(flipH));
        doc->setFlipV(Face::Front, VbBool(flipV));
        r.draw();
        const double sw = r.work->ScaleWidth(), sh = r.work->ScaleHeight();
        // Sampled 50 twips in from the corners, about ten pixels of 4.8 twips, which is well
        // inside a quadrant.
        QVERIFY(near(rgb(r.workPixelAt(50, 50)), topLeft & 0xFFFFFF));
        QVERIFY(near(rgb(r.workPixelAt(sw - 50, sh - 50)), bottomRight & 0xFFFFFF));
    }

    void flippedPictureSpansWidthLeftwardsToMinus60()
    {
        // Unflipped, the picture spans 0..Width-60; flipped left-right it spans
        // Width..-60, so its quadrant border moves 60 twips to the right.
        FaceRig r(*doc, Face::Front, 3915, 3915, 6060, 6060); // inner 6000 x 6000
        r.source->setPicture(quadrants(600, 600));
        r.draw();
        const double mid = (6060 - 60) / 2.0; // 3000
        // 15 twips are about three pixels, enough to step clear of colours blended at the quadrant
        // border.
        QVERIFY(near(rgb(r.workPixelAt(mid - 15, 100)), qRgb(255, 0, 0)));
        QVERIFY(near(rgb(r.workPixelAt(mid + 15, 100)), qRgb(0, 255, 0)));
        doc->setFlipH(Face::Front, VbTrue);
        r.draw();
        const double flippedMid = (6060 + -60) / 2.0 + 0; // centre of [-60, 6060] = 3000
        // The spans 0..6000 and 6060..-60 share the centre 3000, so the same two points now show
        // swapped colours.
        QVERIFY(near(rgb(r.workPixelAt(flippedMid - 15, 100)), qRgb(0, 255, 0)));
        QVERIFY(near(rgb(r.workPixelAt(flippedMid + 15, 100)), qRgb(255, 0, 0)));
    }

    void discWithoutPictureShowsFilledCircle()
    {
        FaceRig r(*doc, Face::Disk, 5535, 5535, 6633.9, 6633.9);
        doc->setBackColorOf(Face::Disk, 0x00FF00); // green
        // The mask is on, and the circle takes the face's background although no picture is
        // loaded.
        r.draw(1);
        const double c = r.work->ScaleWidth() / 2;
        QCOMPARE(rgb(r.workPixelAt(c, c)), qRgb(0, 255, 0) & 0xFFFFFF);
        QCOMPARE(rgb(r.workPixelAt(30, 30)), White); // outside the disc
    }

    void discMask_data()
    {
        QTest::addColumn<int>("maskMode");
        QTest::addColumn<bool>("cornerIsPicture");
        // Only 1 masks; the greyed state 2 counts as off, like 0.
        QTest::newRow("mask on") << 1 << false;
        QTest::newRow("unchecked") << 0 << true;
        QTest::newRow("greyed") << 2 << true;
    }
    void discMask()
    {
        QFETCH(int, maskMode);
        QFETCH(bool, cornerIsPicture);
        FaceRig r(*doc, Face::Disk, 5535, 5535, 6633.9, 6633.9);
        QImage pic(100, 100, QImage::Format_RGB32);
        pic.fill(qRgb(200, 40, 40));
        r.source->setPicture(pic);
        doc->setSourceTag(Face::Disk, QString()); // the picture is used
        r.draw(maskMode);
        const double c = r.work->ScaleWidth() / 2;
        QVERIFY(near(rgb(r.workPixelAt(c, c)), qRgb(200, 40, 40)));
        // 60 twips from both edges lies outside the circle, so the picture can show here only when
        // it is not masked.
        const QRgb corner = rgb(r.workPixelAt(60, 60));
        QCOMPARE(near(corner, qRgb(200, 40, 40)), cornerIsPicture);
        // Being unlike the picture is not enough: a masked corner must be exactly the white outer
        // colour.
        if (!cornerIsPicture)
            QCOMPARE(corner, White);
    }

    void faceIgnoresMaskMode()
    {
        FaceRig r(*doc, Face::Back, 5685, 4434, 7824.6, 6690.6);
        QImage pic(100, 100, QImage::Format_RGB32);
        pic.fill(qRgb(20, 40, 200));
        r.source->setPicture(pic);
        // Mode 1 cuts a disc's picture to the circle; on the back the picture has to reach the
        // corner.
        r.draw(1);
        QVERIFY(near(rgb(r.workPixelAt(60, 60)), qRgb(20, 40, 200)));
    }

    void edgeCirclesOnlyOnDisc_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<int>("check5");
        QTest::addColumn<bool>("circles");
        QTest::newRow("disc, on") << Face::Disk << 1 << true;
        QTest::newRow("disc, off") << Face::Disk << 0 << false;
        // The switch belongs to the disc, so the front shows no circles even with it on.
        QTest::newRow("front, on") << Face::Front << 1 << false;
    }
    void edgeCirclesOnlyOnDisc()
    {
        QFETCH(Face, face);
        QFETCH(int, check5);
        QFETCH(bool, circles);
        doc->setDiskEdge(BoxValue(check5));
        FaceRig r(*doc, face, 5535, 5535, 6633.9, 6633.9);
        // With white under the lines, a dark pixel on the disc can come only from an edge circle.
        doc->setBackColorOf(Face::Disk, 0xFFFFFF);
        r.draw(1);
        // Look along the horizontal through the centre for dark pixels 1000 twips
        // from the centre (the inner edge circle).
        const double c = r.work->ScaleWidth() / 2;
        bool dark = false;
        // Steps of 2 twips are finer than a pixel, so none is skipped, and 15 twips each way allow
        // for where the line is rounded to.
        for (double x = c + 1000 - 15; x <= c + 1000 + 15; x += 2)
            dark = dark || qRed(r.workPixelAt(x, c)) < 100;
        QCOMPARE(dark, circles);
    }

    void shadowOnlyWhenExactlyTrue_data()
    {
        QTest::addColumn<int>("shadowOn");
        QTest::addColumn<int>("dir");
        QTest::addColumn<bool>("offsetShadow");
        // -1 is the one value taken as True. Direction 0 throws the shadow south-west and 3
        // south-east, while 7 leaves it right under the text, which covers it.
        QTest::newRow("True, SW") << -1 << 0 << true;
        QTest::newRow("True, SE") << -1 << 3 << true;
        QTest::newRow("1 is not True") << 1 << 0 << false;
        QTest::newRow("False") << 0 << 0 << false;
        QTest::newRow("True, dir 7: under the text") << -1 << 7 << false;
    }
    void shadowOnlyWhenExactlyTrue()
    {
        QFETCH(int, shadowOn);
        QFETCH(int, dir);
        QFETCH(bool, offsetShadow);
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        TextItem t = makeText(QStringLiteral("MMMM"), 1500, 1500, 36, 0x000000);
        t.ShadowOn = VbBool(shadowOn);
        t.ShadowDir = std::int16_t(dir);
        t.ShadowColor = 0x0000FF; // red
        t.ShadowDist = 200;
        setTexts(*doc, Face::Front, {t});
        r.viewState().selText = 1;
        // Puts the frame where the selected text lies, with the position turned into view units.
        r.frame->Move(1500 / r.viewState().scaleX, 1500 / r.viewState().scaleY, 10, 10);
        r.draw();
        const QImage &img = r.work->surface().image();
        // The threshold of 50 below keeps a few reddish edge pixels from passing as a shadow.
        const int red = countColour(img, qRgb(255, 0, 0));
        QCOMPARE(red > 50, offsetShadow);
        if (offsetShadow) {
            // South-west lies left of the text, south-east right of it.
            const QRect box = inkBox(img);
            // 1500 / 4.8 gives pixel 312, the text's left edge. A shadow to the south-west starts
            // left of it, while one to the south-east leaves the box's left side where the text
            // begins.
            const int textLeftPx = int(1500 / 4.8);
            QCOMPARE(box.left() < textLeftPx, dir == 0);
        }
    }

    void emptyTextBoxIsZeroWideAndOneLineHigh()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        // Blanks at the ends are trimmed before measuring, which leaves nothing of the first text;
        // the A gives the height to expect.
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("    "), 600, 900, 20), makeText(QStringLiteral("A"), 600, 900, 20)});
        r.viewState().selText = 0;
        r.draw();
        const LabelDocument &d = *doc;
        const TextItem &e = d.texts(Face::Front)[1];
        const TextItem &a = d.texts(Face::Front)[2];
        // No width is added, so the box ends where it starts: 600 work twips, divided by the scale
        // into view units.
        QCOMPARE(e.X2, 600 / r.viewState().scaleX);
        // One line high: the same height as a one-line text in the same font.
        QCOMPARE(e.Y2, a.Y2);
        QVERIFY(e.Y2 > 900 / r.viewState().scaleY);
    }

    void textStartingWithCrLfStartsOneLineLower()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("AB"), 600, 600, 24)});
        r.draw();
        const QRect one = inkBox(r.work->surface().image());
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("\r\nAB"), 600, 600, 24)});
        r.draw();
        const QRect two = inkBox(r.work->surface().image());
        QVERIFY(!one.isNull() && !two.isNull());
        QCOMPARE(two.left(), one.left());
        DrawSurface probe;
        // The probe measures at the work picture's 4.8 twips per pixel, since font heights are
        // rounded to the resolution.
        probe.setTwipsPerPixel(4.8);
        probe.setFontFromItem(makeText(QStringLiteral("AB"), 0, 0, 24));
        // The height of an empty string is that of one line.
        const double lineTwips = probe.TextHeight(QString());
        // Pixels times 4.8 are twips; two pixels of slack cover the rounding of both tops.
        QVERIFY(std::abs((two.top() - one.top()) * 4.8 - lineTwips) <= 2 * 4.8);
        // Lines of a multi-line text start at the same left edge.
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("I\r\nI"), 600, 600, 24)});
        r.draw();
        const QRect stacked = inkBox(r.work->surface().image());
        // Stacked at one left edge, the two letters take the width of a single one, less than the
        // AB measured before.
        QVERIFY(stacked.width() < one.width());
    }

    // Every box is the text's width and height as the work picture measures
    // them in the text's font (single precision, as the project file keeps
    // it), and the work picture keeps the last text's font and colour.
    void boxesMeasuredByTheWorkPicture()
    {
        FaceRig r(*doc, Face::Inner, 3915, 3915, 6860.7, 6804);
        // The line break, the trailing blanks and the fractional size each put a different part of
        // the measuring to the test.
        TextItem last = makeText(QStringLiteral("Second line one\r\nand two   "), 1200, 2500, 18.25, 0x00336699);
        last.FontName = QStringLiteral("DejaVu Serif");
        last.FontBold = VbTrue;
        setTexts(*doc, Face::Inner, {makeText(QStringLiteral("First"), 600, 700, 20, 0x000000FF), last});
        // Runs once with nothing selected and once with the last text selected, since the
        // selection must not change a box.
        for (std::int16_t sel : {std::int16_t(0), std::int16_t(2)}) {
            r.viewState().selText = sel;
            r.draw();
            const LabelDocument &d = *doc;
            const float sx = r.viewState().scaleX, sy = r.viewState().scaleY;
            for (int i = 1; i <= 2; ++i) {
                const TextItem &it = d.texts(Face::Inner)[i];
                DrawSurface probe;
                // Taken from the work picture instead of a fixed number, so that the probe rounds
                // as the drawing does.
                probe.setTwipsPerPixel(r.work->surface().twipsPerPixel());
                probe.setFontFromItem(it);
                const QString t = it.Text.trimmed();
                // X1 plus the width is the right edge in work twips; dividing by the scale gives
                // the view units in which the box is kept.
                QCOMPARE(it.X2, (it.X1 + float(probe.TextWidth(t))) / sx);
                QCOMPARE(it.Y2, (it.Y1 + float(probe.TextHeight(t))) / sy);
            }
            const DrawSurface &w = r.work->surface();
            // The second text comes last in the list, so its serif font is the one left behind,
            // whichever text is selected.
            QCOMPARE(w.Font.family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(w.Font.pointSizeF(), 18.25);
            QVERIFY(w.Font.bold());
            QCOMPARE(w.ForeColor, OleColor(0x00336699));
        }
    }

    // Drawing reads the design and leaves every position alone, whatever the
    // selection frame shows.
    void drawingLeavesPositionsAlone()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("Hello"), 600, 700, 20)});
        for (std::int16_t sel : {std::int16_t(0), std::int16_t(1)}) {
            r.viewState().selText = sel;
            // A place that has nothing to do with the text, so a draw that copied the frame into
            // the document would be noticed.
            r.frame->Move(100, 200, 300, 400);
            r.draw();
            const LabelDocument &d = *doc;
            // Index 0 is the spare item, which a draw with selText 0 must not take for a selected
            // text.
            QCOMPARE(d.texts(Face::Front)[0].X1, 0.0f);
            QCOMPARE(d.texts(Face::Front)[1].X1, 600.0f);
            QCOMPARE(d.texts(Face::Front)[1].Y1, 700.0f);
            if (sel) { // the frame lies on the text
                QCOMPARE(r.frame->Left(), 600 / r.viewState().scaleX);
                QCOMPARE(r.frame->Left() + r.frame->Width(), d.texts(Face::Front)[1].X2);
            } else {
                // With nothing selected, the draw neither moves nor resizes the frame.
                QCOMPARE(r.frame->Left(), 100.0f);
                QCOMPARE(r.frame->Width(), 300.0f);
            }
        }
    }

    // Composing a face reads the design and writes none of it: the boxes are
    // measured only by the face view's redraw (DrawFace), and the work picture
    // keeps the font it had.
    void composingWritesNothingOfTheDesign()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("Hello"), 600, 700, 20, 0x0000FF)});
        r.viewState().selText = 1;
        // Measuring a text at 600, 700 could not give 7 and 8, so these values show whether the
        // box was written.
        doc->setTextBox(Face::Front, 1, 7, 8);
        r.frame->setGrab(12, 5);
        r.frame->Move(100, 200, 300, 400);
        // A font that the text does not use, so a change of the work picture's font would show.
        r.work->surface().Font = QFont(QStringLiteral("DejaVu Serif"));
        ComposeFace(*doc, *r.view, *r.work, r.source->record(), Face::Front, 0);
        // This reference is read again after r.draw() and must show the new box then, so it relies
        // on the draw updating the item in place.
        const TextItem &t = doc->texts(Face::Front)[1];
        QCOMPARE(t.X2, 7.0f);
        QCOMPARE(t.Y2, 8.0f);
        QCOMPARE(r.frame->grabX(), std::int16_t(12));
        QCOMPARE(r.frame->Left(), 100.0f);
        QCOMPARE(r.work->surface().Font.family(), QStringLiteral("DejaVu Serif"));
        // The text is drawn all the same.
        QVERIFY(countColour(r.work->surface().image(), qRgb(0xFF, 0, 0)) > 0);
        r.draw();
        // Now the box is measured: its right edge has to lie beyond the text's left edge in view
        // units, far from the 7 set above.
        QVERIFY(t.X2 > 600 / r.viewState().scaleX);
        QCOMPARE(r.work->surface().Font.family(), QStringLiteral("DejaVu Sans"));
    }

    // A drop stores the frame's place as the selected text's position; the
    // next draw shows it there.
    void droppedTextTakesTheFramePosition()
    {
        FaceRig r(*doc, Face::Front, 3915, 3915, 6860.7, 6804);
        setTexts(*doc, Face::Front, {makeText(QStringLiteral("Hello"), 600, 700, 20)});
        r.viewState().selText = 1;
        r.frame->setGrab(12, 5);
        // The frame's corner is stored as it stands; the grab offset of 12 and 5 does not enter
        // the result.
        r.frame->Move(1000, 1100, 5, 5);
        // Has to come before the draw: with a text selected, the draw moves the frame back to the
        // position held in the document.
        CommitDraggedText(*r.frame, *doc, Face::Front);
        r.draw();
        const LabelDocument &d = *doc;
        const TextItem &t = d.texts(Face::Front)[1];
        QCOMPARE(t.X1, 1000 * r.viewState().scaleX);
        QCOMPARE(t.Y1, 1100 * r.viewState().scaleY);
        QVERIFY(r.frame->Width() > 100); // resized to the text
        QCOMPARE(t.X2, r.frame->Left() + r.frame->Width());
        QCOMPARE(r.frame->grabX(), std::int16_t(0));
        const QRect box = inkBox(r.work->surface().image());
        // The ink's left edge is turned from pixels into twips, and 150 twips leave room for the
        // blank space before the first letter.
        QVERIFY(std::abs(box.left() * 4.8 - t.X1) < 150);
        // With nothing selected a drop stores nothing, not even in the spare.
        r.viewState().selText = 0;
        r.frame->Move(10, 10, 5, 5);
        // selText 0 would address the spare item at index 0, so the drop has to treat it as no
        // selection instead of using it as an index.
        CommitDraggedText(*r.frame, *doc, Face::Front);
        QCOMPARE(d.texts(Face::Front)[0].X1, 0.0f);
    }
};

QTEST_MAIN(RendererTest)
#include "tst_renderer.moc"
