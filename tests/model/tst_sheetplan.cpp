// The sheet layout of the three print tabs: fit test, orientation question, pieces,
// cut rectangles and the choice between the original and the composed picture.

#include "dialogs/DialogSeam.h"
#include "model/SheetPlan.h"

#include <QtTest>
#include <cmath>
#include <functional>

using namespace printing;

namespace {

// Sums of millimetre and inch fractions such as 5 / 25.4 + 0.5 are not exact in binary, so
// positions are compared within this absolute tolerance.
constexpr double Eps = 1e-9;

bool near(double a, double b) { return std::abs(a - b) < Eps; }

// A4 with the same margins on every side.
PrinterMetrics a4(double margin = 0)
{
    // The arguments are paper width and height, then the margins starting with left and top: with
    // margin 5 the printable area is 200 x 287 and its origin lies at (5, 5).
    return PrinterMetrics::withMargins(210, 297, margin, margin, margin, margin);
}

SheetGeometry frontGeo(double x, double y, double iw, double ih, double fw, double fh)
{
    // Only the front tab's values are replaced; the unit and the other tabs' sizes stay built-in.
    SheetGeometry g = SheetGeometry::builtIn();
    g.FrontOffsetH = num(x);
    g.FrontOffsetV = num(y);
    g.InnerWidth = num(iw);
    g.InnerHeight = num(ih);
    g.FrontWidth = num(fw);
    g.FrontHeight = num(fh);
    return g;
}

SheetGeometry backGeo(double x, double y, double lw, double lh, double bw, double bh, double rw, double rh)
{
    SheetGeometry g = SheetGeometry::builtIn();
    g.BackOffsetH = num(x);
    g.BackOffsetV = num(y);
    g.LeftSideWidth = num(lw);
    g.LeftSideHeight = num(lh);
    g.BackWidth = num(bw);
    g.BackHeight = num(bh);
    g.RightSideWidth = num(rw);
    g.RightSideHeight = num(rh);
    return g;
}

SheetGeometry diskGeo(double x, double y, double d)
{
    SheetGeometry g = SheetGeometry::builtIn();
    g.DiskOffsetH = num(x);
    g.DiskOffsetV = num(y);
    g.DiskSize = num(d);
    return g;
}

// A face with a loaded picture and nothing else.
FaceInputs loadedFace()
{
    // A non-empty HolderTag is what counts as a loaded picture: useOriginal() clears it to unload
    // one. Flips, turns and texts keep their defaults, so UseOriginal() gives true for this face
    // unless it is the disc with a box checked.
    FaceInputs f;
    f.HolderTag = QStringLiteral("A");
    return f;
}

JobInputs inputs(Tab tab, JobKind kind, const SheetGeometry &g, const PrinterMetrics &printer = a4())
{
    JobInputs in;
    in.tab = tab;
    in.kind = kind;
    in.geometry = g;
    in.printer = printer;
    // Left value, right value and maximum. Left and right must differ, because a back print with
    // equal values is refused in start(); 0 to 4230 of 4230 selects the whole width.
    in.sliders = {0, 4230, 4230};
    return in;
}

PrinterDialogResult dialogOk(PrinterMetrics printer, Orientation chosen)
{
    PrinterDialogResult r;
    printer.orientation = chosen;
    r.printer = printer;
    return r;
}

// Runs a job to its end: OK in the printer dialog without changing anything.
SheetJob runJob(const JobInputs &in)
{
    // Passing back the orientation the job already has means no orientation question comes up. A
    // preview has no printer dialog and is Ready after start(), and a job that ended in start()
    // stays Ended, so the caller has to check stage() before it reads the plan.
    SheetJob job(in);
    job.start();
    if (job.stage() == Stage::AwaitPrinterDialog)
        job.afterPrinterDialog(dialogOk(in.printer, job.orientation()));
    return job;
}

QList<MessageKind> kinds(const std::vector<Message> &ms)
{
    QList<MessageKind> k;
    for (const Message &m : ms)
        k << m.kind;
    return k;
}

// A piece's face as the tables below give it: its number, -1 for a spine.
int numberOf(std::optional<Face> face) { return face ? faceNumber(*face) : -1; }

// One row of an expected plan. The face is an int because spines belong to no face and are written
// as -1; in the tables 0 is the inner front, 1 the front, 2 the back and 3 the disc.
struct ExpectPiece {
    PieceRole role;
    PictureSource source;
    int face;
    Rect dest;
    bool turned = false;
};

QString describe(const Piece &p)
{
    return QStringLiteral("role %1 source %2 face %3 (%4, %5, %6, %7) mirror %8%9")
        .arg(int(p.role)).arg(int(p.source)).arg(numberOf(p.face))
        .arg(p.dest.x).arg(p.dest.y).arg(p.dest.w).arg(p.dest.h)
        .arg(p.mirrorH).arg(p.mirrorV);
}

// The order counts: piece i is compared with row i. On a difference *why gets either all pieces
// found, when the number is wrong, or the first piece that differs; on success it is left alone.
// wholeSource and the band are not compared, so tests that depend on them check them separately.
bool samePieces(const std::vector<Piece> &got, const std::vector<ExpectPiece> &want, QString *why)
{
    if (got.size() != want.size()) {
        *why = QStringLiteral("%1 pieces, expected %2").arg(got.size()).arg(want.size());
        for (const Piece &p : got)
            *why += QStringLiteral("\n  ") + describe(p);
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        const Piece &g = got[i];
        const ExpectPiece &w = want[i];
        // Both mirror flags have to equal turned, so a piece mirrored one way only matches neither
        // true nor false.
        const bool ok = g.role == w.role && g.source == w.source && numberOf(g.face) == w.face
                        && near(g.dest.x, w.dest.x) && near(g.dest.y, w.dest.y)
                        && near(g.dest.w, w.dest.w) && near(g.dest.h, w.dest.h)
                        && g.mirrorH == w.turned && g.mirrorV == w.turned;
        if (!ok) {
            *why = QStringLiteral("piece %1: %2").arg(i).arg(describe(g));
            return false;
        }
    }
    return true;
}

// A CutRect holds two corners, not a corner and a size: a piece at (5, 7) of 121 x 120 has the
// outline (5, 7)-(126, 127). As with the pieces, the order counts.
bool sameCuts(const std::vector<CutRect> &got, const std::vector<CutRect> &want, QString *why)
{
    bool ok = got.size() == want.size();
    for (size_t i = 0; ok && i < got.size(); ++i)
        ok = near(got[i].x1, want[i].x1) && near(got[i].y1, want[i].y1) && near(got[i].x2, want[i].x2)
             && near(got[i].y2, want[i].y2);
    if (!ok) {
        *why = QStringLiteral("cuts:");
        for (const CutRect &c : got)
            *why += QStringLiteral(" (%1,%2)-(%3,%4)").arg(c.x1).arg(c.y1).arg(c.x2).arg(c.y2);
    }
    return ok;
}

} // namespace

Q_DECLARE_METATYPE(printing::Tab)
Q_DECLARE_METATYPE(printing::Orientation)
Q_DECLARE_METATYPE(printing::SheetGeometry)
Q_DECLARE_METATYPE(printing::PrinterMetrics)
Q_DECLARE_METATYPE(std::vector<ExpectPiece>)
Q_DECLARE_METATYPE(std::vector<printing::CutRect>)

class SheetPlanTest : public QObject {
    Q_OBJECT
private slots:
    void fitTest_data();
    void fitTest();
    void frontPieces_data();
    void frontPieces();
    void backPieces();
    void cutBand_data();
    void cutBand();
    void equalSliders();
    void backCompositionFailure();
    void diskPiece();
    void orientationQuestion_data();
    void orientationQuestion();
    void printerDialogEndsJob();
    void chosenPrinterGivesThePage();
    void noPrinter();
    void useOriginal_data();
    void useOriginal();
    void originalOrComposedPerPiece();
    void previewIsThePrintAtHalfSize();
    void inchesAndPrintableOrigin();
    void unparsedValuesCountAsZero();
    void stepsOutOfOrderDoNothing();
};

// ---- Fit test --------------------------------------------------------------

void SheetPlanTest::fitTest_data()
{
    QTest::addColumn<Tab>("tab");
    QTest::addColumn<SheetGeometry>("geometry");
    QTest::addColumn<int>("singleSheet");
    QTest::addColumn<PrinterMetrics>("printer");
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<bool>("warning");

    const auto P = Orientation::Portrait;
    const auto L = Orientation::Landscape;
    // Portrait printable width 200, landscape 287 with 5 mm margins.
    QTest::newRow("front built-in: landscape, no message")
        << Tab::Front << SheetGeometry::builtIn() << 0 << a4(5) << L << false;
    // 160 + 160 = 320 exceeds both 200 and 287, so neither way fits; the sheet ends up landscape
    // and the warning comes.
    QTest::newRow("front too wide for both")
        << Tab::Front << frontGeo(0, 0, 160, 120, 160, 120) << 0 << a4(5) << L << true;
    // The taller piece decides: 200 + 120 = 320 is beyond 287, although the front alone would end
    // at 260. The width of 100 is less than the bottom, so the height rule applies, and it keeps
    // the sheet portrait.
    QTest::newRow("front bottom beyond the page")
        << Tab::Front << frontGeo(0, 200, 50, 120, 50, 60) << 0 << a4(5) << P << true;
    // 167 + 120 = 287 is the printable height itself, and only a value beyond the limit brings the
    // warning.
    QTest::newRow("front bottom beyond, right on the edge")
        << Tab::Front << frontGeo(0, 167, 50, 120, 50, 60) << 0 << a4(5) << P << false;
    // Total width 200 = bottom 200: the width rule turns a 190 mm wide portrait sheet;
    // the height rule would have kept it portrait.
    QTest::newRow("tie goes to the width rule")
        << Tab::Front << frontGeo(0, 80, 100, 120, 100, 100) << 0 << a4(10) << L << false;
    QTest::newRow("all zero") << Tab::Front << frontGeo(0, 0, 0, 0, 0, 0) << 0 << a4(5) << P << false;
    QTest::newRow("negative values only")
        << Tab::Front << frontGeo(-5, -5, -1, -1, -1, -1) << 0 << a4(5) << P << false;
    QTest::newRow("front width exactly printable")
        << Tab::Front << frontGeo(0, 0, 100, 120, 100, 120) << 0 << a4(5) << P << false;
    // Only the inner piece counts here, 121 instead of 242, so portrait's 200 is enough.
    QTest::newRow("single sheet built-in stays portrait")
        << Tab::Front << SheetGeometry::builtIn() << 1 << a4(5) << P << false;
    QTest::newRow("single sheet with an offset turns")
        << Tab::Front << frontGeo(100, 0, 121, 120, 121, 120) << 1 << a4(5) << L << false;
    QTest::newRow("back built-in") << Tab::Back << SheetGeometry::builtIn() << 0 << a4(5) << P << false;
    // 180 + 118 = 298 for the left spine is beyond 287, while the panel would end at 280, so the
    // spines count for the bottom too.
    QTest::newRow("back spine bottom beyond the page")
        << Tab::Back << backGeo(0, 180, 6.5, 118, 138, 100, 6.5, 100) << 0 << a4(5) << P << true;
    QTest::newRow("back too wide for portrait")
        << Tab::Back << backGeo(60, 0, 6.5, 118, 138, 118, 6.5, 118) << 0 << a4(5) << L << false;
    // X + D = 217 is wider than the portrait page, but equal offsets take the height rule.
    QTest::newRow("disc offsets equal: height rule")
        << Tab::Disk << diskGeo(100, 100, 117) << 0 << a4(0) << P << false;
    // 190 + 117 = 307 is beyond the 297 of a portrait page without margins; the height rule warns
    // but does not turn.
    QTest::newRow("disc offsets equal, too low")
        << Tab::Disk << diskGeo(190, 190, 117) << 0 << a4(0) << P << true;
    // 100 + 117 = 217 is over 210, so the width rule turns the sheet; in the next row 200 + 117 =
    // 317 is over 297 as well, which adds the warning.
    QTest::newRow("disc X above Y turns") << Tab::Disk << diskGeo(100, 0, 117) << 0 << a4(0) << L << false;
    QTest::newRow("disc X above Y too wide for both")
        << Tab::Disk << diskGeo(200, 0, 117) << 0 << a4(0) << L << true;
    QTest::newRow("disc built-in") << Tab::Disk << SheetGeometry::builtIn() << 0 << a4(0) << P << false;
}

void SheetPlanTest::fitTest()
{
    QFETCH(Tab, tab);
    QFETCH(SheetGeometry, geometry);
    QFETCH(int, singleSheet);
    QFETCH(PrinterMetrics, printer);
    QFETCH(Orientation, orientation);
    QFETCH(bool, warning);

    // The print and the preview make the same decisions.
    for (JobKind kind : {JobKind::Print, JobKind::Preview}) {
        JobInputs in = inputs(tab, kind, geometry, printer);
        in.options.singleSheet = singleSheet;
        SheetJob job(in);
        const std::vector<Message> ms = job.start();
        QCOMPARE(job.fitOrientation(), orientation);
        QCOMPARE(job.orientation(), orientation);
        const QList<MessageKind> want = warning ? QList<MessageKind>{MessageKind::FitWarning} : QList<MessageKind>{};
        QCOMPARE(kinds(ms), want);
        if (warning) {
            QCOMPARE(ms.front().resId, 1054);
            QCOMPARE(ms.front().style, int(seam::vbOKOnly | seam::vbExclamation));
        }
        // The job goes on after the warning.
        QCOMPARE(job.stage(), kind == JobKind::Print ? Stage::AwaitPrinterDialog : Stage::Ready);
        // Only a preview has its plan at this point; a print gets its plan after the printer
        // dialog, which can still change page and orientation.
        if (kind == JobKind::Preview)
            QCOMPARE(job.plan().orientation, orientation);
    }
}

// ---- Front sheet -------------------------------------------------------------

void SheetPlanTest::frontPieces_data()
{
    QTest::addColumn<SheetGeometry>("geometry");
    QTest::addColumn<int>("doubleSize");
    QTest::addColumn<int>("singleSheet");
    QTest::addColumn<int>("edge");
    // Held as QVariant so that the pieces() and cuts() helpers below can wrap a plain braced list.
    // frontPieces() has to unpack with exactly the type wrapped here, as value<>() returns an
    // empty vector for one it cannot convert.
    QTest::addColumn<QVariant>("expectPieces");
    QTest::addColumn<QVariant>("expectCuts");

    using V = QVariant;
    const auto W = PictureSource::WorkPicture;
    auto pieces = [](std::vector<ExpectPiece> p) { return V::fromValue(p); };
    auto cuts = [](std::vector<CutRect> c) { return V::fromValue(c); };

    const SheetGeometry g = frontGeo(5, 7, 121, 120, 121, 118);
    // The inner piece lies left, at x = 5, and the front starts at 5 + 121 = 126. The front comes
    // first in the pieces but second in the cuts: (5, 7)-(126, 127) is the inner outline, (126,
    // 7)-(247, 125) the front's.
    QTest::newRow("both pieces")
        << g << 0 << 0 << 1
        << pieces({{PieceRole::Front, W, 1, {126, 7, 121, 118}}, {PieceRole::FrontInner, W, 0, {5, 7, 121, 120}}})
        << cuts({{5, 7, 126, 127}, {126, 7, 247, 125}});
    QTest::newRow("edge off: no cuts")
        << g << 0 << 0 << 0
        << pieces({{PieceRole::Front, W, 1, {126, 7, 121, 118}}, {PieceRole::FrontInner, W, 0, {5, 7, 121, 120}}})
        << cuts({});
    QTest::newRow("single sheet: inner only, one outline")
        << g << 0 << 1 << 1 << pieces({{PieceRole::FrontInner, W, 0, {5, 7, 121, 120}}})
        << cuts({{5, 7, 126, 127}});
    // One picture covers both widths, 121 + 121 = 242, at the front's height of 118. The outlines
    // are the same as for two pieces, so the left one still ends at 7 + 120 = 127.
    QTest::newRow("double size: spread, outline split at the fold")
        << g << 1 << 0 << 1 << pieces({{PieceRole::FrontSpread, W, 1, {5, 7, 242, 118}}})
        << cuts({{5, 7, 126, 127}, {126, 7, 247, 125}});
    QTest::newRow("unequal widths: front starts at X + IW")
        << frontGeo(0, 0, 100, 120, 130, 120) << 0 << 0 << 1
        << pieces({{PieceRole::Front, W, 1, {100, 0, 130, 120}}, {PieceRole::FrontInner, W, 0, {0, 0, 100, 120}}})
        << cuts({{0, 0, 100, 120}, {100, 0, 230, 120}});
}

void SheetPlanTest::frontPieces()
{
    QFETCH(SheetGeometry, geometry);
    QFETCH(int, doubleSize);
    QFETCH(int, singleSheet);
    QFETCH(int, edge);
    QFETCH(QVariant, expectPieces);
    QFETCH(QVariant, expectCuts);

    // A page that takes anything, so that the orientation stays portrait.
    JobInputs in = inputs(Tab::Front, JobKind::Print, geometry, PrinterMetrics::withMargins(600, 800, 0, 0, 0, 0));
    in.options.doubleSize = doubleSize;
    in.options.singleSheet = singleSheet;
    in.options.frontEdge = edge;
    const SheetJob job = runJob(in);
    QCOMPARE(job.stage(), Stage::Ready);
    QString why;
    QVERIFY2(samePieces(job.plan().pieces, expectPieces.value<std::vector<ExpectPiece>>(), &why), qPrintable(why));
    QVERIFY2(sameCuts(job.plan().cuts, expectCuts.value<std::vector<CutRect>>(), &why), qPrintable(why));
    for (const Piece &p : job.plan().pieces)
        QVERIFY(p.wholeSource);
}

// ---- Back sheet --------------------------------------------------------------

void SheetPlanTest::backPieces()
{
    const auto W = PictureSource::WorkPicture;
    // Spines of a different height from the back panel.
    const SheetGeometry g = backGeo(10, 20, 6.5, 110, 138, 118, 7, 112);
    const PrinterMetrics page = PrinterMetrics::withMargins(600, 800, 0, 0, 0, 0);

    // Print and preview must give the same pieces and cuts before any scaling; of the plan values
    // checked here only restoreSpineViews differs, and only with Replace Sides off.
    for (JobKind kind : {JobKind::Print, JobKind::Preview}) {
        const bool preview = kind == JobKind::Preview;
        // Replace Sides off: the whole back picture over the strip, one outline.
        JobInputs off = inputs(Tab::Back, kind, g, page);
        off.options.replaceSides = 0;
        const SheetJob jOff = runJob(off);
        QCOMPARE(jOff.stage(), Stage::Ready);
        QString why;
        // The strip is 6.5 + 138 + 7 = 151.5 wide and takes the panel's height of 118, so its
        // outline ends at (161.5, 138). The spines' own heights, 110 and 112, are not used.
        QVERIFY2(samePieces(jOff.plan().pieces, {{PieceRole::BackStrip, W, 2, {10, 20, 151.5, 118}}}, &why),
                 qPrintable(why));
        QVERIFY(jOff.plan().pieces[0].wholeSource);
        QVERIFY2(sameCuts(jOff.plan().cuts, {{10, 20, 161.5, 138}}, &why), qPrintable(why));
        // printSideAfter follows Replace Sides. restoreSpineViews is true in one of the four
        // combinations run here, a preview with Replace Sides off.
        QCOMPARE(jOff.plan().printSideAfter, false);
        QCOMPARE(jOff.plan().restoreSpineViews, preview);

        off.options.backEdge = 0;
        QVERIFY(runJob(off).plan().cuts.empty());

        // Replace Sides on: band of the back picture, left spine turned, right spine.
        JobInputs on = inputs(Tab::Back, kind, g, page);
        on.options.replaceSides = 1;
        const SheetJob jOn = runJob(on);
        QCOMPARE(jOn.stage(), Stage::Ready);
        // From x = 10 the panel starts at 16.5, after the 6.5 of the left spine, and the right
        // spine at 16.5 + 138 = 154.5. All three share the top edge but keep their own heights.
        // The panel comes first in the list, then left and right.
        QVERIFY2(samePieces(jOn.plan().pieces,
                            {{PieceRole::BackPanel, W, 2, {16.5, 20, 138, 118}},
                             {PieceRole::LeftSpine, PictureSource::LeftSpine, -1, {10, 20, 6.5, 110}, true},
                             {PieceRole::RightSpine, PictureSource::RightSpine, -1, {154.5, 20, 7, 112}}},
                            &why),
                 qPrintable(why));
        QVERIFY(jOn.plan().pieces[1].turned180());
        QVERIFY2(sameCuts(jOn.plan().cuts, {{16.5, 20, 154.5, 138}, {10, 20, 16.5, 130}, {154.5, 20, 161.5, 132}}, &why),
                 qPrintable(why));
        QCOMPARE(jOn.plan().printSideAfter, true);
        QCOMPARE(jOn.plan().restoreSpineViews, false);
    }
}

void SheetPlanTest::cutBand_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("textCount");
    // Both expected values are fractions of the maximum, not slider units: the band is (right -
    // left) / maximum wide after the two are held within 0 and maximum and put in order.
    QTest::addColumn<double>("bandLeft");
    QTest::addColumn<double>("bandWidth");

    const int w = 4230;
    QTest::newRow("sliders at their ends") << 0 << w << w << 0 << 0.0 << 1.0;
    QTest::newRow("preset 450 / W-450") << 450 << w - 450 << w << 0 << 450.0 / w << (w - 900.0) / w;
    QTest::newRow("preset with a text object") << 450 << w - 450 << w << 1 << 450.0 / w << (w - 900.0) / w;
    // The lower value is taken as the left edge: 1000 / 4000 = 0.25, and (3000 - 1000) / 4000 =
    // 0.5.
    QTest::newRow("crossed sliders: the band between") << 3000 << 1000 << 4000 << 0 << 0.25 << 0.5;
    // -50 becomes 0 and 5000 becomes 4000, which gives the whole width.
    QTest::newRow("values beyond the ends are held at them") << -50 << 5000 << 4000 << 0 << 0.0 << 1.0;
}

void SheetPlanTest::cutBand()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, maximum);
    QFETCH(int, textCount);
    QFETCH(double, bandLeft);
    QFETCH(double, bandWidth);

    for (JobKind kind : {JobKind::Print, JobKind::Preview}) {
        JobInputs in = inputs(Tab::Back, kind, SheetGeometry::builtIn(), a4(5));
        in.options.replaceSides = 1;
        in.sliders = {left, right, maximum};
        in.faces[Face::Back] = loadedFace();
        in.faces[Face::Back].TextCount = std::int16_t(textCount);
        const SheetJob job = runJob(in);
        QCOMPARE(job.stage(), Stage::Ready);
        // A reference into the plan inside job, so job has to stay alive while panel is used. at()
        // throws on an empty plan, where an index would be undefined behaviour.
        const Piece &panel = job.plan().pieces.at(0);
        QCOMPARE(panel.role, PieceRole::BackPanel);
        // The band is cut from the composed picture as soon as the face has a text.
        QCOMPARE(panel.source, textCount ? PictureSource::WorkPicture : PictureSource::OriginalHolder);
        // Even a band from 0 to 1 is marked as a band and not as the whole picture, as the first
        // row shows.
        QVERIFY(!panel.wholeSource);
        QVERIFY(!panel.mirrorH && !panel.mirrorV);
        QVERIFY2(near(panel.bandLeft, bandLeft), qPrintable(QString::number(panel.bandLeft)));
        QVERIFY2(near(panel.bandWidth, bandWidth), qPrintable(QString::number(panel.bandWidth)));
        // Stretched to the back panel, whatever the band.
        QVERIFY(near(panel.dest.w, 138) && near(panel.dest.h, 118));
    }
}

void SheetPlanTest::equalSliders()
{
    // The refusal of a print does not depend on Replace Sides, so both settings are tried.
    for (int replace : {0, 1}) {
        JobInputs in = inputs(Tab::Back, JobKind::Print, SheetGeometry::builtIn(), a4(5));
        in.options.replaceSides = replace;
        in.sliders = {2000, 2000, 4230};
        SheetJob job(in);
        const std::vector<Message> ms = job.start();
        QCOMPARE(kinds(ms), QList<MessageKind>{MessageKind::SliderRefusal});
        QCOMPARE(ms.front().resId, 1055);
        QCOMPARE(ms.front().style, int(seam::vbOKOnly | seam::vbCritical));
        QCOMPARE(job.stage(), Stage::Ended);
        QVERIFY(job.plan().pieces.empty());

        // The preview has no such test: with Replace Sides the back panel's band is
        // empty and does not show; without it the sliders are not used.
        in.kind = JobKind::Preview;
        SheetJob preview(in);
        QVERIFY(preview.start().empty());
        QCOMPARE(preview.stage(), Stage::Ready);
        QList<PieceRole> roles;
        for (const Piece &p : preview.plan().pieces)
            roles << p.role;
        // The second pair of parentheses keeps the comma in the braces from splitting the macro's
        // arguments.
        if (replace)
            QCOMPARE(roles, (QList<PieceRole>{PieceRole::LeftSpine, PieceRole::RightSpine}));
        else
            QCOMPARE(roles, QList<PieceRole>{PieceRole::BackStrip});
    }
}

void SheetPlanTest::backCompositionFailure()
{
    // One way to make the back sheet impossible to compose: spoil changes good inputs, and
    // previewRoles lists the pieces the preview still shows, in plan order.
    struct Case {
        const char *name;
        std::function<void(JobInputs &)> spoil;
        QList<PieceRole> previewRoles;
    };
    // Each entry spoils one thing, and the preview loses just the piece that depends on it while
    // the others keep their order. In the last entry the sliders differ, 0 and 10, so the
    // equal-sliders test lets them through; the maximum of 0 leaves no width to measure a band on,
    // and the panel drops out.
    const QList<Case> cases = {
        {"left spine has no picture", [](JobInputs &in) { in.leftSpineHasImage = false; },
         {PieceRole::BackPanel, PieceRole::RightSpine}},
        {"right spine has no picture", [](JobInputs &in) { in.rightSpineHasImage = false; },
         {PieceRole::BackPanel, PieceRole::LeftSpine}},
        {"back picture cannot be painted", [](JobInputs &in) { in.faces[Face::Back].workHasImage = false; },
         {PieceRole::LeftSpine, PieceRole::RightSpine}},
        {"back view without width", [](JobInputs &in) { in.sliders = {0, 10, 0}; },
         {PieceRole::LeftSpine, PieceRole::RightSpine}},
    };
    for (const Case &c : cases) {
        JobInputs in = inputs(Tab::Back, JobKind::Print, SheetGeometry::builtIn(), a4(5));
        in.options.replaceSides = 1;
        c.spoil(in);
        SheetJob job(in);
        // start() stays silent: unlike equal sliders, these conditions are reported only after the
        // printer dialog.
        QVERIFY2(job.start().empty(), c.name);
        QCOMPARE(job.stage(), Stage::AwaitPrinterDialog);
        // Found before anything is drawn: no page at all.
        const std::vector<Message> ms = job.afterPrinterDialog(dialogOk(in.printer, job.orientation()));
        QVERIFY2(kinds(ms) == QList<MessageKind>{MessageKind::SliderRefusal}, c.name);
        QCOMPARE(ms.front().resId, 1055);
        QCOMPARE(job.stage(), Stage::Ended);
        QVERIFY(job.plan().pieces.empty());
        QVERIFY(job.plan().cuts.empty());

        in.kind = JobKind::Preview;
        SheetJob preview(in);
        QVERIFY(preview.start().empty());
        QCOMPARE(preview.stage(), Stage::Ready);
        QList<PieceRole> roles;
        for (const Piece &p : preview.plan().pieces)
            roles << p.role;
        QVERIFY2(roles == c.previewRoles, c.name);
    }

    // Without Replace Sides a picture that cannot be painted is only missing.
    JobInputs in = inputs(Tab::Back, JobKind::Print, SheetGeometry::builtIn(), a4(5));
    in.faces[Face::Back].workHasImage = false;
    // The job still becomes Ready: the strip is gone but its outline stays in the cuts.
    const SheetJob job = runJob(in);
    QCOMPARE(job.stage(), Stage::Ready);
    QVERIFY(job.plan().pieces.empty());
    QCOMPARE(job.plan().cuts.size(), size_t(1));
}

// ---- Disk sheet ----------------------------------------------------------------

void SheetPlanTest::diskPiece()
{
    JobInputs in = inputs(Tab::Disk, JobKind::Print, diskGeo(12, 8, 117), a4(0));
    in.faces[Face::Disk] = loadedFace();
    // With mask and edge off the loaded disc picture is used as it is; either box alone calls for
    // the composed one, as useOriginal_data() shows.
    in.options.diskMask = 0;
    in.options.diskEdge = 0;
    const SheetJob job = runJob(in);
    QString why;
    QVERIFY2(samePieces(job.plan().pieces, {{PieceRole::Disc, PictureSource::OriginalHolder, 3, {12, 8, 117, 117}}}, &why),
             qPrintable(why));
    QVERIFY(job.plan().cuts.empty());
    // 12 + 117 = 129: the offset counts towards the width that the orientation question tests.
    QCOMPARE(job.questionWidth(), 129.0);
}

// ---- Orientation question and printer dialog -------------------------------------

void SheetPlanTest::orientationQuestion_data()
{
    QTest::addColumn<int>("singleSheet");
    // Added to the inner width of 121 for the question: 121 + 121 = 242 fits a landscape width of
    // 287 but not a portrait width of 200, and 121 + 200 = 321 fits neither.
    QTest::addColumn<double>("frontWidth");
    QTest::addColumn<Orientation>("chosen");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outcome"); // 0 ended, else the Orientation printed

    const auto P = Orientation::Portrait;
    const auto L = Orientation::Landscape;
    // The built-in front sheet is landscape after the fit test (242 mm on a 200 mm portrait).
    QTest::newRow("turned to portrait, Yes") << 0 << 121.0 << P << true << int(seam::vbYes) << int(L);
    // Yes goes back to the orientation of the fit test, as the row before shows; No keeps the one
    // chosen in the dialog even though the sheet does not fit it.
    QTest::newRow("turned to portrait, No") << 0 << 121.0 << P << true << int(seam::vbNo) << int(P);
    // An outcome of 0 can mean Cancel only as long as no Orientation has the value 0.
    QTest::newRow("turned to portrait, Cancel") << 0 << 121.0 << P << true << int(seam::vbCancel) << 0;
    QTest::newRow("not turned: no question") << 0 << 121.0 << L << false << 0 << int(L);
    // Single sheet fits portrait; turning to landscape still fits the whole width across.
    QTest::newRow("turned, still fits across") << 1 << 121.0 << L << false << 0 << int(L);
    // The question tests both pieces even with Single sheet.
    QTest::newRow("single sheet, both too wide") << 1 << 200.0 << L << true << int(seam::vbYes) << int(P);
}

// Takes a print job through the dialog with the row's orientation and, where the question comes,
// through the answer. The question depends on two things together: the dialog turned the sheet,
// and the total width does not fit across the page as turned.
void SheetPlanTest::orientationQuestion()
{
    QFETCH(int, singleSheet);
    QFETCH(double, frontWidth);
    QFETCH(Orientation, chosen);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(int, outcome);

    JobInputs in = inputs(Tab::Front, JobKind::Print, frontGeo(0, 0, 121, 120, frontWidth, 120), a4(5));
    in.options.singleSheet = singleSheet;
    SheetJob job(in);
    job.start();
    QCOMPARE(job.stage(), Stage::AwaitPrinterDialog);
    std::vector<Message> ms = job.afterPrinterDialog(dialogOk(in.printer, chosen));
    if (asked) {
        QCOMPARE(kinds(ms), QList<MessageKind>{MessageKind::OrientationQuestion});
        QCOMPARE(ms.front().resId, 1091);
        QCOMPARE(ms.front().style, int(seam::vbYesNoCancel | seam::vbCritical));
        QCOMPARE(job.stage(), Stage::AwaitOrientationAnswer);
        QVERIFY(job.plan().pieces.empty());
        // ms now holds the messages of the last step, so the check below covers both paths:
        // afterPrinterDialog() without a question, or the answer.
        ms = job.answerOrientation(answer);
    }
    QVERIFY(ms.empty());
    if (outcome == 0) {
        QCOMPARE(job.stage(), Stage::Ended);
        QVERIFY(job.plan().pieces.empty());
        return;
    }
    QCOMPARE(job.stage(), Stage::Ready);
    QCOMPARE(job.orientation(), Orientation(outcome));
    QCOMPARE(job.plan().orientation, Orientation(outcome));
    const bool landscape = outcome == int(Orientation::Landscape);
    QCOMPARE(job.plan().paperWidth, landscape ? 297.0 : 210.0);
    QCOMPARE(job.plan().paperHeight, landscape ? 210.0 : 297.0);
    QVERIFY(!job.plan().pieces.empty());
}

void SheetPlanTest::printerDialogEndsJob()
{
    // In the first round the dialog is cancelled, in the second it fails; both end the job without
    // a message.
    for (bool failed : {false, true}) {
        JobInputs in = inputs(Tab::Front, JobKind::Print, SheetGeometry::builtIn(), a4(5));
        SheetJob job(in);
        job.start();
        PrinterDialogResult r;
        r.cancelled = !failed;
        r.failed = failed;
        QVERIFY(job.afterPrinterDialog(r).empty());
        QCOMPARE(job.stage(), Stage::Ended);
        QVERIFY(job.plan().pieces.empty());
        QVERIFY(job.plan().cuts.empty());
        // The printer keeps the orientation of the fit test.
        QCOMPARE(job.orientation(), Orientation::Landscape);
    }
}

void SheetPlanTest::chosenPrinterGivesThePage()
{
    // The dialog picks a Letter printer with other margins: the page and the origin
    // come from it, the pieces keep their label sizes.
    JobInputs in = inputs(Tab::Disk, JobKind::Print, diskGeo(10, 20, 117), a4(0));
    SheetJob job(in);
    job.start();
    // Left margin 6 and top margin 4, so the disc at (10, 20) lands at (16, 24). The metrics given
    // at construction had no margins, so an origin still taken from them would give (10, 20).
    const PrinterMetrics letter = PrinterMetrics::withMargins(215.9, 279.4, 6, 4, 6, 4);
    job.afterPrinterDialog(dialogOk(letter, Orientation::Portrait));
    QCOMPARE(job.stage(), Stage::Ready);
    const SheetPlan &p = job.plan();
    QCOMPARE(p.paperWidth, 215.9);
    QCOMPARE(p.paperHeight, 279.4);
    QString why;
    QVERIFY2(samePieces(p.pieces, {{PieceRole::Disc, PictureSource::WorkPicture, 3, {16, 24, 117, 117}}}, &why),
             qPrintable(why));
}

void SheetPlanTest::noPrinter()
{
    for (Tab tab : {Tab::Front, Tab::Back, Tab::Disk}) {
        for (JobKind kind : {JobKind::Print, JobKind::Preview}) {
            // Default-constructed metrics stand for no printer. The preview needs them as much as
            // the print, since both lay the sheet out on the printer's page.
            JobInputs in = inputs(tab, kind, SheetGeometry::builtIn(), PrinterMetrics{});
            SheetJob job(in);
            const std::vector<Message> ms = job.start();
            QCOMPARE(kinds(ms), QList<MessageKind>{MessageKind::PrinterError});
            QCOMPARE(ms.front().title, QStringLiteral("Printer Error"));
            QVERIFY(!messageText(ms.front()).isEmpty());
            QCOMPARE(ms.front().style, int(seam::vbOKOnly | seam::vbExclamation));
            QCOMPARE(job.stage(), Stage::Ended);
        }
    }
    // Metrics that are no page at all count as no printer.
    PrinterMetrics broken = a4(0);
    broken.landscape.printableWidth = std::nan("");
    SheetJob job(inputs(Tab::Disk, JobKind::Print, SheetGeometry::builtIn(), broken));
    QCOMPARE(kinds(job.start()), QList<MessageKind>{MessageKind::PrinterError});

    // A printer lost in the dialog ends the job too.
    SheetJob lost(inputs(Tab::Disk, JobKind::Print, SheetGeometry::builtIn(), a4(0)));
    lost.start();
    // Neither cancelled nor failed, but without a printer: unlike those two endings, this one
    // gives a message.
    PrinterDialogResult r;
    QCOMPARE(kinds(lost.afterPrinterDialog(r)), QList<MessageKind>{MessageKind::PrinterError});
    QCOMPARE(lost.stage(), Stage::Ended);

    // Equal sliders are refused before the printer is looked at.
    JobInputs back = inputs(Tab::Back, JobKind::Print, SheetGeometry::builtIn(), PrinterMetrics{});
    // Both reasons to refuse are present, equal sliders and no printer; only the slider message
    // appears.
    back.sliders = {0, 0, 4230};
    SheetJob b(back);
    QCOMPARE(kinds(b.start()), QList<MessageKind>{MessageKind::SliderRefusal});
}

// ---- Original or composed picture -----------------------------------------------------

void SheetPlanTest::useOriginal_data()
{
    QTest::addColumn<Face>("face");
    // A list of words separated by spaces, each changing one field of the face; an empty string
    // leaves the loaded picture untouched.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("edge");
    QTest::addColumn<bool>("original");

    // Steps, applied in order to a face that has a loaded picture.
    QTest::newRow("picture only") << Face::Front << "" << 1 << 1 << true;
    QTest::newRow("no picture loaded") << Face::Front << "unload" << 1 << 1 << false;
    QTest::newRow("a text added") << Face::Front << "text+" << 1 << 1 << false;
    QTest::newRow("a text added then deleted") << Face::Front << "text+ text-" << 1 << 1 << true;
    QTest::newRow("a flip") << Face::Inner << "flipH" << 1 << 1 << false;
    QTest::newRow("a flip done twice") << Face::Inner << "flipH flipH" << 1 << 1 << true;
    QTest::newRow("a vertical flip done twice") << Face::Back << "flipV flipV" << 1 << 1 << true;
    // The two flags do not cancel each other: only the same flip done again leads back to the
    // original.
    QTest::newRow("two different flips") << Face::Back << "flipH flipV" << 1 << 1 << false;
    QTest::newRow("a left turn") << Face::Front << "left" << 1 << 1 << false;
    QTest::newRow("a left and a right turn") << Face::Front << "left right" << 1 << 1 << true;
    // The count runs 1, 2, 3 and back to 0, as 4 % 4 = 0.
    QTest::newRow("four right turns") << Face::Front << "right right right right" << 1 << 1 << true;
    QTest::newRow("Use Image cleared") << Face::Front << "noimage" << 1 << 1 << false;
    QTest::newRow("Use Image cleared and checked again") << Face::Front << "noimage image" << 1 << 1 << true;
    QTest::newRow("disc with mask and edge") << Face::Disk << "" << 1 << 1 << false;
    QTest::newRow("disc with mask only") << Face::Disk << "" << 1 << 0 << false;
    QTest::newRow("disc with edge only") << Face::Disk << "" << 0 << 1 << false;
    QTest::newRow("disc with neither") << Face::Disk << "" << 0 << 0 << true;
    QTest::newRow("disc boxes leave other faces alone") << Face::Inner << "" << 1 << 1 << true;
    QTest::newRow("disc with neither, but a text") << Face::Disk << "text+" << 0 << 0 << false;
}

void SheetPlanTest::useOriginal()
{
    QFETCH(Face, face);
    QFETCH(QString, steps);
    QFETCH(int, mask);
    QFETCH(int, edge);
    QFETCH(bool, original);

    FaceInputs f = loadedFace();
    // SkipEmptyParts makes the empty string a loop without rounds. A word that is not listed fails
    // the row, so a misspelt step cannot pass unnoticed. A left turn from 0 gives -1 and not 3,
    // because % keeps the sign in C++; a right turn then brings it back to 0.
    for (const QString &s : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (s == QLatin1String("unload"))
            f.HolderTag.clear();
        else if (s == QLatin1String("text+"))
            ++f.TextCount;
        else if (s == QLatin1String("text-"))
            --f.TextCount;
        else if (s == QLatin1String("flipH"))
            f.FlipH = toVb(f.FlipH == VbFalse);
        else if (s == QLatin1String("flipV"))
            f.FlipV = toVb(f.FlipV == VbFalse);
        else if (s == QLatin1String("left"))
            f.RotCount = std::int16_t((f.RotCount - 1) % 4);
        else if (s == QLatin1String("right"))
            f.RotCount = std::int16_t((f.RotCount + 1) % 4);
        else if (s == QLatin1String("noimage"))
            f.SourceTag = QStringLiteral("no");
        else if (s == QLatin1String("image"))
            f.SourceTag.clear();
        else
            QFAIL(qPrintable(s));
    }
    SheetOptions o;
    o.diskMask = mask;
    o.diskEdge = edge;
    QCOMPARE(UseOriginal(f, face, o), original);
}

void SheetPlanTest::originalOrComposedPerPiece()
{
    // A front with a loaded picture and no text next to a front inner with a text.
    JobInputs in = inputs(Tab::Front, JobKind::Preview, SheetGeometry::builtIn(), a4(5));
    in.faces[Face::Front] = loadedFace();
    in.faces[Face::Inner] = loadedFace();
    in.faces[Face::Inner].TextCount = 1;
    SheetJob job(in);
    job.start();
    // Indexed by face number: inner 0, front 1, back 2, disc 3. Only the front, with its picture
    // and no text, is true; the back and the disc have nothing loaded. The outer parentheses keep
    // the commas out of the macro's arguments.
    QCOMPARE(job.useOriginal(), (std::array<bool, 4>{false, true, false, false}));
    const auto &pieces = job.plan().pieces;
    QCOMPARE(pieces.size(), size_t(2));
    QCOMPARE(pieces[0].role, PieceRole::Front);
    QCOMPARE(pieces[0].source, PictureSource::OriginalHolder);
    QCOMPARE(pieces[1].role, PieceRole::FrontInner);
    QCOMPARE(pieces[1].source, PictureSource::WorkPicture);

    // Use Image cleared: the composed picture (which shows no picture).
    in.faces[Face::Front].SourceTag = QStringLiteral("no");
    SheetJob cleared(in);
    cleared.start();
    QCOMPARE(cleared.plan().pieces[0].source, PictureSource::WorkPicture);

    // The disc with both boxes checked prints the composed picture.
    JobInputs disk = inputs(Tab::Disk, JobKind::Print, SheetGeometry::builtIn(), a4(0));
    disk.faces[Face::Disk] = loadedFace();
    QCOMPARE(runJob(disk).plan().pieces.at(0).source, PictureSource::WorkPicture);
}

// ---- Preview and page placement ---------------------------------------------------------

void SheetPlanTest::previewIsThePrintAtHalfSize()
{
    for (Tab tab : {Tab::Front, Tab::Back, Tab::Disk}) {
        JobInputs in = inputs(tab, JobKind::Print, SheetGeometry::builtIn(), a4(5));
        in.options.replaceSides = 1;
        in.sliders = {450, 3780, 4230};
        const SheetJob print = runJob(in);
        in.kind = JobKind::Preview;
        SheetJob preview(in);
        preview.start();
        QCOMPARE(print.stage(), Stage::Ready);
        QCOMPARE(preview.stage(), Stage::Ready);
        QCOMPARE(preview.plan().orientation, print.plan().orientation);

        // The plan of a preview is laid out in full size like the print's; scaledDown() returns a
        // plan with the placement divided by PreviewScale, which the checks below take as 2.
        const SheetPlan half = preview.plan().scaledDown();
        const SheetPlan &full = print.plan();
        QCOMPARE(half.paperWidth * PreviewScale, full.paperWidth);
        QCOMPARE(half.paperHeight * PreviewScale, full.paperHeight);
        QCOMPARE(half.pieces.size(), full.pieces.size());
        for (size_t i = 0; i < full.pieces.size(); ++i) {
            const Piece &h = half.pieces[i];
            const Piece &f = full.pieces[i];
            QCOMPARE(h.role, f.role);
            QCOMPARE(h.source, f.source);
            QVERIFY(near(h.dest.x * 2, f.dest.x) && near(h.dest.y * 2, f.dest.y));
            QVERIFY(near(h.dest.w * 2, f.dest.w) && near(h.dest.h * 2, f.dest.h));
            QCOMPARE(h.turned180(), f.turned180());
            // The source band is measured on the picture and is not divided.
            QCOMPARE(h.bandLeft, f.bandLeft);
            QCOMPARE(h.bandWidth, f.bandWidth);
        }
        QCOMPARE(half.cuts.size(), full.cuts.size());
        for (size_t i = 0; i < full.cuts.size(); ++i)
            QVERIFY(near(half.cuts[i].x1 * 2, full.cuts[i].x1) && near(half.cuts[i].y2 * 2, full.cuts[i].y2));
    }
}

void SheetPlanTest::inchesAndPrintableOrigin()
{
    // The built-in front sheet in inches on a page with 5 mm left and 8 mm top margins.
    SheetGeometry g = frontGeo(0.5, 0.25, 121 / 25.4, 120 / 25.4, 121 / 25.4, 120 / 25.4);
    // The unit applies to the offsets and sizes of the geometry; the printer's metrics are still
    // given in millimetres and get converted, 5 mm becoming 5 / 25.4 = 0.197 in.
    g.unit = LabelUnit::Inch;
    const PrinterMetrics printer = PrinterMetrics::withMargins(210, 297, 5, 8, 5, 8);
    const SheetJob job = runJob(inputs(Tab::Front, JobKind::Print, g, printer));
    QCOMPARE(job.stage(), Stage::Ready);
    // 0.5 + 9.53 in is wider than the 7.87 in portrait width: landscape (11.3 in).
    QCOMPARE(job.orientation(), Orientation::Landscape);
    const SheetPlan &p = job.plan();
    QCOMPARE(p.unit, LabelUnit::Inch);
    QVERIFY(near(p.paperWidth, 297 / 25.4));
    QVERIFY(near(p.originX, 5 / 25.4) && near(p.originY, 8 / 25.4));
    // Pieces lie at the offsets from the printable-area origin, on the full page.
    QString why;
    QVERIFY2(samePieces(p.pieces,
                        {{PieceRole::Front, PictureSource::WorkPicture, 1,
                          {5 / 25.4 + 0.5 + 121 / 25.4, 8 / 25.4 + 0.25, 121 / 25.4, 120 / 25.4}},
                         {PieceRole::FrontInner, PictureSource::WorkPicture, 0,
                          {5 / 25.4 + 0.5, 8 / 25.4 + 0.25, 121 / 25.4, 120 / 25.4}}},
                        &why),
             qPrintable(why));
    // The first cut is the inner piece, so it starts at the origin plus the bare offsets.
    QVERIFY(near(p.cuts.at(0).x1, 5 / 25.4 + 0.5));
    QVERIFY(near(p.cuts.at(0).y1, 8 / 25.4 + 0.25));
    // 1440 / 25.4 is about 56.693, so the millimetre factor is a rounded one: a length converted
    // through the other unit does not come out exactly the same.
    QCOMPARE(twipsPerUnit(LabelUnit::Inch), 1440.0);
    QCOMPARE(twipsPerUnit(LabelUnit::Millimetre), 56.7);
}

void SheetPlanTest::unparsedValuesCountAsZero()
{
    SheetGeometry g = SheetGeometry::builtIn();
    // The second member tells whether the text was parsed; when it is false the first one is
    // ignored, so the 12 on the next line does not move the sheet: the pieces below start at y =
    // 5, the margin alone.
    g.FrontWidth = SheetNumber{0, false};       // "abc" in a size box
    g.FrontOffsetV = SheetNumber{12, false};    // a reader that failed leaves no value
    // Marked as parsed, yet NaN is no usable size and is reported and zeroed like the others.
    g.InnerHeight = SheetNumber{std::nan(""), true};
    g.DiskSize = SheetNumber{0, false};         // another tab's value is not looked at
    const SheetJob job = runJob(inputs(Tab::Front, JobKind::Print, g, a4(5)));
    QCOMPARE(job.unparsedValues(), (QStringList{"FrontOffsetV", "FrontWidth", "InnerHeight"}));
    // 121 wide: fits portrait.
    QCOMPARE(job.orientation(), Orientation::Portrait);
    QString why;
    // Pieces with a zero side stay in the plan. The front still starts at 5 + 121 = 126 with width
    // 0, and the inner piece keeps its width with height 0.
    QVERIFY2(samePieces(job.plan().pieces,
                        {{PieceRole::Front, PictureSource::WorkPicture, 1, {126, 5, 0, 120}},
                         {PieceRole::FrontInner, PictureSource::WorkPicture, 0, {5, 5, 121, 0}}},
                        &why),
             qPrintable(why));
}

void SheetPlanTest::stepsOutOfOrderDoNothing()
{
    SheetJob job(inputs(Tab::Front, JobKind::Print, SheetGeometry::builtIn(), a4(5)));
    // Each step acts only in the stage that waits for it; called too early it returns no message
    // and leaves the stage as it is.
    QVERIFY(job.afterPrinterDialog(dialogOk(a4(5), Orientation::Portrait)).empty());
    QVERIFY(job.answerOrientation(seam::vbYes).empty());
    QCOMPARE(job.stage(), Stage::NotStarted);
    job.start();
    QVERIFY(job.start().empty());
    QCOMPARE(job.stage(), Stage::AwaitPrinterDialog);
    QVERIFY(job.answerOrientation(seam::vbYes).empty());
    QCOMPARE(job.stage(), Stage::AwaitPrinterDialog);
}

// The layout is checked as plain numbers, so an application object without a GUI is enough. The
// .moc include has to follow, as the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SheetPlanTest)
#include "tst_sheetplan.moc"
