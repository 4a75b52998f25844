/*
 * Draws the controls of a face and reports the mouse on them. PictureBox converts between widget
 * pixels and its surface's scale units by way of twips, and its mouse signals carry scale units
 * and the classic button and shift masks. SelectionShape places itself with its view's
 * conversions, so it stays aligned with the picture below. The frame and the lines invert what
 * lies under them and let mouse events through to the widget beneath.
 */
#include "document/FaceWidgets.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
// The bits add up: left and right together give 3, and no button gives 0.
int vbButton(Qt::MouseButtons b)
{
    int r = 0;
    if (b & Qt::LeftButton) r |= 1;
    if (b & Qt::RightButton) r |= 2;
    if (b & Qt::MiddleButton) r |= 4;
    return r;
}
} // namespace

BoxValue boxValue(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void showBoxValue(QCheckBox *c, BoxValue v)
{
    // Any value other than 1 or 2 clears the box.
    const Qt::CheckState st = v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (st == Qt::PartiallyChecked)
        c->setTristate(true);
    c->setCheckState(st);
}

int vbShift(Qt::KeyboardModifiers m)
{
    int r = 0;
    if (m & Qt::ShiftModifier) r |= 1;
    if (m & Qt::ControlModifier) r |= 2;
    if (m & Qt::AltModifier) r |= 4;
    return r;
}

PictureBox::PictureBox(QWidget *parent, double tpp, double borderTwips) : QWidget(parent)
{
    m_surface.setTwipsPerPixel(tpp);
    m_surface.setBorderTwips(borderTwips);
    // Qt does not clear the background first, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setTag(this, QString());
}

void PictureBox::setOuterSize(double w, double h)
{
    m_surface.setOuterSize(w, h);
    const double t = m_surface.unitTwips();
    // With units of one twip, 3000 wide becomes 3000 / 15 = 200 pixels; a tiny size still gets one
    // pixel.
    resize(std::max(1, int(std::lround(w * t / m_screenTpp))), std::max(1, int(std::lround(h * t / m_screenTpp))));
    update();
}

void PictureBox::setLeftTop(double left, double top)
{
    move(int(std::lround(left / m_screenTpp)), int(std::lround(top / m_screenTpp)));
}

void PictureBox::setBackColor(OleColor c)
{
    m_surface.BackColor = c;
    update();
}

int PictureBox::borderPixels() const
{
    // The border twips cover both sides, so the default 60 gives 60 / 2 / 15 = 2 pixels on each.
    return int(std::lround(m_surface.borderTwips() / 2.0 / m_screenTpp));
}

QPointF PictureBox::toUnits(const QPointF &p) const
{
    const double b = borderPixels();
    // With one-twip units and a border of 2, widget pixel 12 becomes (12 - 2) * 15 = 150. A point
    // on the left or top border comes out negative.
    const double f = m_screenTpp / m_surface.unitTwips();
    return QPointF((p.x() - b) * f, (p.y() - b) * f);
}

double PictureBox::unitsToScreenPixels(double units) const
{
    return units * m_surface.unitTwips() / m_screenTpp;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int b = borderPixels();
    if (b > 0) {
        p.fillRect(rect(), palette().color(QPalette::Mid));
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
    const QRect inner = rect().adjusted(b, b, -b, -b);
    const QImage &img = m_surface.image();
    if (img.size() == inner.size())
        p.drawImage(inner.topLeft(), img);
    else {
        // A surface at 4.8 twips per pixel has 15 / 4.8 = 3.125 times the screen's pixels each
        // way, so it is scaled smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(inner, img);
    }
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    const QPointF u = toUnits(e->position());
    emit mouseDown(vbButton(e->button()), vbShift(e->modifiers()), float(u.x()), float(u.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF u = toUnits(e->position());
    // A move event has no button of its own, so the held ones are reported. With left and right
    // held the mask is 3, which faceview::move ignores.
    emit mouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), float(u.x()), float(u.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    const QPointF u = toUnits(e->position());
    emit mouseUp(vbButton(e->button()), vbShift(e->modifiers()), float(u.x()), float(u.y()));
    // A release outside the box still sends mouseUp, but is no click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}

SelectionShape::SelectionShape(PictureBox *view) : QWidget(view), m_view(view)
{
    // The frame lies over the text it marks, so presses and moves have to reach the view below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setTag(this, QStringLiteral("False"));
    hide();
    relayout();
}

void SelectionShape::Move(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    relayout();
}

void SelectionShape::setBorderStyle(int s)
{
    m_borderStyle = s;
    update();
}

void SelectionShape::relayout()
{
    const int b = m_view->borderPixels();
    const double x = m_view->unitsToScreenPixels(m_left) + b;
    const double y = m_view->unitsToScreenPixels(m_top) + b;
    const double w = std::max(1.0, m_view->unitsToScreenPixels(m_width));
    const double h = std::max(1.0, m_view->unitsToScreenPixels(m_height));
    // Rounding outwards keeps the box covered: with one-twip units and a border of 2, left 100
    // gives 8.67 and starts at 8, and width 200 gives 13.33 and takes 15.
    setGeometry(int(std::floor(x)), int(std::floor(y)), int(std::ceil(w)) + 1, int(std::ceil(h)) + 1);
    update();
}

void SelectionShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An inverting outline shows on any picture.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // White sets all colour bits, so the XOR flips each of them; black would leave the picture
    // unchanged.
    QPen pen(Qt::white);
    pen.setStyle(m_borderStyle == 4 ? Qt::DashDotLine : Qt::DotLine);
    p.setPen(pen);
    // The pen draws one pixel beyond the rectangle's width and height, so the right and bottom
    // edges would otherwise be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

LineControl::LineControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

// Has to be called after the end points change, as they are plain fields. The ends may come in
// either order, and a vertical line at 1500 gets x1 = x2 = 102 and a width of 1.
void LineControl::relayout()
{
    const int b = 2;
    const int x1 = tw(std::min(X1, X2)) + b, x2 = tw(std::max(X1, X2)) + b;
    const int y1 = tw(std::min(Y1, Y2)) + b, y2 = tw(std::max(Y1, Y2)) + b;
    setGeometry(x1, y1, std::max(1, x2 - x1 + 1), std::max(1, y2 - y1 + 1));
    update();
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // This mode ignores the source, so the black below has no effect on the result.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(rect(), Qt::black);
}
