/*
 * Edits one text object as a draft: the handlers put each change into m_draft and then redraw the
 * sample from it. New text from setDraft, the two import buttons or Cancel goes through setText
 * into the text box, whose change signal runs Text1_Change; that stores the text in the draft and
 * calls UpdatePic. A caller takes the one kept instance, sets the draft and then shows it, in that
 * order, because showEvent copies the draft as the state Cancel returns to. OK and Cancel both
 * leave their result in the draft and clear App().DialogOpen.
 */
#include "editing/Form3.h"
#include "model/AppState.h"

#include "tracklist/CDDB.h"
#include "tracklist/Form5.h"

#include "dialogs/CdlgEx.h"

#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Language.h"
#include "document/Renderer.h"
#include "editing/Form6.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QVariantMap>
#include <cmath>

namespace {
// Window design in twips; the screen shows 15 twips per pixel.
int px(double twips) { return int(std::lround(twips / 15.0)); }
// Position and size are rounded separately: a left edge of 6785 twips becomes pixel 452 (from
// 452.33) and a width of 4455 becomes 297.
QRect rectOf(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The parent owns the button and deletes it with itself.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QString &tag,
                        const QRect &r)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    b->setGeometry(r);
    return b;
}

// The QPointer turns null by itself when the dialog is deleted, so after unload() loaded() gives
// null and instance() builds a new dialog.
QPointer<Form3> &theDialog()
{
    static QPointer<Form3> p;
    return p;
}
} // namespace

std::optional<TextFontChoice> AskTextFont(QWidget *owner, const TextFontChoice &preset)
{
    // The text dialog's own common-dialog object; its properties stay set between uses.
    static CdlgEx cdlg;
    // Because the object outlives the call, each property read back below is set from the preset
    // first; one left out would carry over from the previous use.
    cdlg.hOwner = owner;
    cdlg.FontName = preset.name;
    // The dialog is given whole points, halves going to the even number: 14.25 becomes 14, 12.5
    // becomes 12.
    cdlg.FontSize = int(std::nearbyint(preset.size));
    cdlg.Bold = preset.bold;
    cdlg.Italic = preset.italic;
    cdlg.Underline = preset.underline;
    cdlg.StrikeThru = preset.strikethru;
    cdlg.RGBResult = preset.color;
    cdlg.ShowFont();
    if (cdlg.Cancel())
        return std::nullopt;
    TextFontChoice c = preset;
    c.name = cdlg.FontName;
    // A size below 1 leaves the preset's own size in place. Otherwise the whole number replaces
    // it, so a preset of 14.25 comes back as 14 when the dialog reports the size it was given.
    if (cdlg.FontSize >= 1)
        c.size = cdlg.FontSize;
    c.bold = cdlg.Bold;
    c.italic = cdlg.Italic;
    c.underline = cdlg.Underline;
    c.strikethru = cdlg.StrikeThru;
    c.color = cdlg.RGBResult;
    return c;
}

QString StorableText(const QString &docText)
{
    constexpr int n = FixedText<8192>::Length;
    if (docText.size() <= n)
        return docText;
    // The text is longer than n here, so index n - 1 exists. If that last unit is the first half
    // of a surrogate pair, the cut moves one unit back and drops the whole character.
    return docText.left(docText.at(n - 1).isHighSurrogate() ? n - 1 : n);
}

QString ToDocumentText(const QString &boxText)
{
    QString out;
    // Leaves room for single-character breaks that grow to two: 1600 characters reserve 1700,
    // enough for 100 such breaks. More of them only cost a reallocation.
    out.reserve(boxText.size() + boxText.size() / 16);
    const int n = boxText.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = boxText.at(i);
        if (c == QLatin1Char('\r')) {
            // Skips the LF of a CR LF pair, which would otherwise count as a second break and add
            // an empty line.
            if (i + 1 < n && boxText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString ToBoxText(const QString &docText)
{
    QString out = docText;
    // The pairs must go first: replacing lone CRs before them would turn each CR LF into two line
    // breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

Form3 &Form3::instance()
{
    QPointer<Form3> &p = theDialog();
    if (!p) {
        p = new Form3;
        p->Form_Load();
    }
    return *p;
}

Form3 *Form3::loaded() { return theDialog().data(); }

// Deleting null does nothing, so this may be called when the dialog was never loaded.
void Form3::unload() { delete theDialog().data(); }

// Form_Load reads this slot once, so a function set later has no effect on a dialog already
// loaded.
std::function<QFont()> &Form3::mainViewFont()
{
    static std::function<QFont()> f;
    return f;
}

Form3::Form3() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form3"));
    setTag(this, QStringLiteral("1041"));
    setWindowTitle(QStringLiteral("1041"));
    setFixedSize(px(11360), px(5505)); // room for the longer captions

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    setTag(Text1, QString());
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    Text1->setGeometry(rectOf(120, 120, 6560, 4635));

    Frame1 = new QGroupBox(QStringLiteral("1042"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setTag(Frame1, QStringLiteral("1042"));
    Frame1->setGeometry(rectOf(6785, 120, 4455, 4575));

    Picture1 = new PictureBox(Frame1, 15.0, 60.0);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBackColor(0xFFFFFF);
    Picture1->setOuterSize(4215, 4095);
    Picture1->setLeftTop(120, 300);

    Picture2 = new PictureBox(this, 15.0, 60.0);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setOuterSize(195, 255);
    Picture2->setLeftTop(1920, 5160);
    Picture2->hide();

    Frame2 = new QGroupBox(QStringLiteral("1108"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    setTag(Frame2, QStringLiteral("1108"));
    Frame2->setGeometry(rectOf(2160, 4770, 3060, 720));

    Check1 = new QCheckBox(QStringLiteral("1116"), Frame2);
    Check1->setObjectName(QStringLiteral("Check1"));
    setTag(Check1, QStringLiteral("1116"));
    Check1->setGeometry(rectOf(180, 330, 1200, 300));

    Command5 = makeButton(Frame2, "Command5", QStringLiteral("1005"), QStringLiteral("1005"),
                          rectOf(1380, 300, 1560, 375));
    // Starts disabled to match the unticked Enable box; Check1_Click keeps the two in step from
    // then on.
    Command5->setEnabled(false);
    Command2 = makeButton(this, "Command2", QStringLiteral("1043"), QStringLiteral("1043"),
                          rectOf(120, 4920, 1890, 495));
    Command4 = makeButton(this, "Command4", QStringLiteral("1092"), QStringLiteral("1092"),
                          rectOf(5325, 4920, 1900, 495));
    connect(Command4, &QPushButton::clicked, this, &Form3::Command4_Click);
    Command6 = makeButton(this, "Command6", QStringLiteral("1138"), QStringLiteral("1138"),
                          rectOf(7330, 4920, 1700, 495));
    connect(Command6, &QPushButton::clicked, this, &Form3::Command6_Click);
    Command1 = makeButton(this, "Command1", QStringLiteral("&OK"), QString(), rectOf(9135, 4920, 1000, 495));
    Command3 = makeButton(this, "Command3", QStringLiteral("1044"), QStringLiteral("1044"),
                          rectOf(10240, 4920, 1000, 495));

    // Connected last because these handlers lead to UpdatePic, which needs both Picture1 and
    // Check1.
    connect(Text1, &QPlainTextEdit::textChanged, this, &Form3::Text1_Change);
    connect(Check1, &QCheckBox::stateChanged, this, &Form3::Check1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::Command2_Click);
    connect(Command5, &QPushButton::clicked, this, &Form3::Command5_Click);
    connect(Command1, &QPushButton::clicked, this, &Form3::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &Form3::Command3_Click);
}

Form3::~Form3() = default;

void Form3::Form_Load()
{
    App().DialogOpen = true;
    // The sample starts with the name, size and boldness of the main window's
    // front inner view.
    QFont main;
    if (mainViewFont()) {
        main = mainViewFont()();
    } else {
        main = QFont(QStringLiteral("Times New Roman"));
        main.setPointSizeF(14.25);
        main.setBold(true);
    }
    const DrawSurface &sample = Picture1->surface();
    // Works on a copy of the sample's font, so italic, underline and strike-out stay those of the
    // picture. The result goes only into the draft; the surface takes it when UpdatePic or
    // sampleFont next runs.
    QFont f = sample.Font;
    f.setFamily(main.family());
    // A font sized in pixels reports -1 here; the sample's own size then stays.
    if (main.pointSizeF() > 0)
        f.setPointSizeF(main.pointSizeF());
    f.setBold(main.bold());
    m_draft.FontName = f.family();
    m_draft.FontSize = float(f.pointSizeF());
    m_draft.FontBold = toVb(f.bold());
    m_draft.FontItalic = toVb(f.italic());
    m_draft.FontStrikethru = toVb(f.strikeOut());
    m_draft.FontUnderline = toVb(f.underline());
    m_draft.ForeColor = sample.ForeColor;
    ApplyLanguage(this);
}

QString Form3::text() const { return ToDocumentText(Text1->document()->toRawText()); }

void Form3::setText(const QString &docText) { Text1->setPlainText(ToBoxText(docText)); }

void Form3::setDraft(const TextItem &d)
{
    // The whole item must be in place before the text is set, because the change handler draws the
    // sample with the font and colour found here. The Enable box is not touched; showEvent brings
    // it into line.
    m_draft = d;
    // The box's change handler takes the text into the draft as the box
    // holds it and draws the sample.
    setText(d.Text.raw());
}

// Not const, since it sets the font on the sample's surface and returns what the surface made of
// it.
QFont Form3::sampleFont()
{
    DrawSurface &s = Picture1->surface();
    s.setFontFromItem(m_draft);
    return s.Font;
}

void Form3::UpdatePic()
{
    DrawSurface &s = Picture1->surface();
    s.Cls();
    // The sample is the draft at the top left corner of the sample picture,
    // its shadow drawn when the Enable box is ticked.
    TextItem item = m_draft;
    // Only the copy moves to the corner; the draft keeps its position on the face.
    item.X1 = 0;
    item.Y1 = 0;
    item.ShadowOn = toVb(Check1->checkState() == Qt::Checked);
    DrawTextItem(s, item);
    // The sample measures in the draft's font.
    s.setFontFromItem(m_draft);
    s.ForeColor = m_draft.ForeColor;
    s.flush();
    Picture1->update();
}

void Form3::Text1_Change()
{
    // Only the draft is cut to the storable length. The box may hold more, and the sample then
    // shows just the part that is kept.
    m_draft.Text = StorableText(text());
    UpdatePic();
}

void Form3::Check1_Click()
{
    const bool on = Check1->checkState() == Qt::Checked;
    m_draft.ShadowOn = toVb(on);
    Command5->setEnabled(on);
    UpdatePic();
}

void Form3::Command2_Click()
{
    TextFontChoice preset;
    preset.name = m_draft.FontName.trimmed();
    preset.size = m_draft.FontSize;
    // Any stored value other than VbFalse counts as set.
    preset.bold = m_draft.FontBold != VbFalse;
    preset.italic = m_draft.FontItalic != VbFalse;
    preset.strikethru = m_draft.FontStrikethru != VbFalse;
    preset.underline = m_draft.FontUnderline != VbFalse;
    preset.color = m_draft.ForeColor;
    // Nothing is written before a choice comes back, so cancelling leaves the draft and the sample
    // as they were.
    const std::optional<TextFontChoice> c = AskTextFont(this, preset);
    if (!c)
        return;
    m_draft.FontName = c->name;
    // AskTextFont hands back the preset's size when the dialog gave none, so a zero can still
    // arrive here.
    if (c->size > 0)
        m_draft.FontSize = float(c->size);
    m_draft.FontBold = toVb(c->bold);
    m_draft.FontStrikethru = toVb(c->strikethru);
    m_draft.FontUnderline = toVb(c->underline);
    m_draft.FontItalic = toVb(c->italic);
    m_draft.ForeColor = c->color;
    UpdatePic();
}

void Form3::Command5_Click()
{
    // Form6 writes straight into m_draft, and only on OK. The call returns once that dialog has
    // closed, so the redraw sees the new shadow.
    Form6::instance().EditShadowOf(m_draft);
    UpdatePic();
}

void Form3::Command1_Click()
{
    // The draft already holds every edit, so OK has nothing to store.
    QDialog::accept();
    App().DialogOpen = false;
}

void Form3::Command3_Click()
{
    // The text, font and colour go back to the opening; the shadow stays.
    m_draft.takeFontAndColor(m_opening);
    setText(m_opening.Text.raw()); // its change handler takes it and draws the sample
    // Named with its class on purpose: plain reject() is the override below, which would call this
    // handler again without end.
    QDialog::reject();
    App().DialogOpen = false;
}

void Form3::reject() { Command3_Click(); }

void Form3::takeBackup() { m_opening = m_draft; }

void Form3::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return; // the window coming back from the task bar is no new opening
    // Every opening starts in the text box, not on the button last pressed
    // in the dialog kept from the previous opening.
    Text1->setFocus(Qt::OtherFocusReason);
    // The backup is what Cancel returns to: the text, font and colour the dialog opened with.
    takeBackup();
    UpdatePic();
    // Only VbTrue ticks the box; any other stored value clears it.
    const bool on = m_draft.ShadowOn == VbTrue;
    // The redraw above used the box's old state. If the box changes, Check1_Click redraws and sets
    // Command5; if not, both are already right.
    if (Check1->isChecked() != on)
        Check1->setChecked(on); // its handler follows
}

void Form3::Command4_Click()
{
    // The MP3 window's lines go after the present text, without a break before the first.
    const QString lines = ShowMp3Dialog();
    // An empty result leaves the box alone. Otherwise the whole text is set anew, which also
    // resets the box's undo history.
    if (!lines.isEmpty())
        setText(text() + lines);
}

// No value leaves the text as it is, whereas a value that is an empty string clears it.
void Form3::Command6_Click()
{
    // The CD database's text replaces the whole text.
    if (const std::optional<QString> album = ShowCddbDialog())
        setText(*album);
}
