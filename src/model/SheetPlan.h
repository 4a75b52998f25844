#pragma once
// The sheet layout of the Front, Back and Disk tabs, without widgets and without a
// printer: numbers in, decisions and rectangles out.
//
// A job (print or preview of one tab) runs as a small state machine:
//
//   SheetJob job(inputs);
//   show(job.start());                      // fit warning, slider refusal, printer error
//   if (job.stage() == Stage::AwaitPrinterDialog) {        // print jobs only
//       printer.setOrientation(job.orientation());         // the fit-test orientation
//       ... run the printer dialog ...
//       show(job.afterPrinterDialog(result));
//       if (job.stage() == Stage::AwaitOrientationAnswer)
//           show(job.answerOrientation(MsgBox(question)));
//   }
//   if (job.stage() == Stage::Ready) draw(job.plan());     // preview: plan().scaledDown()
//
// Every call returns the messages to show now, in order. A job in Stage::Ended draws
// and sends nothing.
//
// All lengths of the plan are in the label unit (millimetres or inches) and measured
// on the whole page, from its top left corner: the printable-area origin is already
// added, so the drawing code paints in full-page mode.

#include "model/Face.h"
#include "model/TextItem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace printing {

enum class Tab { Front, Back, Disk };
enum class JobKind { Print, Preview };
enum class LabelUnit { Millimetre, Inch };
enum class Orientation : int { Portrait = 1, Landscape = 2 };

// Every preview draws the sheet at 1 / PreviewScale of its size.
constexpr int PreviewScale = 2;
constexpr double MmPerInch = 25.4;

// 56.7 for millimetres, 1440 for inches.
double twipsPerUnit(LabelUnit unit);

// One value of the label setup, already read by the setup's number reader.
struct SheetNumber {
    double value = 0;
    bool parsed = false;
};
inline SheetNumber num(double v) { return {v, true}; }

// The seventeen values of the label setup, all in `unit`.
struct SheetGeometry {
    LabelUnit unit = LabelUnit::Millimetre;
    SheetNumber FrontOffsetV, FrontOffsetH, BackOffsetV, BackOffsetH, DiskOffsetV, DiskOffsetH;
    SheetNumber FrontWidth, FrontHeight, InnerWidth, InnerHeight;
    SheetNumber LeftSideWidth, LeftSideHeight, RightSideWidth, RightSideHeight;
    SheetNumber BackWidth, BackHeight, DiskSize;

    // The values that a new label setup holds (millimetres).
    static SheetGeometry builtIn();
};

// What the job needs to know of one face.
struct FaceInputs {
    std::int16_t TextCount = 0;
    VbBool FlipV = VbFalse;
    VbBool FlipH = VbFalse;
    std::int16_t RotCount = 0;
    QString SourceTag;     // Tag of the source image: "no" = the face's picture is not used
    QString HolderTag;     // Tag of the original-image holder: "A" once a picture was put in
    // Whether the picture can be painted at all (a null image cannot).
    bool holderHasImage = true;
    bool workHasImage = true;
};

// Check box values of the main window (0 cleared, 1 checked), as at start-up by default.
struct SheetOptions {
    int doubleSize = 0;   // Check2, Front
    int singleSheet = 0;  // Check8, Front
    int frontEdge = 1;    // Check10, Front's Enable Edge
    int replaceSides = 0; // Check3, Back
    int backEdge = 1;     // Check11, Back's Enable Edge
    int diskEdge = 1;     // Check5, Disk's Enable Edge
    int diskMask = 1;     // Check9, Use Disk Mask
};

// The two cut sliders under the back view; positions in twips along the view,
// `maximum` being the view's width.
struct CutSliders {
    std::int32_t left = 0;    // Slider1
    std::int32_t right = 0;   // Slider2
    std::int32_t maximum = 0;
};

// The page of one orientation, in millimetres. The printable area is where the
// printer can put ink; its origin is the corner that sheet offsets count from.
struct PageMetrics {
    double paperWidth = 0, paperHeight = 0;
    double printableLeft = 0, printableTop = 0;
    double printableWidth = 0, printableHeight = 0;
};

struct PrinterMetrics {
    bool usable = false;       // false: no printer that can be used
    PageMetrics portrait, landscape;
    Orientation orientation = Orientation::Portrait; // the printer's orientation now

    const PageMetrics &page(Orientation o) const
    {
        return o == Orientation::Landscape ? landscape : portrait;
    }
    // A usable printer of the given paper (portrait width and height, millimetres) with
    // the same margins in both orientations, as Qt's page layout keeps them.
    static PrinterMetrics withMargins(double paperWidth, double paperHeight, double left,
                                      double top, double right, double bottom);
};

struct JobInputs {
    Tab tab = Tab::Front;
    JobKind kind = JobKind::Print;
    SheetGeometry geometry;
    SheetOptions options;
    CutSliders sliders;
    FaceArray<FaceInputs> faces;
    bool leftSpineHasImage = true;     // Picture26 after PrintSide
    bool rightSpineHasImage = true;    // Picture7 after PrintSide
    PrinterMetrics printer;            // the current printer when the job starts
};

// ---- Results -------------------------------------------------------------

enum class MessageKind {
    FitWarning,          // res 1054, exclamation, OK
    SliderRefusal,       // res 1055, critical, OK: equal cut sliders, or a back sheet
                         // with Replace Sides that cannot be composed
    OrientationQuestion, // res 1091, critical, Yes/No/Cancel
    PrinterError,        // fixed text, exclamation, title "Printer Error"
};

struct Message {
    MessageKind kind;
    int resId = 0;    // string-table id (without the language offset); 0 for a fixed text
    int style = 0;    // message-box style flags (seam::MsgStyle values)
    QString title;    // empty: the program's title
    QString literal;  // the text when resId is 0
    bool operator==(const Message &) const = default;
};
// The text to show: ResString(resId), or the fixed text.
QString messageText(const Message &m);

enum class PictureSource {
    WorkPicture,    // the face as composed (Picture9, 11, 13, 4)
    OriginalHolder, // the picture as loaded or scanned (Picture20, 19, 23, 22)
    LeftSpine,      // Picture26
    RightSpine,     // Picture7
};

enum class PieceRole { FrontInner, Front, FrontSpread, BackStrip, BackPanel, LeftSpine, RightSpine, Disc };

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect &) const = default;
};

struct Piece {
    PieceRole role;
    PictureSource source;
    std::optional<Face> face;  // the face of a work picture or a holder; none for spines
    Rect dest;                 // on the page; w and h never negative
    bool mirrorH = false;      // paint mirrored left-right
    bool mirrorV = false;      // paint mirrored top-bottom
    // The part of the source picture: a band across its full height, from `bandLeft`
    // to `bandLeft + bandWidth`, as fractions of the picture's width (0..1).
    bool wholeSource = true;
    double bandLeft = 0, bandWidth = 1;

    bool turned180() const { return mirrorH && mirrorV; }
};

// A black rectangle outline, drawn after the pieces; corners on the page, x1 <= x2, y1 <= y2.
struct CutRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const CutRect &) const = default;
};

struct SheetPlan {
    Tab tab = Tab::Front;
    JobKind kind = JobKind::Print;
    LabelUnit unit = LabelUnit::Millimetre;
    Orientation orientation = Orientation::Portrait; // the page is drawn in this orientation
    double paperWidth = 0, paperHeight = 0;          // whole page, label unit
    double originX = 0, originY = 0;                 // printable-area origin on the page
    std::vector<Piece> pieces;                       // in painting order
    std::vector<CutRect> cuts;                       // drawn after the pieces, in order
    FaceArray<bool> useOriginal{};
    bool printSideAfter = false;     // call PrintSide again once the sheet is drawn
    bool restoreSpineViews = false;  // back preview without Replace Sides: spine views
                                     // take the menu colour back

    // Every length divided by `divisor` (the preview page); source bands stay as they are.
    SheetPlan scaledDown(int divisor = PreviewScale) const;
};

enum class Stage { NotStarted, AwaitPrinterDialog, AwaitOrientationAnswer, Ready, Ended };

struct PrinterDialogResult {
    bool cancelled = false;
    bool failed = false;       // the dialog could not be shown
    PrinterMetrics printer;    // the current printer afterwards; its orientation is the chosen one
};

// Whether the face's untouched original picture is printed instead of the composed one.
bool UseOriginal(const FaceInputs &inputs, Face face, const SheetOptions &options);

class SheetJob {
public:
    explicit SheetJob(JobInputs inputs);

    // Everything up to the printer dialog (print) or up to the drawing (preview).
    std::vector<Message> start();
    // Print jobs, in Stage::AwaitPrinterDialog.
    std::vector<Message> afterPrinterDialog(const PrinterDialogResult &result);
    // Print jobs, in Stage::AwaitOrientationAnswer: a seam::MsgResult (vbYes, vbNo, vbCancel).
    std::vector<Message> answerOrientation(int answer);

    Stage stage() const { return m_stage; }
    // The orientation the printer is to be set to now (the fit-test orientation until
    // the printer dialog, then the one the job prints in).
    Orientation orientation() const { return m_orientation; }
    Orientation fitOrientation() const { return m_fitOrientation; }
    // The total width of the sheet that the orientation question tests.
    double questionWidth() const { return m_questionWidth; }
    const FaceArray<bool> &useOriginal() const { return m_useOriginal; }
    // Names of the sheet values of this tab that did not parse (they count as 0).
    const QStringList &unparsedValues() const { return m_unparsed; }
    // The sheet, valid in Stage::Ready.
    const SheetPlan &plan() const { return m_plan; }

private:
    // The sheet values of the tab (those of other tabs stay 0).
    struct Values {
        double X = 0, Y = 0;                           // the tab's offsets
        double IW = 0, IH = 0, FW = 0, FH = 0;         // Front
        double LW = 0, LH = 0, BW = 0, BH = 0, RW = 0, RH = 0; // Back
        double D = 0;                                  // Disk
    };
    void readValues();
    void fitTest(std::vector<Message> &out);
    void compose(const PrinterMetrics &printer, std::vector<Message> &out);
    void composeFront(SheetPlan &plan) const;
    bool composeBack(SheetPlan &plan) const;
    void composeDisk(SheetPlan &plan) const;
    bool imageReady(PictureSource source, std::optional<Face> face) const;
    PictureSource faceSource(Face face) const;
    void widthRule(double total, std::vector<Message> &out);
    void heightRule(double extent, std::vector<Message> &out);
    double toUnit(double mm) const;

    JobInputs m_in;
    Stage m_stage = Stage::NotStarted;
    Values m_v;
    QStringList m_unparsed;
    Orientation m_orientation = Orientation::Portrait;
    Orientation m_fitOrientation = Orientation::Portrait;
    Orientation m_chosenOrientation = Orientation::Portrait;
    PrinterMetrics m_dialogPrinter;
    double m_questionWidth = 0;
    FaceArray<bool> m_useOriginal{};
    SheetPlan m_plan;
};

} // namespace printing
