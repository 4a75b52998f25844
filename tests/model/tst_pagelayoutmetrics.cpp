// Printer metrics read from a page layout, fed to a sheet job.

#include "model/PageLayoutMetrics.h"

#include <QPageLayout>
#include <QtTest>

using namespace printing;

// Follows printer metrics from a Qt page layout into a sheet job's plan. Both orientations are
// derived from one layout, whichever way it is turned, so a job can choose its own.
class PageLayoutMetricsTest : public QObject {
    Q_OBJECT
private slots:
    void bothOrientations()
    {
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 8, 6, 9),
                                 QPageLayout::Millimeter);
        const PrinterMetrics m = metricsFromLayout(layout);
        QVERIFY(m.usable);
        QCOMPARE(m.orientation, Orientation::Landscape);
        // QMarginsF runs left, top, right, bottom, so the printable width is 210 - 5 - 6 = 199 and
        // the height 297 - 8 - 9 = 280.
        const PageMetrics &p = m.portrait;
        QCOMPARE(p.paperWidth, 210.0);
        QCOMPARE(p.paperHeight, 297.0);
        QCOMPARE(p.printableLeft, 5.0);
        QCOMPARE(p.printableTop, 8.0);
        QCOMPARE(p.printableWidth, 199.0);
        QCOMPARE(p.printableHeight, 280.0);
        // The paper sides swap but the margins keep their sides: 297 - 5 - 6 = 286 and 210 - 8 - 9
        // = 193.
        const PageMetrics &l = m.landscape;
        QCOMPARE(l.paperWidth, 297.0);
        QCOMPARE(l.paperHeight, 210.0);
        QCOMPARE(l.printableLeft, 5.0);
        QCOMPARE(l.printableWidth, 286.0);
        QCOMPARE(l.printableHeight, 193.0);
    }

    void marginsInPoints()
    {
        // A PDF printer's margins are whole points: the origin follows them.
        const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                 QPageLayout::Point);
        const PrinterMetrics m = metricsFromLayout(layout);
        // Ten points are about 3.528 mm; the tolerance leaves room for rounding to hundredths,
        // such as 3.53.
        QVERIFY(std::abs(m.portrait.printableLeft - 10 * 25.4 / 72) < 0.01);
        QCOMPARE(m.orientation, Orientation::Portrait);

        // The built-in front sheet on it: landscape, pieces from the printable origin.
        JobInputs in;
        in.tab = Tab::Front;
        in.kind = JobKind::Preview;
        in.geometry = SheetGeometry::builtIn();
        in.printer = m;
        SheetJob job(in);
        QVERIFY(job.start().empty());
        // The layout was portrait, so the plan's orientation does not follow the printer's.
        QCOMPARE(job.plan().orientation, Orientation::Landscape);
        QCOMPARE(job.plan().pieces.at(1).dest.x, m.landscape.printableLeft);
    }

    void invalidLayoutIsNoPrinter()
    {
        // A default-constructed QPageLayout is invalid.
        QVERIFY(!metricsFromLayout(QPageLayout()).usable);
    }
};

QTEST_GUILESS_MAIN(PageLayoutMetricsTest)
#include "tst_pagelayoutmetrics.moc"
