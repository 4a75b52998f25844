#pragma once
// The text dialog: the text of a text object, a live sample in the object's
// font, colour and shadow, the font dialog, the shadow's Enable box and Setup
// button (the shadow dialog Form6), and OK / Cancel.
//
// The dialog edits a draft of the text object (text, font, colour, shadow);
// the text box, the sample and the shadow dialog show and change only the
// draft. The text-object editor (EditText) fills the draft, shows the dialog
// modally and stores the draft in the face's list afterwards. Cancel puts the
// draft's text, font and colour back as they were at the opening; a shadow
// switched or set up meanwhile stays.
//
// One instance for the whole run, loaded at its first use and kept (hidden)
// between uses, so the draft's font and colour and the Enable box carry over.

#include "model/TextItem.h"

#include <QDialog>
#include <QFont>
#include <functional>
#include <optional>

class PictureBox;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// A font with its colour, as the font dialog edits it.
struct TextFontChoice {
    QString name;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    OleColor color = 0;
};

// Asks the user for a font and colour, starting from `preset`. None when the
// dialog was cancelled. The one place where the text dialog meets the font dialog.
std::optional<TextFontChoice> AskTextFont(QWidget *owner, const TextFontChoice &preset);

// The text as a text object keeps it: at most 8192 characters (line breaks
// count two each), never ending in half of a surrogate pair.
QString StorableText(const QString &docText);

// The document keeps lines separated by CR LF; the text box by its own breaks.
// Any line break (CR LF, CR, LF, paragraph or line separator) becomes CR LF.
QString ToDocumentText(const QString &boxText);
// CR LF (and a lone CR or LF) becomes the text box's line break.
QString ToBoxText(const QString &docText);

class Form3 : public QDialog {
    Q_OBJECT
public:
    // The dialog, loaded at its first use (which runs Form_Load).
    static Form3 &instance();
    // The dialog when it is loaded, else null.
    static Form3 *loaded();
    // Destroys the dialog (end of the run; tests).
    static void unload();
    // The font of the main window's front inner view, which a freshly loaded
    // dialog takes for its sample (name, size and bold).
    static std::function<QFont()> &mainViewFont();

    ~Form3() override;

    QPlainTextEdit *Text1 = nullptr; // multi-line, no wrap
    QGroupBox *Frame1 = nullptr;     // "Example"
    PictureBox *Picture1 = nullptr;  // the sample: shows the draft on the face's background
    PictureBox *Picture2 = nullptr;  // hidden; the dialog's backup for Cancel is held apart from the controls
    QGroupBox *Frame2 = nullptr;     // "Shadow"
    QCheckBox *Check1 = nullptr;     // shadow Enable
    QPushButton *Command5 = nullptr; // shadow Setup
    QPushButton *Command2 = nullptr; // Font properties
    QPushButton *Command4 = nullptr; // Load MP3 Info
    QPushButton *Command6 = nullptr; // Read CD info
    QPushButton *Command1 = nullptr; // OK
    QPushButton *Command3 = nullptr; // Cancel

    // Text1 as the document holds it: lines separated by CR LF.
    QString text() const;
    void setText(const QString &docText);

    // The text object being edited. setDraft shows `d` (its text in the text
    // box, the rest in the sample); the draft's text then follows the box.
    const TextItem &draft() const { return m_draft; }
    void setDraft(const TextItem &d);

    // The draft's font as the sample draws and measures it, and its colour.
    QFont sampleFont();
    OleColor sampleColor() const { return m_draft.ForeColor; }

    // Redraws the sample: the draft's text in its font and colour, with the
    // shadow when the Enable box is ticked, drawn exactly as on a face.
    void UpdatePic();

    // Handlers.
    void Text1_Change();
    void Check1_Click();
    void Command2_Click(); // font dialog
    void Command4_Click(); // MP3 track list (Form5): appends its lines
    void Command6_Click(); // CD database (CDDB): replaces the text
    void Command5_Click(); // shadow dialog
    void Command1_Click(); // OK
    void Command3_Click(); // Cancel

protected:
    void showEvent(QShowEvent *e) override;
    // Escape and the window frame's close button count as Cancel.
    void reject() override;

private:
    Form3();
    void Form_Load();
    void takeBackup();

    TextItem m_draft;   // what the dialog edits
    TextItem m_opening; // the draft as the dialog opened: what Cancel returns to
};
