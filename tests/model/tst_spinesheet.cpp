// The spines of a back sheet come from the document's spine design: its texts,
// font and colours are what the sheet painter puts on the spine pieces, and
// Replace Sides and the cuts decide whether there are spine pieces at all.
// No window: the design is set in a document and the sheet is painted into an image.

#include "model/LabelDocument.h"
#include "model/SpineDesign.h"
#include "model/SheetPainter.h"
#include "model/SheetPlan.h"
#include "Sandbox.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

using namespace printing;

namespace {

constexpr double PixelsPerMm = 10.0;

// A spine design with Replace Sides on, cuts 450 twips in from both ends of
// the back view, and DejaVu Sans at `points`.
SpineDesign replacedSides(const QString &right, const QString &left, double points = 20)
{
    SpineDesign s;
    s.replaceSides = 1;
    s.linked = 0;
    s.leftCut = 450;
    s.rightCut = SpineDesign::CutRange - 450;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    s.font = f;
    s.rightText = right;
    s.leftText = left;
    return s;
}

// A back preview job of the spine design, as the print path builds it.
SheetPlan backPlan(const SpineDesign &spine)
{
    JobInputs in;
    in.tab = Tab::Back;
    in.kind = JobKind::Preview;
    in.geometry = SheetGeometry::builtIn();
    in.printer = PrinterMetrics::withMargins(210, 297, 5, 5, 5, 5);
    applySpine(in, spine);
    SheetJob job(in);
    job.start();
    return job.stage() == Stage::Ready ? job.plan() : SheetPlan();
}

// The sheet of the plan with the spine design, at 10 pixels per millimetre.
QImage paint(const SheetPlan &plan, const SpineDesign &spine)
{
    QImage page(int(plan.paperWidth * PixelsPerMm), int(plan.paperHeight * PixelsPerMm), QImage::Format_RGB32);
    page.fill(Qt::white);
    SheetContent content;
    applySpine(content, spine);
    QPainter p(&page);
    paintSheet(p, plan, content, PixelsPerMm);
    return page;
}

const Piece *pieceOf(const SheetPlan &plan, PieceRole role)
{
    for (const Piece &pc : plan.pieces)
        if (pc.role == role)
            return &pc;
    return nullptr;
}

// The piece's pixels, two in from its edges (clear of the cut outlines).
QImage inside(const QImage &page, const Piece &pc)
{
    return page.copy(QRect(int(std::ceil(pc.dest.x * PixelsPerMm)) + 2, int(std::ceil(pc.dest.y * PixelsPerMm)) + 2,
                           int(pc.dest.w * PixelsPerMm) - 4, int(pc.dest.h * PixelsPerMm) - 4));
}

// Pixels far from `background` (summed channel difference over 150).
int inkOn(const QImage &img, QColor background)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += std::abs(qRed(p) - background.red()) + std::abs(qGreen(p) - background.green()) +
                     std::abs(qBlue(p) - background.blue()) > 150;
        }
    return n;
}

} // namespace

class TestSpineSheet : public QObject {
    Q_OBJECT

    LabelDocument m_doc; // the design of the case

private slots:
    void initTestCase()
    {
        QVERIFY2(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")), "fonts-dejavu-core is needed");
    }
    void init() { m_doc = LabelDocument(); }

    // Each spine carries its own text of the design; an empty text leaves
    // the plain background.
    void spineTextsFromTheDesign_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("left");
        QTest::newRow("both") << QStringLiteral("HIH") << QStringLiteral("HIH");
        QTest::newRow("right only") << QStringLiteral("Right side") << QString();
        QTest::newRow("left only") << QString() << QStringLiteral("Left side");
        QTest::newRow("none") << QString() << QString();
    }
    void spineTextsFromTheDesign()
    {
        QFETCH(QString, right);
        QFETCH(QString, left);
        m_doc.setSpine(replacedSides(right, left));
        const SheetPlan plan = backPlan(m_doc.spine());
        const Piece *r = pieceOf(plan, PieceRole::RightSpine), *l = pieceOf(plan, PieceRole::LeftSpine);
        QVERIFY(r && l);
        const QImage page = paint(plan, m_doc.spine());
        const int rightInk = inkOn(inside(page, *r), Qt::white), leftInk = inkOn(inside(page, *l), Qt::white);
        QCOMPARE(rightInk > 100, !right.isEmpty());
        QCOMPARE(leftInk > 100, !left.isEmpty());
        if (right.isEmpty())
            QCOMPARE(rightInk, 0);
        if (left.isEmpty())
            QCOMPARE(leftInk, 0);
    }

    // The design's colours: its text colour on its background colour.
    void spineColoursFromTheDesign()
    {
        m_doc.setSpine(replacedSides(QStringLiteral("HIH"), QString()));
        m_doc.editSpine([](SpineDesign &s) {
            s.foreColor = 0x0000FF; // red
            s.backColor = 0x00FF00; // green
        });
        const SheetPlan plan = backPlan(m_doc.spine());
        const Piece *r = pieceOf(plan, PieceRole::RightSpine), *l = pieceOf(plan, PieceRole::LeftSpine);
        QVERIFY(r && l);
        const QImage page = paint(plan, m_doc.spine());
        const QImage ri = inside(page, *r), li = inside(page, *l);
        QCOMPARE(QColor(li.pixel(li.width() / 2, li.height() / 2)), QColor(0, 255, 0));
        QCOMPARE(inkOn(li, QColor(0, 255, 0)), 0);
        QVERIFY(inkOn(ri, QColor(0, 255, 0)) > 100);
        int red = 0;
        for (int y = 0; y < ri.height(); ++y)
            for (int x = 0; x < ri.width(); ++x)
                red += ri.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(red > 100);
    }

    // The design's font: twice the point size, about four times the ink.
    void spineFontFromTheDesign()
    {
        int ink[2] = {};
        for (int i = 0; i < 2; ++i) {
            m_doc.setSpine(replacedSides(QStringLiteral("HH"), QString(), i == 0 ? 10 : 20));
            const SheetPlan plan = backPlan(m_doc.spine());
            const Piece *r = pieceOf(plan, PieceRole::RightSpine);
            QVERIFY(r);
            ink[i] = inkOn(inside(paint(plan, m_doc.spine()), *r), Qt::white);
        }
        QVERIFY2(ink[0] > 50, qPrintable(QString::number(ink[0])));
        QVERIFY2(ink[1] > 3 * ink[0] && ink[1] < 5 * ink[0], qPrintable(QStringLiteral("%1 %2").arg(ink[0]).arg(ink[1])));
    }

    // Without Replace Sides the back sheet has no spine pieces, whatever the
    // texts; with it, the cuts of the design take the back panel's band.
    void replaceSidesAndCutsFromTheDesign()
    {
        m_doc.setSpine(replacedSides(QStringLiteral("HIH"), QStringLiteral("HIH")));
        m_doc.editSpine([](SpineDesign &s) { s.replaceSides = 0; });
        SheetPlan plan = backPlan(m_doc.spine());
        QVERIFY(!plan.pieces.empty());
        QVERIFY(!pieceOf(plan, PieceRole::RightSpine) && !pieceOf(plan, PieceRole::LeftSpine));

        m_doc.editSpine([](SpineDesign &s) { s.replaceSides = 1; });
        plan = backPlan(m_doc.spine());
        const Piece *panel = pieceOf(plan, PieceRole::BackPanel);
        QVERIFY(panel && pieceOf(plan, PieceRole::RightSpine) && pieceOf(plan, PieceRole::LeftSpine));
        QVERIFY(!panel->wholeSource);
        QCOMPARE(panel->bandLeft, 450.0 / 5685.0);
        QCOMPARE(panel->bandWidth, (5685.0 - 900.0) / 5685.0);
    }
};

SW_TEST_MAIN(TestSpineSheet)
#include "tst_spinesheet.moc"
