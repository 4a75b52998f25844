#pragma once
// A stand-alone set of face controls for renderer tests.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Renderer.h"
#include "TestSupport.h"

#include <memory>

struct FaceRig {
    std::unique_ptr<PictureBox> view;
    std::unique_ptr<PictureBox> work;
    std::unique_ptr<ImageControl> source;
    SelectionShape *frame = nullptr; // owned by the view
    FaceViewState &viewState() { return frame->viewState(); }
    LabelDocument &doc; // the design the face shows
    Face face = Face::Inner;

    // A face of `face` with a view of viewW x viewH twips and a work picture of
    // workW x workH twips (outer sizes; both have the 60-twip border).
    FaceRig(LabelDocument &doc, Face face, double viewW, double viewH, double workW, double workH);
    void draw(int maskMode = 0);
    QRgb workPixelAt(double xTwips, double yTwips) const;
};

using testsupport::makeText;
// Puts items as the face's objects 1..n (with the spare element 0) and counts them.
void setTexts(LabelDocument &d, Face face, const QVector<TextItem> &objects);
