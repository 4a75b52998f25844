#pragma once
// The classic Windows families that designs and projects name (Times New
// Roman, Arial, Courier New) are drawn, where they are not installed, with a
// metric-compatible family (Liberation Serif, Sans and Mono, or their Croscore
// twins Tinos, Arimo and Cousine), so that a text keeps its width and its line
// breaks; DejaVu is the last resort. The family name itself is kept: a design
// saved here still names Times New Roman.

#include <QString>
#include <QStringList>

// The substitutes tried for `family`, best first (empty for a family that
// has none of its own).
QStringList ClassicFontSubstitutes(const QString &family);

// Registers, for each classic family that is not installed, its installed
// substitutes with Qt's font matching (QFont::insertSubstitutions). Safe to
// call more than once; needs a QGuiApplication.
void InstallFontSubstitutes();

// Whether a family of this name (letter case aside, "Family [Foundry]"
// entries counted by family) is installed, or is registered with an
// installed substitute.
bool FontFamilyAvailable(const QString &family);
