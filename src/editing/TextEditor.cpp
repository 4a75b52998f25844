#include "editing/TextEditor.h"

#include "tracklist/Form5.h"

#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/FaceView.h"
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
void sizeFrame(Form3 &dlg, SelectionShape &frame, const TextItem &item)
{
    const FaceViewState &v = frame.viewState();
    DrawSurface &sample = dlg.Picture1->surface();
    sample.setFontFromItem(dlg.draft());
    if (v.scaleX != 0)
        frame.setWidth(float(sample.TextWidth(item.Text.trimmed()) / v.scaleX));
    if (v.scaleY != 0)
        frame.setHeight(float(sample.TextHeight(item.Text.raw()) / v.scaleY));
}

// The draft's font, colour and shadow and the frame's size go into the object.
void writeBack(const TextItem &draft, const SelectionShape &frame, TextItem &it)
{
    it.takeFontAndColor(draft);
    it.Y2 = frame.Height();
    it.X2 = frame.Width();
    it.takeShadow(draft);
}

QFont designFontOfFrontInnerView()
{
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    return f;
}
} // namespace

void EditText(const QString &CurrentText, Form3 &Dlg, SelectionShape &SelFrame, QVector<TextItem> &Items, OleColor sampleBack)
{
    // The face's text objects, the spare element 0 aside.
    const int textCount = Items.size() > 1 ? int(Items.size()) - 1 : 0;
    const bool adding = CurrentText.isEmpty();
    if (adding && textCount >= MaxTextObjects)
        return;
    const int sel = SelFrame.viewState().selText;
    if (!adding && (textCount <= 0 || sel <= 0 || sel >= Items.size()))
        return; // no object is selected: nothing to edit

    Dlg.Picture1->setBackColor(sampleBack);

    if (adding) {
        // The font and colour stay as the dialog had them last; the shadow starts anew.
        TextItem draft;
        draft.takeFontAndColor(Dlg.draft());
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
        const int count = textCount + 1;
        SelFrame.viewState().selText = std::int16_t(count);
        Items.resize(count + 1);
        TextItem &it = Items[count];
        it = TextItem();
        it.Text = done.Text;
        sizeFrame(Dlg, SelFrame, it);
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
    const int selected = SelFrame.viewState().selText;
    if (selected <= 0 || selected >= Items.size())
        return;
    TextItem &it = Items[selected];
    // OK stores the draft. Cancel has put the draft's text, font and colour
    // back as the dialog opened with them; a shadow switched or set up
    // meanwhile is stored all the same.
    const TextItem &done = Dlg.draft();
    if (!done.Text.raw().isEmpty()) {
        it.Text = done.Text;
        sizeFrame(Dlg, SelFrame, it);
    }
    writeBack(done, SelFrame, it);
}

bool DeleteSelectedText(LabelDocument &d, FaceViewState &view, Face face)
{
    const int n = d.textCount(face);
    const int s = view.selText;
    if (n <= 0 || s <= 0 || s > n)
        return false;
    d.removeText(face, s);
    view.selText = std::int16_t(n - 1);
    return true;
}

namespace editing {

void TextController::AddText_Click(Face face)
{
    const LabelDocument::ChangeBurst burst(d);
    d.editTexts(face, [&](QVector<TextItem> &items) {
        EditText(QString(), Form3::instance(), *this->face(face).frame, items, d.backColorOf(face));
    });
}

void TextController::EditText_Click(Face face)
{
    const int s = this->face(face).frame->viewState().selText;
    if (d.textCount(face) <= 0 || s <= 0 || s >= d.texts(face).size())
        return;
    const QString current = d.texts(face)[s].Text.padded();
    const LabelDocument::ChangeBurst burst(d);
    d.editTexts(face, [&](QVector<TextItem> &items) {
        EditText(current, Form3::instance(), *this->face(face).frame, items, d.backColorOf(face));
    });
}

void TextController::DeleteText_Click(Face face)
{
    const LabelDocument::ChangeBurst burst(d);
    if (!DeleteSelectedText(d, this->face(face).frame->viewState(), face))
        return;
    PlaceSelectionFrame(*this->face(face).frame, d.texts(face));
}

void TextController::install()
{
    QObject *ctx = w.owner;
    for (Face f : AllFaces) {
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
