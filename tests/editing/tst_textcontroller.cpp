// Adding, editing and deleting text objects through the buttons of a face and
// the text dialog, answered through the dialog seam: the text controller on
// its own, over a rig of the controls its view names (named as on the main
// window) and stand-alone faces that draw as the window's do.

#include "ControlRig.h"
#include "FaceRig.h"

#include "model/AppState.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "document/FaceView.h"
#include "document/Renderer.h"
#include "editing/Form3.h"
#include "editing/TextEditor.h"

#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Every stored object carries this family, and the edit test expects the dialog's sample font to
// report the same name.
const QString Family = QStringLiteral("DejaVu Sans");

// X2 and Y2 are not set here; the tests that need the extent get it by drawing the face. The
// default place 300, 200 is well away from the top left corner, so an added text at 0, 0 cannot be
// confused with a stored one.
TextItem object(const QString &text, float x1 = 300, float y1 = 200)
{
    TextItem t;
    t.Text = text;
    t.X1 = x1;
    t.Y1 = y1;
    t.FontName = Family;
    t.FontSize = 12;
    t.ForeColor = 0x000000;
    return t;
}

// Objects 1..n of a face of `doc`, with the spare element 0.
void storeTexts(LabelDocument &doc, Face face, const QStringList &texts)
{
    // Element 0 is not counted as an object: two texts give a list of three and a textCount of 2.
    // Its text "spare" lets the delete tests see that the slot was left alone.
    QVector<TextItem> items{object(QStringLiteral("spare"))};
    for (const QString &t : texts)
        items.append(object(t));
    doc.setTexts(face, items);
}

// The design, the text buttons of the four faces on a bare window, their
// selection frames on stand-alone faces, and the controller over them.
struct TextRig {
    LabelDocument doc; // first: the faces, views and controller keep it
    controlrig::Window win;
    FaceArray<std::unique_ptr<FaceRig>> faces;
    editing::TextControls c;
    // Faces in the order they were redrawn. press() empties it first, so afterwards it tells only
    // of that press, and a face drawn twice would appear twice.
    QList<Face> redrawn;
    std::unique_ptr<faceview::FaceViews> views;
    // Declared last and so destroyed first, while the views, faces, buttons and document it was
    // built over still exist.
    std::unique_ptr<editing::TextController> texts;

    TextRig()
    {
        using namespace controlrig;
        // The disc's background is white, as on the editing tests' windows.
        doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        // The controls must be complete before the controller is built from them below, so every
        // face and its three buttons are made in this loop first.
        for (Face f : AllFaces) {
            const FaceNames &n = namesOf(f);
            faces[f] = namedFace(doc, f);
            FaceRig &face = *faces[f];
            QWidget *page = win.page(f);
            c.faces[f] = {.frame = face.frame,
                                  .addText = win.button(page, n.addText),
                                  .editText = win.button(page, n.editText),
                                  .delText = win.button(page, n.delText)};
        }
        // init() gives this one surface a font of its own, 14.25 points and bold, which no stored
        // object has.
        c.fontView = faces[Face::Inner]->view.get();
        // The lambda keeps the rig's address, so a rig must not be moved or copied once built; the
        // test class holds it through a unique_ptr. The face is noted before it is drawn.
        views = std::make_unique<faceview::FaceViews>(doc, [this](Face face) {
            redrawn << face;
            faces[face]->draw();
        });
        texts = std::make_unique<editing::TextController>(doc, c, editing::TextWindow{&win.top});
        texts->install();
    }
    SelectionShape *frame(Face face) const { return c.faces[face].frame; }
    PictureBox *view(Face face) const { return faces[face]->view.get(); }
};

// Starts at 1 to pass over the spare element; a list that is empty or holds only that element
// gives an empty result.
QStringList textsOf(const LabelDocument &doc, Face face)
{
    QStringList r;
    const QVector<TextItem> &items = doc.texts(face);
    for (int i = 1; i < items.size(); ++i)
        r << items[i].Text.trimmed();
    return r;
}
} // namespace

// Each test sets onDialog and fontAnswer, then presses a button. The dialog is answered from
// inside that click, so when press() returns the document, selection and frame can be checked at
// once, without an event loop.
class TextControllerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TextRig> rig;
    // What the text dialog does when it comes up; empty = leave it (Cancel).
    std::function<void(Form3 *)> onDialog;
    QVariant fontAnswer; // invalid = Cancel
    // Counts the text dialog only, not the font question, and adds up over all presses of one
    // test; init() sets it back to 0.
    int dialogs = 0;

    void useAnswerer()
    {
        // onDialog and fontAnswer are read when a question arrives, not when the answerer is
        // installed, so a test can change them between two presses. The answerer is also entered a
        // second time while the first call still runs: onDialog clicks Command2, which asks for
        // the font.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form3")) {
                ++dialogs;
                auto *dlg = qobject_cast<Form3 *>(q.detail.value<QWidget *>());
                if (dlg && onDialog)
                    onDialog(dlg);
                // The returned value carries no result for this dialog. What counts is the button
                // that onDialog clicked; if it clicked neither Command1 nor Command3, the dialog
                // is left as cancelled.
                return {};
            }
            if (q.kind == QLatin1String("font"))
                return fontAnswer;
            return {};
        });
    }

    // A face's button, pressed: the controller redraws the face after it.
    void press(Face face, QPushButton *editing::TextFace::*button)
    {
        // Setting up a test also changes the document, so redraws noted before the click must not
        // count towards it.
        rig->redrawn.clear();
        (rig->c.faces[face].*button)->click();
    }

    // Objects 1..n of a face and the selection of its view.
    void putTexts(Face face, const QStringList &texts, int selected)
    {
        storeTexts(rig->doc, face, texts);
        // The selection is an index into the stored list: 1 is the first object, and 0 means none,
        // since element 0 is no object.
        rig->frame(face)->viewState().selText = std::int16_t(selected);
    }
    std::int16_t selected(Face face) const { return rig->frame(face)->viewState().selText; }

    // Replaces whatever the box held, then confirms. Clicks on Command2 or Check1 have to come
    // before this call, because Command1 ends the dialog.
    static void typeAndOk(Form3 *dlg, const QString &boxText)
    {
        dlg->Text1->setPlainText(boxText);
        dlg->Command1->click();
    }

private slots:
    void init()
    {
        // The application state is global and would otherwise carry a value such as DialogOpen
        // from one test into the next.
        App() = AppState();
        rig = std::make_unique<TextRig>();
        QFont f(Family);
        f.setPointSizeF(14.25);
        f.setBold(true);
        // Differs from the 12 points of the stored objects, so an edit that shows 12 in the sample
        // must have taken the font from the object and not from this view.
        rig->view(Face::Inner)->surface().Font = f;
        onDialog = {};
        fontAnswer = QVariant();
        dialogs = 0;
        useAnswerer();
    }

    void cleanup()
    {
        // The answerer refers to this object's members, so it is taken out before the rig and its
        // dialog go.
        seam::setAnswerer({});
        rig.reset();
        QVERIFY(!Form3::loaded()); // the dialogs go with the main window
    }

    void addCancelledOrEmptyChangesNothing_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("cancel after typing") << false;
        QTest::newRow("ok on an empty box") << true;
    }
    void addCancelledOrEmptyChangesNothing()
    {
        QFETCH(bool, pressOk);
        putTexts(Face::Front, {QStringLiteral("one"), QStringLiteral("two")}, 1);
        onDialog = [pressOk](Form3 *dlg) {
            // The two rows differ in both box and button: the first types "typed" and cancels, the
            // second leaves the box empty and confirms. Neither may add an object, so the count
            // stays 2 and the selection 1.
            dlg->Text1->setPlainText(pressOk ? QString() : QStringLiteral("typed"));
            if (pressOk)
                dlg->Command1->click();
            else
                dlg->Command3->click();
        };
        press(Face::Front, &editing::TextFace::addText);
        QCOMPARE(dialogs, 1);
        QCOMPARE(rig->doc.textCount(Face::Front), int(2));
        QCOMPARE(selected(Face::Front), std::int16_t(1));
        QCOMPARE(textsOf(rig->doc, Face::Front), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
        // Must be cleared on both ways out of the dialog, by Command1 and by Command3.
        QVERIFY(!App().DialogOpen);
    }

    void addTakesDefaultsAndTheDialogsLastFont()
    {
        // A first add picks a font; the second add leaves font and shadow alone.
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Serif")},
                                 {QStringLiteral("size"), 20},
                                 {QStringLiteral("bold"), false},
                                 {QStringLiteral("italic"), true},
                                 {QStringLiteral("color"), 0x0000FFu}};
        onDialog = [](Form3 *dlg) {
            dlg->Command2->click();
            dlg->Check1->setChecked(true); // a shadow for the first one
            typeAndOk(dlg, QStringLiteral("first"));
        };
        press(Face::Back, &editing::TextFace::addText);
        // Kept to compare with the dialog of the second press; the font can only be remembered if
        // the same dialog comes back.
        Form3 *first = Form3::loaded();
        QVERIFY(first);
        QCOMPARE(rig->doc.texts(Face::Back)[1].ShadowOn, VbTrue);

        // The second dialog does not click Command2, so the font checked below can only come from
        // what the dialog kept of the first add.
        fontAnswer = QVariant();
        // If a new text took its place from the frame as it stood, X1 would come out as 500
        // instead of 0.
        rig->frame(Face::Back)->setLeft(500); // the frame was elsewhere
        onDialog = [](Form3 *dlg) {
            // A failing check in here returns from the lambda only. The text is then never typed
            // and Command1 never clicked, so the counts after the press fail as well.
            QVERIFY(!dlg->Check1->isChecked()); // a new text starts without shadow
            // The draft: an empty text in the dialog's last font and colour, a new text's shadow.
            const TextItem &draft = dlg->draft();
            QVERIFY(draft.Text.raw().isEmpty());
            QCOMPARE(draft.FontName.raw(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(draft.FontSize, 20.0f);
            QCOMPARE(draft.FontItalic, VbTrue);
            QCOMPARE(draft.ForeColor, OleColor(0x0000FF));
            QCOMPARE(draft.ShadowOn, VbFalse);
            QCOMPARE(draft.ShadowDir, std::int16_t(0));
            QCOMPARE(draft.ShadowColor, OleColor(0xC0C0C0));
            QCOMPARE(draft.ShadowDist, 100);
            typeAndOk(dlg, QStringLiteral("Second text"));
        };
        press(Face::Back, &editing::TextFace::addText);
        QCOMPARE(Form3::loaded(), first); // kept between uses
        // One add gives exactly one redraw, even though it changes the list, the selection and the
        // extent of the text.
        QCOMPARE(rig->redrawn, QList<Face>{Face::Back});

        const LabelDocument &d = rig->doc;
        QCOMPARE(d.textCount(Face::Back), int(2));
        QCOMPARE(selected(Face::Back), std::int16_t(2));
        QCOMPARE(d.texts(Face::Back).size(), 3);
        const TextItem &it = d.texts(Face::Back)[2];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("Second text"));
        // "Second text" has 11 characters; padded() fills it to the fixed length of 8192, while
        // trimmed() above gives back just the 11.
        QCOMPARE(it.Text.padded().size(), 8192);
        QCOMPARE(it.X1, 0.0f);
        QCOMPARE(it.Y1, 0.0f);
        QCOMPARE(it.FontName.trimmed(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(it.FontSize, 20.0f);
        QCOMPARE(it.FontItalic, VbTrue);
        QCOMPARE(it.FontBold, VbFalse);
        QCOMPARE(it.ForeColor, OleColor(0x0000FF));
        QCOMPARE(it.ShadowOn, VbFalse);
        QCOMPARE(it.ShadowDir, std::int16_t(0));
        QCOMPARE(it.ShadowColor, OleColor(0xC0C0C0));
        QCOMPARE(it.ShadowDist, 100);
        // The frame stands at the top left around the text, shown.
        SelectionShape *frame = rig->frame(Face::Back);
        // isVisibleTo() asks whether the frame would show if the view did, so the check holds
        // without a window on screen.
        QVERIFY(frame->isVisibleTo(rig->view(Face::Back)));
        QCOMPARE(frame->Left(), 0.0f);
        QCOMPARE(frame->Top(), 0.0f);
        QVERIFY(frame->Width() > 0);
        QVERIFY(frame->Height() > 0);
        // The far corner is stored as left plus width and top plus height; with the frame at 0, 0
        // that is simply its size.
        QCOMPARE(it.X2, frame->Left() + frame->Width());
        QCOMPARE(it.Y2, frame->Top() + frame->Height());
        // Both texts are on the face: the first one keeps its place.
        QCOMPARE(d.texts(Face::Back)[1].Text.trimmed(), QStringLiteral("first"));
    }

    void addUsesTheFaceBackgroundForTheSample()
    {
        rig->doc.setBackColorOf(Face::Disk, 0x00FF00);
        rig->doc.setBackColorOf(Face::Inner, 0x123456);
        // The start value 1 matches neither expected colour, so a dialog that did not come up
        // would fail the comparison.
        OleColor seen[2] = {1, 1};
        int k = 0;
        // Clicks no button, so both dialogs end as cancelled and only the sample's background is
        // looked at.
        onDialog = [&](Form3 *dlg) { seen[k++] = dlg->Picture1->BackColor(); };
        press(Face::Disk, &editing::TextFace::addText);
        press(Face::Inner, &editing::TextFace::addText);
        QCOMPARE(seen[0], OleColor(0x00FF00));
        QCOMPARE(seen[1], OleColor(0x123456));
    }

    void editWithEmptiedTextKeepsTextTakesStyle()
    {
        putTexts(Face::Inner, {QStringLiteral("Keep me"), QStringLiteral("other")}, 1);
        // Sets a known start, since object() does not set the shadow; the VbTrue checked below
        // must then come from the dialog.
        rig->doc.editTexts(Face::Inner, [](QVector<TextItem> &items) { items[1].ShadowOn = VbFalse; });
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans Mono")},
                                 {QStringLiteral("size"), 30},
                                 {QStringLiteral("bold"), true},
                                 {QStringLiteral("underline"), true},
                                 {QStringLiteral("color"), 0x00FF00u}};
        onDialog = [](Form3 *dlg) {
            QCOMPARE(dlg->Text1->toPlainText(), QStringLiteral("Keep me"));
            QCOMPARE(dlg->sampleFont().family(), Family);
            QCOMPARE(dlg->sampleFont().pointSizeF(), 12.0);
            dlg->Command2->click();
            dlg->Check1->setChecked(true);
            // On an edit an empty box keeps the old text but still takes font, colour and shadow,
            // whereas on an add it discards the whole object.
            typeAndOk(dlg, QString());
        };
        press(Face::Inner, &editing::TextFace::editText);
        const TextItem &it = rig->doc.texts(Face::Inner)[1];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("Keep me"));
        QCOMPARE(it.FontName.trimmed(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(it.FontSize, 30.0f);
        QCOMPARE(it.FontBold, VbTrue);
        QCOMPARE(it.FontUnderline, VbTrue);
        QCOMPARE(it.ForeColor, OleColor(0x00FF00));
        QCOMPARE(it.ShadowOn, VbTrue);
        QCOMPARE(rig->doc.texts(Face::Inner)[2].Text.trimmed(), QStringLiteral("other"));
    }

    void editStoresNewTextAndKeepsPosition()
    {
        putTexts(Face::Front, {QStringLiteral("old")}, 1);
        // Selected as a mouse press selects it.
        PlaceSelectionFrame(*rig->frame(Face::Front), rig->doc.texts(Face::Front));
        // Drawing takes the selected text's place from its frame, so the frame has to stand at the
        // text already, or the text would move to wherever the frame was.
        rig->faces[Face::Front]->draw();
        // Placed again because drawing has now worked out the extent; widthBefore needs the width
        // of "old" as drawn.
        PlaceSelectionFrame(*rig->frame(Face::Front), rig->doc.texts(Face::Front));
        const float left = rig->frame(Face::Front)->Left();
        const float widthBefore = rig->frame(Face::Front)->Width();
        onDialog = [](Form3 *dlg) { typeAndOk(dlg, QStringLiteral("a much longer text than before")); };
        press(Face::Front, &editing::TextFace::editText);
        const TextItem &it = rig->doc.texts(Face::Front)[1];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("a much longer text than before"));
        QCOMPARE(rig->frame(Face::Front)->Left(), left);
        QVERIFY(rig->frame(Face::Front)->Width() > widthBefore);
        QCOMPARE(it.X1, 300.0f); // the renderer took the place back from the frame
    }

    // The list is completely empty here, without even the spare element, so both buttons must cope
    // with size 0 and must not create that element.
    void editWithoutObjectsDoesNothing()
    {
        press(Face::Back, &editing::TextFace::editText);
        QCOMPARE(rig->redrawn, QList<Face>());
        press(Face::Back, &editing::TextFace::delText);
        QCOMPARE(rig->redrawn, QList<Face>());
        QCOMPARE(dialogs, 0);
        QCOMPARE(rig->doc.textCount(Face::Back), int(0));
        QVERIFY(rig->doc.texts(Face::Back).isEmpty());
    }

    void deleteInTheMiddle()
    {
        putTexts(Face::Disk, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}, 2);
        press(Face::Disk, &editing::TextFace::delText);
        QCOMPARE(dialogs, 0); // no confirmation
        QCOMPARE(rig->redrawn, QList<Face>{Face::Disk});
        QCOMPARE(textsOf(rig->doc, Face::Disk),
                 QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")}));
        QCOMPARE(rig->doc.textCount(Face::Disk), int(3));
        // The selection goes to the last remaining object, D at 3, and not to C, which moved down
        // into the deleted place 2.
        QCOMPARE(selected(Face::Disk), std::int16_t(3));
        QCOMPARE(rig->doc.texts(Face::Disk)[0].Text.trimmed(), QStringLiteral("spare"));
        QVERIFY(rig->frame(Face::Disk)->isVisibleTo(rig->view(Face::Disk)));
    }

    void deleteTheOnlyObject()
    {
        putTexts(Face::Front, {QStringLiteral("alone")}, 1);
        // Shown first, so that finding it hidden afterwards proves the delete did it.
        rig->frame(Face::Front)->show();
        press(Face::Front, &editing::TextFace::delText);
        QCOMPARE(rig->doc.textCount(Face::Front), int(0));
        QCOMPARE(selected(Face::Front), std::int16_t(0));
        // Only the spare element remains; the list does not go back to empty.
        QCOMPARE(rig->doc.texts(Face::Front).size(), 1);
        QVERIFY(!rig->frame(Face::Front)->isVisibleTo(rig->view(Face::Front)));
        // A further delete is a no-op.
        press(Face::Front, &editing::TextFace::delText);
        QCOMPARE(rig->doc.texts(Face::Front).size(), 1);
    }

    // After a project is opened no object is selected: edit and delete leave
    // every object, the spare element included, alone.
    void noSelectionMeansNothingToEditOrDelete()
    {
        putTexts(Face::Inner, {QStringLiteral("first"), QStringLiteral("second")}, 0);
        // Should a dialog come up after all, this would write "lost text" into an object and the
        // text checks would fail too.
        onDialog = [](Form3 *dlg) { typeAndOk(dlg, QStringLiteral("lost text")); };
        press(Face::Inner, &editing::TextFace::editText);
        QCOMPARE(dialogs, 0);
        press(Face::Inner, &editing::TextFace::delText);
        QCOMPARE(textsOf(rig->doc, Face::Inner), QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(rig->doc.texts(Face::Inner)[0].Text.trimmed(), QStringLiteral("spare"));
        QCOMPARE(rig->doc.textCount(Face::Inner), int(2));
        QCOMPARE(selected(Face::Inner), std::int16_t(0));

        // The editor itself refuses too.
        rig->doc.editTexts(Face::Inner, [&](QVector<TextItem> &items) {
            // Called directly, past the controller, with the spare element's own text. The frame's
            // selection is still 0, so no dialog may open and element 0 must stay as it is.
            EditText(items[0].Text.padded(), Form3::instance(), *rig->frame(Face::Inner), items,
                     rig->doc.backColorOf(Face::Inner));
        });
        QCOMPARE(dialogs, 0);
        QCOMPARE(rig->doc.texts(Face::Inner)[0].Text.trimmed(), QStringLiteral("spare"));
    }

    void textAndFontNameAreCut()
    {
        // 8189 letters, a line break (two characters in the document) and more:
        // the cut at 8192 keeps one letter of the second line.
        const QString box = QString(8189, QLatin1Char('a')) + QStringLiteral("\nbcd");
        const QString longName = QString(100, QLatin1Char('Z'));
        // Only the name is given, so the answer has no size, style or colour. Its 100 letters are
        // cut to 80.
        fontAnswer = QVariantMap{{QStringLiteral("name"), longName}};
        onDialog = [box](Form3 *dlg) {
            dlg->Command2->click();
            typeAndOk(dlg, box);
        };
        press(Face::Front, &editing::TextFace::addText);
        const TextItem &it = rig->doc.texts(Face::Front)[1];
        // Compared with raw() because the text fills the field exactly: 8189 letters, 2 for CR LF
        // and 1 for "b" make 8192.
        QCOMPARE(it.Text.raw(), QString(8189, QLatin1Char('a')) + QStringLiteral("\r\nb"));
        QCOMPARE(it.FontName.raw(), longName.left(80));
    }

    void tooManyObjectsOpensNoDialog()
    {
        // One more than the limit because of the spare element: the face now holds exactly
        // MaxTextObjects objects and is full.
        rig->doc.editTexts(Face::Back, [](QVector<TextItem> &items) { items.resize(MaxTextObjects + 1); });
        rig->doc.editTexts(Face::Back, [&](QVector<TextItem> &items) {
            EditText(QString(), Form3::instance(), *rig->frame(Face::Back), items,
                     rig->doc.backColorOf(Face::Back));
        });
        QCOMPARE(dialogs, 0);
        QCOMPARE(rig->doc.textCount(Face::Back), int(MaxTextObjects));
    }

    void lineBreaksRoundTrip_data()
    {
        QTest::addColumn<QString>("stored");
        // The rows cover an empty line in the middle, a break at the very start, and blanks on
        // both sides of a break, which must not be lost on the way through the box.
        QTest::newRow("lines") << QStringLiteral("one\r\ntwo\r\n\r\nfour");
        QTest::newRow("leading break") << QStringLiteral("\r\nsecond line");
        QTest::newRow("inner blanks") << QStringLiteral("a  \r\n  b");
    }
    void lineBreaksRoundTrip()
    {
        QFETCH(QString, stored);
        putTexts(Face::Back, {stored}, 1);
        QString shown;
        onDialog = [&shown](Form3 *dlg) {
            shown = dlg->Text1->toPlainText();
            // Confirms without typing, so any difference in the stored text would come from the
            // conversion between the document's CR LF and the box's single line feed.
            dlg->Command1->click();
        };
        press(Face::Back, &editing::TextFace::editText);
        QCOMPARE(shown, QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(rig->doc.texts(Face::Back)[1].Text.trimmed(), stored);

        // Typed lines are stored with CR LF.
        onDialog = [](Form3 *dlg) { typeAndOk(dlg, QStringLiteral("x\ny\n")); };
        press(Face::Back, &editing::TextFace::editText);
        // The final break survives trimmed(), so unlike QString's function of that name it does
        // not remove line breaks at the end.
        QCOMPARE(rig->doc.texts(Face::Back)[1].Text.trimmed(), QStringLiteral("x\r\ny\r\n"));
    }
};

// Supplies main() with the application object that the widgets need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(TextControllerTest)
#include "tst_textcontroller.moc"
