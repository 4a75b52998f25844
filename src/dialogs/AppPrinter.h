#pragma once
// The program's one printer. Every print job and the printer dialog use it, so
// the chosen printer, copies, duplex and orientation carry over from one job to
// the next. It is made on first use (after the QApplication) and lives until the
// application object goes away.

class QPrinter;

QPrinter &AppPrinter();
// Drops the printer so that the next AppPrinter() makes a fresh one (tests).
void ResetAppPrinter();
