/*
 * Builds the main window in code and runs it from start-up to closing. The constructor creates the
 * controls first, then hands pointers to them to the controllers for sheets, pictures, options,
 * tools, texts and projects, which share one document. Form_Load follows and sets language, sizes,
 * slider ranges and captions before it opens a project named on the command line. Face drawing
 * goes through faceViews, which calls back into drawFace. Keys and clicks on plain widgets arrive
 * through an application-wide event filter, while a timer turns the logo and announces the result
 * of the version check.
 */
#include "app/Form2.h"
#include "model/AppState.h"

#include "app/FileTypeRegistration.h"
#include "model/Registry.h"
#include "app/VersionCheck.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/HelpWindow.h"
#include "model/DataFolder.h"
#include "model/FaceControlTable.h"
#include "model/FontSubstitutes.h"
#include "document/Language.h"
#include "document/Renderer.h"
#include "model/ProjectMembers.h"
#include "model/SharedProcs.h"
#include "model/SpineDesign.h"
#include "document/WrapButtons.h"
#include "editing/Twain.h"
#include "model/Strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QMovie>
#include <QPainter>
#include <QTextStream>
#include <cmath>
#include <utility>

namespace {
using namespace facepage;
// The window's rows, in twips: the tab pages, the banner under them, the
// window's height with the banner and without it.
constexpr double FrameHeight = 6600;
// 420 is the top of the tab pages in buildControls. The sums come to 7095 for the banner, 8115 for
// the full height and 7470 for the short one.
constexpr double BannerTop = 420 + FrameHeight + 75;
constexpr double FullHeight = BannerTop + 1020;
constexpr double ShortHeight = BannerTop + 375;

// Makes a button owned by its parent, with place and size in twips. The tag holds the string table
// number; 0 leaves it empty, as for the "P" buttons, whose caption is literal text.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, int tag, double x, double y,
                    double w, double h)
{
    auto *b = new WrapPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (tag)
        setTag(b, QString::number(tag));
    else
        setTag(b, QString());
    b->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption, int tag, double x, double y, double w,
                 double h, bool checked, bool enabled)
{
    auto *c = new WrapCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    setTag(c, tag ? QString::number(tag) : QString());
    c->setGeometry(tw(x), tw(y), tw(w), tw(h));
    // Set while the controllers do not exist yet, so none of their handlers sees this first
    // change.
    c->setChecked(checked);
    c->setEnabled(enabled);
    return c;
}

// A face's button as the face control table has it.
QPushButton *faceButton(QWidget *page, const FaceControlRow &c)
{
    // Letters in the table take precedence over the number as the caption, but the number is
    // passed on as the tag either way.
    const QString caption = c.letters ? QString::fromLatin1(c.letters) : QString::number(c.caption);
    QPushButton *b = button(page, c.name, caption, c.caption, c.place.x, c.place.y, c.place.w, c.place.h);
    if (c.tooltip)
        b->setToolTip(QString::number(c.tooltip));
    return b;
}

// The face's buttons in the order the window makes them.
constexpr std::pair<FaceRole, QPushButton *FaceControls::*> FaceButtons[] = {
    {FaceRole::Colour, &FaceControls::color},  {FaceRole::AddText, &FaceControls::addText},
    {FaceRole::EditText, &FaceControls::editText}, {FaceRole::DelText, &FaceControls::delText},
    {FaceRole::RotL, &FaceControls::rotL},     {FaceRole::RotR, &FaceControls::rotR},
    {FaceRole::FlipH, &FaceControls::flipH},   {FaceRole::FlipV, &FaceControls::flipV},
    {FaceRole::Load, &FaceControls::load},     {FaceRole::Acquire, &FaceControls::acquire},
    {FaceRole::Export, &FaceControls::exportBtn},
};

QPixmap logoFrame(int i)
{
    // One turn of a spinning disc in 44 frames.
    QPixmap pm(60, 60);
    pm.fill(QColor(0x20, 0x20, 0x30));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre first, so the rotation turns the disc in place. Rotating
    // before this would swing it around the corner of the picture.
    p.translate(30, 30);
    // One step is 360 / 44, about 8.2 degrees. Frame 11 stands at 90 degrees, and frame 44 would
    // equal frame 0, so the loop closes without a jump.
    p.rotate(i * 360.0 / 44.0);
    QConicalGradient g(0, 0, 0);
    g.setColorAt(0, QColor(0xC0, 0xC0, 0xD0));
    g.setColorAt(0.25, QColor(0x70, 0xA0, 0xE0));
    g.setColorAt(0.5, QColor(0xE0, 0xC0, 0x70));
    g.setColorAt(0.75, QColor(0xA0, 0xE0, 0xA0));
    // The same colour as at position 0, so the gradient shows no seam where it closes.
    g.setColorAt(1, QColor(0xC0, 0xC0, 0xD0));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), 26, 26);
    // The hole is painted in the background colour of the picture, so both have to change
    // together.
    p.setBrush(QColor(0x20, 0x20, 0x30));
    p.drawEllipse(QPointF(0, 0), 5, 5);
    return pm;
}

// A file of the program folder, found whatever the letter case of its name.
QString programFile(const QString &name)
{
    QDir dir(App().AppFolder);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    // Callers test for this empty string to learn that the file is missing.
    return QString();
}
} // namespace

Form2::Form2(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setTag(this, QString());
    setWindowTitle(QStringLiteral("Sleevewright"));
    // Designs name the classic Windows families: drawn here with metric-compatible ones.
    InstallFontSubstitutes();
    // Created without a parent and shared as a plain pointer with several controllers; the
    // destructor deletes it.
    cdlg = new CdlgEx;
    cdlg->hOwner = this;
    // Has to exist before buildControls, which ends by showing the first tab and flushing the
    // faces on it through this object.
    faceViews = std::make_unique<faceview::FaceViews>(document, [this](Face face) { drawFace(face); });
    buildControls();
    // The structs from here on copy control pointers, so they can be filled only after
    // buildControls. A control created later would reach the controllers as an old pointer value.
    printing::SheetControls sc;
    for (Face f : AllFaces)
        sc.holders[f] = faces[f].holder;
    sc.Picture12 = faces[Face::Back].view;
    sc.Check3 = Check3;
    sc.Check11 = Check11;
    sc.Check12 = Check12;
    sc.Text1 = Text1;
    sc.Text2 = Text2;
    sc.Label3 = Label3;
    sc.Label5 = Label5;
    sc.Frame3 = Frame3;
    sc.Command7 = Command7;
    sc.Command8 = Command8;
    sc.Command2 = Command2;
    sc.Command1 = Command1;
    sc.Command11 = Command11;
    sc.Command6 = Command6;
    sc.Command10 = Command10;
    sc.Command21 = Command21;
    sc.Command20 = Command20;
    sc.Picture5 = Picture5;
    sc.Picture6 = Picture6;
    sc.Picture7 = Picture7;
    sc.Picture26 = Picture26;
    sc.Slider1 = Slider1;
    sc.Slider2 = Slider2;
    sc.Line1 = Line1;
    sc.Line2 = Line2;
    sheets = std::make_unique<printing::SheetController>(sc, printing::SheetWindow{this, cdlg}, document, labelGeometry);

    // Looks at twainAvailable at each call, not now, because InstallScanning may set it later.
    // While it is unset the answer is no scanner.
    const auto scanner = [this] { return twainAvailable && twainAvailable(); };
    editing::PictureControls pc;
    editing::OptionControls oc;
    editing::ToolControls tc;
    editing::TextControls xc;
    for (Face f : AllFaces) {
        const FaceControls &fc = faces[f];
        pc.faces[f] = editing::pictureFaceOf(fc);
        oc.faces[f] = editing::optionFaceOf(fc);
        tc.faces[f] = editing::toolFaceOf(fc);
        xc.faces[f] = editing::textFaceOf(fc);
    }
    pc.Check9 = Check9;
    pc.Command13 = Command13;
    pictures = std::make_unique<editing::PictureController>(
        document, pc, editing::PictureWindow{this, cdlg, scanner, &labelGeometry}, userFiles);
    oc.Check10 = Check10;
    oc.Check2 = Check2;
    oc.Check8 = Check8;
    oc.Check5 = Check5;
    oc.Check9 = Check9;
    oc.Picture18 = Picture18;
    oc.Line3 = Line3;
    faceOptions = std::make_unique<editing::FaceOptionsController>(oc, editing::OptionWindow{this, scanner},
                                                                  document);
    tc.owner = this;
    tc.cdlg = cdlg;
    faceTools = std::make_unique<editing::FaceToolsController>(
        document, tc, [this](const QString &path) { return userFiles.contains(path); });
    xc.fontView = faces[Face::Inner].view;
    texts = std::make_unique<editing::TextController>(document, xc, editing::TextWindow{this});

    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->hide();
    project::ProjectView pv;
    pv.window = this;
    pv.cdlg = cdlg;
    pv.Label6 = Label6;
    // Asked for at call time, since Form_Load fills Label2 only after this constructor has ended.
    pv.versionLabel = [this] { return Label2 ? Label2->text() : project::programVersionLabel(); };
    // Receives plain pointers to the controllers made above, so those must all exist by now and
    // outlive their use through the view.
    project::showDesignOn(pv, {&faces, faceOptions.get(), pictures.get(), faceViews.get(), sheets.get(), &userFiles});
    projects = std::make_unique<project::ProjectController>(document, pv);
    // Installed last: from here on eventFilter runs for events of the whole application and uses
    // members set above.
    qApp->installEventFilter(this);
}

Form2::~Form2()
{
    // QWidget's destructor deletes the child widgets after this body, when this
    // object is no longer a Form2, and deleting them sends events and emits
    // signals. Nothing may reach this window's members from there: the
    // application-wide filter, the hooks handed out, the helpers that act for
    // this window (event filters on its children, timers: its children that are
    // not widgets) and every connection from a child into this window go first.
    qApp->removeEventFilter(this);
    // Goes early because its callback captures this window and would call drawFace.
    faceViews.reset();
    // A copy of the list, because each delete below takes an entry out of children().
    const QObjectList helpers = children();
    for (QObject *c : helpers)
        if (!c->isWidgetType())
            delete c;
    // Collected after the helpers are gone, so the list holds no deleted object. Only connections
    // into this window are cut; those between children stay.
    const QList<QObject *> descendants = findChildren<QObject *>();
    for (QObject *c : descendants)
        QObject::disconnect(c, nullptr, this, nullptr);
    delete cdlg;
}

void Form2::buildControls()
{
    // Wider and taller than the classic 10740 x 7755 twips so that every
    // caption fits, in both languages and with a larger font: the buttons and
    // check boxes whose caption may take two lines are tall enough for them.
    setFixedSize(tw(11800), tw(FullHeight));

    // Logo column.
    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, tw(900), tw(FullHeight));
    // All 44 labels lie on the same spot and only the first is visible. Timer1_Timer hides one and
    // shows the next, so no picture is drawn while the logo turns.
    for (int i = 0; i < 44; ++i) {
        auto *l = new QLabel(Picture1);
        l->setObjectName(QStringLiteral("Picture2_%1").arg(i));
        l->setPixmap(logoFrame(i));
        l->setGeometry(0, tw(150), 60, 60);
        l->setVisible(i == 0);
        Picture2[i] = l;
    }
    Image4 = new QLabel(Picture1);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setText(QStringLiteral("i"));
    Image4->setStyleSheet(QStringLiteral("color: #3050a0; font-weight: bold;"));
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setGeometry(0, tw(150) + 60, 30, 20);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: #ffff00; background: #000000;"));
    Label2->resize(tw(975), tw(195));
    Label2->hide();

    // Program commands, right column.
    // ch: one line; ch2: two lines of a larger font; chk2: a check box's two lines.
    const double cx = 9750, cw = 1950, ch = 375, ch2 = 600, chk2 = 540;
    Command18 = button(this, "Command18", QStringLiteral("1005"), 1005, cx, 450, cw, ch2);
    Command13 = button(this, "Command13", QStringLiteral("1006"), 1006, cx, 1110, cw, ch2);
    Command13->setEnabled(false);
    Command59 = button(this, "Command59", QStringLiteral("1120"), 1120, cx, 1800, cw, ch2);
    Command60 = button(this, "Command60", QStringLiteral("1121"), 1121, cx, 2460, cw, ch2);
    Command22 = button(this, "Command22", QStringLiteral("1127"), 1127, cx, 3120, cw, ch2);
    Command17 = button(this, "Command17", QStringLiteral("1007"), 1007, cx, 5280, cw, ch2);
    Command12 = button(this, "Command12", QStringLiteral("1008"), 1008, cx, 5940, cw, ch2);

    // Tabs.
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    setTag(TabStrip1, QStringLiteral("1001"));
    // The order matters: indexes 0, 1 and 2 select Frame1, Frame2 and Frame4 in TabStrip1_Click.
    // The captions last until Form_Load replaces them with texts 1001 to 1003.
    TabStrip1->addTab(QStringLiteral("&Front"));
    TabStrip1->addTab(QStringLiteral("&Back"));
    TabStrip1->addTab(QStringLiteral("&Disk"));
    TabStrip1->setGeometry(tw(960), tw(60), tw(8650), tw(360));
    TabStrip1->setFocusPolicy(Qt::NoFocus);
    // The three pages share one rectangle, and TabStrip1_Click shows one of them at a time.
    auto makeFrame = [this](const char *name) {
        auto *f = new QFrame(this);
        f->setObjectName(QLatin1String(name));
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(tw(960), tw(420), tw(8700), tw(FrameHeight));
        return f;
    };
    Frame1 = makeFrame("Frame1");
    Frame2 = makeFrame("Frame2");
    Frame4 = makeFrame("Frame4");

    // Face controls, named and placed as the face control table has them.
    QWidget *const facePages[3] = {Frame1, Frame2, Frame4};
    for (Face f : AllFaces) {
        FaceControls &fc = faces[f];
        // The page index has to be 0 to 2 and must agree with the tab order, because
        // TabStrip1_Click compares the same value with the current tab.
        QWidget *page = facePages[faceTabPage(f)];
        const auto name = [f](FaceRole r) { return QLatin1String(faceControl(f, r).name); };
        const TwipsRect &place = faceControl(f, FaceRole::View).place;
        fc.view = new PictureBox(page, 15.0, 60.0);
        fc.view->setObjectName(name(FaceRole::View));
        fc.view->setOuterSize(place.w, place.h);
        fc.view->setLeftTop(place.x, place.y);
        fc.view->setAcceptDrops(true);
        if (f == Face::Inner) {
            // The design's font of the front inner view, which the text
            // dialog takes when it first loads.
            QFont font(QStringLiteral("Times New Roman"));
            font.setPointSizeF(14.25);
            font.setBold(true);
            fc.view->surface().Font = font;
        }
        // The work picture belongs to the window, not to the page, and stays hidden. drawFace
        // passes it to DrawFace together with the visible view.
        fc.work = new PictureBox(this, WorkTwipsPerPixel, 60.0);
        fc.work->setObjectName(name(FaceRole::Work));
        fc.work->hide();
        // The image control stands for the design's picture of the face.
        document.pictureRecord(f).setImage(QImage());
        fc.source = new ImageControl(this, document, f);
        fc.source->setObjectName(name(FaceRole::Source));
        // The source image's and name box's Tags are the design's: the disc
        // starts with its picture out of use, no face has a picture's name.
        document.setSourceTag(f, f == Face::Disk ? QStringLiteral("no") : QString());
        // The control's tag repeats the value the document was just given, so the two start out
        // equal.
        setTag(fc.source, document.sourceTag(f));
        fc.frame = new SelectionShape(fc.view);
        fc.frame->setObjectName(name(FaceRole::Shape));
        fc.holder = new PictureBox(this, WorkTwipsPerPixel, 0.0);
        fc.holder->setObjectName(name(FaceRole::Holder));
        fc.holder->hide();
        // No picture was put into the face yet (the holder has no Tag).
        document.setHolderTag(f, QString());
        fc.nameBox = new QWidget(this);
        fc.nameBox->setObjectName(name(FaceRole::NameBox));
        document.setPictureName(f, QStringLiteral("Unknow"));
        setTag(fc.nameBox, document.pictureName(f));
        fc.nameBox->hide();

        // Each entry pairs a role with a member pointer, so a further face button needs an entry
        // there as well as its row in the face control table.
        for (const auto &[role, member] : FaceButtons)
            fc.*member = faceButton(page, faceControl(f, role));
        // Off at first; scanner availability is applied later, in Form_Load.
        fc.acquire->setEnabled(false);
        const FaceControlRow &box = faceControl(f, FaceRole::UseImage);
        fc.useImage = check(page, box.name, QString::number(box.caption), box.caption, box.place.x, box.place.y,
                            box.place.w, box.place.h, true, false);
    }
    // The disc work picture fills closed figures solidly.
    faces[Face::Disk].work->surface().FillStyle = DrawSurface::FillSolid;

    // Front tab extras.
    const double frontRow = 5880;
    Check10 = check(Frame1, "Check10", QStringLiteral("1039"), 1039, 120, frontRow, 1720, ch2, true, true);
    Check2 = check(Frame1, "Check2", QStringLiteral("1016"), 1016, 1880, frontRow, 2700, ch2, false, true);
    Check8 = check(Frame1, "Check8", QStringLiteral("1017"), 1017, 4620, frontRow, 1990, ch2, false, true);
    Command11 = button(Frame1, "Command11", QStringLiteral("1018"), 1018, 6650, frontRow, 1400, ch2);
    // The lower button is centred on the row of 600 twips: (600 - 375) / 2 puts it 112.5 below the
    // row's top.
    Command1 = button(Frame1, "Command1", QStringLiteral("P"), 0, 8110, frontRow + (ch2 - ch) / 2, 480, ch);
    Command1->setToolTip(QStringLiteral("1027"));
    Picture18 = new QWidget(Frame1);
    Picture18->setObjectName(QStringLiteral("Picture18"));
    Picture18->setAutoFillBackground(true);
    // Takes the front view's rectangle, so the view has to be placed before this. Both have Frame1
    // as parent, which makes the coordinates comparable.
    Picture18->setGeometry(faces[Face::Front].view->geometry());
    Picture18->hide();
    Line3 = new LineControl(faces[Face::Front].view);
    Line3->setObjectName(QStringLiteral("Line3"));
    // Equal X values make the line vertical.
    Line3->X1 = Line3->X2 = 3915;
    Line3->Y1 = 0;
    Line3->Y2 = 3900;
    Line3->relayout();

    // Back tab: spines, cut sliders, side texts.
    Picture5 = new PictureBox(Frame2, 15.0, 0.0);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    Picture5->surface().setScaleMode(DrawSurface::Millimeters);
    // The size is passed in millimetres, about 5.6 x 78.2, while the position below is in twips.
    Picture5->setOuterSize(315 / TwipsPerMmExact, 4434 / TwipsPerMmExact);
    Picture5->setLeftTop(BackViewLeft - 360, 120);
    Picture6 = new PictureBox(Frame2, 15.0, 0.0);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Picture6->surface().setScaleMode(DrawSurface::Millimeters);
    Picture6->setOuterSize(315 / TwipsPerMmExact, 4434 / TwipsPerMmExact);
    // Leaves 45 twips beside the back view. The left spine has the same gap, since it starts 360
    // before the view and is 315 wide.
    Picture6->setLeftTop(BackViewLeft + 5685 + 45, 120);
    // Goes over the addresses of the two members, so each new box can be stored in its member at
    // the end of the pass.
    for (PictureBox **spine : {&Picture7, &Picture26}) {
        auto *pb = new PictureBox(this, WorkTwipsPerPixel, 0.0);
        pb->surface().setScaleMode(DrawSurface::Millimeters);
        pb->setOuterSize(SpinePictureWidth / TwipsPerMmExact, SpinePictureHeight / TwipsPerMmExact);
        pb->surface().Font = SpineDesign::defaultFont();
        pb->hide();
        *spine = pb;
    }
    Picture7->setObjectName(QStringLiteral("Picture7"));
    Picture26->setObjectName(QStringLiteral("Picture26"));
    Slider1 = new QSlider(Qt::Horizontal, Frame2);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider2 = new QSlider(Qt::Horizontal, Frame2);
    Slider2->setObjectName(QStringLiteral("Slider2"));
    // Comes to 4584, which is 30 twips below the spines. Form_Load later changes the sliders' left
    // edge and width but keeps this height.
    const double sliderTop = 120 + 4434 + 30;
    Slider1->setGeometry(tw(BackViewLeft), tw(sliderTop), tw(5685), tw(300));
    Slider2->setGeometry(tw(BackViewLeft), tw(sliderTop + 300), tw(5685), tw(300));
    Line1 = new LineControl(faces[Face::Back].view);
    Line1->setObjectName(QStringLiteral("Line1"));
    // Only the vertical extent is set here, 4560 twips for each of the two lines. Form_Load sets X
    // from the view's width and lays them out.
    Line1->Y1 = 0;
    Line1->Y2 = 4560;
    Line1->hide();
    Line2 = new LineControl(faces[Face::Back].view);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->Y1 = -60;
    Line2->Y2 = 4500;
    Line2->hide();

    // Under the back's column of picture buttons.
    const double backX = BackColumnX, backW = ColumnRight - backX, backY = ColumnBelowPictures;
    Check11 = check(Frame2, "Check11", QStringLiteral("1039"), 1039, backX, backY, backW, chk2, true, true);
    Check3 = check(Frame2, "Check3", QStringLiteral("1034"), 1034, 120, 5300, 2200, 330, false, true);
    Frame3 = new QGroupBox(QStringLiteral("1035"), Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    setTag(Frame3, QStringLiteral("1035"));
    // Wide enough for the Link box at its right end, inside the frame.
    Frame3->setGeometry(tw(4700), tw(5200), tw(3000), tw(750));
    // In Qt a disabled box also disables its children, so the two text fields become usable
    // together with the frame.
    Frame3->setEnabled(false);
    Label3 = new QLabel(QStringLiteral("1104"), Frame3);
    Label3->setObjectName(QStringLiteral("Label3"));
    setTag(Label3, QStringLiteral("1104"));
    Label3->setGeometry(tw(40), tw(345), tw(190), tw(250));
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(tw(240), tw(330), tw(980), tw(300));
    Label5 = new QLabel(QStringLiteral("1105"), Frame3);
    Label5->setObjectName(QStringLiteral("Label5"));
    setTag(Label5, QStringLiteral("1105"));
    Label5->setGeometry(tw(1250), tw(345), tw(190), tw(250));
    Text2 = new QLineEdit(Frame3);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(tw(1450), tw(330), tw(970), tw(300));
    // Disabled on its own as well, so enabling Frame3 does not enable this box; that needs a
    // separate call.
    Check12 = check(Frame3, "Check12", QString(), 0, 2460, 330, 400, 300, true, false);
    Check12->setToolTip(QStringLiteral("1106"));
    Command7 = button(Frame2, "Command7", QStringLiteral("1031"), 1031, 120, 5700, 1300, ch2);
    Command7->setEnabled(false);
    Command8 = button(Frame2, "Command8", QStringLiteral("1032"), 1032, 1480, 5700, 1300, ch2);
    Command8->setEnabled(false);
    Command2 = button(Frame2, "Command2", QStringLiteral("1033"), 1033, 2840, 5700, 1750, ch2);
    Command2->setEnabled(false);
    // The width stops 420 short of the column's end. The "P" button takes 360 of that, which
    // leaves a gap of 60.
    Command10 = button(Frame2, "Command10", QStringLiteral("1018"), 1018, backX, backY + 600, backW - 420, ch2);
    Command6 = button(Frame2, "Command6", QStringLiteral("P"), 0, ColumnRight - 360, backY + 600 + (ch2 - ch) / 2,
                      360, ch);
    Command6->setToolTip(QStringLiteral("1027"));

    // Disk tab.
    const double diskX = DiskColumnX, diskW = ColumnRight - diskX, diskY = ColumnBelowPictures;
    Check5 = check(Frame4, "Check5", QStringLiteral("1039"), 1039, diskX, diskY, diskW, chk2, true, true);
    Check9 = check(Frame4, "Check9", QStringLiteral("1082"), 1082, diskX, diskY + 600, diskW, chk2, true, false);
    Command20 = button(Frame4, "Command20", QStringLiteral("1018"), 1018, diskX, diskY + 1200, diskW - 420, ch2);
    Command21 = button(Frame4, "Command21", QStringLiteral("P"), 0, ColumnRight - 360, diskY + 1200 + (ch2 - ch) / 2,
                       360, ch);
    Command21->setToolTip(QStringLiteral("1027"));

    // Banner.
    Picture24 = new QWidget(this);
    Picture24->setObjectName(QStringLiteral("Picture24"));
    Picture24->setGeometry(tw(960), tw(BannerTop), tw(9240), tw(960));
    Picture25 = new QWidget(Picture24);
    Picture25->setObjectName(QStringLiteral("Picture25"));
    Picture25->setGeometry(0, 0, tw(9240), tw(960));
    Gif89a1 = new QLabel(Picture25);
    Gif89a1->setObjectName(QStringLiteral("Gif89a1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // At 50 ms a tick, the 44 frames make one turn of the logo in 2.2 seconds.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    Timer1->start();

    // Connected only now because adding the first tab already emits currentChanged, when the pages
    // did not exist yet. The first page is therefore shown by the direct call at the end.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(Command17, &QPushButton::clicked, this, &Form2::Command17_Click);
    connect(Command18, &QPushButton::clicked, this, &Form2::Command18_Click);
    // Selecting and dragging texts on the face views.
    for (Face f : AllFaces)
        faceview::attach(document, {f, faces[f].view, faces[f].frame, [this, f] { faceViews->draw(f); }});
    TabStrip1_Click();
}


bool Form2::Form_Load(const QString &commandLine)
{
    LabelDocument &d = document;
    // Every face is drawn once, when start-up is done.
    const LabelDocument::ChangeBurst burst(d);
    // Marks the faces while the burst is open, so the many changes below do not each cause a
    // drawing.
    faceViews->markAll();
    // 1. Old working copies (our own folder is fresh; leftovers of instances
    // that are no longer running go too).
    CleanStaleTempDirs();
    deleteWorkingCopies();
    // 2. File type.
    {
        // Needs a named variable, because CreateFileAssociation takes the record by reference and
        // may change its extension.
        FileAssociation fa = ProjectFileAssociation();
        CreateFileAssociation(fa);
    }
    // 3.
    d.setBackColorOf(Face::Disk, 0xFFFFFF);
    // 4. Language: exactly "English" selects English.
    const QString lang = GetRegValue(QStringLiteral("Software\\Quillmarsh\\Sleevewright\\Language"), QStringLiteral("English"));
    // Any other stored value, "english" included, gives offset 400. Command17_Click later compares
    // the offset with kItalianOffset to choose the help page.
    SetLangOffset(lang == QLatin1String("English") ? 0 : 400);
    ApplyQtTranslations();
    // 5.
    App().InternetDetectOff = GetRegValue(QStringLiteral("Software\\Quillmarsh\\Sleevewright\\InternetDetect"),
                                      QStringLiteral("On")) == QLatin1String("Off");
    // 6.
    for (FaceControls &fc : faces)
        setTag(fc.frame, QStringLiteral("False"));
    // 7. The program folder: where the data files are, beside the executable or
    // in ../share/sleevewright once installed (a folder set before start-up, as
    // the tests do, is kept).
    if (App().AppFolder.isEmpty())
        App().AppFolder = ProgramDataFolder();
    // 8. The zip library is linked into the program: nothing to look for.
    // 9. Banner picture.
    const QString gif = programFile(QStringLiteral("banner.gif"));
    if (!gif.isEmpty()) {
        // The movie is a child of the label and goes with it.
        auto *movie = new QMovie(gif, QByteArray(), Gif89a1);
        Gif89a1->setMovie(movie);
        movie->start();
        // Comes after start, because the label takes its size from the movie's current frame. The
        // centring below then uses that width.
        Gif89a1->adjustSize();
        Gif89a1->move(Picture25->width() / 2 - Gif89a1->width() / 2, 0);
    } else {
        // The window gives up the banner's rows. Disabling the widgets also makes Picture25_Click
        // ignore clicks.
        setFixedHeight(tw(ShortHeight));
        Picture24->setEnabled(false);
        Picture25->setEnabled(false);
    }
    // 10. Banner link.
    const QString link = programFile(QStringLiteral("banner.link"));
    QFile lf(link);
    if (!link.isEmpty() && lf.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Only the first line counts. It is kept in the tag, where Picture25_Click reads it.
        setTag(Picture25, QString::fromUtf8(lf.readLine()).trimmed());
    } else {
        // Without a link the banner may still play, but a click on it does nothing.
        Picture24->setEnabled(false);
        Picture25->setEnabled(false);
    }
    // 11. Label setup.
    if (loadDefaultLayout)
        loadDefaultLayout();
    else
        applyBuiltInSizes();
    // 12. Scanner.
    pictures->ApplyScannerAvailability();
    // 13. Splash.
    m_commandLine = !commandLine.isEmpty();
    if (showSplash)
        showSplash(!m_commandLine);
    // 14. Version label.
    Label2->move(width() - Label2->width() - tw(10), 0);
    // Timer1_Timer compares the newest version with this text, so it must stay in a form that
    // IsNewerVersion can read.
    Label2->setText(project::programVersionLabel());
    // 15. Logo column.
    Picture1->setFixedWidth(Picture2[0]->width());
    Image4->move(Picture1->width() / 2 - Image4->width() / 2, Picture2[0]->y() + Picture2[0]->height());
    // 16. Cut sliders.
    PictureBox *back = faces[Face::Back].view;
    // x() is in pixels and is turned into twips at 15 per pixel, to match Width() in the sums
    // below.
    const double backLeft = back->x() * 15.0, backWidth = back->Width();
    for (QSlider *s : {Slider1, Slider2}) {
        // Each slider reaches 150 twips past the view on both sides, hence 150 less at the left
        // and 300 more in width.
        s->setGeometry(tw(backLeft - 150), s->y(), tw(backWidth + 300), s->height());
        s->setMaximum(SpineDesign::CutRange); // the back view's width: the cuts' scale
    }
    // Must follow setMaximum: QSlider limits a value to its current range, which ends at 99 by
    // default.
    Slider2->setValue(Slider2->maximum());
    // 17. Cut lines.
    Line1->X1 = Line1->X2 = backWidth;
    Line2->X1 = Line2->X2 = 0;
    Line1->relayout();
    Line2->relayout();
    // 18. Tab captions.
    for (int i = 0; i < 3; ++i)
        TabStrip1->setTabText(i, ResString(1001 + i));
    // 19.
    ApplyLanguage(this);
    // 20. Command line.
    if (m_commandLine) {
        // A quote is removed from each end on its own, so "a b.swp" in quotes becomes a b.swp, and
        // a quote at one end only goes too.
        QString p = commandLine;
        if (p.startsWith(QLatin1Char('"')))
            p.remove(0, 1);
        if (p.endsWith(QLatin1Char('"')))
            p.chop(1);
        // The handler takes no argument, so the path has to be stored before the call.
        // InstallProjects sets such a handler and therefore has to run before this step.
        App().ProjectToOpen = p;
        if (openProjectHandler)
            openProjectHandler();
    }
    return true;
}

void Form2::applyBuiltInSizes()
{
    // The label geometry a new installation starts with.
    for (Face f : AllFaces) {
        FaceControls &fc = faces[f];
        const QSizeF mm = faceStartSizeMm(f);
        // The start size is in millimetres and is converted to twips for the work picture.
        fc.work->setOuterSize(mm.width() * TwipsPerMm, mm.height() * TwipsPerMm);
        takeFaceSize(document, f, *fc.work);
        // Work size divided by view size, for each axis: a work picture 6800 wide behind a view
        // 3400 wide gives 2. It must follow setOuterSize, whose result it reads.
        fc.frame->viewState().scaleX = float(fc.work->ScaleWidth() / fc.view->ScaleWidth());
        fc.frame->viewState().scaleY = float(fc.work->ScaleHeight() / fc.view->ScaleHeight());
    }
}

void Form2::drawFace(Face face)
{
    FaceControls &fc = faces[face];
    DrawFace(document, *fc.view, *fc.work, *fc.frame, face, boxChecked(document.diskMask()));
}

void Form2::InstallScanning()
{
    // Set before the call below, because the controller's scanner question, made in the
    // constructor, reads this function.
    twainAvailable = [] { return TWAIN_IsAvailable() != 0; };
    pictures->installScanning();
}

void Form2::deleteWorkingCopies()
{
    const QString tmp = GetTempDir();
    for (Face f : AllFaces) {
        const QString path = tmp + WorkingCopyName(f);
        if (QFile::exists(path))
            QFile::remove(path);
        // Done even when no file was found, so the document does not hold on to a working copy
        // that has gone. Runs at start-up and again on closing.
        document.releaseKeptFile(f);
    }
}

void Form2::TabStrip1_Click()
{
    const int page = TabStrip1->currentIndex();
    QWidget *frames[3] = {Frame1, Frame2, Frame4};
    // With no current tab the index is -1, which matches no page, so all three are hidden and
    // disabled.
    for (int i = 0; i < 3; ++i) {
        frames[i]->setVisible(page == i);
        frames[i]->setEnabled(page == i);
    }
    // A page shows its faces as the design has them now, not a turn later.
    for (Face f : AllFaces)
        if (faceTabPage(f) == page)
            faceViews->flush(f);
}

void Form2::Timer1_Timer()
{
    for (Face f : AllFaces) {
        SelectionShape *s = faces[f].frame;
        // Asks only whether the frame is shown within its view. Frames on a tab that is not in
        // front therefore keep changing too.
        if (s->isVisibleTo(s->parentWidget())) {
            framePhase[f] = !framePhase[f];
            // Gives style 3 or 4 by turns, with a separate phase for each face.
            s->setBorderStyle(4 + (framePhase[f] ? -1 : 0));
        }
    }
    Picture2[LogoFrame]->hide();
    // After frame 43 the remainder brings the index back to 0.
    LogoFrame = (LogoFrame + 1) % 44;
    Picture2[LogoFrame]->show();

    // While a dialog is open the notice waits, and a later tick tries again. It appears at most
    // once for as long as VersionResultShown stays set.
    if (!App().NewestVersion.isEmpty() && !App().VersionResultShown && !App().DialogOpen) {
        // Mark it shown first: a tick during the notice's own box must not open a second one.
        App().VersionResultShown = true;
        if (versioncheck::IsNewerVersion(App().NewestVersion, Label2->text())) {
            const int r = seam::MsgBox(ResString(1056) + QLatin1Char(' ') + App().NewestVersion + QLatin1Char(' ') +
                                           ResString(1057),
                                       seam::vbYesNo | seam::vbQuestion);
            if (r == seam::vbYes) {
                // The name is joined on directly, so this works only when AppFolder ends with a
                // path separator.
                QFile f(App().AppFolder + QStringLiteral("webpage.dat"));
                if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                    QString line = QString::fromUtf8(f.readLine()).trimmed();
                    // Takes the first item of the line: "a,b",c gives a,b because the quotes
                    // protect the comma, while a,b without quotes gives a.
                    if (line.startsWith(QLatin1Char('"')))
                        line = line.mid(1).section(QLatin1Char('"'), 0, 0);
                    else
                        line = line.section(QLatin1Char(','), 0, 0);
                    ShellOpen(line);
                }
            }
        } else {
            seam::MsgBox(ResString(1136), seam::vbOKOnly);
        }
    }
}

void Form2::Image4_Click() { Label2->setVisible(!Label2->isVisible()); }

void Form2::Picture25_Click()
{
    // An event filter on the application also sees mouse events of disabled widgets, so this test
    // is what keeps a banner without a link quiet.
    if (Picture25->isEnabled())
        ShellOpen(tagOf(Picture25));
}

void Form2::Command17_Click()
{
    // The page of the current language in the browser; where the desktop
    // cannot open it, in the program's own help window, so Help always shows.
    const QString page = HelpPageFile(App().AppFolder, LangOffset() == kItalianOffset);
    if (!ShellOpen(page))
        HelpWindow::showPage(page, this);
}

void Form2::Command18_Click()
{
    // The faces a new label setup sizes are drawn again when the dialog closes.
    const LabelDocument::ChangeBurst burst(document);
    if (setupHandler)
        setupHandler();
}

void Form2::Form_KeyDown(int keyCode, int shift)
{
    // The comparison is exact: 2 is Ctrl in Visual Basic's shift mask, so a further modifier does
    // not switch tabs.
    if (keyCode == 9 && shift == 2) {
        const int i = TabStrip1->currentIndex();
        // Goes from the last tab back to the first. The change signal then runs TabStrip1_Click,
        // which swaps the pages.
        TabStrip1->setCurrentIndex(i + 1 >= TabStrip1->count() ? 0 : i + 1);
    }
    if (keyCode == 112)
        Command17_Click();
}

bool Form2::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        // Keys reach the window before the control that gets them, which still
        // gets them afterwards. An unaccepted key travels on to the parents:
        // those deliveries of the same event are not new keys.
        auto *w = qobject_cast<QWidget *>(o);
        // isAncestorOf covers only widgets inside this window, so keys typed in a separate dialog
        // are not handled here.
        if (w && (w == this || isAncestorOf(w))) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // A key that Text1 does not accept goes on to Frame3, Frame2 and the window, and only
            // the first delivery counts. The event's address alone would not do, as a later event
            // may reuse it. A repeat to the same widget counts as a new key.
            const bool propagation = e == m_lastKeyEvent && e->type() == m_lastKeyType && key == m_lastKey &&
                                     m_lastKeyReceiver && w != m_lastKeyReceiver && w->isAncestorOf(m_lastKeyReceiver);
            // Stored after the comparison and on every delivery, so the next parent is checked
            // against the one just before it.
            m_lastKey = key;
            m_lastKeyEvent = e;
            m_lastKeyType = e->type();
            m_lastKeyReceiver = w;
            if (!propagation && e->type() == QEvent::KeyPress) {
                auto *k = static_cast<QKeyEvent *>(e);
                const int shift = vbShift(k->modifiers());
                int code = 0;
                // Qt reports Shift+Tab as Key_Backtab, so both are mapped to the same code.
                if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) code = 9;
                else if (k->key() == Qt::Key_F1) code = 112;
                if (code)
                    Form_KeyDown(code, shift);
            }
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // A plain widget and a label have no clicked signal, so the release of a mouse button
        // stands for the click.
        if (o == Image4)
            Image4_Click();
        else if (o == Picture25)
            Picture25_Click();
    }
    // The base version returns false, so the event still reaches its receiver after the work
    // above.
    return QWidget::eventFilter(o, e);
}

void Form2::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    // The splash window stays until this window is first painted, so something is on the screen
    // while a project from the command line loads.
    if (m_commandLine && m_splash)
        m_splash->close();
}

void Form2::closeEvent(QCloseEvent *e)
{
    // A false answer keeps the window open with its working copies untouched. If no question is
    // installed, the window closes at once.
    if (SaveQuestion && !SaveQuestion()) {
        e->ignore();
        return;
    }
    // The working copies go before the folder that holds them, and only once closing is certain.
    deleteWorkingCopies();
    RemoveTempDir();
    e->accept();
    // Ends the event loop explicitly, so the program stops even if another window is still open.
    QCoreApplication::exit(0);
}

void Form2::InstallProjects()
{
    projects->install();
    connect(Command59, &QPushButton::clicked, this, [this] { projects->Command59_Click(); });
    // Reads SaveQuestion when the button is clicked, so it may be assigned after this connection
    // is made.
    connect(Command60, &QPushButton::clicked, this, [this] { projects->Command60_Click(SaveQuestion); });
    connect(Command22, &QPushButton::clicked, this, [this] { projects->Command22_Click(SaveQuestion); });
    SaveQuestion = [this] { return projects->AskSaveQuestion(); };
    // A project from the command line takes the same path as a click on Command60, including the
    // question about unsaved work.
    openProjectHandler = [this] { projects->Command60_Click(SaveQuestion); };
}
