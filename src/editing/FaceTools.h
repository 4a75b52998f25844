#pragma once
// Picture work behind the face tools of the main window: quarter turns done a
// band of columns at a time, writing a composed face as a BMP file, and the
// geometry of the back strip that Export Back writes with Replace Sides on.
// The handlers themselves are members of Form2 (editing/FaceTools.cpp).

#include <QImage>
#include <QRectF>
#include <QString>

// The picture as the turn reads it: 32-bit pixels without transparency, laid
// on white where the picture is transparent (the turn's work area is white).
QImage OpaqueOnWhite(const QImage &picture);

// The picture that receives a quarter turn of `src`: `src` is W x H, the turned
// picture H x W. A null image when it cannot be allocated. Its memory is that
// of an earlier turned picture of the same size when one has been freed
// since (one such buffer is kept for the next turn).
QImage TurnTarget(const QImage &src);
// Frees the buffer kept for the next turn.
void ReleaseTurnBuffer();

// Turns the columns [fromColumn, toColumn) of `src` (Format_RGB32) into `dst`
// (from TurnTarget). Right turn: pixel (x, y) goes to (H - 1 - y, x); left
// turn: to (y, W - 1 - x). The rows are shared out over the thread pool; the
// call returns when the columns are done.
void TurnColumns(const QImage &src, QImage &dst, bool rightTurn, int fromColumn, int toColumn);

// The turn stops to let events run, and moves its progress bar by one, once
// every 101 columns: at columns 100, 201, 302 ... The bar's maximum for a
// picture `width` columns wide; 0 = keep the present maximum.
int TurnBarMaximum(int width);

// Writes `image` as a BMP file under `path` exactly as named (no extension is
// added). The file is replaced only once the whole picture is written: a
// failed write leaves an existing file as it was. False with `why` on failure.
bool WriteBmpFile(const QImage &image, const QString &path, QString *why = nullptr);

// The back strip, in millimetres: the left spine, the back panel and the right spine.
namespace backstrip {
constexpr double Width = 150.0;
constexpr double Height = 117.0;
constexpr double SpineWidth = 6.0;
constexpr double PanelLeft = 6.0;
constexpr double PanelWidth = 138.0;
constexpr double RightSpineLeft = 144.0;

// The band of the back work picture between the cut sliders, in the picture's
// pixels, across its full height. The slider values are positions in twips
// along the back view, `viewWidth` twips wide. Crossed sliders give the band
// between them; equal sliders (or a view or picture without width) give an
// empty band.
QRectF Band(int slider1, int slider2, double viewWidth, const QSize &picture);
} // namespace backstrip
