/*
 * Edits the direction, distance and colour of a text object's shadow, with a letter A as preview.
 * EditShadowOf lends the caller's draft to the dialog for one modal run, and showEvent copies its
 * values into EditDir, EditColor and Text1. The controls change only these copies and redraw the
 * preview. OK writes them back to the draft; Cancel writes nothing.
 */
#include "editing/Form6.h"

#include "dialogs/CdlgEx.h"

#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Language.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVariantMap>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
int px(double twips) { return int(std::lround(twips / 15.0)); }
QRect rectOf(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QPointer<Form6> &theDialog()
{
    static QPointer<Form6> p;
    return p;
}

// Further than this the preview letter is out of sight anyway.
constexpr double PreviewOffsetLimit = 1.0e6;
} // namespace

std::optional<OleColor> AskShadowColor(QWidget *owner, OleColor preset)
{
    // The shadow dialog's own common-dialog object.
    static CdlgEx cdlg;
    cdlg.hOwner = owner;
    cdlg.RGBResult = preset;
    cdlg.ShowColor();
    if (cdlg.Cancel())
        return std::nullopt;
    // Keeps the three low colour bytes: 0x010000FF becomes 0x000000FF.
    return cdlg.RGBResult & 0x00FFFFFFu;
}


std::int32_t ShadowDistanceOf(double value)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The clamp comes before the cast because casting a double out of range is undefined: 3e9
    // gives 2147483647. Halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
    return std::int32_t(std::nearbyint(std::clamp(value, lo, hi)));
}

Form6 &Form6::instance()
{
    QPointer<Form6> &p = theDialog();
    if (!p) {
        p = new Form6;
        p->Form_Load();
    }
    return *p;
}

Form6 *Form6::loaded() { return theDialog().data(); }

void Form6::unload() { delete theDialog().data(); }

Form6::Form6() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form6"));
    setTag(this, QStringLiteral("1108"));
    setWindowTitle(QStringLiteral("1108"));
    setFixedSize(px(4860), px(3135)); // room for the longer captions

    Picture1 = new PictureBox(this, 15.0, 60.0);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(0xFFFFFF);
    Picture1->setOuterSize(2535, 1815);
    Picture1->setLeftTop(240, 120);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(72);
    Picture1->surface().Font = f;

    Frame1 = new QGroupBox(QStringLiteral("1109"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setTag(Frame1, QStringLiteral("1109"));
    Frame1->setGeometry(rectOf(2843, 120, 1800, 1815));
    QRadioButton **options[4] = {&Option1, &Option2, &Option3, &Option4};
    // k is the direction code as well as the button's index: captions 1110 to 1113, tops at 330,
    // 690, 1050 and 1410 twips.
    for (int k = 0; k < 4; ++k) {
        auto *o = new QRadioButton(QString::number(1110 + k), Frame1);
        o->setObjectName(QStringLiteral("Option%1").arg(k + 1));
        setTag(o, QString::number(1110 + k));
        o->setGeometry(rectOf(240, 330 + 360 * k, 1400, 345));
        *options[k] = o;
        connect(o, &QRadioButton::toggled, this, [this, k](bool on) { OptionClick(k, on); });
    }

    Label1 = new QLabel(QStringLiteral("1114"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, QStringLiteral("1114"));
    Label1->setGeometry(rectOf(240, 2145, 1200, 285));

    Text1 = new QLineEdit(QStringLiteral("100"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    setTag(Text1, QString());
    Text1->setGeometry(rectOf(1500, 2115, 735, 285));

    Command1 = new QPushButton(QStringLiteral("1115"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    setTag(Command1, QStringLiteral("1115"));
    Command1->setGeometry(rectOf(2843, 2040, 1800, 375));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    setTag(OKButton, QString());
    OKButton->setGeometry(rectOf(2483, 2640, 1215, 375));
    CancelButton = new QPushButton(QStringLiteral("1044"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    setTag(CancelButton, QStringLiteral("1044"));
    CancelButton->setGeometry(rectOf(1163, 2640, 1215, 375));

    // The toggled signal is already connected, so this runs OptionClick and UpdatePic at once.
    // Picture1 and Text1 must exist by now.
    Option1->setChecked(true);
    connect(Text1, &QLineEdit::textChanged, this, &Form6::Text1_Change);
    connect(Command1, &QPushButton::clicked, this, &Form6::Command1_Click);
    connect(OKButton, &QPushButton::clicked, this, &Form6::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &Form6::CancelButton_Click);
}

Form6::~Form6() = default;

void Form6::Form_Load() { ApplyLanguage(this); }

void Form6::UpdatePic()
{
    DrawSurface &s = Picture1->surface();
    // The limit is for the preview only; OK converts the typed text by itself through
    // ShadowDistanceOf.
    const double v = std::clamp(ClassicVal(Text1->text()), -PreviewOffsetLimit, PreviewOffsetLimit);
    s.Cls();
    s.ForeColor = EditColor;
    // Left edge that centres the letter: a width of 160 and a letter of 50 give 80 - 25 = 55.
    const double centre = s.ScaleWidth() / 2 - s.TextWidth(QStringLiteral("A")) / 2;
    double x = centre, y = 0;
    // With y growing downwards the shadow falls lower left for 0, upper left for 1, upper right
    // for 2 and lower right for 3. A distance of 10 in direction 2 puts it at centre + 10, -10. A
    // negative distance gives the opposite corner, and any other direction leaves the shadow right
    // behind the letter.
    switch (EditDir) {
    case 0: x -= v; y = v; break;
    case 1: x -= v; y = -v; break;
    case 2: x += v; y = -v; break;
    case 3: x += v; y = v; break;
    default: break;
    }
    s.CurrentX = x;
    s.CurrentY = y;
    s.Print(QStringLiteral("A"));
    // The black letter is printed second so that it lies over its shadow.
    s.ForeColor = 0x000000;
    s.CurrentX = centre;
    s.CurrentY = 0;
    s.Print(QStringLiteral("A"));
    s.flush();
    Picture1->update();
}

void Form6::OptionClick(int dir, bool selected)
{
    // A change of selection also signals the button being switched off; only the one switched on
    // sets the direction.
    if (!selected)
        return;
    EditDir = std::int16_t(dir);
    UpdatePic();
}

void Form6::Text1_Change() { UpdatePic(); }

void Form6::Command1_Click()
{
    if (const std::optional<OleColor> c = AskShadowColor(this, EditColor))
        EditColor = *c;
    UpdatePic();
}

void Form6::EditShadowOf(TextItem &draft)
{
    // The draft has to be set before the modal run, since showEvent reads it, and must live until
    // that run ends. Putting the earlier pointer back keeps the dialog from holding on to the
    // caller's object.
    TextItem *const before = m_draft;
    m_draft = &draft;
    seam::execModal(this);
    m_draft = before;
}

void Form6::OKButton_Click()
{
    // Without a draft OK only closes the dialog.
    if (m_draft) {
        m_draft->ShadowDir = EditDir;
        m_draft->ShadowColor = EditColor;
        m_draft->ShadowDist = ShadowDistanceOf(ClassicVal(Text1->text()));
    }
    accept();
}

void Form6::CancelButton_Click() { reject(); }

void Form6::loadStoredValues()
{
    if (!m_draft)
        return; // shown for no text object: it keeps what it showed last
    // Colour and direction come before the text, because a change of Text1 redraws the preview
    // with them.
    EditColor = m_draft->ShadowColor;
    EditDir = m_draft->ShadowDir;
    Text1->setText(QString::number(m_draft->ShadowDist));
    QRadioButton *options[4] = {Option1, Option2, Option3, Option4};
    // A direction outside 0 to 3 leaves the buttons as they were, and OK writes it back unchanged
    // unless another button is picked.
    if (EditDir >= 0 && EditDir <= 3)
        options[EditDir]->setChecked(true);
    // Needed when neither the text nor the selected button changed, as no signal has redrawn the
    // preview then.
    UpdatePic();
}

void Form6::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The draft's values are loaded once per opening: what the user changes
    // afterwards (a colour picked, say) stays until OK or Cancel.
    if (!e->spontaneous())
        loadStoredValues();
}
