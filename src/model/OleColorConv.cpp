/*
 * Turns packed colour numbers into QColor and back. A number with the high bit set goes through a
 * table from its low byte to a palette role and colour group, and the application palette supplies
 * the colour; other numbers are unpacked byte by byte. The way back yields plain RGB only, so a
 * system colour does not survive a round trip.
 */
#include "model/OleColorConv.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// Writes `group` on every call, so the caller may pass it uninitialised; only index 17 changes it
// from Active to Disabled.
QPalette::ColorRole roleOfSystemColor(unsigned index, QPalette::ColorGroup *group)
{
    *group = QPalette::Active;
    switch (index) {
    case 0: return QPalette::Button;           // scroll bar
    case 1: return QPalette::Dark;             // desktop
    case 2: return QPalette::Highlight;        // active caption
    case 3: return QPalette::Mid;              // inactive caption
    case 4: return QPalette::Window;           // menu
    case 5: return QPalette::Base;             // window background
    case 6: return QPalette::Shadow;           // window frame
    case 7: return QPalette::WindowText;       // menu text
    case 8: return QPalette::Text;             // window text
    case 9: return QPalette::HighlightedText;  // caption text
    case 10: case 11: return QPalette::Window; // borders
    case 12: return QPalette::Dark;            // application workspace
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;          // button face
    case 16: return QPalette::Dark;            // button shadow
    case 17: *group = QPalette::Disabled; return QPalette::Text; // grey text
    case 18: return QPalette::ButtonText;
    case 19: return QPalette::Text;            // inactive caption text
    case 20: return QPalette::Light;           // button highlight
    case 21: return QPalette::Shadow;          // 3D dark shadow
    case 22: return QPalette::Midlight;        // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}
} // namespace

// The result is a snapshot: a later palette change does not alter a QColor already returned.
QColor OleToQColor(OleColor c)
{
    // Must be tested before unpacking, since the low byte is an index here, not red: 0x80000005
    // gives index 5, the Base role.
    if (IsSystemColor(c)) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleOfSystemColor(c & 0xFFu, &group);
        return QGuiApplication::palette().color(group, role);
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Bits 24 to 30 are
    // ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The top byte stays 0, so IsSystemColor() is false for every result.
OleColor QColorToOle(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return OleColor(rgb.red()) | (OleColor(rgb.green()) << 8) | (OleColor(rgb.blue()) << 16);
}
