#include "model/FontSubstitutes.h"

#include <QFont>
#include <QFontDatabase>

namespace {

struct Classic {
    const char *family;
    // A row left shorter would end in null pointers, which the copying loop does not skip.
    const char *substitutes[3];
};

const Classic kClassics[] = {
    {"Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"}},
    {"Arial", {"Liberation Sans", "Arimo", "DejaVu Sans"}},
    {"Courier New", {"Liberation Mono", "Cousine", "DejaVu Sans Mono"}},
};

QString withoutFoundry(const QString &family)
{
    // "Tinos [Foundry]" gives b = 5 and so "Tinos"; without a bracket b is -1 and the name stays
    // whole.
    const qsizetype b = family.indexOf(QLatin1String(" ["));
    return b > 0 ? family.left(b) : family;
}

bool installed(const QStringList &families, const QString &family)
{
    for (const QString &f : families)
        if (withoutFoundry(f).compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList ClassicFontSubstitutes(const QString &family)
{
    for (const Classic &c : kClassics) {
        if (family.compare(QLatin1String(c.family), Qt::CaseInsensitive) != 0)
            continue;
        QStringList out;
        for (const char *s : c.substitutes)
            out << QLatin1String(s);
        return out;
    }
    return {};
}

void InstallFontSubstitutes()
{
    const QStringList families = QFontDatabase::families();
    for (const Classic &c : kClassics) {
        const QString name = QLatin1String(c.family);
        if (installed(families, name))
            continue;
        QStringList present;
        for (const QString &s : ClassicFontSubstitutes(name))
            if (installed(families, s))
                present << s;
        // Removal comes first because insertSubstitutions adds behind the entries already there,
        // which would keep an outdated order.
        if (!present.isEmpty() && QFont::substitutes(name) != present) {
            QFont::removeSubstitutions(name);
            QFont::insertSubstitutions(name, present);
        }
    }
}

bool FontFamilyAvailable(const QString &family)
{
    if (family.isEmpty())
        return false;
    const QStringList families = QFontDatabase::families();
    if (installed(families, family))
        return true;
    const QStringList subs = QFont::substitutes(family);
    for (const QString &s : subs)
        if (installed(families, s))
            return true;
    return false;
}
