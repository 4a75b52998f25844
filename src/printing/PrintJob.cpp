#include "printing/PrintJob.h"

#include "dialogs/AppPrinter.h"
#include "setup/LabelGeometry.h"

#include "app/Form2.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "printing/Form1.h"
#include "printing/PageLayoutMetrics.h"
#include "printing/SheetPainter.h"
#include "document/Renderer.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <cmath>


namespace printing {

namespace {

std::optional<SheetGeometry> &geometryOverride()
{
    static std::optional<SheetGeometry> g;
    return g;
}

SheetPlan &storedPlan()
{
    static SheetPlan p;
    return p;
}

// Shows the messages of a job step; returns the answer to the orientation question
// when one was asked.
std::optional<int> show(const std::vector<Message> &messages, QWidget *owner)
{
    std::optional<int> answer;
    for (const Message &m : messages) {
        const int r = seam::MsgBox(messageText(m), m.style, m.title, owner);
        if (m.kind == MessageKind::OrientationQuestion)
            answer = r;
    }
    return answer;
}

QPageLayout::Orientation qtOrientation(Orientation o)
{
    return o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

PrinterMetrics printerMetrics(QPrinter &pr)
{
    // The printable area is the layout's margin rectangle; drawing itself is done
    // in full-page mode with the origin added by the plan.
    pr.setFullPage(false);
    return metricsFromLayout(pr.pageLayout());
}

OleColor menuColour() { return fromQColor(QApplication::palette().color(QPalette::Button)); }

bool isCheckedBox(Form2 &w, const char *name, int fallback)
{
    if (QCheckBox *c = w.findChild<QCheckBox *>(QLatin1String(name)))
        return c->isChecked();
    return fallback != 0;
}

} // namespace

SheetGeometry currentGeometry()
{
    if (geometryOverride())
        return *geometryOverride();
    // The label setup's values, read with its own number reader; a value that
    // is not a number is marked unparsed.
    const LabelGeometry &g = Geometry();
    SheetGeometry s;
    s.unit = g.unitIsMm() ? LabelUnit::Millimetre : LabelUnit::Inch;
    const auto num = [&g](LabelGeometry::Field f) {
        SheetNumber n;
        n.parsed = g.value(f, n.value);
        if (!n.parsed)
            n.value = 0;
        return n;
    };
    using F = LabelGeometry;
    s.FrontOffsetV = num(F::FrontOffsetV);
    s.FrontOffsetH = num(F::FrontOffsetH);
    s.BackOffsetV = num(F::BackOffsetV);
    s.BackOffsetH = num(F::BackOffsetH);
    s.DiskOffsetV = num(F::DiskOffsetV);
    s.DiskOffsetH = num(F::DiskOffsetH);
    s.FrontWidth = num(F::FrontWidth);
    s.FrontHeight = num(F::FrontHeight);
    s.InnerWidth = num(F::InnerWidth);
    s.InnerHeight = num(F::InnerHeight);
    s.LeftSideWidth = num(F::LeftSideWidth);
    s.LeftSideHeight = num(F::LeftSideHeight);
    s.RightSideWidth = num(F::RightSideWidth);
    s.RightSideHeight = num(F::RightSideHeight);
    s.BackWidth = num(F::BackWidth);
    s.BackHeight = num(F::BackHeight);
    s.DiskSize = num(F::DiskSize);
    return s;
}

void setGeometryOverride(std::optional<SheetGeometry> g) { geometryOverride() = std::move(g); }

bool printerDialog(Form2 &w)
{
    if (!w.cdlg)
        return false;
    CdlgEx &c = *w.cdlg;
    c.CancelError = true;
    Doc().DialogOpen = true;
    c.hOwner = &w;
    c.flags = 0;
    c.ShowPrinter();
    Doc().DialogOpen = false;
    return !c.Cancel();
}

JobInputs inputsFrom(Form2 &w, Tab tab, JobKind kind, const QPrinter &printer)
{
    JobInputs in;
    in.tab = tab;
    in.kind = kind;
    in.geometry = currentGeometry();
    SheetOptions &o = in.options;
    o.doubleSize = w.Check2->isChecked() ? 1 : 0;
    o.singleSheet = w.Check8->isChecked() ? 1 : 0;
    o.frontEdge = w.Check10->isChecked() ? 1 : 0;
    o.replaceSides = w.Check3->isChecked() ? 1 : 0;
    o.backEdge = isCheckedBox(w, "Check11", 1) ? 1 : 0;
    o.diskEdge = w.Check5->isChecked() ? 1 : 0;
    o.diskMask = w.Check9->isChecked() ? 1 : 0;
    in.sliders = {std::int32_t(w.Slider1->value()), std::int32_t(w.Slider2->value()),
                  std::int32_t(w.Slider2->maximum())};
    const LabelDocument &d = Doc();
    for (int f = 0; f < FaceCount; ++f) {
        FaceInputs &fi = in.faces[size_t(f)];
        const FaceControls &fc = w.faces[size_t(f)];
        fi.TextCount = d.TextCount[size_t(f)];
        fi.FlipV = d.FlipV[size_t(f)];
        fi.FlipH = d.FlipH[size_t(f)];
        fi.RotCount = d.RotCount[size_t(f)];
        fi.SourceTag = tagOf(fc.source);
        fi.HolderTag = tagOf(fc.holder);
        fi.holderHasImage = !fc.holder->surface().image().isNull();
        fi.workHasImage = !fc.work->surface().image().isNull();
    }
    in.leftSpineHasImage = !w.Picture26->surface().image().isNull();
    in.rightSpineHasImage = !w.Picture7->surface().image().isNull();
    QPrinter &pr = const_cast<QPrinter &>(printer);
    in.printer = printerMetrics(pr);
    return in;
}

SheetContent contentFrom(Form2 &w, double planScale)
{
    SheetContent c;
    const LabelDocument &d = Doc();
    const int mask = w.Check9->isChecked() ? 1 : 0;
    for (int f = 0; f < FaceCount; ++f) {
        const FaceControls &fc = w.faces[size_t(f)];
        FaceScene s = SceneOfFace(*fc.work, *fc.source, d.Texts[size_t(f)], f, d.FlipV[size_t(f)],
                                  d.FlipH[size_t(f)], mask);
        // On paper the face fills its whole piece, one twip to the twip, and
        // the disc's circles have the disc's own diameter.
        s.area = QSizeF(fc.work->Width(), fc.work->Height());
        s.circleInset = 0.0;
        s.edgePenTwips = 4.8;
        s.maxPicturePixelsPerTwip = PrintPicturePixelsPerTwip;
        c.faces[size_t(f)] = s;
        // The picture as loaded keeps its transparency (the holder's copy is
        // laid on white); after quarter turns only the holder has it unturned.
        c.originals[size_t(f)] = d.RotCount[size_t(f)] == 0 && fc.source->hasPicture()
                                     ? fc.source->picture()
                                     : fc.holder->surface().image();
    }
    const DrawSurface &right = w.Picture7->surface();
    c.rightSpine.text = w.Text1->text();
    c.rightSpine.font = right.Font;
    c.rightSpine.foreColor = right.ForeColor;
    c.rightSpine.backColor = right.BackColor;
    c.leftSpine = c.rightSpine;
    c.leftSpine.text = w.Text2->text();
    c.planScale = planScale;
    return c;
}

void paintPlan(QPainter &p, const SheetPlan &plan, Form2 &w, double pixelsPerUnit, double planScale)
{
    paintSheet(p, plan, contentFrom(w, planScale), pixelsPerUnit);
}

const SheetPlan &lastPlan() { return storedPlan(); }

bool runJob(Form2 &w, Tab tab, JobKind kind)
{
    QPrinter &pr = AppPrinter();
    if (tab == Tab::Back)
        w.PrintSide();
    SheetJob job(inputsFrom(w, tab, kind, pr));
    show(job.start(), &w);
    if (job.stage() != Stage::Ended)
        pr.setPageOrientation(qtOrientation(job.orientation()));
    if (kind == JobKind::Print) {
        if (job.stage() != Stage::AwaitPrinterDialog)
            return false;
        const bool ok = printerDialog(w);
        PrinterDialogResult result;
        result.cancelled = !ok;
        result.printer = printerMetrics(pr);
        const std::optional<int> answer = show(job.afterPrinterDialog(result), &w);
        if (job.stage() == Stage::AwaitOrientationAnswer)
            show(job.answerOrientation(answer.value_or(seam::vbCancel)), &w);
        if (job.stage() != Stage::Ready)
            return false;
        pr.setPageOrientation(qtOrientation(job.orientation()));
        const SheetPlan &plan = job.plan();
        storedPlan() = plan;
        pr.setFullPage(true);
        QPainter p;
        if (!p.begin(&pr)) {
            seam::MsgBox(QStringLiteral("The printer could not be started."),
                         seam::vbOKOnly | seam::vbExclamation, QStringLiteral("Printer Error"), &w);
            return false;
        }
        // Qt 6.4: without a render hint a scaled 1.0 pen comes out as a hairline.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Pictures go into the page as they are, not re-encoded as JPEG.
        p.setRenderHint(QPainter::LosslessImageRendering);
        const double ppu = pr.resolution() / (plan.unit == LabelUnit::Inch ? 1.0 : MmPerInch);
        paintPlan(p, plan, w, ppu, 1.0);
        p.end();
        if (plan.printSideAfter)
            w.PrintSide();
        return true;
    }
    if (job.stage() != Stage::Ready)
        return false;
    const SheetPlan plan = job.plan().scaledDown(PreviewScale);
    storedPlan() = plan;
    Form1 *preview = Form1::instance(true);
    const double twipsPerUnit = plan.unit == LabelUnit::Inch ? 1440.0 : 1440.0 / MmPerInch;
    preview->setPageTwips(std::nearbyint(plan.paperWidth * twipsPerUnit),
                          std::nearbyint(plan.paperHeight * twipsPerUnit));
    preview->clearPage();
    {
        QImage &page = preview->Picture1->surface().imageForWriting();
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing, false);
        const double ppu = twipsPerUnit / preview->Picture1->surface().twipsPerPixel();
        paintPlan(p, plan, w, ppu, 1.0 / PreviewScale);
    }
    preview->Picture1->update();
    if (plan.restoreSpineViews) {
        for (PictureBox *v : {w.Picture5, w.Picture6}) {
            v->setBackColor(menuColour());
            v->surface().Cls();
            v->surface().flush();
            v->update();
        }
    }
    if (plan.printSideAfter)
        w.PrintSide();
    preview->showModalPreview();
    return true;
}

void InstallSpinesAndPrinting(Form2 &w)
{
    Form2 *f = &w;
    QObject::connect(w.Check3, &QCheckBox::stateChanged, f, [f] { f->Check3_Click(); });
    QObject::connect(w.Text1, &QLineEdit::textChanged, f, [f] { f->Text1_Change(); });
    QObject::connect(w.Text2, &QLineEdit::textChanged, f, [f] { f->Text2_Change(); });
    QObject::connect(w.Command7, &QPushButton::clicked, f, [f] { f->Command7_Click(); });
    QObject::connect(w.Command8, &QPushButton::clicked, f, [f] { f->Command8_Click(); });
    QObject::connect(w.Command2, &QPushButton::clicked, f, [f] { f->Command2_Click(); });
    QObject::connect(w.Slider1, &QSlider::valueChanged, f, [f] { f->Slider1_Change(); });
    QObject::connect(w.Slider2, &QSlider::valueChanged, f, [f] { f->Slider2_Change(); });
    QObject::connect(w.Command1, &QPushButton::clicked, f, [f] { f->Command1_Click(); });
    QObject::connect(w.Command11, &QPushButton::clicked, f, [f] { f->Command11_Click(); });
    QObject::connect(w.Command6, &QPushButton::clicked, f, [f] { f->Command6_Click(); });
    QObject::connect(w.Command10, &QPushButton::clicked, f, [f] { f->Command10_Click(); });
    QObject::connect(w.Command21, &QPushButton::clicked, f, [f] { f->Command21_Click(); });
    QObject::connect(w.Command20, &QPushButton::clicked, f, [f] { f->Command20_Click(); });
}

} // namespace printing

void Form2::Command1_Click() { printing::runJob(*this, printing::Tab::Front, printing::JobKind::Print); }
void Form2::Command11_Click() { printing::runJob(*this, printing::Tab::Front, printing::JobKind::Preview); }
void Form2::Command6_Click() { printing::runJob(*this, printing::Tab::Back, printing::JobKind::Print); }
void Form2::Command10_Click() { printing::runJob(*this, printing::Tab::Back, printing::JobKind::Preview); }
void Form2::Command21_Click() { printing::runJob(*this, printing::Tab::Disk, printing::JobKind::Print); }
void Form2::Command20_Click() { printing::runJob(*this, printing::Tab::Disk, printing::JobKind::Preview); }
