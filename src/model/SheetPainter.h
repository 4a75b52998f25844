#pragma once
// Paints a planned sheet (printing/SheetPlan.h) at the device's resolution:
// every piece is drawn from the design through the face renderer at its exact
// place and size, not copied from a composed picture. Widget-free: the print
// job, the preview and the tests give it the design's faces and spines.

#include "model/FaceRenderer.h"
#include "model/SpineDesign.h"
#include "model/SheetPlan.h"

#include <QImage>
#include <array>

class QPainter;

namespace printing {

// What the pieces of a sheet are drawn from.
struct SheetContent {
    // By face. `area` is the face's full size in twips (the piece it
    // prints on), so one twip of the face is one twip on paper when the piece
    // has the face's size.
    FaceArray<FaceScene> faces;
    // The pictures as loaded or scanned, for pieces that print the original.
    FaceArray<QImage> originals;
    SpineScene leftSpine, rightSpine;
    // The plan's lengths over the real ones: 1 / PreviewScale for a preview
    // page (spine texts keep their proportion to the sheet).
    double planScale = 1.0;
};

// The Back tab's spine design as a job reads it (Replace Sides, the back's
// Enable Edge, the cut sliders) and as its sheet draws the spines.
void applySpine(JobInputs &in, const SpineDesign &spine);
void applySpine(SheetContent &content, const SpineDesign &spine);

// Paints the plan on an open painter whose device has `pixelsPerUnit` device
// pixels per label unit, with the origin at the page's top left corner. Each
// piece is clipped to its rectangle; pictures are painted at no more than
// 300 pixels per inch of paper (and no more than the device has).
void paintSheet(QPainter &p, const SheetPlan &plan, const SheetContent &content, double pixelsPerUnit);

} // namespace printing
