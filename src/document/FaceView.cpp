#include "document/FaceView.h"

#include "document/Renderer.h"
#include "model/FaceLayout.h"

#include <algorithm>
#include <cmath>

namespace faceview {

namespace {
bool armed(const SelectionShape &frame) { return tagOf(&frame) == QLatin1String("True"); }

std::int16_t round16(double v)
{
    return std::int16_t(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}
} // namespace

void press(LabelDocument &d, const DragTarget &t, int button, float x, float y)
{
    const int face = t.face;
    if (button != 1 || d.textCount(face) < 1)
        return;
    FaceViewState &v = t.frame->viewState();
    const int i = TextAt(d, face, x, y, v.scaleX, v.scaleY);
    if (i < 1)
        return;
    const QVector<TextItem> &items = d.texts(face);
    v.selText = std::int16_t(i);
    PlaceSelectionFrame(*t.frame, items, face);
    if (t.redraw)
        t.redraw();
    PlaceSelectionFrame(*t.frame, items, face);
    setTag(t.frame, QStringLiteral("True"));
}

void move(const LabelDocument &d, const DragTarget &t, int button, float x, float y)
{
    if (button != 1 || d.textCount(t.face) < 1 || !armed(*t.frame))
        return;
    t.view->setCursor(Qt::SizeAllCursor);
    SelectionShape &frame = *t.frame;
    if (frame.grabX() == 0) {
        frame.setGrab(round16(x - frame.Left()), round16(y - frame.Top()));
    } else {
        frame.setLeft(x - float(frame.grabX()));
        frame.setTop(y - float(frame.grabY()));
    }
}

void release(LabelDocument &d, const DragTarget &t)
{
    if (armed(*t.frame))
        CommitDraggedText(*t.frame, d, t.face);
    if (t.redraw)
        t.redraw();
    setTag(t.frame, QStringLiteral("False"));
}

} // namespace faceview
