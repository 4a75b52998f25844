// The face views redraw from the document's changes: a change marks its face,
// the marked faces are drawn once at the end of a change burst or when the
// event loop next turns, and what the drawing itself writes does not mark the
// face again.

#include "document/FaceView.h"
#include "model/LabelDocument.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

#include <functional>

namespace {

TextItem text(const QString &s)
{
    TextItem t;
    t.Text = s;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = 12;
    return t;
}

// A document with its views, counting what they draw.
struct Views {
    LabelDocument doc;
    QList<Face> drawn;
    std::function<void(Face)> onDraw; // runs inside a drawing
    faceview::FaceViews views{doc, [this](Face face) {
                                  drawn << face;
                                  if (onDraw)
                                      onDraw(face);
                              }};
};

using Action = std::function<void(LabelDocument &)>;

} // namespace

class FaceViewsTest : public QObject {
    Q_OBJECT

private slots:
    // What one action draws, at the end of its burst and without one.
    void actionsDrawTheirFaces_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QList<Face>>("faces");
        QTest::newRow("flip of the back") << Action([](LabelDocument &d) { d.setFlipH(Face::Back, VbTrue); })
                                           << QList<Face>{Face::Back};
        QTest::newRow("three changes of one face")
            << Action([](LabelDocument &d) {
                   d.setFlipH(Face::Front, VbTrue);
                   d.setFlipV(Face::Front, VbTrue);
                   d.setBackColorOf(Face::Front, 0x0000FF);
               })
            << QList<Face>{Face::Front};
        QTest::newRow("two faces") << Action([](LabelDocument &d) {
            d.setRotCount(Face::Disk, 1);
            d.setBackColorOf(Face::Inner, 0x00FF00);
        }) << QList<Face>{Face::Inner, Face::Disk};
        QTest::newRow("Use Disk Mask: the disc") << Action([](LabelDocument &d) { d.setDiskMask(0); })
                                                 << QList<Face>{Face::Disk};
        QTest::newRow("Enable Edge of the disc: the disc") << Action([](LabelDocument &d) { d.setDiskEdge(0); })
                                                           << QList<Face>{Face::Disk};
        QTest::newRow("Enable Edge of the front: no face") << Action([](LabelDocument &d) { d.setFrontEdge(0); })
                                                           << QList<Face>{};
        QTest::newRow("Single sheet: no face") << Action([](LabelDocument &d) { d.setSingleSheet(1); })
                                               << QList<Face>{};
        QTest::newRow("a text of the inner face")
            << Action([](LabelDocument &d) { d.appendText(Face::Inner, text(QStringLiteral("x"))); })
            << QList<Face>{Face::Inner};
        QTest::newRow("a value already held") << Action([](LabelDocument &d) { d.setFlipH(Face::Back, VbFalse); })
                                              << QList<Face>{};
        QTest::newRow("a whole design") << Action([](LabelDocument &d) {
            LabelDocument other;
            other.setFlipH(Face::Back, VbTrue);
            d = other;
        }) << QList<Face>{Face::Inner, Face::Front, Face::Back, Face::Disk};
    }
    void actionsDrawTheirFaces()
    {
        QFETCH(Action, action);
        QFETCH(QList<Face>, faces);

        // In a burst: drawn once, when it ends, and not again a turn later.
        {
            Views v;
            {
                const LabelDocument::ChangeBurst burst(v.doc);
                action(v.doc);
                QCOMPARE(v.drawn, QList<Face>());
            }
            QCOMPARE(v.drawn, faces);
            QCoreApplication::processEvents();
            QCOMPARE(v.drawn, faces);
        }
        // Without a burst: drawn once, when the event loop turns.
        {
            Views v;
            action(v.doc);
            QCOMPARE(v.drawn, QList<Face>());
            QCoreApplication::processEvents();
            QCOMPARE(v.drawn, faces);
            QCoreApplication::processEvents();
            QCOMPARE(v.drawn, faces);
        }
    }

    // Bursts nest: only the outermost end draws; a turn of the event loop
    // inside a burst (a dialog) draws nothing.
    void nestedBurstsDrawOnce()
    {
        Views v;
        {
            const LabelDocument::ChangeBurst outer(v.doc);
            {
                const LabelDocument::ChangeBurst inner(v.doc);
                v.doc.setFlipV(Face::Back, VbTrue);
            }
            QCoreApplication::processEvents();
            QCOMPARE(v.drawn, QList<Face>());
            v.doc.setFlipH(Face::Back, VbTrue);
        }
        QCOMPARE(v.drawn, QList<Face>{Face::Back});
    }

    // The drawing measures the texts' boxes into the document: that change
    // does not mark the face again.
    void drawingsOwnChangesDoNotLoop()
    {
        Views v;
        v.doc.setTexts(Face::Front, {TextItem(), text(QStringLiteral("a"))});
        float box = 100;
        v.onDraw = [&](Face face) { v.doc.setTextBox(face, 1, box += 10, 50); };
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(v.drawn, QList<Face>{Face::Front});
    }

    // A face can be drawn at once (its selection changed, which the document
    // does not hold) and a page drawn when shown: flush(face) draws a marked
    // face only.
    void drawAndFlushOneFace()
    {
        Views v;
        v.doc.setFlipH(Face::Disk, VbTrue);
        v.views.flush(Face::Back);
        QCOMPARE(v.drawn, QList<Face>());
        v.views.flush(Face::Disk);
        QCOMPARE(v.drawn, QList<Face>{Face::Disk});
        QCoreApplication::processEvents();
        QCOMPARE(v.drawn, QList<Face>{Face::Disk});
        v.views.draw(Face::Inner);
        QCOMPARE(v.drawn, (QList<Face>{Face::Disk, Face::Inner}));
    }

    // Views that are gone draw nothing, also for a change they had marked.
    void goneViewsDrawNothing()
    {
        LabelDocument doc;
        int drawn = 0;
        {
            faceview::FaceViews views(doc, [&](Face) { ++drawn; });
            doc.setFlipH(Face::Front, VbTrue);
        }
        QCoreApplication::processEvents();
        doc.setFlipV(Face::Front, VbTrue);
        QCoreApplication::processEvents();
        QCOMPARE(drawn, 0);
    }
};

QTEST_MAIN(FaceViewsTest)
#include "tst_faceviews.moc"
