#pragma once
// The shadow dialog: direction, distance and colour of the drop shadow of the
// text being edited, with a preview letter. It works on the text dialog's
// draft of the text object: it opens with the draft's direction, colour and
// distance, OK stores them into the draft, Cancel and the window frame leave
// the draft alone. Whether the shadow is on is not its business.
//
// One instance for the whole run, loaded at its first use and kept (hidden)
// between uses.

#include "model/TextItem.h"

#include <QDialog>
#include <cstdint>
#include <optional>

class PictureBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Asks the user for a colour, starting from `preset`. None when the dialog was
// cancelled. The one place where the shadow dialog meets the colour dialog.
std::optional<OleColor> AskShadowColor(QWidget *owner, OleColor preset);

// A shadow distance from the number in the distance box: rounded to a whole
// twip, halves to the even neighbour; values beyond the 32-bit range are held
// at its ends.
std::int32_t ShadowDistanceOf(double value);

class Form6 : public QDialog {
    Q_OBJECT
public:
    static Form6 &instance();
    static Form6 *loaded();
    static void unload();

    ~Form6() override;

    PictureBox *Picture1 = nullptr; // preview
    QGroupBox *Frame1 = nullptr;    // "Orientation"
    QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr;
    QLabel *Label1 = nullptr;       // "Distance:"
    QLineEdit *Text1 = nullptr;     // distance in twips
    QPushButton *Command1 = nullptr; // Color
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Shows the window modally for the shadow of `draft` and returns when it
    // is hidden; OK has then stored the direction, colour and distance into it.
    void EditShadowOf(TextItem &draft);

    // Being edited until OK.
    OleColor EditColor = 0;
    std::int16_t EditDir = 0;

    // Redraws the preview: a black "A" at the top centre over its shadow letter.
    void UpdatePic();

    void OptionClick(int dir, bool selected); // Option1_Click .. Option4_Click
    void Text1_Change();
    void Command1_Click();
    void OKButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Form6();
    void Form_Load();
    void loadStoredValues();

    TextItem *m_draft = nullptr; // the text object whose shadow is edited, while the window is up
};
