// The spine texts of the back insert and the two cut sliders of the back view.

#include "model/AppState.h"
#include "printing/PrintJob.h"
#include "document/FaceWidgets.h"

#include "dialogs/CdlgEx.h"
#include "document/DesignControls.h"
#include "document/Renderer.h"
#include "model/FaceRenderer.h"
#include "model/LabelDocument.h"
#include "model/SpineDesign.h"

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
#include <utility>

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

// Draws one spine, turned a quarter turn clockwise (reading downwards), into
// the spine work picture through the renderer that prints it.
void drawSpine(PictureBox &pb, const SpineScene &spine)
{
    DrawSurface &s = pb.surface();
    s.Cls();
    s.flush();
    PaintSpine(s.imageForWriting(), spine, s.twipsPerPixel());
}

} // namespace

namespace printing {

QVector<project::ShownRow> SheetController::designRows() const
{
    QVector<QWidget *> mine{c.Check3, c.Check11, c.Check12, c.Text1, c.Text2, c.Slider1, c.Slider2, c.Picture7};
    mine << holders();
    return project::rowsShownBy(mine);
}

void SheetController::takeFromControls()
{
    // Row by row, in the table's order, as an opening puts them into the
    // design. The spine picture's font and colours are not taken: it shows
    // the spine design (PrintSide draws it) and nothing else sets them.
    m_taking = true;
    project::takeRows(designRows(), m_doc, m_binding.get());
    m_taking = false;
    m_laidOut = m_doc.spine();
}

QVector<QWidget *> SheetController::holders() const { return QVector<QWidget *>(c.holders.begin(), c.holders.end()); }

void SheetController::showDesign()
{
    // Every value is read from the document as its control is set; the
    // controls' changes are not written back while they are shown.
    if (m_binding)
        m_binding->showAll();
    else
        for (const project::ShownRow &r : designRows())
            project::showRow(r, m_doc);
    // The design keeps the cuts the sliders can show.
    takeCuts();
    follow();
}

void SheetController::takeCuts()
{
    m_doc.editSpine([&](SpineDesign &s) {
        s.leftCut = c.Slider1->value();
        s.rightCut = c.Slider2->value();
    });
}

void SheetController::follow()
{
    if (m_taking || !m_binding)
        return;
    const SpineDesign &s = m_doc.spine();
    // A cut a slider cannot show (beyond its range) is the slider's end: the
    // change comes back here.
    if (c.Slider1->value() != s.leftCut || c.Slider2->value() != s.rightCut) {
        takeCuts();
        return;
    }
    // Taken first: a layout step that changes the design comes back here
    // with nothing left to do.
    const SpineDesign now = s;
    const SpineDesign was = std::exchange(m_laidOut, now);
    bool drawn = false;
    if (now.replaceSides != was.replaceSides) {
        replaceSidesLaidOut(now.replaceSides == 1);
        drawn = now.replaceSides == 1;
    }
    if (now.leftCut != was.leftCut)
        cutLinesLaidOut(true);
    if (now.rightCut != was.rightCut)
        cutLinesLaidOut(false);
    const bool look = now.rightText != was.rightText || now.leftText != was.leftText || now.font != was.font ||
                      now.foreColor != was.foreColor || now.backColor != was.backColor;
    if (look && !drawn)
        PrintSide();
}

void SheetController::PrintSide()
{
    const SpineDesign &spine = m_doc.spine();
    DrawSurface &right = c.Picture7->surface();
    DrawSurface &left = c.Picture26->surface();
    // Both spine pictures show the design's font and colours (the project
    // keeps them as the right one's).
    for (DrawSurface *s : {&right, &left}) {
        s->Font = spine.font;
        s->ForeColor = spine.foreColor;
        s->BackColor = spine.backColor;
    }
    drawSpine(*c.Picture7, SpineSceneOf(spine, true));
    drawSpine(*c.Picture26, SpineSceneOf(spine, false));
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

void SheetController::replaceSidesLaidOut(bool on)
{
    if (on) {
        c.Slider1->setEnabled(true);
        c.Slider2->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{c.Text1, c.Text2, c.Command2, c.Command7, c.Command8, c.Frame3})
            w->setEnabled(true);
        setBaseColour(c.Text1, windowColour());
        setBaseColour(c.Text2, windowColour());
        for (QWidget *l : {static_cast<QWidget *>(c.Label3), static_cast<QWidget *>(c.Label5)})
            setTextColour(l, buttonTextColour());
        c.Picture5->setBackColor(0xFFFFFF);
        c.Picture6->setBackColor(0xFFFFFF);
        c.Check12->setEnabled(true);
        PrintSide();
        return;
    }
    // The sliders went back with the cuts (SpineDesign::setReplaceSides).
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

void SheetController::cutLinesLaidOut(bool left)
{
    if (left) {
        const std::int32_t v = m_doc.spine().leftCut;
        if (v > 0) {
            c.Line2->X1 = c.Line2->X2 = v;
            c.Line2->relayout();
            c.Line2->show();
        } else {
            c.Line2->hide();
        }
        return;
    }
    const std::int32_t v = m_doc.spine().rightCut;
    const std::int32_t m = SpineDesign::CutRange;
    if (v < m) {
        c.Line1->X1 = c.Line1->X2 = c.Picture12->Width() - (m - v);
        c.Line1->relayout();
        c.Line1->show();
    } else {
        c.Line1->hide();
    }
}

void SheetController::Command7_Click()
{
    SpineDesign s = m_doc.spine();
    CdlgEx &dlg = *w.cdlg;
    dlg.hOwner = w.owner;
    dlg.flags = 257;
    dlg.FontName = s.font.family();
    // The dialog works in whole points.
    dlg.FontSize = int(std::nearbyint(s.font.pointSizeF()));
    dlg.Bold = s.font.bold();
    dlg.Italic = s.font.italic();
    dlg.StrikeThru = s.font.strikeOut();
    dlg.Underline = s.font.underline();
    dlg.RGBResult = s.foreColor;
    {
        DialogOpenGuard open;
        dlg.setAction(4); // font dialog
    }
    // A cancelled dialog leaves the preset in place, so this writes back the
    // font as it was, in whole points.
    if (!dlg.FontName.isEmpty()) {
        QFont f = s.font;
        f.setFamily(dlg.FontName);
        if (dlg.FontSize >= 1)
            f.setPointSize(dlg.FontSize);
        f.setBold(dlg.Bold);
        f.setStrikeOut(dlg.StrikeThru);
        f.setUnderline(dlg.Underline);
        f.setItalic(dlg.Italic);
        s.font = f;
        s.foreColor = dlg.RGBResult;
    }
    // A changed design draws the spines as it changes.
    if (s == m_doc.spine())
        PrintSide();
    else
        m_doc.setSpine(s);
}

void SheetController::Command8_Click()
{
    SpineDesign s = m_doc.spine();
    CdlgEx &dlg = *w.cdlg;
    dlg.hOwner = w.owner;
    dlg.flags = 3;
    dlg.RGBResult = s.backColor;
    {
        DialogOpenGuard open;
        dlg.setAction(3); // colour dialog
    }
    s.backColor = dlg.RGBResult;
    if (s == m_doc.spine())
        PrintSide();
    else
        m_doc.setSpine(s);
}

void SheetController::Command2_Click()
{
    c.Slider1->setValue(450);
    c.Slider2->setValue(c.Slider2->maximum() - 450);
}

} // namespace printing
