#pragma once
// Drawing faces and spines from the document: ComposeFace draws one label face
// into its work picture and its view, each at its own resolution, through the
// face renderer (model/FaceRenderer.h); FaceImage and SpineImage compose a face
// or a spine from the document alone, as the work pictures hold them (exports).
// Nothing here writes the document.

#include "model/FaceRenderer.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QVector>

// Twips per pixel of the work pictures (the faces and the spines as an export
// composes them): 300 pixels per inch.
constexpr double WorkTwipsPerPixel = 4.8;
// A spine's work picture, in twips: the spine turned a quarter turn, so that
// its text reads downwards along the picture's height.
constexpr double SpinePictureWidth = 680.0;
constexpr double SpinePictureHeight = 16329.0;

// Composes a face from the document alone into its work picture (drawn when
// it is read) and its view, each at its own resolution; `record` is the face's
// picture. Writes nothing of the document.
void ComposeFace(PictureBox &ViewPic, PictureBox &WorkPic, FacePicture &record, int Face, int MaskMode);

// The description of a face that the renderer draws on screen, from the
// document `d` (SceneOfDesign: its area, colours, texts and the disc's Enable
// Edge) and the face's picture. MaskMode is the Use Disk Mask box's value.
FaceScene SceneOfFace(const LabelDocument &d, const QImage &picture, int Face, int MaskMode);

// The face composed from the document `d` alone, as its work picture holds
// it and an export writes it: the face's area (FaceArea) at `twipsPerPixel`
// twips to the pixel, with the design's Use Disk Mask and Enable Edge. No
// control is read. A face without a size gives a picture of one pixel.
QImage FaceImage(const LabelDocument &d, int Face, double twipsPerPixel = WorkTwipsPerPixel);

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
