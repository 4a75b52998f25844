/*
 * Drives the selecting and dragging of texts on the faces and checks the outcome in the document,
 * the view state and the selection frame. A left press hit-tests the texts and shows the frame,
 * the next move records a grab offset, later moves shift the frame, and a release writes the
 * frame's place into the document and redraws. X1 and Y1 are in work picture units, while mouse
 * points, the frame, X2 and Y2 are in view units; scaleX and scaleY convert between them. New
 * texts are redrawn before a press, because the drawing measures the boxes that the press is
 * tested against.
 */
#include "ControlRig.h"
#include "FaceRig.h"
#include "Sandbox.h"
#include "document/FaceView.h"
#include "model/LabelDocument.h"

#include <array>
#include <cmath>
#include <memory>

namespace {
// Widget pixel of a point given in the view's units.
QPoint viewPixel(PictureBox *v, double x, double y)
{
    // QTest positions count from the widget's corner, border included, while the view's units
    // start inside it, so the border is added after rounding.
    return QPoint(int(std::lround(v->unitsToScreenPixels(x))) + v->borderPixels(),
                  int(std::lround(v->unitsToScreenPixels(y))) + v->borderPixels());
}
} // namespace

// A design and its four faces' views, work pictures and selection frames,
// sized as on the window, each view with the face view's selecting and
// dragging attached and redrawn as the window redraws a face.
class DraggingTest : public QObject {
    Q_OBJECT
    std::unique_ptr<LabelDocument> doc; // a new one for each test; the faces keep it
    // Declared after doc, so the rigs would also be destroyed before the document they were built
    // on.
    FaceArray<std::unique_ptr<FaceRig>> faces;

    void redraw(Face f) { faces[f]->draw(boxChecked(doc->diskMask())); }

private slots:
    void init()
    {
        doc = std::make_unique<LabelDocument>();
        for (Face f : AllFaces) {
            faces[f] = controlrig::namedFace(*doc, f);
            FaceRig &r = *faces[f];
            // The callback keeps the face by value and looks up its rig when it runs, so it must
            // not fire after cleanup has reset the faces.
            faceview::attach(*doc, {f, r.view.get(), r.frame, [this, f] { redraw(f); }});
            redraw(f);
            r.view->show();
            // A failed QVERIFY returns from init, and QTest then does not run the test itself.
            QVERIFY(QTest::qWaitForWindowExposed(r.view.get()));
        }
    }
    void cleanup()
    {
        // The rigs go before the document, since they hold on to it.
        for (auto &r : faces)
            r.reset();
        doc.reset();
    }

    void pressSelectsLowestIndexWithInclusiveEdges_data()
    {
        QTest::addColumn<QString>("where");
        // The expected number is an index into the face's text list, with 0 for nothing selected.
        QTest::addColumn<int>("selected");
        QTest::newRow("overlap picks the lower index") << "overlap" << 1;
        QTest::newRow("top-left corner") << "corner" << 2;
        QTest::newRow("right edge") << "right" << 2;
        QTest::newRow("bottom edge") << "bottom" << 2;
        QTest::newRow("just outside") << "outside" << 0;
    }
    void pressSelectsLowestIndexWithInclusiveEdges()
    {
        QFETCH(QString, where);
        QFETCH(int, selected);
        const Face f = Face::Front;
        const bool overlap = where == QLatin1String("overlap");
        // The two texts land at index 1 and 2, as index 0 is a spare item. For overlap the second
        // starts at 1500, 700, inside the first one's box; otherwise it lies well away at 3500,
        // 3000.
        setTexts(*doc, f, {makeText(QStringLiteral("First text"), 600, 600, 20),
                          makeText(QStringLiteral("Second"), overlap ? 1500 : 3500, overlap ? 700 : 3000, 20)});
        redraw(f);
        const LabelDocument &d = *doc;
        const TextItem &b = d.texts(f)[2];
        // X1 and Y1 are divided by the scale to reach view units. X2 and Y2 are already in them,
        // so the points below use those as they stand.
        const float left = b.X1 / view(f).scaleX, top = b.Y1 / view(f).scaleY;
        // The outside point keeps y on the inclusive bottom edge and goes 0.01 past the right one,
        // so x alone makes it miss.
        QPointF p;
        if (where == QLatin1String("overlap")) p = QPointF(left + 5, top + 5);
        else if (where == QLatin1String("corner")) p = QPointF(left, top);
        else if (where == QLatin1String("right")) p = QPointF(b.X2, (top + b.Y2) / 2);
        else if (where == QLatin1String("bottom")) p = QPointF((left + b.X2) / 2, b.Y2);
        else p = QPointF(b.X2 + 0.01f, b.Y2);
        // Without this a hit on the first text could win by its lower index and hide what the
        // tested edge does.
        if (where != QLatin1String("overlap"))
            QVERIFY(p.x() > d.texts(f)[1].X2 || p.y() > d.texts(f)[1].Y2); // outside the first box
        // The signal is emitted directly because a simulated click lands on whole pixels and could
        // not tell the edge from 0.01 beyond it.
        emit faces[f]->view->mouseDown(1, 0, float(p.x()), float(p.y()));
        QCOMPARE(int(view(f).selText), selected);
        QCOMPARE(tagOf(faces[f]->frame), selected ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(faces[f]->frame->isVisibleTo(faces[f]->view.get()), selected != 0);
    }

    void otherButtonsDoNothingButReleaseRedraws()
    {
        const Face f = Face::Inner;
        setTexts(*doc, f, {makeText(QStringLiteral("Text"), 600, 600, 20)});
        redraw(f);
        PictureBox *v = faces[f]->view.get();
        const TextItem &t = doc->texts(f)[1];
        // 30 view units at 15 per pixel are two pixels in from the text's top-left corner.
        const QPoint inside = viewPixel(v, t.X1 / view(f).scaleX + 30, t.Y1 / view(f).scaleY + 30);
        QTest::mousePress(v, Qt::RightButton, {}, inside);
        QCOMPARE(int(view(f).selText), 0);
        QCOMPARE(tagOf(faces[f]->frame), QStringLiteral("False"));
        QTest::mouseRelease(v, Qt::RightButton, {}, inside);
        QTest::mousePress(v, Qt::MiddleButton, {}, inside);
        QCOMPARE(int(view(f).selText), 0);
        QTest::mouseRelease(v, Qt::MiddleButton, {}, inside);
        // The release of any button redraws: a frame moved by code lands the text.
        QTest::mousePress(v, Qt::LeftButton, {}, inside);
        QCOMPARE(int(view(f).selText), 1);
        // No mouse move follows, so it is the release that has to carry the new place to the
        // document.
        faces[f]->frame->setLeft(1000);
        QTest::mouseRelease(v, Qt::RightButton, {}, inside);
        QCOMPARE(doc->texts(f)[1].X1, 1000 * view(f).scaleX);
        QCOMPARE(tagOf(faces[f]->frame), QStringLiteral("False"));
    }

    void dragMovesTheTextOnRelease()
    {
        const Face f = Face::Front;
        setTexts(*doc, f, {makeText(QStringLiteral("Drag me"), 600, 600, 20)});
        redraw(f);
        PictureBox *v = faces[f]->view.get();
        const LabelDocument &d = *doc;
        const float x0 = d.texts(f)[1].X1;
        // 45 view units are three pixels inside the text on both axes.
        const QPoint start = viewPixel(v, x0 / view(f).scaleX + 45, 600 / view(f).scaleY + 45);
        QTest::mousePress(v, Qt::LeftButton, {}, start);
        QTest::mouseMove(v, start + QPoint(2, 0));   // takes the grab offset
        // The grab move stores the distance from the frame's edge to the pointer and leaves the
        // frame where it is.
        QCOMPARE(faces[f]->frame->Left(), x0 / view(f).scaleX);
        QVERIFY(faces[f]->frame->grabX() != 0);
        QTest::mouseMove(v, start + QPoint(20, 10)); // the frame follows
        QTest::mouseMove(v, start + QPoint(40, 20));
        // Only the frame moved so far.
        QCOMPARE(d.texts(f)[1].X1, x0);
        QTest::mouseRelease(v, Qt::LeftButton, {}, start + QPoint(40, 20));
        // The offset is taken at 2 pixels and the drop is at 40, so the frame travels 38 pixels of
        // 15 twips, 570 in view units.
        const float dxViewTwips = 38 * 15; // from the grab move to the drop
        // The slack of two view twips covers the rounding of the grab offset to a whole number.
        QVERIFY(std::abs(d.texts(f)[1].X1 - (x0 + dxViewTwips * view(f).scaleX)) < 2 * view(f).scaleX);
        QCOMPARE(faces[f]->frame->grabX(), std::int16_t(0));
        QCOMPARE(tagOf(faces[f]->frame), QStringLiteral("False"));
    }

    // A stored offset of 0 doubles as the sign that none has been taken, so a grab within half a
    // unit of the frame's left edge is put off to the next move.
    void grabOffsetRoundingToZeroIsTakenAgain()
    {
        const Face f = Face::Front;
        setTexts(*doc, f, {makeText(QStringLiteral("Text"), 600, 600, 20)});
        redraw(f);
        const LabelDocument &d = *doc;
        SelectionShape *frame = faces[f]->frame;
        const float left = d.texts(f)[1].X1 / view(f).scaleX, top = d.texts(f)[1].Y1 / view(f).scaleY;
        emit faces[f]->view->mouseDown(1, 0, left + 10, top + 10);
        emit faces[f]->view->mouseMove(1, 0, left + 0.4f, top + 10); // rounds to 0: not taken
        QCOMPARE(faces[f]->frame->grabX(), std::int16_t(0));
        QCOMPARE(frame->Left(), left);
        emit faces[f]->view->mouseMove(1, 0, left + 100, top + 10); // taken now, frame still
        QCOMPARE(faces[f]->frame->grabX(), std::int16_t(100));
        QCOMPARE(frame->Left(), left);
        // The pointer is at 300 and the offset is 100, which puts the frame 200 past its start.
        emit faces[f]->view->mouseMove(1, 0, left + 300, top + 10); // follows
        QCOMPARE(frame->Left(), left + 200);
        // Moves without the left button change nothing.
        emit faces[f]->view->mouseMove(0, 0, left + 900, top + 10);
        // With the left button held, the last move would have taken the frame to left + 800.
        QCOMPARE(frame->Left(), left + 200);
    }

    void dropOffTheViewStoresThePosition()
    {
        const Face f = Face::Back;
        setTexts(*doc, f, {makeText(QStringLiteral("Far"), 600, 600, 20)});
        redraw(f);
        const LabelDocument &d = *doc;
        const float left = 600 / view(f).scaleX, top = 600 / view(f).scaleY;
        emit faces[f]->view->mouseDown(1, 0, left + 10, top + 10);
        emit faces[f]->view->mouseMove(1, 0, left + 20, top + 20);
        // Less the offset of 20, the frame's corner goes to 8980, 6980, far outside the view, and
        // is not held back at its border.
        emit faces[f]->view->mouseMove(1, 0, 9000, 7000);
        emit faces[f]->view->mouseUp(1, 0, 9000, 7000);
        QCOMPARE(d.texts(f)[1].X1, (9000 - 20) * view(f).scaleX); // less the grab offset
        QVERIFY(d.texts(f)[1].X1 > faces[f]->work->ScaleWidth());
        // It is hit-tested where it now lies.
        view(f).selText = 0;
        // This point is 15 view units inside the corner at 8980, 6980. The selection was cleared
        // first, so the 1 below has to come from this press.
        emit faces[f]->view->mouseDown(1, 0, 9000 - 5, 7000 - 5);
        QCOMPARE(int(view(f).selText), 1);
    }

    void eachFaceUsesItsOwnScale()
    {
        // A front inner sheet narrower than the front.
        PictureBox &innerWork = *faces[Face::Inner]->work;
        innerWork.setOuterSize(60 * TwipsPerMm, 120 * TwipsPerMm);
        takeFaceSize(*doc, Face::Inner, innerWork);
        // The scale is work width over view width, so it must be computed again once the work
        // picture has a new size.
        view(Face::Inner).scaleX = float(faces[Face::Inner]->work->ScaleWidth() / faces[Face::Inner]->view->ScaleWidth());
        QVERIFY(view(Face::Inner).scaleX < view(Face::Front).scaleX * 0.6f);
        for (Face f : {Face::Inner, Face::Front}) {
            setTexts(*doc, f, {makeText(QStringLiteral("Scale"), 2000, 600, 20)});
            redraw(f);
        }
        // The same X1 of 2000 lies further right in the view under the smaller scale, so innerLeft
        // is the greater of the two.
        const float innerLeft = 2000 / view(Face::Inner).scaleX;
        const float frontLeft = 2000 / view(Face::Front).scaleX;
        // Between the two left edges: a hit on the front, a miss on the front inner.
        const float x = (innerLeft + frontLeft) / 2;
        emit faces[Face::Front]->view->mouseDown(1, 0, x, 600 / view(Face::Front).scaleY + 5);
        QCOMPARE(int(view(Face::Front).selText), 1);
        emit faces[Face::Inner]->view->mouseDown(1, 0, x, 600 / view(Face::Inner).scaleY + 5);
        QCOMPARE(int(view(Face::Inner).selText), 0);
    }

    void faceWithoutTextsIgnoresPresses()
    {
        const Face f = Face::Disk;
        emit faces[f]->view->mouseDown(1, 0, 100, 100);
        QCOMPARE(tagOf(faces[f]->frame), QStringLiteral("False"));
        // With nothing selected, a move with the left button held takes no grab offset either.
        emit faces[f]->view->mouseMove(1, 0, 200, 200);
        QCOMPARE(faces[f]->frame->grabX(), std::int16_t(0));
    }

private:
    // The state of a face's view: its scale and its selected text.
    FaceViewState &view(Face f) { return faces[f]->frame->viewState(); }
};

SW_TEST_MAIN(DraggingTest)
#include "tst_dragging.moc"
