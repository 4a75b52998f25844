#include "document/Language.h"

#include <charconv>
#include <limits>

#include "resources/Strings.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kIdMin = std::numeric_limits<std::int16_t>::min();
constexpr int kIdMax = std::numeric_limits<std::int16_t>::max();

// A rounded id within the 16-bit range, or none.
std::optional<int> roundedId(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < kIdMin || r > kIdMax)
        return std::nullopt;
    return int(r);
}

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
    const auto id = roundedId(ClassicVal(idText));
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

double ClassicVal(const QString &text)
{
    // Gather the characters that form the number, skipping blanks as Val() does.
    QByteArray num;
    bool digits = false, point = false, exponent = false, expDigits = false;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        num.append(char(text[i++].unicode()));
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c >= u'0' && c <= u'9') {
            num.append(char(c.unicode()));
            (exponent ? expDigits : digits) = true;
        } else if (c == u'.' && !point && !exponent) {
            num.append('.');
            point = true;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            // An exponent counts only when digits follow it.
            int j = i + 1;
            QByteArray tail("e");
            while (j < n && (text[j] == u' ' || text[j] == u'\t'))
                ++j;
            if (j < n && (text[j] == u'+' || text[j] == u'-'))
                tail.append(char(text[j++].unicode()));
            while (j < n && (text[j] == u' ' || text[j] == u'\t'))
                ++j;
            if (j >= n || !(text[j] >= u'0' && text[j] <= u'9'))
                break;
            num.append(tail);
            exponent = true;
            i = j - 1;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    if (num.startsWith('+')) // from_chars takes no plus sign
        num.remove(0, 1);
    double v = 0.0;
    const auto res = std::from_chars(num.constData(), num.constData() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the double range: a huge number stays huge (its sign kept), a tiny one is 0.
        const int e = qMax(num.indexOf('e'), num.indexOf('E'));
        const bool tiny = e >= 0 && e + 1 < num.size() && num.at(e + 1) == '-';
        return tiny ? 0.0 : (num.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                                  : std::numeric_limits<double>::infinity());
    }
    return res.ec == std::errc() ? v : 0.0;
}

int StrictId(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return -1;
    const auto id = roundedId(v);
    return id && *id >= 0 ? *id : -1;
}

void ApplyLanguage(QWidget *frm)
{
    if (!frm)
        return;
    if (const auto text = textOfStrict(tagOf(frm)))
        frm->setWindowTitle(*text);
    walk(frm);
}
