#pragma once
// Drawing a face from the document into its view and work picture: the
// widget-free drawing of faces and spines is in model/FaceDrawing.h. Nothing
// here writes the document.

#include "document/FaceWidgets.h"
#include "model/FaceDrawing.h"

// Composes a face from the document `d` alone into its work picture (drawn when
// it is read) and its view, each at its own resolution; `record` is the face's
// picture. Writes nothing of the document.
void ComposeFace(const LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, FacePicture &record, Face face,
                 int MaskMode);
