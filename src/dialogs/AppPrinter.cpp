#include "dialogs/AppPrinter.h"

#include <QCoreApplication>
#include <QPrinter>

#include <memory>

namespace {
std::unique_ptr<QPrinter> &holder()
{
    static std::unique_ptr<QPrinter> p;
    return p;
}
void dropPrinter() { holder().reset(); }
} // namespace

QPrinter &AppPrinter()
{
    auto &p = holder();
    if (!p) {
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Free it while the application still stands (print engines talk to it).
        static bool registered = false;
        if (!registered && QCoreApplication::instance()) {
            qAddPostRoutine(dropPrinter);
            registered = true;
        }
    }
    return *p;
}

void ResetAppPrinter() { dropPrinter(); }
