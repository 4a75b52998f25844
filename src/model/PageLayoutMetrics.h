#pragma once
// The printer metrics of the sheet layout, read from a Qt page layout (the printer's
// pageLayout()). No printer is needed: the layout alone gives the page and the
// printable area of both orientations.

#include "model/SheetPlan.h"

class QPageLayout;

namespace printing {

// Page and printable area in millimetres for portrait and landscape (the layout's
// margins are kept in both, as Qt keeps them), and the layout's orientation. An
// invalid layout gives metrics that are not usable.
PrinterMetrics metricsFromLayout(const QPageLayout &layout);

} // namespace printing
