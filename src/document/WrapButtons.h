#pragma once
// Buttons whose caption breaks into lines at its spaces when it is wider
// than the button: the same caption then fits a narrow button in a longer
// language or with a larger font, provided the button is tall enough for the
// lines. A caption that fits on one line is drawn as by the plain button.
// Both carry the property "wordWrap" (true), as a word-wrapped QLabel does,
// so that whoever measures captions knows they may take several lines.

#include <QCheckBox>
#include <QPushButton>

class WrapPushButton : public QPushButton {
public:
    explicit WrapPushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};

class WrapCheckBox : public QCheckBox {
public:
    explicit WrapCheckBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *e) override;
};

// The room a button's caption has: the style's text area of a push button
// (inside its bevel margin), check box or radio button, in the button's
// coordinates. Empty for other buttons.
QRect captionRoom(const QAbstractButton *button);
// A caption as shown: a single "&" marks the mnemonic and takes no room,
// "&&" shows one ampersand.
QString shownCaption(const QString &caption);
