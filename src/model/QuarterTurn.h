#pragma once
// Quarter turns of a picture: the columns turned a band at a time, the rows
// shared out over the thread pool, into the memory of a picture the program
// let go (one spare block kept for the next turn). The window shows the
// progress and offers Cancel between the bands.

#include <QImage>
#include <QSize>

#include <functional>

// The picture as the turn reads it: 32-bit pixels without transparency, laid
// on white where the picture is transparent (the turn's work area is white).
QImage OpaqueOnWhite(const QImage &picture);

// The picture that receives a quarter turn of `src`: `src` is W x H, the turned
// picture H x W. A null image when it cannot be allocated. Its memory is the
// program's one spare block when that has the size (see below), else new.
QImage TurnTarget(const QImage &src);
// The spare: one block of picture memory kept for the next turn. A turned
// picture that is let go becomes it by itself; KeepForNextTurn makes any
// other picture that nothing else holds any more (the one a turn replaced)
// the spare. PrepareTurnBuffer makes a spare for a picture of `pictureSize`
// on the pool and touches every page of it there (the user looks at the
// window meanwhile), unless the spare has that size already; a turn that
// comes first waits for it. Each new spare replaces the one before.
void KeepForNextTurn(QImage &&picture);
void PrepareTurnBuffer(QSize pictureSize);
// The bytes of the spare (0: none).
qsizetype TurnBufferBytes();
// Frees the spare (a spare being made is stopped). Until the next turn, the
// next KeepForNextTurn or PrepareTurnBuffer, no spare is kept: a turned
// picture that is let go meanwhile gives its memory back to the system.
void ReleaseTurnBuffer();

// Turns the columns [fromColumn, toColumn) of `src` (Format_RGB32) into `dst`
// (from TurnTarget). Right turn: pixel (x, y) goes to (H - 1 - y, x); left
// turn: to (y, W - 1 - x). The rows are shared out over the thread pool; the
// call returns when the columns are done.
void TurnColumns(const QImage &src, QImage &dst, bool rightTurn, int fromColumn, int toColumn);

// The turn stops once every 101 columns, before the columns 100, 201, 302 ...
// (the window lets events run and moves its progress bar by one there). The
// bar's maximum for a picture `width` columns wide; 0 = keep the present
// maximum.
int TurnBarMaximum(int width);

// Turns all columns of `src` into `dst` (as TurnColumns), stopping as
// TurnBarMaximum tells: at each stop the columns before it are turned, then
// `atStop` is called; when it returns false the turn ends there, with `dst`
// unfinished. True when every column was turned.
bool TurnInSteps(const QImage &src, QImage &dst, bool rightTurn, const std::function<bool()> &atStop);
