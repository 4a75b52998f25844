#pragma once
// The scanner library of the program: three operations (is a scanner system
// there, let the user choose the scanner, acquire one picture onto the
// clipboard) over SANE. The main window needs nothing more.
//
// Nothing here lists devices until the user selects or acquires: listing may
// probe the network for scanners and take seconds. Listing, opening and
// scanning run on a helper thread while the window keeps painting, under a
// window that shows the work and can cancel it; each call returns only when
// it is finished.

#include "editing/ScanDevice.h"

#include <QString>

class QWidget;

// Non-zero when the scanner system (the SANE library) initialises. Lists no devices.
int TWAIN_IsAvailable();

// Lists the scanners (on a helper thread, under a small window with a busy
// indicator and Cancel) and lets the user choose the one later acquisitions
// use, in a small modal chooser. Returns 1 when a scanner was chosen, 0 when
// the listing or the chooser was cancelled or there is no scanner (the user is
// told so). The choice is remembered in the settings store.
int TWAIN_SelectImageSource(QWidget *owner);

// Scans one picture from the chosen scanner (the first one found when none
// was chosen or the chosen one is gone) and puts it on the system clipboard.
// The scan dialog comes first: resolution, mode and scan area over the
// device's own options, remembered per device, then the scan with a progress
// bar and Cancel. Returns non-zero when a picture is on the clipboard; 0 when
// nothing was acquired: no scanner (the user is told so), a scanner error
// (told), the dialog or the scan cancelled (not told).
int TWAIN_AcquireToClipboard(QWidget *owner, unsigned pixelTypeMask);

namespace twain {

// The device the last successful acquisition scanned from.
QString lastAcquiredSource();

} // namespace twain
