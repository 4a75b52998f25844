/*
 * Lets the user edit the offsets and sizes of one shared LabelGeometry, in frames that a tab bar
 * shows and hides. Typed text goes into the geometry at once, and the geometry's textChanged and
 * unitChanged signals carry its values back to the boxes and unit buttons. OK checks the fields
 * before it sizes the faces, while Cancel writes back the offsets taken by the last Form_Paint().
 * Setup files are saved from and loaded into the same geometry, and SetupDialog() hands out the
 * one dialog that is kept between uses.
 */
#include "setup/SetupDialog.h"
#include "model/AppState.h"

#include "document/Language.h"

#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"
#include "model/Decimal.h"
#include "model/FaceSizes.h"
#include "model/LayoutSetupFile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using G = LabelGeometry;

// Tab (0-based) of each element of the frame array.
constexpr int kFrameTab[9] = {0, 1, 2, 0, 0, 1, 1, 1, 2};
// Left to right on each tab: the size frames of its second row.
const std::array<std::vector<int>, 3> kSizeRows = {{{4, 3}, {5, 7, 6}, {8}}};

void tag(QObject *o, int id) { o->setProperty("Tag", QString::number(id)); }

// The offset boxes take digits, "," and "." and backspace; any other typed
// character is dropped. Keys that type nothing and shortcuts pass.
bool offsetKeyAllowed(const QKeyEvent *k)
{
    // These keys are let through by name because several of them carry text, such as "\r" for
    // Enter or a tab character, which the loop below would refuse.
    switch (k->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Delete: case Qt::Key_Backspace:
        return true;
    default:
        break;
    }
    // Ctrl+C and its like can arrive with a control character as their text, so they have to pass
    // before the characters are looked at.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    // Arrows and function keys have an empty text, so the loop does not run and they pass; "7"
    // passes, "x" is dropped.
    for (const QChar c : k->text()) {
        const bool ok = (c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == QChar(8);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

frmOptions::frmOptions(LabelGeometry &geometry, FaceSizeTarget *faces, QWidget *parent)
    : QDialog(parent), m_geometry(geometry), m_faces(faces)
{
    setObjectName(QStringLiteral("frmOptions"));
    tag(this, 1089);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *outer = new QVBoxLayout(this);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tbsOptions"));
    m_tabs->addTab(ResString(1001));
    m_tabs->addTab(ResString(1002));
    m_tabs->addTab(ResString(1003));
    m_tabs->setDrawBase(true);
    outer->addWidget(m_tabs);

    // The frames with their boxes.
    for (int i = 0; i < 9; ++i) {
        auto *frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame6_%1").arg(i));
        // The layout installs itself on the frame through its parent argument; the cast to
        // QGridLayout in the field loop relies on it being this type.
        new QGridLayout(frame);
        m_frames[i] = frame;
    }
    // Within a frame the upper box is the vertical offset or the width.
    std::array<int, 9> rows{};
    // Two passes over all fields: the first takes labels 1046, 1073 and 1083, the second the rest.
    // Since rows[] counts separately for each frame, an upper box gets its row before the other
    // boxes of its frame, whatever the order of the Field values.
    for (int upperFirst = 1; upperFirst >= 0; --upperFirst) {
        for (int fi = 0; fi < G::FieldCount; ++fi) {
            const auto f = G::Field(fi);
            const int label = G::labelId(f);
            const bool upper = label == 1046 || label == 1073 || label == 1083;
            if (upper != bool(upperFirst))
                continue;
            QGroupBox *frame = m_frames[G::frameIndex(f)];
            auto *grid = static_cast<QGridLayout *>(frame->layout());
            auto *lbl = new QLabel(frame);
            lbl->setObjectName(QStringLiteral("Label_") + G::boxName(f));
            tag(lbl, label);
            auto *box = new QLineEdit(frame);
            box->setObjectName(G::boxName(f));
            box->setText(m_geometry.text(f));
            box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
            lbl->setBuddy(box);
            const int row = rows[G::frameIndex(f)]++;
            grid->addWidget(lbl, row, 0);
            grid->addWidget(box, row, 1);
            m_boxes[f] = box;
            // textEdited fires for the user's typing but not for setText(), so a value that
            // syncBox() puts into the box is not sent back to the geometry.
            connect(box, &QLineEdit::textEdited, this, [this, f](const QString &t) { m_geometry.setText(f, t); });
        }
    }
    // Indexed by frame number like m_frames: captions[3] is 1072, the tag of Frame6_3. A new order
    // of frames needs the same order here and in kFrameTab.
    const int captions[9] = {1049, 1048, 1045, 1072, 1075, 1079, 1081, 1080, 1084};
    for (int i = 0; i < 9; ++i)
        tag(m_frames[i], captions[i]);

    auto *unitFrame = new QGroupBox(this);
    unitFrame->setObjectName(QStringLiteral("Frame1"));
    tag(unitFrame, 1076);
    auto *unitLayout = new QVBoxLayout(unitFrame);
    m_mm = new QRadioButton(unitFrame);
    m_mm->setObjectName(QStringLiteral("Option1"));
    tag(m_mm, 1077);
    m_inch = new QRadioButton(unitFrame);
    m_inch->setObjectName(QStringLiteral("Option2"));
    tag(m_inch, 1078);
    unitLayout->addWidget(m_mm);
    unitLayout->addWidget(m_inch);
    // clicked is not emitted by setChecked(), so syncUnit() can set the buttons without starting
    // another conversion.
    connect(m_mm, &QRadioButton::clicked, this, [this] { unitClicked(true); });
    connect(m_inch, &QRadioButton::clicked, this, [this] { unitClicked(false); });

    auto *row1 = new QHBoxLayout;
    for (int i = 0; i < 3; ++i)
        row1->addWidget(m_frames[i], 0, Qt::AlignTop);
    row1->addStretch(1);
    row1->addWidget(unitFrame, 0, Qt::AlignTop);
    outer->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    // The size frames of all three tabs share this one row. Hidden frames take no room in the
    // layout, so the row closes up around those of the current tab.
    for (const auto &tabRow : kSizeRows)
        for (int i : tabRow)
            row2->addWidget(m_frames[i], 0, Qt::AlignTop);
    row2->addStretch(1);
    outer->addLayout(row2);
    outer->addStretch(1);

    // The buttons, left to right.
    auto *buttons = new QHBoxLayout;
    struct B { const char *name; int id; void (frmOptions::*handler)(); };
    // An id of 0 marks the OK button, which gets a literal text and becomes the default; a null
    // handler connects the button to reject().
    const B defs[] = {
        {"cmdOK", 0, &frmOptions::cmdOK_Click},
        {"cmdCancel", 1044, nullptr},
        {"Command4", 1004, &frmOptions::Command4_Click},
        {"Command3", 1087, &frmOptions::Command3_Click},
        {"Command2", 1085, &frmOptions::Command2_Click},
        {"Command1", 1050, &frmOptions::Command1_Click},
    };
    for (const B &d : defs) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        if (d.id)
            tag(b, d.id);
        else
            b->setText(QStringLiteral("OK"));
        buttons->addWidget(b);
        if (d.handler)
            connect(b, &QPushButton::clicked, this, d.handler);
        else
            connect(b, &QPushButton::clicked, this, &frmOptions::reject);
        if (!d.id)
            b->setDefault(true);
    }
    outer->addLayout(buttons);

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { tbsOptions_Click(); });
    connect(&m_geometry, &LabelGeometry::textChanged, this, &frmOptions::syncBox);
    connect(&m_geometry, &LabelGeometry::unitChanged, this, [this] { syncUnit(); });
    syncUnit();

    // The dialog sees every key before the control that has the focus.
    installEventFilter(this);
    // Key events go first to the widget that has the focus, so a filter on the dialog alone would
    // miss what a box consumes. Widgets added after this loop would not be filtered.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // The labels, frames and unit buttons were made with a Tag but no text, so this has to follow
    // the creation of the last of them.
    ApplyLanguage(this);

    m_tabs->setCurrentIndex(0);
    // The tab bar is already at index 0 from its first addTab(), so the line above emits no
    // currentChanged; without this direct call all frames would stay visible.
    tbsOptions_Click();
}

// A fixed size that holds the largest tab, centred on the screen; taken when
// the dialog is first shown, once its captions are in.
void frmOptions::setVisible(bool visible)
{
    if (visible && !m_sized) {
        m_sized = true;
        const int current = m_tabs->currentIndex();
        QSize size;
        // Hidden frames do not count in the size hint, so each tab is shown in turn and the layout
        // activated before it is measured. The size grows by the larger width and height: 300x200
        // and 250x240 give 300x240.
        for (int t = 0; t < m_tabs->count(); ++t) {
            m_tabs->setCurrentIndex(t);
            tbsOptions_Click();
            layout()->activate();
            size = size.expandedTo(layout()->totalSizeHint());
        }
        m_tabs->setCurrentIndex(current);
        tbsOptions_Click();
        setFixedSize(size);
        if (const QScreen *s = screen()) {
            const QRect r = s->availableGeometry();
            // Uses the width just fixed, so it has to follow setFixedSize(): on a 1920 wide area
            // starting at 0, a dialog 400 wide goes to x = 760.
            move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
        }
    }
    QDialog::setVisible(visible);
}

void frmOptions::syncBox(int field)
{
    QLineEdit *box = m_boxes[field];
    const QString t = m_geometry.text(G::Field(field));
    // While the user types, the geometry's signal comes back here with the text the box already
    // shows. Setting it again would throw the cursor to the end of the box.
    if (box->text() != t)
        box->setText(t);
}

// The two buttons share a parent and are auto-exclusive, so checking one clears the other.
void frmOptions::syncUnit() { (m_geometry.unitIsMm() ? m_mm : m_inch)->setChecked(true); }

void frmOptions::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Form_Paint();
}

// The dialog repaints when it is shown and when a file dialog or message box
// that it put over itself closes: the offsets are taken again for Cancel, and
// the Front tab comes up.
void frmOptions::Form_Paint()
{
    for (G::Field f : G::offsetBoxOrder())
        m_remembered[f] = m_geometry.text(f);
    m_rememberedMm = m_geometry.unitIsMm();
    // Until the first showing the remembered texts are empty; this flag keeps a Cancel before that
    // from blanking the offsets.
    m_haveRemembered = true;
    m_tabs->setCurrentIndex(0);
    tbsOptions_Click();
}

void frmOptions::tbsOptions_Click()
{
    const int tab = m_tabs->currentIndex();
    for (QGroupBox *f : m_frames)
        f->hide();
    // From kFrameTab, tab 0 shows frames 0, 3 and 4, tab 1 shows 1, 5, 6 and 7, and tab 2 shows 2
    // and 8.
    for (int i = 0; i < 9; ++i)
        if (kFrameTab[i] == tab)
            m_frames[i]->show();
}

bool frmOptions::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        App().DialogOpen = true;
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if (k->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
            // Ctrl+Tab steps through the tabs 0, 1, 2 and back to 0; returning true keeps the key
            // from also moving the focus.
            const int next = m_tabs->currentIndex() + 1;
            m_tabs->setCurrentIndex(next >= m_tabs->count() ? 0 : next);
            return true;
        }
        for (G::Field f : G::offsetBoxOrder())
            if (watched == m_boxes[f] && !offsetKeyAllowed(k))
                return true;
    }
    return QDialog::eventFilter(watched, e);
}

void frmOptions::showField(G::Field f)
{
    // The tab has to come up first, because a box in a hidden frame cannot take the focus at once.
    m_tabs->setCurrentIndex(kFrameTab[G::frameIndex(f)]);
    tbsOptions_Click();
    m_boxes[f]->setFocus();
    m_boxes[f]->selectAll();
}

void frmOptions::unitClicked(bool mm)
{
    // A click on the unit already in force also emits clicked; it must not convert the values a
    // second time.
    if (m_geometry.unitIsMm() == mm)
        return;
    G::Field bad = G::FrontOffsetV;
    if (m_geometry.setUnitMm(mm, &bad))
        return;
    // The radio button changed before this handler ran. As the geometry refused the conversion and
    // keeps its unit, the buttons are set back to it before the field at fault is shown.
    syncUnit();
    showField(bad);
    QString why = DescribeGeometryProblem(m_geometry, bad);
    if (why.isEmpty())
        why = ResString(1329).arg(G::describe(bad), m_geometry.text(bad));
    seam::MsgBox(why + QLatin1Char('\n')
                     + ResString(1330),
                 seam::vbExclamation, QString(), this);
}

void frmOptions::cmdOK_Click()
{
    // The first field with a problem ends the attempt: its tab comes up, its text is selected, and
    // the dialog stays open with no face resized.
    for (G::Field f : G::boxOrder()) {
        if (m_geometry.problem(f) != G::Problem::None) {
            showField(f);
            seam::MsgBox(DescribeGeometryProblem(m_geometry, f), seam::vbExclamation, QString(), this);
            return;
        }
    }
    done(QDialog::Accepted);
    App().DialogOpen = false;
    ApplyLayoutSizes(m_faces, m_geometry);
}

// QDialog sends Esc and the window's close button through this virtual method. cmdCancel_Click()
// calls QDialog::reject() by its qualified name, since a plain reject() would come back here
// without end.
void frmOptions::reject() { cmdCancel_Click(); }

void frmOptions::cmdCancel_Click()
{
    // The offsets go back to the last Form_Paint(), not to the opening of the dialog: after a
    // setup was loaded, Cancel returns to the loaded offsets.
    if (m_haveRemembered) {
        const bool nowMm = m_geometry.unitIsMm();
        for (G::Field f : G::offsetBoxOrder()) {
            QString t = m_remembered[f];
            // Taken in the other unit: put back the same length in this one.
            if (nowMm != m_rememberedMm) {
                // An offset remembered as 25.4 in mm goes back as the text for 1 inch when the
                // dialog now shows inches. If the text cannot be converted, it is put back as it
                // was.
                QString converted;
                if (ConvertUnitText(t, nowMm, converted))
                    t = converted;
            }
            m_geometry.setText(f, t);
        }
    }
    QDialog::reject();
    App().DialogOpen = false;
}

QString frmOptions::askFileName(const QString &kind)
{
    // The common dialog object is filled anew from the m_cdlg... members each time, so callers set
    // those first. An empty result means Cancel, and callers then leave m_cdlgFileName alone.
    m_cdlg.hOwner = this;
    m_cdlg.filename = m_cdlgFileName;
    m_cdlg.Filter = m_cdlgFilter;
    m_cdlg.flags = m_cdlgFlags;
    if (kind == QLatin1String("save"))
        m_cdlg.ShowSave();
    else
        m_cdlg.ShowOpen();
    return m_cdlg.Cancel() ? QString() : m_cdlg.filename;
}

void frmOptions::reportLoadFailure(const QString &why)
{
    // The reason names the file, or the value that kept the sizes from the faces.
    seam::MsgBox(why, seam::vbExclamation, QString(), this);
}

void frmOptions::Command1_Click()
{
    m_cdlgFlags = 6;
    // Each save proposes this name afresh. The path chosen, or this name after a Cancel, is what
    // Load Setup proposes next.
    m_cdlgFileName = QStringLiteral("config.swl");
    m_cdlgFilter = ResString(1058);
    const QString chosen = askFileName(QStringLiteral("save"));
    if (!chosen.isEmpty()) {
        m_cdlgFileName = chosen;
        QString why;
        if (!SaveLayoutSetup(m_geometry, chosen, &why))
            seam::MsgBox(why, seam::vbCritical, QString(), this);
    }
    Form_Paint();
}

void frmOptions::Command2_Click()
{
    QString why;
    if (!SaveLayoutSetup(m_geometry, DefaultSetupPath(), &why)) {
        seam::MsgBox(ResString(1331)
                         + QLatin1Char('\n') + why,
                     seam::vbCritical, QString(), this);
        // On failure the dialog stays open, so the values can still be saved elsewhere or
        // cancelled.
        return;
    }
    seam::MsgBox(ResString(1086), seam::vbInformation, QString(), this);
    done(QDialog::Accepted);
    App().DialogOpen = false;
}

void frmOptions::Command3_Click()
{
    if (seam::MsgBox(ResString(1088), seam::vbYesNo | seam::vbQuestion, QString(), this) == seam::vbYes) {
        const QString factory = FactorySetupPath();
        if (factory.isEmpty()) {
            seam::MsgBox(QStringLiteral("Factory.swl") + ResString(1124), seam::vbCritical, QString(), this);
        } else {
            QString why;
            if (!LoadLayoutSetup(m_faces, m_geometry, factory, &why))
                reportLoadFailure(why);
        }
    }
    Form_Paint();
}

void frmOptions::Command4_Click()
{
    m_cdlgFilter = ResString(1058);
    QString chosen;
    {
        // The guard's block ends with the file dialog, before the setup is loaded and any failure
        // message appears.
        DialogOpenGuard open;
        m_cdlgFlags = 0;
        chosen = askFileName(QStringLiteral("open"));
    }
    if (!chosen.isEmpty()) {
        m_cdlgFileName = chosen;
        QString why;
        if (!LoadLayoutSetup(m_faces, m_geometry, chosen, &why))
            reportLoadFailure(why);
    }
    Form_Paint();
}

frmOptions &SetupDialog(LabelGeometry &geometry, FaceSizeTarget *faces, QWidget *parent)
{
    // QPointer turns null when the dialog is deleted, for instance along with its parent, so the
    // next call makes a new one instead of using a dangling pointer. `parent` counts only at
    // creation; callers should not keep the reference across a call for another geometry.
    static QPointer<frmOptions> dlg;
    if (dlg && (&dlg->geometry() != &geometry || dlg->faces() != faces))
        delete dlg; // made for another geometry: a new one takes its place
    if (!dlg)
        dlg = new frmOptions(geometry, faces, parent);
    return *dlg;
}
