#pragma once
// The face renderer: composes one label face from the document into its work
// picture and shows it, stretched, in its view.

#include "document/FaceWidgets.h"
#include "document/LabelDocument.h"

#include <QVector>
#include <functional>

// Recomposes a face. MaskMode is the value of the Use Disk Mask box (1 =
// checked); only the disc uses it.
void DrawFace(PictureBox &ViewPic, PictureBox &WorkPic, ImageControl &SourceImg, SelectionShape &SelFrame,
              QVector<TextItem> &Items, int Face, VbBool FlipV, VbBool FlipH, int MaskMode);

// Puts the face's selection frame on its selected text object and shows it.
// The face's SelText must name an existing element.
void PlaceSelectionFrame(SelectionShape &SelFrame, QVector<TextItem> &Items, int Face);

// Draws t character by character from the surface's current position in its
// current font and fore colour: CR returns to the text's left edge, LF goes one
// line down. The text dialog's sample uses it too, so sample and face agree.
void DrawTextObject(DrawSurface &s, const QString &t);

// Draws one text object at (X1, Y1) in its font, with its shadow when that is on.
void DrawTextItem(DrawSurface &s, const TextItem &item);

// The disc's Enable Edge box, which the renderer reads itself.
void SetEnableEdgeSource(std::function<int()> valueOfCheck5);

// Twips per pixel of the screen, the renderer's unit for the disc circle.
constexpr double ScreenTwipsPerPixel = 15.0;
