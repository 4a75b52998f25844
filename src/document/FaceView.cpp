/*
 * Redraws faces after document changes and turns mouse events on a view into selecting and moving
 * a text. A document signal marks a face in FaceViews, and flush later hands the marked faces to
 * the draw callback. A drag runs through press, move and release in that order and shares its
 * state through the selection frame: the Tag, the grab offset and the view state. The frame alone
 * follows the mouse, and release hands its final place to the document.
 */
#include "document/FaceView.h"

#include "document/Renderer.h"
#include "model/FaceLayout.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <optional>

void LayOutTexts(LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, SelectionShape &SelFrame, Face face)
{
    if (d.textCount(face) <= 0) {
        SelFrame.hide();
        return;
    }
    ViewPic.unsetCursor();
    // The frame may be moved below, so an offset taken against its old place would make it jump at
    // the next mouse move.
    SelFrame.releaseGrab();
    // The boxes follow the texts as they are now; the frame lies on the
    // selected one, whatever moved it last.
    const FaceViewState &v = SelFrame.viewState();
    if (const std::optional<QRectF> box = MeasureTextBoxes(d, face, WorkPic.surface(), v.selText, v.scaleX, v.scaleY))
        SelFrame.Move(float(box->left()), float(box->top()), float(box->width()), float(box->height()));
}

void DrawFace(LabelDocument &d, PictureBox &ViewPic, PictureBox &WorkPic, SelectionShape &SelFrame, Face face,
              int MaskMode)
{
    const bool texts = d.textCount(face) > 0;
    if (texts)
        LayOutTexts(d, ViewPic, WorkPic, SelFrame, face);
    ComposeFace(d, ViewPic, WorkPic, d.pictureRecord(face), face, MaskMode);
    if (!texts)
        SelFrame.hide();
}

void CommitDraggedText(const SelectionShape &SelFrame, LabelDocument &d, Face face)
{
    const FaceViewState &v = SelFrame.viewState();
    const int s = v.selText;
    // Index 0 means no selection, so a list of 3 elements accepts only 1 and 2.
    if (s < 1 || s >= d.texts(face).size())
        return;
    d.setTextPosition(face, s, SelFrame.Left() * v.scaleX, SelFrame.Top() * v.scaleY);
}

void PlaceSelectionFrame(SelectionShape &SelFrame, const QVector<TextItem> &Items)
{
    const FaceViewState &v = SelFrame.viewState();
    const int s = v.selText;
    if (s < 0 || s >= Items.size())
        return;
    const TextItem &it = Items[s];
    // X1 and Y1 are in the work picture's units, but X2 and Y2 are already in view units. X1 =
    // 3000, X2 = 1500 and a scale of 3 give left 1000 and width 500. The faces must have been
    // sized, as the scale is 0 before that.
    const float left = it.X1 / v.scaleX;
    const float top = it.Y1 / v.scaleY;
    SelFrame.Move(left, top, it.X2 - left, it.Y2 - top);
    SelFrame.show();
}

namespace faceview {

FaceViews::FaceViews(LabelDocument &d, std::function<void(Face face)> draw, QObject *parent)
    : QObject(parent), m_doc(d), m_draw(std::move(draw))
{
    DocumentSignals *s = d.signalSource();
    connect(s, &DocumentSignals::faceChanged, this, [this](Face face) { mark(face); });
    m_diskMask = d.diskMask();
    m_diskEdge = d.diskEdge();
    connect(s, &DocumentSignals::sheetOptionsChanged, this, [this] {
        if (m_doc.diskMask() == m_diskMask && m_doc.diskEdge() == m_diskEdge)
            return;
        m_diskMask = m_doc.diskMask();
        m_diskEdge = m_doc.diskEdge();
        mark(Face::Disk);
    });
    connect(s, &DocumentSignals::burstEnded, this, [this] { flush(); });
    // A display copy made on the pool shows when it is there.
    for (Face f : AllFaces)
        d.pictureRecord(f).setOnDisplayReady([self = QPointer<FaceViews>(this), f] {
            if (self)
                self->mark(f);
        });
}

FaceViews::~FaceViews()
{
    // The picture records belong to the document, which outlives this object, so the callbacks are
    // taken out of them here.
    for (Face f : AllFaces)
        m_doc.pictureRecord(f).setOnDisplayReady({});
}

void FaceViews::mark(Face face)
{
    // Drawing writes the text boxes into the document; without this test that change would mark
    // the face again and each draw would lead to another.
    if (face == m_drawing)
        return;
    m_marked[face] = true;
    schedule();
}

void FaceViews::markAll()
{
    for (Face f : AllFaces)
        mark(f);
}

void FaceViews::schedule()
{
    // Inside a burst nothing is posted, because burstEnded flushes. Outside one, m_scheduled folds
    // several marks into a single queued call.
    if (m_doc.signalSource()->inBurst() || m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before drawing, so that a mark made during the flush can post a new call.
            m_scheduled = false;
            if (!m_doc.signalSource()->inBurst())
                flush();
        },
        Qt::QueuedConnection);
}

void FaceViews::flush()
{
    for (Face f : AllFaces)
        if (m_marked[f])
            draw(f);
}

void FaceViews::flush(Face face)
{
    if (m_marked[face])
        draw(face);
}

void FaceViews::drawAll()
{
    for (Face f : AllFaces)
        draw(f);
}

void FaceViews::draw(Face face)
{
    if (face == m_drawing)
        return;
    // Cleared before the callback: if that draws another face, m_drawing names the other one, and
    // a mark this face gets meanwhile must survive.
    m_marked[face] = false;
    const std::optional<Face> outer = m_drawing;
    m_drawing = face;
    if (m_draw)
        m_draw(face);
    m_drawing = outer;
}

namespace {
bool armed(const SelectionShape &frame) { return tagOf(&frame) == QLatin1String("True"); }

std::int16_t round16(double v)
{
    // The clamp comes before the narrowing cast, so 40000 becomes 32767 instead of wrapping.
    return std::int16_t(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}
} // namespace

void press(LabelDocument &d, const DragTarget &t, int button, float x, float y)
{
    const Face face = t.face;
    if (button != 1 || d.textCount(face) < 1)
        return;
    FaceViewState &v = t.frame->viewState();
    const int i = TextAt(d, face, x, y, v.scaleX, v.scaleY);
    if (i < 1)
        return;
    const QVector<TextItem> &items = d.texts(face);
    v.selText = std::int16_t(i);
    PlaceSelectionFrame(*t.frame, items);
    if (t.redraw)
        t.redraw();
    // The redraw may have measured the boxes again; items refers to the document's own list, so
    // this second placing uses the new sizes.
    PlaceSelectionFrame(*t.frame, items);
    setTag(t.frame, QStringLiteral("True"));
}

void move(const LabelDocument &d, const DragTarget &t, int button, float x, float y)
{
    if (button != 1 || d.textCount(t.face) < 1 || !armed(*t.frame))
        return;
    t.view->setCursor(Qt::SizeAllCursor);
    SelectionShape &frame = *t.frame;
    // With the frame at 500, a first move at 520 stores 20 and leaves the frame still; a next move
    // at 560 puts it at 540.
    if (frame.grabX() == 0) {
        frame.setGrab(round16(x - frame.Left()), round16(y - frame.Top()));
    } else {
        frame.setLeft(x - float(frame.grabX()));
        frame.setTop(y - float(frame.grabY()));
    }
}

void release(LabelDocument &d, const DragTarget &t)
{
    // Must come before the redraw, which puts the frame back on the text's stored position and
    // would lose the drop.
    if (armed(*t.frame))
        CommitDraggedText(*t.frame, d, t.face);
    if (t.redraw)
        t.redraw();
    setTag(t.frame, QStringLiteral("False"));
}

void attach(LabelDocument &d, const DragTarget &t)
{
    LabelDocument *doc = &d;
    // The lambdas keep a pointer to the document but a copy of t, so the document must outlive the
    // view.
    QObject::connect(t.view, &PictureBox::mouseDown, t.view,
                     [doc, t](int button, int, float x, float y) { press(*doc, t, button, x, y); });
    QObject::connect(t.view, &PictureBox::mouseMove, t.view,
                     [doc, t](int button, int, float x, float y) { move(*doc, t, button, x, y); });
    QObject::connect(t.view, &PictureBox::mouseUp, t.view, [doc, t](int, int, float, float) { release(*doc, t); });
}

} // namespace faceview
