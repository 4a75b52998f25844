#include "printing/PrintJob.h"
#include "document/FaceWidgets.h"
#include "model/AppState.h"

#include "dialogs/AppPrinter.h"
#include "model/LabelGeometry.h"

#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "printing/Form1.h"
#include "model/PageLayoutMetrics.h"
#include "model/SheetPainter.h"
#include "document/Renderer.h"
#include "model/LabelDocument.h"
#include "model/SpineDesign.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include "model/Strings.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>
#include <cmath>
#include <utility>


namespace printing {

namespace {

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

} // namespace

SheetGeometry sheetGeometryOf(const LabelGeometry &g)
{
    // The label setup's values, read with its own number reader; a value that
    // is not a number is marked unparsed.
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

bool SheetController::printerDialog()
{
    if (!w.cdlg)
        return false;
    CdlgEx &d = *w.cdlg;
    d.CancelError = true;
    {
        DialogOpenGuard open;
        d.hOwner = w.owner;
        d.flags = 0;
        d.ShowPrinter();
    }
    return !d.Cancel();
}

JobInputs SheetController::inputsFrom(Tab tab, JobKind kind, const QPrinter &printer)
{
    JobInputs in;
    in.tab = tab;
    in.kind = kind;
    in.geometry = m_geometryOverride ? *m_geometryOverride : sheetGeometryOf(m_geometry);
    const LabelDocument &d = m_doc;
    SheetOptions &o = in.options;
    o.doubleSize = boxChecked(d.doubleSize());
    o.singleSheet = boxChecked(d.singleSheet());
    o.frontEdge = boxChecked(d.frontEdge());
    o.diskEdge = boxChecked(d.diskEdge());
    o.diskMask = boxChecked(d.diskMask());
    applySpine(in, d.spine());
    for (Face f : AllFaces) {
        FaceInputs &fi = in.faces[f];
        fi.TextCount = std::int16_t(d.textCount(f));
        fi.FlipV = d.flipV(f);
        fi.FlipH = d.flipH(f);
        fi.RotCount = d.rotCount(f);
        fi.SourceTag = d.sourceTag(f);
        fi.HolderTag = d.holderTag(f);
        fi.holderHasImage = d.picture(f).hasImage();
        // A face is composed from the design once the label setup has given
        // it a size, whatever size (one without area is drawn blank); before
        // that it has nothing to be drawn on.
        fi.workHasImage = d.faceSize(f) != QSizeF();
    }
    // The spines are drawn from the spine design, which can always be drawn.
    in.leftSpineHasImage = true;
    in.rightSpineHasImage = true;
    QPrinter &pr = const_cast<QPrinter &>(printer);
    in.printer = printerMetrics(pr);
    return in;
}

SheetContent SheetController::contentFrom(double planScale, FaceArray<bool> originals) const
{
    SheetContent out;
    const LabelDocument &d = m_doc;
    const int mask = boxChecked(d.diskMask());
    for (Face f : AllFaces) {
        const QImage &picture = d.picture(f).image();
        FaceScene s = SceneOfFace(d, picture, f, mask);
        // On paper the face fills its whole piece, one twip to the twip, and
        // the disc's circles have the disc's own diameter.
        s.area = d.faceSize(f);
        s.circleInset = 0.0;
        s.edgePenTwips = 4.8;
        s.maxPicturePixelsPerTwip = PrintPicturePixelsPerTwip;
        out.faces[f] = s;
        // The picture as loaded, unturned: turned back when the face's picture
        // has quarter turns (a turned picture is laid on white).
        if (originals[f])
            out.originals[f] = UnturnedPicture(picture, d.rotCount(f));
    }
    applySpine(out, d.spine());
    out.planScale = planScale;
    return out;
}

void SheetController::paintPlan(QPainter &p, const SheetPlan &plan, double pixelsPerUnit, double planScale) const
{
    paintSheet(p, plan, contentFrom(planScale, plan.useOriginal), pixelsPerUnit);
}

bool SheetController::runJob(Tab tab, JobKind kind)
{
    QPrinter &pr = AppPrinter();
    if (tab == Tab::Back)
        PrintSide();
    SheetJob job(inputsFrom(tab, kind, pr));
    show(job.start(), w.owner);
    if (job.stage() != Stage::Ended)
        pr.setPageOrientation(qtOrientation(job.orientation()));
    if (kind == JobKind::Print) {
        if (job.stage() != Stage::AwaitPrinterDialog)
            return false;
        const bool ok = printerDialog();
        PrinterDialogResult result;
        result.cancelled = !ok;
        result.printer = printerMetrics(pr);
        const std::optional<int> answer = show(job.afterPrinterDialog(result), w.owner);
        if (job.stage() == Stage::AwaitOrientationAnswer)
            show(job.answerOrientation(answer.value_or(seam::vbCancel)), w.owner);
        if (job.stage() != Stage::Ready)
            return false;
        pr.setPageOrientation(qtOrientation(job.orientation()));
        const SheetPlan &plan = job.plan();
        m_lastPlan = plan;
        pr.setFullPage(true);
        QPainter p;
        if (!p.begin(&pr)) {
            seam::MsgBox(ResString(1240), seam::vbOKOnly | seam::vbExclamation, ResString(1238), w.owner);
            return false;
        }
        // Qt 6.4: without a render hint a scaled 1.0 pen comes out as a hairline.
        p.setRenderHint(QPainter::Antialiasing, false);
        // Each picture sets lossless image rendering for itself: photos go
        // into the page as JPEG, other pictures as they are.
        const double ppu = pr.resolution() / (plan.unit == LabelUnit::Inch ? 1.0 : MmPerInch);
        paintPlan(p, plan, ppu, 1.0);
        p.end();
        if (plan.printSideAfter)
            PrintSide();
        return true;
    }
    if (job.stage() != Stage::Ready)
        return false;
    const SheetPlan plan = job.plan().scaledDown(PreviewScale);
    m_lastPlan = plan;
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
        paintPlan(p, plan, ppu, 1.0 / PreviewScale);
    }
    preview->Picture1->update();
    if (plan.restoreSpineViews) {
        for (PictureBox *v : {c.Picture5, c.Picture6}) {
            v->setBackColor(menuColour());
            v->surface().Cls();
            v->surface().flush();
            v->update();
        }
    }
    if (plan.printSideAfter)
        PrintSide();
    preview->showModalPreview();
    return true;
}

void SheetController::install()
{
    m_binding = std::make_unique<project::DesignBinding>(designRows(), m_doc);
    QObject *ctx = w.owner;
    QObject::connect(c.Command7, &QPushButton::clicked, ctx, [this] { Command7_Click(); });
    QObject::connect(c.Command8, &QPushButton::clicked, ctx, [this] { Command8_Click(); });
    QObject::connect(c.Command2, &QPushButton::clicked, ctx, [this] { Command2_Click(); });
    // A slider whose range changes may have moved: the design keeps the cuts
    // it can show.
    for (QSlider *s : {c.Slider1, c.Slider2})
        QObject::connect(s, &QSlider::rangeChanged, m_binding.get(), [this] { takeCuts(); });
    const auto job = [this](QPushButton *b, Tab tab, JobKind kind) {
        QObject::connect(b, &QPushButton::clicked, w.owner, [this, tab, kind] { runJob(tab, kind); });
    };
    job(c.Command1, Tab::Front, JobKind::Print);
    job(c.Command11, Tab::Front, JobKind::Preview);
    job(c.Command6, Tab::Back, JobKind::Print);
    job(c.Command10, Tab::Back, JobKind::Preview);
    job(c.Command21, Tab::Disk, JobKind::Print);
    job(c.Command20, Tab::Disk, JobKind::Preview);
    takeFromControls();
    // After the binding's own listener: the controls show the value first.
    DocumentSignals *sig = m_doc.signalSource();
    QObject::connect(sig, &DocumentSignals::spineChanged, m_binding.get(), [this, sig] {
        if (sig->inBurst())
            m_followPending = true;
        else
            follow();
    });
    QObject::connect(sig, &DocumentSignals::burstEnded, m_binding.get(), [this] {
        if (std::exchange(m_followPending, false))
            follow();
    });
}

} // namespace printing
