#include "document/Renderer.h"
#include "model/FaceLayout.h"

#include <QPainter>
#include <QTransform>
#include <cmath>
#include <memory>

namespace {
std::function<int()> &edgeSource()
{
    static std::function<int()> f;
    return f;
}

// Draws the scene onto a surface's own image: the image holds the inner area,
// whose scale units are twips.
void renderInto(DrawSurface &s, const FaceScene &scene)
{
    s.flush();
    QImage &img = s.imageForWriting();
    if (img.isNull() || !(scene.area.width() > 0) || !(scene.area.height() > 0))
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(img.width() / scene.area.width(), img.height() / scene.area.height());
    RenderFace(p, scene);
}
} // namespace

QSize DisplaySizeFor(QSize viewPixels, QSizeF area)
{
    if (viewPixels.isEmpty() || !(area.width() > 0) || !(area.height() > 0))
        return QSize();
    // The size the renderer reduces the picture to on this view.
    const QTransform t = QTransform::fromScale(viewPixels.width() / area.width(), viewPixels.height() / area.height());
    return PictureSizeOnDevice(t, QRectF(QPointF(0, 0), area));
}

QImage DisplayCopyFor(FacePicture &record, QSize viewPixels, const FaceScene &scene)
{
    if (!scene.pictureUsed || !record.hasImage() || viewPixels.isEmpty() || !(scene.area.width() > 0) ||
        !(scene.area.height() > 0))
        return QImage();
    record.setDisplaySize(DisplaySizeFor(viewPixels, scene.area));
    if (!record.displayCurrent()) {
        // With an older copy to show and somebody to redraw when the new one
        // is there, the copy is made on the pool; otherwise here and now.
        if (record.display().isNull() || !record.hasDisplayListener())
            record.makeDisplayNow();
        else
            record.refreshDisplay();
    }
    return record.display();
}

void SetEnableEdgeSource(std::function<int()> f) { edgeSource() = std::move(f); }
int EnableEdgeValue() { return edgeSource() ? edgeSource()() : 0; }

void DrawTextItem(DrawSurface &s, const TextItem &item)
{
    s.flush();
    QImage &img = s.imageForWriting();
    if (img.isNull())
        return;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double k = s.unitTwips() / s.twipsPerPixel(); // pixels per scale unit
    p.scale(k, k);
    DrawTextItemAt(p, item);
}

void CommitDraggedText(const SelectionShape &SelFrame, LabelDocument &d, int Face)
{
    const FaceViewState &v = SelFrame.viewState();
    const int s = v.selText;
    if (Face < 0 || Face >= FaceCount || s < 1 || s >= d.texts(Face).size())
        return;
    d.setTextPosition(Face, s, SelFrame.Left() * v.scaleX, SelFrame.Top() * v.scaleY);
}

void PlaceSelectionFrame(SelectionShape &SelFrame, const QVector<TextItem> &Items, int Face)
{
    Q_UNUSED(Face);
    const FaceViewState &v = SelFrame.viewState();
    const int s = v.selText;
    if (s < 0 || s >= Items.size())
        return;
    const TextItem &it = Items[s];
    const float left = it.X1 / v.scaleX;
    const float top = it.Y1 / v.scaleY;
    SelFrame.Move(left, top, it.X2 - left, it.Y2 - top);
    SelFrame.show();
}

FaceScene SceneOfFace(const QImage &picture, int Face, int MaskMode)
{
    FaceScene scene = SceneOfDesign(Doc(), Face, picture, MaskMode == 1, EnableEdgeValue() == 1);
    scene.circleInset = ScreenTwipsPerPixel;
    return scene;
}

void DrawFace(PictureBox &ViewPic, PictureBox &WorkPic, ImageControl &SourceImg, SelectionShape &SelFrame, int Face,
              int MaskMode)
{
    if (Face < 0 || Face >= FaceCount)
        return;
    const LabelDocument &d = Doc();
    const bool texts = d.textCount(Face) > 0;
    if (texts) {
        ViewPic.unsetCursor();
        SelFrame.releaseGrab();
        // The boxes follow the texts as they are now; the frame lies on the
        // selected one, whatever moved it last.
        const FaceViewState &v = SelFrame.viewState();
        if (const std::optional<QRectF> box =
                MeasureTextBoxes(Doc(), Face, WorkPic.surface(), v.selText, v.scaleX, v.scaleY))
            SelFrame.Move(float(box->left()), float(box->top()), float(box->width()), float(box->height()));
    }
    ComposeFace(ViewPic, WorkPic, SourceImg.record(), Face, MaskMode);
    if (!texts)
        SelFrame.hide();
}

void ComposeFace(PictureBox &ViewPic, PictureBox &WorkPic, FacePicture &record, int Face, int MaskMode)
{
    if (Face < 0 || Face >= FaceCount)
        return;
    const LabelDocument &d = Doc();
    FaceScene scene = SceneOfFace(record.image(), Face, MaskMode);
    // The full-size work picture is drawn only when somebody reads it (an
    // export); it keeps its own copy of the texts as they are now.
    DrawSurface &w = WorkPic.surface();
    w.Cls();
    {
        FaceScene deferred = scene;
        auto texts = std::make_shared<const QVector<TextItem>>(d.texts(Face));
        deferred.texts = scene.texts ? texts.get() : nullptr;
        const QSizeF area = deferred.area;
        w.setDeferredPaint([deferred, texts, area](QImage &img) {
            if (img.isNull() || !(area.width() > 0) || !(area.height() > 0))
                return;
            QPainter p(&img);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(img.width() / area.width(), img.height() / area.height());
            RenderFace(p, deferred);
        });
    }

    DrawSurface &v = ViewPic.surface();
    v.Cls();
    // The view draws the picture from its display copy; the full picture is
    // not read here.
    FaceScene onScreen = scene;
    onScreen.preview = DisplayCopyFor(record, v.image().size(), scene);
    renderInto(v, onScreen);
    v.flush();
    ViewPic.update();
}
