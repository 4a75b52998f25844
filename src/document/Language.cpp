#include "document/Language.h"

#include <limits>

#include "model/Strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr int kIdMin = std::numeric_limits<std::int16_t>::min();
constexpr int kIdMax = std::numeric_limits<std::int16_t>::max();

// The text of `id` in the current language, or none when the id (with the
// language offset) is outside the 16-bit range or has no entry.
std::optional<QString> textOf(int id)
{
    const int full = id + LangOffset();
    if (full < kIdMin || full > kIdMax || !HasStringTableEntry(full))
        return std::nullopt;
    return StringTableEntry(full);
}

std::optional<QString> textOfStrict(const QString &idText)
{
    const int id = StrictId(idText);
    if (id < 0)
        return std::nullopt;
    return textOf(id);
}

// Caption id in Val() form for ordinary controls: only a value above 0 counts.
std::optional<QString> textOfVal(const QString &idText, int minimum)
{
    const auto id = RoundedId16(ClassicVal(idText));
    if (!id || *id < minimum)
        return std::nullopt;
    return textOf(*id);
}

QString tagOf(const QObject *o)
{
    const QVariant v = o->property("Tag");
    return v.isValid() ? v.toString() : QString();
}

void applyToTree(QTreeWidget *tree)
{
    QTreeWidgetItem *header = tree->headerItem();
    if (!header)
        return;
    for (int col = 0; col < header->columnCount(); ++col) {
        const QVariant idv = header->data(col, Qt::UserRole);
        if (!idv.isValid())
            continue;
        if (const auto text = textOfStrict(idv.toString()))
            header->setText(col, *text);
    }
}

void applyToControl(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        // A label takes its caption from its Tag; its tooltip stays as designed.
        if (const auto text = textOfStrict(tagOf(label)))
            label->setText(*text);
        return;
    }
    if (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w)) {
        for (QAction *a : w->actions()) {
            if (const auto text = textOfStrict(a->text()))
                a->setText(*text);
        }
        return;
    }
    if (auto *bar = qobject_cast<QToolBar *>(w)) {
        for (QAction *a : bar->actions()) {
            if (const auto text = textOfStrict(a->toolTip()))
                a->setToolTip(*text);
        }
        return;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
        applyToTree(tree);
        return;
    }

    // Any other control: a caption when it has one, then the tooltip.
    if (const auto text = textOfVal(tagOf(w), 1)) {
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(*text);
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            group->setTitle(*text);
        // Controls without a caption (tab bars, pictures, text boxes) keep theirs.
    }
    if (const auto text = textOfVal(w->toolTip(), 1))
        w->setToolTip(*text);
}

void walk(QWidget *parent)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Other windows owned by this one apply their own language when they load;
        // pop-up menus belong to this window.
        if (!w || (w->isWindow() && !qobject_cast<QMenu *>(w)))
            continue;
        applyToControl(w);
        walk(w);
    }
}

} // namespace

void ApplyLanguage(QWidget *frm)
{
    if (!frm)
        return;
    if (const auto text = textOfStrict(tagOf(frm)))
        frm->setWindowTitle(*text);
    walk(frm);
}

bool ApplyQtTranslations()
{
    static QPointer<QTranslator> installed;
    if (!QCoreApplication::instance())
        return false;
    const bool italian = LangOffset() == kItalianOffset;
    if (installed && !italian) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (!italian)
        return true;
    if (installed)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}
