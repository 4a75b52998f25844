// The picture controller on its own: a rig makes only the controls its view
// names (named as on the main window), and draws a face as the window does
// when the controller asks for it. Loads that fail, working copies that cannot
// be written, and clearing a face.

#include "EditingRig.h"
#include "ControlRig.h"

#include "dialogs/CdlgEx.h"
#include "document/FaceView.h"
#include "document/Renderer.h"
#include "editing/FacePictures.h"
#include "model/FacePicture.h"
#include "model/Strings.h"

#include <QtTest>

#include <memory>

using namespace editingrig;

namespace {

// The picture controller's design, its controls on a bare window (each face's
// picture being the design's), the window's dialog object, and the controller.
struct PicturesRig {
    // Members are destroyed in reverse order of declaration, so the controller, the views and the
    // window go before the document they refer to. Moving this line down would leave them holding
    // a dead document during teardown.
    LabelDocument doc; // first: the controls and the controller keep it
    controlrig::Window win;
    editing::PictureControls c;
    FaceArray<SelectionShape *> frames{}; // the window's, for drawing
    CdlgEx cdlg;
    editing::UserFiles userFiles;
    // Faces in the order they were drawn, repeats included. The constructor empties it after its
    // own first drawing, so a test starts from an empty list.
    QList<Face> redrawn;
    std::unique_ptr<faceview::FaceViews> views;
    std::unique_ptr<editing::PictureController> pictures;

    PicturesRig()
    {
        // The disc's background is white, as on the editing tests' windows.
        doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        // Each face is wired in the same order: the drawing surfaces, the design's records, then
        // the buttons. The document gets a value first and the control's Tag is read back from it,
        // so both sides agree before the controller is installed.
        for (Face f : AllFaces) {
            const controlrig::FaceNames &n = controlrig::namesOf(f);
            QWidget *page = win.page(f);
            editing::PictureFace &p = c.faces[f];
            p.view = win.view(f);
            p.work = win.work(f);
            if (f == Face::Disk)
                p.work->surface().FillStyle = DrawSurface::FillSolid;
            // Has to come before the frame's scales further down, which are worked out from this
            // surface's ScaleWidth and ScaleHeight.
            takeFaceSize(doc, f, *p.work);
            FacePicture &picture = doc.pictureRecord(f);
            picture.setImage(QImage());
            p.source = win.named(new ImageControl(&win.top, doc, f), n.source);
            // The disc starts with the Tag "no", its picture out of use, while the other faces
            // start with an empty Tag. A test that needs the disc in use must load a picture or
            // change the Tag.
            doc.setSourceTag(f, f == Face::Disk ? QStringLiteral("no") : QString());
            setTag(p.source, doc.sourceTag(f));
            frames[f] = new SelectionShape(p.view);
            // The scale is working surface over view: a surface 300 units wide behind a view 100
            // units wide gives 3.0. The view must already have a size, as it is the divisor.
            frames[f]->viewState().scaleX = float(p.work->ScaleWidth() / p.view->ScaleWidth());
            frames[f]->viewState().scaleY = float(p.work->ScaleHeight() / p.view->ScaleHeight());
            p.holder = win.named(new PictureBox(&win.top, 4.8, 0.0), faceNames(f).holder);
            p.holder->hide();
            p.nameBox = win.named(new QWidget(&win.top), n.nameBox);
            p.nameBox->hide();
            // The name of a face without a picture. Clearing a face must bring back exactly this
            // text, spelling included, as clearingWithEmptyName() checks.
            doc.setPictureName(f, QStringLiteral("Unknow"));
            setTag(p.nameBox, doc.pictureName(f));
            p.useImage = win.check(page, n.useImage, true, false);
            p.load = win.button(page, n.load);
            p.acquire = win.button(page, n.acquire);
            p.acquire->setEnabled(false);
            // The pairs hold the addresses of the button fields, so the loop fills the fields
            // themselves. Only the first entry spells out std::pair; the braces after it take
            // their type from it.
            for (auto [b, name] : {std::pair{&p.rotL, n.rotL}, {&p.rotR, n.rotR}, {&p.flipH, n.flipH}, {&p.flipV, n.flipV}}) {
                *b = win.button(page, name);
                (*b)->setEnabled(false);
            }
        }
        c.Check9 = win.check(win.page(Face::Disk), "Check9", true, false);
        c.Command13 = win.button(&win.top, "Command13");
        c.Command13->setEnabled(false);
        cdlg.hOwner = &win.top;
        // The callback captures this rig's address, so the rig must stay where it was built. The
        // test class keeps it behind a unique_ptr for its whole life.
        views = std::make_unique<faceview::FaceViews>(doc, [this](Face face) { redraw(face); });
        pictures = std::make_unique<editing::PictureController>(
            doc, c, editing::PictureWindow{&win.top, &cdlg, [] { return false; }}, userFiles);
        // Installed only now, when every control in c exists and carries its starting Tag and
        // Enabled state.
        pictures->install();
        for (Face f : AllFaces)
            redraw(f);
        redrawn.clear();
    }
    void redraw(Face face)
    {
        redrawn << face;
        const editing::PictureFace &p = c.faces[face];
        // Draws from the document's present state, so a test can change the document and call
        // redraw() directly to see the result, without going through the controller.
        DrawFace(doc, *p.view, *p.work, *frames[face], face, boxChecked(doc.diskMask()));
    }
    QRgb workCentre(Face face) const
    {
        // Reads the working surface, not the view. For a 101 by 51 image this is pixel (50, 25);
        // the image must not be empty.
        const QImage &img = c.faces[face].work->surface().image();
        return img.pixel(img.width() / 2, img.height() / 2);
    }
};

} // namespace

// QtTest calls initTestCase() once, and init() and cleanup() around every data row. The fixtures
// are therefore shared, while the rig, the application state and the recorded messages are new for
// each row.
class PictureControllerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_fixtures;
    std::unique_ptr<PicturesRig> rig;
    Recorder rec;

    QString fixture(const QString &name) const { return m_fixtures + QLatin1Char('/') + name; }

    FaceState stateOf(Face face) { return faceStateOf(rig->doc, &rig->win.top, face); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Comes before any file is written. The last check of this function proves that the
        // program's temporary folder now lies under m_root, which matters because init() empties
        // that folder before every row.
        isolate(m_root);
        m_fixtures = m_root.filePath(QStringLiteral("fixtures"));
        QVERIFY(QDir().mkpath(m_fixtures));
        QVERIFY(writePictureFixtures(m_fixtures));
        QVERIFY(GetTempDir().startsWith(m_root.filePath(QStringLiteral("tmp"))));
    }

    void init()
    {
        clearTempDir();
        // The application's global state goes back to its defaults before the rig is built, so a
        // row cannot inherit settings from the one before.
        App() = AppState();
        rig = std::make_unique<PicturesRig>();
        rec = Recorder();
        rec.install();
    }

    void cleanup()
    {
        // Unhooked before the rig is destroyed, so nothing asked during teardown reaches the
        // recorder.
        seam::setAnswerer({});
        rig.reset();
    }

    void failuresChangeNothing_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("showError");
        // The empty name stands for the fixtures folder itself, a path that exists but is no file.
        // Four kinds, each shown and quiet, make eight rows for each face.
        const char *kinds[] = {"missing.jpg", "corrupt.jpg", "cut.jpg", ""};
        for (Face f : AllFaces)
            for (const char *k : kinds)
                for (bool show : {true, false})
                    QTest::addRow("%s %s %s", faceNames(f).loader, *k ? k : "folder", show ? "shown" : "quiet")
                        << f << QString::fromLatin1(k) << show;
    }
    void failuresChangeNothing()
    {
        QFETCH(Face, face);
        QFETCH(QString, file);
        QFETCH(bool, showError);
        const QString bad = file.isEmpty() ? m_fixtures : fixture(file);

        // On a face without a picture.
        const FaceState fresh = stateOf(face);
        QVERIFY(!rig->pictures->LoadFacePicture(face, bad, showError));
        QCOMPARE(stateOf(face), fresh);
        // Since the state after the failed load equals the fresh one, this also proves that the
        // failure left no working copy.
        QVERIFY(!fresh.copyExists);

        // On a face with a picture, turned and flipped (and the disc's picture out of use).
        QVERIFY(rig->pictures->LoadFacePicture(face, fixture(QStringLiteral("red.jpg")), false));
        // Values other than the defaults, so a load that reset turns or flips before noticing the
        // failure would show in the comparison.
        rig->doc.setRotCount(face, 3);
        rig->doc.setFlipH(face, VbTrue);
        // The successful load just above may have marked the disc's picture as in use. Both the
        // control and the document are set back to "no", so a failing load that touched the mark
        // would be caught.
        if (face == Face::Disk) {
            setTag(rig->c.faces[face].source, QStringLiteral("no"));
            rig->doc.setSourceTag(Face::Disk, QStringLiteral("no"));
        }
        const FaceState loaded = stateOf(face);
        QVERIFY(!rig->pictures->LoadFacePicture(face, bad, showError));
        QCOMPARE(stateOf(face), loaded);

        const QList<seam::Question> msgs = rec.messages();
        // There were two failing loads, one on the empty face and one on the filled face, hence
        // two messages. The good load between them ran with its messages off and adds none.
        QCOMPARE(msgs.size(), showError ? 2 : 0);
        for (const seam::Question &q : msgs) {
            QCOMPARE(q.text, ResString(1107));
            QCOMPARE(q.style, int(seam::vbOKOnly | seam::vbCritical));
        }
    }

    void workingCopyThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("showError");
        QTest::newRow("shown") << true;
        QTest::newRow("quiet") << false;
    }
    void workingCopyThatCannotBeWritten()
    {
        QFETCH(bool, showError);
        const Face face = Face::Back;
        QVERIFY(rig->pictures->LoadFacePicture(face, fixture(QStringLiteral("red.jpg")), false));
        const FaceState before = stateOf(face);
        // Something that is not a file sits where the working copy goes.
        QVERIFY(QFile::remove(copyPathOf(face)));
        QVERIFY(QDir().mkdir(copyPathOf(face)));
        // Only the working copy differs from the state before: the path still exists, now as a
        // folder, and reads as empty. Everything else must still describe red.jpg.
        FaceState expected = before;
        expected.copyExists = true; // the folder
        expected.copy.clear();

        // The green picture is a good one, so the failure comes from writing the working copy and
        // not from reading the source.
        QVERIFY(!rig->pictures->LoadFacePicture(face, fixture(QStringLiteral("green.png")), showError));
        QCOMPARE(stateOf(face), expected);
        QCOMPARE(rec.messages().size(), showError ? 1 : 0);
        if (showError) {
            QVERIFY(rec.messages().first().text.contains(copyPathOf(face)));
            QCOMPARE(rec.messages().first().style, int(seam::vbOKOnly | seam::vbCritical));
        }
        // No half-written file is left behind.
        QCOMPARE(QDir(GetTempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QLatin1String(faceNames(face).copy)});
    }

    void clearingWithEmptyName_data() { faceRows(); }
    void clearingWithEmptyName()
    {
        QFETCH(Face, face);
        const FaceNames &n = faceNames(face);
        QVERIFY(rig->pictures->LoadFacePicture(face, fixture(QStringLiteral("red.jpg")), true));
        rig->doc.setRotCount(face, -1);
        rig->doc.setFlipV(face, VbTrue);
        // One control is disabled by hand, so a clear that enabled the controls again would be
        // noticed.
        child<QWidget>(&rig->win.top, n.L)->setEnabled(false);
        FaceState expected = stateOf(face);

        // An empty name means clearing the face. It counts as success, and stays silent even with
        // messages turned on.
        QVERIFY(rig->pictures->LoadFacePicture(face, QString(), true));
        QVERIFY(rec.messages().isEmpty());
        const FaceState after = stateOf(face);
        QCOMPARE(after.name, QStringLiteral("Unknow"));
        QVERIFY(after.sourceSize.isEmpty());
        QVERIFY(after.holderSize.isEmpty());
        QCOMPARE(after.holderTag, QStringLiteral("A"));
        // The five fields that clearing may change were examined above or, like the image keys,
        // cannot be foretold. They are copied over so that the full comparison covers all the
        // remaining fields.
        expected.name = after.name;
        expected.sourceKey = after.sourceKey;
        expected.holderKey = after.holderKey;
        expected.sourceSize = after.sourceSize;
        expected.holderSize = after.holderSize;
        QCOMPARE(after, expected); // working copy, turns, flips, Tags and Enabled states stay
        QVERIFY(after.copyExists);
        // A face without a picture still draws: its background (the disc,
        // still marked in use, its black mask disc).
        rig->redraw(face);
        QVERIFY(near(rig->workCentre(face), face == Face::Disk ? qRgb(0, 0, 0) : qRgb(255, 255, 255)));
    }

};

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PictureControllerTest)
#include "tst_picturecontroller.moc"
