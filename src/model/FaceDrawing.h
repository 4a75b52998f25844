#pragma once
// Drawing faces and spines from the design, without widgets: a face's scene
// drawn over a whole picture or a drawing surface, FaceImage and SpineImage
// composing a face or a spine from the document alone, as the work pictures
// hold them (exports, print), and a text object on the text dialog's sample.
// Nothing here writes the document.

#include "model/DrawSurface.h"
#include "model/FacePicture.h"
#include "model/FaceRenderer.h"
#include "model/LabelDocument.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

// Twips per pixel of the work pictures (the faces and the spines as an export
// composes them): 300 pixels per inch.
constexpr double WorkTwipsPerPixel = 4.8;
// A spine's work picture, in twips: the spine turned a quarter turn, so that
// its text reads downwards along the picture's height.
constexpr double SpinePictureWidth = 680.0;
constexpr double SpinePictureHeight = 16329.0;

// Draws the scene over the whole of `img`, which holds the scene's area.
void PaintScene(QImage &img, const FaceScene &scene);
// Draws the scene onto a surface's own image: the image holds the inner area,
// whose scale units are twips.
void RenderSceneInto(DrawSurface &s, const FaceScene &scene);

// The description of a face that the renderer draws on screen, from the
// document `d` (SceneOfDesign: its area, colours, texts and the disc's Enable
// Edge) and the face's picture. MaskMode is the Use Disk Mask box's value.
FaceScene SceneOfFace(const LabelDocument &d, const QImage &picture, Face face, int MaskMode);

// The face composed from the document `d` alone, as its work picture holds
// it and an export writes it: the face's area (FaceArea) at `twipsPerPixel`
// twips to the pixel, with the design's Use Disk Mask and Enable Edge. No
// control is read. A face without a size gives a picture of one pixel.
QImage FaceImage(const LabelDocument &d, Face face, double twipsPerPixel = WorkTwipsPerPixel);

// Draws a spine over the whole of `img`, whose pixels cover `twipsPerPixel`
// twips each: the spine's background, then its text reading downwards.
void PaintSpine(QImage &img, const SpineScene &spine, double twipsPerPixel);
// The right (Text1) or left spine of the design in a picture of its own, as
// its work picture holds it: SpinePictureWidth x SpinePictureHeight twips at
// `twipsPerPixel`.
QImage SpineImage(const SpineDesign &spine, bool right, double twipsPerPixel = WorkTwipsPerPixel);

// The pixel size of the display copy of a face whose view image is
// `viewPixels` and whose drawing area is `area` twips (invalid without either).
QSize DisplaySizeFor(QSize viewPixels, QSizeF area);

// The display copy of the face's picture that `view` (of `viewPixels`)
// draws: current, or, while a new one is being made on the pool, the last
// complete one. A face whose picture has no display copy yet, or whose record
// has nobody to redraw it later, gets it made at once. Null when the face
// shows no picture.
QImage DisplayCopyFor(FacePicture &record, QSize viewPixels, const FaceScene &scene);

// Draws one text object at (X1, Y1) in its font, with its shadow when that is
// on, onto a surface measured in twips (the text dialog's sample).
void DrawTextItem(DrawSurface &s, const TextItem &item);

// Twips per pixel of the screen, the renderer's unit for the disc circle.
constexpr double ScreenTwipsPerPixel = 15.0;
