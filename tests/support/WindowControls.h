#pragma once
// The main window's controls for tests, found by their object names (the
// names the control-state file and the window use): the window keeps its
// widgets to itself; and the modal windows a test answers as they come up.

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

// The one child of `window` (at any depth) of type T named `name`; ends the
// test program when there is none or more than one, so that a renamed or
// doubled control cannot pass unnoticed.
template <class T> T *control(const QObject &window, const QString &name)
{
    const QList<T *> found = window.findChildren<T *>(name);
    if (found.size() != 1) {
        std::fprintf(stderr, "%lld controls named %s\n", static_cast<long long>(found.size()), qPrintable(name));
        std::abort();
    }
    return found.front();
}

template <class T> T *control(const QObject &window, const char *name)
{
    return control<T>(window, QString::fromLatin1(name));
}

// Runs `fn` on the visible modal window of class `cls` as soon as it is up.
// One that never comes sets *missed and closes whatever modal window is open,
// so that the test ends instead of hanging.
inline void onModal(const char *cls, std::function<void(QWidget *)> fn, bool *missed, int tries = 3000)
{
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->inherits(cls) && w->isVisible()) {
        fn(w);
        return;
    }
    if (tries <= 0) {
        *missed = true;
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
        return;
    }
    QTimer::singleShot(10, [=] { onModal(cls, fn, missed, tries - 1); });
}
