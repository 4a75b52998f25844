#include "EditingRig.h"

#include "app/Startup.h"
#include "editing/FaceOptions.h"

#include <QFileInfo>
#include <QMimeData>

using namespace editingrig;

class FaceOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_picture;
    std::unique_ptr<Form2> w;
    Recorder rec;

    QWidget *ctl(const char *name)
    {
        QWidget *c = child<QWidget>(w.get(), name);
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    void setEnabled(std::initializer_list<const char *> names, bool on)
    {
        for (const char *n : names)
            ctl(n)->setEnabled(on);
    }
    // Names whose own Enabled state differs from `on`.
    QStringList notEnabled(std::initializer_list<const char *> names, bool on)
    {
        QStringList wrong;
        for (const char *n : names)
            if (selfEnabled(ctl(n)) != on)
                wrong << QLatin1String(n);
        return wrong;
    }
    // Paints the front's work picture with a colour the document does not
    // know: a redraw of the front wipes it.
    void markFrontWork()
    {
        QImage &img = w->faces[FaceFront].work->surface().imageForWriting();
        img.fill(qRgb(1, 2, 3));
    }
    // A click on a check box's indicator.
    static void clickBox(QCheckBox *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
    bool frontWorkMarked() { return (workCentre(*w, FaceFront) & 0xFFFFFF) == (qRgb(1, 2, 3) & 0xFFFFFF); }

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
        w = makeWindow();
        rec = Recorder();
        rec.install();
    }

    void cleanup()
    {
        seam::setAnswerer({});
        w.reset();
    }

    void startValues()
    {
        struct { const char *name; bool checked, enabled; } boxes[] = {
            {"Check6", true, false}, {"Check7", true, false}, {"Check10", true, true}, {"Check2", false, true},
            {"Check8", false, true}, {"Check4", true, false}, {"Check1", true, false}, {"Check5", true, true},
            {"Check9", true, false},
        };
        for (const auto &b : boxes) {
            auto *c = qobject_cast<QCheckBox *>(ctl(b.name));
            QVERIFY2(c && c->isChecked() == b.checked && selfEnabled(c) == b.enabled, b.name);
        }
        QVERIFY(w->Picture18->isHidden());
        QVERIFY(!w->Line3->isHidden());
    }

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
    void doubleSize()
    {
        QFETCH(bool, buttonsWereEnabled);
        QFETCH(bool, checkWasEnabled);
        QFETCH(bool, twain);
        w->twainAvailable = [twain] { return twain; };
        ctl("Command15")->setEnabled(twain);
        setEnabled({"Command43", "Command44", "Command51", "Command53"}, buttonsWereEnabled);
        ctl("Check6")->setEnabled(checkWasEnabled);

        auto *p3 = child<PictureBox>(w.get(), "Picture3");
        auto *p10 = child<PictureBox>(w.get(), "Picture10");
        auto *p11 = child<PictureBox>(w.get(), "Picture11");
        QWidget *image1 = ctl("Image1"), *image3 = ctl("Image3");
        QVERIFY(p3 && p10 && p11);
        const QRect viewGeo = p10->geometry(), image1Geo = image1->geometry();
        const double viewW = p10->Width(), viewH = p10->Height(), workW = p11->Width(), workH = p11->Height();
        const QSize workPixels = p11->surface().image().size();
        const float scaleX = w->faces[FaceFront].frame->viewState().scaleX;
        QCOMPARE(w->Line3->X1, 3915.0);

        // On: the front spreads over the front inner's place.
        markFrontWork();
        w->Check2->setChecked(true);
        QCOMPARE(p10->x(), p3->x());
        QCOMPARE(image1->x(), image3->x());
        QCOMPARE(p10->Width(), 2 * viewW);
        QCOMPARE(p10->Height(), viewH);
        QCOMPARE(p11->Width(), 2 * workW);
        QCOMPARE(p11->Height(), workH);
        QCOMPARE(image1->width(), 2 * image1Geo.width());
        QCOMPARE(p10->width(), int(std::lround(2 * viewW / 15)));
        QVERIFY(p3->isHidden());
        QCOMPARE(w->Line3->X1, p10->Width() / 2);
        QCOMPARE(w->Line3->X2, p10->Width() / 2);
        QVERIFY(std::abs(w->Line3->geometry().center().x() - p10->width() / 2) <= 3);
        QCOMPARE(notEnabled({"Command30", "Command5", "Command15", "Command24", "Command25", "Command26", "Command32",
                             "Command43", "Command44", "Command51", "Command53", "Check8", "Check6"},
                            false),
                 QStringList());
        QCOMPARE(w->faceOptions->SavedInnerButtonsEnabled, buttonsWereEnabled);
        QCOMPARE(w->faceOptions->SavedInnerCheckEnabled, checkWasEnabled);
        QVERIFY(!frontWorkMarked()); // redrawn, at the doubled size
        QCOMPARE(p11->surface().image().width(), int(std::lround((2 * workW - 60) / 4.8))); // less the border
        QCOMPARE(w->faces[FaceFront].frame->viewState().scaleX, scaleX);

        // Off: the design comes back exactly, with the saved states.
        markFrontWork();
        w->Check2->setChecked(false);
        QCOMPARE(p10->geometry(), viewGeo);
        QCOMPARE(image1->geometry(), image1Geo);
        QCOMPARE(p10->Width(), viewW);
        QCOMPARE(p11->Width(), workW);
        QCOMPARE(p11->surface().image().size(), workPixels);
        QVERIFY(!p3->isHidden());
        QCOMPARE(notEnabled({"Command5", "Command24", "Command25", "Command26", "Command30", "Command32", "Check8"}, true),
                 QStringList());
        QCOMPARE(selfEnabled(ctl("Command15")), twain);
        QCOMPARE(notEnabled({"Command43", "Command44", "Command51", "Command53"}, buttonsWereEnabled), QStringList());
        QCOMPARE(selfEnabled(ctl("Check6")), checkWasEnabled);
        QCOMPARE(w->Line3->X1, 3915.0); // the old half width: the right edge again
        QVERIFY(!frontWorkMarked());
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
    void singleSheet()
    {
        QFETCH(bool, buttonsWereEnabled);
        QFETCH(bool, checkWasEnabled);
        QFETCH(bool, twain);
        w->twainAvailable = [twain] { return twain; };
        ctl("Command14")->setEnabled(twain);
        setEnabled({"Command46", "Command45", "Command54", "Command52"}, buttonsWereEnabled);
        ctl("Check7")->setEnabled(checkWasEnabled);

        markFrontWork();
        w->Check8->setChecked(true);
        QVERIFY(!w->Picture18->isHidden());
        QCOMPARE(w->Picture18->geometry(), ctl("Picture10")->geometry());
        QCOMPARE(notEnabled({"Command3", "Command33", "Command14", "Command29", "Command28", "Command27", "Command31",
                             "Command46", "Command45", "Command54", "Command52", "Check7", "Check2"},
                            false),
                 QStringList());
        QVERIFY(frontWorkMarked()); // nothing is redrawn

        w->Check8->setChecked(false);
        QVERIFY(w->Picture18->isHidden());
        QCOMPARE(notEnabled({"Command3", "Command33", "Command29", "Command28", "Command27", "Command31", "Check2"}, true),
                 QStringList());
        QCOMPARE(selfEnabled(ctl("Command14")), twain);
        QCOMPARE(notEnabled({"Command46", "Command45", "Command54", "Command52"}, buttonsWereEnabled), QStringList());
        QCOMPARE(selfEnabled(ctl("Check7")), checkWasEnabled);
        QVERIFY(frontWorkMarked());
    }

    void doubleSizeAndSingleSheetExcludeEachOther()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const double viewW = w->faces[FaceFront].view->Width();

        clickBox(w->Check2);
        QVERIFY(w->Check2->isChecked());
        clickBox(w->Check8); // disabled: the user cannot change it
        QVERIFY(!w->Check8->isChecked());
        QVERIFY(w->Picture18->isHidden());
        clickBox(w->Check2);
        QVERIFY(!w->Check2->isChecked());

        clickBox(w->Check8);
        QVERIFY(w->Check8->isChecked());
        clickBox(w->Check2);
        QVERIFY(!w->Check2->isChecked());
        QCOMPARE(w->faces[FaceFront].view->Width(), viewW);
        clickBox(w->Check8);
        QVERIFY(!w->Check8->isChecked());
        QVERIFY(w->Check2->isEnabled());

        // Greyed, then cleared: the front is spread back once, not twice.
        w->Check2->setChecked(true);
        QCOMPARE(w->faces[FaceFront].view->Width(), 2 * viewW);
        w->Check2->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(w->faces[FaceFront].view->Width(), viewW);
        w->Check2->setCheckState(Qt::Unchecked);
        QCOMPARE(w->faces[FaceFront].view->Width(), viewW);
        QVERIFY(!w->faces[FaceInner].view->isHidden());
    }

    void useImage_data()
    {
        QTest::addColumn<int>("face");
        for (int f = 0; f < FaceCount; ++f)
            QTest::newRow(faceNames(f).useImage) << f;
    }
    void useImage()
    {
        QFETCH(int, face);
        const FaceNames &n = faceNames(face);
        auto *box = qobject_cast<QCheckBox *>(ctl(n.useImage));
        QWidget *source = ctl(n.source);
        QVERIFY(w->LoadFacePicture(face, m_picture, true));
        QCOMPARE(Doc().sourceTag(face), QString()); // the disc's first picture puts it in use
        QCOMPARE(Doc().pictureName(face), tagOf(ctl(n.nameBox)));
        QCOMPARE(Doc().pictureName(face), QFileInfo(m_picture).fileName());
        w->redrawFace(face);
        const QRgb orange = qRgb(250, 140, 20);
        QVERIFY(near(workCentre(*w, face), orange));
        ctl(n.V)->setEnabled(false);

        box->setChecked(false);
        QCOMPARE(tagOf(source), QStringLiteral("no"));
        QCOMPARE(Doc().sourceTag(face), QStringLiteral("no"));
        QVERIFY(!Doc().pictureUsed(face));
        QCOMPARE(int(Doc().useImageBox(face)), 0);
        QCOMPARE(notEnabled({n.H, n.V, n.L, n.R}, false), QStringList());
        QVERIFY(near(workCentre(*w, face), qRgb(255, 255, 255)));

        box->setChecked(true);
        QCOMPARE(tagOf(source), QString());
        QCOMPARE(Doc().sourceTag(face), QString());
        QVERIFY(Doc().pictureUsed(face));
        QCOMPARE(int(Doc().useImageBox(face)), 1);
        QCOMPARE(notEnabled({n.H, n.V, n.L, n.R}, true), QStringList());
        QVERIFY(near(workCentre(*w, face), orange));

        // Greyed counts as on.
        box->setChecked(false);
        box->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(tagOf(source), QString());
        QVERIFY(Doc().pictureUsed(face));
        QCOMPARE(int(Doc().useImageBox(face)), 2);
        QCOMPARE(notEnabled({n.H, n.V, n.L, n.R}, true), QStringList());
        QVERIFY(rec.questions.isEmpty());
    }

    void enableEdgeOfTheFront()
    {
        PictureBox *front = w->faces[FaceFront].view;
        QVERIFY(std::abs(w->Line3->geometry().center().x() - front->width()) <= 3);
        markFrontWork();
        w->Check10->setChecked(false);
        QVERIFY(w->Line3->isHidden());
        w->Check10->setChecked(true);
        QVERIFY(!w->Line3->isHidden());
        w->Check10->setCheckState(Qt::PartiallyChecked);
        QVERIFY(w->Line3->isHidden());
        QCOMPARE(int(Doc().frontEdge()), 2);
        QVERIFY(frontWorkMarked()); // nothing is redrawn
    }

    void discEdgeAndMask()
    {
        PictureBox *work = w->faces[FaceDisk].work;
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
        w->Check5->setChecked(false);
        QCOMPARE(int(Doc().diskEdge()), 0);
        QVERIFY(!darkNear(c + 1000, c));
        w->Check5->setChecked(true);
        QVERIFY(darkNear(c + 1000, c));

        QVERIFY(w->pictures->LoadFacePicture(FaceDisk, m_picture, true));
        w->redrawFace(FaceDisk);
        const QRgb orange = qRgb(250, 140, 20);
        QVERIFY(near(pixelAt(c - 300, c), orange));
        QVERIFY(near(pixelAt(200, 200), qRgb(255, 255, 255))); // masked outside the disc
        w->Check9->setChecked(false);
        QCOMPARE(int(Doc().diskMask()), 0);
        QVERIFY(near(pixelAt(200, 200), orange));
        w->Check9->setChecked(true);
        QVERIFY(near(pixelAt(200, 200), qRgb(255, 255, 255)));
    }

    // Controls set directly (as a project's control states are) reach the
    // design only through takeFromControls; the faces then draw from it.
    void controlsSetDirectlyReachTheDesign()
    {
        QVERIFY(w->LoadFacePicture(FaceBack, m_picture, true));
        const QSignalBlocker block(w->faces[FaceBack].useImage);
        w->faces[FaceBack].useImage->setCheckState(Qt::Unchecked);
        setTag(w->faces[FaceBack].source, QStringLiteral("no"));
        w->faces[FaceFront].view->setBackColor(0x0000FF);
        const QSignalBlocker blockMask(w->Check9);
        w->Check9->setChecked(false);
        w->redrawFace(FaceBack);
        QVERIFY(near(workCentre(*w, FaceBack), qRgb(250, 140, 20))); // the design still uses the picture

        w->takeDesignFromControls();
        const LabelDocument &d = Doc();
        QVERIFY(!d.pictureUsed(FaceBack));
        QCOMPARE(d.sourceTag(FaceBack), QStringLiteral("no"));
        QCOMPARE(int(d.useImageBox(FaceBack)), 0);
        QCOMPARE(d.backColorOf(FaceFront), OleColor(0x0000FF));
        QCOMPARE(w->faces[FaceFront].work->BackColor(), OleColor(0x0000FF)); // the work picture shows it too
        QCOMPARE(int(d.diskMask()), 0);
        QCOMPARE(d.backColorOf(FaceInner), OleColor(0xFFFFFF));
        QCOMPARE(int(d.doubleSize()), 0);
        w->redrawAllFaces();
        QVERIFY(near(workCentre(*w, FaceBack), qRgb(255, 255, 255)));
        QVERIFY(near(workCentre(*w, FaceFront), qRgb(255, 0, 0)));
    }

    // The controller needs only the controls in its struct: on bare controls
    // it keeps the document and asks for the redraws through its callback.
    void controllerOnItsOwnControls()
    {
        ResetDoc();
        QWidget owner;
        std::array<FaceControls, FaceCount> faces{};
        for (FaceControls &fc : faces) {
            fc.view = new PictureBox(&owner);
            fc.work = new PictureBox(&owner);
            fc.source = new ImageControl(&owner);
            fc.useImage = new QCheckBox(&owner);
            fc.useImage->setChecked(true);
            for (QPushButton **b : {&fc.load, &fc.acquire, &fc.exportBtn, &fc.color, &fc.addText, &fc.editText,
                                    &fc.delText, &fc.rotL, &fc.rotR, &fc.flipH, &fc.flipV})
                *b = new QPushButton(&owner);
        }
        QList<int> redrawn;
        editing::OptionControls oc;
        oc.owner = &owner;
        oc.faces = &faces;
        for (QCheckBox **b : {&oc.Check10, &oc.Check2, &oc.Check8, &oc.Check5, &oc.Check9})
            *b = new QCheckBox(&owner);
        oc.Check10->setChecked(true);
        oc.Check5->setChecked(true);
        oc.Check9->setChecked(true);
        oc.Picture18 = new QWidget(&owner);
        oc.Line3 = new LineControl(faces[FaceFront].view);
        oc.redrawFace = [&redrawn](int face) { redrawn << face; };
        editing::FaceOptionsController options(oc);
        options.install();

        faces[FaceBack].useImage->setChecked(false);
        QVERIFY(!Doc().pictureUsed(FaceBack));
        QCOMPARE(tagOf(faces[FaceBack].source), QStringLiteral("no"));
        QVERIFY(!faces[FaceBack].rotL->isEnabled());
        oc.Check9->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(int(Doc().diskMask()), 2);
        oc.Check2->setChecked(true);
        QCOMPARE(int(Doc().doubleSize()), 1);
        QVERIFY(!faces[FaceInner].load->isEnabled());
        QVERIFY(!oc.Check8->isEnabled());
        QCOMPARE(redrawn, (QList<int>{FaceBack, FaceDisk, FaceFront}));
    }

    void wiredAtStartUp()
    {
        // The program's own wiring, on a window nobody wired yet.
        ResetDoc();
        Form2 fresh;
        fresh.applyBuiltInSizes();
        InstallSubsystems(fresh);
        fresh.Check10->setChecked(false);
        QVERIFY(fresh.Line3->isHidden());
        fresh.Check2->setChecked(true);
        QVERIFY(fresh.faces[FaceInner].view->isHidden());
        fresh.Check2->setChecked(false);
        rec.openAnswer = m_picture;
        QTest::mouseClick(fresh.faces[FaceFront].load, Qt::LeftButton);
        QCOMPARE(tagOf(fresh.faces[FaceFront].nameBox), QStringLiteral("orange.png"));
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(m_picture)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fresh.faces[FaceInner].view, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(fresh.faces[FaceInner].view, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(tagOf(fresh.faces[FaceInner].nameBox), QStringLiteral("orange.png"));
    }
};

QTEST_MAIN(FaceOptionsTest)
#include "tst_faceoptions.moc"
