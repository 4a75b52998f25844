#pragma once
// Puts the texts of the current language into a freshly built window.
//
// The window designs carry string-table ids instead of texts:
// - the window's caption id in its dynamic property "Tag";
// - a control's caption id in its "Tag" (labels, buttons, check boxes, radio
//   buttons, group boxes);
// - a tooltip's id as the tooltip text itself ("1019");
// - a list-view (QTreeWidget) column header's id in the header item's
//   data(column, Qt::UserRole), as a number or a decimal text;
// - a menu action's id as its text, a tool-bar action's id as its tooltip.
// A control without an id, or whose id has no entry, keeps its design text.

#include "model/ClassicNumbers.h"

#include <QString>

class QWidget;

// Replaces the ids of `frm` and of all its child widgets (depth first, in the
// order they were created) by the texts of the current language.
void ApplyLanguage(QWidget *frm);

// Makes Qt's own texts (the standard buttons Yes, No, Cancel, OK, the file,
// colour, font and print dialogs) speak the current language: for Italian,
// Qt's "qtbase_it" translations from Qt's translations folder
// (QLibraryInfo::TranslationsPath) are installed; for English they are
// removed. Returns false when Italian is current but the translations cannot
// be loaded (Qt's texts then stay English; nothing is reported). Needs a
// QCoreApplication; call it again after the language changes.
bool ApplyQtTranslations();
