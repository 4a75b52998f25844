// The face tools' controller on its own: a rig makes only the controls its
// view names (named as on the main window), over stand-alone faces that draw
// as the window's do; quarter-turn counts, flips and background colours.

#include "ControlRig.h"
#include "FaceRig.h"
#include "TestSupport.h"

#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "document/FaceView.h"
#include "editing/FaceTools.h"
#include "editing/Form4.h"
#include "model/AppState.h"
#include "model/LabelDocument.h"

#include <QtTest>

#include <memory>

using testsupport::numbered;
using testsupport::samePixels;

namespace {

const QRgb Red = qRgb(230, 20, 20), Blue = qRgb(30, 40, 220);

bool near(QRgb a, QRgb b, int tol = 24) { return testsupport::nearColour(a, b, tol); }

using testsupport::stripes;

// The design, the face tools' buttons on a bare window, the faces they work
// on, the window's dialog object and the controller over them.
struct ToolsRig {
    LabelDocument doc; // first: the faces, views and controller keep it
    controlrig::Window win;
    FaceArray<std::unique_ptr<FaceRig>> faces;
    CdlgEx cdlg;
    editing::ToolControls c;
    QList<Face> redrawn;
    std::unique_ptr<faceview::FaceViews> views;
    std::unique_ptr<editing::FaceToolsController> tools;

    ToolsRig()
    {
        using namespace controlrig;
        // The disc's background is white, as on the editing tests' windows.
        doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        for (Face f : AllFaces) {
            const FaceNames &n = namesOf(f);
            faces[f] = namedFace(doc, f);
            FaceRig &face = *faces[f];
            QWidget *page = win.page(f);
            c.faces[f] = {.view = face.view.get(),
                                  .work = face.work.get(),
                                  .source = face.source.get(),
                                  .rotL = win.button(page, n.rotL),
                                  .rotR = win.button(page, n.rotR),
                                  .flipH = win.button(page, n.flipH),
                                  .flipV = win.button(page, n.flipV),
                                  .color = win.button(page, n.color),
                                  .exportBtn = win.button(page, n.exportBtn)};
        }
        cdlg.hOwner = &win.top;
        c.owner = &win.top;
        c.cdlg = &cdlg;
        views = std::make_unique<faceview::FaceViews>(doc, [this](Face face) {
            redrawn << face;
            faces[face]->draw(doc.diskMask() == 1 ? 1 : 0);
        });
        tools = std::make_unique<editing::FaceToolsController>(doc, c, [](const QString &) { return false; });
        tools->install();
    }
    // Puts a picture into the face and draws it, as a load does (with its
    // turn and flip buttons usable).
    void put(Face face, const QImage &img)
    {
        doc.setSourceTag(face, QString());
        faces[face]->source->setPicture(img);
        for (QPushButton *b : {c.faces[face].rotL, c.faces[face].rotR, c.faces[face].flipH,
                               c.faces[face].flipV})
            b->setEnabled(true);
        faces[face]->draw();
    }
    const QImage &work(Face face) const { return faces[face]->work->surface().image(); }
};

} // namespace

class ToolControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ToolsRig> rig;
    QList<seam::Question> asked;
    QList<bool> dialogOpen; // App().DialogOpen when each question came
    QVariant colour;        // the colour dialog's answer; invalid = Cancel

    QList<seam::Question> colourQuestions() const
    {
        QList<seam::Question> r;
        for (const seam::Question &q : asked)
            if (q.kind == QLatin1String("color"))
                r << q;
        return r;
    }
    static uint colourAskedWith(const seam::Question &q)
    {
        return q.detail.toMap().value(QStringLiteral("color")).toUInt();
    }

private slots:
    void init()
    {
        App() = AppState();
        asked.clear();
        dialogOpen.clear();
        colour = QVariant();
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            asked << q;
            dialogOpen << App().DialogOpen;
            if (q.kind == QLatin1String("color"))
                return colour;
            return int(seam::vbOK);
        });
        rig = std::make_unique<ToolsRig>();
    }
    void cleanup()
    {
        rig.reset();
        seam::setAnswerer({});
    }

    // L, R, H and V wait for a picture; the strip picture is made, hidden.
    void startState()
    {
        for (const editing::ToolFace &f : rig->c.faces)
            for (QPushButton *b : {f.rotL, f.rotR, f.flipH, f.flipV})
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(rig->tools->Picture15 && rig->tools->Picture15->isHidden());
        QCOMPARE(rig->tools->InnerExportFile, QString());
    }

    // ---- Quarter turns

    void rotCountWraps_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("right");
        QTest::addColumn<int>("expected");
        QTest::newRow("left from 0") << 0 << false << 1;
        QTest::newRow("left from 2") << 2 << false << 3;
        QTest::newRow("left from 3 wraps") << 3 << false << 0;
        QTest::newRow("right from 0") << 0 << true << -1;
        QTest::newRow("right from -2") << -2 << true << -3;
        QTest::newRow("right from -3 wraps") << -3 << true << 0;
        QTest::newRow("right from 3") << 3 << true << 2;
        QTest::newRow("left from -3") << -3 << false << -2;
    }
    void rotCountWraps()
    {
        QFETCH(int, start);
        QFETCH(bool, right);
        QFETCH(int, expected);
        rig->put(Face::Inner, numbered(5, 4));
        rig->doc.setRotCount(Face::Inner, std::int16_t(start));
        rig->tools->bmp_rotate(*rig->c.faces[Face::Inner].source, right, Face::Inner);
        QCOMPARE(int(rig->doc.rotCount(Face::Inner)), expected);
        for (Face f : {Face::Front, Face::Back, Face::Disk})
            QCOMPARE(int(rig->doc.rotCount(f)), 0);
    }

    void rotCountByButtons()
    {
        rig->put(Face::Back, numbered(6, 2));
        QPushButton *l = rig->c.faces[Face::Back].rotL, *r = rig->c.faces[Face::Back].rotR;
        const int lefts[] = {1, 2, 3, 0};
        for (int expected : lefts) {
            l->click();
            QCOMPARE(int(rig->doc.rotCount(Face::Back)), expected);
        }
        const int rights[] = {-1, -2, -3, 0};
        for (int expected : rights) {
            r->click();
            QCOMPARE(int(rig->doc.rotCount(Face::Back)), expected);
        }
        l->click();
        r->click();
        QCOMPARE(int(rig->doc.rotCount(Face::Back)), 0);
        QCOMPARE(rig->redrawn, QList<Face>(10, Face::Back)); // each turn draws the face again
        QVERIFY(samePixels(rig->faces[Face::Back]->source->picture(), numbered(6, 2))); // four lefts, four rights, one each
    }

    void turnWithoutPictureDoesNothing()
    {
        rig->tools->bmp_rotate(*rig->c.faces[Face::Inner].source, true, Face::Inner);
        QVERIFY(rig->faces[Face::Inner]->source->picture().isNull());
        QCOMPARE(int(rig->doc.rotCount(Face::Inner)), 0);
        QVERIFY(!rig->tools->ProgressWindow()->isVisible());
        QCOMPARE(rig->tools->ProgressWindow()->parentWidget(), &rig->win.top); // the window owns it
    }

    // ---- Flips

    void flipsToggle_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("horizontal");
        for (Face f : AllFaces) {
            QTest::addRow("face %d H", f) << f << true;
            QTest::addRow("face %d V", f) << f << false;
        }
    }
    void flipsToggle()
    {
        QFETCH(Face, face);
        QFETCH(bool, horizontal);
        rig->doc.setDiskMask(0); // the whole picture, not only the disc
        // Left half red, right half blue; or top red, bottom blue.
        QImage pic = stripes(60, 60, {Red, Blue});
        if (!horizontal)
            pic = pic.transformed(QTransform().rotate(90)).mirrored(true, false);
        rig->put(face, pic);
        const editing::ToolFace &fc = rig->c.faces[face];
        const QImage before = rig->work(face).copy();
        const auto probe = [&](double fx, double fy) {
            const QImage &img = rig->work(face);
            return img.pixel(int(img.width() * fx), int(img.height() * fy));
        };
        const double ax = horizontal ? 0.2 : 0.4, ay = horizontal ? 0.4 : 0.2;
        QVERIFY(near(probe(ax, ay), Red));
        // What the set-up changed is drawn first (the event loop would).
        rig->views->flush();
        rig->redrawn.clear();

        (horizontal ? fc.flipH : fc.flipV)->click();
        const VbBool flag = horizontal ? rig->doc.flipH(face) : rig->doc.flipV(face);
        QCOMPARE(flag, VbTrue);
        QCOMPARE(horizontal ? rig->doc.flipV(face) : rig->doc.flipH(face), VbFalse);
        QVERIFY(near(probe(ax, ay), Blue));
        const QImage kept = rig->faces[face]->source->picture();
        QVERIFY(kept == pic || samePixels(kept, pic)); // the picture itself is not changed

        (horizontal ? fc.flipH : fc.flipV)->click();
        QCOMPARE(horizontal ? rig->doc.flipH(face) : rig->doc.flipV(face), VbFalse);
        QVERIFY(samePixels(rig->work(face), before));
        QCOMPARE(rig->redrawn, (QList<Face>{face, face}));
    }

    // ---- Background colours

    void colourOfFrontAndBack_data()
    {
        QTest::addColumn<Face>("face");
        QTest::newRow("front inner") << Face::Inner;
        QTest::newRow("front") << Face::Front;
        QTest::newRow("back") << Face::Back;
    }
    void colourOfFrontAndBack()
    {
        QFETCH(Face, face);
        const editing::ToolFace &fc = rig->c.faces[face];
        QCOMPARE(fc.view->BackColor(), OleColor(0xFFFFFF));
        const OleColor chosen = 0x00336699; // BGR: red 0x99, green 0x66, blue 0x33
        colour = uint(chosen);
        fc.color->click();
        QCOMPARE(colourQuestions().size(), 1);
        QCOMPARE(colourAskedWith(colourQuestions()[0]), 0xFFFFFFu); // opens on the present colour
        QVERIFY(dialogOpen.last());
        QVERIFY(!App().DialogOpen);
        QCOMPARE(rig->doc.backColorOf(face), chosen);
        QCOMPARE(fc.view->BackColor(), chosen);
        QCOMPARE(fc.work->BackColor(), chosen);
        const QImage &img = rig->work(face);
        QCOMPARE(img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF, 0x996633u);

        // Cancel: the colour and what the face shows stay.
        colour = QVariant();
        fc.color->click();
        QCOMPARE(colourAskedWith(colourQuestions().last()), uint(chosen));
        QCOMPARE(fc.view->BackColor(), chosen);
        QCOMPARE(fc.work->BackColor(), chosen);
        QCOMPARE(rig->work(face).pixel(10, 10) & 0xFFFFFF, 0x996633u);
        // The other faces keep theirs.
        for (Face f : {Face::Inner, Face::Front, Face::Back})
            if (f != face)
                QCOMPARE(rig->c.faces[f].view->BackColor(), OleColor(0xFFFFFF));
        QCOMPARE(rig->doc.diskBackColor(), OleColor(0xFFFFFF));
    }

    void colourOfDisc()
    {
        const editing::ToolFace &fc = rig->c.faces[Face::Disk];
        colour = uint(0x0000C000); // green
        fc.color->click();
        QCOMPARE(colourAskedWith(colourQuestions().last()), 0xFFFFFFu);
        QCOMPARE(rig->doc.diskBackColor(), OleColor(0x00C000));
        // The disc takes the colour, the square around it stays white.
        const QImage &img = rig->work(Face::Disk);
        QCOMPARE(img.pixel(img.width() / 2, img.height() / 3) & 0xFFFFFF, 0x00C000u);
        QCOMPARE(img.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(fc.view->BackColor(), OleColor(0xFFFFFF));
        QCOMPARE(fc.work->BackColor(), OleColor(0xFFFFFF));

        colour = QVariant();
        fc.color->click();
        QCOMPARE(rig->doc.diskBackColor(), OleColor(0x00C000));
        QCOMPARE(rig->work(Face::Disk).pixel(img.width() / 2, img.height() / 3) & 0xFFFFFF, 0x00C000u);
    }
};

QTEST_MAIN(ToolControllerTest)
#include "tst_toolcontroller.moc"
