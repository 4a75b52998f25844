#pragma once
// The font dialog of the program: font family, size, bold, italic, underline,
// strikeout and the text colour in one window (Qt's own font dialog has no
// colour). CdlgEx::ShowFont shows it; it can also be driven on its own.
//
// Controls (objectName): "fontCombo" (QFontComboBox), "sizeCombo" (editable
// QComboBox, decimal sizes accepted), "boldCheck", "italicCheck",
// "underlineCheck", "strikeCheck" (QCheckBox), "colorButton" (QPushButton; opens
// the colour dialog), "sampleLabel" (QLabel), "buttonBox" (QDialogButtonBox, OK
// and Cancel).

#include "model/TextItem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QLabel;
class QPushButton;

struct FontChoice {
    QString name;       // family; empty = the application font's
    double size = 0;    // points; 0 or less = the application font's
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    OleColor color = 0; // 0x00BBGGRR (a system colour is resolved for display)
};

class FontColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColorDialog(QWidget *parent = nullptr);

    void setChoice(const FontChoice &c);
    // The values as they stand in the controls. The size is the number typed
    // or picked; an unreadable size gives the last good one. The family is
    // the preset's name while the family box shows the family it showed for
    // the preset at setChoice: the box lists installed families only, so a
    // preset "Times New Roman" shows as Liberation Serif where that stands in
    // for it, and comes back as "Times New Roman" unless another is picked.
    FontChoice choice() const;

    void setColor(OleColor c);
    OleColor color() const { return m_color; }

private:
    void pickColor();
    void updateSample();
    double sizeValue() const;

    QFontComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QCheckBox *m_strike = nullptr;
    QPushButton *m_colorButton = nullptr;
    QLabel *m_sample = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    OleColor m_color = 0;
    double m_lastSize = 10;
    QString m_presetFamily; // the family asked for at setChoice
    QString m_presetShown;  // the family the box showed for it
};

// Shows the colour dialog preset with `initial` (modal, through the dialog seam's
// execModal). Returns true and sets *chosen on OK.
bool RunColorDialog(QWidget *parent, const QColor &initial, QColor *chosen);
