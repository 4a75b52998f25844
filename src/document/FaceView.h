#pragma once
// A face's view: its refresh after a change of the face, its selection frame,
// and selecting and dragging text objects on it. A press of the left button on
// a text object selects it, puts the selection frame on it and arms a drag
// (the frame's Tag "True"); the first move with the button down takes the grab
// offset, later ones carry the frame; the release stores where the frame was
// dropped as the text's position and redraws the face. The selection, the
// view's scale and the drag's state live in the face's selection frame.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QObject>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

// The face view's refresh after a change of the face in `d`: the texts are laid out
// (LayOutTexts), then the face is composed from the document and the face's
// picture in it (ComposeFace, which writes nothing of it). MaskMode is the value of the Use Disk Mask box
// (1 = checked); only the disc uses it. A dragged text reaches the document
// through CommitDraggedText, when it is dropped.
void DrawFace(LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, SelectionShape &SelFrame, Face face,
              int MaskMode);

// The layout of a face's texts, the one step of a refresh that writes the
// document: each text object's box (X2, Y2, in view twips, as a project keeps
// it) is measured again by the face's work picture (MeasureTextBoxes, which
// also leaves the last object's font and colour on it), and the selection
// frame is put on the object its view has selected (the frame's view state,
// with the view's scale). A face without texts hides its frame.
void LayOutTexts(LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, SelectionShape &SelFrame, Face face);

// Stores where the selection frame was dropped as the selected text object's
// position in `d` (view units times the view's scale), as a drag ends.
void CommitDraggedText(const SelectionShape &SelFrame, LabelDocument &d, Face face);

// Puts the face's selection frame on its selected text object (of the face's
// list `Items`) and shows it. The frame's selection must name an existing
// element.
void PlaceSelectionFrame(SelectionShape &SelFrame, const QVector<TextItem> &Items);

namespace faceview {

// The faces shown from a document, redrawn by its changes: a change of a face
// (its data or size) marks the face, a change of the disc's mask or edge box
// marks the disc (the other sheet options lay out widgets, not faces). The marked faces are drawn once, at the end of
// the document's change burst (LabelDocument::ChangeBurst: a user's action, a
// load, an opening) or, for a change made outside a burst, when the event
// loop next turns. A face's picture whose display copy was made on the pool
// marks its face too. Changes the drawing itself makes (the texts' boxes) do
// not mark the face again.
class FaceViews : public QObject {
public:
    // `draw` draws one face from `d`; both must outlive this object.
    FaceViews(LabelDocument &d, std::function<void(Face face)> draw, QObject *parent = nullptr);
    ~FaceViews() override;

    void mark(Face face);
    void markAll();
    // Draws the marked faces now.
    void flush();
    // Draws the face now if it is marked.
    void flush(Face face);
    // Draws every face now.
    void drawAll();
    // Draws a face now, marked or not: for what the document does not hold
    // (the selection, a view being shown).
    void draw(Face face);

private:
    void schedule();
    LabelDocument &m_doc;
    std::function<void(Face face)> m_draw;
    FaceArray<bool> m_marked{};
    BoxValue m_diskMask = 0, m_diskEdge = 0; // as the disc was last marked for them
    std::optional<Face> m_drawing; // the face being drawn
    bool m_scheduled = false; // a flush is posted to the event loop
};

// The parts of one face's view that a drag uses; `redraw` redraws the face.
struct DragTarget {
    Face face = Face::Inner;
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

// Selecting and dragging on the view of `t`: its mouse signals go to press,
// move and release, on the document `d`, for as long as the view lives.
void attach(LabelDocument &d, const DragTarget &t);

} // namespace faceview
