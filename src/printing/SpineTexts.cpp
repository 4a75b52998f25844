// The spine texts of the back insert and the two cut sliders of the back view.

#include "document/AppState.h"
#include "printing/PrintJob.h"

#include "dialogs/CdlgEx.h"
#include "document/FaceRenderer.h"
#include "document/LabelDocument.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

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

namespace printing {

void SheetController::PrintSide()
{
    DrawSurface &right = c.Picture7->surface();
    DrawSurface &left = c.Picture26->surface();
    // The left spine takes the look of the right one.
    left.Font = right.Font;
    left.ForeColor = right.ForeColor;
    left.BackColor = right.BackColor;
    drawSpineText(*c.Picture7, c.Text1->text());
    drawSpineText(*c.Picture26, c.Text2->text());
    right.flush();
    left.flush();

    DrawSurface &rv = c.Picture6->surface();
    rv.Cls();
    rv.PaintPicture(right.image(), 0, 0, rv.ScaleWidth(), rv.ScaleHeight());
    rv.flush();
    DrawSurface &lv = c.Picture5->surface();
    lv.Cls();
    // Turned by 180 degrees: the left spine reads upwards.
    lv.PaintPicture(left.image(), lv.ScaleWidth(), lv.ScaleHeight(), -lv.ScaleWidth(), -lv.ScaleHeight());
    lv.flush();
    c.Picture5->update();
    c.Picture6->update();
}

void SheetController::Text1_Change()
{
    if (c.Check12->isChecked() && c.Text2->text() != c.Text1->text())
        c.Text2->setText(c.Text1->text()); // runs Text2_Change, which draws
    else
        PrintSide();
}

void SheetController::Text2_Change()
{
    if (c.Check12->isChecked() && c.Text1->text() != c.Text2->text())
        c.Text1->setText(c.Text2->text());
    else
        PrintSide();
}

void SheetController::Check3_Click()
{
    const bool on = c.Check3->isChecked();
    if (on) {
        c.Slider1->setEnabled(true);
        c.Slider2->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{c.Text1, c.Text2, c.Command2, c.Command7, c.Command8, c.Frame3})
            w->setEnabled(true);
        setBaseColour(c.Text1, windowColour());
        setBaseColour(c.Text2, windowColour());
        for (QWidget *l : {static_cast<QWidget *>(c.Label3), static_cast<QWidget *>(c.Label5)})
            setTextColour(l, buttonTextColour());
        for (const char *name : {"Line4", "Line5", "Line6"})
            if (QWidget *line = c.owner->findChild<QWidget *>(QLatin1String(name)))
                setTextColour(line, buttonTextColour());
        c.Picture5->setBackColor(0xFFFFFF);
        c.Picture6->setBackColor(0xFFFFFF);
        c.Check12->setEnabled(true);
        PrintSide();
        return;
    }
    for (const char *name : {"Line4", "Line5", "Line6"})
        if (QWidget *line = c.owner->findChild<QWidget *>(QLatin1String(name)))
            setTextColour(line, greyTextColour());
    c.Slider1->setValue(0);
    c.Slider2->setValue(c.Slider2->maximum());
    c.Slider1->setEnabled(false);
    c.Slider2->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{c.Text1, c.Text2, c.Command2, c.Command7, c.Command8, c.Frame3})
        w->setEnabled(false);
    setBaseColour(c.Text1, menuColour());
    setBaseColour(c.Text2, menuColour());
    for (PictureBox *v : {c.Picture5, c.Picture6}) {
        v->setBackColor(menuColour());
        v->surface().Cls();
        v->surface().flush();
        v->update();
    }
    c.Check12->setEnabled(false);
    setTextColour(c.Label3, greyTextColour());
    setTextColour(c.Label5, greyTextColour());
}

void SheetController::Command7_Click()
{
    DrawSurface &s = c.Picture7->surface();
    CdlgEx &dlg = *c.cdlg;
    dlg.hOwner = c.owner;
    dlg.flags = 257;
    dlg.FontName = s.Font.family();
    // The dialog works in whole points.
    dlg.FontSize = int(std::nearbyint(s.Font.pointSizeF()));
    dlg.Bold = s.Font.bold();
    dlg.Italic = s.Font.italic();
    dlg.StrikeThru = s.Font.strikeOut();
    dlg.Underline = s.Font.underline();
    dlg.RGBResult = s.ForeColor;
    {
        DialogOpenGuard open;
        dlg.setAction(4); // font dialog
    }
    // A cancelled dialog leaves the preset in place, so this writes back the
    // font as it was, in whole points.
    if (!dlg.FontName.isEmpty()) {
        QFont f = s.Font;
        f.setFamily(dlg.FontName);
        if (dlg.FontSize >= 1)
            f.setPointSize(dlg.FontSize);
        f.setBold(dlg.Bold);
        f.setStrikeOut(dlg.StrikeThru);
        f.setUnderline(dlg.Underline);
        f.setItalic(dlg.Italic);
        s.Font = f;
        s.ForeColor = dlg.RGBResult;
    }
    PrintSide();
}

void SheetController::Command8_Click()
{
    DrawSurface &s = c.Picture7->surface();
    CdlgEx &dlg = *c.cdlg;
    dlg.hOwner = c.owner;
    dlg.flags = 3;
    dlg.RGBResult = s.BackColor;
    {
        DialogOpenGuard open;
        dlg.setAction(3); // colour dialog
    }
    s.BackColor = dlg.RGBResult;
    PrintSide();
}

void SheetController::Command2_Click()
{
    c.Slider1->setValue(450);
    c.Slider2->setValue(c.Slider2->maximum() - 450);
}

void SheetController::Slider1_Change()
{
    const std::int32_t v = c.Slider1->value();
    if (v > 0) {
        c.Line2->X1 = c.Line2->X2 = v;
        c.Line2->relayout();
        c.Line2->show();
    } else {
        c.Line2->hide();
    }
}

void SheetController::Slider2_Change()
{
    const std::int32_t v = c.Slider2->value();
    const std::int32_t m = c.Slider2->maximum();
    if (v < m) {
        c.Line1->X1 = c.Line1->X2 = face(FaceBack).view->Width() - (m - v);
        c.Line1->relayout();
        c.Line1->show();
    } else {
        c.Line1->hide();
    }
}

} // namespace printing
