#pragma once
// Where the program's data files are: the layout-setup file FACTORY.SWL, the
// new-project template New.sta and the help pages.
//
// A program run from its build tree (or a folder holding the program and its
// files together) finds them beside the executable; an installed program
// (<prefix>/bin/sleevewright) finds them in <prefix>/share/sleevewright.

#include <QString>

// The data folder of a program whose executable lies in `programDir`, with a
// trailing "/": `programDir` itself when it holds FACTORY.SWL or New.sta,
// else `programDir`/../share/sleevewright (cleaned) when that holds one of
// them, else `programDir` (the files are then missing, and each use reports
// its own missing file). Nothing is created or written.
QString DataFolderFor(const QString &programDir);

// The data folder of the running program (DataFolderFor the executable's folder).
QString ProgramDataFolder();
