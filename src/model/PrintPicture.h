#pragma once
// How a face's picture is held and how it goes onto a printed page.
//
// Every picture a face takes is made full colour once, when it is decoded,
// before anything scales it (a 1-bit picture scaled in its own format comes
// back dithered to black and white). At the same time the program decides
// how the picture is written into a PDF: photos as JPEG; pictures with
// transparency, palettes and pictures of mostly flat areas in a few colours
// (logos and text with smoothed edges, line art, screenshots) losslessly,
// where JPEG would speckle their edges. The decision is noted in the picture
// itself.
//
// On paper a picture is printed from a copy of at most 300 pixels per inch
// each way (and no more than the device has); a picture that would print
// below 150 pixels per inch is scaled up smoothly to that, so that it does
// not print as hard pixel blocks. The copies are kept between print jobs
// while the picture is unchanged.

#include <QByteArray>
#include <QImage>
#include <QSize>

class QPainter;
class QRectF;

// `picture` in a full-colour format: ARGB32 premultiplied when it has an
// alpha channel, RGB32 otherwise. The picture itself (shared, not copied)
// when it is in one of those already.
QImage FullColourPicture(const QImage &picture);

enum class PrintEncoding { Jpeg, Lossless };

// The encoding a decoded picture is printed with. `decoded` is the picture in
// the decoder's own format, `source` the bytes it was decoded from (empty
// when there are none, as for a scan). Lossless for a palette picture (1 to 8
// bits), for one with any transparent pixel, for one of few colours and for
// one that is mostly flat areas of a few colours (at least half of it in its
// 16 most common colours, however many shades its edges have); JPEG for a
// JPEG file and for any other picture of many colours.
PrintEncoding DecidePrintEncoding(const QImage &decoded, const QByteArray &source);

// The picture a face holds, made from the decoder's: full colour, with its
// print encoding noted in it. Pass the decoded picture by moving it in, so
// that noting the encoding copies nothing.
QImage PreparedPicture(QImage decoded, const QByteArray &source);

// The encoding noted in a prepared picture; any other picture (a turned one,
// say) is decided from its pixels, and the answer is kept for it.
PrintEncoding PrintEncodingOf(const QImage &picture);

// The pixels of the copy that a picture of `picture` pixels is printed from,
// when the page has room for `cap` pixels over it (300 ppi of the printed size
// and no more than the device has). Each direction is reduced to the cap on
// its own; a picture smaller than half the cap in either direction is
// enlarged to the cap (bounded to a sensible number of pixels).
QSize PrintPixels(QSize picture, QSize cap);

// The print copy of `picture` at `pixels`, mirrored as asked. Copies are kept
// by the picture's identity (a changed picture is another), size and mirror,
// so a second print of an unchanged design does not scale again.
QImage PrintCopy(const QImage &picture, QSize pixels, bool flipH = false, bool flipV = false);

// Draws `picture` stretched over `target` (in the painter's units) from its
// print copy for `cap` (see PrintPixels), with lossless image rendering
// exactly when the picture's encoding asks for it.
void DrawPrintPicture(QPainter &p, const QRectF &target, const QImage &picture, QSize cap, bool flipH = false,
                      bool flipV = false);

// Drops the kept print copies (the benches time a first print with it). Also
// called while the application object goes, once a copy was kept.
void ClearPrintCopies();
// How many print copies are kept (tests).
int PrintCopyCount();
