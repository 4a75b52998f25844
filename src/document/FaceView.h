#pragma once
// Selecting and dragging text objects on a face's view. A press of the left
// button on a text object selects it, puts the selection frame on it and arms
// a drag (the frame's Tag "True"); the first move with the button down takes
// the grab offset, later ones carry the frame; the release stores where the
// frame was dropped as the text's position and redraws the face. The drag's
// state lives in the face's selection frame.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <functional>

namespace faceview {

// The parts of one face's view that a drag uses; `redraw` redraws the face.
struct DragTarget {
    int face = 0;
    PictureBox *view = nullptr;
    SelectionShape *frame = nullptr;
    std::function<void()> redraw;
};

// A mouse press at (x, y), view units; `button` is the classic button mask.
void press(LabelDocument &d, const DragTarget &t, int button, float x, float y);
// A mouse move with `button` held.
void move(const LabelDocument &d, const DragTarget &t, int button, float x, float y);
// The release of the mouse button.
void release(LabelDocument &d, const DragTarget &t);

} // namespace faceview
