// The face tools on the sheet rig (the window's face, option and sheet
// controls with the picture, option, face-tools and sheet controllers over
// them): quarter turns with the progress window, flips, background colours
// and the export of a face as a BMP file. The buttons' tooltips at start-up
// are checked on the real main window, which gives them.

#include "model/AppState.h"
#include "model/BackStrip.h"
#include "model/DrawSurface.h"
#include "Sandbox.h"
#include "SheetRig.h"
#include "TestSupport.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "model/SharedProcs.h"
#include "model/FacePicture.h"
#include "model/LabelDocument.h"
#include "editing/FaceTools.h"
#include "model/QuarterTurn.h"
#include "editing/Form4.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

// Answers the questions of the window and records them.
struct Answers {
    QList<seam::Question> asked;
    QList<bool> dialogOpen;            // App().DialogOpen when each question came
    std::function<QVariant(const seam::Question &)> save; // kind "save"
    QVariant colour;                   // kind "color"; invalid = Cancel
    int msgAnswer = seam::vbOK;

    void install()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            asked << q;
            dialogOpen << App().DialogOpen;
            if (q.kind == QLatin1String("save"))
                return save ? save(q) : QVariant();
            if (q.kind == QLatin1String("color"))
                return colour;
            return msgAnswer;
        });
    }
    QList<seam::Question> of(const char *kind) const
    {
        QList<seam::Question> r;
        for (const seam::Question &q : asked)
            if (q.kind == QLatin1String(kind))
                r << q;
        return r;
    }
};

QVariantMap detailOf(const seam::Question &q) { return q.detail.toMap(); }

using testsupport::readBmp;
using testsupport::samePixels;
using testsupport::noise;
using testsupport::numbered;

using testsupport::stripes;

bool near(QRgb a, QRgb b, int tol = 24) { return testsupport::nearColour(a, b, tol); }

using testsupport::readFile;

const QRgb Red = qRgb(230, 20, 20), Green = qRgb(20, 200, 40), Blue = qRgb(30, 40, 220),
           Yellow = qRgb(240, 220, 30);

} // namespace

class FaceToolsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    std::unique_ptr<QTemporaryDir> m_case; // a fresh folder for every test case
    std::unique_ptr<sheetrig::SheetRig> w;
    Answers ans;

    QString path(const QString &name) const { return m_case->filePath(name); }
    // Puts `img` into the face through its loader (a PNG file keeps every pixel).
    void load(Face face, const QImage &img, const QString &name = QStringLiteral("pic.png"))
    {
        QVERIFY(img.save(path(name), "PNG", 100)); // uncompressed: the same pixels, quickly written
        QVERIFY(w->pictures->LoadFacePicture(face, path(name), true));
        w->faceViews->draw(face);
        showTab(face);
    }
    QImage source(Face face) const { return w->faces[face].source->picture(); }
    // Shows the tab that holds the face (the other tabs' pages are disabled).
    void showTab(Face face) { w->showPage(face); }

    // Paints a pixel that only this test puts there: a redraw of the face wipes it.
    void markWork(Face face)
    {
        w->faces[face].work->surface().imageForWriting().setPixel(0, 0, qRgb(1, 2, 3));
    }
    bool marked(Face face) const
    {
        return (w->faces[face].work->surface().image().pixel(0, 0) & 0xFFFFFF) == 0x010203u;
    }

private slots:
    void init()
    {
        m_case = std::make_unique<QTemporaryDir>(m_root.filePath(QStringLiteral("case-XXXXXX")));
        QVERIFY(m_case->isValid());
        App() = AppState();
        App().AppFolder = m_case->path() + QLatin1Char('/');
        // The window's controllers over the rig's controls, installed and
        // started as the window does; the design starts from the controls.
        w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        ans = Answers();
        ans.install();
        w->installAndStart();
    }
    void cleanup()
    {
        w.reset();
        seam::setAnswerer({});
    }

    // ---- Quarter turns

    void turnsMovePixels()
    {
        const QImage pic = numbered(3, 2);
        load(Face::Front, pic);
        // The picture as loaded, which the face derives by turning its picture back.
        const auto asLoaded = [this] { return UnturnedPicture(source(Face::Front), w->doc.rotCount(Face::Front)); };
        const QByteArray copy = readFile(GetTempDir() + WorkingCopyName(Face::Front));
        QVERIFY(!copy.isEmpty());
        const FaceControls &fc = w->faces[Face::Front];
        QVERIFY(fc.rotL->isEnabled() && fc.rotR->isEnabled());

        fc.rotR->click();
        QImage r = source(Face::Front);
        QCOMPARE(r.size(), QSize(2, 3));
        QCOMPARE(r.pixel(1, 0), pic.pixel(0, 0));
        QCOMPARE(r.pixel(0, 2), pic.pixel(2, 1));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(r.pixel(2 - 1 - y, x), pic.pixel(x, y));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), -1);
        QVERIFY(samePixels(asLoaded(), pic));

        // Back to the start, then one to the left.
        fc.rotL->click();
        QVERIFY(samePixels(source(Face::Front), pic));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), 0);
        fc.rotL->click();
        const QImage l = source(Face::Front);
        QCOMPARE(l.size(), QSize(2, 3));
        QCOMPARE(l.pixel(0, 2), pic.pixel(0, 0));
        QCOMPARE(l.pixel(1, 0), pic.pixel(2, 1));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(l.pixel(y, 3 - 1 - x), pic.pixel(x, y));
        QVERIFY(samePixels(asLoaded(), pic));

        // Four turns one way give the picture back; the picture as loaded and
        // the working copy never change, and the holder keeps no copy.
        for (int i = 0; i < 3; ++i) {
            fc.rotL->click();
            QVERIFY(samePixels(asLoaded(), pic));
        }
        QVERIFY(samePixels(source(Face::Front), pic));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), 0);
        QVERIFY(w->faces[Face::Front].holder->surface().image().isNull());
        QCOMPARE(tagOf(w->faces[Face::Front].holder), QStringLiteral("A"));
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Front)), copy);

        // The face shows the turned picture: a left half red / right half blue
        // picture turned right has red on top.
        load(Face::Inner, stripes(40, 20, {Red, Blue}), QStringLiteral("rb.png"));
        w->faces[Face::Inner].rotR->click();
        const QImage &work = w->faces[Face::Inner].work->surface().image();
        QVERIFY(near(work.pixel(work.width() / 2, work.height() / 5), Red));
        QVERIFY(near(work.pixel(work.width() / 2, work.height() * 4 / 5), Blue));
    }

    // Wide pictures are turned a band at a time: the result is the exact quarter turn.
    void turnsWidePictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1 x 1") << 1 << 1;
        QTest::newRow("100 columns") << 100 << 7;
        QTest::newRow("101 columns") << 101 << 3;
        QTest::newRow("across stops") << 457 << 211;
        QTest::newRow("one row") << 1000 << 1;
    }
    void turnsWidePictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        const QImage pic = noise(width, height, unsigned(width * 131 + height));
        load(Face::Disk, pic);
        w->faces[Face::Disk].rotR->click();
        QVERIFY(samePixels(source(Face::Disk), pic.transformed(QTransform().rotate(90))));
        w->faces[Face::Disk].rotL->click();
        w->faces[Face::Disk].rotL->click();
        QVERIFY(samePixels(source(Face::Disk), pic.transformed(QTransform().rotate(-90))));
        QCOMPARE(int(w->doc.rotCount(Face::Disk)), 1);
    }

    // A transparent picture is turned as it shows on the turn's white work area.
    void turnLaysTransparencyOnWhite()
    {
        QImage pic(4, 2, QImage::Format_ARGB32);
        pic.fill(Qt::transparent);
        pic.setPixel(0, 0, qRgba(200, 10, 10, 255));
        load(Face::Back, pic);
        w->faces[Face::Back].rotR->click();
        const QImage r = source(Face::Back);
        QVERIFY(!r.hasAlphaChannel());
        QCOMPARE(r.pixel(1, 0) & 0xFFFFFF, 0xC80A0Au);
        QCOMPARE(r.pixel(0, 3) & 0xFFFFFF, 0xFFFFFFu);
    }

    // The picture controller starts a new picture uncounted (the counting
    // itself is the face tools' controller's, tested on its own).
    void newPictureStartsUncounted()
    {
        load(Face::Back, numbered(6, 2));
        w->faces[Face::Back].rotL->click();
        QCOMPARE(int(w->doc.rotCount(Face::Back)), 1);
        load(Face::Back, numbered(6, 2), QStringLiteral("again.png"));
        QCOMPARE(int(w->doc.rotCount(Face::Back)), 0);
    }

    void progressWindow_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("moves"); // of the last turn
        QTest::newRow("100 columns") << QList<int>{100} << 100 << 0;
        QTest::newRow("101 columns") << QList<int>{101} << 1 << 1;
        QTest::newRow("1000 columns") << QList<int>{1000} << 10 << 9;
        QTest::newRow("1000 then 100") << QList<int>{1000, 100} << 10 << 0;
        QTest::newRow("202 columns") << QList<int>{202} << 2 << 2;
    }
    void progressWindow()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, max);
        QFETCH(int, moves);
        Form4 *f4 = w->faceTools->ProgressWindow();
        QCOMPARE(f4, w->faceTools->ProgressWindow()); // made once
        QCOMPARE(f4->ProgressBar1->maximum(), 100);
        QCOMPARE(f4->Command1->text(), ResString(1044));
        QList<int> values;
        connect(f4->ProgressBar1, &QProgressBar::valueChanged, this, [&](int v) { values << v; });
        struct Seen {
            QString label, title;
            bool visible = false, hourglass = false;
        } seen;
        bool looked = false;
        for (int width : widths) {
            values.clear();
            load(Face::Front, numbered(width, 2), QStringLiteral("w%1.png").arg(width));
            QTimer::singleShot(0, this, [&] {
                looked = true;
                seen = {f4->Label1->text(), f4->windowTitle(), f4->isVisible(),
                        QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor};
            });
            looked = false;
            w->faces[Face::Front].rotR->click();
            QCOMPARE(source(Face::Front).size(), QSize(2, width));
        }
        QCOMPARE(f4->ProgressBar1->maximum(), max);
        QList<int> expected;
        for (int i = 1; i <= moves; ++i)
            expected << i;
        if (moves)
            expected << 0;
        QCOMPARE(values, expected);
        if (moves) {
            // Events ran during the turn: the window was up with its texts.
            QVERIFY(looked);
            QCOMPARE(seen.label, ResString(1062));
            QCOMPARE(seen.title, ResString(1063));
            QVERIFY(seen.visible);
            QVERIFY(seen.hourglass);
        } else {
            QCoreApplication::processEvents();
        }
        // Afterwards: hidden, empty label, bar at 0, pointer back.
        QVERIFY(!f4->isVisible());
        QCOMPARE(f4->Label1->text(), QString());
        QCOMPARE(f4->ProgressBar1->value(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelLeavesPicture_data()
    {
        QTest::addColumn<bool>("byCloseBox");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("window closed") << true;
    }
    void cancelLeavesPicture()
    {
        QFETCH(bool, byCloseBox);
        const QImage pic = noise(700, 30, 7);
        load(Face::Front, pic);
        w->doc.setRotCount(Face::Front, 2);
        Form4 *f4 = w->faceTools->ProgressWindow();
        int stopsAfterCancel = -1;
        QTimer::singleShot(0, this, [&] {
            if (byCloseBox)
                f4->close();
            else
                QTest::mouseClick(f4->Command1, Qt::LeftButton);
            stopsAfterCancel = f4->ProgressBar1->value();
        });
        const QImage before = w->faces[Face::Front].work->surface().image().copy();
        w->faces[Face::Front].rotL->click();
        QVERIFY(App().RotateCancel);
        QCOMPARE(stopsAfterCancel, 0); // pressed at the first stop
        QVERIFY(samePixels(source(Face::Front), pic));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), 2);
        QVERIFY(!f4->isVisible());
        QCOMPARE(f4->ProgressBar1->value(), 0);
        QVERIFY(!QApplication::overrideCursor());
        // The button still redraws the face, which shows the unturned picture.
        QVERIFY(samePixels(w->faces[Face::Front].work->surface().image(), before));

        // The next turn starts afresh and completes.
        w->faces[Face::Front].rotL->click();
        QVERIFY(!App().RotateCancel);
        QVERIFY(samePixels(source(Face::Front), pic.transformed(QTransform().rotate(-90))));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), 3);
    }

    // A picture of at most 100 columns lets no events run: Cancel comes too late.
    void narrowPictureCannotBeCancelled()
    {
        const QImage pic = numbered(100, 50);
        load(Face::Inner, pic);
        QTimer::singleShot(0, w->faceTools->ProgressWindow()->Command1, &QPushButton::click);
        w->faces[Face::Inner].rotR->click();
        QVERIFY(samePixels(source(Face::Inner), pic.transformed(QTransform().rotate(90))));
        QCOMPARE(int(w->doc.rotCount(Face::Inner)), -1);
    }

    // A turn asked for while one runs changes nothing of the running one.
    void secondTurnDuringTurnIsRefused()
    {
        const QImage other = numbered(9, 5);
        load(Face::Front, other);
        const QImage pic = noise(450, 20, 3);
        load(Face::Disk, pic);
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            ran = true;
            QVERIFY(w->faceTools->TurnRunning);
            QVERIFY(w->faces[Face::Disk].rotL->isEnabled());
            w->faces[Face::Disk].rotL->click();
            w->faceTools->RotateButton_Click(Face::Disk, false);
            w->faceTools->bmp_rotate(*w->faces[Face::Front].source, true, Face::Front);
        });
        w->faceTools->RotateButton_Click(Face::Disk, true);
        QVERIFY(ran);
        QVERIFY(!w->faceTools->TurnRunning);
        QVERIFY(samePixels(source(Face::Disk), pic.transformed(QTransform().rotate(90))));
        QCOMPARE(int(w->doc.rotCount(Face::Disk)), -1);
        QVERIFY(samePixels(source(Face::Front), other));
        QCOMPARE(int(w->doc.rotCount(Face::Front)), 0);
    }

    // Any sequence of turns: the face's picture is QImage's turn of the
    // picture as loaded by the count, and turning it back gives every pixel
    // of the picture as loaded.
    void turnsKeepThePictureAsLoaded_data()
    {
        QTest::addColumn<QString>("clicks"); // R and L in order
        QTest::addColumn<int>("count");
        QTest::newRow("R") << "R" << -1;
        QTest::newRow("L") << "L" << 1;
        QTest::newRow("RR") << "RR" << -2;
        QTest::newRow("LLL") << "LLL" << 3;
        QTest::newRow("RRR") << "RRR" << -3;
        QTest::newRow("LLLL") << "LLLL" << 0;
        QTest::newRow("RLR") << "RLR" << -1;
        QTest::newRow("LLLLL") << "LLLLL" << 1;
    }
    void turnsKeepThePictureAsLoaded()
    {
        QFETCH(QString, clicks);
        QFETCH(int, count);
        const QImage pic = noise(1201, 517, unsigned(clicks.size()));
        load(Face::Back, pic);
        for (QChar c : clicks)
            w->faceTools->RotateButton_Click(Face::Back, c == QLatin1Char('R'));
        QCOMPARE(int(w->doc.rotCount(Face::Back)), count);
        QVERIFY(samePixels(source(Face::Back), pic.transformed(QTransform().rotate(-90.0 * count))));
        QVERIFY(samePixels(UnturnedPicture(source(Face::Back), count), pic));
        QVERIFY(w->faces[Face::Back].holder->surface().image().isNull());
    }

    // One spare for the whole program: a turn writes into it, and the
    // picture the turn replaced becomes the next turn's target. Two pictures
    // of one size: no spare is made beforehand (it would hold one of them a
    // second time), the first turn takes new memory.
    void turnsReuseTheReplacedPicture()
    {
        ReleaseTurnBuffer();
        const QImage a = noise(1300, 900, 3), b = numbered(900, 1300);
        const qsizetype bytes = qsizetype(1300) * 900 * 4;
        load(Face::Inner, a, QStringLiteral("a.png"));
        load(Face::Front, b, QStringLiteral("b.png"));
        QCOMPARE(TurnBufferBytes(), qsizetype(0));
        const uchar *loaded = source(Face::Inner).constBits();
        w->faceTools->RotateButton_Click(Face::Inner, true);
        QVERIFY(source(Face::Inner).constBits() != loaded);
        QCOMPARE(TurnBufferBytes(), bytes); // the replaced picture
        w->faceTools->RotateButton_Click(Face::Inner, true);
        QCOMPARE(source(Face::Inner).constBits(), loaded); // the loaded picture's memory again
        QVERIFY(samePixels(source(Face::Inner), a.transformed(QTransform().rotate(180))));
        // Turning the other face takes the same spare and leaves one.
        w->faceTools->RotateButton_Click(Face::Front, false);
        QVERIFY(samePixels(source(Face::Front), b.transformed(QTransform().rotate(-90))));
        QCOMPARE(TurnBufferBytes(), bytes);
        // Clearing a face lets the spare go with the picture.
        QVERIFY(w->pictures->LoadFacePicture(Face::Inner, QString(), false));
        QCOMPARE(TurnBufferBytes(), qsizetype(0));
    }

    // A spare for the first turn is made after a load (off the window's
    // thread) only for a picture of at most a fifth of the design's pixels;
    // otherwise none is made, and none is kept.
    void spareOnlyWithinAFifthOfTheDesign_data()
    {
        QTest::addColumn<QList<int>>("others"); // sides of square pictures on the other faces
        QTest::addColumn<bool>("spare");        // for a 1300 x 900 picture loaded last
        QTest::newRow("alone") << QList<int>{} << false;
        QTest::newRow("beside one as large") << QList<int>{1082} << false;
        QTest::newRow("beside three pictures of 1.0 MP") << QList<int>{1000, 1000, 1000} << false;
        QTest::newRow("beside three pictures of 1.7 MP") << QList<int>{1300, 1300, 1300} << true;
        QTest::newRow("beside one of 5 MP") << QList<int>{2240} << true;
    }
    void spareOnlyWithinAFifthOfTheDesign()
    {
        QFETCH(QList<int>, others);
        QFETCH(bool, spare);
        ReleaseTurnBuffer();
        const Face faces[3] = {Face::Front, Face::Back, Face::Disk};
        for (int i = 0; i < others.size(); ++i)
            load(faces[i], noise(others[i], others[i], unsigned(i)), QStringLiteral("o%1.png").arg(i));
        // The face held a turned picture of the same size: its memory comes
        // back when the new picture replaces it, and stays only as such a spare.
        load(Face::Inner, noise(1300, 900, 8), QStringLiteral("first.png"));
        w->faceTools->RotateButton_Click(Face::Inner, true);
        load(Face::Inner, noise(1300, 900, 9), QStringLiteral("last.png"));
        const qsizetype bytes = qsizetype(1300) * 900 * 4;
        if (spare)
            QTRY_COMPARE(TurnBufferBytes(), bytes);
        else
            QCOMPARE(TurnBufferBytes(), qsizetype(0));
    }

    // The window's turn of a non-square picture, to the right and back to the
    // left: the pixels of QImage's turns, and the view shows the turned one.
    void windowTurnOfNonSquarePicture()
    {
        const QImage pic = noise(1333, 555, 11);
        load(Face::Back, pic);
        w->faces[Face::Back].rotR->click();
        QVERIFY(samePixels(source(Face::Back), pic.transformed(QTransform().rotate(90))));
        const FacePicture &record = w->faces[Face::Back].source->record();
        QVERIFY(record.displayCurrent());
        QVERIFY(samePixels(record.display(), ReducedCopy(source(Face::Back), record.displaySize())));
        w->faces[Face::Back].rotL->click();
        QVERIFY(samePixels(source(Face::Back), pic));
        QCOMPARE(int(w->doc.rotCount(Face::Back)), 0);
    }

    // Cancel in the middle of a turn: the picture and the display copy the
    // view draws from are the very ones of before, and the view is unchanged.
    void cancelMidTurnLeavesDisplayCopy()
    {
        const QImage pic = noise(2400, 900, 19);
        load(Face::Back, pic);
        const FacePicture &record = w->faces[Face::Back].source->record();
        QVERIFY(record.displayCurrent());
        const qint64 pictureKey = record.image().cacheKey(), displayKey = record.display().cacheKey();
        const QImage viewBefore = w->faces[Face::Back].view->surface().image().copy();
        Form4 *f4 = w->faceTools->ProgressWindow();
        int stops = 0;
        QTimer::singleShot(0, this, [&] {
            stops = f4->ProgressBar1->value() + 1;
            QTest::mouseClick(f4->Command1, Qt::LeftButton);
        });
        w->faces[Face::Back].rotR->click();
        QVERIFY(App().RotateCancel);
        QCOMPARE(stops, 1);
        QCOMPARE(record.image().cacheKey(), pictureKey);
        QCOMPARE(record.display().cacheKey(), displayKey);
        QVERIFY(record.displayCurrent());
        QVERIFY(samePixels(source(Face::Back), pic));
        QCOMPARE(int(w->doc.rotCount(Face::Back)), 0);
        QVERIFY(samePixels(w->faces[Face::Back].view->surface().image(), viewBefore));
    }

    // Flipping draws the mirror from the display copy: the full picture is
    // not copied, and the view shows the mirrored copy.
    void flipKeepsPictureAndMirrorsView()
    {
        const QImage pic = stripes(1200, 900, {Red, Green, Blue});
        load(Face::Back, pic);
        const qint64 key = source(Face::Back).cacheKey();
        const QImage before = w->faces[Face::Back].view->surface().image().copy();
        w->faces[Face::Back].flipH->click();
        QCOMPARE(source(Face::Back).cacheKey(), key);
        const QImage after = w->faces[Face::Back].view->surface().image();
        QVERIFY(samePixels(after, before.mirrored(true, false)));
    }

    // ---- Export

    void exportWritesTheFace_data()
    {
        QTest::addColumn<Face>("face");
        // An export composes the face from the design and leaves the views
        // as they are: no face is drawn again.
        QTest::addColumn<bool>("redraws");
        QTest::newRow("inner") << Face::Inner << false;
        QTest::newRow("front") << Face::Front << false;
        QTest::newRow("back") << Face::Back << false;
        QTest::newRow("disc") << Face::Disk << false;
    }
    void exportWritesTheFace()
    {
        QFETCH(Face, face);
        QFETCH(bool, redraws);
        const FaceControls &fc = w->faces[face];
        load(face, stripes(50, 30, {Red, Green, Blue}));
        control<QSlider>(w->top(), "Slider1")->setValue(1000); // without Replace Sides the sliders do not matter
        const QImage work = fc.work->surface().image().copy();
        markWork(face);
        const QString target = path(QStringLiteral("face%1.bmp").arg(faceNumber(face)));
        ans.save = [&](const seam::Question &) { return target; };
        fc.exportBtn->click();

        const QList<seam::Question> asked = ans.of("save");
        QCOMPARE(asked.size(), 1);
        QVERIFY(ans.dialogOpen.last());
        QVERIFY(!App().DialogOpen);
        QCOMPARE(detailOf(asked[0]).value(QStringLiteral("filter")).toString(), ResString(1060));
        QCOMPARE(detailOf(asked[0]).value(QStringLiteral("flags")).toInt(), 2);
        QByteArray format;
        const QImage written = readBmp(target, &format);
        QCOMPARE(format, QByteArray("bmp"));
        QCOMPARE(written.size(), work.size());
        QVERIFY(samePixels(written, work)); // the work picture as it was composed
        QCOMPARE(marked(face), !redraws);
        QVERIFY(ans.of("msgbox").isEmpty());

        // The next dialog opens with the path chosen, each button its own.
        ans.save = [&](const seam::Question &) { return QVariant(); };
        fc.exportBtn->click();
        QCOMPARE(detailOf(ans.of("save").last()).value(QStringLiteral("fileName")).toString(), target);
    }

    // Each Export button proposes its own last name, else the face's name in
    // the last export folder; never a picture put into a face.
    void exportProposalsNeverNameTheUsersFiles()
    {
        const QString pic = path(QStringLiteral("disc.png"));
        QVERIFY(stripes(20, 20, {Red}).save(pic));
        const QString backPic = path(QStringLiteral("Back.bmp"));
        QVERIFY(stripes(12, 12, {Blue}).save(backPic, "BMP"));
        QString openAnswer = pic;
        QVariant saveAnswer;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            ans.asked << q;
            if (q.kind == QLatin1String("open"))
                return openAnswer;
            if (q.kind == QLatin1String("save"))
                return saveAnswer;
            return QVariant();
        });
        const auto proposed = [&](Face face) {
            saveAnswer = QVariant(); // Cancel
            w->faces[face].exportBtn->click();
            return detailOf(ans.of("save").last()).value(QStringLiteral("fileName")).toString();
        };

        // Right after Load Disk: the face's name in that folder, not the photo.
        showTab(Face::Disk);
        w->faces[Face::Disk].load->click();
        QCOMPARE(tagOf(w->faces[Face::Disk].nameBox), QStringLiteral("disc.png"));
        QCOMPARE(proposed(Face::Disk), path(QStringLiteral("Disk.bmp")));
        QCOMPARE(QImage(pic).size(), QSize(20, 20));
        showTab(Face::Front);
        QCOMPARE(proposed(Face::Front), path(QStringLiteral("Front.bmp")));
        // A loaded picture that carries the face's name is stepped around.
        showTab(Face::Back);
        openAnswer = backPic;
        w->faces[Face::Back].load->click();
        QCOMPARE(tagOf(w->faces[Face::Back].nameBox), QStringLiteral("Back.bmp"));
        QCOMPARE(proposed(Face::Back), path(QStringLiteral("Back 2.bmp")));

        // After an export: that name for that button, its folder for the others.
        QVERIFY(QDir(m_case->path()).mkpath(QStringLiteral("out")));
        const QString mine = path(QStringLiteral("out/mine.bmp"));
        showTab(Face::Disk);
        saveAnswer = mine;
        w->faces[Face::Disk].exportBtn->click();
        QVERIFY(QFile::exists(mine));
        QCOMPARE(proposed(Face::Disk), mine);
        showTab(Face::Front);
        QCOMPARE(proposed(Face::Inner), path(QStringLiteral("out/Inner.bmp")));
        // The exported file put into a face is the user's picture now.
        showTab(Face::Disk);
        QVERIFY(w->pictures->LoadFacePicture(Face::Disk, mine, false));
        QCOMPARE(proposed(Face::Disk), path(QStringLiteral("out/Disk.bmp")));
        QCOMPARE(QImage(pic).size(), QSize(20, 20));
        QCOMPARE(QImage(backPic).size(), QSize(12, 12));
    }

    void exportCancelAndEmptyName_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("redrawsOnEmpty");
        QTest::newRow("inner") << Face::Inner << false;
        QTest::newRow("front") << Face::Front << false;
        QTest::newRow("back") << Face::Back << false;
        QTest::newRow("disc") << Face::Disk << false;
    }
    void exportCancelAndEmptyName()
    {
        QFETCH(Face, face);
        QFETCH(bool, redrawsOnEmpty);
        showTab(face);
        const FaceControls &fc = w->faces[face];
        const QString first = path(QStringLiteral("first%1.bmp").arg(faceNumber(face)));
        ans.save = [&](const seam::Question &) { return first; };
        fc.exportBtn->click();
        QVERIFY(QFile::exists(first));
        const QStringList filesBefore = QDir(m_case->path()).entryList(QDir::Files);

        // Cancel: nothing written, no redraw.
        markWork(face);
        ans.save = [&](const seam::Question &) { return QVariant(); };
        fc.exportBtn->click();
        QVERIFY(!App().DialogOpen);
        QVERIFY(marked(face));
        QCOMPARE(QDir(m_case->path()).entryList(QDir::Files), filesBefore);

        // OK without a name: nothing written, the remembered name stays.
        ans.save = [&](const seam::Question &) { return QString(); };
        fc.exportBtn->click();
        QCOMPARE(marked(face), !redrawsOnEmpty);
        QCOMPARE(QDir(m_case->path()).entryList(QDir::Files), filesBefore);
        if (face != Face::Disk) {
            ans.save = [&](const seam::Question &) { return QVariant(); };
            fc.exportBtn->click();
            QCOMPARE(detailOf(ans.of("save").last()).value(QStringLiteral("fileName")).toString(), first);
        }
        QVERIFY(ans.of("msgbox").isEmpty());
    }

    // A name typed without an extension gets ".bmp", and the replace
    // question is about that name.
    void exportNameWithoutExtension()
    {
        const QString target = path(QStringLiteral("noext"));
        ans.save = [&](const seam::Question &) { return target; };
        w->faces[Face::Inner].exportBtn->click();
        QVERIFY(!QFile::exists(target));
        QVERIFY(QFile::exists(target + QStringLiteral(".bmp")));
        QCOMPARE(readBmp(target + QStringLiteral(".bmp")).size(), w->faces[Face::Inner].work->surface().image().size());
        QCOMPARE(w->faceTools->InnerExportFile, target + QStringLiteral(".bmp"));
        QVERIFY(ans.of("msgbox").isEmpty());

        // "kept" exists as "kept.bmp": asked about, declined, nothing written.
        const QString kept = path(QStringLiteral("kept.bmp"));
        QVERIFY(stripes(5, 5, {Red}).save(kept, "BMP"));
        int rounds = 0;
        ans.save = [&](const seam::Question &) { return ++rounds == 1 ? QVariant(path(QStringLiteral("kept"))) : QVariant(); };
        ans.msgAnswer = seam::vbNo;
        w->faces[Face::Front].exportBtn->click();
        QCOMPARE(rounds, 2);
        QCOMPARE(ans.of("msgbox").size(), 1);
        QVERIFY(ans.of("msgbox").first().text.contains(QDir::toNativeSeparators(kept)));
        QCOMPARE(readBmp(kept).size(), QSize(5, 5));
        QVERIFY(!QFile::exists(path(QStringLiteral("kept"))));
        // The dialog object's default suffix is the export's alone.
        QVERIFY(w->cdlg.DefaultExt.isEmpty());
    }

    void exportReplacesAfterAsking()
    {
        const QString target = path(QStringLiteral("old.bmp"));
        QVERIFY(stripes(8, 8, {Red}).save(target, "BMP"));
        ans.save = [&](const seam::Question &) { return target; };
        ans.msgAnswer = seam::vbYes;
        w->faces[Face::Front].exportBtn->click();
        QCOMPARE(ans.of("msgbox").size(), 1); // the overwrite question
        QCOMPARE(readBmp(target).size(), w->faces[Face::Front].work->surface().image().size());
    }

    void exportFailureIsReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/face.bmp");
        QTest::newRow("a folder") << QStringLiteral("adir");
    }
    void exportFailureIsReported()
    {
        QFETCH(QString, target);
        QVERIFY(QDir(m_case->path()).mkpath(QStringLiteral("adir")));
        const QString full = path(target);
        for (Face face : {Face::Inner, Face::Back}) {
            const QString good = path(QStringLiteral("good%1.bmp").arg(faceNumber(face)));
            showTab(face);
            ans.asked.clear();
            ans.save = [&](const seam::Question &) { return good; };
            w->faces[face].exportBtn->click();
            ans.save = [&](const seam::Question &) { return full; };
            ans.msgAnswer = seam::vbYes; // a folder's name first asks whether to replace it: yes
            w->faces[face].exportBtn->click();
            const QList<seam::Question> msgs = ans.of("msgbox");
            QVERIFY(!msgs.isEmpty());
            const seam::Question &m = msgs.last();
            QVERIFY2(m.text.contains(QStringLiteral("could not be written")), qPrintable(m.text));
            QVERIFY(m.text.contains(QDir::toNativeSeparators(full)));
            QVERIFY(m.style & seam::vbCritical);
            QCOMPARE(m.title, ResString(1100));
            QVERIFY(QFileInfo(full).isDir() || !QFile::exists(full));
            // The remembered name stays the last one written.
            ans.save = [&](const seam::Question &) { return QVariant(); };
            w->faces[face].exportBtn->click();
            QCOMPARE(detailOf(ans.of("save").last()).value(QStringLiteral("fileName")).toString(), good);
        }
    }

    // ---- Export Back with Replace Sides: the strip with its spines

    void backStrip_data()
    {
        QTest::addColumn<double>("left");  // slider positions as fractions of the view's width
        QTest::addColumn<double>("right");
        QTest::addColumn<QList<QRgb>>("panel"); // the colours across the back panel, in order
        const QList<QRgb> all{Red, Green, Blue, Yellow};
        QTest::newRow("whole") << 0.0 << 1.0 << all;
        QTest::newRow("middle half") << 0.25 << 0.75 << QList<QRgb>{Green, Blue};
        QTest::newRow("crossed") << 0.75 << 0.25 << QList<QRgb>{Green, Blue};
        QTest::newRow("right half") << 0.5 << 1.0 << QList<QRgb>{Blue, Yellow};
    }
    void backStrip()
    {
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QList<QRgb>, panel);
        load(Face::Back, stripes(400, 300, {Red, Green, Blue, Yellow}));
        control<QCheckBox>(w->top(), "Check3")->setChecked(true); // Replace Sides (draws the spine texts)
        // Spines that tell their sides apart: texts of their own, on a colour
        // of their own.
        control<QCheckBox>(w->top(), "Check12")->setChecked(false);
        control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("RIGHT SIDE"));
        control<QLineEdit>(w->top(), "Text2")->setText(QStringLiteral("L"));
        ans.colour = QVariant::fromValue<uint>(0x402000);
        control<QPushButton>(w->top(), "Command8")->click(); // the spines' colour
        QVERIFY(!samePixels(control<PictureBox>(w->top(), "Picture26")->surface().image(), control<PictureBox>(w->top(), "Picture7")->surface().image()));
        const int max = control<QSlider>(w->top(), "Slider2")->maximum();
        QCOMPARE(double(max), std::nearbyint(w->faces[Face::Back].view->Width()));
        control<QSlider>(w->top(), "Slider1")->setValue(int(std::lround(left * max)));
        control<QSlider>(w->top(), "Slider2")->setValue(int(std::lround(right * max)));
        const QString target = path(QStringLiteral("strip.bmp"));
        ans.save = [&](const seam::Question &) { return target; };
        w->faces[Face::Back].exportBtn->click();
        QVERIFY(ans.of("msgbox").isEmpty());

        const QImage strip = readBmp(target);
        const double pxPerMm = 1440.0 / 25.4 / w->faces[Face::Back].work->surface().twipsPerPixel();
        QCOMPARE(strip.size(), QSize(int(std::lround(150 * pxPerMm)), int(std::lround(117 * pxPerMm))));
        QVERIFY(samePixels(strip, w->faceTools->Picture15->surface().image()));
        // The strip is what the window shows composed: the left spine picture
        // turned by a half turn, the right one as it is, the band of the back's
        // work picture between the cuts (their order in the strip is checked
        // with pictures of their own in the back strip's own test).
        DrawSurface shown;
        shown.setTwipsPerPixel(w->faces[Face::Back].work->surface().twipsPerPixel());
        shown.setScaleMode(DrawSurface::Millimeters);
        shown.setOuterSize(backstrip::Width, backstrip::Height);
        QVERIFY(backstrip::Compose(shown, control<PictureBox>(w->top(), "Picture26")->surface().image(), control<PictureBox>(w->top(), "Picture7")->surface().image(),
                                   w->faces[Face::Back].work->surface().image(), control<QSlider>(w->top(), "Slider1")->value(),
                                   control<QSlider>(w->top(), "Slider2")->value(), w->faces[Face::Back].view->Width()));
        QVERIFY(samePixels(strip, shown.image()));
        const auto at = [&](double xmm, double ymm) { return strip.pixel(int(xmm * pxPerMm), int(ymm * pxPerMm)); };
        // Both spines on the spines' colour.
        QVERIFY(near(at(1, 2), qRgb(0, 0x20, 0x40)));
        QVERIFY(near(at(149, 115), qRgb(0, 0x20, 0x40)));
        // The band between the cuts, stretched over the 138 mm panel.
        for (int i = 0; i < panel.size(); ++i) {
            const double x = 6 + 138.0 * (i + 0.5) / panel.size();
            QVERIFY2(near(at(x, 58), panel[i]), qPrintable(QStringLiteral("panel part %1").arg(i)));
        }
        QCOMPARE(w->faceTools->BackExportFile, target);
    }

    // An export is composed from the design: the window hidden, a view
    // resized and the work and spine pictures dropped give the same file.
    void exportIgnoresTheWindow_data()
    {
        QTest::addColumn<Face>("face");
        QTest::addColumn<bool>("replaceSides");
        QTest::newRow("front") << Face::Front << false;
        QTest::newRow("disc") << Face::Disk << false;
        QTest::newRow("back strip") << Face::Back << true;
    }
    void exportIgnoresTheWindow()
    {
        QFETCH(Face, face);
        QFETCH(bool, replaceSides);
        load(face, stripes(80, 60, {Red, Green, Blue, Yellow}));
        if (replaceSides) {
            control<QCheckBox>(w->top(), "Check3")->setChecked(true);
            control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("spine"));
            control<QSlider>(w->top(), "Slider1")->setValue(1000);
        }
        const QString first = path(QStringLiteral("first.bmp")), second = path(QStringLiteral("second.bmp"));
        ans.save = [&](const seam::Question &) { return first; };
        w->faces[face].exportBtn->click();
        const QByteArray written = readFile(first);
        QVERIFY(!written.isEmpty());

        w->top().hide();
        FaceControls &fc = w->faces[face];
        fc.view->setOuterSize(fc.view->Width() / 2, fc.view->Height() / 3);
        for (PictureBox *pb : {fc.work, control<PictureBox>(w->top(), "Picture7"), control<PictureBox>(w->top(), "Picture26")})
            pb->surface().setImage(QImage());
        ans.save = [&](const seam::Question &) { return second; };
        fc.exportBtn->click();
        QVERIFY(ans.of("msgbox").isEmpty());
        QCOMPARE(readFile(second), written);
    }

    void backStripEqualSliders()
    {
        load(Face::Back, stripes(400, 300, {Red, Green}));
        control<QCheckBox>(w->top(), "Check3")->setChecked(true);
        control<QSlider>(w->top(), "Slider1")->setValue(2000);
        control<QSlider>(w->top(), "Slider2")->setValue(2000);
        const QString target = path(QStringLiteral("none.bmp"));
        ans.save = [&](const seam::Question &) { return target; };
        markWork(Face::Back);
        w->faces[Face::Back].exportBtn->click();
        const QList<seam::Question> msgs = ans.of("msgbox");
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].text, ResString(1055));
        QVERIFY(msgs[0].style & seam::vbCritical);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(w->faceTools->BackExportFile, QString());
        QVERIFY(marked(Face::Back)); // the view is left as it is
    }

    void backWithoutReplaceSides()
    {
        load(Face::Back, stripes(400, 300, {Red, Green}));
        control<QCheckBox>(w->top(), "Check3")->setChecked(true);
        control<QSlider>(w->top(), "Slider1")->setValue(1500);
        control<QCheckBox>(w->top(), "Check3")->setChecked(false); // puts the sliders back
        control<QSlider>(w->top(), "Slider1")->setValue(2500);   // and whatever they say now does not matter
        control<QSlider>(w->top(), "Slider2")->setValue(2500);
        const QImage work = w->faces[Face::Back].work->surface().image().copy();
        const QString target = path(QStringLiteral("back.bmp"));
        ans.save = [&](const seam::Question &) { return target; };
        w->faces[Face::Back].exportBtn->click();
        QVERIFY(ans.of("msgbox").isEmpty());
        QVERIFY(samePixels(readBmp(target), work));
    }

    // The tooltips are the window's own, given as it builds its controls and
    // translated at start-up: checked on the real main window.
    void startState()
    {
        const auto window = std::make_unique<Form2>();
        InstallSubsystems(*window);
        window->Form_Load(QString());
        for (const FaceControls &fc : window->faces) {
            QCOMPARE(fc.rotL->toolTip(), ResString(1025));
            QCOMPARE(fc.flipV->toolTip(), ResString(1024));
        }
    }
};

SW_TEST_MAIN(FaceToolsTest)
#include "tst_facetools.moc"
