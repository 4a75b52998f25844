/*
 * Works out where each picture and cut line of one tab goes on the page, and in which orientation.
 * SheetJob moves through stages: start() picks the picture sources, reads the label values and
 * tests the fit. A preview then composes at once, while a print job waits for afterPrinterDialog()
 * and, if the width is in doubt, answerOrientation(). Each of these calls returns an empty list
 * and changes nothing when the job is in another stage. Every route to a finished plan ends in
 * compose(), which relies on the values and orientation settled before it.
 */
#include "model/SheetPlan.h"

#include "model/SharedProcs.h"

#include "model/MessageStyle.h"
#include "model/Strings.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace printing {

namespace {

Message fitWarning() { return {MessageKind::FitWarning, 1054, seam::vbOKOnly | seam::vbExclamation, {}, {}}; }
Message sliderRefusal() { return {MessageKind::SliderRefusal, 1055, seam::vbOKOnly | seam::vbCritical, {}, {}}; }
Message orientationQuestion()
{
    return {MessageKind::OrientationQuestion, 1091, seam::vbYesNoCancel | seam::vbCritical, {}, {}};
}
Message printerError()
{
    return {MessageKind::PrinterError, 0, seam::vbOKOnly | seam::vbExclamation,
            ResString(1238), ResString(1239)};
}

bool finite(double v) { return std::isfinite(v); }

// Infinity would pass the size comparisons at the end, so finiteness is tested first. A printable
// area of zero size is accepted, paper of zero size is not.
bool pageUsable(const PageMetrics &p)
{
    const double all[] = {p.paperWidth, p.paperHeight, p.printableLeft, p.printableTop,
                          p.printableWidth, p.printableHeight};
    for (double v : all)
        if (!finite(v))
            return false;
    return p.paperWidth > 0 && p.paperHeight > 0 && p.printableWidth >= 0 && p.printableHeight >= 0;
}

// Both orientations have to be usable, because the fit test may turn the page to landscape and the
// dialog or the answer may turn it again.
bool printerUsable(const PrinterMetrics &m)
{
    return m.usable && pageUsable(m.portrait) && pageUsable(m.landscape);
}

// A rectangle given by a corner and a signed width and height: negative sizes extend
// left of and above the corner and paint the picture mirrored in that direction.
Piece makePiece(PieceRole role, PictureSource source, std::optional<Face> face, Rect r)
{
    // The covered area stays the same when a sign is removed: x = 10 with w = -6 becomes x = 4
    // with w = 6 and mirrorH set. A size of zero is left unmirrored.
    Piece p{role, source, face, r};
    if (p.dest.w < 0) {
        p.dest.x += p.dest.w;
        p.dest.w = -p.dest.w;
        p.mirrorH = true;
    }
    if (p.dest.h < 0) {
        p.dest.y += p.dest.h;
        p.dest.h = -p.dest.h;
        p.mirrorV = true;
    }
    return p;
}

CutRect cut(double x1, double y1, double x2, double y2)
{
    // Sorting the corners keeps x1 <= x2 and y1 <= y2 even when a label size is negative.
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

} // namespace

// 56.7 is 1440 / 25.4 (about 56.693) rounded, so 25.4 mm gives 1440.18 twips where one inch gives
// 1440.
double twipsPerUnit(LabelUnit unit) { return unit == LabelUnit::Millimetre ? 56.7 : 1440.0; }

SheetGeometry SheetGeometry::builtIn()
{
    SheetGeometry g;
    g.unit = LabelUnit::Millimetre;
    g.FrontOffsetV = g.FrontOffsetH = g.BackOffsetV = g.BackOffsetH = num(0);
    g.DiskOffsetV = g.DiskOffsetH = num(0);
    g.FrontWidth = num(121);
    g.FrontHeight = num(120);
    g.InnerWidth = num(121);
    g.InnerHeight = num(120);
    g.LeftSideWidth = num(6.5);
    g.LeftSideHeight = num(118);
    g.RightSideWidth = num(6.5);
    g.RightSideHeight = num(118);
    g.BackWidth = num(138);
    g.BackHeight = num(118);
    g.DiskSize = num(117);
    return g;
}

PrinterMetrics PrinterMetrics::withMargins(double paperWidth, double paperHeight, double left,
                                           double top, double right, double bottom)
{
    PrinterMetrics m;
    m.usable = true;
    m.portrait = {paperWidth, paperHeight, left, top,
                  paperWidth - left - right, paperHeight - top - bottom};
    // The paper sides swap but the margins do not. Paper of 210 x 297 with margins of 5 all round
    // has a printable area of 200 x 287 in portrait and 287 x 200 in landscape.
    m.landscape = {paperHeight, paperWidth, left, top,
                   paperHeight - left - right, paperWidth - top - bottom};
    m.orientation = Orientation::Portrait;
    return m;
}

QString messageText(const Message &m) { return m.resId ? ResString(m.resId) : m.literal; }

SheetPlan SheetPlan::scaledDown(int divisor) const
{
    SheetPlan s = *this;
    // A divisor of zero or less leaves the sizes unchanged. The piece positions already contain
    // the origin, so page, origin and rectangles must all shrink by the same factor to stay
    // aligned.
    const double k = divisor > 0 ? double(divisor) : 1.0;
    s.paperWidth /= k;
    s.paperHeight /= k;
    s.originX /= k;
    s.originY /= k;
    for (Piece &p : s.pieces)
        p.dest = {p.dest.x / k, p.dest.y / k, p.dest.w / k, p.dest.h / k};
    for (CutRect &c : s.cuts)
        c = {c.x1 / k, c.y1 / k, c.x2 / k, c.y2 / k};
    return s;
}

bool UseOriginal(const FaceInputs &inputs, Face face, const SheetOptions &options)
{
    // One text, flip, rotation count other than 0 or non-empty SourceTag is enough to select the
    // composed picture, and so is an empty HolderTag.
    bool original = inputs.TextCount == 0 && !inputs.HolderTag.isEmpty() && inputs.SourceTag.isEmpty()
                    && inputs.FlipH == VbFalse && inputs.FlipV == VbFalse && inputs.RotCount == 0;
    // The disc's mask and edge circles exist only in the composed picture.
    if (face == Face::Disk)
        original = original && options.diskMask == 0 && options.diskEdge == 0;
    return original;
}

SheetJob::SheetJob(JobInputs inputs) : m_in(std::move(inputs)) {}

double SheetJob::toUnit(double mm) const
{
    // Printer metrics are in millimetres whatever the label unit, so they pass through here before
    // being compared with or added to label values: 254 mm becomes 10 for an inch label.
    return m_in.geometry.unit == LabelUnit::Millimetre ? mm : mm / MmPerInch;
}

void SheetJob::readValues()
{
    SheetGeometry &g = m_in.geometry;
    m_unparsed.clear();
    // A value that was not a number counts as 0, as does one that is not finite.
    auto read = [this](const char *name, const SheetNumber &n) {
        if (n.parsed && finite(n.value))
            return n.value;
        m_unparsed << QString::fromLatin1(name);
        return 0.0;
    };
    m_v = Values{};
    switch (m_in.tab) {
    case Tab::Front:
        m_v.X = read("FrontOffsetH", g.FrontOffsetH);
        m_v.Y = read("FrontOffsetV", g.FrontOffsetV);
        m_v.FW = read("FrontWidth", g.FrontWidth);
        m_v.FH = read("FrontHeight", g.FrontHeight);
        m_v.IW = read("InnerWidth", g.InnerWidth);
        m_v.IH = read("InnerHeight", g.InnerHeight);
        // Both panels count here even when singleSheet is 1, whereas the fit test then uses only X
        // + IW.
        m_questionWidth = m_v.X + m_v.IW + m_v.FW;
        break;
    case Tab::Back:
        m_v.X = read("BackOffsetH", g.BackOffsetH);
        m_v.Y = read("BackOffsetV", g.BackOffsetV);
        m_v.LW = read("LeftSideWidth", g.LeftSideWidth);
        m_v.LH = read("LeftSideHeight", g.LeftSideHeight);
        m_v.BW = read("BackWidth", g.BackWidth);
        m_v.BH = read("BackHeight", g.BackHeight);
        m_v.RW = read("RightSideWidth", g.RightSideWidth);
        m_v.RH = read("RightSideHeight", g.RightSideHeight);
        m_questionWidth = m_v.X + m_v.LW + m_v.BW + m_v.RW;
        break;
    case Tab::Disk:
        m_v.X = read("DiskOffsetH", g.DiskOffsetH);
        m_v.Y = read("DiskOffsetV", g.DiskOffsetV);
        m_v.D = read("DiskSize", g.DiskSize);
        m_questionWidth = m_v.X + m_v.D;
        break;
    }
}

void SheetJob::widthRule(double total, std::vector<Message> &out)
{
    const PrinterMetrics &pr = m_in.printer;
    // The page is turned first and measured again afterwards, so the warning appears only if
    // landscape is too narrow as well. A total of 242 on a page 200 wide in portrait and 287 in
    // landscape turns the page without a warning. A total equal to the printable width fits.
    if (total > toUnit(pr.page(m_orientation).printableWidth))
        m_orientation = Orientation::Landscape;
    if (toUnit(pr.page(m_orientation).printableWidth) < total)
        out.push_back(fitWarning());
}

void SheetJob::heightRule(double extent, std::vector<Message> &out)
{
    // The orientation is left alone here, so a sheet judged by its height stays in portrait and at
    // most gets a warning.
    if (toUnit(m_in.printer.page(m_orientation).printableHeight) < extent)
        out.push_back(fitWarning());
}

void SheetJob::fitTest(std::vector<Message> &out)
{
    const Values &v = m_v;
    if (m_in.tab == Tab::Disk) {
        // Equal offsets take the height rule.
        if (v.X + v.D > v.Y + v.D)
            widthRule(v.X + v.D, out);
        else
            heightRule(v.Y + v.D, out);
        return;
    }
    // Slot 0 must hold the extent across the page and the later slots the extents down it, because
    // the index of the largest one selects the rule below. The built-in front gives 242, 120 and
    // 120, so its width is tested.
    std::vector<double> extents;
    if (m_in.tab == Tab::Front) {
        if (m_in.options.singleSheet == 1)
            extents = {v.X + v.IW, v.Y + v.IH};
        else
            extents = {v.X + v.IW + v.FW, v.Y + v.IH, v.Y + v.FH};
    } else {
        extents = {v.X + v.LW + v.BW + v.RW, v.Y + v.LH, v.Y + v.BH, v.Y + v.RH};
    }
    const std::optional<int> i = MaxIndex(QVector<double>(extents.begin(), extents.end()));
    if (!i || *i == 0)
        widthRule(extents[0], out);
    else
        heightRule(extents[size_t(*i)], out);
}

std::vector<Message> SheetJob::start()
{
    std::vector<Message> out;
    if (m_stage != Stage::NotStarted)
        return out;

    // Only the faces of the current tab are decided; the others stay false.
    m_useOriginal = {};
    switch (m_in.tab) {
    case Tab::Front:
        m_useOriginal[Face::Front] = UseOriginal(m_in.faces[Face::Front], Face::Front, m_in.options);
        m_useOriginal[Face::Inner] = UseOriginal(m_in.faces[Face::Inner], Face::Inner, m_in.options);
        break;
    case Tab::Back:
        m_useOriginal[Face::Back] = UseOriginal(m_in.faces[Face::Back], Face::Back, m_in.options);
        break;
    case Tab::Disk:
        m_useOriginal[Face::Disk] = UseOriginal(m_in.faces[Face::Disk], Face::Disk, m_in.options);
        break;
    }

    // Equal cut sliders leave no band of the back picture: refused before the printer
    // is touched, with Replace Sides on or off.
    if (m_in.tab == Tab::Back && m_in.kind == JobKind::Print && m_in.sliders.left == m_in.sliders.right) {
        // Only print jobs end here. A preview with equal sliders goes on and, with Replace Sides
        // on, is drawn without its back panel.
        out.push_back(sliderRefusal());
        m_stage = Stage::Ended;
        return out;
    }
    if (!printerUsable(m_in.printer)) {
        out.push_back(printerError());
        m_stage = Stage::Ended;
        return out;
    }

    readValues();
    m_orientation = Orientation::Portrait;
    fitTest(out);
    // Kept apart because the printer dialog overwrites m_orientation, and the orientation question
    // needs this value to offer the way back.
    m_fitOrientation = m_orientation;

    // A print job is not composed yet, since the dialog can still change the printer, its paper
    // and its orientation. A preview uses the printer the job started with.
    if (m_in.kind == JobKind::Print) {
        m_stage = Stage::AwaitPrinterDialog;
        return out;
    }
    compose(m_in.printer, out);
    return out;
}

std::vector<Message> SheetJob::afterPrinterDialog(const PrinterDialogResult &result)
{
    std::vector<Message> out;
    if (m_stage != Stage::AwaitPrinterDialog)
        return out;
    if (result.failed || result.cancelled) {
        m_stage = Stage::Ended;
        return out;
    }
    if (!printerUsable(result.printer)) {
        out.push_back(printerError());
        m_stage = Stage::Ended;
        return out;
    }
    // Stored in the job because composing may have to wait for the orientation answer, which
    // arrives in a separate call.
    m_dialogPrinter = result.printer;
    m_chosenOrientation = result.printer.orientation;
    m_orientation = m_chosenOrientation;
    const double across = toUnit(m_dialogPrinter.page(m_chosenOrientation).printableWidth);
    // The question needs both conditions: the user departed from the fit-test orientation, and the
    // sheet is too wide for the chosen one. A 242 wide front that was fitted to landscape raises
    // it if the user picks portrait with 200 across. A choice that is wide enough is taken without
    // asking.
    if (m_chosenOrientation != m_fitOrientation && m_questionWidth > across) {
        out.push_back(orientationQuestion());
        m_stage = Stage::AwaitOrientationAnswer;
        return out;
    }
    compose(m_dialogPrinter, out);
    return out;
}

std::vector<Message> SheetJob::answerOrientation(int answer)
{
    std::vector<Message> out;
    if (m_stage != Stage::AwaitOrientationAnswer)
        return out;
    // Yes returns to the fit-test orientation, No keeps the one chosen in the dialog. Both use the
    // dialog's printer.
    if (answer == seam::vbYes) {
        m_orientation = m_fitOrientation;
    } else if (answer == seam::vbNo) {
        m_orientation = m_chosenOrientation;
    } else {
        // Cancel, or the question closed some other way: nothing is printed.
        m_stage = Stage::Ended;
        return out;
    }
    compose(m_dialogPrinter, out);
    return out;
}

PictureSource SheetJob::faceSource(Face face) const
{
    return m_useOriginal[face] ? PictureSource::OriginalHolder : PictureSource::WorkPicture;
}

bool SheetJob::imageReady(PictureSource source, std::optional<Face> face) const
{
    // Work and original pictures belong to a face, so without one they count as not ready. The
    // spine cases ignore the face.
    switch (source) {
    case PictureSource::WorkPicture:
        return face && m_in.faces[*face].workHasImage;
    case PictureSource::OriginalHolder:
        return face && m_in.faces[*face].holderHasImage;
    case PictureSource::LeftSpine:
        return m_in.leftSpineHasImage;
    case PictureSource::RightSpine:
        return m_in.rightSpineHasImage;
    }
    return false;
}

void SheetJob::composeFront(SheetPlan &plan) const
{
    const Values &v = m_v;
    const SheetOptions &o = m_in.options;
    std::vector<Piece> pieces;
    // The inner panel lies at the left and the front begins where it ends: with built-in sizes and
    // no offset, 0 to 121 and 121 to 242.
    if (o.doubleSize == 0) {
        if (o.singleSheet == 0)
            pieces.push_back(makePiece(PieceRole::Front, faceSource(Face::Front), Face::Front, {v.X + v.IW, v.Y, v.FW, v.FH}));
        pieces.push_back(makePiece(PieceRole::FrontInner, faceSource(Face::Inner), Face::Inner, {v.X, v.Y, v.IW, v.IH}));
    } else {
        // One front picture is stretched over both panels at the front's height; singleSheet has
        // no effect on this piece.
        pieces.push_back(makePiece(PieceRole::FrontSpread, faceSource(Face::Front), Face::Front, {v.X, v.Y, v.IW + v.FW, v.FH}));
    }
    // A picture that cannot be painted is missing from the sheet.
    for (const Piece &p : pieces)
        if (imageReady(p.source, p.face))
            plan.pieces.push_back(p);
    if (o.frontEdge == 1) {
        // Cut lines follow the label sizes alone, so they are added even when a picture is
        // missing. They still divide a spread into its two panels.
        plan.cuts.push_back(cut(v.X, v.Y, v.X + v.IW, v.Y + v.IH));
        if (o.singleSheet == 0)
            plan.cuts.push_back(cut(v.X + v.IW, v.Y, v.X + v.IW + v.FW, v.Y + v.FH));
    }
}

bool SheetJob::composeBack(SheetPlan &plan) const
{
    const Values &v = m_v;
    const SheetOptions &o = m_in.options;
    // Without Replace Sides one back picture spans spines and panel, 151 x 118 with the built-in
    // sizes. A missing picture does not count as a failure here: the function still returns true.
    if (o.replaceSides != 1) {
        Piece strip = makePiece(PieceRole::BackStrip, faceSource(Face::Back), Face::Back, {v.X, v.Y, v.LW + v.BW + v.RW, v.BH});
        if (imageReady(strip.source, Face::Back))
            plan.pieces.push_back(strip);
        if (o.backEdge == 1)
            plan.cuts.push_back(cut(v.X, v.Y, v.X + v.LW + v.BW + v.RW, v.Y + v.BH));
        plan.restoreSpineViews = m_in.kind == JobKind::Preview;
        return true;
    }

    bool ok = true;
    // The band between the cuts, as fractions of the source picture's width. Crossed
    // sliders give the band between them; equal ones (or a view without width) none.
    const CutSliders &s = m_in.sliders;
    Piece panel = makePiece(PieceRole::BackPanel, faceSource(Face::Back), Face::Back, {v.X + v.LW, v.Y, v.BW, v.BH});
    // A positive maximum is needed both for the clamp, whose lower bound is 0, and for the
    // divisions.
    bool bandOk = s.maximum > 0;
    if (bandOk) {
        const double m = s.maximum;
        // With maximum 5685, left 1137 and right 4548 the band starts at 0.2 and is 0.6 wide.
        // Different sliders that both lie beyond the same end clamp to one position and leave no
        // band, which start() does not catch but bandWidth does.
        const double l = std::clamp<std::int32_t>(s.left, 0, s.maximum);
        const double r = std::clamp<std::int32_t>(s.right, 0, s.maximum);
        panel.wholeSource = false;
        panel.bandLeft = std::min(l, r) / m;
        panel.bandWidth = std::abs(r - l) / m;
        bandOk = panel.bandWidth > 0;
    }
    if (bandOk && imageReady(panel.source, Face::Back))
        plan.pieces.push_back(panel);
    else
        ok = false;

    // The left spine is painted turned by 180 degrees, so its text reads upwards.
    Piece left = makePiece(PieceRole::LeftSpine, PictureSource::LeftSpine, std::nullopt, {v.X + v.LW, v.Y + v.LH, -v.LW, -v.LH});
    // The spine was given by its bottom right corner with negative sizes, so makePiece has moved
    // it to (X, Y) and set both mirrors, which together make the half turn.
    if (imageReady(left.source, std::nullopt))
        plan.pieces.push_back(left);
    else
        ok = false;
    Piece right = makePiece(PieceRole::RightSpine, PictureSource::RightSpine, std::nullopt, {v.X + v.LW + v.BW, v.Y, v.RW, v.RH});
    if (imageReady(right.source, std::nullopt))
        plan.pieces.push_back(right);
    else
        ok = false;

    // Each outline uses the height of its own piece, so spines and panel may differ in height.
    if (o.backEdge == 1) {
        plan.cuts.push_back(cut(v.X + v.LW, v.Y, v.X + v.LW + v.BW, v.Y + v.BH));
        plan.cuts.push_back(cut(v.X, v.Y, v.X + v.LW, v.Y + v.LH));
        plan.cuts.push_back(cut(v.X + v.LW + v.BW, v.Y, v.X + v.LW + v.BW + v.RW, v.Y + v.RH));
    }
    plan.printSideAfter = true;
    // False means that at least one of the three pieces is absent. The plan still holds the
    // others, which a preview goes on to show.
    return ok;
}

void SheetJob::composeDisk(SheetPlan &plan) const
{
    const Values &v = m_v;
    Piece disc = makePiece(PieceRole::Disc, faceSource(Face::Disk), Face::Disk, {v.X, v.Y, v.D, v.D});
    // A disc without a picture leaves the plan empty, yet the job still reaches Stage::Ready.
    if (imageReady(disc.source, Face::Disk))
        plan.pieces.push_back(disc);
}

void SheetJob::compose(const PrinterMetrics &printer, std::vector<Message> &out)
{
    SheetPlan plan;
    plan.tab = m_in.tab;
    plan.kind = m_in.kind;
    plan.unit = m_in.geometry.unit;
    plan.orientation = m_orientation;
    plan.useOriginal = m_useOriginal;
    // The caller must have settled m_orientation by now, as it selects the page whose size and
    // origin go into the plan.
    const PageMetrics &page = printer.page(m_orientation);
    plan.paperWidth = toUnit(page.paperWidth);
    plan.paperHeight = toUnit(page.paperHeight);
    plan.originX = toUnit(page.printableLeft);
    plan.originY = toUnit(page.printableTop);

    bool ok = true;
    switch (m_in.tab) {
    case Tab::Front:
        composeFront(plan);
        break;
    case Tab::Back:
        ok = composeBack(plan);
        break;
    case Tab::Disk:
        composeDisk(plan);
        break;
    }

    // A back sheet with Replace Sides that cannot be composed in full sends no page;
    // the preview shows what it can.
    if (!ok && m_in.kind == JobKind::Print) {
        out.push_back(sliderRefusal());
        // The partly built plan is dropped, so plan() gives an empty sheet after a refusal.
        m_plan = SheetPlan{};
        m_stage = Stage::Ended;
        return;
    }

    // The compose functions measure from the printable corner, and this is the one place where its
    // position on the paper is added. With a left margin of 5, a piece at x = 0 ends up at 5.
    for (Piece &p : plan.pieces) {
        p.dest.x += plan.originX;
        p.dest.y += plan.originY;
    }
    for (CutRect &c : plan.cuts) {
        c.x1 += plan.originX;
        c.x2 += plan.originX;
        c.y1 += plan.originY;
        c.y2 += plan.originY;
    }
    m_plan = std::move(plan);
    m_stage = Stage::Ready;
}

} // namespace printing
