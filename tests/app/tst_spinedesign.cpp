// The Back tab's spine controls and the document's spine design on the started
// window: start-up leaves them in agreement, and opening a project or New puts
// design and controls back in agreement. (The controller's own handling of the
// controls is tested on its own in tests/printing/tst_sheetcontroller.cpp.)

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
        App() = AppState();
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
        const SpineDesign before = w.document.spine();
        w.sheets->takeFromControls();
        const bool same = w.document.spine() == before;
        w.document.setSpine(before);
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

    // Start-up leaves plain spines over the whole back, in the design and
    // the controls alike.
    // The spine pictures show a change burst's spine design once it ends,
    // not each step of it.
    void spinePicturesFollowABurstAtItsEnd()
    {
        auto w = startWindow();
        auto *right = w->findChild<PictureBox *>(QStringLiteral("Picture7"));
        QVERIFY(right);
        const QImage before = right->surface().image().copy();
        {
            const LabelDocument::ChangeBurst burst(w->document);
            w->document.editSpine([](SpineDesign &s) { s.setText(true, QStringLiteral("HHHH")); });
            w->document.editSpine([](SpineDesign &s) { s.setText(true, QStringLiteral("HHHH HHHH")); });
            QCOMPARE(right->surface().image(), before);
        }
        QVERIFY(right->surface().image() != before);
        QCOMPARE(control<QLineEdit>(*w, "Text1")->text(), QStringLiteral("HHHH HHHH"));
    }

    void startUpLeavesPlainSpines()
    {
        auto w = startWindow();
        const SpineDesign &s = w->document.spine();
        const int max = control<QSlider>(*w, "Slider2")->maximum();
        QVERIFY(max > 900);
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(int(s.linked), 1);
        QCOMPARE(int(s.backEdge), 1);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, max);
        QCOMPARE(max, SpineDesign::CutRange); // the sliders' range is the cuts' scale
        QCOMPARE(s.font, SpineDesign::defaultFont());
        QVERIFY(agrees(*w));
    }

    void openedProjectRestoresDesignAndControls()
    {
        const QString path = m_files->filePath(QStringLiteral("spines.swp"));
        SpineDesign saved;
        {
            auto w = startWindow();
            answerDialogs();
            control<QCheckBox>(*w, "Check3")->click();
            control<QCheckBox>(*w, "Check12")->click();
            // A right text that Windows-1252 cannot hold goes into the UTF-8
            // entry; typed through the input method.
            QInputMethodEvent typed;
            typed.setCommitString(QStringLiteral("Über Ω"));
            QApplication::sendEvent(control<QLineEdit>(*w, "Text1"), &typed);
            QTest::keyClicks(control<QLineEdit>(*w, "Text2"), QStringLiteral("left side"));
            control<QSlider>(*w, "Slider1")->setValue(700);
            control<QSlider>(*w, "Slider2")->setValue(4000);
            control<QPushButton>(*w, "Command7")->click();
            control<QPushButton>(*w, "Command8")->click();
            control<QCheckBox>(*w, "Check11")->click();
            saved = w->document.spine();
            QVERIFY(w->projects->WriteProjectArchive(path));
        }
        QCOMPARE(saved.rightText, QStringLiteral("Über Ω"));

        auto w = startWindow();
        answerDialogs();
        QVERIFY(w->document.spine().rightText.isEmpty());
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        const SpineDesign &s = w->document.spine();
        QCOMPARE(s.rightText, saved.rightText);
        QCOMPARE(s.leftText, saved.leftText);
        QCOMPARE(int(s.replaceSides), 1);
        QCOMPARE(int(s.linked), 0);
        QCOMPARE(int(s.backEdge), 0);
        QCOMPARE(s.leftCut, 700);
        QCOMPARE(s.rightCut, 4000);
        QCOMPARE(s.font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.font.pointSizeF(), 14.0);
        QVERIFY(s.font.italic() && !s.font.bold());
        QCOMPARE(s.foreColor, OleColor(0x006600));
        QCOMPARE(s.backColor, OleColor(0xCCFFFF));
        // The controls show the same.
        QCOMPARE(control<QLineEdit>(*w, "Text1")->text(), saved.rightText);
        QCOMPARE(control<QLineEdit>(*w, "Text2")->text(), QStringLiteral("left side"));
        QVERIFY(control<QCheckBox>(*w, "Check3")->isChecked() && !control<QCheckBox>(*w, "Check12")->isChecked() && !control<QCheckBox>(*w, "Check11")->isChecked());
        QCOMPARE(control<QSlider>(*w, "Slider1")->value(), 700);
        QCOMPARE(control<QSlider>(*w, "Slider2")->value(), 4000);
        QVERIFY(control<QLineEdit>(*w, "Text1")->isEnabled());
        QCOMPARE(control<PictureBox>(*w, "Picture7")->surface().ForeColor, OleColor(0x006600));
        QVERIFY(agrees(*w));

        // New: the template's blank spines, in the design and the controls.
        w->projects->Command22_Click(w->SaveQuestion);
        QVERIFY(s.rightText.isEmpty() && s.leftText.isEmpty());
        QVERIFY(control<QLineEdit>(*w, "Text1")->text().isEmpty());
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(int(s.linked), 1);
        QCOMPARE(int(s.backEdge), 1);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, SpineDesign::CutRange);
        QVERIFY(!control<QCheckBox>(*w, "Check3")->isChecked());
        QVERIFY(agrees(*w));
    }
};

SW_TEST_MAIN(TestSpineDesign)
#include "tst_spinedesign.moc"
