#pragma once
// The controls that make up a label face on the main window: picture boxes
// (views, hidden work pictures, holders, spines), the source image and the
// selection frame.

#include "model/DrawSurface.h"
#include "model/FacePicture.h"
#include "model/LabelDocument.h"
#include "model/TextItem.h"

#include <QImage>
#include <QSizeF>
#include <cstdint>
#include <QWidget>

class QCheckBox;
class QPushButton;

// The classic shift state of a mouse or key event: 1 Shift, 2 Ctrl, 4 Alt.
int vbShift(Qt::KeyboardModifiers m);

// Reads and writes the "Tag" property that every control carries.
inline QString tagOf(const QObject *o) { return o->property("Tag").toString(); }
inline void setTag(QObject *o, const QString &t) { o->setProperty("Tag", t); }

// The classic value of a check box: 0 cleared, 1 checked, 2 greyed.
BoxValue boxValue(const QCheckBox *c);
// Sets a check box to a classic value (a greyed one makes it tristate). Its
// handlers run when the state changes.
void showBoxValue(QCheckBox *c, BoxValue v);

// A picture box: owns a drawing surface and shows it. Mouse positions are
// reported in the surface's scale units, measured inside the border.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    // tpp: twips per pixel of the composed picture (15 on screen, 4.8 for the
    // 300 ppi work pictures); border: twips the outer size spends on the border.
    explicit PictureBox(QWidget *parent = nullptr, double tpp = 15.0, double borderTwips = 60.0);

    DrawSurface &surface() { return m_surface; }
    const DrawSurface &surface() const { return m_surface; }

    // Outer size in scale units; a visible box also takes that size on screen.
    void setOuterSize(double w, double h);
    void setLeftTop(double left, double top); // in twips of the parent
    double Width() const { return m_surface.Width(); }
    double Height() const { return m_surface.Height(); }
    double ScaleWidth() const { return m_surface.ScaleWidth(); }
    double ScaleHeight() const { return m_surface.ScaleHeight(); }

    OleColor BackColor() const { return m_surface.BackColor; }
    void setBackColor(OleColor c);

    // Pixel offset of the inner area inside the widget.
    int borderPixels() const;
    // Converts widget pixels to scale units of the inner area and back.
    QPointF toUnits(const QPointF &widgetPos) const;
    double unitsToScreenPixels(double units) const;

signals:
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    DrawSurface m_surface;
    double m_screenTpp = 15.0; // screen twips per pixel
};

// An image control: shows nothing (the main window keeps them hidden) and
// stands for a face's picture in the design (its Tag says whether the face
// uses it). The picture itself is the document's: the control reads it there
// and puts a new one there, which the document signals as a change of the face.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    ImageControl(QWidget *parent, LabelDocument &doc, Face face) : QWidget(parent), m_doc(&doc), m_face(face)
    {
        hide();
    }
    Face face() const { return m_face; }
    const QImage &picture() const { return m_doc->picture(m_face).image(); }
    void setPicture(const QImage &img) { m_doc->setPictureImage(m_face, img); }
    bool hasPicture() const { return m_doc->picture(m_face).hasImage(); }
    // The face's picture record, for its display copy.
    FacePicture &record() { return m_doc->pictureRecord(m_face); }
    const FacePicture &record() const { return m_doc->picture(m_face); }

private:
    LabelDocument *m_doc;
    Face m_face;
};

// What a face's view keeps beside the design: the selected text object (0:
// none) and the view's scale, the work picture's inner width (height) over the
// view's (0 until the faces are sized).
struct FaceViewState {
    std::int16_t selText = 0;
    float scaleX = 0;
    float scaleY = 0;
};

// The selection frame: a rectangle shape inside a view picture, positioned in
// the view's units, drawn with a dotted (3) or dash-dot (4) outline. It keeps
// its face view's state.
class SelectionShape : public QWidget {
    Q_OBJECT
public:
    explicit SelectionShape(PictureBox *view);
    float Left() const { return m_left; }
    float Top() const { return m_top; }
    float Width() const { return m_width; }
    float Height() const { return m_height; }
    void setLeft(float v) { m_left = v; relayout(); }
    void setTop(float v) { m_top = v; relayout(); }
    void setWidth(float v) { m_width = v; relayout(); }
    void setHeight(float v) { m_height = v; relayout(); }
    void Move(float left, float top, float width, float height);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int s);

    // The mouse's offset from the frame's top-left corner during a drag, in
    // whole view units; a grabX of 0 means the drag has not taken it yet.
    std::int16_t grabX() const { return m_grabX; }
    std::int16_t grabY() const { return m_grabY; }
    void setGrab(std::int16_t x, std::int16_t y) { m_grabX = x; m_grabY = y; }
    // The next drag takes its offset afresh.
    void releaseGrab() { m_grabX = 0; }
    FaceViewState &viewState() { return m_viewState; }
    const FaceViewState &viewState() const { return m_viewState; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void relayout();
    PictureBox *m_view;
    float m_left = 0, m_top = 0, m_width = 1155, m_height = 615;
    int m_borderStyle = 3;
    std::int16_t m_grabX = 0, m_grabY = 0;
    FaceViewState m_viewState;
};

// A straight line control (fold and cut lines): drawn by inverting the pixels under it.
class LineControl : public QWidget {
    Q_OBJECT
public:
    explicit LineControl(QWidget *parent);
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // parent's units (twips)
    void relayout();

protected:
    void paintEvent(QPaintEvent *) override;
};

// The controls of one face.
struct FaceControls {
    PictureBox *view = nullptr;    // Picture3, Picture10, Picture12, Picture14
    PictureBox *work = nullptr;    // Picture9, Picture11, Picture13, Picture4
    ImageControl *source = nullptr; // Image3, Image1, Image2, Image5
    SelectionShape *frame = nullptr; // Shape4 .. Shape7
    PictureBox *holder = nullptr;  // Picture20, Picture19, Picture23, Picture22
    QWidget *nameBox = nullptr;    // picInnerName, picFrontName, picBackName, picDiskName
    QCheckBox *useImage = nullptr; // Check6, Check7, Check4, Check1
    QPushButton *load = nullptr, *acquire = nullptr, *exportBtn = nullptr, *color = nullptr;
    QPushButton *addText = nullptr, *editText = nullptr, *delText = nullptr;
    QPushButton *rotL = nullptr, *rotR = nullptr, *flipH = nullptr, *flipV = nullptr;
};

// The design takes a face's size as its work picture has it: the whole
// picture (what print fills) and its inner area (what a face is composed in).
inline void takeFaceSize(LabelDocument &d, Face face, const PictureBox &work)
{
    d.setFaceSize(face, QSizeF(work.Width(), work.Height()), QSizeF(work.ScaleWidth(), work.ScaleHeight()));
}

// Converts twips to screen pixels of the main window (15 twips per pixel).
inline int tw(double twips) { return int(twips / 15.0 + (twips >= 0 ? 0.5 : -0.5)); }
