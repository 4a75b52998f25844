// CdlgEx with the real dialogs (no answerer), driven offscreen: the font dialog
// with its colour button, the file dialog's case-blind filters and starting
// folder, and the print dialog's print-to-file name check.

#include "WindowControls.h"
#include "model/AppState.h"
#include "TestSupport.h"
#include "dialogs/AppPrinter.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/FontColorDialog.h"
#include "model/FontSubstitutes.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// The names the dialog lists, once it lists `expected` of them (the folder
// arrives asynchronously) or 5 s have passed.
QStringList listedNames(QFileDialog *fd, int expected)
{
    // listView is the object name inside Qt's own file dialog. Without it the result is an empty
    // list, which then fails the caller's comparison.
    auto *view = fd->findChild<QListView *>(QStringLiteral("listView"));
    if (!view)
        return {};
    // Callers compare the names, so a timeout shows there.
    (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= expected; }, 5000);
    QTest::qWait(50); // a name beyond the expected ones would show here
    QStringList names;
    // The model is a tree of the file system, so rows are counted and read below the view's root
    // index, which is the folder on show.
    for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
        names << view->model()->index(i, 0, view->rootIndex()).data().toString();
    // Sorting makes the result independent of the order in which the dialog shows the files.
    names.sort();
    return names;
}

} // namespace

// Opens the real dialogs behind CdlgEx and works them as a user would. A Show call does not return
// until its dialog has closed, so a test first hands onModal a handler that finds the widgets,
// changes them and closes the dialog. Handlers mostly store what they saw in locals, which are
// checked after the Show call: a QVERIFY inside a lambda would leave the lambda, not the test. The
// missed flag is checked before those locals are trusted.
class TstCdlgReal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        seam::setAnswerer({});
        QVERIFY(m_tmp.isValid());
        // The names cover the extension in both cases, another extension and none.
        // openDialogMatchesAnyCase expects exactly these four under "All files", so a file left in
        // m_tmp by a test before it would break that list.
        for (const char *n : {"a.swp", "b.SWP", "c.txt", "noext"}) {
            QFile f(m_tmp.filePath(QString::fromLatin1(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    // Drops the AppFolder that openDialogMatchesAnyCase sets, so that it does not become the
    // starting folder of a later test.
    void init() { App() = AppState(); }

    void fontDialogWithColour();
    void fontDialogCancelled();
    void fontDialogKeepsTheFamilyItShowsASubstituteFor_data();
    void fontDialogKeepsTheFamilyItShowsASubstituteFor();
    void openDialogMatchesAnyCase();
    void pictureChooserTakesPngAndTypedNames_data();
    void pictureChooserTakesPngAndTypedNames();
    void saveDialogKeepsNameAndPrompt_data();
    void saveDialogKeepsNameAndPrompt();
    void printDialogFileName();

private:
    QTemporaryDir m_tmp;
};

// Checks both directions in one opening: the presets must show in the widgets, and the changes
// made there must come back in the CdlgEx fields. The colour dialog opens on top of the font
// dialog, so its handler is set up inside the font dialog's handler.
void TstCdlgReal::fontDialogWithColour()
{
    CdlgEx c;
    c.flags = 257;
    c.FontName = QStringLiteral("DejaVu Sans");
    c.FontSize = 12;
    c.Italic = true;
    // The high bit marks an index into the system colours, so the dialog gets a preset that is not
    // made of red, green and blue bytes.
    c.RGBResult = 0x80000008; // system colour preset

    bool missed = false;
    QString seenFamily, seenSize, title;
    bool seenItalic = false;
    OleColor colourBeforeOk = 0;
    bool colourDialogSeen = false;
    onModal("FontColorDialog", [&](QWidget *w) {
        auto *fd = static_cast<FontColorDialog *>(w);
        title = fd->windowTitle();
        auto *family = fd->findChild<QFontComboBox *>(QStringLiteral("fontCombo"));
        auto *size = fd->findChild<QComboBox *>(QStringLiteral("sizeCombo"));
        auto *bold = fd->findChild<QCheckBox *>(QStringLiteral("boldCheck"));
        auto *italic = fd->findChild<QCheckBox *>(QStringLiteral("italicCheck"));
        auto *underline = fd->findChild<QCheckBox *>(QStringLiteral("underlineCheck"));
        auto *colour = fd->findChild<QPushButton *>(QStringLiteral("colorButton"));
        auto *buttons = fd->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // Rejecting keeps ShowFont from waiting for ever on a dialog that nobody closes; the
        // checks after it then fail, as nothing was recorded.
        if (!family || !size || !bold || !italic || !underline || !colour || !buttons) {
            fd->reject();
            return;
        }
        // The presets are read before the first change, or the checks would see the test's own
        // input.
        seenFamily = family->currentFont().family();
        seenSize = size->currentText();
        seenItalic = italic->isChecked();

        family->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
        // Selecting the text lets 10.5 replace the 12; without it the digits would be typed into
        // the old number.
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("10.5"));
        // Space toggles a focused check box, so Bold and Underline go on here, while Italic,
        // preset to on, goes off.
        QTest::keyClick(bold, Qt::Key_Space);
        QTest::keyClick(underline, Qt::Key_Space);
        QTest::keyClick(italic, Qt::Key_Space); // off again

        // This has to be in place before the colour button is clicked, because that click is held
        // up by the colour dialog.
        onModal("QColorDialog", [&](QWidget *cw) {
            colourDialogSeen = true;
            auto *cd = static_cast<QColorDialog *>(cw);
            cd->setCurrentColor(QColor(0x12, 0x34, 0x56));
            auto *bb = cd->findChild<QDialogButtonBox *>();
            if (bb && bb->button(QDialogButtonBox::Ok))
                QTest::mouseClick(bb->button(QDialogButtonBox::Ok), Qt::LeftButton);
            else
                cd->accept();
        }, &missed);
        QTest::mouseClick(colour, Qt::LeftButton); // returns when the colour dialog closes
        // Taken while the font dialog is still open, so a wrong colour can be traced to the button
        // or to the hand-over after OK.
        colourBeforeOk = fd->color();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }, &missed);
    c.ShowFont();

    QVERIFY(!missed);
    QVERIFY(colourDialogSeen);
    QCOMPARE(title, QStringLiteral("Font"));
    // The dialog opened on the preset.
    QCOMPARE(seenFamily, QStringLiteral("DejaVu Sans"));
    QCOMPARE(seenSize, QStringLiteral("12"));
    QVERIFY(seenItalic);
    // And handed the choice back.
    QVERIFY(!c.Cancel());
    // An OleColor keeps red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give
    // 0x00563412, the reverse of the usual web order.
    QCOMPARE(colourBeforeOk, OleColor(0x00563412));
    QCOMPARE(c.FontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(c.FontSize, 10); // 10.5 points read back as 10
    QVERIFY(c.Bold);
    QVERIFY(c.Underline);
    QVERIFY(!c.Italic);
    // StrikeThru was neither preset nor touched and must not come back set by the other changes.
    QVERIFY(!c.StrikeThru);
    QCOMPARE(c.RGBResult, OleColor(0x00563412));
}

// Bold is ticked before Cancel so that there is a change to throw away. Afterwards Cancel() is
// true and the fields still hold their presets.
void TstCdlgReal::fontDialogCancelled()
{
    CdlgEx c;
    c.FontName = QStringLiteral("DejaVu Sans");
    c.FontSize = 14;
    c.RGBResult = 0x000000FF;
    bool missed = false;
    onModal("FontColorDialog", [&](QWidget *w) {
        if (auto *bold = w->findChild<QCheckBox *>(QStringLiteral("boldCheck")))
            QTest::keyClick(bold, Qt::Key_Space);
        auto *buttons = w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    }, &missed);
    c.ShowFont();
    QVERIFY(!missed);
    QVERIFY(c.Cancel());
    QVERIFY(!c.Bold);
    QCOMPARE(c.FontSize, 14);
    QCOMPARE(c.FontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(c.RGBResult, OleColor(0x000000FF));
}

// The family box lists installed families only: a preset family that is not
// installed shows as what stands in for it. OK without another pick, or
// Cancel, gives back the preset family; a family picked in the box is taken.
void TstCdlgReal::fontDialogKeepsTheFamilyItShowsASubstituteFor_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("pick"); // a family picked in the box, or none
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("substituted"); // shown as another family here
    for (const char *f : {"Times New Roman", "Arial", "Courier New", "No Such Family Here", "DejaVu Sans"}) {
        const QString family = QString::fromLatin1(f);
        // A family with classic substitutes is expected to show under another name. For the others
        // the flag is false and the test leaves out that check, but still wants the preset name
        // back.
        const bool classic = !ClassicFontSubstitutes(family).isEmpty();
        // The expected name is the preset itself for OK and Cancel alike; with five families this
        // makes ten rows.
        QTest::addRow("%s, OK", f) << family << QString() << true << family << classic;
        QTest::addRow("%s, Cancel", f) << family << QString() << false << family << classic;
    }
    // In the rows with a pick, the picked family must win over the preset, although the preset was
    // shown as a substitute.
    QTest::newRow("Times New Roman, DejaVu Serif picked") << QStringLiteral("Times New Roman")
                                                          << QStringLiteral("DejaVu Serif") << true
                                                          << QStringLiteral("DejaVu Serif") << true;
    QTest::newRow("Arial, DejaVu Sans Mono picked") << QStringLiteral("Arial") << QStringLiteral("DejaVu Sans Mono")
                                                    << true << QStringLiteral("DejaVu Sans Mono") << true;
}

// Opens the font dialog once per data row, notes the family it shows, picks another if the row
// names one, and closes it with OK or Cancel.
void TstCdlgReal::fontDialogKeepsTheFamilyItShowsASubstituteFor()
{
    QFETCH(QString, family);
    QFETCH(QString, pick);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    QFETCH(bool, substituted);
    CdlgEx c;
    c.FontName = family;
    c.FontSize = 14;
    bool missed = false;
    QString shown;
    onModal("FontColorDialog", [&](QWidget *w) {
        auto *box = w->findChild<QFontComboBox *>(QStringLiteral("fontCombo"));
        auto *buttons = w->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!box || !buttons) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        // Read before the pick, so this is the family the dialog chose to show for the preset.
        shown = box->currentFont().family();
        if (!pick.isEmpty())
            box->setCurrentFont(QFont(pick));
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    }, &missed);
    c.ShowFont();
    QVERIFY(!missed);
    // A classic family shows as its substitute where it is not installed
    // (the row then tests what it says).
    if (substituted && QFontDatabase::families().contains(family))
        QSKIP("The family is installed on this machine.");
    if (substituted)
        QVERIFY2(shown != family, qPrintable(shown));
    QCOMPARE(c.Cancel(), !ok);
    // For "Times New Roman, OK" the box showed another family, yet the name that comes back is
    // still Times New Roman. Returning the box's content would silently change the font.
    QCOMPARE(c.FontName, expected);
    // The size was not touched, so it must survive whatever happens to the family.
    QCOMPARE(c.FontSize, 14);
}

void TstCdlgReal::openDialogMatchesAnyCase()
{
    // Empty InitDir: the dialog starts in the program folder.
    App().AppFolder = m_tmp.path() + QLatin1Char('/');
    CdlgEx c;
    // The filter is a list of label and pattern pairs with bars between them, here with a lone
    // blank after the last bar. The pattern is in capitals, yet it has to list a.swp as well as
    // b.SWP.
    c.Filter = QStringLiteral("Sleevewright Project file (SWP)|*.SWP| ");
    bool missed = false;
    QString dir;
    QStringList listed, filters;
    onModal("QFileDialog", [&](QWidget *w) {
        auto *fd = static_cast<QFileDialog *>(w);
        dir = fd->directory().absolutePath();
        filters = fd->nameFilters();
        // Two names should pass the filter. A wrongly listed c.txt would turn up as a third and
        // fail the comparison.
        listed = listedNames(fd, 2);
        auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *bb = fd->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!edit || !bb) {
            fd->reject();
            return;
        }
        // Only the bare name is typed; the dialog has to complete it with its current folder.
        QTest::keyClicks(edit, QStringLiteral("a.swp"));
        QTest::mouseClick(bb->button(QDialogButtonBox::Open), Qt::LeftButton);
        if (fd->isVisible())
            fd->reject(); // the click did not take: the checks below fail
    }, &missed);
    c.ShowOpen();
    QVERIFY(!missed);
    QCOMPARE(dir, QDir(m_tmp.path()).absolutePath());
    QCOMPARE(filters, QtNameFilters(c.Filter));
    QCOMPARE(listed, (QStringList{"a.swp", "b.SWP"}));
    QVERIFY(!c.Cancel());
    // filename comes back as the full path, while FileTitle holds the name alone.
    QCOMPARE(c.filename, QDir(m_tmp.path()).filePath(QStringLiteral("a.swp")));
    QCOMPARE(c.FileTitle, QStringLiteral("a.swp"));

    // "All files (*.*)" lists everything, also a name without an extension;
    // a cancel leaves the name as it was.
    c.Filter = QStringLiteral("Image file (JPG,GIF,BMP)|*.JPG;*.GIF;*.BMP;*.JPEG|All files (*.*)|*.*");
    // FilterIndex counts from 1, so 2 selects "All files", the second pair. Taken from 0 it would
    // point past the end.
    c.FilterIndex = 2;
    onModal("QFileDialog", [&](QWidget *w) {
        auto *fd = static_cast<QFileDialog *>(w);
        listed = listedNames(fd, 4);
        fd->reject();
    }, &missed);
    c.ShowOpen();
    QVERIFY(!missed);
    QCOMPARE(listed, (QStringList{"a.swp", "b.SWP", "c.txt", "noext"}));
    QVERIFY(c.Cancel());
    // The same CdlgEx is used again, so the name still there after the cancel is the one chosen in
    // the first opening.
    QCOMPARE(c.filename, QDir(m_tmp.path()).filePath(QStringLiteral("a.swp")));
}

void TstCdlgReal::pictureChooserTakesPngAndTypedNames_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<bool>("fullPath");
    // Both languages are run because the filter text is a resource string that depends on the
    // language. A typed full path and a typed bare name take different ways through Qt's dialog.
    QTest::newRow("English, full path") << 0 << true;
    QTest::newRow("English, name in the folder") << 0 << false;
    QTest::newRow("Italian, full path") << kItalianOffset << true;
    QTest::newRow("Italian, name in the folder") << kItalianOffset << false;
}

void TstCdlgReal::pictureChooserTakesPngAndTypedNames()
{
    QFETCH(int, lang);
    QFETCH(bool, fullPath);
    // The offset must be set before ResString is called, as it decides which language's text is
    // returned.
    SetLangOffset(lang);
    QTemporaryDir pics;
    QVERIFY(pics.isValid());
    // A folder of its own keeps these names out of m_tmp. Three pictures should be listed, with
    // PNG in both cases; d.tif and e.txt should stay hidden.
    for (const char *n : {"a.jpg", "b.png", "c.PNG", "d.tif", "e.txt"}) {
        QFile f(pics.filePath(QString::fromLatin1(n)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    CdlgEx c;
    c.Filter = ResString(1059);
    c.InitDir = pics.path();
    const QString hidden = pics.filePath(QStringLiteral("d.tif"));

    // PNG files are listed with the other pictures; a typed name of a file
    // that the filter hides is taken all the same.
    bool missed = false;
    bool openEnabled = false;
    QStringList listed;
    onModal("QFileDialog", [&](QWidget *w) {
        auto *fd = static_cast<QFileDialog *>(w);
        listed = listedNames(fd, 3);
        auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *bb = fd->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!edit || !bb) {
            fd->reject();
            return;
        }
        // With either form of input the result must be the same full path, so the bare d.tif has
        // to be resolved against InitDir.
        QTest::keyClicks(edit, fullPath ? hidden : QStringLiteral("d.tif"));
        // Lets the dialog react to the typed text before the state of its Open button is read.
        QApplication::processEvents();
        openEnabled = bb->button(QDialogButtonBox::Open)->isEnabled();
        QTest::keyClick(edit, Qt::Key_Return);
        if (fd->isVisible())
            fd->reject(); // not taken: the checks below fail
    }, &missed);
    c.ShowOpen();
    QVERIFY(!missed);
    QCOMPARE(listed, (QStringList{"a.jpg", "b.png", "c.PNG"}));
    QVERIFY(openEnabled);
    QVERIFY(!c.Cancel());
    QCOMPARE(c.filename, hidden);

    // A typed name of a file that does not exist is still refused. (A full
    // path passes through folders as it is typed, for which Qt's dialog keeps
    // Open enabled to enter them; its own check then refuses a missing file.)
    if (!fullPath) {
        // Takes away the path accepted in the first opening, so that the second does not start
        // from d.tif.
        c.filename.clear();
        // Starts as true, the failing value: if the widgets are not found, the check for a
        // disabled button fails instead of passing by accident.
        openEnabled = true;
        onModal("QFileDialog", [&](QWidget *w) {
            auto *fd = static_cast<QFileDialog *>(w);
            auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *bb = fd->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            if (edit && bb) {
                QTest::keyClicks(edit, QStringLiteral("none.tif"));
                QApplication::processEvents();
                openEnabled = bb->button(QDialogButtonBox::Open)->isEnabled();
            }
            // The dialog is cancelled on purpose here; the disabled Open button is what this part
            // is about.
            fd->reject();
        }, &missed);
        c.ShowOpen();
        QVERIFY(!missed);
        QVERIFY(!openEnabled);
        QVERIFY(c.Cancel());
    }
    // Puts English back after the Italian rows.
    SetLangOffset(0);
}

void TstCdlgReal::saveDialogKeepsNameAndPrompt_data()
{
    QTest::addColumn<int>("flags");
    // Bit 2 of the flags asks for the overwrite question: 0 & 2 is 0, so no question, while 2 & 2
    // and 6 & 2 are both 2. The value 6 shows that another bit beside it does not matter.
    QTest::newRow("flags 0") << 0;
    QTest::newRow("flags 2") << 2;
    QTest::newRow("flags 6") << 6;
}

void TstCdlgReal::saveDialogKeepsNameAndPrompt()
{
    QFETCH(int, flags);
    CdlgEx c;
    c.Filter = QStringLiteral("All files (*.*)|*.*|CD Layout Setup (SWL)|*.SWL");
    c.InitDir = m_tmp.path();
    // No file of this name exists in m_tmp, so accepting cannot stop at an overwrite question,
    // even with the flag set.
    c.filename = QStringLiteral("config.swl");
    c.flags = flags;
    bool missed = false;
    QString typed, afterSwitch;
    bool confirms = false;
    onModal("QFileDialog", [&](QWidget *w) {
        auto *fd = static_cast<QFileDialog *>(w);
        auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        typed = edit ? edit->text() : QString();
        // at(1) counts from 0 and is the SWL filter. Switching filters can make Qt rewrite the
        // extension, so config.SWL passes the later comparison, while config.swl.SWL would not.
        fd->selectNameFilter(QtNameFilters(c.Filter).at(1)); // the name's extension stays readable
        afterSwitch = edit ? edit->text() : QString();
        // The option is worded the other way round, hence the negation: confirms is true when Qt
        // would ask before overwriting.
        confirms = !fd->testOption(QFileDialog::DontConfirmOverwrite);
        // QFileDialog makes accept protected; through the QDialog base it can be called from here.
        static_cast<QDialog *>(fd)->accept();
    }, &missed);
    c.ShowSave();
    QVERIFY(!missed);
    QCOMPARE(typed, QStringLiteral("config.swl"));
    QCOMPARE(afterSwitch.compare(QStringLiteral("config.swl"), Qt::CaseInsensitive), 0);
    QCOMPARE(confirms, (flags & 2) != 0);
    QVERIFY(!c.Cancel());
    QCOMPARE(QFileInfo(c.filename).fileName().compare(QStringLiteral("config.swl"), Qt::CaseInsensitive), 0);
    QCOMPARE(QFileInfo(c.filename).absolutePath(), QDir(m_tmp.path()).absolutePath());
}

// Opens the print dialog twice on the same CdlgEx: first with a file name that must be refused,
// then with a usable one. The refusal has to leave the shared printer as it was.
void TstCdlgReal::printDialogFileName()
{
    ResetAppPrinter();
    QPrinter &p = AppPrinter();
    p.setOutputFileName(QString());
    // Kept for the comparison after the refusal, where the 4 copies entered in the dialog must not
    // have reached the printer.
    const int copiesBefore = p.copyCount();

    // Accepted with the file name Qt leaves when nothing is typed: refused.
    CdlgEx c;
    bool missed = false;
    QString offered, message;
    QStringList printers;
    onModal("QPrintDialog", [&](QWidget *w) {
        if (auto *combo = w->findChild<QComboBox *>(QStringLiteral("printers")))
            for (int i = 0; i < combo->count(); ++i)
                printers << combo->itemText(i);
        if (auto *fn = w->findChild<QLineEdit *>(QStringLiteral("filename")))
            offered = fn->text();
        if (auto *copies = w->findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(4);
        // Set up before the dialog is accepted, since accepting it is what leads to the message
        // about the file name.
        onModal("QMessageBox", [&](QWidget *mw) {
            message = static_cast<QMessageBox *>(mw)->text();
            static_cast<QMessageBox *>(mw)->accept();
        }, &missed);
        static_cast<QDialog *>(w)->accept();
    }, &missed);
    c.ShowPrinter();
    QVERIFY(!missed);
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is installed: the dialog does not start on print to file");
    // No printer installed: printing to a file is still offered, and the name Qt
    // leaves untyped (the home folder with a trailing "/") is refused.
    QVERIFY2(printers.contains(QStringLiteral("Print to File (PDF)")), qPrintable(printers.join(',')));
    // PrintFileProblem gives the text of the objection, or an empty string if there is none. The
    // message box must show that same text for the name the dialog offered.
    QVERIFY2(!PrintFileProblem(offered).isEmpty(), qPrintable(offered));
    QVERIFY(c.Cancel());
    QCOMPARE(message, PrintFileProblem(offered));
    // Neither the copies nor the file name may be applied once the name has been refused.
    QCOMPARE(p.copyCount(), copiesBefore);
    QVERIFY(p.outputFileName().isEmpty());

    // A real file name is taken, with the copies.
    const QString out = m_tmp.filePath(QStringLiteral("sheet.pdf"));
    // The refused attempt must not spoil the next one: Cancel() was true and has to be false again
    // after this opening.
    onModal("QPrintDialog", [&](QWidget *w) {
        if (auto *fn = w->findChild<QLineEdit *>(QStringLiteral("filename")))
            fn->setText(out);
        if (auto *copies = w->findChild<QSpinBox *>(QStringLiteral("copies")))
            copies->setValue(2);
        static_cast<QDialog *>(w)->accept();
    }, &missed);
    c.ShowPrinter();
    QVERIFY(!missed);
    QVERIFY(!c.Cancel());
    QCOMPARE(p.outputFileName(), out);
    // The number of copies is wanted in both places, in the CdlgEx field that callers read and on
    // the shared printer.
    QCOMPARE(c.Copies, 2);
    QCOMPARE(p.copyCount(), 2);
    QCOMPARE(c.Orientation, 1);
    // When printing to a file there is no printer to name, so the field is empty.
    QCOMPARE(c.PrinterName, QString());
}

QTEST_MAIN(TstCdlgReal)
#include "tst_cdlg_real.moc"
