#pragma once
// Conversions between the document's 0x00BBGGRR colours and QColor.
// A colour with the high bit set is a system colour: its low byte names a
// role of the user interface, which is looked up in the application palette.

#include "model/TextItem.h"

#include <QColor>

// The QColor for an OleColor; system colours are resolved through the palette.
QColor OleToQColor(OleColor c);
// The OleColor (0x00BBGGRR, alpha dropped) of a QColor.
OleColor QColorToOle(const QColor &c);
// True for a system colour (high bit set).
inline bool IsSystemColor(OleColor c) { return (c & 0x80000000u) != 0; }
