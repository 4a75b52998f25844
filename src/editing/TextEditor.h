#pragma once
// Adding, editing and deleting the text objects of a face ("+T", "eT", "-T"),
// and the text controller that the main window's text buttons go to. The
// controller holds only the window's controls it uses (TextControls) and asks
// the window through TextWindow for the rest.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "model/TextItem.h"

#include <QString>
#include <QVector>

#include <array>
#include <functional>

class Form3;
class QPushButton;

// The most text objects one face holds. An add beyond it is refused quietly:
// the text dialog does not open and nothing changes.
constexpr int MaxTextObjects = 32767;

// Edits a text object through the text dialog.
// - CurrentText empty: a new text object. The shadow starts off, south-west,
//   light grey, 100 twips; the font and colour are those the dialog had at its
//   last use. When the dialog is closed with a text, the object is appended to
//   the face's list, selected, and stands at the face's top left corner.
// - CurrentText the selected object's stored text: that object is edited. A
//   text emptied in the dialog keeps the object's old text; font, colour and
//   shadow are stored either way. When the face has no selected object
//   (the frame's selection 0) nothing happens: nothing is ever stored in the
//   spare element.
// The dialog edits a draft of the object (a new object's defaults, or a copy of
// the selected one); the draft as the dialog leaves it is stored. Its Cancel
// has put the draft's text, font and colour back, so only a shadow switched or
// set up meanwhile is stored then.
// Texts are stored with CR LF line breaks and cut to 8192 characters, font
// names to 80. `Items` is the face's list as the caller edits it (the
// controller hands in the document's, through LabelDocument::editTexts).
// The face is not redrawn here; the callers do it.
// The sample shows `sampleBack`, the face's background colour.
void EditText(const QString &CurrentText, Form3 &Dlg, SelectionShape &SelFrame, QVector<TextItem> &Items, OleColor sampleBack);

// Removes the text object that `view` has selected from the face's list in
// `d`; the objects behind it move down one place and the last remaining
// object becomes the selected one (0 when none remains). Returns false and
// changes nothing when no object is selected.
bool DeleteSelectedText(LabelDocument &d, FaceViewState &view, Face face);

namespace editing {

// The controls of one face that the text buttons use.
struct TextFace {
    SelectionShape *frame = nullptr; // the selection frame on the face's view
    QPushButton *addText = nullptr, *editText = nullptr, *delText = nullptr;
};

// The controls of a window face that the text buttons use.
inline TextFace textFaceOf(const FaceControls &fc)
{
    return {.frame = fc.frame, .addText = fc.addText, .editText = fc.editText, .delText = fc.delText};
}

// The main window's controls that the text buttons use.
struct TextControls {
    FaceArray<TextFace> faces{};
    PictureBox *fontView = nullptr; // the front inner view: the text dialog's first font
};

// What the text buttons ask of the main window.
struct TextWindow {
    QWidget *owner = nullptr; // the main window: the dialogs go with it
};

class TextController {
public:
    // `doc` is the design the faces show; it must outlive the controller.
    TextController(LabelDocument &doc, TextControls controls, TextWindow window)
        : d(doc), c(std::move(controls)), w(std::move(window))
    {
    }

    // Connects the text buttons of every face and lets the text dialog take
    // its first font from the front inner view. The text, shadow and MP3
    // dialogs are destroyed with the window.
    void install();

    // "+T", "eT" and "-T" of a face, each followed by a redraw of the face.
    void AddText_Click(Face face);
    void EditText_Click(Face face);
    void DeleteText_Click(Face face);

private:
    TextFace &face(Face f) { return c.faces[f]; }
    LabelDocument &d;
    TextControls c;
    TextWindow w;
};

} // namespace editing
