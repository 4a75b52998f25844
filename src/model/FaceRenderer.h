#pragma once
// The face renderer: draws one label face, as the design describes it, onto any
// paint device at that device's own resolution: the screen views, the 300 ppi
// work pictures, the preview page, the printer and the exports.
//
// The caller sets the painter's transform so that one unit is one twip of the
// face, with (0, 0) at the face's top left corner; the face covers
// (0, 0)-(area.width, area.height). Everything is drawn in those units: texts
// as text (outlines on a printer or in a PDF) at their point size, the picture
// stretched over the face's area (mirrored by the flips), the disc's mask and
// edge circles at the disc's size. The renderer reads the scene and writes
// nothing back; the text boxes that the view needs come from LayoutTextBox.
//
// Values that cannot be drawn (a text whose position, size or shadow distance
// is not a finite number in range) are skipped; nothing is converted out of
// range.

#include "model/Face.h"
#include "model/TextItem.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

class QPainter;
struct SpineDesign;


struct FaceScene {
    Face face = Face::Inner;
    QSizeF area;                      // the face's drawing area, twips
    OleColor backColor = 0xFFFFFF;    // background of the face (the disc: outside its circle)
    OleColor diskBackColor = 0xFFFFFF; // the disc's colour when it shows no picture
    bool pictureUsed = false;         // the face shows its picture
    QImage picture;                   // the picture, as turned; null: nothing to paint
    // A reduced copy of the picture made beforehand for this device (the
    // screen's display copy): when set it is drawn instead of the picture,
    // which is then not read at all.
    QImage preview;
    bool flipH = false, flipV = false;
    bool diskMask = true;             // the disc's picture shows only inside the disc
    bool edgeCircles = false;         // the disc's outer and inner edge circles
    // How far inside the face's edge the disc circle runs, twips: one screen
    // pixel on screen (so the circle stays inside the pixel grid), 0 on paper.
    double circleInset = 15.0;
    // Width of the edge circles' outline, twips; 0 draws a one-pixel line.
    double edgePenTwips = 0.0;
    // The picture is painted at no more pixels per twip than this (0: at the
    // device's resolution). Printing keeps photos at a photo printer's 300 ppi;
    // when set, the picture is drawn from its print copy (PrintPicture.h).
    double maxPicturePixelsPerTwip = 0.0;
    const QVector<TextItem> *texts = nullptr; // element 0 is the spare, never drawn
};

// Draws the face. The painter's transform maps face twips to the device.
void RenderFace(QPainter &p, const FaceScene &scene);

// A spine of the back insert: one line of text, turned a quarter turn so that
// it reads downwards, centred on the spine's background colour.
struct SpineScene {
    QString text;
    QFont font;                       // its point size is the text's size
    OleColor foreColor = 0x000000;
    OleColor backColor = 0xFFFFFF;
};
// The right (Text1) or left (Text2) spine of the design, as drawn.
SpineScene SpineSceneOf(const SpineDesign &design, bool right);
// Draws the spine over (0, 0)-(area) with the painter's transform in twips.
void RenderSpine(QPainter &p, const SpineScene &spine, QSizeF area);

// Pixels per twip of a photo printed at 300 ppi.
constexpr double PrintPicturePixelsPerTwip = 300.0 / 1440.0;

// Whether a text object can be drawn and measured at all: finite position,
// size and shadow distance within the limits below.
bool TextItemDrawable(const TextItem &item);
constexpr double MaxTextCoordinateTwips = 1.0e7; // about 176 m
constexpr double MaxFontPoints = 3000.0;

// The font of a text object with its em in twips (the unit of the face).
QFont TextItemFont(const TextItem &item);
// Width of the widest line and height of all lines of `text` in `font` (a font
// from TextItemFont), twips. Lines are separated by CR LF (or a lone LF).
QSizeF MeasureText(const QFont &font, const QString &text);
// The text without its trailing blanks (as it is drawn and measured).
QString DrawnText(const TextItem &item);
// Where a text object's box lies on the face, twips: top left at (X1, Y1),
// the size of its text. Empty when the item cannot be drawn.
QRectF LayoutTextBox(const TextItem &item);

// Draws one text object (its shadow first, when that is exactly on) with the
// painter's transform in face twips. Lines are drawn one at a time.
void DrawTextItemAt(QPainter &p, const TextItem &item);

// Draws `text` with its top left corner at `topLeft`, line by line: CR returns
// to the left edge, LF goes one line down (as the text dialog's sample and the
// faces show a text).
void DrawTextLines(QPainter &p, const QFont &font, const QColor &colour, QPointF topLeft, const QString &text);

// A copy of `picture` at no more pixels than `maxSize` needs (aspect ignored:
// each axis is reduced on its own), smoothly scaled; the picture itself when it
// is not larger. Reductions are kept in a small cache keyed by the picture, so
// a redraw at the same size does not scale again.
QImage ReducedPicture(const QImage &picture, QSize maxSize);
// Empties that cache (also done while the application object goes).
void ClearReducedPictures();
// The device pixels that `rect` (in the painter's units) covers, capped at
// `maxPixelsPerUnit` per unit when that is above 0.
QSize PictureSizeOnDevice(const QPainter &p, const QRectF &rect, double maxPixelsPerUnit = 0.0);
// The same for a painter whose device transform is `deviceTransform`.
QSize PictureSizeOnDevice(const QTransform &deviceTransform, const QRectF &rect, double maxPixelsPerUnit = 0.0);

