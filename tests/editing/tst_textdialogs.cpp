// The text dialog and the shadow dialog, driven through the dialog seam from
// the text buttons of the sheet rig (the window's face controls, drawn from
// the design, with the text controller over them). The dialog's first font
// taken from a window as built is checked on the real main window, which
// gives the front inner view its font.

#include "TestSupport.h"
#include "model/AppState.h"
#include "app/Form2.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "editing/Form3.h"
#include "editing/Form6.h"
#include "editing/TextEditor.h"
#include "model/Strings.h"
#include "tracklist/CDDB.h"
#include "SheetRig.h"
#include "WindowControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <limits>
#include <memory>

namespace {
// The rig's inner view gets this family in init() and object() uses it too, so a test can tell a
// restored font from a picked one, which always has another name.
const QString Family = QStringLiteral("DejaVu Sans");

// Builds a 12 point black text object. The fields not set here, the shadow's among them, keep
// TextItem's defaults, so a test that depends on particular shadow values sets them itself.
TextItem object(const QString &text)
{
    TextItem t;
    t.Text = text;
    t.X1 = 120;
    t.Y1 = 120;
    t.FontName = Family;
    t.FontSize = 12;
    t.ForeColor = 0x000000;
    return t;
}

// Replaces the face's texts with one object and marks it as selected, which is the state the
// editText button needs in order to open the dialog on it.
void putSelected(sheetrig::SheetRig &w, Face face, const TextItem &it)
{
    // Text objects count from 1. The blank item fills index 0, so the real one is texts(face)[1],
    // and textCount() gives 1 for this list of two.
    w.doc.setTexts(face, {TextItem(), it});
    w.faces[face].frame->viewState().selText = 1;
}

bool near(QRgb a, QRgb b, int tol) { return testsupport::nearColour(a, b, tol); }

// Bounding box of the pixels close to a colour.
QRect inkOf(const QImage &img, QRgb colour, int tol = 60)
{
    // The minimums start past the image and the maximums at -1, so the first matching pixel sets
    // all four. If nothing matches, x1 is still -1 at the end.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (near(img.pixel(x, y), colour, tol)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // No match gives a null rectangle, which the callers test with isNull(). Both corners are
    // inclusive: a single match at (5, 7) gives left and right 5 and a width of 1.
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// The fields in which two text objects differ, leaving out the box's right
// and bottom edges (every redraw measures them anew); empty when alike.
QString differences(const TextItem &a, const TextItem &b)
{
    QStringList d;
    // Records the field's name instead of failing at once, so one run reports all the fields that
    // differ.
    const auto check = [&d](bool same, const char *field) {
        if (!same)
            d << QLatin1String(field);
    };
    check(a.Text.raw() == b.Text.raw(), "Text");
    check(a.X1 == b.X1, "X1");
    check(a.Y1 == b.Y1, "Y1");
    check(a.FontName.raw() == b.FontName.raw(), "FontName");
    // An exact comparison of sizes is sound here: the values used, such as 12, 30 and 36, have
    // exact floating-point forms.
    check(a.FontSize == b.FontSize, "FontSize");
    check(a.FontBold == b.FontBold, "FontBold");
    check(a.FontItalic == b.FontItalic, "FontItalic");
    check(a.FontStrikethru == b.FontStrikethru, "FontStrikethru");
    check(a.FontUnderline == b.FontUnderline, "FontUnderline");
    check(a.ForeColor == b.ForeColor, "ForeColor");
    check(a.ShadowOn == b.ShadowOn, "ShadowOn");
    check(a.ShadowDir == b.ShadowDir, "ShadowDir");
    check(a.ShadowColor == b.ShadowColor, "ShadowColor");
    check(a.ShadowDist == b.ShadowDist, "ShadowDist");
    // The callers pass the joined names to QVERIFY2 as its message, so a failure reads for example
    // "Text FontSize".
    return d.join(QLatin1Char(' '));
}

// qRgb() takes red first, while an OleColor keeps red in its lowest byte. This is therefore the
// pixel colour of OleColor 0x0000FF, and 0xFF0000 is blue.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Black = qRgb(0, 0, 0);
} // namespace

// Each test gets a new sheet rig from init(). A test first stores its script in onText or onShadow
// and its answers in fontAnswer and colorAnswer, then presses a face's button. The dialog that
// opens reaches the answerer, which runs the script on it; the script fills in the dialog and
// closes it, and the test then checks the document. The scripts must be set before the press,
// because the dialog has come and gone by the time press() returns.
class TextDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<sheetrig::SheetRig> w;
    // Run on the text dialog whenever it is opened through the seam; when empty, the dialog is
    // answered without being touched.
    std::function<void(Form3 *)> onText;
    // The same for the shadow dialog. When that is opened from the text dialog, this script runs
    // nested inside onText.
    std::function<void(Form6 *)> onShadow;
    // What the font dialog answers: an invalid value means Cancel, otherwise a map with name and
    // size and, where wanted, bold and color.
    QVariant fontAnswer;
    // What the colour dialog answers, again with an invalid value for Cancel. It is read at the
    // moment of the question, so a script may change it between two clicks.
    QVariant colorAnswer;

    // The button is given as a pointer to a member of FaceControls, so one helper serves editText
    // and addText on any face. The click is synchronous: the slot, the dialog and the scripts have
    // all run when it returns.
    void press(Face face, QPushButton *FaceControls::*button)
    {
        w->showPage(face);
        (w->faces[face].*button)->click();
    }

    // Forces a paint at once and then delivers what is still queued. Tests use it to show that a
    // redraw does not put picked values back to the stored ones.
    static void repaintNow(QWidget *wdg)
    {
        wdg->update();
        wdg->repaint();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // The application state is global and outlives a test. A test that loads the text dialog
        // without closing it leaves DialogOpen raised, so the state is renewed before the rig is
        // built.
        App() = AppState();
        w = std::make_unique<sheetrig::SheetRig>(sheetrig::SheetRig::Parts::WithFaces);
        w->doc.setBackColorOf(Face::Disk, 0xFFFFFF);
        // The text dialog copies this font when it is first loaded, which happens later in the
        // test. The odd size and the bold face make the copy easy to recognise: 14.25 points is
        // what a new text must start with.
        QFont f(Family);
        f.setPointSizeF(14.25);
        f.setBold(true);
        w->faces[Face::Inner].view->surface().Font = f;
        w->makeTexts();
        w->texts->install();
        // Qt Test runs all test functions on one object, and the scripts capture locals of their
        // test by reference. Left in place, they would refer to variables that no longer exist.
        onText = {};
        onShadow = {};
        fontAnswer = QVariant();
        colorAnswer = QVariant();
        // Sorts the questions by kind. The two dialog kinds run their script, font and color hand
        // back the prepared answers, and all else gets an invalid value.
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("dialog:Form3")) {
                if (onText)
                    onText(qobject_cast<Form3 *>(q.detail.value<QWidget *>()));
            } else if (q.kind == QLatin1String("dialog:Form6")) {
                if (onShadow)
                    onShadow(qobject_cast<Form6 *>(q.detail.value<QWidget *>()));
            } else if (q.kind == QLatin1String("font")) {
                return fontAnswer;
            } else if (q.kind == QLatin1String("color")) {
                return colorAnswer;
            }
            return {};
        });
    }

    void cleanup()
    {
        // The answerer captures this object and calls its scripts, so it is taken out before the
        // rig goes.
        seam::setAnswerer({});
        w.reset();
        // Neither dialog may outlive the rig. The text dialog takes its font when first loaded, so
        // one left over would carry this test's font into the next.
        QVERIFY(!Form3::loaded());
        QVERIFY(!Form6::loaded());
    }

    void readCdInfoButtonOpensTheCdDatabase()
    {
        // Without a CD drive the database window says so and does not open.
        const auto saved = CDDB::drivesSource();
        // drivesSource() gives access to the stored function itself, so assigning here replaces
        // the list of drives for the whole program until the saved one is put back.
        CDDB::drivesSource() = [] { return QStringList(); };
        QStringList asked;
        // Takes the place of the answerer from init(): it notes each question as "kind:text" and
        // answers OK, so the message box returns at once.
        seam::setAnswerer([&asked](const seam::Question &q) -> QVariant {
            asked << q.kind + QLatin1Char(':') + q.text;
            return int(seam::vbOK);
        });
        Form3 &dlg = Form3::instance();
        dlg.Command6->click();
        // Put back before the checks, since a failing QVERIFY leaves the function at once and
        // later tests would then run without drives.
        CDDB::drivesSource() = saved;
        QVERIFY(asked.contains(QStringLiteral("msgbox:") + ResString(1149)));
        // Only the start is compared, because the question's text follows the kind after a colon
        // and does not matter here.
        for (const QString &a : asked)
            QVERIFY(!a.startsWith(QStringLiteral("dialog:CDDB")));
    }

    void controlsCarryTheirNamesAndCaptionIds_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tag");
        // Each entry is "name:tag" and the first is the window itself. "Command2:1043" expects the
        // tag 1043; "Command1:" expects an empty one.
        const QStringList f3 = {"Form3:1041", "Command2:1043", "Command3:1044", "Command4:1092", "Command5:1005",
                                "Command6:1138", "Frame1:1042", "Frame2:1108", "Check1:1116", "Command1:",
                                "Text1:", "Picture1:", "Picture2:"};
        const QStringList f6 = {"Form6:1108", "Command1:1115", "CancelButton:1044", "Frame1:1109", "Option1:1110",
                                "Option2:1111", "Option3:1112", "Option4:1113", "Label1:1114", "OKButton:",
                                "Text1:", "Picture1:"};
        // section(':', 0, 0) takes the part before the colon and section(':', 1) the rest, which
        // is an empty string for an entry that ends in the colon.
        for (const QString &e : f3)
            QTest::newRow(qPrintable("Form3 " + e)) << "Form3" << e.section(':', 0, 0) << e.section(':', 1);
        for (const QString &e : f6)
            QTest::newRow(qPrintable("Form6 " + e)) << "Form6" << e.section(':', 0, 0) << e.section(':', 1);
    }
    void controlsCarryTheirNamesAndCaptionIds()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, tag);
        QWidget *win = window == QLatin1String("Form3") ? static_cast<QWidget *>(&Form3::instance())
                                                        : static_cast<QWidget *>(&Form6::instance());
        // findChild() looks at descendants and not at the widget it is called on, so the row for
        // the window itself needs its own case.
        QWidget *c = control == window ? win : win->findChild<QWidget *>(control);
        QVERIFY2(c, qPrintable(control));
        // A property that is not set reads as an empty string, so the rows with an empty tag also
        // pass for a control that has no Tag at all.
        QCOMPARE(c->property("Tag").toString(), tag);
    }

    void textDialogDesign()
    {
        // instance() loads the dialog without a button press, so what follows is its state before
        // it has been given any text object.
        Form3 &dlg = Form3::instance();
        QVERIFY(App().DialogOpen); // raised when it is first loaded
        QCOMPARE(dlg.Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(dlg.Command4->isEnabled()); // Load MP3 Info
        QVERIFY(dlg.Command6->isEnabled());  // Read CD info
        // Shadow setup is out of reach until the Enable box is ticked;
        // enableBoxDrivesShadowAndSetup() covers the switch.
        QVERIFY(!dlg.Command5->isEnabled());
        QVERIFY(!dlg.Check1->isChecked());
        QVERIFY(dlg.Picture2->isHidden());
        // The sample starts with the front inner view's name, size and boldness.
        QCOMPARE(dlg.sampleFont().family(), Family);
        QCOMPARE(dlg.sampleFont().pointSizeF(), 14.25);
        QVERIFY(dlg.sampleFont().bold());
        QVERIFY(!dlg.sampleFont().italic());
    }

    void firstLoadTakesTheDesignFont()
    {
        // A window as built, its front inner view untouched (the window gives
        // the view its font; the rig only copies it).
        w.reset();
        // The dialog must not be loaded yet: it takes over the font at its first load, and one
        // loaded earlier would still show the rig's.
        QVERIFY(!Form3::loaded());
        const auto win = std::make_unique<Form2>();
        // Comes before Form3::instance(), so that the dialog's first load finds this window's text
        // editor rather than the rig's.
        win->InstallTextEditor();
        Form3 &dlg = Form3::instance();
        const QFont f = dlg.sampleFont();
        // QFont keeps the family that was asked for, installed or not. The family used for drawing
        // comes from QFontInfo below and may differ.
        QCOMPARE(f.family(), QStringLiteral("Times New Roman"));
        QCOMPARE(f.pointSizeF(), 14.25);
        QVERIFY(f.bold());
        // Drawn with a real serif family of the same metrics where available.
        const QString drawn = QFontInfo(f).family();
        const QString serif = QFontDatabase::families().contains(QStringLiteral("Liberation Serif"))
                                  ? QStringLiteral("Liberation Serif")
                                  : QStringLiteral("DejaVu Serif");
        // The substitute matters only where Times New Roman is not installed. Where it is, the
        // drawn family is left unchecked.
        if (!QFontDatabase::families().contains(QStringLiteral("Times New Roman")))
            QCOMPARE(drawn, serif);
        // The substitute must really have a bold face in use, not just a request for one.
        QVERIFY(QFontInfo(f).bold());
    }

    void enableBoxDrivesShadowAndSetup()
    {
        Form3 &dlg = Form3::instance();
        dlg.Check1->setChecked(true);
        QCOMPARE(dlg.draft().ShadowOn, VbTrue);
        QVERIFY(dlg.Command5->isEnabled());
        // The third state of the box counts as off: the draft loses its shadow and the setup
        // button is disabled, just as when the box is cleared.
        dlg.Check1->setCheckState(Qt::PartiallyChecked);
        QCOMPARE(dlg.draft().ShadowOn, VbFalse);
        QVERIFY(!dlg.Command5->isEnabled());
    }

    // The font picked in the dialog is given up by Cancel, even when the window
    // was repainted in between; a shadow change stays.
    void cancelAfterFontChangeRestoresFont()
    {
        putSelected(*w, Face::Front, object(QStringLiteral("Title")));
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Serif")},
                                 {QStringLiteral("size"), 36},
                                 {QStringLiteral("bold"), true},
                                 {QStringLiteral("color"), 0x0000FFu}};
        // A QVERIFY or QCOMPARE that fails inside the script returns from the script alone. The
        // flag is set on its last line, so it also shows that the script ran, and ran to its end.
        bool checked = false;
        onText = [&](Form3 *dlg) {
            QVERIFY(dlg);
            // The seam answers the font question within this click, so the sample already shows
            // the picked font on the next line.
            dlg->Command2->click();
            QCOMPARE(dlg->sampleFont().family(), QStringLiteral("DejaVu Serif"));
            QCOMPARE(dlg->sampleFont().pointSizeF(), 36.0);
            QCOMPARE(dlg->sampleColor(), OleColor(0x0000FF));
            repaintNow(dlg);
            dlg->Text1->setPlainText(QStringLiteral("changed"));
            dlg->Check1->setChecked(true);
            // Cancel hides the dialog and also puts its own text box and sample back to the
            // object's values, which can still be read here because the window is kept.
            dlg->Command3->click();
            QVERIFY(dlg->isHidden());
            QCOMPARE(dlg->Text1->toPlainText(), QStringLiteral("Title"));
            QCOMPARE(dlg->sampleFont().family(), Family);
            QCOMPARE(dlg->sampleFont().pointSizeF(), 12.0);
            QVERIFY(!dlg->sampleFont().bold());
            QCOMPARE(dlg->sampleColor(), OleColor(0));
            checked = true;
        };
        press(Face::Front, &FaceControls::editText);
        QVERIFY(checked);
        const TextItem &it = w->doc.texts(Face::Front)[1];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("Title"));
        QCOMPARE(it.FontName.trimmed(), Family);
        QCOMPARE(it.FontSize, 12.0f);
        QCOMPARE(it.FontBold, VbFalse);
        QCOMPARE(it.ForeColor, OleColor(0));
        // This field comes from the Enable box ticked before Cancel. All the other fields checked
        // here are back at the object's values.
        QCOMPARE(it.ShadowOn, VbTrue);
        QVERIFY(!App().DialogOpen);
    }

    void cancelledFontDialogChangesNothing()
    {
        Form3 &dlg = Form3::instance();
        // A copy, so the comparison below is with the font as it was before the click.
        const QFont before = dlg.sampleFont();
        const OleColor colour = dlg.sampleColor();
        dlg.Command2->click(); // fontAnswer invalid: Cancel
        QCOMPARE(dlg.sampleFont(), before);
        QCOMPARE(dlg.sampleColor(), colour);
    }

    // With the real dialogs: the font dialog opened from a new text's dialog
    // and left with Escape (from the field that has the focus) changes
    // nothing, so the new text takes the design's 14.25 points.
    void escapedRealFontDialogKeepsTheDesignSize()
    {
        // Without an answerer the real modal dialogs open, and each click that opens one blocks
        // until it is closed. The function that will close it therefore has to be registered with
        // onModal before the click.
        seam::setAnswerer({});
        bool missed = false, fontSeen = false;
        QString focused;
        // Inside this function w is the dialog passed in and hides the member w; after it, w is
        // the rig again.
        onModal("Form3", [&](QWidget *w) {
            auto *dlg = static_cast<Form3 *>(w);
            onModal("FontColorDialog", [&](QWidget *fd) {
                fontSeen = true;
                QWidget *target = QApplication::focusWidget();
                // Escape has to go to the font dialog. If nothing has the focus, or a widget of
                // another window has it, the key is sent to the dialog itself.
                if (!target || target->window() != fd)
                    target = fd;
                // Kept for the failure message below, since a single field may treat Escape
                // differently from the dialog around it.
                focused = target->metaObject()->className();
                QTest::keyClick(target, Qt::Key_Escape);
            }, &missed);
            dlg->Command2->click();
            dlg->Text1->setPlainText(QStringLiteral("after Escape"));
            dlg->Command1->click();
        }, &missed);
        press(Face::Inner, &FaceControls::addText);
        QVERIFY(!missed);
        QVERIFY(fontSeen);
        QCOMPARE(w->doc.textCount(Face::Inner), 1);
        const TextItem &it = w->doc.texts(Face::Inner)[1];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("after Escape"));
        // 14.25 has an exact float form, so the plain comparison holds. Any rounding to whole
        // points on the way would show up as 14.
        QVERIFY2(it.FontSize == 14.25f, qPrintable(QStringLiteral("%1 pt after Escape in %2").arg(it.FontSize).arg(focused)));
        QCOMPARE(it.FontName.trimmed(), Family);
        QCOMPARE(it.FontBold, VbTrue);
    }

    // The real font dialog left with OK and no change: a family drawn here
    // with a substitute (Times New Roman with Liberation Serif) stays the
    // family, and the size comes back in whole points.
    void unchangedRealFontDialogKeepsTheFamily()
    {
        // Set before the text dialog is first loaded, so the new text starts with this family in
        // place of the one from init().
        w->faces[Face::Inner].view->surface().Font.setFamily(QStringLiteral("Times New Roman"));
        seam::setAnswerer({});
        bool missed = false, fontSeen = false;
        QString shown;
        onModal("Form3", [&](QWidget *wd) {
            auto *dlg = static_cast<Form3 *>(wd);
            onModal("FontColorDialog", [&](QWidget *fd) {
                fontSeen = true;
                if (auto *box = fd->findChild<QFontComboBox *>(QStringLiteral("fontCombo")))
                    shown = box->currentFont().family();
                // If the button box is not found, the dialog is rejected so that its modal loop
                // ends. The test then fails on the size, which stays 14.25, instead of hanging.
                auto *buttons = fd->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                if (buttons)
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                else
                    static_cast<QDialog *>(fd)->reject();
            }, &missed);
            dlg->Command2->click();
            dlg->Text1->setPlainText(QStringLiteral("unchanged font"));
            dlg->Command1->click();
        }, &missed);
        press(Face::Inner, &FaceControls::addText);
        QVERIFY(!missed);
        QVERIFY(fontSeen);
        // The font box must show the substitute here, otherwise the check of the stored name
        // further down would prove nothing.
        if (!QFontDatabase::families().contains(QStringLiteral("Times New Roman")))
            QVERIFY2(shown != QLatin1String("Times New Roman"), qPrintable(shown));
        QCOMPARE(w->doc.textCount(Face::Inner), 1);
        const TextItem &it = w->doc.texts(Face::Inner)[1];
        QCOMPARE(it.FontName.trimmed(), QStringLiteral("Times New Roman"));
        // The start size of 14.25 points has become 14, which also shows that the dialog was left
        // with OK: Escape keeps 14.25.
        QCOMPARE(it.FontSize, 14.0f);
        QCOMPARE(it.FontBold, VbTrue);
    }

    // The text box has the focus at every opening of the dialog, not only at
    // the first: typed keys land in it although a button of the dialog had
    // the focus when it last closed.
    void textBoxHasTheFocusAtEveryOpening_data()
    {
        QTest::addColumn<QStringList>("pressed"); // clicked, in order, at the first opening
        // The last button in each row closes the dialog; the ones before it just move the focus
        // away from the text box.
        QTest::newRow("OK") << QStringList{QStringLiteral("Command1")};
        QTest::newRow("Cancel") << QStringList{QStringLiteral("Command3")};
        QTest::newRow("Enable, then OK") << QStringList{QStringLiteral("Check1"), QStringLiteral("Command1")};
        QTest::newRow("Font, then Cancel") << QStringList{QStringLiteral("Command2"), QStringLiteral("Command3")};
    }
    void textBoxHasTheFocusAtEveryOpening()
    {
        QFETCH(QStringList, pressed);
        QStringList focused; // the focus widget at each opening
        QString typed;
        onText = [&](Form3 *dlg) {
            // Focus means something only in an active window. If activation does not come, the
            // note put in the list makes the comparison at the end fail with a readable reason.
            if (!QTest::qWaitForWindowActive(dlg)) {
                focused << QStringLiteral("(not active)");
                return;
            }
            QWidget *f = QApplication::focusWidget();
            focused << (f ? f->objectName() : QStringLiteral("(none)"));
            // The script runs once for each opening, and the length of the list tells which one
            // this is. The first clicks the row's buttons, the second types.
            if (focused.size() == 1) {
                dlg->Text1->setPlainText(QStringLiteral("first"));
                // A simulated mouse click is used here because it can move the focus to the
                // button, as a user's click does; click() would leave the focus where it was.
                for (const QString &name : pressed)
                    QTest::mouseClick(control<QAbstractButton>(*dlg, name), Qt::LeftButton);
                return;
            }
            // Typed as a user types: to the window, which hands the keys to its focus.
            for (char ch : QByteArrayLiteral("typed"))
                QTest::keyClick(dlg->windowHandle(), ch);
            // Read before OK. It must be exactly "typed", so this also shows that "first" from the
            // earlier opening was cleared.
            typed = dlg->Text1->toPlainText();
            dlg->Command1->click();
        };
        press(Face::Front, &FaceControls::addText);
        QCOMPARE(focused.size(), 1);
        press(Face::Front, &FaceControls::addText);
        QCOMPARE(focused, (QStringList{QStringLiteral("Text1"), QStringLiteral("Text1")}));
        QCOMPARE(typed, QStringLiteral("typed"));
        // The rows ending in OK have stored "first" as well and so hold two texts, the Cancel rows
        // one. last() finds the new text in both cases.
        QCOMPARE(w->doc.texts(Face::Front).last().Text.trimmed(), QStringLiteral("typed"));
    }

    void frameCloseCountsAsCancel()
    {
        putSelected(*w, Face::Back, object(QStringLiteral("Back text")));
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans Mono")}, {QStringLiteral("size"), 40}};
        Form3 *seen = nullptr;
        onText = [&](Form3 *dlg) {
            seen = dlg;
            dlg->Command2->click();
            dlg->Text1->setPlainText(QStringLiteral("not wanted"));
            // close() returns true when the window accepted being closed; it is the same path as
            // the close button of the frame.
            QVERIFY(dlg->close());
        };
        press(Face::Back, &FaceControls::editText);
        QVERIFY(seen);
        // The same window is hidden and used again, not deleted, so a pointer to it stays good
        // between openings within a test.
        QCOMPARE(Form3::loaded(), seen); // kept, hidden
        QVERIFY(seen->isHidden());
        QVERIFY(!App().DialogOpen);
        const TextItem &it = w->doc.texts(Face::Back)[1];
        QCOMPARE(it.Text.trimmed(), QStringLiteral("Back text"));
        QCOMPARE(it.FontName.trimmed(), Family);
        QCOMPARE(it.FontSize, 12.0f);

        // A new text after a closed dialog: nothing is added.
        onText = [](Form3 *dlg) {
            // The text given up at the previous closing must not come back for a new one.
            QVERIFY(dlg->Text1->toPlainText().isEmpty());
            dlg->Text1->setPlainText(QStringLiteral("typed"));
            dlg->close();
        };
        press(Face::Back, &FaceControls::addText);
        // Still just the object from putSelected().
        QCOMPARE(w->doc.textCount(Face::Back), int(1));
    }

    // A colour picked in the shadow dialog survives a repaint and is stored by OK.
    void shadowDialogKeepsPickedColour()
    {
        putSelected(*w, Face::Inner, object(QStringLiteral("Shadowed")));
        colorAnswer = 0xFF0000u;
        onShadow = [](Form6 *dlg) {
            QVERIFY(dlg);
            // object() leaves the distance at TextItem's default, which is 0; a text added through
            // the dialog starts with 100 instead.
            QCOMPARE(dlg->Text1->text(), QStringLiteral("0"));
            dlg->Command1->click();
            QCOMPARE(dlg->EditColor, OleColor(0xFF0000));
            // The options count from 1 and the directions from 0, so Option4 gives direction 3,
            // Option1 direction 0.
            dlg->Option4->click();
            dlg->Text1->setText(QStringLiteral("250"));
            repaintNow(dlg);
            QCOMPARE(dlg->EditColor, OleColor(0xFF0000));
            QCOMPARE(dlg->EditDir, std::int16_t(3));
            QCOMPARE(dlg->Text1->text(), QStringLiteral("250"));
            dlg->OKButton->click();
            QVERIFY(dlg->isHidden());
        };
        onText = [](Form3 *dlg) {
            // The tick has to come first: Command5 is disabled without it, and click() on a
            // disabled button does nothing.
            dlg->Check1->setChecked(true);
            // Opens the shadow dialog and returns after onShadow has closed it. Its values are
            // then in the text dialog's draft, and the OK on the next line takes them to the face.
            dlg->Command5->click();
            dlg->Command1->click();
        };
        press(Face::Inner, &FaceControls::editText);
        const TextItem &it = w->doc.texts(Face::Inner)[1];
        QCOMPARE(it.ShadowOn, VbTrue);
        QCOMPARE(it.ShadowColor, OleColor(0xFF0000));
        QCOMPARE(it.ShadowDir, std::int16_t(3));
        QCOMPARE(it.ShadowDist, 250);
    }

    void shadowDialogCancelStoresNothing()
    {
        TextItem draft = object(QStringLiteral("Shadowed"));
        draft.ShadowOn = VbTrue;
        draft.ShadowDir = 2;
        draft.ShadowColor = 0x00FF00;
        draft.ShadowDist = 40;
        colorAnswer = 0x0000FFu;
        // Counts the openings, to choose between the two ways of leaving the dialog and to prove
        // that both took place.
        int round = 0;
        onShadow = [&](Form6 *dlg) {
            ++round;
            // Every opening shows the stored values.
            QCOMPARE(dlg->Text1->text(), QStringLiteral("40"));
            QVERIFY(dlg->Option3->isChecked());
            QCOMPARE(dlg->EditColor, OleColor(0x00FF00));
            QCOMPARE(dlg->EditDir, std::int16_t(2));
            // The first round changes colour, direction and distance and then cancels. The second
            // round must open with the old values again, which the checks above confirm.
            if (round == 1) {
                dlg->Command1->click();
                dlg->Option1->click();
                dlg->Text1->setText(QStringLiteral("7"));
                dlg->CancelButton->click();
            } else {
                colorAnswer = QVariant(); // a cancelled colour dialog keeps the colour
                dlg->Command1->click();
                QCOMPARE(dlg->EditColor, OleColor(0x00FF00));
                dlg->close(); // the frame: nothing stored
            }
        };
        // Called directly, without the text dialog. Each call returns when its dialog has closed,
        // so the draft can be a local variable.
        Form6::instance().EditShadowOf(draft);
        Form6::instance().EditShadowOf(draft);
        QCOMPARE(round, 2);
        QCOMPARE(draft.ShadowOn, VbTrue);
        QCOMPARE(draft.ShadowDir, std::int16_t(2));
        QCOMPARE(draft.ShadowColor, OleColor(0x00FF00));
        QCOMPARE(draft.ShadowDist, 40);
        QVERIFY(Form6::loaded());
    }

    void shadowDistanceFromTheBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("stored");
        // The rows fix how the box is read: blanks are skipped, the longest number at the start
        // counts, and no number gives 0. Halves go to the even neighbour, so 2.5 gives 2 and 3.5
        // gives 4.
        QTest::newRow("plain") << "100" << 100;
        QTest::newRow("half down to even") << "2.5" << 2;
        QTest::newRow("half up to even") << "3.5" << 4;
        QTest::newRow("negative") << "-7" << -7;
        QTest::newRow("blanks inside") << " 1 2" << 12;
        QTest::newRow("trailing letters") << "12px" << 12;
        QTest::newRow("exponent") << "1.5e2" << 150;
        QTest::newRow("letters only") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("comma is no decimal point") << "2,9" << 2;
        // Values outside 32 bits stop at the nearest limit instead of wrapping round. The last row
        // overflows even a double and still ends at the upper limit.
        QTest::newRow("too large") << "1e20" << std::numeric_limits<std::int32_t>::max();
        QTest::newRow("too small") << "-1e20" << std::numeric_limits<std::int32_t>::min();
        QTest::newRow("beyond double") << "1e999" << std::numeric_limits<std::int32_t>::max();
    }
    void shadowDistanceFromTheBox()
    {
        QFETCH(QString, box);
        QFETCH(int, stored);
        onShadow = [box](Form6 *dlg) {
            dlg->Text1->setText(box);
            dlg->OKButton->click();
        };
        TextItem draft = object(QStringLiteral("Shadowed"));
        draft.ShadowDir = 1;
        draft.ShadowColor = 0x00FF00;
        // 55 is the result of no row, so a 0 for "abc" or for an empty box was really written and
        // is not a leftover.
        draft.ShadowDist = 55;
        Form6::instance().EditShadowOf(draft);
        QCOMPARE(draft.ShadowDist, stored);
        // OK stores the direction and colour it shows, here the draft's own.
        QCOMPARE(draft.ShadowDir, std::int16_t(1));
        QCOMPARE(draft.ShadowColor, OleColor(0x00FF00));
        // The shadow dialog's OK does not switch the shadow on; that is left to the Enable box of
        // the text dialog.
        QCOMPARE(draft.ShadowOn, VbFalse);
    }

    void shadowPreviewShowsTheShadowLetter_data()
    {
        QTest::addColumn<int>("dir");
        QTest::addColumn<int>("dx"); // -1 left, +1 right
        QTest::addColumn<int>("dy"); // -1 up (cut off), +1 down
        // Each row pairs a direction with the sides on which the shadow must show: direction 0 is
        // left and below, direction 3 right and below.
        QTest::newRow("S/W") << 0 << -1 << 1;
        QTest::newRow("N/W") << 1 << -1 << -1;
        QTest::newRow("N/E") << 2 << 1 << -1;
        QTest::newRow("S/E") << 3 << 1 << 1;
    }
    void shadowPreviewShowsTheShadowLetter()
    {
        QFETCH(int, dir);
        QFETCH(int, dx);
        QFETCH(int, dy);
        Form6 &dlg = Form6::instance();
        // A large letter in a known family gives both colours plenty of pixels to measure.
        dlg.Picture1->surface().Font = QFont(Family, 72);
        TextItem draft;
        draft.ShadowColor = 0x0000FF; // red
        draft.ShadowDir = std::int16_t(dir);
        draft.ShadowDist = 100;
        QRect red, black;
        onShadow = [&](Form6 *d6) {
            // The picture is taken while the dialog is open and showing this draft, and before
            // Cancel closes it.
            const QImage img = d6->Picture1->surface().image();
            red = inkOf(img, Red);
            black = inkOf(img, Black);
            d6->CancelButton->click();
        };
        dlg.EditShadowOf(draft);
        QVERIFY(!red.isNull());
        QVERIFY(!black.isNull());
        // The letter covers part of its shadow, so the whole red box cannot be compared. The side
        // towards which the shadow is moved stays visible, and just that edge is checked.
        if (dx < 0)
            QVERIFY(red.left() < black.left());
        else
            QVERIFY(red.right() > black.right());
        if (dy > 0)
            QVERIFY(red.bottom() > black.bottom());
        else
            QVERIFY(red.top() < black.top());
    }

    // The sample is drawn as the face draws: the shadow only with the Enable
    // box ticked, offset on every line.
    void sampleShowsShadowWhenEnabled()
    {
        Form3 &dlg = Form3::instance();
        TextItem draft;
        // Two equal lines, so that a shadow moved on the first line alone can be told from one
        // moved on both.
        draft.Text = QStringLiteral("MM\r\nMM");
        draft.FontName = Family;
        draft.FontSize = 24;
        draft.ForeColor = 0x000000;
        draft.ShadowColor = 0x0000FF;
        draft.ShadowDir = 3; // south-east
        draft.ShadowDist = 100;
        dlg.setDraft(draft);
        QCOMPARE(dlg.sampleFont().family(), Family);
        QCOMPARE(dlg.sampleFont().pointSizeF(), 24.0);
        // If the box is already clear, setChecked() changes nothing and sends no signal, so
        // UpdatePic() is called to be sure of a new drawing.
        dlg.Check1->setChecked(false);
        dlg.UpdatePic();
        QVERIFY(inkOf(dlg.Picture1->surface().image(), Red).isNull());

        dlg.Check1->setChecked(true); // redraws
        const QImage img = dlg.Picture1->surface().image();
        const QRect black = inkOf(img, Black);
        const QRect red = inkOf(img, Red);
        QVERIFY(!red.isNull());
        QVERIFY(red.right() > black.right());
        QVERIFY(red.bottom() > black.bottom());
        // The second line of the shadow starts to the right of the second line of the text.
        const int lineTwo = black.top() + black.height() * 3 / 4;
        // One row of pixels is cut out. The edges of the whole picture would pass even if only the
        // first line had its shadow moved.
        const QImage row = img.copy(0, lineTwo, img.width(), 1);
        const QRect redRow = inkOf(row, Red), blackRow = inkOf(row, Black);
        QVERIFY(!blackRow.isNull());
        QVERIFY(!redRow.isNull());
        QVERIFY(redRow.right() > blackRow.right());
    }

    // While the text dialog is up, the font dialog, the text box, the Enable
    // box and the shadow dialog change only the draft; the face's object
    // changes when the dialog is closed. OK stores the whole draft; Cancel
    // gives up the text, font and colour, while the shadow switched on and set
    // up meanwhile is stored.
    void dialogsEditOnlyTheDraft_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void dialogsEditOnlyTheDraft()
    {
        QFETCH(bool, ok);
        // Serves both as the object put on the face and as the reference for the comparisons. Its
        // shadow differs from the picked one in every field, so each change can be seen.
        TextItem before = object(QStringLiteral("Title"));
        before.ShadowOn = VbFalse;
        before.ShadowDir = 1;
        before.ShadowColor = 0x00FF00;
        before.ShadowDist = 40;
        putSelected(*w, Face::Front, before);
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans Mono")},
                                 {QStringLiteral("size"), 30},
                                 {QStringLiteral("bold"), true},
                                 {QStringLiteral("color"), 0x0000FFu}};
        colorAnswer = 0xFF0000u;
        bool shadowSeen = false, textSeen = false;
        onShadow = [&](Form6 *d6) {
            // It opens with the draft's shadow.
            QCOMPARE(d6->Text1->text(), QStringLiteral("40"));
            QVERIFY(d6->Option2->isChecked());
            QCOMPARE(d6->EditColor, OleColor(0x00FF00));
            d6->Command1->click();
            d6->Option4->click();
            d6->Text1->setText(QStringLiteral("250"));
            d6->OKButton->click();
            // Checked straight after the shadow dialog's OK: the new shadow has gone to the draft,
            // and the face's object must still be as it was.
            QVERIFY2(differences(w->doc.texts(Face::Front)[1], before).isEmpty(),
                     qPrintable(differences(w->doc.texts(Face::Front)[1], before)));
            shadowSeen = true;
        };
        onText = [&](Form3 *dlg) {
            // The draft is a copy of the object.
            const TextItem &draft = dlg->draft();
            QCOMPARE(draft.Text.raw(), QStringLiteral("Title"));
            QCOMPARE(draft.FontName.raw(), Family);
            QCOMPARE(draft.FontSize, 12.0f);
            QCOMPARE(draft.ForeColor, OleColor(0));
            QCOMPARE(draft.ShadowOn, VbFalse);
            QCOMPARE(draft.ShadowDir, std::int16_t(1));
            QCOMPARE(draft.ShadowColor, OleColor(0x00FF00));
            QCOMPARE(draft.ShadowDist, 40);
            dlg->Command2->click();
            // The text box separates lines with a line feed alone; the draft must hold carriage
            // return and line feed, as the next checks show.
            dlg->Text1->setPlainText(QStringLiteral("changed\nline"));
            dlg->Check1->setChecked(true);
            dlg->Command5->click();
            // Everything is in the draft, nothing yet in the object.
            QCOMPARE(draft.Text.raw(), QStringLiteral("changed\r\nline"));
            QCOMPARE(draft.FontName.raw(), QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(draft.FontSize, 30.0f);
            QCOMPARE(draft.FontBold, VbTrue);
            QCOMPARE(draft.ForeColor, OleColor(0x0000FF));
            QCOMPARE(draft.ShadowOn, VbTrue);
            QCOMPARE(draft.ShadowDir, std::int16_t(3));
            QCOMPARE(draft.ShadowColor, OleColor(0xFF0000));
            QCOMPARE(draft.ShadowDist, 250);
            QVERIFY2(differences(w->doc.texts(Face::Front)[1], before).isEmpty(),
                     qPrintable(differences(w->doc.texts(Face::Front)[1], before)));
            (ok ? dlg->Command1 : dlg->Command3)->click();
            textSeen = true;
        };
        press(Face::Front, &FaceControls::editText);
        QVERIFY(textSeen);
        QVERIFY(shadowSeen);

        // The shadow fields change in both rows, because Cancel does not undo them. Text, font and
        // colour are added for OK alone.
        TextItem expected = before;
        expected.ShadowOn = VbTrue;
        expected.ShadowDir = 3;
        expected.ShadowColor = 0xFF0000;
        expected.ShadowDist = 250;
        if (ok) {
            expected.Text = QStringLiteral("changed\r\nline");
            expected.FontName = QStringLiteral("DejaVu Sans Mono");
            expected.FontSize = 30;
            expected.FontBold = VbTrue;
            expected.ForeColor = 0x0000FF;
        }
        const TextItem &it = w->doc.texts(Face::Front)[1];
        QVERIFY2(differences(it, expected).isEmpty(), qPrintable(differences(it, expected)));
        QCOMPARE(w->doc.textCount(Face::Front), 1);
        QVERIFY(!App().DialogOpen);
    }

    // Cancel leaves the face's object as it was, and the next draft starts
    // from it again; a colour picked in the font dialog and a shadow changed
    // in the shadow dialog but cancelled there never reach the object.
    void cancelledChangesDoNotReachTheModel()
    {
        TextItem before = object(QStringLiteral("Title"));
        // Set to values that neither object() nor a new text has, so that the later checks can
        // tell where italic and the grey colour came from.
        before.FontItalic = VbTrue;
        before.ForeColor = 0x808080;
        before.ShadowOn = VbTrue;
        before.ShadowDir = 2;
        before.ShadowColor = 0x00FF00;
        before.ShadowDist = 40;
        putSelected(*w, Face::Inner, before);
        // This answer has no entry for bold or italic, unlike those in the other tests.
        fontAnswer = QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Serif")},
                                 {QStringLiteral("size"), 36},
                                 {QStringLiteral("color"), 0x0000FFu}};
        colorAnswer = 0xFF00FFu;
        int shadows = 0;
        onShadow = [&](Form6 *d6) {
            ++shadows;
            d6->Command1->click();
            d6->Option1->click();
            d6->Text1->setText(QStringLiteral("7"));
            d6->CancelButton->click();
        };
        onText = [&](Form3 *dlg) {
            QVERIFY(dlg->Check1->isChecked());
            dlg->Command2->click();
            QCOMPARE(dlg->draft().ForeColor, OleColor(0x0000FF));
            dlg->Command5->click();
            // The shadow dialog was left with Cancel, so the draft keeps direction 2, green and 40
            // although all three were changed in the dialog.
            QCOMPARE(dlg->draft().ShadowDir, std::int16_t(2));
            QCOMPARE(dlg->draft().ShadowColor, OleColor(0x00FF00));
            QCOMPARE(dlg->draft().ShadowDist, 40);
            dlg->Text1->setPlainText(QStringLiteral("not wanted"));
            dlg->Command3->click();
        };
        press(Face::Inner, &FaceControls::editText);
        // One opening shows that the changes above were really made, and that the unchanged object
        // is not due to a script that never ran.
        QCOMPARE(shadows, 1);
        QVERIFY2(differences(w->doc.texts(Face::Inner)[1], before).isEmpty(),
                 qPrintable(differences(w->doc.texts(Face::Inner)[1], before)));

        // The next edit's draft is the object as it was; OK without changes keeps it.
        TextItem seen;
        onText = [&](Form3 *dlg) {
            // A copy, as it is compared after the dialog has closed and its draft may have
            // changed.
            seen = dlg->draft();
            dlg->Command1->click();
        };
        press(Face::Inner, &FaceControls::editText);
        QVERIFY2(differences(seen, before).isEmpty(), qPrintable(differences(seen, before)));
        QVERIFY2(differences(w->doc.texts(Face::Inner)[1], before).isEmpty(),
                 qPrintable(differences(w->doc.texts(Face::Inner)[1], before)));

        // A new text after the cancelled edit starts with the object's font
        // and colour (the dialog's last ones) and a new text's shadow; a
        // cancelled add stores nothing.
        onText = [&](Form3 *dlg) {
            seen = dlg->draft();
            dlg->Command2->click();
            dlg->Text1->setPlainText(QStringLiteral("typed"));
            dlg->Command3->click();
        };
        press(Face::Inner, &FaceControls::addText);
        // A new text mixes two sources: font, size, italic and colour come from the object edited
        // last, while the text is empty and the shadow has its starting values: off, direction 0,
        // 0xC0C0C0 and 100.
        QCOMPARE(seen.Text.raw(), QString());
        QCOMPARE(seen.FontName.raw(), Family);
        QCOMPARE(seen.FontSize, 12.0f);
        QCOMPARE(seen.FontItalic, VbTrue);
        QCOMPARE(seen.ForeColor, OleColor(0x808080));
        QCOMPARE(seen.ShadowOn, VbFalse);
        QCOMPARE(seen.ShadowDir, std::int16_t(0));
        QCOMPARE(seen.ShadowColor, OleColor(0xC0C0C0));
        QCOMPARE(seen.ShadowDist, 100);
        QCOMPARE(w->doc.textCount(Face::Inner), 1);
        // A cancelled add also leaves the selection on the object that was selected before.
        QCOMPARE(w->faces[Face::Inner].frame->viewState().selText, std::int16_t(1));
        // The font dialog had just made the draft red; Cancel has put the grey back, so the red
        // does not pass on to the next new text.
        QCOMPARE(Form3::loaded()->draft().ForeColor, OleColor(0x808080));
        QVERIFY2(differences(w->doc.texts(Face::Inner)[1], before).isEmpty(),
                 qPrintable(differences(w->doc.texts(Face::Inner)[1], before)));
    }

    void okLowersDialogOpenAndKeepsTheWindow()
    {
        onText = [](Form3 *dlg) {
            // Raised while the dialog is up; the check after the press shows that OK lowers it
            // again.
            QVERIFY(App().DialogOpen);
            dlg->Text1->setPlainText(QStringLiteral("x"));
            dlg->Command1->click();
        };
        press(Face::Disk, &FaceControls::addText);
        QVERIFY(!App().DialogOpen);
        // Checked before the next line, which follows the pointer: loaded() gives null when there
        // is no dialog.
        QVERIFY(Form3::loaded());
        QVERIFY(Form3::loaded()->isHidden());
        QCOMPARE(w->doc.textCount(Face::Disk), int(1));
    }
};

QTEST_MAIN(TextDialogsTest)
#include "tst_textdialogs.moc"
