#include "model/FaceLayout.h"

std::optional<QRectF> MeasureTextBoxes(LabelDocument &d, Face face, DrawSurface &measure, int selected, float scaleX,
                                       float scaleY)
{
    const float sx = scaleX, sy = scaleY;
    if (!(sx != 0) || !(sy != 0))
        return std::nullopt;
    const int s = selected;
    const QVector<TextItem> &items = d.texts(face);
    std::optional<QRectF> selectedBox;
    for (int i = 1; i < items.size(); ++i) {
        const TextItem &it = items[i];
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
        if (i == s) {
            // The selected box is its frame's: left, top, width and height
            // each in single precision first.
            const float left = it.X1 / sx, top = it.Y1 / sy;
            const float width = tw / sx, height = th / sy;
            d.setTextBox(face, i, left + width, top + height);
            selectedBox = QRectF(left, top, width, height);
        } else {
            d.setTextBox(face, i, (it.X1 + tw) / sx, (it.Y1 + th) / sy);
        }
    }
    return selectedBox;
}

FaceScene SceneOfDesign(const LabelDocument &d, Face face, const QImage &picture, bool diskMask, bool edgeCircles)
{
    FaceScene scene;
    scene.face = face;
    scene.area = d.faceArea(face);
    // Outside its circle the disc has a colour of its own.
    scene.backColor = face == Face::Disk ? d.diskOuterColor() : d.backColorOf(face);
    scene.diskBackColor = d.diskBackColor();
    scene.pictureUsed = d.pictureUsed(face);
    scene.picture = picture;
    scene.flipH = d.flipH(face) == VbTrue;
    scene.flipV = d.flipV(face) == VbTrue;
    scene.diskMask = diskMask;
    scene.edgeCircles = edgeCircles;
    scene.texts = d.textCount(face) > 0 ? &d.texts(face) : nullptr;
    return scene;
}

int TextAt(const LabelDocument &d, Face face, float x, float y, float scaleX, float scaleY)
{
    const QVector<TextItem> &items = d.texts(face);
    for (int i = 1; i < items.size(); ++i) {
        const TextItem &it = items[i];
        const float left = it.X1 / scaleX;
        const float top = it.Y1 / scaleY;
        if (left <= x && top <= y && x <= it.X2 && y <= it.Y2)
            return i;
    }
    return 0;
}
