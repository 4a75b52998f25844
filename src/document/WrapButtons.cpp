/*
 * Paints push buttons and check boxes whose caption wraps when it is too wide for one line. Each
 * paint event first measures the caption, without its mnemonic marks, against the room the style
 * leaves; if it fits, the base class paints everything. Otherwise the style draws the frame or the
 * indicator, and the caption is drawn separately, wrapped into that same room.
 */
#include "document/WrapButtons.h"

#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

constexpr int TextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

// Filled from the public getters, since a button's own initStyleOption is protected and out of
// reach of free functions.
QStyleOptionButton buttonOption(const QAbstractButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDown())
        opt.state |= QStyle::State_Sunken;
    if (b->isCheckable())
        opt.state |= b->isChecked() ? QStyle::State_On : QStyle::State_Off;
    return opt;
}

bool fitsOneLine(const QAbstractButton *b)
{
    return b->fontMetrics().horizontalAdvance(shownCaption(b->text())) <= captionRoom(b).width();
}

} // namespace

QString shownCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // The second ampersand is taken here and skipped by the loop: "A && &B" gives "A & B".
            // A lone one at the end is dropped.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += caption.at(++i);
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

QRect captionRoom(const QAbstractButton *button)
{
    const QStyleOptionButton opt = buttonOption(button);
    QStyle *style = button->style();
    if (qobject_cast<const QCheckBox *>(button))
        return style->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
    if (qobject_cast<const QRadioButton *>(button))
        return style->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
    if (!qobject_cast<const QPushButton *>(button))
        return QRect();
    QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, button) / 2;
    r.adjust(margin, 0, -margin, 0);
    // The icon's width and a gap of 4 come off the left: a 16 pixel icon moves the edge by 20.
    if (!button->icon().isNull())
        r.setLeft(r.left() + button->iconSize().width() + 4);
    return r;
}

WrapPushButton::WrapPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setProperty("wordWrap", true);
}

void WrapPushButton::paintEvent(QPaintEvent *e)
{
    if (fitsOneLine(this)) {
        QPushButton::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    // Without its text the option makes the style draw no caption, which would otherwise lie under
    // the wrapped one.
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButton, opt); // the bevel and the focus frame
    p.drawItemText(captionRoom(this), Qt::AlignCenter | TextFlags, palette(), isEnabled(), caption,
                   QPalette::ButtonText);
}

WrapCheckBox::WrapCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setProperty("wordWrap", true);
}

void WrapCheckBox::paintEvent(QPaintEvent *e)
{
    if (fitsOneLine(this)) {
        QCheckBox::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QStyleOptionButton indicator = opt;
    // Set on a copy, so that opt keeps the whole button's rectangle.
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const QRect room = captionRoom(this);
    p.drawItemText(room, Qt::AlignLeft | Qt::AlignVCenter | TextFlags, palette(), isEnabled(), opt.text,
                   QPalette::WindowText);
    // Only the indicator primitive was drawn above, so the focus frame has to be added here,
    // around the caption's room.
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = room;
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
