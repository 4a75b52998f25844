#pragma once
// The one road by which the program asks the user something: message boxes and
// the common dialogs. Tests install an answerer and get every question instead
// of a person.

#include "model/MessageStyle.h"

#include <QString>
#include <QVariant>
#include <functional>

class QDialog;
class QWidget;

namespace seam {

// A question as the answerer sees it.
struct Question {
    QString kind;    // "msgbox", "open", "save", "color", "font", "printer", "dialog:<objectName>"
    QString text;    // message text, or the dialog's title
    int style = 0;   // message-box style flags
    QString title;
    QVariant detail; // kind-specific (filter and folder for files, preset for colours...)
};

// An answerer returns the result for the question: a MsgResult for message
// boxes; for dialogs whatever the dialog's caller documents (a path, a colour,
// an empty QVariant for Cancel).
using Answerer = std::function<QVariant(const Question &)>;

// Installs an answerer; an empty one brings back the real dialogs.
void setAnswerer(Answerer a);
bool hasAnswerer();
QVariant ask(const Question &q);

// Shows a message box (or asks the answerer). An empty title gives the program's title.
int MsgBox(const QString &text, int style = vbOKOnly, const QString &title = QString(),
           QWidget *parent = nullptr);

// Runs a modal window through the seam: with an answerer installed the window
// is shown, the answerer is called with kind "dialog:<objectName>" and the
// window itself so that it can drive it (detail holds a QWidget* as
// QVariant::fromValue), and the window's own exec() result is returned.
int execModal(QDialog *dlg);

// The program's title for message boxes.
QString appTitle();

} // namespace seam
