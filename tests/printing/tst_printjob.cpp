// Print and preview jobs of the sheets, measured on the PDF they produce: the
// sheet rig makes the window's face, option and sheet controls without the
// window.

#include "TestSupport.h"
#include "model/AppState.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "printing/Form1.h"
#include "printing/PrintJob.h"
#include "model/Strings.h"
#include "Sandbox.h"
#include "SheetRig.h"
#include "WindowControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace printing;

namespace {

// Indexed by Face. The closest two colours, and white, still differ by 255 when the channel
// differences are summed, far above boxOf's tolerance of 60, so one face is not taken for another
// or for paper.
const FaceArray<QColor> FaceColours = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0), QColor(255, 0, 255)};

// The bounding box of pixels close to `c`.
QRect boxOf(const QImage &img, const QColor &c, int tol = 60)
{
    // The box starts inside out, so the first matching pixel sets all four sides. If nothing
    // matches, r stays -1 and the result is a null QRect, which callers test with isNull().
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        // The cast reads four bytes per pixel, so the image must be in a 32-bit format;
        // previewPageAndPieces converts its picture before calling.
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = row[x];
            // The channel differences are added up: (240, 10, 10) is 15 + 10 + 10 = 35 from pure
            // red and counts, while a half-covered edge pixel (255, 128, 128) is 256 away and does
            // not.
            if (std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) < tol) {
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
            }
        }
    }
    // A QRect made from two points includes both, so right() and bottom() are the last painted
    // pixels. Comparing with a piece's far edge therefore takes right() + 1 and bottom() + 1.
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

using testsupport::inkShareRight;

// Works on a copy and keeps the physical size: the unit changes and each listed length is divided
// to match. A length left out of the list would keep its millimetre number and be read as inches.
SheetGeometry inInches(SheetGeometry g)
{
    g.unit = LabelUnit::Inch;
    for (SheetNumber *n : {&g.FrontOffsetV, &g.FrontOffsetH, &g.BackOffsetV, &g.BackOffsetH, &g.DiskOffsetV,
                           &g.DiskOffsetH, &g.FrontWidth, &g.FrontHeight, &g.InnerWidth, &g.InnerHeight,
                           &g.LeftSideWidth, &g.LeftSideHeight, &g.RightSideWidth, &g.RightSideHeight,
                           &g.BackWidth, &g.BackHeight, &g.DiskSize})
        n->value /= MmPerInch;
    return g;
}

} // namespace

// Each test sets controls on a fresh rig, runs a job through clickTab or runJob, and compares the
// result with lastPlan(). Dialogs never wait for a user: the handler set by answerer() replies
// from the fields below and records what was asked.
class TestPrintJob : public QObject {
    Q_OBJECT

    std::unique_ptr<sheetrig::SheetRig> w;
    // Replaced by each init(), which removes the previous test's folder along with its PDF.
    std::unique_ptr<QTemporaryDir> tmp;
    // The file name given as the printer dialog's answer. It is read when the question comes, so a
    // test can point it elsewhere between two jobs.
    QString pdf;
    // Otherwise 1 answers portrait and 2 landscape.
    int dialogOrientation = 0; // 0: keep the preset
    bool cancelDialog = false;
    // The reply to message boxes that offer yes, no and cancel; other boxes are answered with OK.
    int orientationAnswer = seam::vbYes;
    // Holds the texts of the latest job only, because clickTab empties it before each run.
    QStringList messages;
    // Unlike messages, this is not reset by clickTab, so it adds up over all jobs of one test.
    int printerQuestions = 0;
    int dialogCopies = 1;
    QVariantMap printerDetail;   // what the last printer dialog was preset with
    // Copied while the question is being answered, since the program's flag is false again once
    // the job has returned.
    bool dialogOpenInPrinterDialog = false;

    // The handler captures this and looks at the fields at question time, so tests may change them
    // after init(). Kinds it does not know get an invalid QVariant.
    void answerer()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("printer")) {
                ++printerQuestions;
                printerDetail = q.detail.toMap();
                dialogOpenInPrinterDialog = App().DialogOpen;
                // An invalid answer stands for Cancel. It comes after the counting and recording
                // above, so cancelled dialogs are counted too.
                if (cancelDialog)
                    return QVariant();
                QVariantMap m{{QStringLiteral("outputFileName"), pdf}, {QStringLiteral("copies"), dialogCopies}};
                // With dialogOrientation at 0 the preset is handed back unchanged, like a user who
                // leaves the orientation alone.
                m[QStringLiteral("orientation")] =
                    dialogOrientation ? dialogOrientation : printerDetail.value(QStringLiteral("orientation"));
                return m;
            }
            if (q.kind == QLatin1String("msgbox")) {
                messages << q.text;
                return q.style & seam::vbYesNoCancel ? orientationAnswer : int(seam::vbOK);
            }
            return {};
        });
    }

    // At 254 dots per inch a millimetre is 10 pixels, which is where the factors of 10 in the
    // tests come from. A null image means that no PDF was written.
    QImage render() { return QFile::exists(pdf) ? testsupport::pdfPage(pdf, tmp->path(), 254) : QImage(); }

    // Faces without pictures or texts in one colour each (white: all white);
    // the disc is filled to its corners.
    void fillFaces(bool white)
    {
        for (Face f : AllFaces) {
            const OleColor colour = fromQColor(white ? QColor(Qt::white) : FaceColours[f]);
            if (f != Face::Disk)
                w->doc.setBackColorOf(f, colour);
            // Colouring the work picture does not reach the design by itself, as
            // designFollowsTheFacesAsTheWindowSizesThem checks, so the design's colours are set
            // separately.
            w->faces[f].work->setBackColor(colour); // the disc: outside its circle
        }
        w->doc.setBackColorOf(Face::Disk, fromQColor(white ? QColor(Qt::white) : FaceColours[Face::Disk]));
    }

    void clickTab(Tab tab)
    {
        // Without this, the file of an earlier job would make a refused or cancelled one look as
        // if it had printed.
        QFile::remove(pdf);
        messages.clear();
        // The buttons of hidden tabs are disabled: run the handlers themselves.
        if (tab == Tab::Front)
            w->sheets->runJob(printing::Tab::Front, printing::JobKind::Print);
        else if (tab == Tab::Back)
            w->sheets->runJob(printing::Tab::Back, printing::JobKind::Print);
        else
            w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Print);
    }

    // Only Check10 and Check11 follow the argument. Check5 and Check9 are switched off either way,
    // so their state cannot disturb the cuts that are counted.
    void setEdges(bool on)
    {
        control<QCheckBox>(w->top(), "Check10")->setChecked(on);
        control<QCheckBox>(w->top(), "Check5")->setChecked(false);
        control<QCheckBox>(w->top(), "Check9")->setChecked(false);
        // The box may be absent: findChild then returns null and the step is skipped.
        if (QCheckBox *c = w->top().findChild<QCheckBox *>(QStringLiteral("Check11")))
            c->setChecked(on);
    }

private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        pdf = tmp->filePath(QStringLiteral("sheet.pdf"));
        // The faces of the built-in label setup, as a window that applied it.
        w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        // The option boxes and the spine controls write the design, as on
        // the started window; the design starts from these controls.
        w->faceOptions->install();
        // Both install() calls come before the controls are read, so that later changes to the
        // controls in a test reach the design.
        w->sheets->install();
        w->faceOptions->takeFromControls();
        w->sheets->takeFromControls();
        // The maximum has to be set before the value, because a QSlider clamps its value to its
        // range. Slider2 ends at the far right; equal sliders would make the back sheet refuse to
        // print.
        const int max = int(std::nearbyint(w->faces[Face::Back].view->Width()));
        control<QSlider>(w->top(), "Slider1")->setMaximum(max);
        control<QSlider>(w->top(), "Slider2")->setMaximum(max);
        control<QSlider>(w->top(), "Slider2")->setValue(max);
        // The printer is shared by the whole program and a front sheet leaves it in landscape, so
        // each test must put it back to a known page.
        AppPrinter().setPageSize(QPageSize(QPageSize::A4));
        AppPrinter().setPageOrientation(QPageLayout::Portrait);
        dialogOrientation = 0;
        cancelDialog = false;
        orientationAnswer = seam::vbYes;
        printerQuestions = 0;
        dialogCopies = 1;
        printerDetail.clear();
        dialogOpenInPrinterDialog = false;
        messages.clear();
        w->sheets->setGeometryOverride(std::nullopt);
        // Puts the standard handler back, as some tests install their own.
        answerer();
    }
    void cleanup()
    {
        // Some tests install handlers that capture their local variables by reference. Those are
        // gone once the test returns, so the handler must be dropped before anything can ask
        // again.
        seam::setAnswerer({});
        w.reset();
    }

    void piecesAndCutsOnThePage_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("inch");
        QTest::addColumn<bool>("replaceSides");
        // Four sheets in two units give eight rows. The expected positions are the same physical
        // ones in both units; only the numbers in the plan differ.
        for (bool inch : {false, true}) {
            const char *u = inch ? "inch" : "mm";
            QTest::addRow("front %s (landscape)", u) << int(Tab::Front) << inch << false;
            QTest::addRow("back %s (portrait)", u) << int(Tab::Back) << inch << false;
            QTest::addRow("back sides %s", u) << int(Tab::Back) << inch << true;
            QTest::addRow("disk %s (portrait)", u) << int(Tab::Disk) << inch << false;
        }
    }
    // What print takes from the design follows the window: each face's size
    // as the label setup and Double size give it. The disc's colour outside
    // its circle is the design's, shown on the disc's work picture and taken
    // back from it like the design's other rows. (Whether a picture was put
    // into a face, shown on the picture holders, is the sheet controller's:
    // tests/printing/tst_sheetcontroller.cpp.)
    void designFollowsTheFacesAsTheWindowSizesThem()
    {
        // A reference to the live document, so the later comparisons see each change without
        // fetching it again.
        const LabelDocument &d = w->doc;
        for (Face f : AllFaces) {
            const PictureBox *work = w->faces[f].work;
            QCOMPARE(d.faceSize(f), QSizeF(work->Width(), work->Height()));
            QCOMPARE(d.faceArea(f), QSizeF(work->ScaleWidth(), work->ScaleHeight()));
            QVERIFY(d.faceArea(f).width() > 0 && d.faceArea(f).height() > 0);
        }
        // Kept as a value, to compare with once Check2 has doubled the width and then been cleared
        // again.
        const QSizeF single = d.faceSize(Face::Front);
        control<QCheckBox>(w->top(), "Check2")->setChecked(true);
        QCOMPARE(d.faceSize(Face::Front), QSizeF(2 * single.width(), single.height()));
        control<QCheckBox>(w->top(), "Check2")->setChecked(false);
        QCOMPARE(d.faceSize(Face::Front), single);

        // Checks both directions: showDesign() carries the design's colour to the picture, while a
        // colour set on the picture reaches the design only through takeFromControls().
        w->doc.setDiskOuterColor(0x123456);
        w->faceOptions->showDesign();
        QCOMPARE(w->faces[Face::Disk].work->BackColor(), OleColor(0x123456));

        w->faces[Face::Disk].work->setBackColor(0x654321);
        QCOMPARE(d.diskOuterColor(), OleColor(0x123456)); // nothing mirrors the controls
        w->faceOptions->takeFromControls();
        QCOMPARE(d.diskOuterColor(), OleColor(0x654321));
    }

    // Runs two jobs per row: coloured faces without cut lines to measure the pieces, then white
    // faces with cut lines so that the lines are the dark pixels. Plan lengths become pixels by
    // mmPerUnit * 10, so 2 inches and 50.8 mm both give 508.
    void piecesAndCutsOnThePage()
    {
        QFETCH(int, tab);
        QFETCH(bool, inch);
        QFETCH(bool, replaceSides);
        if (inch)
            w->sheets->setGeometryOverride(inInches(SheetGeometry::builtIn()));
        control<QCheckBox>(w->top(), "Check3")->setChecked(replaceSides);
        const double mmPerUnit = inch ? MmPerInch : 1.0;
        const double tol = 1.0; // 0.1 mm

        // Pieces, without cut lines.
        setEdges(false);
        fillFaces(false);
        clickTab(Tab(tab));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('|')));
        QImage page = render();
        QVERIFY(!page.isNull());
        const SheetPlan plan = w->sheets->lastPlan();
        QCOMPARE(plan.unit, inch ? LabelUnit::Inch : LabelUnit::Millimetre);
        // The rendered page is held against the plan, and the next line holds the plan against the
        // tab, so a plan and page that are wrong together still fail.
        QCOMPARE(page.width() > page.height(), plan.orientation == Orientation::Landscape);
        QCOMPARE(tab == int(Tab::Front), plan.orientation == Orientation::Landscape);
        QVERIFY(!plan.pieces.empty());
        for (const Piece &piece : plan.pieces) {
            if (!piece.face)
                continue; // spines: checked in their own test
            // boxOf puts one box around all pixels of the colour, so this relies on each face
            // appearing once on the sheet.
            const QRect box = boxOf(page, FaceColours[*piece.face]);
            QVERIFY2(!box.isNull(), "piece not painted");
            const double x = piece.dest.x * mmPerUnit * 10, y = piece.dest.y * mmPerUnit * 10;
            const double r = x + piece.dest.w * mmPerUnit * 10, b = y + piece.dest.h * mmPerUnit * 10;
            QVERIFY2(std::abs(box.left() - x) <= tol && std::abs(box.top() - y) <= tol &&
                         std::abs(box.right() + 1 - r) <= tol && std::abs(box.bottom() + 1 - b) <= tol,
                     qPrintable(QStringLiteral("face %1 at %2,%3,%4,%5 expected %6,%7,%8,%9")
                                    .arg(faceNumber(*piece.face)).arg(box.left()).arg(box.top()).arg(box.right() + 1)
                                    .arg(box.bottom() + 1).arg(x).arg(y).arg(r).arg(b)));
        }

        // Cut rectangles on white pictures.
        setEdges(true);
        fillFaces(true);
        clickTab(Tab(tab));
        page = render();
        const SheetPlan cutPlan = w->sheets->lastPlan();
        // The disc sheet has no cut rectangles even with the edges switched on, so there is
        // nothing left to measure.
        if (tab == int(Tab::Disk)) {
            QVERIFY(cutPlan.cuts.empty());
            return;
        }
        // Three rectangles for the back with replaced sides, one for the plain back, two for the
        // front; the disc has already returned.
        QCOMPARE(cutPlan.cuts.size(), size_t(tab == int(Tab::Back) && replaceSides ? 3 : tab == int(Tab::Back) ? 1 : 2));
        for (const CutRect &c : cutPlan.cuts) {
            const double x1 = c.x1 * mmPerUnit * 10, y1 = c.y1 * mmPerUnit * 10;
            const double x2 = c.x2 * mmPerUnit * 10, y2 = c.y2 * mmPerUnit * 10;
            // Dark pixels on the four sides, none well inside.
            auto dark = [&](double x, double y) {
                // The coordinates are page pixels, cut down to whole numbers. Lightness below 128
                // is the darker half of the scale, so a faint smoothed edge does not count as a
                // line.
                const QColor p = page.pixelColor(int(x), int(y));
                return p.lightness() < 128;
            };
            bool hit = false;
            // Looks at five neighbouring pixels, up to 0.2 mm either way, since a thin line may
            // land beside its computed place. Probing halfway along the side keeps clear of the
            // corners, where the adjoining sides would also be dark.
            for (int d = -2; d <= 2 && !hit; ++d)
                hit = dark(x1 + d, (y1 + y2) / 2);
            QVERIFY2(hit, "left side of a cut rectangle");
            hit = false;
            for (int d = -2; d <= 2 && !hit; ++d)
                hit = dark(x2 + d, (y1 + y2) / 2);
            QVERIFY2(hit, "right side of a cut rectangle");
            hit = false;
            for (int d = -2; d <= 2 && !hit; ++d)
                hit = dark((x1 + x2) / 2, y1 + d);
            QVERIFY2(hit, "top of a cut rectangle");
            hit = false;
            for (int d = -2; d <= 2 && !hit; ++d)
                hit = dark((x1 + x2) / 2, y2 + d);
            QVERIFY2(hit, "bottom of a cut rectangle");
            // Shows that the rectangle is an outline and not filled. Rectangles narrower than 12
            // pixels (1.2 mm) are excused, as the opposite side comes too near the probed point.
            QVERIFY(!dark(x1 + 5, (y1 + y2) / 2) || x2 - x1 < 12);
        }
    }

    void leftSpineTurnedHalfRound()
    {
        // The same text on both spines: the left one is the right one turned
        // by 180 degrees, so it reads upwards.
        control<QCheckBox>(w->top(), "Check3")->setChecked(true);
        control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("TTTT"));
        fillFaces(false);
        // The job is built and started directly and its plan painted on an image, so neither a
        // printer dialog nor a preview window is involved.
        JobInputs in = w->sheets->inputsFrom(Tab::Back, JobKind::Preview, AppPrinter());
        SheetJob job(in);
        job.start();
        QCOMPARE(job.stage(), Stage::Ready);
        // A4 at 10 pixels per millimetre, matching the scale passed to paintPlan.
        QImage page(2100, 2970, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before
            // pieces are copied out of it.
            QPainter p(&page);
            w->sheets->paintPlan(p, job.plan(), 10.0);
        }
        const Piece *left = nullptr, *right = nullptr;
        for (const Piece &pc : job.plan().pieces) {
            if (pc.role == PieceRole::LeftSpine)
                left = &pc;
            if (pc.role == PieceRole::RightSpine)
                right = &pc;
        }
        QVERIFY(left && right);
        const auto pieceImage = [&](const Piece *pc) {
            // Two pixels in from the edges, clear of the neighbouring panel.
            return page.copy(QRect(int(std::lround(pc->dest.x * 10)) + 2, int(std::lround(pc->dest.y * 10)) + 2,
                                   int(std::lround(pc->dest.w * 10)) - 4, int(std::lround(pc->dest.h * 10)) - 4));
        };
        const QImage l = pieceImage(left), r = pieceImage(right);
        QCOMPARE(l.size(), r.size());
        // Ink in the lower half of the right spine ("T" tops face right, the
        // text runs downwards) and in the upper half of the turned left one.
        const QImage turned = l.transformed(QTransform().rotate(180));
        // ink counts the dark pixels of the right spine, same those that are also dark in the
        // turned left one. Whole-number arithmetic applies: with 200 ink pixels, at least 161 must
        // agree. The remaining fifth allows for edge smoothing.
        int same = 0, ink = 0;
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const bool a = qGray(r.pixel(x, y)) < 128, b = qGray(turned.pixel(x, y)) < 128;
                ink += a;
                same += a && b;
            }
        // A minimum of ink, so that a few stray pixels cannot pass for matching text.
        QVERIFY(ink > 50);
        QVERIFY2(same > ink * 8 / 10, qPrintable(QStringLiteral("%1 of %2").arg(same).arg(ink)));
        // The half-turn comparison would also hold with the two spines exchanged. These two checks
        // fix which is which: the bars of the letters make the ink lean right on the right spine
        // and left on the left one.
        QVERIFY(inkShareRight(r, Qt::white) > 0.6);
        QVERIFY(inkShareRight(l, Qt::white) < 0.4);
    }

    // The refusal comes before the printer dialog: one message, no printer question and no file.
    void equalSlidersRefusePrinting()
    {
        control<QSlider>(w->top(), "Slider1")->setValue(100);
        control<QSlider>(w->top(), "Slider2")->setValue(100);
        clickTab(Tab::Back);
        QCOMPARE(messages, QStringList{ResString(1055)});
        QCOMPARE(printerQuestions, 0);
        QVERIFY(!QFile::exists(pdf));
    }

    void cancelledDialogPrintsNothing()
    {
        cancelDialog = true;
        // Noted beforehand because the printer is shared; a cancelled dialog must leave these two
        // as they were.
        const QString fileBefore = AppPrinter().outputFileName();
        const int copiesBefore = AppPrinter().copyCount();
        for (Tab t : {Tab::Front, Tab::Back, Tab::Disk}) {
            // Set to values that differ from the expected outcome, so the checks below show that
            // the job itself wrote CancelError and flags, on each of the three tabs.
            w->cdlg.CancelError = false;
            w->cdlg.flags = 6;
            clickTab(t);
            QVERIFY(messages.isEmpty());
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(w->cdlg.Cancel());
            QVERIFY(w->cdlg.CancelError);
            QCOMPARE(w->cdlg.flags, 0);
            QVERIFY(!App().DialogOpen);
            // The printer keeps its settings and the orientation of the fit test.
            QCOMPARE(AppPrinter().outputFileName(), fileBefore);
            QCOMPARE(AppPrinter().copyCount(), copiesBefore);
            // The orientation is the exception: the fit test chooses it before the dialog opens,
            // and cancelling does not undo it.
            QCOMPARE(AppPrinter().pageLayout().orientation(),
                     t == Tab::Front ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        QCOMPARE(printerQuestions, 3);
    }

    // Every print goes through the main window's dialog object, and leaves
    // CancelError set and flags cleared on it for the window's next dialog.
    void printLeavesDialogObjectForNextDialog_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("front") << int(Tab::Front);
        QTest::newRow("back") << int(Tab::Back);
        QTest::newRow("disk") << int(Tab::Disk);
    }
    void printLeavesDialogObjectForNextDialog()
    {
        QFETCH(int, tab);
        fillFaces(false);
        w->cdlg.CancelError = false;
        w->cdlg.flags = 257; // as the side font dialog leaves it
        dialogCopies = 3;
        clickTab(Tab(tab));
        QCOMPARE(printerQuestions, 1);
        // The dialog was already opened with flags 0, so the 257 left behind is cleared before the
        // question and not just afterwards.
        QCOMPARE(printerDetail.value(QStringLiteral("flags")).toInt(), 0);
        // 2 stands for landscape, which the front sheet needs, and 1 for portrait.
        QCOMPARE(printerDetail.value(QStringLiteral("orientation")).toInt(), tab == int(Tab::Front) ? 2 : 1);
        QVERIFY(dialogOpenInPrinterDialog);
        QVERIFY(!App().DialogOpen);
        QVERIFY(QFile::exists(pdf));
        QVERIFY(!w->cdlg.Cancel());
        QVERIFY(w->cdlg.CancelError);
        QCOMPARE(w->cdlg.flags, 0);
        QCOMPARE(w->cdlg.hOwner, &w->top());
        // The dialog's choices are on the program's printer and read back into the object.
        QCOMPARE(AppPrinter().copyCount(), 3);
        QCOMPARE(w->cdlg.Copies, 3);
        QCOMPARE(AppPrinter().outputFileName(), pdf);
        QCOMPARE(w->cdlg.Orientation, tab == int(Tab::Front) ? 2 : 1);
    }

    void folderAsOutputFileIsRefused()
    {
        const QString good = pdf;
        // A folder, the same folder with a trailing slash, and an empty name: none of them can be
        // written as a file.
        for (const QString &bad : {tmp->path(), tmp->path() + QLatin1Char('/'), QString()}) {
            // The previous round left the refused name here, so it is restored for the good job.
            pdf = good;
            clickTab(Tab::Disk); // a good job first: the printer has a file name
            QVERIFY(QFile::exists(good));
            // clickTab removes just the file named by pdf, which is about to be the bad name. The
            // good file has to go here, or the check that nothing was printed to it would fail.
            QFile::remove(good);
            pdf = bad;
            clickTab(Tab::Disk);
            QCOMPARE(messages, QStringList{PrintFileProblem(bad)});
            // Both sides of the comparison above could be empty and still match; this makes sure
            // there was a reason to show.
            QVERIFY(!messages.constFirst().isEmpty());
            QVERIFY(w->cdlg.Cancel());
            QVERIFY(!QFile::exists(good));
            QVERIFY(!QFileInfo(bad).isFile());
            // The refused name does not stick to the printer.
            QCOMPARE(AppPrinter().outputFileName(), good);
        }
    }

    // Yes prints in landscape, no keeps the dialog's portrait, and cancel prints nothing, so the
    // landscape value of the last row is not looked at.
    void orientationQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("yes") << int(seam::vbYes) << true << true;
        QTest::newRow("no") << int(seam::vbNo) << true << false;
        QTest::newRow("cancel") << int(seam::vbCancel) << false << false;
    }
    void orientationQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, printed);
        QFETCH(bool, landscape);
        orientationAnswer = answer;
        dialogOrientation = 1; // portrait, but the front sheet needs landscape
        fillFaces(false);
        clickTab(Tab::Front);
        QCOMPARE(messages, QStringList{ResString(1091)});
        QCOMPARE(QFile::exists(pdf), printed);
        if (printed) {
            const QImage page = render();
            QCOMPARE(page.width() > page.height(), landscape);
        }
    }

    void previewPageAndPieces()
    {
        fillFaces(false);
        setEdges(false);
        QSize pageTwips;
        QImage shown;
        // The question arrives while the preview window is up, so its page size and picture are
        // taken here. The empty answer lets the preview end.
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form1")) {
                Form1 *f = Form1::instance(false);
                pageTwips = QSize(int(f->pageWidthTwips()), int(f->pageHeightTwips()));
                shown = f->Picture1->surface().image();
            }
            return {};
        });
        w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview);
        // Half of A4 in twips, 1440 to the inch: 210 mm is about 11906, half of that 5953; 297 mm
        // is about 16838, half 8419.
        QCOMPARE(pageTwips, QSize(5953, 8419));
        const SheetPlan preview = w->sheets->lastPlan();
        QCOMPARE(preview.pieces.size(), size_t(1));
        // The disc at half size on the page (96 pixels per inch).
        const double pxPerMm = 96 / MmPerInch;
        const QRect box = boxOf(shown.convertToFormat(QImage::Format_RGB32), FaceColours[Face::Disk]);
        QVERIFY(std::abs(box.left() - preview.pieces[0].dest.x * pxPerMm) <= 1.5);
        // The disc is 117 mm across, so 58.5 mm at half size, or about 221 pixels at 96 per inch.
        QVERIFY(std::abs(box.width() - 117 / 2.0 * pxPerMm) <= 2);

        // The print that follows asks for a printer, which the preview's handler would answer with
        // nothing, so the standard one returns first.
        answerer();
        clickTab(Tab::Disk);
        const SheetPlan printed = w->sheets->lastPlan();
        // The preview halves position as well as size, so both must double in the printed plan.
        QCOMPARE(printed.pieces[0].dest.w, preview.pieces[0].dest.w * 2);
        QCOMPARE(printed.pieces[0].dest.x, preview.pieces[0].dest.x * 2);

        // The front sheet is landscape: so is its page.
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form1")) {
                Form1 *f = Form1::instance(false);
                pageTwips = QSize(int(f->pageWidthTwips()), int(f->pageHeightTwips()));
            }
            return {};
        });
        w->sheets->runJob(printing::Tab::Front, printing::JobKind::Preview);
        QCOMPARE(pageTwips, QSize(8419, 5953));
    }

    void dialogOpenAcrossPreviews()
    {
        QList<bool> seen;
        bool closeByFrame = false;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form1")) {
                seen << App().DialogOpen;
                if (closeByFrame)
                    Form1::instance(false)->close();
            }
            return {};
        });
        // A window left by an earlier preview would be reused by the first run here, and the
        // recorded list would then start with false.
        if (Form1 *old = Form1::instance(false)) {
            old->close();
            delete old;
        }
        App().DialogOpen = false;
        w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview);
        QVERIFY(!App().DialogOpen);
        QVERIFY(Form1::instance(false)); // kept, hidden
        QVERIFY(Form1::instance(false)->isHidden());
        QCOMPARE(tagOf(Form1::instance(false)), QStringLiteral("1061"));
        QCOMPARE(tagOf(Form1::instance(false)->Command1), QStringLiteral("1040"));
        w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview);
        // From here the handler closes the window itself, as its frame would. That destroys it,
        // whereas a preview that simply ends only hides it.
        closeByFrame = true;
        w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview);
        QVERIFY(!Form1::instance(false)); // destroyed by the frame
        closeByFrame = false;
        w->sheets->runJob(printing::Tab::Disk, printing::JobKind::Preview);
        // One entry per preview: the first creates the window and sees the flag set, the second
        // and third reuse the hidden one and see it clear, and the fourth has to create a new
        // window after the close, so it is set again.
        QCOMPARE(seen, (QList<bool>{true, false, false, true}));
    }
};

SW_TEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
