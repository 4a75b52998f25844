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
    Q_UNUSED(face);
    const FaceViewState &v = frame.viewState();
    DrawSurface &sample = dlg.Picture1->surface();
    if (v.scaleX != 0)
        frame.setWidth(float(sample.TextWidth(item.Text.trimmed()) / v.scaleX));
    if (v.scaleY != 0)
        frame.setHeight(float(sample.TextHeight(item.Text.raw()) / v.scaleY));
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
    const LabelDocument &d = Doc();
    if (Face < 0 || Face >= FaceCount)
        return;
    const bool adding = CurrentText.isEmpty();
    if (adding && d.textCount(Face) >= MaxTextObjects)
        return;
    const int sel = SelFrame.viewState().selText;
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
        SelFrame.viewState().selText = std::int16_t(count);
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
    const int selected = SelFrame.viewState().selText;
    if (selected <= 0 || selected >= Items.size())
        return;
    TextItem &it = Items[selected];
    const QString text = Dlg.text();
    if (!text.isEmpty()) {
        it.Text = storableText(text);
        sizeFrame(Dlg, SelFrame, it, Face);
    }
    writeBack(Dlg, SelFrame, it);
}

bool DeleteSelectedText(LabelDocument &d, FaceViewState &view, int Face)
{
    if (Face < 0 || Face >= FaceCount)
        return false;
    const int n = d.textCount(Face);
    const int s = view.selText;
    if (n <= 0 || s <= 0 || s > n)
        return false;
    d.removeText(Face, s);
    view.selText = std::int16_t(n - 1);
    return true;
}

namespace editing {

void TextController::AddText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    Doc().editTexts(face, [&](QVector<TextItem> &items) {
        EditText(QString(), Form3::instance(), *this->face(face).frame, items, face);
    });
    c.redrawFace(face);
}

void TextController::EditText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    const int s = this->face(face).frame->viewState().selText;
    if (d.textCount(face) <= 0 || s <= 0 || s >= d.texts(face).size())
        return;
    const QString current = d.texts(face)[s].Text.padded();
    d.editTexts(face, [&](QVector<TextItem> &items) {
        EditText(current, Form3::instance(), *this->face(face).frame, items, face);
    });
    c.redrawFace(face);
}

void TextController::DeleteText_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    if (!DeleteSelectedText(d, this->face(face).frame->viewState(), face))
        return;
    PlaceSelectionFrame(*this->face(face).frame, d.texts(face), face);
    c.redrawFace(face);
}

void TextController::install()
{
    QObject *ctx = c.owner;
    for (int f = 0; f < FaceCount; ++f) {
        FaceControls &fc = face(f);
        QObject::connect(fc.addText, &QPushButton::clicked, ctx, [this, f] { AddText_Click(f); });
        QObject::connect(fc.editText, &QPushButton::clicked, ctx, [this, f] { EditText_Click(f); });
        QObject::connect(fc.delText, &QPushButton::clicked, ctx, [this, f] { DeleteText_Click(f); });
    }
    Form3::mainViewFont() = [view = QPointer<PictureBox>(face(FaceInner).view)] {
        return view ? view->surface().Font : designFontOfFrontInnerView();
    };
    QObject::connect(c.owner, &QObject::destroyed, [] {
        Form6::unload();
        Form5::unload();
        Form3::unload();
    });
}

} // namespace editing
