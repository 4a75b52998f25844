#include "document/Renderer.h"
#include "model/AppState.h"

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

// The box of every text object, in view units as the project file keeps it:
// its text's width and height as the work picture measures them in the
// object's font (the selected one's frame takes its place and size). The work
// picture keeps the last object's font and colour afterwards, as its
// control-state rows in a project show.
void layoutTexts(DrawSurface &work, SelectionShape &SelFrame, QVector<TextItem> &Items, int Face)
{
    LabelDocument &d = Doc();
    const float sx = d.ScaleX[Face], sy = d.ScaleY[Face];
    const int s = d.SelText[Face];
    if (!(sx != 0) || !(sy != 0))
        return;
    for (int i = 1; i < Items.size(); ++i) {
        TextItem &it = Items[i];
        // Sizes and positions out of any sensible range (a hostile project)
        // are neither measured nor drawn.
        if (!TextItemDrawable(it))
            continue;
        const QString t = DrawnText(it);
        work.CurrentX = it.X1;
        work.CurrentY = it.Y1;
        work.setFontFromItem(it);
        work.ForeColor = it.ForeColor;
        // Single precision throughout, as the file's numbers are.
        const float tw = float(work.TextWidth(t));
        const float th = float(work.TextHeight(t));
        it.X2 = (it.X1 + tw) / sx;
        it.Y2 = (it.Y1 + th) / sy;
        if (i == s) {
            // The frame lies on the selected text, whatever moved it last.
            SelFrame.Move(it.X1 / sx, it.Y1 / sy, tw / sx, th / sy);
            it.X2 = SelFrame.Left() + SelFrame.Width();
            it.Y2 = SelFrame.Top() + SelFrame.Height();
        }
    }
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

void CommitDraggedText(const SelectionShape &SelFrame, QVector<TextItem> &Items, int Face)
{
    const LabelDocument &d = Doc();
    const int s = d.SelText[Face];
    if (s < 1 || s >= Items.size())
        return;
    TextItem &sel = Items[s];
    sel.X1 = SelFrame.Left() * d.ScaleX[Face];
    sel.Y1 = SelFrame.Top() * d.ScaleY[Face];
}

void PlaceSelectionFrame(SelectionShape &SelFrame, QVector<TextItem> &Items, int Face)
{
    const LabelDocument &d = Doc();
    const int s = d.SelText[Face];
    if (s < 0 || s >= Items.size())
        return;
    const TextItem &it = Items[s];
    const float left = it.X1 / d.ScaleX[Face];
    const float top = it.Y1 / d.ScaleY[Face];
    SelFrame.Move(left, top, it.X2 - left, it.Y2 - top);
    SelFrame.show();
}

FaceScene SceneOfFace(const PictureBox &WorkPic, const ImageControl &SourceImg, const QVector<TextItem> &Items,
                      int Face, VbBool FlipV, VbBool FlipH, int MaskMode)
{
    FaceScene scene;
    scene.face = Face;
    scene.area = QSizeF(WorkPic.ScaleWidth(), WorkPic.ScaleHeight());
    // The disc's work picture keeps the colour outside its circle; the other
    // faces' background is the document's.
    scene.backColor = Face == FaceDisk ? WorkPic.BackColor() : Doc().backColorOf(Face);
    scene.diskBackColor = Doc().DiskBackColor;
    scene.pictureUsed = Face >= 0 && Face < FaceCount && Doc().PictureUsed[size_t(Face)];
    scene.picture = SourceImg.picture();
    scene.flipH = FlipH == VbTrue;
    scene.flipV = FlipV == VbTrue;
    scene.diskMask = MaskMode == 1;
    scene.edgeCircles = EnableEdgeValue() == 1;
    scene.circleInset = ScreenTwipsPerPixel;
    scene.texts = Doc().textCount(Face) > 0 ? &Items : nullptr;
    return scene;
}

void DrawFace(PictureBox &ViewPic, PictureBox &WorkPic, ImageControl &SourceImg, SelectionShape &SelFrame,
              QVector<TextItem> &Items, int Face, VbBool FlipV, VbBool FlipH, int MaskMode)
{
    LabelDocument &d = Doc();
    if (d.textCount(Face) > 0) {
        ViewPic.unsetCursor();
        App().GrabX[Face] = 0;
        layoutTexts(WorkPic.surface(), SelFrame, Items, Face);
    }
    FaceScene scene = SceneOfFace(WorkPic, SourceImg, Items, Face, FlipV, FlipH, MaskMode);
    // The full-size work picture is drawn only when somebody reads it (an
    // export); it keeps its own copy of the texts as they are now.
    DrawSurface &w = WorkPic.surface();
    w.Cls();
    {
        FaceScene deferred = scene;
        auto texts = std::make_shared<const QVector<TextItem>>(Items);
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
    onScreen.preview = DisplayCopyFor(SourceImg.record(), v.image().size(), scene);
    renderInto(v, onScreen);
    v.flush();
    ViewPic.update();
    if (d.textCount(Face) <= 0)
        SelFrame.hide();
}
