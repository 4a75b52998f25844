/*
 * Checks how the numbers kept in a window's Tags and tooltips become texts of the current
 * language. ApplyLanguage goes through the widgets of one window, reads their ids, adds the
 * language offset and replaces a text where the string table has an entry; otherwise the designed
 * text stays. Two parsers are also tested by themselves: ClassicVal takes the number a text begins
 * with, while StrictId wants the whole text to be one. The offset is shared state, so a test sets
 * it before calling ApplyLanguage and cleanup puts it back.
 */
#include "document/Language.h"
#include "model/Strings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A small window as a designer would leave it: ids in Tags and tooltips.
struct Window {
    // Parent of the widgets below, directly or through the group box and the dialog, so destroying
    // it frees them and the pointers own nothing.
    QWidget win;
    QPushButton *cancel, *plain, *tipId, *tipText, *valTag, *val12, *missing, *zero, *halfEven, *halfUp;
    QLabel *label, *labelVal, *labelEmpty;
    QCheckBox *check;
    QRadioButton *radio;
    QGroupBox *frame;
    QPushButton *nested;
    QTabWidget *tabs;
    QLineEdit *edit;
    QTreeWidget *list;
    QDialog *ownedDialog;
    QPushButton *dialogButton;
    QMenu *menu;

    Window()
    {
        win.setWindowTitle(QStringLiteral("Design title"));
        // Null for tag or tip leaves the property unset, which is a different case from a value
        // that is no number.
        auto button = [this](const char *name, const char *text, const char *tag, const char *tip) {
            auto *b = new QPushButton(QString::fromLatin1(text), &win);
            b->setObjectName(QLatin1String(name));
            if (tag)
                b->setProperty("Tag", QString::fromLatin1(tag));
            if (tip)
                b->setToolTip(QString::fromLatin1(tip));
            return b;
        };
        cancel = button("cmdCancel", "design", "1044", nullptr);
        plain = button("cmdOK", "OK", nullptr, nullptr);
        // Caption and tooltip are handled apart: this button has an id in its tooltip alone, so
        // the + must survive.
        tipId = button("Command24", "+", nullptr, "1019");
        tipText = button("Command25", "e", nullptr, "Just a tip");
        // A button's Tag is read by its leading number, so this one acts as 1044.
        valTag = button("Command2", "design", "1044abc", nullptr);
        val12 = button("Command3", "design", "12abc", "12abc");
        // 1999 has no entry, neither plain nor with the Italian offset added.
        missing = button("Command4", "design", "1999", "1999");
        // 0.4 rounds to 0, and id 0 replaces nothing.
        zero = button("Command5", "design", "0", "0.4");
        halfEven = button("Command6", "design", "1043.5", "1018.5"); // 1044 and 1018
        halfUp = button("Command7", "design", "1044.6", nullptr);     // 1045

        label = new QLabel(QStringLiteral("design"), &win);
        label->setProperty("Tag", QStringLiteral("1104"));
        label->setToolTip(QStringLiteral("1019"));
        // A label wants its whole Tag to be a number, so this one keeps its text where the button
        // tagged 1044abc changes.
        labelVal = new QLabel(QStringLiteral("design"), &win);
        labelVal->setProperty("Tag", QStringLiteral("1105abc"));
        // Entry 1051 exists but is empty, so the caption is cleared; a missing entry would leave
        // it.
        labelEmpty = new QLabel(QStringLiteral("design"), &win);
        labelEmpty->setProperty("Tag", QStringLiteral("1051"));

        check = new QCheckBox(QStringLiteral("design"), &win);
        check->setProperty("Tag", QStringLiteral("1082"));
        radio = new QRadioButton(QStringLiteral("design"), &win);
        radio->setProperty("Tag", QStringLiteral("1077"));

        frame = new QGroupBox(QStringLiteral("design"), &win);
        frame->setProperty("Tag", QStringLiteral("1035"));
        // Nested in the group box, so it is reached only if the search goes deeper than the
        // window's direct children.
        nested = new QPushButton(QStringLiteral("design"), frame);
        nested->setProperty("Tag", QStringLiteral("1040"));
        nested->setToolTip(QStringLiteral("1027"));

        // The tab widget and the line edit carry ids that must be ignored, or what the user typed
        // would be overwritten.
        tabs = new QTabWidget(&win);
        tabs->setProperty("Tag", QStringLiteral("1001"));
        tabs->addTab(new QWidget, QStringLiteral("Tab A"));
        edit = new QLineEdit(QStringLiteral("typed"), &win);
        edit->setProperty("Tag", QStringLiteral("1044"));

        list = new QTreeWidget(&win);
        list->setColumnCount(4);
        list->setHeaderLabels({QStringLiteral("c0"), QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")});
        // Header columns keep their ids in UserRole instead of a Tag: a number in column 0, a
        // string in column 1, none in column 2 and one without an entry in column 3.
        list->headerItem()->setData(0, Qt::UserRole, 1166);
        list->headerItem()->setData(1, Qt::UserRole, QStringLiteral("1167"));
        list->headerItem()->setData(3, Qt::UserRole, QStringLiteral("1999"));

        // Another window owned by this one applies its own language.
        ownedDialog = new QDialog(&win);
        dialogButton = new QPushButton(QStringLiteral("design"), ownedDialog);
        // The same valid id as on the cancel button, so if this text stays, it is because the
        // dialog was passed over.
        dialogButton->setProperty("Tag", QStringLiteral("1044"));

        menu = new QMenu(&win);
        // A menu action has its id as its text; Plain is no number and stays.
        menu->addAction(QStringLiteral("1040"));
        menu->addAction(QStringLiteral("Plain"));
    }
};

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    // A failed check returns from its test at once, so the offset is reset here and not at the end
    // of the tests that set it.
    void cleanup() { SetLangOffset(0); }

    void classicVal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "1044" << 1044.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        // Blanks are dropped even between digits, so these four digits read as one number.
        QTest::newRow("blanks inside") << " 1 0 4 4" << 1044.0;
        QTest::newRow("negative") << "-3.5x" << -3.5;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // D works as an exponent letter like E. One with no digits after it is ignored, so 1e in
        // the next row gives 1.
        QTest::newRow("D exponent") << "1D2" << 100.0;
        QTest::newRow("dangling exponent") << "1e" << 1.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("exponent only") << "e5" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        // Too large a number becomes infinity instead of an error, so code that makes an id of it
        // has to check the range first.
        QTest::newRow("beyond the double range") << "1e400" << std::numeric_limits<double>::infinity();
        QTest::newRow("beyond, negative") << "-1e400" << -std::numeric_limits<double>::infinity();
        QTest::newRow("below the smallest") << "1e-400" << 0.0;
    }
    void classicVal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE on doubles allows a tiny relative difference, which for an expected 0 shrinks
        // to an exact match.
        QCOMPARE(ClassicVal(text), value);
    }

    void strictId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::newRow("plain") << "1044" << 1044;
        QTest::newRow("blanks") << " 1044 " << 1044;
        // A half goes to the even neighbour: 1043.5 up to 1044 and, in the next row, 1044.5 down
        // to 1044.
        QTest::newRow("half to even") << "1043.5" << 1044;
        QTest::newRow("half to even down") << "1044.5" << 1044;
        // -1 says that the text is no id, where ClassicVal would still read 1044.
        QTest::newRow("trailing letters") << "1044abc" << -1;
        QTest::newRow("empty") << "" << -1;
        // The largest signed 16-bit number is 32767.
        QTest::newRow("beyond 16 bits") << "40000" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("not finite") << "inf" << -1;
    }
    void strictId()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        QCOMPARE(StrictId(text), id);
    }

    void englishWindow()
    {
        Window w;
        w.win.setProperty("Tag", QStringLiteral("1061"));
        ApplyLanguage(&w.win);

        QCOMPARE(w.win.windowTitle(), QStringLiteral("Print preview"));
        QCOMPARE(w.cancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(w.plain->text(), QStringLiteral("OK"));
        QCOMPARE(w.tipId->toolTip(), QStringLiteral("Add text on label"));
        QCOMPARE(w.tipId->text(), QStringLiteral("+"));
        QCOMPARE(w.tipText->toolTip(), QStringLiteral("Just a tip"));
        QCOMPARE(w.valTag->text(), QStringLiteral("&Cancel"));  // the number the Tag begins with
        QCOMPARE(w.val12->text(), QStringLiteral("design"));    // id 12 has no entry
        QCOMPARE(w.val12->toolTip(), QStringLiteral("12abc"));
        QCOMPARE(w.missing->text(), QStringLiteral("design"));
        QCOMPARE(w.missing->toolTip(), QStringLiteral("1999"));
        QCOMPARE(w.zero->text(), QStringLiteral("design"));
        QCOMPARE(w.zero->toolTip(), QStringLiteral("0.4"));
        QCOMPARE(w.halfEven->text(), QStringLiteral("&Cancel"));
        QCOMPARE(w.halfEven->toolTip(), QStringLiteral("P&rint Preview"));
        QCOMPARE(w.halfUp->text(), QStringLiteral("Disk Print Offset"));

        QCOMPARE(w.label->text(), QStringLiteral("R"));
        QCOMPARE(w.label->toolTip(), QStringLiteral("1019")); // a label's tooltip stays
        QCOMPARE(w.labelVal->text(), QStringLiteral("design"));
        QCOMPARE(w.labelEmpty->text(), QString());

        QCOMPARE(w.check->text(), QStringLiteral("Use Disk &Mask"));
        QCOMPARE(w.radio->text(), QStringLiteral("&Millimeter"));
        QCOMPARE(w.frame->title(), QStringLiteral("Side Text"));
        QCOMPARE(w.nested->text(), QStringLiteral("&Close"));
        QCOMPARE(w.nested->toolTip(), QStringLiteral("Print..."));

        QCOMPARE(w.tabs->tabText(0), QStringLiteral("Tab A"));
        QCOMPARE(w.edit->text(), QStringLiteral("typed"));

        QTreeWidgetItem *h = w.list->headerItem();
        QCOMPARE(h->text(0), QStringLiteral("Server"));
        QCOMPARE(h->text(1), QStringLiteral("Location"));
        QCOMPARE(h->text(2), QStringLiteral("c2"));
        QCOMPARE(h->text(3), QStringLiteral("c3"));

        QCOMPARE(w.dialogButton->text(), QStringLiteral("design"));
        QCOMPARE(w.menu->actions().at(0)->text(), QStringLiteral("&Close"));
        QCOMPARE(w.menu->actions().at(1)->text(), QStringLiteral("Plain"));
    }

    void italianWindow()
    {
        // The offset of 400 is added to an id before the lookup: 1061 becomes 1461 and 1019
        // becomes 1419.
        SetLangOffset(kItalianOffset);
        Window w;
        w.win.setProperty("Tag", QStringLiteral("1061"));
        ApplyLanguage(&w.win);

        QCOMPARE(w.win.windowTitle(), StringTableEntry(1461));
        // The literal shows that the shifted entry really is Italian; the checks against
        // StringTableEntry show that the right entry was chosen.
        QCOMPARE(w.cancel->text(), QStringLiteral("&Annulla"));
        QCOMPARE(w.plain->text(), QStringLiteral("OK"));
        QCOMPARE(w.tipId->toolTip(), StringTableEntry(1419));
        QCOMPARE(w.tipText->toolTip(), QStringLiteral("Just a tip"));
        QCOMPARE(w.label->text(), StringTableEntry(1504));
        QCOMPARE(w.frame->title(), StringTableEntry(1435));
        QCOMPARE(w.list->headerItem()->text(1), StringTableEntry(1567));
        // 1999 + 400 gives 2399, which has no entry either.
        QCOMPARE(w.missing->text(), QStringLiteral("design"));
    }

    void windowWithoutTagKeepsItsTitle()
    {
        for (int offset : {0, kItalianOffset}) {
            SetLangOffset(offset);
            QWidget win;
            win.setWindowTitle(QStringLiteral("Sleevewright"));
            ApplyLanguage(&win);
            QCOMPARE(win.windowTitle(), QStringLiteral("Sleevewright"));
        }
    }

    void idBeyondSixteenBitsWithOffsetIsSkipped()
    {
        SetLangOffset(kItalianOffset);
        QWidget win;
        auto *b = new QPushButton(QStringLiteral("design"), &win);
        b->setProperty("Tag", QStringLiteral("32700")); // 32700 + 400 is beyond 16 bits
        // No integer type here could hold 1e30, so the range must be checked while the value is
        // still a double.
        b->setToolTip(QStringLiteral("1e30"));
        ApplyLanguage(&win);
        QCOMPARE(b->text(), QStringLiteral("design"));
        QCOMPARE(b->toolTip(), QStringLiteral("1e30"));
    }

    void qtsOwnTextsFollowTheLanguage()
    {
        // Italian: Qt's standard buttons speak Italian too.
        SetLangOffset(kItalianOffset);
        QVERIFY(ApplyQtTranslations());
        {
            // These boxes are made after the translator is installed and are gone, at the end of
            // this block, before the language changes.
            QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
            QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&S\u00ec"));
            QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
            QMessageBox msg(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                            QMessageBox::Ok | QMessageBox::Cancel);
            QCOMPARE(msg.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
        }
        // Applying it twice keeps one translator: English afterwards is English again.
        QVERIFY(ApplyQtTranslations());
        SetLangOffset(0);
        QVERIFY(ApplyQtTranslations());
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        // Had the second call above stacked another Italian translator, one would still be active
        // after the switch and this text would be Italian.
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
