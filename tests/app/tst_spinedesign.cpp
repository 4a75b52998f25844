// The Back tab's spine controls and the document's spine design: what the user
// does with the texts, the link, the sliders, Replace Sides, the back's Enable
// Edge and the side font and colour buttons goes into Doc().spine(), and opening
// a project or New puts design and controls back in agreement.

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "model/AppState.h"
#include "model/LabelDocument.h"
#include "model/SpineDesign.h"
#include "printing/PrintJob.h"
#include "Sandbox.h"
#include "TestSupport.h"
#include "WindowControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFont>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

class TestSpineDesign : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app, m_files;

    std::unique_ptr<Form2> startWindow()
    {
        ResetDoc();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        auto w = std::make_unique<Form2>();
        InstallSubsystems(*w);
        w->Form_Load(QString());
        control<QTabBar>(*w, "TabStrip1")->setCurrentIndex(1); // the Back tab: its controls take input
        return w;
    }

    // The design agrees with the controls: reading them again changes nothing.
    static bool agrees(Form2 &w)
    {
        const SpineDesign before = Doc().spine();
        w.sheets->takeFromControls();
        const bool same = Doc().spine() == before;
        Doc().setSpine(before);
        return same;
    }

    // Answers the side font and colour dialogs, and "No" to saving changes.
    static void answerDialogs()
    {
        seam::setAnswerer([](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("font"))
                return QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Serif")},
                                   {QStringLiteral("size"), 14},
                                   {QStringLiteral("italic"), true},
                                   {QStringLiteral("color"), 0x006600u}};
            if (q.kind == QLatin1String("color"))
                return QVariant::fromValue<uint>(0xCCFFFF);
            if (q.kind == QLatin1String("msgbox"))
                return int(seam::vbNo);
            return {};
        });
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid() && m_files->isValid());
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
    }

    void cleanup() { seam::setAnswerer({}); }

    void userChangesGoIntoTheDesign()
    {
        auto w = startWindow();
        const SpineDesign &s = Doc().spine();
        const int max = w->Slider2->maximum();
        QVERIFY(max > 900);
        // As start-up leaves it.
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(int(s.linked), 1);
        QCOMPARE(int(s.backEdge), 1);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, max);
        QCOMPARE(s.cutRange, max);
        QCOMPARE(s.font, SpineDesign::defaultFont());
        QVERIFY(agrees(*w));

        w->Check3->click();
        QCOMPARE(int(s.replaceSides), 1);
        QVERIFY(w->Text1->isEnabled() && w->Slider1->isEnabled());

        // Linked texts: typing in one writes both.
        QTest::keyClicks(w->Text1, QStringLiteral("Side A"));
        QCOMPARE(s.rightText, QStringLiteral("Side A"));
        QCOMPARE(s.leftText, QStringLiteral("Side A"));
        QCOMPARE(w->Text2->text(), QStringLiteral("Side A"));
        QVERIFY(agrees(*w));

        w->Check12->click();
        QCOMPARE(int(s.linked), 0);
        QTest::keyClicks(w->Text2, QStringLiteral("B"));
        QCOMPARE(s.leftText, QStringLiteral("Side AB"));
        QCOMPARE(s.rightText, QStringLiteral("Side A"));
        QVERIFY(agrees(*w));

        // The sliders move the cuts, the preset puts them 450 twips in.
        QTest::keyClick(w->Slider1, Qt::Key_PageUp);
        QTest::keyClick(w->Slider2, Qt::Key_PageDown);
        QVERIFY(w->Slider1->value() > 0 && w->Slider2->value() < max);
        QCOMPARE(s.leftCut, w->Slider1->value());
        QCOMPARE(s.rightCut, w->Slider2->value());
        w->Command2->click();
        QCOMPARE(s.leftCut, 450);
        QCOMPARE(s.rightCut, max - 450);

        // The side font and colour dialogs.
        answerDialogs();
        w->Command7->click();
        w->Command8->click();
        QCOMPARE(s.font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.font.pointSizeF(), 14.0);
        QVERIFY(s.font.italic());
        QCOMPARE(s.foreColor, OleColor(0x006600));
        QCOMPARE(s.backColor, OleColor(0xCCFFFF));
        QCOMPARE(w->Picture7->surface().Font, s.font);
        QCOMPARE(w->Picture26->surface().BackColor, OleColor(0xCCFFFF));
        QVERIFY(agrees(*w));

        w->Check11->click();
        QCOMPARE(int(s.backEdge), 0);

        // Replace Sides off puts the sliders back, in the design too.
        w->Check3->click();
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, max);
        QVERIFY(!w->Slider1->isEnabled() && !w->Text1->isEnabled());
        QVERIFY(agrees(*w));
    }

    // Controls set directly, without their handlers, reach the design only
    // through takeFromControls, row by row as an opening would put them
    // there; the spine picture shows the design and is not read back.
    void controlsSetDirectlyReachTheDesign()
    {
        auto w = startWindow();
        const SpineDesign &s = Doc().spine();
        const SpineDesign before = s;
        {
            const QSignalBlocker b3(w->Check3), b11(w->Check11), b12(w->Check12), t1(w->Text1), t2(w->Text2),
                s1(w->Slider1), s2(w->Slider2);
            w->Check3->setChecked(true);
            w->Check12->setChecked(false);
            w->Check11->setTristate(true);
            w->Check11->setCheckState(Qt::PartiallyChecked);
            w->Text1->setText(QStringLiteral("right"));
            w->Text2->setText(QStringLiteral("left"));
            w->Slider1->setMaximum(4000);
            w->Slider2->setMaximum(4000);
            w->Slider1->setValue(300);
            w->Slider2->setValue(3900);
        }
        QFont other(QStringLiteral("DejaVu Serif"));
        other.setPointSizeF(9.75);
        w->Picture7->surface().Font = other;
        w->Picture7->surface().BackColor = 0x123456;
        setTag(w->faces[FaceBack].holder, QStringLiteral("A"));
        QCOMPARE(s, before);
        QCOMPARE(Doc().holderTag(FaceBack), QString());

        w->sheets->takeFromControls();
        QCOMPARE(int(s.replaceSides), 1);
        QCOMPARE(int(s.linked), 0);
        QCOMPARE(int(s.backEdge), 2);
        QCOMPARE(s.rightText, QStringLiteral("right"));
        QCOMPARE(s.leftText, QStringLiteral("left"));
        QCOMPARE(s.cutRange, 4000);
        QCOMPARE(s.leftCut, 300);
        QCOMPARE(s.rightCut, 3900);
        QCOMPARE(Doc().holderTag(FaceBack), QStringLiteral("A"));
        QCOMPARE(Doc().holderTag(FaceFront), QString());
        QCOMPARE(s.font, SpineDesign::defaultFont());
        QCOMPARE(s.backColor, before.backColor);
    }

    void openedProjectRestoresDesignAndControls()
    {
        const QString path = m_files->filePath(QStringLiteral("spines.swp"));
        SpineDesign saved;
        {
            auto w = startWindow();
            answerDialogs();
            w->Check3->click();
            w->Check12->click();
            // A right text that Windows-1252 cannot hold goes into the UTF-8
            // entry; typed through the input method.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("Über Ω"));
            QApplication::sendEvent(w->Text1, &typed);
            QTest::keyClicks(w->Text2, QStringLiteral("left side"));
            w->Slider1->setValue(700);
            w->Slider2->setValue(4000);
            w->Command7->click();
            w->Command8->click();
            w->Check11->click();
            saved = Doc().spine();
            QVERIFY(w->projects->WriteProjectArchive(path));
        }
        QCOMPARE(saved.rightText, QStringLiteral("Über Ω"));

        auto w = startWindow();
        answerDialogs();
        QVERIFY(Doc().spine().rightText.isEmpty());
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        const SpineDesign &s = Doc().spine();
        QCOMPARE(s.rightText, saved.rightText);
        QCOMPARE(s.leftText, saved.leftText);
        QCOMPARE(int(s.replaceSides), 1);
        QCOMPARE(int(s.linked), 0);
        QCOMPARE(int(s.backEdge), 0);
        QCOMPARE(s.leftCut, 700);
        QCOMPARE(s.rightCut, 4000);
        QCOMPARE(s.cutRange, saved.cutRange);
        QCOMPARE(s.font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.font.pointSizeF(), 14.0);
        QVERIFY(s.font.italic() && !s.font.bold());
        QCOMPARE(s.foreColor, OleColor(0x006600));
        QCOMPARE(s.backColor, OleColor(0xCCFFFF));
        // The controls show the same.
        QCOMPARE(w->Text1->text(), saved.rightText);
        QCOMPARE(w->Text2->text(), QStringLiteral("left side"));
        QVERIFY(w->Check3->isChecked() && !w->Check12->isChecked() && !w->Check11->isChecked());
        QCOMPARE(w->Slider1->value(), 700);
        QCOMPARE(w->Slider2->value(), 4000);
        QVERIFY(w->Text1->isEnabled());
        QCOMPARE(w->Picture7->surface().ForeColor, OleColor(0x006600));
        QVERIFY(agrees(*w));

        // New: the template's blank spines, in the design and the controls.
        w->projects->Command22_Click(w->SaveQuestion);
        QVERIFY(s.rightText.isEmpty() && s.leftText.isEmpty());
        QVERIFY(w->Text1->text().isEmpty());
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(int(s.linked), 1);
        QCOMPARE(int(s.backEdge), 1);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, s.cutRange);
        QVERIFY(!w->Check3->isChecked());
        QVERIFY(agrees(*w));
    }
};

SW_TEST_MAIN(TestSpineDesign)
#include "tst_spinedesign.moc"
