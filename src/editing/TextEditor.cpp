#include "editing/TextEditor.h"
#include "model/AppState.h"

#include "tracklist/Form5.h"

#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Renderer.h"
#include "editing/Form3.h"
#include "editing/Form6.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// A new text object's shadow.
constexpr std::int16_t NewShadowDir = 0;
constexpr OleColor NewShadowColor = 0xC0C0C0;
constexpr std::int32_t NewShadowDist = 100;

// The text as a text object keeps it: at most 8192 characters (line breaks
// count two each), never ending in half of a surrogate pair.
QString storableText(const QString &docText)
{
    constexpr int n = FixedText<8192>::Length;
    if (docText.size() <= n)
        return docText;
    return docText.left(docText.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

// The selection frame takes the size of the text in the sample's font.
void sizeFrame(Form3 &dlg, SelectionShape &frame, const TextItem &item, int face)
{
    const LabelDocument &d = Doc();
    DrawSurface &sample = dlg.Picture1->surface();
    if (d.ScaleX[face] != 0)
        frame.setWidth(float(sample.TextWidth(item.Text.trimmed()) / d.ScaleX[face]));
    if (d.ScaleY[face] != 0)
        frame.setHeight(float(sample.TextHeight(item.Text.raw()) / d.ScaleY[face]));
}

// The sample's font and colour, the frame's size and the edited shadow go into the object.
void writeBack(Form3 &dlg, const SelectionShape &frame, TextItem &it)
{
    const QFont &f = dlg.sampleFont();
    it.FontName = f.family();
    it.FontSize = float(f.pointSizeF());
    it.FontBold = toVb(f.bold());
    it.FontItalic = toVb(f.italic());
    it.FontStrikethru = toVb(f.strikeOut());
    it.FontUnderline = toVb(f.underline());
    it.ForeColor = dlg.sampleColor();
    it.Y2 = frame.Height();
    it.X2 = frame.Width();
    it.ShadowOn = App().EditShadowOn;
    it.ShadowDir = App().EditShadowDir;
    it.ShadowColor = App().EditShadowColor;
    it.ShadowDist = App().EditShadowDist;
}

QFont designFontOfFrontInnerView()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    return f;
}
} // namespace

void EditText(const QString &CurrentText, Form3 &Dlg, SelectionShape &SelFrame, QVector<TextItem> &Items, int Face)
{
    LabelDocument &d = Doc();
    if (Face < 0 || Face >= FaceCount)
        return;
    const bool adding = CurrentText.isEmpty();
    if (adding && d.textCount(Face) >= MaxTextObjects)
        return;
    const int sel = d.SelText[Face];
    if (!adding && (d.textCount(Face) <= 0 || sel <= 0 || sel >= Items.size()))
        return; // no object is selected: nothing to edit

    Dlg.Picture1->setBackColor(d.backColorOf(Face));

    if (adding) {
        App().EditShadowDir = NewShadowDir;
        App().EditShadowColor = NewShadowColor;
        App().EditShadowDist = NewShadowDist;
        App().EditShadowOn = VbFalse;
        // The font and colour stay as the dialog had them last.
        Dlg.setText(QString());
        Dlg.Picture1->surface().Cls();
        setTag(Dlg.Picture2, QString());

        seam::execModal(&Dlg);

        const QString text = Dlg.text();
        if (text.isEmpty())
            return;
        const int count = d.textCount(Face) + 1;
        d.SelText[Face] = std::int16_t(count);
        Items.resize(count + 1);
        TextItem &it = Items[count];
        it = TextItem();
        it.Text = storableText(text);
        sizeFrame(Dlg, SelFrame, it, Face);
        SelFrame.setTop(0);
        SelFrame.setLeft(0);
        SelFrame.setVisible(true);
        it.X1 = 0;
        it.Y1 = 0;
        writeBack(Dlg, SelFrame, it);
        return;
    }

    // Editing the selected object.
    {
        const TextItem &it = Items[sel];
        QFont f = Dlg.sampleFont();
        f.setFamily(it.FontName.trimmed());
        if (it.FontSize > 0)
            f.setPointSizeF(it.FontSize);
        f.setBold(it.FontBold != VbFalse);
        f.setItalic(it.FontItalic != VbFalse);
        f.setStrikeOut(it.FontStrikethru != VbFalse);
        f.setUnderline(it.FontUnderline != VbFalse);
        Dlg.sampleFont() = f;
        Dlg.sampleColor() = it.ForeColor;
        App().EditShadowOn = it.ShadowOn;
        App().EditShadowDir = it.ShadowDir;
        App().EditShadowColor = it.ShadowColor;
        App().EditShadowDist = it.ShadowDist;
    }
    const QString opening = FixedText<8192>(CurrentText).trimmed();
    Dlg.setText(opening);
    Dlg.Picture1->surface().Cls();
    setTag(Dlg.Picture2, opening);

    seam::execModal(&Dlg);

    // The list may not have changed meanwhile, but nothing else guarantees it.
    if (d.SelText[Face] <= 0 || d.SelText[Face] >= Items.size())
        return;
    TextItem &it = Items[d.SelText[Face]];
    const QString text = Dlg.text();
    if (!text.isEmpty()) {
        it.Text = storableText(text);
        sizeFrame(Dlg, SelFrame, it, Face);
    }
    writeBack(Dlg, SelFrame, it);
}

bool DeleteSelectedText(QVector<TextItem> &Items, int Face)
{
    LabelDocument &d = Doc();
    if (Face < 0 || Face >= FaceCount)
        return false;
    const int n = d.textCount(Face);
    const int s = d.SelText[Face];
    if (n <= 0 || s <= 0 || s > n)
        return false;
    Items.resize(n + 1); // the list's upper index is the count
    Items.remove(s);
    d.SelText[Face] = std::int16_t(n - 1);
    return true;
}

namespace editing {

void TextController::AddText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    EditText(QString(), Form3::instance(), *this->face(face).frame, Doc().Texts[face], face);
    w.redrawFace(face);
}

void TextController::EditText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    QVector<TextItem> &items = d.Texts[face];
    const int s = d.SelText[face];
    if (d.textCount(face) <= 0 || s <= 0 || s >= items.size())
        return;
    EditText(items[s].Text.padded(), Form3::instance(), *this->face(face).frame, items, face);
    w.redrawFace(face);
}

void TextController::DeleteText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    if (!DeleteSelectedText(d.Texts[face], face))
        return;
    PlaceSelectionFrame(*this->face(face).frame, d.Texts[face], face);
    w.redrawFace(face);
}

void TextController::install()
{
    QObject *ctx = w.owner;
    for (int f = 0; f < FaceCount; ++f) {
        TextFace &fc = face(f);
        QObject::connect(fc.addText, &QPushButton::clicked, ctx, [this, f] { AddText_Click(f); });
        QObject::connect(fc.editText, &QPushButton::clicked, ctx, [this, f] { EditText_Click(f); });
        QObject::connect(fc.delText, &QPushButton::clicked, ctx, [this, f] { DeleteText_Click(f); });
    }
    Form3::mainViewFont() = [view = QPointer<PictureBox>(c.fontView)] {
        return view ? view->surface().Font : designFontOfFrontInnerView();
    };
    QObject::connect(w.owner, &QObject::destroyed, [] {
        Form6::unload();
        Form5::unload();
        Form3::unload();
    });
}

} // namespace editing
