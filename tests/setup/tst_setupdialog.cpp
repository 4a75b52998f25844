// The label setup dialog driven through QTest, with the dialog seam answering
// its message boxes and file dialogs.
#include "TestSupport.h"
#include "model/AppState.h"
#include "FakeFaces.h"
#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"
#include "model/LabelGeometry.h"
#include "model/LayoutSetupFile.h"
#include "setup/SetupDialog.h"

#include <QtTest>
#include <QtWidgets>

namespace {
using G = LabelGeometry;

using testsupport::pointLocale;

// A file that can't be opened gives "<missing>" and an empty file gives an empty array, so a
// failed comparison tells the two apart.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Each test runs one dialog against three things it shares with the fixture. Edits in the boxes go
// to m_geometry, applied sizes arrive in m_faces, and questions pass through the seam to m_reply
// and are logged in m_asked. QtTest uses the same object for all tests, so init() has to reset
// these members and cleanup() has to take the dialog down.
class TestSetupDialog : public QObject {
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;
    LabelGeometry m_geometry;
    FakeFaces m_faces;
    frmOptions *m_dlg = nullptr;
    // Questions in the order asked since init(), so m_asked[0] is the first one of the test.
    QList<seam::Question> m_asked;
    // Looked up again at each question, so a test can assign a new reply halfway through without
    // registering the answerer again.
    std::function<QVariant(const seam::Question &)> m_reply;

    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
    // Gives null for an unknown name, and the tests mostly use the result unchecked, so a renamed
    // box shows up as a crash here.
    QLineEdit *box(const char *name) { return m_dlg->findChild<QLineEdit *>(QLatin1String(name)); }
    QWidget *child(const QString &name) { return m_dlg->findChild<QWidget *>(name); }
    QTabBar *tabs() { return m_dlg->findChild<QTabBar *>(QStringLiteral("tbsOptions")); }
    QPushButton *button(const char *name) { return m_dlg->findChild<QPushButton *>(QLatin1String(name)); }
    QRadioButton *option(const char *name) { return m_dlg->findChild<QRadioButton *>(QLatin1String(name)); }
    QStringList kinds() const
    {
        QStringList k;
        for (const seam::Question &q : m_asked)
            k << q.kind;
        return k;
    }
    void showDialog()
    {
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    }
    // Types into a box as the user does.
    void retype(QLineEdit *b, const QString &text)
    {
        b->setFocus();
        // With everything selected, a single Backspace empties the box. An empty text therefore
        // leaves it empty, which the "empty size" row of okRefusesBadValues relies on.
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Backspace);
        QTest::keyClicks(b, text);
    }

private slots:
    // Qt then points its standard paths at test locations, so a run stays out of the user's own
    // settings and data folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        // Must come before the dialog is built: the default locale affects QLocale objects created
        // afterwards, and the expected texts, such as ".78740", should not depend on the machine.
        QLocale::setDefault(pointLocale());
        // The application state is global. Without this reset a DialogOpen left set by one test
        // would carry over to the next.
        App() = AppState();
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // The tests for default.swl and the factory file put their files here and expect the
        // dialog to find them through AppFolder.
        App().AppFolder = folder();
        m_geometry.resetToBuiltin();
        m_faces = FakeFaces();
        m_asked.clear();
        // By default message boxes are answered OK, while file dialogs get an invalid QVariant,
        // which stands for the user cancelling.
        m_reply = [](const seam::Question &q) -> QVariant {
            return q.kind == QLatin1String("msgbox") ? QVariant(int(seam::vbOK)) : QVariant();
        };
        seam::setAnswerer([this](const seam::Question &q) {
            // Logged before the reply runs, so a question is in m_asked whatever the reply does.
            m_asked << q;
            return m_reply(q);
        });
        m_dlg = new frmOptions(m_geometry, &m_faces);
    }
    void cleanup()
    {
        // The dialog goes first, while the answerer is still set. The answerer captures this
        // fixture and is cleared next, and the temporary folder is removed with its files last.
        delete m_dlg;
        m_dlg = nullptr;
        seam::setAnswerer({});
        delete m_dir;
        m_dir = nullptr;
    }

    void controlsCarryTheirNamesAndIds()
    {
        QCOMPARE(m_dlg->property("Tag").toString(), QStringLiteral("1089"));
        const QList<QPair<const char *, const char *>> tagged = {
            {"cmdCancel", "1044"}, {"Command4", "1004"}, {"Command3", "1087"}, {"Command2", "1085"},
            {"Command1", "1050"}, {"Option1", "1077"}, {"Option2", "1078"}, {"Frame1", "1076"},
            {"Frame6_0", "1049"}, {"Frame6_1", "1048"}, {"Frame6_2", "1045"}, {"Frame6_3", "1072"},
            {"Frame6_4", "1075"}, {"Frame6_5", "1079"}, {"Frame6_6", "1081"}, {"Frame6_7", "1080"},
            {"Frame6_8", "1084"}};
        for (const auto &[name, id] : tagged) {
            QWidget *w = child(QLatin1String(name));
            QVERIFY2(w, name);
            QCOMPARE(w->property("Tag").toString(), QLatin1String(id));
        }
        QCOMPARE(button("cmdOK")->text(), QStringLiteral("OK"));
        QVERIFY(button("cmdOK")->isDefault());
        // Goes through all fields, so a new field needs a box with the name from boxName(), the
        // built-in text, and a parent frame that matches frameIndex(). The frame matters because
        // switching tabs shows and hides whole frames.
        for (int f = 0; f < G::FieldCount; ++f) {
            QLineEdit *b = m_dlg->findChild<QLineEdit *>(G::boxName(G::Field(f)));
            QVERIFY(b);
            QCOMPARE(b->text(), G::builtinText(G::Field(f)));
            QCOMPARE(b->parentWidget()->objectName(),
                     QStringLiteral("Frame6_%1").arg(G::frameIndex(G::Field(f))));
        }
        // The box numbers have a gap here: Text16 and Text18 exist, Text17 must not.
        QVERIFY(!m_dlg->findChild<QLineEdit *>(QStringLiteral("Text17")));
        QCOMPARE(tabs()->count(), 3);
        QCOMPARE(tabs()->tabText(0), ResString(1001));
        QVERIFY(option("Option1")->isChecked());
    }

    void opensOnFrontTab()
    {
        showDialog();
        tabs()->setCurrentIndex(2);
        QVERIFY(child("Frame6_2")->isVisible());
        QVERIFY(!child("Frame6_0")->isVisible());
        // Hidden while tab 2 is current, so finding tab 0 afterwards proves that showing the
        // dialog selects it, not that it was there from the start.
        m_dlg->hide();
        showDialog();
        QCOMPARE(tabs()->currentIndex(), 0);
        // Frame1, which belongs to no single tab, is expected here on the first tab and again on
        // the second one below. The loop checks both directions: listed frames are visible and the
        // others are hidden.
        const QStringList shown = {"Frame6_0", "Frame6_3", "Frame6_4", "Frame1"};
        for (const QString &n : {"Frame6_0", "Frame6_1", "Frame6_2", "Frame6_3", "Frame6_4",
                                 "Frame6_5", "Frame6_6", "Frame6_7", "Frame6_8", "Frame1"})
            QCOMPARE(child(n)->isVisible(), shown.contains(n));
        tabs()->setCurrentIndex(1);
        for (const QString &n : {"Frame6_1", "Frame6_5", "Frame6_6", "Frame6_7", "Frame1"})
            QVERIFY2(child(n)->isVisible(), qPrintable(n));
        QVERIFY(!child("Frame6_0")->isVisible());
        // Showing the dialog does not raise DialogOpen.
        QVERIFY(!App().DialogOpen);
    }

    void ctrlTabWraps()
    {
        showDialog();
        QWidget *focus = box("Text4");
        focus->setFocus();
        // Starting from tab 0, three presses give 1, 2 and then 0, so the last one covers the wrap
        // from the end to the start.
        for (int expected : {1, 2, 0}) {
            // Cleared before each press, so the check below proves that this key press raised the
            // flag and not an earlier one.
            App().DialogOpen = false;
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(tabs()->currentIndex(), expected);
            QVERIFY(App().DialogOpen);
        }
        tabs()->setCurrentIndex(2);
        App().DialogOpen = false;
        // Shift+Tab can arrive as Key_Tab with Shift or as Key_Backtab, so both are sent. Neither
        // may move the tab, yet both still count as key presses and raise DialogOpen.
        QTest::keyClick(m_dlg, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(m_dlg, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs()->currentIndex(), 2);
        QVERIFY(App().DialogOpen);
        // Any key raises it, also one the dialog does nothing with.
        App().DialogOpen = false;
        QTest::keyClick(box("Text7"), Qt::Key_Left);
        QVERIFY(App().DialogOpen);
    }

    // The filter judges single characters, not whole numbers. Digits and both decimal separators
    // pass, while a sign, an exponent or a blank does not. Text such as "1.2.3" can therefore be
    // typed and has to be caught on OK.
    void offsetKeyFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << "0123456789" << true;
        QTest::newRow("comma") << "," << true;
        QTest::newRow("point") << "." << true;
        QTest::newRow("minus") << "-" << false;
        QTest::newRow("plus") << "+" << false;
        QTest::newRow("e") << "e" << false;
        QTest::newRow("blank") << " " << false;
        QTest::newRow("letter") << "x" << false;
    }
    void offsetKeyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        showDialog();
        for (const char *name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
            QLineEdit *b = box(name);
            // The box starts empty, so a refused character must leave it empty and an accepted
            // text must appear unchanged.
            b->clear();
            b->setFocus();
            QTest::keyClicks(b, typed);
            QCOMPARE(b->text(), accepted ? typed : QString());
        }
        // Sizes take any text.
        QLineEdit *size = box("Text7");
        size->clear();
        QTest::keyClicks(size, typed);
        QCOMPARE(size->text(), typed);
        // Typed text reaches the geometry at once and unchecked, even "x". The geometry can thus
        // hold text that is no number until OK or a unit change refuses it.
        QCOMPARE(m_geometry.text(G::FrontWidth), typed);
    }

    void offsetBackspaceAndEditing()
    {
        showDialog();
        QLineEdit *b = box("Text4");
        b->setFocus();
        // Puts the cursor behind the "0" without selecting it, so the typing adds to it: "0"
        // becomes "01,5". Backspace then leaves "01,", and Delete at the start leaves "1,".
        b->end(false);
        QTest::keyClicks(b, "1,5");
        QCOMPARE(b->text(), QStringLiteral("01,5"));
        QTest::keyClick(b, Qt::Key_Backspace);
        QTest::keyClick(b, Qt::Key_Home);
        QTest::keyClick(b, Qt::Key_Delete);
        QCOMPARE(b->text(), QStringLiteral("1,"));
        // The unfinished number "1," is stored just as it stands in the box; nothing tidies it up
        // during editing.
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QStringLiteral("1,"));
    }

    // Cancel undoes offsets but not sizes: Text4 goes from 5 back to 0, while the width of 130
    // stays in the geometry. The faces are not touched, so that width is kept but not applied.
    void cancelPutsOffsetsBack()
    {
        showDialog();
        retype(box("Text4"), "5");
        retype(box("Text7"), "130");
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QStringLiteral("5"));
        App().DialogOpen = true;
        QTest::mouseClick(button("cmdCancel"), Qt::LeftButton);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QStringLiteral("0"));
        QCOMPARE(box("Text4")->text(), QStringLiteral("0"));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("130"));
        QCOMPARE(m_faces.calls, 0);
        QVERIFY(!App().DialogOpen);
    }

    void escapeAndCloseActAsCancel_data()
    {
        QTest::addColumn<bool>("viaClose");
        QTest::newRow("Esc") << false;
        QTest::newRow("window frame") << true;
    }
    void escapeAndCloseActAsCancel()
    {
        QFETCH(bool, viaClose);
        // Turns null if closing destroys the dialog. It must only be hidden, because it is shown
        // again further down and cleanup() still deletes it.
        QPointer<frmOptions> guard(m_dlg);
        showDialog();
        retype(box("Text5"), "7");
        retype(box("Text8"), "100");
        if (viaClose)
            QVERIFY(!m_dlg->close() || !m_dlg->isVisible());
        else
            QTest::keyClick(box("Text5"), Qt::Key_Escape);
        QVERIFY(guard);
        QVERIFY(!m_dlg->isVisible());
        QVERIFY(!App().DialogOpen);
        QCOMPARE(m_geometry.text(G::FrontOffsetH), QStringLiteral("0"));
        QCOMPARE(m_geometry.text(G::FrontHeight), QStringLiteral("100"));
        QCOMPARE(m_faces.calls, 0);
        // Shown again, it holds the same values.
        showDialog();
        QCOMPARE(box("Text8")->text(), QStringLiteral("100"));
    }

    // An offset changed before a repaint is remembered by that repaint.
    void repaintRetakesOffsets()
    {
        showDialog();
        retype(box("Text1"), "3");
        // Leaves the first tab, so that the return to tab 0 checked below shows that the repaint
        // took place.
        tabs()->setCurrentIndex(1);
        m_reply = [](const seam::Question &) { return QVariant(int(seam::vbNo)); };
        button("Command3")->click(); // a question over the dialog, answered No
        QCOMPARE(tabs()->currentIndex(), 0);
        m_dlg->reject();
        // Rejecting would normally bring back the "0" from the opening. The repaint in between
        // took "3" as the remembered offset, so "3" is what comes back.
        QCOMPARE(m_geometry.text(G::BackOffsetV), QStringLiteral("3"));
    }

    // The offsets remembered in millimetres come back as the same lengths in
    // inches.
    void cancelAfterUnitSwitch()
    {
        // Set before the dialog is shown, since showing it is what remembers the offsets. The
        // empty one comes back as "0" after the cancel.
        m_geometry.setText(G::FrontOffsetV, "10");
        m_geometry.setText(G::DiskOffsetH, "");
        showDialog();
        retype(box("Text4"), "20");
        QTest::mouseClick(option("Option2"), Qt::LeftButton);
        QVERIFY(option("Option2")->isChecked());
        QVERIFY(!m_geometry.unitIsMm());
        // Millimetres are divided by 25.4 and written with five decimals and no leading zero: 20
        // gives .78740 and the width of 121 gives 4.76378.
        QCOMPARE(box("Text4")->text(), QStringLiteral(".78740"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("4.76378"));
        button("cmdCancel")->click();
        QVERIFY(!m_geometry.unitIsMm());
        // The remembered 10 mm returns as 10 / 25.4 = .39370 and not as "10", which would now mean
        // ten inches. The unit itself is not put back by the cancel, and neither is the width.
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QStringLiteral(".39370"));
        QCOMPARE(m_geometry.text(G::DiskOffsetH), QStringLiteral("0"));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("4.76378"));

        // And back: remembered in inches, cancelled in millimetres.
        showDialog();
        QTest::mouseClick(option("Option1"), Qt::LeftButton);
        // .39370 inches is 9.99998 mm, so the way back has to round for the box to show "10"
        // again.
        QCOMPARE(box("Text4")->text(), QStringLiteral("10"));
        retype(box("Text4"), "99");
        button("cmdCancel")->click();
        QVERIFY(m_geometry.unitIsMm());
        QCOMPARE(m_geometry.text(G::FrontOffsetV), QStringLiteral("10"));
    }

    void clickingTheSelectedUnitConvertsNothing()
    {
        showDialog();
        // The spelling "121,0" is the probe: converting or reformatting the box would be likely to
        // change it, even with the length unchanged.
        retype(box("Text7"), "121,0");
        QTest::mouseClick(option("Option1"), Qt::LeftButton);
        QCOMPARE(box("Text7")->text(), QStringLiteral("121,0"));
        QVERIFY(m_asked.isEmpty());
    }

    void unitChangeWithBadBoxIsRefused()
    {
        showDialog();
        retype(box("Text15"), "12 mm");
        QTest::mouseClick(option("Option2"), Qt::LeftButton);
        QCOMPARE(kinds(), QStringList{"msgbox"});
        // The mask keeps the icon bits of the style, so the check is independent of which buttons
        // the message has.
        QCOMPARE(m_asked[0].style & 0x70, int(seam::vbExclamation));
        QVERIFY(m_asked[0].text.contains(QStringLiteral("12 mm")));
        QVERIFY(option("Option1")->isChecked());
        QVERIFY(!option("Option2")->isChecked());
        // The change is all or nothing. Text7 holds a valid 121 but must stay unconverted, or the
        // boxes would end up in mixed units.
        QVERIFY(m_geometry.unitIsMm());
        QCOMPARE(box("Text7")->text(), QStringLiteral("121"));
        QCOMPARE(tabs()->currentIndex(), 1); // the Back tab, where the box is
    }

    void okAppliesAndHides()
    {
        showDialog();
        retype(box("Text7"), "130");
        // The comma counts as a decimal separator although the default locale is the one set in
        // init(), so the disk height below is 120.5.
        retype(box("Text18"), "120,5");
        App().DialogOpen = true;
        button("cmdOK")->click();
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), int(QDialog::Accepted));
        QVERIFY(!App().DialogOpen);
        // The expected value has to use the float 56.7f widened to double. It differs from the
        // double 56.7 by about one part in 10^8, which is more than QCOMPARE tolerates for
        // doubles.
        QCOMPARE(m_faces.outer[Face::Front].width(), 130 * double(56.7f));
        QCOMPARE(m_faces.outer[Face::Disk].height(), 120.5 * double(56.7f));
        QVERIFY(m_asked.isEmpty());
    }

    void enterPressesOk()
    {
        showDialog();
        retype(box("Text10"), "125");
        // The line edit does not handle Return itself, so the dialog passes it to its default
        // button, cmdOK.
        QTest::keyClick(box("Text10"), Qt::Key_Return);
        QVERIFY(!m_dlg->isVisible());
        QCOMPARE(m_faces.outer[Face::Inner].width(), 125 * double(56.7f));
    }

    void okRefusesBadValues_data()
    {
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("text");
        // The tab that holds the bad box. OK must switch to it, so "abc" in Text15 moves the
        // dialog from tab 0 to tab 1.
        QTest::addColumn<int>("tab");
        QTest::newRow("letters") << "Text15" << "abc" << 1;
        QTest::newRow("empty size") << "Text18" << "" << 2;
        QTest::newRow("zero") << "Text9" << "0" << 0;
        QTest::newRow("too large") << "Text16" << "1000,5" << 1;
        QTest::newRow("two separators") << "Text12" << "6,5.1" << 1;
        // Possible in an offset box because the key filter lets each of these characters through
        // on its own.
        QTest::newRow("offset two separators") << "Text3" << "1.2.3" << 2;
    }
    void okRefusesBadValues()
    {
        QFETCH(QString, boxName);
        QFETCH(QString, text);
        QFETCH(int, tab);
        showDialog();
        retype(box(qPrintable(boxName)), text);
        button("cmdOK")->click();
        QCOMPARE(kinds(), QStringList{"msgbox"});
        QCOMPARE(m_asked[0].style & 0x70, int(seam::vbExclamation));
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(tabs()->currentIndex(), tab);
        // One bad box blocks the whole OK: no face receives a size, not even from the boxes that
        // are valid.
        QCOMPARE(m_faces.calls, 0);
    }

    // Save... offers "config.swl" every time; Load Setup then offers the
    // name chosen in that save.
    void saveOffersConfigSwl()
    {
        showDialog();
        const QString chosen = folder() + "mine.swl";
        m_reply = [chosen](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("msgbox")) // replace the file saved before
                return int(seam::vbYes);
            return q.kind == QLatin1String("save") ? QVariant(chosen) : QVariant();
        };
        retype(box("Text7"), "125");
        tabs()->setCurrentIndex(2);
        App().DialogOpen = false; // raised by the typing; Save... leaves it alone
        button("Command1")->click();
        QCOMPARE(kinds(), QStringList{"save"});
        QVariantMap d = m_asked[0].detail.toMap();
        QCOMPARE(d.value("fileName").toString(), QStringLiteral("config.swl"));
        QCOMPARE(d.value("filter").toString(), ResString(1058));
        QCOMPARE(d.value("flags").toInt(), 6);
        // The new width stands on a line of its own between CR LF pairs, so the match cannot come
        // from part of a longer number.
        QVERIFY(readFile(chosen).contains("\r\n125\r\n"));
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(m_faces.calls, 0);
        QVERIFY(!App().DialogOpen);

        button("Command1")->click();
        // The second save has mine.swl already chosen and on disk, yet it must still offer
        // config.swl. Its file dialog comes before the replace question, hence index 1.
        QCOMPARE(m_asked[1].detail.toMap().value("fileName").toString(), QStringLiteral("config.swl"));

        // Load Setup, cancelled: offers the saved name, raises DialogOpen only
        // while its file dialog is up, changes nothing.
        bool openWhileAsked = false;
        m_reply = [&openWhileAsked](const seam::Question &) {
            openWhileAsked = App().DialogOpen;
            return QVariant();
        };
        // Differs from the saved 125, so the cancelled load can be seen to leave 128 alone and the
        // real load to bring 125 back.
        retype(box("Text7"), "128");
        button("Command4")->click();
        QCOMPARE(m_asked.last().kind, QStringLiteral("open"));
        QCOMPARE(m_asked.last().detail.toMap().value("fileName").toString(), chosen);
        QCOMPARE(m_asked.last().detail.toMap().value("flags").toInt(), 0);
        QVERIFY(openWhileAsked);
        QVERIFY(!App().DialogOpen);
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("128"));

        // Load Setup with the saved file loads and applies it.
        m_reply = [chosen](const seam::Question &q) -> QVariant {
            return q.kind == QLatin1String("open") ? QVariant(chosen) : QVariant();
        };
        button("Command4")->click();
        QCOMPARE(box("Text7")->text(), QStringLiteral("125"));
        // Loading applies the sizes straight away, without OK, and leaves the dialog open.
        QCOMPARE(m_faces.outer[Face::Front].width(), 125 * double(56.7f));
        QVERIFY(m_dlg->isVisible());
        // No message may follow a successful load, so the file dialog is still the last question.
        QCOMPARE(m_asked.last().kind, QStringLiteral("open"));
    }

    void loadSetupReportsBadFile()
    {
        const QString file = folder() + "short.swl";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Sleeve-wright Configuration File V1\r\n0\r\n1\r\n2\r\n");
        f.close();
        showDialog();
        m_reply = [file](const seam::Question &q) -> QVariant {
            return q.kind == QLatin1String("open") ? QVariant(file) : QVariant(int(seam::vbOK));
        };
        button("Command4")->click();
        QCOMPARE(kinds(), (QStringList{"open", "msgbox"}));
        QVERIFY(m_asked[1].text.contains(QDir::toNativeSeparators(file)));
        QVERIFY(m_geometry.unitIsMm());
        QCOMPARE(box("Text4")->text(), QStringLiteral("0"));
        QCOMPARE(m_faces.calls, 0);
        QVERIFY(m_dlg->isVisible());
    }

    // Save as default saves, then says so; the faces keep their sizes.
    void saveAsDefault()
    {
        showDialog();
        retype(box("Text7"), "131");
        QByteArray atMessage;
        m_reply = [this, &atMessage](const seam::Question &) {
            // Read while the message is up, which proves the order: were the message shown before
            // saving, this would hold "<missing>".
            atMessage = readFile(folder() + "default.swl");
            return QVariant(int(seam::vbOK));
        };
        App().DialogOpen = true;
        button("Command2")->click();
        QCOMPARE(kinds(), QStringList{"msgbox"});
        QCOMPARE(m_asked[0].text, ResString(1086));
        QCOMPARE(m_asked[0].style & 0x70, int(seam::vbInformation));
        QVERIFY(atMessage.contains("\r\n131\r\n"));
        QVERIFY(!m_dlg->isVisible());
        QVERIFY(!App().DialogOpen);
        QCOMPARE(m_faces.calls, 0);
    }

    void saveAsDefaultFailure()
    {
        // A folder with the name of the file makes opening it for writing fail, without any need
        // for permissions.
        QVERIFY(QDir().mkpath(folder() + "default.swl"));
        showDialog();
        App().DialogOpen = true;
        button("Command2")->click();
        QCOMPARE(kinds(), QStringList{"msgbox"});
        QCOMPARE(m_asked[0].style & 0x70, int(seam::vbCritical));
        QVERIFY(m_asked[0].text != ResString(1086));
        QVERIFY(m_dlg->isVisible());
        // After a failed save the dialog stays up and DialogOpen stays raised, whereas a
        // successful one hides the dialog and clears it.
        QVERIFY(App().DialogOpen);
    }

    void standardValue_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("factoryName"); // empty: no factory file
        QTest::addColumn<bool>("loaded");
        // The factory file exists in this row, so only the answer No can be what prevents the
        // load.
        QTest::newRow("No") << int(seam::vbNo) << "FACTORY.SWL" << false;
        QTest::newRow("Yes, no file") << int(seam::vbYes) << "" << false;
        QTest::newRow("Yes, FACTORY.SWL") << int(seam::vbYes) << "FACTORY.SWL" << true;
        // Together with the row above, this needs a lookup that ignores case on file systems that
        // tell FACTORY.SWL from factory.swl.
        QTest::newRow("Yes, factory.swl") << int(seam::vbYes) << "factory.swl" << true;
    }
    void standardValue()
    {
        QFETCH(int, answer);
        QFETCH(QString, factoryName);
        QFETCH(bool, loaded);
        if (!factoryName.isEmpty()) {
            QFile f(folder() + factoryName);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // After the heading come the unit, with -1 for millimetres, then six offsets, then the
            // sizes. Text4 therefore reads the first offset, 1, Text7 the first size, 100, and the
            // disk width is the last value, 110.
            f.write("Sleeve-wright Configuration File V1\r\n-1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
                    "100\r\n101\r\n102\r\n103\r\n104\r\n5\r\n6\r\n107\r\n108\r\n109\r\n110\r\n");
        }
        // Something to overwrite: inch values.
        QVERIFY(m_geometry.setUnitMm(false));
        const G::Texts before = m_geometry.texts();
        showDialog();
        m_reply = [answer](const seam::Question &) { return QVariant(answer); };
        button("Command3")->click();
        QCOMPARE(m_asked[0].text, ResString(1088));
        QCOMPARE(m_asked[0].style, int(seam::vbYesNo | seam::vbQuestion));
        QVERIFY(m_dlg->isVisible());
        if (answer == seam::vbYes && factoryName.isEmpty()) {
            // The same reply answers both boxes: first the question, then the message that the
            // file is missing.
            QCOMPARE(kinds(), (QStringList{"msgbox", "msgbox"}));
            QCOMPARE(m_asked[1].text, QStringLiteral("Factory.swl not found!"));
            QCOMPARE(m_asked[1].style & 0x70, int(seam::vbCritical));
        } else {
            QCOMPARE(kinds(), QStringList{"msgbox"});
        }
        if (loaded) {
            QVERIFY(m_geometry.unitIsMm());
            QCOMPARE(box("Text7")->text(), QStringLiteral("100"));
            QCOMPARE(box("Text4")->text(), QStringLiteral("1"));
            QCOMPARE(m_faces.outer[Face::Disk].width(), 110 * double(56.7f));
            QVERIFY(option("Option1")->isChecked());
        } else {
            QVERIFY(!m_geometry.unitIsMm());
            QVERIFY(m_geometry.texts() == before);
            QVERIFY(option("Option2")->isChecked());
            QCOMPARE(m_faces.calls, 0);
        }
        QVERIFY(!App().DialogOpen);
    }

    // A load from elsewhere while the dialog exists shows in its boxes.
    void boxesFollowTheGeometry()
    {
        m_geometry.setText(G::BackHeight, "99");
        QCOMPARE(box("Text16")->text(), QStringLiteral("99"));
        QVERIFY(m_geometry.setUnitMm(false));
        QVERIFY(option("Option2")->isChecked());
        // Checked without ever showing the dialog: the boxes follow the geometry while hidden. 99
        // / 25.4 gives 3.89764.
        QCOMPARE(box("Text16")->text(), QStringLiteral("3.89764"));
    }

    // OK during Double size and Double size off later give the front its
    // single width again.
    void doubleSizeAcrossOk()
    {
        // Gives the front its built-in width of 121 mm before doubling, so a stale single width
        // would show up at the end as 121 instead of 110.
        QVERIFY(ApplyLayoutSizes(&m_faces, m_geometry));
        m_faces.setDoubleSize(true);
        showDialog();
        retype(box("Text7"), "110");
        button("cmdOK")->click();
        QCOMPARE(m_faces.outer[Face::Front].width(), 2 * 110 * double(56.7f));
        m_faces.setDoubleSize(false);
        QCOMPARE(m_faces.outer[Face::Front].width(), 110 * double(56.7f));
    }

    // A dialog shows and edits the geometry it was given, no other.
    void editsItsOwnGeometry()
    {
        LabelGeometry other;
        other.setText(G::FrontWidth, "140");
        // Declared after its geometry, so it is destroyed first and does not outlive the object it
        // works on.
        frmOptions second(other, &m_faces);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        auto *mine = second.findChild<QLineEdit *>(QStringLiteral("Text7"));
        QVERIFY(mine);
        QCOMPARE(mine->text(), QStringLiteral("140"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("121"));

        retype(mine, "150");
        QCOMPARE(other.text(G::FrontWidth), QStringLiteral("150"));
        QCOMPARE(m_geometry.text(G::FrontWidth), QStringLiteral("121"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("121"));

        // The reverse direction: a change to the fixture's geometry must reach its own dialog and
        // leave the second one at 150.
        m_geometry.setText(G::FrontWidth, "125");
        QCOMPARE(mine->text(), QStringLiteral("150"));
        QCOMPARE(box("Text7")->text(), QStringLiteral("125"));
        second.hide();
    }

    // The dialog of the run belongs to one geometry; asked for another, a new
    // dialog takes its place.
    void runDialogFollowsItsGeometry()
    {
        LabelGeometry other;
        QPointer<frmOptions> first(&SetupDialog(m_geometry, &m_faces));
        QCOMPARE(&first->geometry(), &m_geometry);
        frmOptions &second = SetupDialog(other, &m_faces);
        QCOMPARE(&second.geometry(), &other);
        // The QPointer clears itself when its dialog is destroyed, so this proves that the old
        // dialog was deleted and not merely hidden.
        QVERIFY(first.isNull());
        QCOMPARE(&SetupDialog(other, &m_faces), &second);
        // Deleted by hand because it works on a local geometry that ends with this test.
        delete &second;
    }

    void oneDialogForTheRun()
    {
        frmOptions &a = SetupDialog(m_geometry, &m_faces);
        frmOptions &b = SetupDialog(m_geometry, &m_faces);
        QCOMPARE(&a, &b);
        QVERIFY(!a.isVisible());
        a.show();
        // Closing must only hide the run's dialog. Were it destroyed, the reference a would dangle
        // and the next call could not return the same object.
        a.close();
        QCOMPARE(&SetupDialog(m_geometry, &m_faces), &a);
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
