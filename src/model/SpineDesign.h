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
    // The cut sliders under the back view, in twips along it: the left cut
    // (0: none) and the right one (cutRange: none), cutRange being the view's
    // width. That width is fixed by the window's layout, not by the label
    // setup (the back face's size does not change it): it is the scale the
    // cuts are kept in, which a project's slider values share, and the window
    // gives it with the sliders' range (0 until then: the cuts are not
    // clamped).
    std::int32_t leftCut = 0;
    std::int32_t rightCut = 0;
    std::int32_t cutRange = 0;

    // Sets the right (Text1) or left text; while the texts are linked, the
    // other one too.
    void setText(bool right, const QString &text);
    // Sets Replace Sides; turned off, the cuts go out to the ends.
    void setReplaceSides(BoxValue v);

    // The font a new design starts with: Arial Black, 20.25 points.
    static QFont defaultFont();

    bool operator==(const SpineDesign &) const = default;
};
