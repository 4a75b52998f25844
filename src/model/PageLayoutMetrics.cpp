/*
 * Works out the sheet metrics for both orientations from one layout, turning a copy of it each way
 * and reading the page and printable rectangles.
 */
#include "model/PageLayoutMetrics.h"

#include <QPageLayout>
#include <QRectF>

namespace printing {

namespace {
PageMetrics pageOf(QPageLayout layout, QPageLayout::Orientation o)
{
    // The layout came by value, so turning it leaves the caller's alone; A4 gives 210 x 297
    // upright, 297 x 210 turned.
    layout.setOrientation(o);
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    return {full.width(), full.height(), paint.x(), paint.y(), paint.width(), paint.height()};
}
} // namespace

PrinterMetrics metricsFromLayout(const QPageLayout &layout)
{
    PrinterMetrics m;
    if (!layout.isValid())
        return m;
    m.usable = true;
    m.portrait = pageOf(layout, QPageLayout::Portrait);
    m.landscape = pageOf(layout, QPageLayout::Landscape);
    m.orientation = layout.orientation() == QPageLayout::Landscape ? Orientation::Landscape
                                                                   : Orientation::Portrait;
    return m;
}

} // namespace printing
