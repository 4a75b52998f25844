// The face options' controller on its own: a rig makes only the controls its
// view names (named as on the main window) and records what the controller
// asks of the window.

#include "ControlRig.h"

#include "document/FaceWidgets.h"
#include "document/FaceView.h"
#include "editing/FaceOptions.h"
#include "model/LabelDocument.h"

#include <QtTest>

#include <memory>

using namespace controlrig;

namespace {

// A control's own Enabled state (its tab page may be disabled while hidden).
bool selfEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// The face options' controls, the controller over them, and the redraws and
// scanner answers of a window that is not there.
struct OptionsRig {
    // Declared first, so it is destroyed last: the views, the image controls and the controller
    // are all built over this document.
    LabelDocument doc; // the design the boxes show
    Window win;
    editing::OptionControls c;
    // One entry per redraw, in order, so comparing the whole list also catches a face that is
    // drawn twice. It stands before the views because their callback appends to it.
    QList<Face> redrawn;
    // The faces drawn from the document, as the window's views are.
    faceview::FaceViews views{doc, [this](Face face) { redrawn << face; }};
    // The controller gets a callback that reads this on every call, so a test can change the
    // answer after the rig has been built.
    bool scanner = false;
    std::unique_ptr<editing::FaceOptionsController> options;

    // The callbacks capture this rig's address, so the rig must stay where it was built; the test
    // class holds it by pointer for that reason. All the controls are made before the controller,
    // and install() comes last.
    OptionsRig()
    {
        for (Face f : AllFaces) {
            const FaceNames &n = namesOf(f);
            QWidget *page = win.page(f);
            editing::OptionFace &o = c.faces[f];
            o.view = win.view(f);
            o.work = win.work(f);
            o.source = win.named(new ImageControl(&win.top, doc, f), n.source);
            o.nameBox = win.named(new QWidget(&win.top), n.nameBox);
            o.nameBox->hide();
            // The box starts ticked. That matters to the tests, because a check box signals only a
            // change: unticking it has to be a real one.
            o.useImage = win.check(page, n.useImage, true, false);
            o.load = win.button(page, n.load);
            o.acquire = win.button(page, n.acquire);
            // Matches the scanner flag, which also starts false.
            o.acquire->setEnabled(false);
            o.exportBtn = win.button(page, n.exportBtn);
            o.color = win.button(page, n.color);
            o.addText = win.button(page, n.addText);
            o.editText = win.button(page, n.editText);
            o.delText = win.button(page, n.delText);
            o.rotL = win.button(page, n.rotL);
            o.rotR = win.button(page, n.rotR);
            o.flipH = win.button(page, n.flipH);
            o.flipV = win.button(page, n.flipV);
        }
        QWidget *front = win.page(Face::Front), *disk = win.page(Face::Disk);
        c.Check10 = win.check(front, "Check10", true, true);
        c.Check2 = win.check(front, "Check2", false, true);
        c.Check8 = win.check(front, "Check8", false, true);
        c.Check5 = win.check(disk, "Check5", true, true);
        c.Check9 = win.check(disk, "Check9", true, false);
        c.Picture18 = win.named(new QWidget(front), "Picture18");
        c.Picture18->hide();
        c.Line3 = win.named(new LineControl(c.faces[Face::Front].view), "Line3");
        // Equal X values make the line upright. Coordinates run at 15 units to a pixel, so 3915 is
        // pixel 261, which is the right edge of the front view at its normal size.
        c.Line3->X1 = c.Line3->X2 = 3915;
        c.Line3->Y2 = 3900;
        c.Line3->relayout();
        options = std::make_unique<editing::FaceOptionsController>(
            c, editing::OptionWindow{&win.top, [this] { return scanner; }}, doc);
        options->install();
    }

    // Looks a control up by object name anywhere below the top window. A wrong name ends the run
    // through qFatal, so callers may use the result without a null check.
    QWidget *ctl(const char *name)
    {
        QWidget *w = win.top.findChild<QWidget *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void setEnabled(std::initializer_list<const char *> names, bool on)
    {
        for (const char *n : names)
            ctl(n)->setEnabled(on);
    }
    // Names whose own Enabled state differs from `on`.
    QStringList notEnabled(std::initializer_list<const char *> names, bool on)
    {
        // Collects the offending names instead of returning a bool, so a failed comparison with an
        // empty list prints which controls are wrong.
        QStringList wrong;
        for (const char *n : names)
            if (selfEnabled(ctl(n)) != on)
                wrong << QLatin1String(n);
        return wrong;
    }
};

} // namespace

// Qt Test calls init() and cleanup() around every data row as well as every plain test, so no
// state of the controls or the document carries over between rows.
class OptionControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<OptionsRig> rig;

private slots:
    void init()
    {
        rig = std::make_unique<OptionsRig>();
        rig->doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        // The faces as a window that has started shows them.
        rig->views.flush();
        // Building the rig and flushing the views may already have recorded redraws. Dropping them
        // lets each test compare against just what it caused itself.
        rig->redrawn.clear();
    }
    void cleanup() { rig.reset(); }

    // In the last two rows the buttons and the box differ, so a controller that restored both from
    // a single saved state would fail.
    void doubleSize_data()
    {
        QTest::addColumn<bool>("buttonsWereEnabled");
        QTest::addColumn<bool>("checkWasEnabled");
        QTest::addColumn<bool>("twain");
        QTest::newRow("fresh face, no scanner") << false << false << false;
        QTest::newRow("picture loaded, scanner") << true << true << true;
        QTest::newRow("buttons on, box off, no scanner") << true << false << false;
        QTest::newRow("buttons off, box on, scanner") << false << true << true;
    }
    // Goes through a full round trip: ticking Check2 widens the front and locks controls, and
    // unticking it must bring back both the geometry and the Enabled states found at the start.
    void doubleSize()
    {
        QFETCH(bool, buttonsWereEnabled);
        QFETCH(bool, checkWasEnabled);
        QFETCH(bool, twain);
        OptionsRig &r = *rig;
        r.scanner = twain;
        r.ctl("Command15")->setEnabled(twain);
        // The four buttons are set alike because the controller keeps one flag for all of them,
        // SavedInnerButtonsEnabled; the box has a flag of its own.
        r.setEnabled({"Command43", "Command44", "Command51", "Command53"}, buttonsWereEnabled);
        r.ctl("Check6")->setEnabled(checkWasEnabled);

        auto *p3 = qobject_cast<PictureBox *>(r.ctl("Picture3"));
        auto *p10 = qobject_cast<PictureBox *>(r.ctl("Picture10"));
        auto *p11 = qobject_cast<PictureBox *>(r.ctl("Picture11"));
        QWidget *image1 = r.ctl("Image1"), *image3 = r.ctl("Image3");
        QVERIFY(p3 && p10 && p11);
        // Lower-case geometry is in pixels, while Width() and Height() are in units of 15 to a
        // pixel. Both are kept, since the way back must be exact in each.
        const QRect viewGeo = p10->geometry(), image1Geo = image1->geometry();
        const double viewW = p10->Width(), viewH = p10->Height(), workW = p11->Width(), workH = p11->Height();
        const QSize workPixels = p11->surface().image().size();
        QCOMPARE(r.c.Line3->X1, 3915.0);

        // On: the front spreads over the front inner's place.
        r.c.Check2->setChecked(true);
        QCOMPARE(p10->x(), p3->x());
        QCOMPARE(image1->x(), image3->x());
        QCOMPARE(p10->Width(), 2 * viewW);
        QCOMPARE(p10->Height(), viewH);
        QCOMPARE(p11->Width(), 2 * workW);
        QCOMPARE(p11->Height(), workH);
        QCOMPARE(image1->width(), 2 * image1Geo.width());
        // The pixel width is rounded from the doubled units, not doubled from rounded pixels. For
        // a view 3915 wide: 2 * 3915 / 15 = 522.
        QCOMPARE(p10->width(), int(std::lround(2 * viewW / 15)));
        // isHidden() reports the widget's own hidden flag, so the check holds whether or not the
        // window is on screen; isVisible() would depend on the parents too.
        QVERIFY(p3->isHidden());
        // Half the doubled width is the old full width, so the coordinate keeps its value: 7830 /
        // 2 = 3915. What was the right edge is now the middle of the wide view.
        QCOMPARE(r.c.Line3->X1, p10->Width() / 2);
        QCOMPARE(r.c.Line3->X2, p10->Width() / 2);
        QVERIFY(std::abs(r.c.Line3->geometry().center().x() - p10->width() / 2) <= 3);
        // Check8 is among the locked controls: single sheet cannot be chosen while double size is
        // on. The single sheet test expects the same of Check2 the other way round.
        QCOMPARE(r.notEnabled({"Command30", "Command5", "Command15", "Command24", "Command25", "Command26", "Command32",
                               "Command43", "Command44", "Command51", "Command53", "Check8", "Check6"},
                              false),
                 QStringList());
        QCOMPARE(r.options->SavedInnerButtonsEnabled, buttonsWereEnabled);
        QCOMPARE(r.options->SavedInnerCheckEnabled, checkWasEnabled);
        QCOMPARE(r.redrawn, QList<Face>{Face::Front}); // the front, at the doubled size
        QCOMPARE(int(rig->doc.doubleSize()), 1);

        // Off: the design comes back exactly, with the saved states.
        r.redrawn.clear();
        r.c.Check2->setChecked(false);
        QCOMPARE(p10->geometry(), viewGeo);
        QCOMPARE(image1->geometry(), image1Geo);
        QCOMPARE(p10->Width(), viewW);
        QCOMPARE(p11->Width(), workW);
        QCOMPARE(p11->surface().image().size(), workPixels);
        QVERIFY(!p3->isHidden());
        QCOMPARE(r.notEnabled({"Command5", "Command24", "Command25", "Command26", "Command30", "Command32", "Check8"},
                              true),
                 QStringList());
        QCOMPARE(selfEnabled(r.ctl("Command15")), twain);
        QCOMPARE(r.notEnabled({"Command43", "Command44", "Command51", "Command53"}, buttonsWereEnabled), QStringList());
        QCOMPARE(selfEnabled(r.ctl("Check6")), checkWasEnabled);
        QCOMPARE(r.c.Line3->X1, 3915.0); // the old half width: the right edge again
        QCOMPARE(r.redrawn, QList<Face>{Face::Front});
        QCOMPARE(int(rig->doc.doubleSize()), 0);
        // The front view's right edge meets the place the front inner's source image spans.
        QCOMPARE(image1->x(), image3->x() + image3->width());
    }

    void singleSheet_data()
    {
        QTest::addColumn<bool>("buttonsWereEnabled");
        QTest::addColumn<bool>("checkWasEnabled");
        QTest::addColumn<bool>("twain");
        QTest::newRow("fresh face, no scanner") << false << false << false;
        QTest::newRow("picture loaded, scanner") << true << true << true;
        QTest::newRow("mixed, no scanner") << true << false << false;
    }
    // Single sheet covers the front view with Picture18 and locks the front's controls. Unlike
    // double size it changes no face's picture, so the redraw list must stay empty through both
    // switches.
    void singleSheet()
    {
        QFETCH(bool, buttonsWereEnabled);
        QFETCH(bool, checkWasEnabled);
        QFETCH(bool, twain);
        OptionsRig &r = *rig;
        r.scanner = twain;
        r.ctl("Command14")->setEnabled(twain);
        r.setEnabled({"Command46", "Command45", "Command54", "Command52"}, buttonsWereEnabled);
        r.ctl("Check7")->setEnabled(checkWasEnabled);

        r.c.Check8->setChecked(true);
        QVERIFY(!r.c.Picture18->isHidden());
        // The rig gives Picture18 no place of its own, so a match shows that the controller laid
        // it over the view.
        QCOMPARE(r.c.Picture18->geometry(), r.ctl("Picture10")->geometry());
        QCOMPARE(r.notEnabled({"Command3", "Command33", "Command14", "Command29", "Command28", "Command27", "Command31",
                               "Command46", "Command45", "Command54", "Command52", "Check7", "Check2"},
                              false),
                 QStringList());
        QCOMPARE(int(rig->doc.singleSheet()), 1);

        r.c.Check8->setChecked(false);
        QVERIFY(r.c.Picture18->isHidden());
        QCOMPARE(r.notEnabled({"Command3", "Command33", "Command29", "Command28", "Command27", "Command31", "Check2"},
                              true),
                 QStringList());
        QCOMPARE(selfEnabled(r.ctl("Command14")), twain);
        QCOMPARE(r.notEnabled({"Command46", "Command45", "Command54", "Command52"}, buttonsWereEnabled), QStringList());
        QCOMPARE(selfEnabled(r.ctl("Check7")), checkWasEnabled);
        QCOMPARE(int(rig->doc.singleSheet()), 0);
        QCOMPARE(r.redrawn, QList<Face>()); // nothing is redrawn
    }

    void useImage_data()
    {
        QTest::addColumn<Face>("face");
        for (Face f : AllFaces)
            QTest::newRow(namesOf(f).useImage) << f;
    }
    void useImage()
    {
        QFETCH(Face, face);
        OptionsRig &r = *rig;
        const FaceNames &n = namesOf(face);
        auto *box = qobject_cast<QCheckBox *>(r.ctl(n.useImage));
        QWidget *source = r.ctl(n.source);
        QVERIFY(box);
        // One button is disabled beforehand to show that ticking the box enables all four whatever
        // they were before. No earlier state is saved here, in contrast to double size.
        r.ctl(n.flipV)->setEnabled(false);

        box->setChecked(false);
        // The off state is kept twice, as the tag "no" on the source control and in the document,
        // and the two must agree. An empty tag means the picture is used.
        QCOMPARE(tagOf(source), QStringLiteral("no"));
        QCOMPARE(rig->doc.sourceTag(face), QStringLiteral("no"));
        QVERIFY(!rig->doc.pictureUsed(face));
        QCOMPARE(int(rig->doc.useImageBox(face)), 0);
        QCOMPARE(r.notEnabled({n.flipH, n.flipV, n.rotL, n.rotR}, false), QStringList());
        QCOMPARE(r.redrawn, QList<Face>{face});

        box->setChecked(true);
        QCOMPARE(tagOf(source), QString());
        QCOMPARE(rig->doc.sourceTag(face), QString());
        QVERIFY(rig->doc.pictureUsed(face));
        QCOMPARE(int(rig->doc.useImageBox(face)), 1);
        QCOMPARE(r.notEnabled({n.flipH, n.flipV, n.rotL, n.rotR}, true), QStringList());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(r.redrawn, (QList<Face>{face, face}));

        // Greyed counts as on.
        box->setChecked(false);
        box->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(tagOf(source), QString());
        QVERIFY(rig->doc.pictureUsed(face));
        // The document counts 0 clear, 1 ticked, 2 greyed. Qt::CheckState has the last two the
        // other way round, with PartiallyChecked 1 and Checked 2, so a plain cast between them
        // would swap the meanings.
        QCOMPARE(int(rig->doc.useImageBox(face)), 2);
        QCOMPARE(r.notEnabled({n.flipH, n.flipV, n.rotL, n.rotR}, true), QStringList());
        // The other faces are left alone.
        for (Face f : AllFaces)
            if (f != face)
                QCOMPARE(int(rig->doc.useImageBox(f)), 1);
    }

    void enableEdgeOfTheFront()
    {
        OptionsRig &r = *rig;
        PictureBox *front = r.c.faces[Face::Front].view;
        QVERIFY(std::abs(r.c.Line3->geometry().center().x() - front->width()) <= 3);
        r.c.Check10->setChecked(false);
        QVERIFY(r.c.Line3->isHidden());
        QCOMPARE(int(rig->doc.frontEdge()), 0);
        r.c.Check10->setChecked(true);
        QVERIFY(!r.c.Line3->isHidden());
        // Going from ticked to greyed leaves isChecked() true and emits no toggled(); only the
        // check state signal reports it. Here greyed hides the line, whereas for the use-image
        // boxes greyed counts as on.
        r.c.Check10->setCheckState(Qt::PartiallyChecked);
        QVERIFY(r.c.Line3->isHidden());
        QCOMPARE(int(rig->doc.frontEdge()), 2);
        QCOMPARE(r.redrawn, QList<Face>()); // nothing is redrawn
    }

    void discEdgeAndMaskRedrawTheDisc()
    {
        OptionsRig &r = *rig;
        r.c.Check5->setChecked(false);
        QCOMPARE(int(rig->doc.diskEdge()), 0);
        r.c.Check9->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(int(rig->doc.diskMask()), 2);
        r.c.Check9->setChecked(false);
        QCOMPARE(int(rig->doc.diskMask()), 0);
        // One redraw for each of the three changes, including the step from greyed to clear.
        QCOMPARE(r.redrawn, (QList<Face>{Face::Disk, Face::Disk, Face::Disk}));
    }

    // Controls set directly (as a project's control states are) reach the
    // design only through takeFromControls.
    void controlsSetDirectlyReachTheDesign()
    {
        OptionsRig &r = *rig;
        editing::OptionFace &back = r.c.faces[Face::Back];
        {
            // The blocker keeps the box's handler from running, so the document hears nothing of
            // the change. The source's tag therefore has to be set by hand below.
            const QSignalBlocker block(back.useImage);
            back.useImage->setCheckState(Qt::Unchecked);
        }
        setTag(back.source, QStringLiteral("no"));
        r.c.faces[Face::Front].view->setBackColor(0x0000FF);
        {
            const QSignalBlocker blockMask(r.c.Check9);
            r.c.Check9->setChecked(false);
        }
        // Not in a scope of its own like the other blockers, so Check2 stays silent to the end of
        // the test, takeFromControls() included.
        const QSignalBlocker blockDouble(r.c.Check2);
        r.c.Check2->setChecked(true);
        // Still the old value, which proves that the blocked changes did not leak into the
        // document before the call below.
        QVERIFY(rig->doc.pictureUsed(Face::Back));

        r.options->takeFromControls();
        const LabelDocument &d = rig->doc;
        QVERIFY(!d.pictureUsed(Face::Back));
        QCOMPARE(d.sourceTag(Face::Back), QStringLiteral("no"));
        QCOMPARE(int(d.useImageBox(Face::Back)), 0);
        QCOMPARE(d.backColorOf(Face::Front), OleColor(0x0000FF));
        QCOMPARE(r.c.faces[Face::Front].work->BackColor(), OleColor(0x0000FF)); // the work picture shows it too
        QCOMPARE(int(d.diskMask()), 0);
        QCOMPARE(int(d.doubleSize()), 1);
        // A face whose controls were left alone keeps its white and does not pick up the front's
        // new colour.
        QCOMPARE(d.backColorOf(Face::Inner), OleColor(0xFFFFFF));
        QCOMPARE(r.redrawn, QList<Face>()); // the window draws the faces when it is ready
    }

    // showDesign puts the document into the controls, with a box's handler
    // running where its value changes.
    void showDesignShowsTheDocument()
    {
        OptionsRig &r = *rig;
        LabelDocument &d = rig->doc;
        {
            // As an opening does: the design goes in, then the controls show it.
            const LabelDocument::ChangeBurst burst(d);
            d.setDiskMask(0);
            d.setFrontEdge(0);
            d.setUseImage(Face::Front, 0);
            d.setBackColorOf(Face::Back, 0x00FF00);
            r.options->showDesign();
        }
        QVERIFY(!r.c.Check9->isChecked());
        QVERIFY(!r.c.Check10->isChecked());
        QVERIFY(r.c.Line3->isHidden());
        QVERIFY(!r.c.faces[Face::Front].useImage->isChecked());
        // The test gave the document only the box value 0; the tag on the source control has to
        // follow from it.
        QCOMPARE(tagOf(r.c.faces[Face::Front].source), QStringLiteral("no"));
        QCOMPARE(r.c.faces[Face::Back].view->BackColor(), OleColor(0x00FF00));
        QCOMPARE(r.c.faces[Face::Back].work->BackColor(), OleColor(0x00FF00));
        // Only the presence of the two faces is checked, so the number and order of redraws after
        // a burst are left open.
        QVERIFY(r.redrawn.contains(Face::Front) && r.redrawn.contains(Face::Disk));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, not in a
// header.
QTEST_MAIN(OptionControllerTest)
#include "tst_optioncontroller.moc"
