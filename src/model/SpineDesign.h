#pragma once
// The spines of the back insert and the cuts of its back panel, as the Back
// tab designs them: the two spine texts, their font and colours, Replace
// Sides, the link that keeps both texts alike, the back's Enable Edge and the
// positions of the two cut sliders. The main window's controls show it and
// the sheet controller writes it as they change; printing, the preview and
// the spine views draw from it (the renderer's SpineSceneOf).

#include "model/TextItem.h"

#include <QFont>
#include <QString>
#include <cstdint>

struct SpineDesign {
    QString rightText; // Text1
    QString leftText;  // Text2
    // The font of both texts (its point size is the text's size), their
    // colour and the spines' background.
    QFont font = defaultFont();
    OleColor foreColor = 0x000000;
    OleColor backColor = 0xFFFFFF;
    BoxValue replaceSides = 0; // the spines are printed beside the cut back panel
    BoxValue linked = 1;       // a change of one text is copied to the other
    BoxValue backEdge = 1;     // Enable Edge of the back: cut lines around the pieces
    // The scale of the cuts: they are positions in twips along the back
    // view, whose width the window's layout fixes (the label setup's back
    // size does not change it). A project's slider values share it, and the
    // window gives the cut sliders this range.
    static constexpr std::int32_t CutRange = 5685;
    // The cut sliders under the back view: the left cut (0: none) and the
    // right one (CutRange: none).
    std::int32_t leftCut = 0;
    std::int32_t rightCut = CutRange;

    // Sets the right (Text1) or left text; while the texts are linked, the
    // other one too.
    void setText(bool right, const QString &text);
    // Sets Replace Sides; turned off, the cuts go out to the ends.
    void setReplaceSides(BoxValue v);

    // The font a new design starts with: Arial Black, 20.25 points.
    static QFont defaultFont();

    bool operator==(const SpineDesign &) const = default;
};
