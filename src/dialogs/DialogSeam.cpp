/*
 * Message boxes and modal dialogs check one process-wide answerer at the moment of each call. When
 * one is set, its reply or its handling of the window decides the outcome; otherwise Qt widgets
 * are shown and run. MsgBox() brings both routes to the same result codes, and execModal() reads
 * the result from the dialog itself.
 */
#include "dialogs/DialogSeam.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace seam {
namespace {
Answerer &answerer()
{
    static Answerer a;
    return a;
}
} // namespace

void setAnswerer(Answerer a) { answerer() = std::move(a); }
bool hasAnswerer() { return bool(answerer()); }
// Without an answerer this returns the same invalid QVariant that stands for Cancel, so a caller
// with a real dialog to offer must test hasAnswerer() first.
QVariant ask(const Question &q) { return answerer() ? answerer()(q) : QVariant(); }

QString appTitle() { return QStringLiteral("Sleevewright"); }

int MsgBox(const QString &text, int style, const QString &title, QWidget *parent)
{
    const QString caption = title.isEmpty() ? appTitle() : title;
    if (answerer()) {
        const QVariant r = answerer()({QStringLiteral("msgbox"), text, style, caption, {}});
        return r.isValid() ? r.toInt() : vbCancel;
    }
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    // Bits 4 to 6 of style pick the icon and bits 0 to 3 the button set, so one of each can be
    // or-ed together.
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The order of the pairs matters: when no pair matches and there is no Cancel button, the last
    // one supplies the result, vbNo for vbYesNo.
    struct B { QMessageBox::StandardButton b; int r; };
    QList<B> buttons;
    switch (style & 0x0F) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    QMessageBox::StandardButtons sb;
    for (const B &b : buttons)
        sb |= b.b;
    box.setStandardButtons(sb);
    const int clicked = box.exec();
    for (const B &b : buttons)
        if (b.b == clicked)
            return b.r;
    // Closed through the frame: the box's escape answer.
    return buttons.size() == 1 ? buttons.first().r : (sb & QMessageBox::Cancel ? vbCancel : buttons.last().r);
}

// The answerer's return value is ignored here: it must accept or reject the window. A window left
// open is rejected, so the caller still gets a finished result. The dialog must survive being
// closed, since it is read afterwards.
int execModal(QDialog *dlg)
{
    if (answerer()) {
        dlg->setModal(true);
        dlg->show();
        Question q{QStringLiteral("dialog:") + dlg->objectName(), dlg->windowTitle(), 0, {},
                   QVariant::fromValue(static_cast<QWidget *>(dlg))};
        answerer()(q);
        if (dlg->isVisible())
            dlg->reject();
        return dlg->result();
    }
    return dlg->exec();
}

} // namespace seam
