#include "model/LabelDocument.h"

#include "model/AppState.h"
#include "model/Strings.h"

#include <algorithm>
#include <utility>

namespace {
bool sameText(const TextItem &a, const TextItem &b)
{
    return a.Text.raw() == b.Text.raw() && a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 &&
           a.FontName.raw() == b.FontName.raw() && a.FontSize == b.FontSize && a.FontBold == b.FontBold &&
           a.FontItalic == b.FontItalic && a.FontStrikethru == b.FontStrikethru &&
           a.FontUnderline == b.FontUnderline && a.ForeColor == b.ForeColor && a.ShadowOn == b.ShadowOn &&
           a.ShadowDir == b.ShadowDir && a.ShadowColor == b.ShadowColor && a.ShadowDist == b.ShadowDist;
}

bool sameTexts(const QVector<TextItem> &a, const QVector<TextItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameText(a[i], b[i]))
            return false;
    return true;
}

bool validFace(int face) { return face >= 0 && face < FaceCount; }
} // namespace

LabelDocument::LabelDocument() : m_signals(std::make_unique<DocumentSignals>()) {}

LabelDocument::LabelDocument(const LabelDocument &other)
    : LabelDesignData(other), m_signals(std::make_unique<DocumentSignals>())
{
}

LabelDocument &LabelDocument::operator=(const LabelDocument &other)
{
    if (this != &other) {
        LabelDesignData::operator=(other);
        emitAll();
    }
    return *this;
}

LabelDocument::~LabelDocument() = default;

void LabelDocument::emitFace(int face) { emit m_signals->faceChanged(face); }

void LabelDocument::emitAll()
{
    for (int f = 0; f < FaceCount; ++f)
        emitFace(f);
    emit m_signals->spineChanged();
    emit m_signals->sheetOptionsChanged();
}

void LabelDocument::setTexts(int face, const QVector<TextItem> &items)
{
    if (!validFace(face) || sameTexts(Texts[size_t(face)], items))
        return;
    Texts[size_t(face)] = items;
    emitFace(face);
}

void LabelDocument::setText(int face, int index, const TextItem &item)
{
    if (!validFace(face) || index < 0 || index >= Texts[size_t(face)].size() ||
        sameText(Texts[size_t(face)][index], item))
        return;
    Texts[size_t(face)][index] = item;
    emitFace(face);
}

int LabelDocument::appendText(int face, const TextItem &item)
{
    if (!validFace(face))
        return 0;
    QVector<TextItem> &items = Texts[size_t(face)];
    const int index = textCount(face) + 1;
    items.resize(index + 1);
    items[index] = item;
    emitFace(face);
    return index;
}

void LabelDocument::removeText(int face, int index)
{
    if (!validFace(face))
        return;
    const int n = textCount(face);
    if (index < 1 || index > n)
        return;
    QVector<TextItem> &items = Texts[size_t(face)];
    items.resize(n + 1); // the list's upper index is the count
    items.remove(index);
    emitFace(face);
}

void LabelDocument::setTextBox(int face, int index, float x2, float y2)
{
    if (!validFace(face) || index < 0 || index >= Texts[size_t(face)].size())
        return;
    const TextItem &it = std::as_const(Texts[size_t(face)])[index];
    if (it.X2 == x2 && it.Y2 == y2)
        return;
    TextItem &w = Texts[size_t(face)][index];
    w.X2 = x2;
    w.Y2 = y2;
    emitFace(face);
}

void LabelDocument::setTextPosition(int face, int index, float x1, float y1)
{
    if (!validFace(face) || index < 0 || index >= Texts[size_t(face)].size())
        return;
    const TextItem &it = std::as_const(Texts[size_t(face)])[index];
    if (it.X1 == x1 && it.Y1 == y1)
        return;
    TextItem &w = Texts[size_t(face)][index];
    w.X1 = x1;
    w.Y1 = y1;
    emitFace(face);
}

void LabelDocument::editTexts(int face, const std::function<void(QVector<TextItem> &)> &edit)
{
    if (!validFace(face))
        return;
    QVector<TextItem> items = Texts[size_t(face)];
    edit(items);
    setTexts(face, items);
}

void LabelDocument::setFlipH(int face, VbBool v)
{
    if (!validFace(face) || FlipH[size_t(face)] == v)
        return;
    FlipH[size_t(face)] = v;
    emitFace(face);
}

void LabelDocument::setFlipV(int face, VbBool v)
{
    if (!validFace(face) || FlipV[size_t(face)] == v)
        return;
    FlipV[size_t(face)] = v;
    emitFace(face);
}

void LabelDocument::setRotCount(int face, std::int16_t n)
{
    if (!validFace(face) || RotCount[size_t(face)] == n)
        return;
    RotCount[size_t(face)] = n;
    emitFace(face);
}

void LabelDocument::pictureChanged(int face)
{
    if (validFace(face))
        emitFace(face);
}

void LabelDocument::setPictureImage(int face, const QImage &image)
{
    if (!validFace(face))
        return;
    Pictures[size_t(face)].setImage(image);
    emitFace(face);
}

void LabelDocument::keepWorkingCopy(int face, const QString &path, const QByteArray &bytes, const QByteArray &sha256)
{
    if (!validFace(face))
        return;
    Pictures[size_t(face)].keepWorkingCopy(path, bytes, sha256);
    emitFace(face);
}

void LabelDocument::releaseKeptFile(int face)
{
    if (!validFace(face) || !Pictures[size_t(face)].kept)
        return;
    Pictures[size_t(face)].kept.reset();
    emitFace(face);
}

void LabelDocument::setBackColorOf(int face, OleColor c)
{
    if (!validFace(face) || backColorOf(face) == c)
        return;
    (face == FaceDisk ? DiskBackColor : BackColor[size_t(face)]) = c;
    emitFace(face);
}

void LabelDocument::setDiskOuterColor(OleColor c)
{
    if (DiskOuterColor == c)
        return;
    DiskOuterColor = c;
    emitFace(FaceDisk);
}

void LabelDocument::setFaceSize(int face, QSizeF whole, QSizeF area)
{
    if (!validFace(face) || (FaceSize[size_t(face)] == whole && FaceArea[size_t(face)] == area))
        return;
    FaceSize[size_t(face)] = whole;
    FaceArea[size_t(face)] = area;
    emitFace(face);
}

void LabelDocument::setSourceTag(int face, const QString &tag)
{
    if (!validFace(face))
        return;
    const bool used = tag != QLatin1String("no");
    if (SourceTag[size_t(face)] == tag && SourceTag[size_t(face)].isNull() == tag.isNull() &&
        PictureUsed[size_t(face)] == used)
        return;
    SourceTag[size_t(face)] = tag;
    PictureUsed[size_t(face)] = used;
    emitFace(face);
}

void LabelDocument::setPictureName(int face, const QString &name)
{
    if (!validFace(face) || PictureName[size_t(face)] == name)
        return;
    PictureName[size_t(face)] = name;
    emitFace(face);
}

void LabelDocument::setHolderTag(int face, const QString &tag)
{
    if (!validFace(face) || HolderTag[size_t(face)] == tag)
        return;
    HolderTag[size_t(face)] = tag;
    emitFace(face);
}

void LabelDocument::setUseImage(int face, BoxValue v)
{
    if (!validFace(face))
        return;
    const size_t f = size_t(face);
    const QString tag = v != 0 ? QString() : QStringLiteral("no");
    const bool changed = UseImageBox[f] != v || SourceTag[f] != tag || SourceTag[f].isNull() != tag.isNull() ||
                         PictureUsed[f] != (v != 0);
    UseImageBox[f] = v;
    SourceTag[f] = tag;
    PictureUsed[f] = v != 0;
    if (changed)
        emitFace(face);
}

namespace {
template <class Signals> bool storeBox(BoxValue &field, BoxValue v, Signals *s)
{
    if (field == v)
        return false;
    field = v;
    emit s->sheetOptionsChanged();
    return true;
}
} // namespace

void LabelDocument::setFrontEdge(BoxValue v) { storeBox(FrontEdge, v, m_signals.get()); }
void LabelDocument::setDoubleSize(BoxValue v) { storeBox(DoubleSize, v, m_signals.get()); }
void LabelDocument::setSingleSheet(BoxValue v) { storeBox(SingleSheet, v, m_signals.get()); }
void LabelDocument::setDiskEdge(BoxValue v) { storeBox(DiskEdge, v, m_signals.get()); }
void LabelDocument::setDiskMask(BoxValue v) { storeBox(DiskMask, v, m_signals.get()); }

void LabelDocument::setSpine(const SpineDesign &s)
{
    if (Spine == s)
        return;
    Spine = s;
    emit m_signals->spineChanged();
}

void LabelDocument::editSpine(const std::function<void(SpineDesign &)> &edit)
{
    SpineDesign s = Spine;
    edit(s);
    setSpine(s);
}


QString WorkingCopyName(int face)
{
    return QStringLiteral("~swl~#%1.bmp").arg(face + 1);
}

QString FaceNameInMessages(int face) { return ResString(1191 + std::clamp(face, 0, FaceCount - 1)); }
