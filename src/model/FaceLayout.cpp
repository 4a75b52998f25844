#include "model/FaceLayout.h"

std::optional<QRectF> MeasureTextBoxes(LabelDocument &d, int face, DrawSurface &measure)
{
    if (face < 0 || face >= FaceCount)
        return std::nullopt;
    const float sx = d.ScaleX[size_t(face)], sy = d.ScaleY[size_t(face)];
    if (!(sx != 0) || !(sy != 0))
        return std::nullopt;
    const int s = d.SelText[size_t(face)];
    QVector<TextItem> &items = d.Texts[size_t(face)];
    std::optional<QRectF> selected;
    for (int i = 1; i < items.size(); ++i) {
        TextItem &it = items[i];
        // Sizes and positions out of any sensible range (a hostile project)
        // are neither measured nor drawn.
        if (!TextItemDrawable(it))
            continue;
        const QString t = DrawnText(it);
        measure.CurrentX = it.X1;
        measure.CurrentY = it.Y1;
        measure.setFontFromItem(it);
        measure.ForeColor = it.ForeColor;
        // Single precision throughout, as the file's numbers are.
        const float tw = float(measure.TextWidth(t));
        const float th = float(measure.TextHeight(t));
        it.X2 = (it.X1 + tw) / sx;
        it.Y2 = (it.Y1 + th) / sy;
        if (i == s) {
            // The selected box is its frame's: left, top, width and height
            // each in single precision first.
            const float left = it.X1 / sx, top = it.Y1 / sy;
            const float width = tw / sx, height = th / sy;
            it.X2 = left + width;
            it.Y2 = top + height;
            selected = QRectF(left, top, width, height);
        }
    }
    return selected;
}

FaceScene SceneOfDesign(const LabelDocument &d, int face, const QImage &picture, bool diskMask, bool edgeCircles)
{
    FaceScene scene;
    scene.face = face;
    if (face < 0 || face >= FaceCount)
        return scene;
    const size_t f = size_t(face);
    scene.area = d.FaceArea[f];
    // Outside its circle the disc has a colour of its own.
    scene.backColor = face == FaceDisk ? d.DiskOuterColor : d.backColorOf(face);
    scene.diskBackColor = d.DiskBackColor;
    scene.pictureUsed = d.PictureUsed[f];
    scene.picture = picture;
    scene.flipH = d.FlipH[f] == VbTrue;
    scene.flipV = d.FlipV[f] == VbTrue;
    scene.diskMask = diskMask;
    scene.edgeCircles = edgeCircles;
    scene.texts = d.textCount(face) > 0 ? &d.Texts[f] : nullptr;
    return scene;
}

int TextAt(const LabelDocument &d, int face, float x, float y)
{
    if (face < 0 || face >= FaceCount)
        return 0;
    const QVector<TextItem> &items = d.Texts[size_t(face)];
    for (int i = 1; i < items.size(); ++i) {
        const TextItem &it = items[i];
        const float left = it.X1 / d.ScaleX[size_t(face)];
        const float top = it.Y1 / d.ScaleY[size_t(face)];
        if (left <= x && top <= y && x <= it.X2 && y <= it.Y2)
            return i;
    }
    return 0;
}
