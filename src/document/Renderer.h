#pragma once
// The face views: DrawFace recomposes one label face from the document into
// its work picture and its view, each at its own resolution, through the face
// renderer (document/FaceRenderer.h).

#include "model/FaceRenderer.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QVector>
#include <functional>

// Recomposes a face. MaskMode is the value of the Use Disk Mask box (1 =
// checked); only the disc uses it. Before drawing every text object's box is
// measured again (the selected one's frame takes its size). A dragged text
// reaches the document through CommitDraggedText, when it is dropped.
void DrawFace(PictureBox &ViewPic, PictureBox &WorkPic, ImageControl &SourceImg, SelectionShape &SelFrame,
              QVector<TextItem> &Items, int Face, VbBool FlipV, VbBool FlipH, int MaskMode);

// The description of a face that the renderer draws, from the face's controls
// and the document; `area` is the work picture's inner size. Whether the
// picture is used and the background colour come from the document
// (PictureUsed, backColorOf); the disc's colour outside its circle is its work
// picture's.
FaceScene SceneOfFace(const PictureBox &WorkPic, const ImageControl &SourceImg, const QVector<TextItem> &Items,
                      int Face, VbBool FlipV, VbBool FlipH, int MaskMode);

// The pixel size of the display copy of a face whose view image is
// `viewPixels` and whose drawing area is `area` twips (invalid without either).
QSize DisplaySizeFor(QSize viewPixels, QSizeF area);

// The display copy of the face's picture that `view` (of `viewPixels`)
// draws: current, or, while a new one is being made on the pool, the last
// complete one. A face whose picture has no display copy yet, or whose record
// has nobody to redraw it later, gets it made at once. Null when the face
// shows no picture.
QImage DisplayCopyFor(FacePicture &record, QSize viewPixels, const FaceScene &scene);

// Stores where the selection frame was dropped as the selected text object's
// position (view units times the face's scale), as a drag ends.
void CommitDraggedText(const SelectionShape &SelFrame, QVector<TextItem> &Items, int Face);

// Puts the face's selection frame on its selected text object and shows it.
// The face's SelText must name an existing element.
void PlaceSelectionFrame(SelectionShape &SelFrame, QVector<TextItem> &Items, int Face);

// Draws one text object at (X1, Y1) in its font, with its shadow when that is
// on, onto a surface measured in twips (the text dialog's sample).
void DrawTextItem(DrawSurface &s, const TextItem &item);

// The disc's Enable Edge box, which the renderer reads itself.
void SetEnableEdgeSource(std::function<int()> valueOfCheck5);
// The value of the disc's Enable Edge box (0 when no source is set).
int EnableEdgeValue();

// Twips per pixel of the screen, the renderer's unit for the disc circle.
constexpr double ScreenTwipsPerPixel = 15.0;
