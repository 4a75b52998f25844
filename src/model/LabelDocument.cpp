/*
 * Changes the design and tells listeners which part changed. A typical mutator compares the new
 * value with the held one, returns when they are equal, and otherwise stores first and emits
 * afterwards, so that a slot reads the new state. Edits through a callback run on a copy and end
 * in the same comparison. Setting a picture or its working copy skips the comparison and signals
 * on each call. Faces share one signal that carries the face; the spine and the sheet options have
 * their own.
 */
#include "model/LabelDocument.h"

#include "model/AppState.h"
#include "model/Strings.h"

#include <algorithm>
#include <utility>

namespace {
// Floats are compared exactly, so the smallest move counts as a change. A field added to TextItem
// belongs here too: setTexts and setText store nothing when this returns true, so an edit of that
// field alone would be lost.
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
} // namespace

LabelDocument::LabelDocument() : m_signals(std::make_unique<DocumentSignals>()) {}

// The new signal object has no connections: slots connected to `other` hear nothing from the copy.
LabelDocument::LabelDocument(const LabelDocument &other)
    : LabelDesignData(other), m_signals(std::make_unique<DocumentSignals>())
{
}

LabelDocument &LabelDocument::operator=(const LabelDocument &other)
{
    if (this != &other) {
        // Assigns the data part alone, so m_signals and its connections survive. The signals
        // follow once the whole design is in place; a slot that looks at another face or at the
        // spine already finds the new values.
        LabelDesignData::operator=(other);
        emitAll();
    }
    return *this;
}

LabelDocument::~LabelDocument() = default;

void LabelDocument::emitFace(Face face) { emit m_signals->faceChanged(face); }

void LabelDocument::emitAll()
{
    for (Face f : AllFaces)
        emitFace(f);
    emit m_signals->spineChanged();
    emit m_signals->sheetOptionsChanged();
}

void LabelDocument::setTexts(Face face, const QVector<TextItem> &items)
{
    if (sameTexts(Texts[face], items))
        return;
    Texts[face] = items;
    emitFace(face);
}

void LabelDocument::setText(Face face, int index, const TextItem &item)
{
    // The range test must come first, as the comparison reads the element. Index 0, the spare, is
    // accepted here, unlike in removeText.
    if (index < 0 || index >= Texts[face].size() ||
        sameText(Texts[face][index], item))
        return;
    Texts[face][index] = item;
    emitFace(face);
}

int LabelDocument::appendText(Face face, const TextItem &item)
{
    QVector<TextItem> &items = Texts[face];
    // An empty list gives index 1 and grows to 2 elements, element 0 becoming the spare. A list of
    // 3 elements (spare and two texts) gives index 3 and grows to 4.
    const int index = textCount(face) + 1;
    items.resize(index + 1);
    items[index] = item;
    emitFace(face);
    return index;
}

void LabelDocument::removeText(Face face, int index)
{
    const int n = textCount(face);
    // Refusing 0 keeps the spare in place. With n = 3, removing 2 moves text 3 to index 2 and
    // leaves elements 0 to 2.
    if (index < 1 || index > n)
        return;
    QVector<TextItem> &items = Texts[face];
    items.resize(n + 1); // the list's upper index is the count
    items.remove(index);
    emitFace(face);
}

void LabelDocument::setTextBox(Face face, int index, float x2, float y2)
{
    if (index < 0 || index >= Texts[face].size())
        return;
    // Reads through a const view because QVector's non-const operator[] detaches: a list shared
    // with a copy of the document would be duplicated merely to compare it.
    const TextItem &it = std::as_const(Texts[face])[index];
    if (it.X2 == x2 && it.Y2 == y2)
        return;
    TextItem &w = Texts[face][index];
    w.X2 = x2;
    w.Y2 = y2;
    emitFace(face);
}

void LabelDocument::setTextPosition(Face face, int index, float x1, float y1)
{
    if (index < 0 || index >= Texts[face].size())
        return;
    const TextItem &it = std::as_const(Texts[face])[index];
    if (it.X1 == x1 && it.Y1 == y1)
        return;
    TextItem &w = Texts[face][index];
    w.X1 = x1;
    w.Y1 = y1;
    emitFace(face);
}

void LabelDocument::editTexts(Face face, const std::function<void(QVector<TextItem> &)> &edit)
{
    // The copy leaves the old list in place for setTexts to compare with. The callback should
    // change only the list it is given: whatever it changes in this face through the document is
    // replaced by the copy afterwards.
    QVector<TextItem> items = Texts[face];
    edit(items);
    setTexts(face, items);
}

void LabelDocument::setFlipH(Face face, VbBool v)
{
    if (FlipH[face] == v)
        return;
    FlipH[face] = v;
    emitFace(face);
}

void LabelDocument::setFlipV(Face face, VbBool v)
{
    if (FlipV[face] == v)
        return;
    FlipV[face] = v;
    emitFace(face);
}

void LabelDocument::setRotCount(Face face, std::int16_t n)
{
    if (RotCount[face] == n)
        return;
    RotCount[face] = n;
    emitFace(face);
}

void LabelDocument::pictureChanged(Face face)
{
    emitFace(face);
}

void LabelDocument::setPictureImage(Face face, const QImage &image)
{
    Pictures[face].setImage(image);
    emitFace(face);
}

void LabelDocument::keepWorkingCopy(Face face, const QString &path, const QByteArray &bytes, const QByteArray &sha256)
{
    Pictures[face].keepWorkingCopy(path, bytes, sha256);
    emitFace(face);
}

void LabelDocument::releaseKeptFile(Face face)
{
    if (!Pictures[face].kept)
        return;
    // Gives up this document's share only; the descriptor is closed when the last picture sharing
    // the KeptFile lets go.
    Pictures[face].kept.reset();
    emitFace(face);
}

void LabelDocument::setBackColorOf(Face face, OleColor c)
{
    // The disc's colour lives in a field of its own: BackColor has three elements, for the other
    // faces, and must not be indexed with the disc.
    if (backColorOf(face) == c)
        return;
    (face == Face::Disk ? DiskBackColor : BackColor[size_t(faceNumber(face))]) = c;
    emitFace(face);
}

void LabelDocument::setDiskOuterColor(OleColor c)
{
    if (DiskOuterColor == c)
        return;
    DiskOuterColor = c;
    emitFace(Face::Disk);
}

void LabelDocument::setFaceSize(Face face, QSizeF whole, QSizeF area)
{
    if ((FaceSize[face] == whole && FaceArea[face] == area))
        return;
    FaceSize[face] = whole;
    FaceArea[face] = area;
    emitFace(face);
}

void LabelDocument::setSourceTag(Face face, const QString &tag)
{
    const bool used = tag != QLatin1String("no");
    // QString's == treats a null and an empty string as equal, so isNull is compared as well; a
    // change from one to the other is stored and signalled. UseImageBox is left alone here.
    if (SourceTag[face] == tag && SourceTag[face].isNull() == tag.isNull() &&
        PictureUsed[face] == used)
        return;
    SourceTag[face] = tag;
    PictureUsed[face] = used;
    emitFace(face);
}

void LabelDocument::setPictureName(Face face, const QString &name)
{
    if (PictureName[face] == name)
        return;
    PictureName[face] = name;
    emitFace(face);
}

void LabelDocument::setHolderTag(Face face, const QString &tag)
{
    if (HolderTag[face] == tag)
        return;
    HolderTag[face] = tag;
    emitFace(face);
}

void LabelDocument::setUseImage(Face face, BoxValue v)
{
    // A greyed box (2) counts as used, like a checked one: v = 2 gives a null Tag and PictureUsed
    // true, v = 0 gives "no" and false. Any other Tag text the face had is replaced.
    const QString tag = v != 0 ? QString() : QStringLiteral("no");
    // Has to be worked out before the stores below overwrite the old values.
    const bool changed = UseImageBox[face] != v || SourceTag[face] != tag ||
                         SourceTag[face].isNull() != tag.isNull() || PictureUsed[face] != (v != 0);
    UseImageBox[face] = v;
    SourceTag[face] = tag;
    PictureUsed[face] = v != 0;
    if (changed)
        emitFace(face);
}

namespace {
// The signal has no argument, so a listener must read the options itself to learn which one
// changed.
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


QString WorkingCopyName(Face face)
{
    return QStringLiteral("~swl~#%1.bmp").arg(faceNumber(face) + 1);
}

// The names sit under consecutive string numbers from 1191 in faceNumber order, so the two
// numberings must change together.
QString FaceNameInMessages(Face face) { return ResString(1191 + faceNumber(face)); }
