#include "editing/TextEditor.h"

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

// The selection frame takes the size of the text in the draft's font, as the sample measures it.
void sizeFrame(Form3 &dlg, SelectionShape &frame, const TextItem &item, int face)
{
    const LabelDocument &d = Doc();
    DrawSurface &sample = dlg.Picture1->surface();
    sample.setFontFromItem(dlg.draft());
    if (d.ScaleX[face] != 0)
        frame.setWidth(float(sample.TextWidth(item.Text.trimmed()) / d.ScaleX[face]));
    if (d.ScaleY[face] != 0)
        frame.setHeight(float(sample.TextHeight(item.Text.raw()) / d.ScaleY[face]));
}

// The draft's font, colour and shadow and the frame's size go into the object.
void writeBack(const TextItem &draft, const SelectionShape &frame, TextItem &it)
{
    it.FontName = draft.FontName;
    it.FontSize = draft.FontSize;
    it.FontBold = draft.FontBold;
    it.FontItalic = draft.FontItalic;
    it.FontStrikethru = draft.FontStrikethru;
    it.FontUnderline = draft.FontUnderline;
    it.ForeColor = draft.ForeColor;
    it.Y2 = frame.Height();
    it.X2 = frame.Width();
    it.ShadowOn = draft.ShadowOn;
    it.ShadowDir = draft.ShadowDir;
    it.ShadowColor = draft.ShadowColor;
    it.ShadowDist = draft.ShadowDist;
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
        // The font and colour stay as the dialog had them last; the shadow starts anew.
        const TextItem &last = Dlg.draft();
        TextItem draft;
        draft.FontName = last.FontName;
        draft.FontSize = last.FontSize;
        draft.FontBold = last.FontBold;
        draft.FontItalic = last.FontItalic;
        draft.FontStrikethru = last.FontStrikethru;
        draft.FontUnderline = last.FontUnderline;
        draft.ForeColor = last.ForeColor;
        draft.ShadowDir = NewShadowDir;
        draft.ShadowColor = NewShadowColor;
        draft.ShadowDist = NewShadowDist;
        draft.ShadowOn = VbFalse;
        Dlg.setDraft(draft);

        seam::execModal(&Dlg);

        // Cancel has emptied the draft's text: nothing is added.
        const TextItem &done = Dlg.draft();
        if (done.Text.raw().isEmpty())
            return;
        const int count = d.textCount(Face) + 1;
        d.SelText[Face] = std::int16_t(count);
        Items.resize(count + 1);
        TextItem &it = Items[count];
        it = TextItem();
        it.Text = done.Text;
        sizeFrame(Dlg, SelFrame, it, Face);
        SelFrame.setTop(0);
        SelFrame.setLeft(0);
        SelFrame.setVisible(true);
        it.X1 = 0;
        it.Y1 = 0;
        writeBack(done, SelFrame, it);
        return;
    }

    // Editing the selected object: the draft is a copy of it, its font as the
    // sample takes it (a size the sample cannot take leaves the sample's own).
    {
        const TextItem &it = Items[sel];
        TextItem draft = it;
        draft.Text = FixedText<8192>(CurrentText).trimmed();
        draft.FontName = it.FontName.trimmed();
        if (!(it.FontSize > 0))
            draft.FontSize = Dlg.draft().FontSize;
        draft.FontBold = toVb(it.FontBold != VbFalse);
        draft.FontItalic = toVb(it.FontItalic != VbFalse);
        draft.FontStrikethru = toVb(it.FontStrikethru != VbFalse);
        draft.FontUnderline = toVb(it.FontUnderline != VbFalse);
        Dlg.setDraft(draft);
    }

    seam::execModal(&Dlg);

    // The list may not have changed meanwhile, but nothing else guarantees it.
    if (d.SelText[Face] <= 0 || d.SelText[Face] >= Items.size())
        return;
    TextItem &it = Items[d.SelText[Face]];
    // OK stores the draft. Cancel has put the draft's text, font and colour
    // back as the dialog opened with them; a shadow switched or set up
    // meanwhile is stored all the same.
    const TextItem &done = Dlg.draft();
    if (!done.Text.raw().isEmpty()) {
        it.Text = done.Text;
        sizeFrame(Dlg, SelFrame, it, Face);
    }
    writeBack(done, SelFrame, it);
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
