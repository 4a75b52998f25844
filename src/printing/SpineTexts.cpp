// The spine texts of the back insert and the two cut sliders of the back view.

#include "app/Form2.h"
#include "dialogs/CdlgEx.h"
#include "printing/PrintJob.h"
#include "document/FaceRenderer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace {

OleColor systemColour(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    return fromQColor(QApplication::palette().color(group, role));
}
OleColor menuColour() { return systemColour(QPalette::Button); }
OleColor windowColour() { return systemColour(QPalette::Base); }
OleColor buttonTextColour() { return systemColour(QPalette::ButtonText); }
OleColor greyTextColour() { return systemColour(QPalette::WindowText, QPalette::Disabled); }

void setTextColour(QWidget *w, OleColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(c));
    pal.setColor(QPalette::Text, toQColor(c));
    w->setPalette(pal);
    w->update();
}

void setBaseColour(QWidget *w, OleColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, toQColor(c));
    w->setPalette(pal);
}

// Draws one line of text turned a quarter turn clockwise (reading downwards),
// centred in the spine work picture, through the renderer that prints it.
void drawSpineText(PictureBox &pb, const QString &text)
{
    DrawSurface &s = pb.surface();
    s.Cls();
    s.flush();
    QImage &img = s.imageForWriting();
    if (img.isNull())
        return;
    SpineScene spine;
    spine.text = text;
    spine.font = s.Font;
    spine.foreColor = s.ForeColor;
    spine.backColor = s.BackColor;
    const double tpp = s.twipsPerPixel();
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(1.0 / tpp, 1.0 / tpp);
    RenderSpine(p, spine, QSizeF(img.width() * tpp, img.height() * tpp));
}

} // namespace

void Form2::PrintSide()
{
    DrawSurface &right = Picture7->surface();
    DrawSurface &left = Picture26->surface();
    // The left spine takes the look of the right one.
    left.Font = right.Font;
    left.ForeColor = right.ForeColor;
    left.BackColor = right.BackColor;
    drawSpineText(*Picture7, Text1->text());
    drawSpineText(*Picture26, Text2->text());
    right.flush();
    left.flush();

    DrawSurface &rv = Picture6->surface();
    rv.Cls();
    rv.PaintPicture(right.image(), 0, 0, rv.ScaleWidth(), rv.ScaleHeight());
    rv.flush();
    DrawSurface &lv = Picture5->surface();
    lv.Cls();
    // Turned by 180 degrees: the left spine reads upwards.
    lv.PaintPicture(left.image(), lv.ScaleWidth(), lv.ScaleHeight(), -lv.ScaleWidth(), -lv.ScaleHeight());
    lv.flush();
    Picture5->update();
    Picture6->update();
}

void Form2::Text1_Change()
{
    if (Check12->isChecked() && Text2->text() != Text1->text())
        Text2->setText(Text1->text()); // runs Text2_Change, which draws
    else
        PrintSide();
}

void Form2::Text2_Change()
{
    if (Check12->isChecked() && Text1->text() != Text2->text())
        Text1->setText(Text2->text());
    else
        PrintSide();
}

void Form2::Check3_Click()
{
    const bool on = Check3->isChecked();
    if (on) {
        Slider1->setEnabled(true);
        Slider2->setEnabled(true);
        for (QWidget *c : std::initializer_list<QWidget *>{Text1, Text2, Command2, Command7, Command8, Frame3})
            c->setEnabled(true);
        setBaseColour(Text1, windowColour());
        setBaseColour(Text2, windowColour());
        for (QWidget *l : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(Label5)})
            setTextColour(l, buttonTextColour());
        for (const char *name : {"Line4", "Line5", "Line6"})
            if (QWidget *line = findChild<QWidget *>(QLatin1String(name)))
                setTextColour(line, buttonTextColour());
        Picture5->setBackColor(0xFFFFFF);
        Picture6->setBackColor(0xFFFFFF);
        Check12->setEnabled(true);
        PrintSide();
        return;
    }
    for (const char *name : {"Line4", "Line5", "Line6"})
        if (QWidget *line = findChild<QWidget *>(QLatin1String(name)))
            setTextColour(line, greyTextColour());
    Slider1->setValue(0);
    Slider2->setValue(Slider2->maximum());
    Slider1->setEnabled(false);
    Slider2->setEnabled(false);
    for (QWidget *c : std::initializer_list<QWidget *>{Text1, Text2, Command2, Command7, Command8, Frame3})
        c->setEnabled(false);
    setBaseColour(Text1, menuColour());
    setBaseColour(Text2, menuColour());
    for (PictureBox *v : {Picture5, Picture6}) {
        v->setBackColor(menuColour());
        v->surface().Cls();
        v->surface().flush();
        v->update();
    }
    Check12->setEnabled(false);
    setTextColour(Label3, greyTextColour());
    setTextColour(Label5, greyTextColour());
}

void Form2::Command7_Click()
{
    DrawSurface &s = Picture7->surface();
    CdlgEx &c = *cdlg;
    c.hOwner = this;
    c.flags = 257;
    c.FontName = s.Font.family();
    // The dialog works in whole points.
    c.FontSize = int(std::nearbyint(s.Font.pointSizeF()));
    c.Bold = s.Font.bold();
    c.Italic = s.Font.italic();
    c.StrikeThru = s.Font.strikeOut();
    c.Underline = s.Font.underline();
    c.RGBResult = s.ForeColor;
    Doc().DialogOpen = true;
    c.setAction(4); // font dialog
    Doc().DialogOpen = false;
    // A cancelled dialog leaves the preset in place, so this writes back the
    // font as it was, in whole points.
    if (!c.FontName.isEmpty()) {
        QFont f = s.Font;
        f.setFamily(c.FontName);
        if (c.FontSize >= 1)
            f.setPointSize(c.FontSize);
        f.setBold(c.Bold);
        f.setStrikeOut(c.StrikeThru);
        f.setUnderline(c.Underline);
        f.setItalic(c.Italic);
        s.Font = f;
        s.ForeColor = c.RGBResult;
    }
    PrintSide();
}

void Form2::Command8_Click()
{
    DrawSurface &s = Picture7->surface();
    CdlgEx &c = *cdlg;
    c.hOwner = this;
    c.flags = 3;
    c.RGBResult = s.BackColor;
    Doc().DialogOpen = true;
    c.setAction(3); // colour dialog
    Doc().DialogOpen = false;
    s.BackColor = c.RGBResult;
    PrintSide();
}

void Form2::Command2_Click()
{
    Slider1->setValue(450);
    Slider2->setValue(Slider2->maximum() - 450);
}

void Form2::Slider1_Change()
{
    const std::int32_t v = Slider1->value();
    if (v > 0) {
        Line2->X1 = Line2->X2 = v;
        Line2->relayout();
        Line2->show();
    } else {
        Line2->hide();
    }
}

void Form2::Slider2_Change()
{
    const std::int32_t v = Slider2->value();
    const std::int32_t m = Slider2->maximum();
    if (v < m) {
        Line1->X1 = Line1->X2 = faces[FaceBack].view->Width() - (m - v);
        Line1->relayout();
        Line1->show();
    } else {
        Line1->hide();
    }
}
