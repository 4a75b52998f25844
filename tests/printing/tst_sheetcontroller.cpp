// The sheet controller on its own: the sheet rig makes only the controls its
// view names (named as on the main window) on a bare window, and the window's
// dialog object. The spine texts and their link, Replace Sides and the cuts,
// the side font and colour through the dialog seam, and the spine design and
// picture holders shown in the controls and taken back from them.

#include "TestSupport.h"
#include "ControlRig.h"
#include "Sandbox.h"
#include "SheetRig.h"
#include "WindowControls.h"

#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "document/Renderer.h"
#include "model/AppState.h"
#include "model/LabelDocument.h"
#include "model/LabelGeometry.h"
#include "model/SpineDesign.h"
#include "printing/PrintJob.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace controlrig;

namespace {

using sheetrig::SheetRig;
using testsupport::inkShareRight;

// Answers the side font and colour dialogs.
void answerDialogs()
{
    seam::setAnswerer([](const seam::Question &q) -> QVariant {
        if (q.kind == QLatin1String("font"))
            return QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Serif")},
                               {QStringLiteral("size"), 14},
                               {QStringLiteral("italic"), true},
                               {QStringLiteral("color"), 0x006600u}};
        if (q.kind == QLatin1String("color"))
            return QVariant::fromValue<uint>(0xCCFFFF);
        return {};
    });
}

} // namespace

class TestSheetController : public QObject {
    Q_OBJECT

    std::unique_ptr<SheetRig> rig;

private slots:
    void init()
    {
        App() = AppState();
        rig = std::make_unique<SheetRig>();
        rig->sheets->install();
        rig->win.top.show();
    }
    void cleanup()
    {
        seam::setAnswerer({});
        rig.reset();
    }

    // What the user does with the texts, the link, the sliders, Replace
    // Sides, the back's Enable Edge and the side font and colour buttons goes
    // into the spine design.
    void userChangesGoIntoTheDesign()
    {
        printing::SheetControls &c = rig->c;
        const SpineDesign &s = rig->doc.spine();
        const int max = c.Slider2->maximum();
        QCOMPARE(max, 5685);
        // As installing took it from the controls.
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(int(s.linked), 1);
        QCOMPARE(int(s.backEdge), 1);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, max);
        QCOMPARE(max, SpineDesign::CutRange); // the sliders' range is the cuts' scale
        QCOMPARE(s.font, SpineDesign::defaultFont());
        QVERIFY(rig->agrees());

        c.Check3->click();
        QCOMPARE(int(s.replaceSides), 1);
        QVERIFY(c.Text1->isEnabled() && c.Slider1->isEnabled());

        // Linked texts: typing in one writes both.
        QTest::keyClicks(c.Text1, QStringLiteral("Side A"));
        QCOMPARE(s.rightText, QStringLiteral("Side A"));
        QCOMPARE(s.leftText, QStringLiteral("Side A"));
        QCOMPARE(c.Text2->text(), QStringLiteral("Side A"));
        QVERIFY(rig->agrees());

        c.Check12->click();
        QCOMPARE(int(s.linked), 0);
        QTest::keyClicks(c.Text2, QStringLiteral("B"));
        QCOMPARE(s.leftText, QStringLiteral("Side AB"));
        QCOMPARE(s.rightText, QStringLiteral("Side A"));
        QVERIFY(rig->agrees());

        // The sliders move the cuts, the preset puts them 450 twips in.
        QTest::keyClick(c.Slider1, Qt::Key_PageUp);
        QTest::keyClick(c.Slider2, Qt::Key_PageDown);
        QVERIFY(c.Slider1->value() > 0 && c.Slider2->value() < max);
        QCOMPARE(s.leftCut, c.Slider1->value());
        QCOMPARE(s.rightCut, c.Slider2->value());
        c.Command2->click();
        QCOMPARE(s.leftCut, 450);
        QCOMPARE(s.rightCut, max - 450);

        // The side font and colour dialogs.
        answerDialogs();
        c.Command7->click();
        c.Command8->click();
        QCOMPARE(s.font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(s.font.pointSizeF(), 14.0);
        QVERIFY(s.font.italic());
        QCOMPARE(s.foreColor, OleColor(0x006600));
        QCOMPARE(s.backColor, OleColor(0xCCFFFF));
        QCOMPARE(c.Picture7->surface().Font, s.font);
        QCOMPARE(c.Picture26->surface().BackColor, OleColor(0xCCFFFF));
        QVERIFY(rig->agrees());

        c.Check11->click();
        QCOMPARE(int(s.backEdge), 0);

        // Replace Sides off puts the sliders back, in the design too.
        c.Check3->click();
        QCOMPARE(int(s.replaceSides), 0);
        QCOMPARE(s.leftCut, 0);
        QCOMPARE(s.rightCut, max);
        QVERIFY(!c.Slider1->isEnabled() && !c.Text1->isEnabled());
        QVERIFY(rig->agrees());
    }

    // Controls set directly, without their handlers, reach the design only
    // through takeFromControls, row by row as an opening would put them
    // there; the spine picture shows the design and is not read back.
    void controlsSetDirectlyReachTheDesign()
    {
        printing::SheetControls &c = rig->c;
        const SpineDesign &s = rig->doc.spine();
        const SpineDesign before = s;
        {
            const QSignalBlocker b3(c.Check3), b11(c.Check11), b12(c.Check12), t1(c.Text1), t2(c.Text2),
                s1(c.Slider1), s2(c.Slider2);
            c.Check3->setChecked(true);
            c.Check12->setChecked(false);
            c.Check11->setTristate(true);
            c.Check11->setCheckState(Qt::PartiallyChecked);
            c.Text1->setText(QStringLiteral("right"));
            c.Text2->setText(QStringLiteral("left"));
            c.Slider1->setValue(300);
            c.Slider2->setValue(3900);
        }
        QFont other(QStringLiteral("DejaVu Serif"));
        other.setPointSizeF(9.75);
        c.Picture7->surface().Font = other;
        c.Picture7->surface().BackColor = 0x123456;
        setTag(control<QWidget>(rig->win.top, "Picture23"), QStringLiteral("A"));
        QCOMPARE(s, before);
        QCOMPARE(rig->doc.holderTag(Face::Back), QString());

        rig->sheets->takeFromControls();
        QCOMPARE(int(s.replaceSides), 1);
        QCOMPARE(int(s.linked), 0);
        QCOMPARE(int(s.backEdge), 2);
        QCOMPARE(s.rightText, QStringLiteral("right"));
        QCOMPARE(s.leftText, QStringLiteral("left"));
        QCOMPARE(s.leftCut, 300);
        QCOMPARE(s.rightCut, 3900);
        QCOMPARE(rig->doc.holderTag(Face::Back), QStringLiteral("A"));
        QCOMPARE(rig->doc.holderTag(Face::Front), QString());
        QCOMPARE(s.font, SpineDesign::defaultFont());
        QCOMPARE(s.backColor, before.backColor);
    }

    // The design shown in the controls: each control whose value changes
    // runs its handler, and the picture holders' Tags say which faces were
    // given a picture; taking the controls back gives the same design.
    void designShownInTheControls()
    {
        printing::SheetControls &c = rig->c;
        const int max = c.Slider2->maximum();
        SpineDesign d = rig->doc.spine();
        d.setReplaceSides(1);
        d.linked = 0;
        d.backEdge = 0;
        d.rightText = QStringLiteral("right side");
        d.leftText = QStringLiteral("left side");
        d.leftCut = 300;
        d.rightCut = max - 200;
        rig->doc.setSpine(d);
        rig->doc.setHolderTag(Face::Back, QStringLiteral("A"));

        rig->sheets->showDesign();
        QVERIFY(c.Check3->isChecked() && !c.Check12->isChecked() && !c.Check11->isChecked());
        // Replace Sides' handler ran: the side controls take input.
        QVERIFY(c.Text1->isEnabled() && c.Slider1->isEnabled() && c.Check12->isEnabled());
        QCOMPARE(c.Text1->text(), QStringLiteral("right side"));
        QCOMPARE(c.Text2->text(), QStringLiteral("left side"));
        QCOMPARE(c.Slider1->value(), 300);
        QCOMPARE(c.Slider2->value(), max - 200);
        // The sliders' handlers ran: the cut lines stand at the cuts.
        QVERIFY(!c.Line2->isHidden() && !c.Line1->isHidden());
        QCOMPARE(c.Line2->X1, 300.0);
        QCOMPARE(c.Line1->X1, c.Picture12->Width() - 200);
        QCOMPARE(tagOf(control<QWidget>(rig->win.top, "Picture23")), QStringLiteral("A"));
        for (const char *other : {"Picture20", "Picture19", "Picture22"})
            QCOMPARE(tagOf(control<QWidget>(rig->win.top, other)), QString());
        const SpineDesign &s = rig->doc.spine();
        QCOMPARE(s.rightText, QStringLiteral("right side"));
        QCOMPARE(s.leftText, QStringLiteral("left side"));
        QCOMPARE(s.leftCut, 300);
        QCOMPARE(s.rightCut, max - 200);
        QVERIFY(rig->agrees());

        // Tags changed on the holders reach the design when the controls are
        // taken, not before: nothing mirrors them.
        setTag(control<QWidget>(rig->win.top, "Picture20"), QStringLiteral("A"));
        setTag(control<QWidget>(rig->win.top, "Picture23"), QString());
        QCOMPARE(rig->doc.holderTag(Face::Back), QStringLiteral("A"));
        rig->sheets->takeFromControls();
        QCOMPARE(rig->doc.holderTag(Face::Inner), QStringLiteral("A"));
        QCOMPARE(rig->doc.holderTag(Face::Back), QString());
    }

    void spineTextsReadUpAndDown()
    {
        printing::SheetControls &c = rig->c;
        c.Check3->setChecked(true);
        c.Text1->setText(QStringLiteral("TTTT"));
        // Linked: both spines carry the text.
        QCOMPARE(c.Text2->text(), QStringLiteral("TTTT"));
        const QColor white(Qt::white);
        // Both work pictures run downwards: the tops of the letters (the T bars) face right.
        QVERIFY(inkShareRight(c.Picture7->surface().image(), white) > 0.6);
        QVERIFY(inkShareRight(c.Picture26->surface().image(), white) > 0.6);
        // The views: right reads down, left is turned and reads up.
        QVERIFY(inkShareRight(c.Picture6->surface().image(), white) > 0.6);
        QVERIFY(inkShareRight(c.Picture5->surface().image(), white) < 0.4);

        // Link off: independent texts; an empty text leaves a plain spine.
        c.Check12->setChecked(false);
        c.Text2->setText(QString());
        QCOMPARE(c.Text1->text(), QStringLiteral("TTTT"));
        QCOMPARE(inkShareRight(c.Picture26->surface().image(), white), -1.0);
        QCOMPARE(inkShareRight(c.Picture5->surface().image(), white), -1.0);
        QVERIFY(inkShareRight(c.Picture7->surface().image(), white) > 0.6);
    }

    void sideFontAndColourThroughTheSeam()
    {
        printing::SheetControls &c = rig->c;
        printing::SheetController &sheets = *rig->sheets;
        c.Check3->setChecked(true);
        c.Text1->setText(QStringLiteral("AB"));
        // A size with a fraction: the dialog is preset in whole points, halves to even.
        QFont start = rig->doc.spine().font;
        start.setPointSizeF(12.5);
        rig->doc.editSpine([&](SpineDesign &s) { s.font = start; });
        QVariantMap fontDetail, colourDetail;
        QList<bool> dialogOpen;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            if (q.kind == QLatin1String("color")) {
                colourDetail = q.detail.toMap();
                dialogOpen << App().DialogOpen;
                return QVariant::fromValue<uint>(0x0000FF); // red
            }
            if (q.kind == QLatin1String("font")) {
                fontDetail = q.detail.toMap();
                dialogOpen << App().DialogOpen;
                return QVariantMap{{QStringLiteral("name"), QStringLiteral("DejaVu Sans")},
                                   {QStringLiteral("size"), 12.4},
                                   {QStringLiteral("bold"), true},
                                   {QStringLiteral("italic"), true},
                                   {QStringLiteral("color"), 0xFF0000u}};
            }
            return {};
        });
        sheets.Command8_Click();
        QCOMPARE(colourDetail.value(QStringLiteral("color")).toUInt(), 0xFFFFFFu); // the white preset
        QCOMPARE(colourDetail.value(QStringLiteral("flags")).toInt(), 3);
        QCOMPARE(rig->cdlg.flags, 3);
        QCOMPARE(rig->cdlg.hOwner, &rig->win.top);
        QCOMPARE(c.Picture7->surface().BackColor, OleColor(0x0000FF));
        QCOMPARE(c.Picture26->surface().BackColor, OleColor(0x0000FF));
        QCOMPARE(c.Picture7->surface().image().pixelColor(1, 1), QColor(255, 0, 0));
        sheets.Command7_Click();
        QCOMPARE(fontDetail.value(QStringLiteral("name")).toString(), start.family());
        QCOMPARE(fontDetail.value(QStringLiteral("size")).toInt(), 12);
        QCOMPARE(fontDetail.value(QStringLiteral("flags")).toInt(), 257);
        QCOMPARE(fontDetail.value(QStringLiteral("color")).toUInt(), 0u); // black text
        QCOMPARE(fontDetail.value(QStringLiteral("bold")).toBool(), false);
        QCOMPARE(c.Picture7->surface().Font.pointSizeF(), 12.0);
        QCOMPARE(c.Picture26->surface().Font.family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(c.Picture26->surface().Font.bold());
        QVERIFY(c.Picture7->surface().Font.italic());
        QVERIFY(!c.Picture7->surface().Font.underline());
        QCOMPARE(c.Picture7->surface().ForeColor, OleColor(0xFF0000));
        QCOMPARE(dialogOpen, (QList<bool>{true, true}));
        QVERIFY(!App().DialogOpen);
        // Cancelled dialogs keep what was there.
        seam::setAnswerer([](const seam::Question &) { return QVariant(); });
        sheets.Command8_Click();
        sheets.Command7_Click();
        QCOMPARE(c.Picture7->surface().BackColor, OleColor(0x0000FF));
        QCOMPARE(c.Picture7->surface().Font.pointSizeF(), 12.0);
        QCOMPARE(c.Picture7->surface().Font.family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(c.Picture7->surface().Font.bold() && c.Picture7->surface().Font.italic());
        QCOMPARE(c.Picture7->surface().ForeColor, OleColor(0xFF0000));
        QVERIFY(rig->cdlg.Cancel());
        // A cancelled font dialog still leaves whole points: 13.5 goes to 14.
        QFont f = rig->doc.spine().font;
        f.setPointSizeF(13.5);
        rig->doc.editSpine([&](SpineDesign &s) { s.font = f; });
        sheets.Command7_Click();
        QCOMPARE(c.Picture7->surface().Font.pointSizeF(), 14.0);
        QCOMPARE(c.Picture26->surface().Font.pointSizeF(), 14.0);
    }

    // A job reads the label geometry the controller was given, as it stands
    // when the job starts; a value that is not a number stays unparsed.
    void jobsReadTheGivenGeometry_data()
    {
        QTest::addColumn<bool>("mm");
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<double>("value");
        QTest::newRow("millimetres") << true << QStringLiteral("130") << true << 130.0;
        QTest::newRow("inches") << false << QStringLiteral("5") << true << 5.0;
        QTest::newRow("not a number") << true << QStringLiteral("abc") << false << 0.0;
    }
    void jobsReadTheGivenGeometry()
    {
        QFETCH(bool, mm);
        QFETCH(QString, width);
        QFETCH(bool, parsed);
        QFETCH(double, value);
        rig->sheets->setGeometryOverride(std::nullopt);
        QVERIFY(rig->geometry.setUnitMm(mm));
        rig->geometry.setText(LabelGeometry::FrontWidth, width);
        rig->geometry.setText(LabelGeometry::DiskSize, QStringLiteral("111"));
        QPrinter printer;
        using printing::JobKind;
        using printing::Tab;
        const printing::JobInputs in = rig->sheets->inputsFrom(Tab::Front, JobKind::Preview, printer);
        QCOMPARE(in.geometry.unit, mm ? printing::LabelUnit::Millimetre : printing::LabelUnit::Inch);
        QCOMPARE(in.geometry.FrontWidth.parsed, parsed);
        QCOMPARE(in.geometry.FrontWidth.value, value);
        QVERIFY(in.geometry.DiskSize.parsed);
        QCOMPARE(in.geometry.DiskSize.value, 111.0);

        // Another controller over another geometry prints with its own.
        LabelGeometry other;
        printing::SheetController second(rig->c, printing::SheetWindow{&rig->win.top, &rig->cdlg}, rig->doc, other);
        const printing::JobInputs fresh = second.inputsFrom(Tab::Front, JobKind::Preview, printer);
        QCOMPARE(fresh.geometry.unit, printing::LabelUnit::Millimetre);
        QCOMPARE(fresh.geometry.FrontWidth.value, 121.0);
        QCOMPARE(fresh.geometry.DiskSize.value, 117.0);
    }

    void cutSlidersAndLines()
    {
        printing::SheetControls &c = rig->c;
        const int max = c.Slider2->maximum();
        const double width = c.Picture12->Width();
        c.Check3->setChecked(true);
        rig->sheets->Command2_Click();
        QCOMPARE(c.Slider1->value(), 450);
        QCOMPARE(c.Slider2->value(), max - 450);
        QVERIFY(!c.Line2->isHidden());
        QCOMPARE(c.Line2->X1, 450.0);
        QVERIFY(!c.Line1->isHidden());
        QCOMPARE(c.Line1->X1, width - 450);
        c.Slider1->setValue(1);
        QVERIFY(!c.Line2->isHidden());
        c.Slider1->setValue(0);
        QVERIFY(c.Line2->isHidden());
        c.Slider2->setValue(max - 1);
        QVERIFY(!c.Line1->isHidden());
        c.Slider2->setValue(max);
        QVERIFY(c.Line1->isHidden());
        // Replace Sides off puts both sliders back and hides the lines.
        rig->sheets->Command2_Click();
        c.Check3->setChecked(false);
        QCOMPARE(c.Slider1->value(), 0);
        QCOMPARE(c.Slider2->value(), max);
        QVERIFY(c.Line1->isHidden() && c.Line2->isHidden());
        QVERIFY(!c.Slider1->isEnabled() && !c.Text1->isEnabled() && !c.Check12->isEnabled());
    }
};

SW_TEST_MAIN(TestSheetController)
#include "tst_sheetcontroller.moc"
