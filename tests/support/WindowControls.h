#pragma once
// The main window's controls for tests, found by their object names (the
// names the control-state file and the window use): the window keeps its
// widgets to itself.

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>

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
