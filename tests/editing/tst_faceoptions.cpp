// The face option boxes on the sheet rig (the window's face, option and
// sheet controls with the picture, option and sheet controllers over them):
// Double size and Single sheet, Use Image, the disc's edge and mask, and the
// boxes set directly. The boxes' start states and the program's own wiring
// are checked on the real main window, which gives them.

#include "EditingRig.h"

#include "app/Startup.h"
#include "editing/FaceOptions.h"
#include "WindowControls.h"

#include <QFileInfo>
#include <QMimeData>

using namespace editingrig;

class FaceOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_picture;
    std::unique_ptr<sheetrig::SheetRig> w;
    Recorder rec;

    QWidget *ctl(const char *name)
    {
        QWidget *c = child<QWidget>(&w->top(), name);
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    // Paints the front's work picture with a colour the document does not
    // know: a redraw of the front wipes it.
    void markFrontWork()
    {
        QImage &img = w->faces[Face::Front].work->surface().imageForWriting();
        img.fill(qRgb(1, 2, 3));
    }
    // A click on a check box's indicator.
    static void clickBox(QCheckBox *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    bool frontWorkMarked() { return (workCentre(*w, Face::Front) & 0xFFFFFF) == (qRgb(1, 2, 3) & 0xFFFFFF); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        isolate(m_root);
        m_picture = writePicture(m_root.filePath(QStringLiteral("orange.png")), QColor(250, 140, 20), 40, 40, "PNG");
        QVERIFY(!m_picture.isEmpty());
    }

    void init()
    {
        clearTempDir();
        w = makeRig();
        rec = Recorder();
        rec.install();
    }

    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    // The boxes as the window builds them (the rig only copies them).
    void startValues()
    {
        const std::unique_ptr<Form2> win = makeWindow();
        struct { const char *name; bool checked, enabled; } boxes[] = {
            {"Check6", true, false}, {"Check7", true, false}, {"Check10", true, true}, {"Check2", false, true},
            {"Check8", false, true}, {"Check4", true, false}, {"Check1", true, false}, {"Check5", true, true},
            {"Check9", true, false},
        };
        for (const auto &b : boxes) {
            auto *c = qobject_cast<QCheckBox *>(child<QWidget>(win.get(), b.name));
            QVERIFY2(c && c->isChecked() == b.checked && selfEnabled(c) == b.enabled, b.name);
        }
        QVERIFY(control<QWidget>(*win, "Picture18")->isHidden());
        QVERIFY(!control<LineControl>(*win, "Line3")->isHidden());
    }

    // The front is drawn again at its doubled size, and back; Single
    // sheet draws nothing (the controller's own part is tested on its own).
    void doubleSizeRedrawsTheFront()
    {
        auto *p11 = child<PictureBox>(&w->top(), "Picture11");
        QVERIFY(p11);
        const double workW = p11->Width();
        const QSize workPixels = p11->surface().image().size();
        const float scaleX = w->faces[Face::Front].frame->viewState().scaleX;
        markFrontWork();
        control<QCheckBox>(w->top(), "Check2")->setChecked(true);
        QVERIFY(!frontWorkMarked());
        QCOMPARE(p11->surface().image().width(), int(std::lround((2 * workW - 60) / 4.8))); // less the border
        QCOMPARE(w->faces[Face::Front].frame->viewState().scaleX, scaleX);
        markFrontWork();
        control<QCheckBox>(w->top(), "Check2")->setChecked(false);
        QVERIFY(!frontWorkMarked());
        QCOMPARE(p11->surface().image().size(), workPixels);

        markFrontWork();
        control<QCheckBox>(w->top(), "Check8")->setChecked(true);
        QVERIFY(frontWorkMarked());
        control<QCheckBox>(w->top(), "Check8")->setChecked(false);
        QVERIFY(frontWorkMarked());
    }

    void doubleSizeAndSingleSheetExcludeEachOther()
    {
        w->top().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w->top()));
        const double viewW = w->faces[Face::Front].view->Width();

        clickBox(control<QCheckBox>(w->top(), "Check2"));
        QVERIFY(control<QCheckBox>(w->top(), "Check2")->isChecked());
        clickBox(control<QCheckBox>(w->top(), "Check8")); // disabled: the user cannot change it
        QVERIFY(!control<QCheckBox>(w->top(), "Check8")->isChecked());
        QVERIFY(control<QWidget>(w->top(), "Picture18")->isHidden());
        clickBox(control<QCheckBox>(w->top(), "Check2"));
        QVERIFY(!control<QCheckBox>(w->top(), "Check2")->isChecked());

        clickBox(control<QCheckBox>(w->top(), "Check8"));
        QVERIFY(control<QCheckBox>(w->top(), "Check8")->isChecked());
        clickBox(control<QCheckBox>(w->top(), "Check2"));
        QVERIFY(!control<QCheckBox>(w->top(), "Check2")->isChecked());
        QCOMPARE(w->faces[Face::Front].view->Width(), viewW);
        clickBox(control<QCheckBox>(w->top(), "Check8"));
        QVERIFY(!control<QCheckBox>(w->top(), "Check8")->isChecked());
        QVERIFY(control<QCheckBox>(w->top(), "Check2")->isEnabled());

        // Greyed, then cleared: the front is spread back once, not twice.
        control<QCheckBox>(w->top(), "Check2")->setChecked(true);
        QCOMPARE(w->faces[Face::Front].view->Width(), 2 * viewW);
        control<QCheckBox>(w->top(), "Check2")->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(w->faces[Face::Front].view->Width(), viewW);
        control<QCheckBox>(w->top(), "Check2")->setCheckState(Qt::Unchecked);
        QCOMPARE(w->faces[Face::Front].view->Width(), viewW);
        QVERIFY(!w->faces[Face::Inner].view->isHidden());
    }

    // Use Image: the face is drawn without its picture and with
    // it again (the controller's own part is tested on its own).
    void useImageRedrawsTheFace_data()
    {
        QTest::addColumn<Face>("face");
        for (Face f : AllFaces)
            QTest::newRow(faceNames(f).useImage) << f;
    }
    void useImageRedrawsTheFace()
    {
        QFETCH(Face, face);
        const FaceNames &n = faceNames(face);
        auto *box = qobject_cast<QCheckBox *>(ctl(n.useImage));
        QVERIFY(w->pictures->LoadFacePicture(face, m_picture, true));
        QCOMPARE(w->doc.sourceTag(face), QString()); // the disc's first picture puts it in use
        QCOMPARE(w->doc.pictureName(face), tagOf(ctl(n.nameBox)));
        QCOMPARE(w->doc.pictureName(face), QFileInfo(m_picture).fileName());
        w->faceViews->draw(face);
        const QRgb orange = qRgb(250, 140, 20);
        QVERIFY(near(workCentre(*w, face), orange));

        box->setChecked(false);
        QVERIFY(near(workCentre(*w, face), qRgb(255, 255, 255)));
        box->setChecked(true);
        QVERIFY(near(workCentre(*w, face), orange));
        box->setCheckState(Qt::PartiallyChecked);
        QVERIFY(near(workCentre(*w, face), orange));
        QVERIFY(rec.questions.isEmpty());
    }

    void discEdgeAndMask()
    {
        PictureBox *work = w->faces[Face::Disk].work;
        const auto pixelAt = [&](double xTwips, double yTwips) {
            const QImage &img = work->surface().image();
            return img.pixel(int(xTwips / 4.8), int(yTwips / 4.8));
        };
        // A dark pixel in a few pixels around a point (the circles are one pixel wide).
        const auto darkNear = [&](double xTwips, double yTwips) {
            const QImage &img = work->surface().image();
            const int cx = int(xTwips / 4.8), cy = int(yTwips / 4.8);
            for (int x = cx - 3; x <= cx + 3; ++x)
                if (qGray(img.pixel(x, cy)) < 80)
                    return true;
            return false;
        };
        const double c = work->ScaleWidth() / 2;
        QVERIFY(darkNear(c + 1000, c)); // the centre-hole circle
        control<QCheckBox>(w->top(), "Check5")->setChecked(false);
        QCOMPARE(int(w->doc.diskEdge()), 0);
        QVERIFY(!darkNear(c + 1000, c));
        control<QCheckBox>(w->top(), "Check5")->setChecked(true);
        QVERIFY(darkNear(c + 1000, c));

        QVERIFY(w->pictures->LoadFacePicture(Face::Disk, m_picture, true));
        w->faceViews->draw(Face::Disk);
        const QRgb orange = qRgb(250, 140, 20);
        QVERIFY(near(pixelAt(c - 300, c), orange));
        QVERIFY(near(pixelAt(200, 200), qRgb(255, 255, 255))); // masked outside the disc
        control<QCheckBox>(w->top(), "Check9")->setChecked(false);
        QCOMPARE(int(w->doc.diskMask()), 0);
        QVERIFY(near(pixelAt(200, 200), orange));
        control<QCheckBox>(w->top(), "Check9")->setChecked(true);
        QVERIFY(near(pixelAt(200, 200), qRgb(255, 255, 255)));
    }

    // The window's controls set directly (as a project's control states are)
    // reach the design only through takeFromControls; the faces then draw
    // from it. What the controller takes is tested on its own.
    void controlsSetDirectlyReachTheDrawing()
    {
        QVERIFY(w->pictures->LoadFacePicture(Face::Back, m_picture, true));
        const QSignalBlocker block(w->faces[Face::Back].useImage);
        w->faces[Face::Back].useImage->setCheckState(Qt::Unchecked);
        setTag(w->faces[Face::Back].source, QStringLiteral("no"));
        w->faces[Face::Front].view->setBackColor(0x0000FF);
        const QSignalBlocker blockMask(control<QCheckBox>(w->top(), "Check9"));
        control<QCheckBox>(w->top(), "Check9")->setChecked(false);
        w->faceViews->draw(Face::Back);
        QVERIFY(near(workCentre(*w, Face::Back), qRgb(250, 140, 20))); // the design still uses the picture

        w->faceOptions->takeFromControls();
        w->sheets->takeFromControls();
        QCOMPARE(int(w->doc.doubleSize()), 0); // the window's other boxes are taken as they are
        w->faceViews->drawAll();
        QVERIFY(near(workCentre(*w, Face::Back), qRgb(255, 255, 255)));
        QVERIFY(near(workCentre(*w, Face::Front), qRgb(255, 0, 0)));
    }

    // On the window: its start-up wires the boxes, the Load buttons and the
    // views' drops.
    void wiredAtStartUp()
    {
        // The program's own wiring, on a window nobody wired yet.
        App() = AppState();
        Form2 fresh;
        fresh.applyBuiltInSizes();
        InstallSubsystems(fresh);
        control<QCheckBox>(fresh, "Check10")->setChecked(false);
        QVERIFY(control<LineControl>(fresh, "Line3")->isHidden());
        control<QCheckBox>(fresh, "Check2")->setChecked(true);
        QVERIFY(fresh.faces[Face::Inner].view->isHidden());
        control<QCheckBox>(fresh, "Check2")->setChecked(false);
        rec.openAnswer = m_picture;
        QTest::mouseClick(fresh.faces[Face::Front].load, Qt::LeftButton);
        QCOMPARE(tagOf(fresh.faces[Face::Front].nameBox), QStringLiteral("orange.png"));
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(m_picture)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fresh.faces[Face::Inner].view, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(fresh.faces[Face::Inner].view, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(tagOf(fresh.faces[Face::Inner].nameBox), QStringLiteral("orange.png"));
    }
};

QTEST_MAIN(FaceOptionsTest)
#include "tst_faceoptions.moc"
