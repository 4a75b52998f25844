/*
 * Lets the user edit a font and text colour together, with a live sample. setChoice() fills the
 * controls, their change signals lead to updateSample(), and choice() reads the controls back. Two
 * things live outside the controls: the colour in m_color, changed through setColor(), and the
 * last usable size in m_lastSize, which stands in while the size box holds unreadable text.
 * RunColorDialog() serves the colour button and can also be called without the font dialog.
 */
#include "dialogs/FontColorDialog.h"

#include "dialogs/DialogSeam.h"
#include "model/OleColorConv.h"
#include "model/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
const int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QString sizeText(double s)
{
    return QString::number(s, 'g', 6);
}
} // namespace

FontColorDialog::FontColorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontColorDialog"));
    setWindowTitle(ResString(1301));

    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("fontCombo"));

    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("sizeCombo"));
    m_size->setEditable(true);
    // A typed size is used but not added to the list when Enter is pressed.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int s : kSizes)
        m_size->addItem(QString::number(s));
    // The validator limits typing only. Text set by code passes it by, so sizeValue() checks the
    // same range of 1 to 1638 again.
    auto *validator = new QDoubleValidator(1.0, 1638.0, 1, m_size);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    m_size->setValidator(validator);

    m_bold = new QCheckBox(ResString(1302), this);
    m_bold->setObjectName(QStringLiteral("boldCheck"));
    m_italic = new QCheckBox(ResString(1303), this);
    m_italic->setObjectName(QStringLiteral("italicCheck"));
    m_underline = new QCheckBox(ResString(1304), this);
    m_underline->setObjectName(QStringLiteral("underlineCheck"));
    m_strike = new QCheckBox(ResString(1305), this);
    m_strike->setObjectName(QStringLiteral("strikeCheck"));

    m_colorButton = new QPushButton(ResString(1306), this);
    m_colorButton->setObjectName(QStringLiteral("colorButton"));

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("sampleLabel"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(240, 70);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setAutoFillBackground(true);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));

    auto *form = new QFormLayout;
    form->addRow(ResString(1307), m_font);
    form->addRow(ResString(1308), m_size);

    auto *styles = new QGroupBox(ResString(1309), this);
    auto *grid = new QGridLayout(styles);
    grid->addWidget(m_bold, 0, 0);
    grid->addWidget(m_italic, 0, 1);
    grid->addWidget(m_underline, 1, 0);
    grid->addWidget(m_strike, 1, 1);
    grid->addWidget(m_colorButton, 2, 0, 1, 2);

    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(styles);
    top->addWidget(m_sample, 1);
    top->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colorButton, &QPushButton::clicked, this, &FontColorDialog::pickColor);
    connect(m_font, &QFontComboBox::currentFontChanged, this, &FontColorDialog::updateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &FontColorDialog::updateSample);
    for (QCheckBox *b : {m_bold, m_italic, m_underline, m_strike})
        connect(b, &QCheckBox::toggled, this, &FontColorDialog::updateSample);

    // Comes last because it sets the controls and draws the sample, so all of them must exist. The
    // empty choice presets the application font's family and size.
    setChoice(FontChoice{});
}

// A decimal comma counts as a point, so "10,5" gives 10.5. Empty text, a non-number or a value
// outside 1 to 1638 gives m_lastSize instead.
double FontColorDialog::sizeValue() const
{
    bool ok = false;
    QString t = m_size->currentText().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) && v >= 1.0 && v <= 1638.0 ? v : m_lastSize;
}

void FontColorDialog::setChoice(const FontChoice &c)
{
    const QFont appFont = QApplication::font();
    QFont f(c.name.trimmed().isEmpty() ? appFont.family() : c.name.trimmed());
    m_font->setCurrentFont(f);
    // The box lists installed families only: a family that is not installed
    // shows as the one drawn in its place.
    m_presetFamily = c.name.trimmed();
    // Read back from the box after setting it, because the family shown may differ from the one
    // asked for. choice() compares against this name.
    m_presetShown = m_font->currentFont().family();
    const double size = c.size > 0 ? c.size : (appFont.pointSizeF() > 0 ? appFont.pointSizeF() : 10.0);
    // Set before the text, since changing the text runs updateSample(), which falls back on
    // m_lastSize. A preset outside the range, such as 2000, is therefore still returned by
    // choice() until a usable size is entered.
    m_lastSize = size;
    m_size->setCurrentText(sizeText(size));
    m_bold->setChecked(c.bold);
    m_italic->setChecked(c.italic);
    m_underline->setChecked(c.underline);
    m_strike->setChecked(c.strikethru);
    // Ends in updateSample(), so the sample is redrawn even when none of the controls above
    // changed and no signal came.
    setColor(c.color);
}

// Only the name is compared, so picking another family and then returning to the one first shown
// also gives the preset's name. With an empty preset name, the family in the box is returned.
FontChoice FontColorDialog::choice() const
{
    FontChoice c;
    c.name = m_font->currentFont().family();
    // Still the family shown for the preset: the preset's own name.
    if (!m_presetFamily.isEmpty() && c.name == m_presetShown)
        c.name = m_presetFamily;
    c.size = sizeValue();
    c.bold = m_bold->isChecked();
    c.italic = m_italic->isChecked();
    c.underline = m_underline->isChecked();
    c.strikethru = m_strike->isChecked();
    c.color = m_color;
    return c;
}

// The value is stored as given and converted only for display. A system colour thus comes back
// from choice() unchanged unless the user picks another colour.
void FontColorDialog::setColor(OleColor c)
{
    m_color = c;
    QPixmap swatch(16, 16);
    swatch.fill(OleToQColor(c));
    m_colorButton->setIcon(QIcon(swatch));
    updateSample();
}

void FontColorDialog::pickColor()
{
    QColor chosen;
    if (RunColorDialog(this, OleToQColor(m_color), &chosen))
        setColor(QColorToOle(chosen));
}

// Runs on each change, so m_lastSize follows the typing: clearing "12" in one go keeps 12, but
// deleting it character by character passes through "1" and leaves 1 as the fallback.
void FontColorDialog::updateSample()
{
    if (!m_sample)
        return;
    QFont f = m_font->currentFont();
    const double s = sizeValue();
    m_lastSize = s;
    f.setPointSizeF(s);
    f.setBold(m_bold->isChecked());
    f.setItalic(m_italic->isChecked());
    f.setUnderline(m_underline->isChecked());
    f.setStrikeOut(m_strike->isChecked());
    m_sample->setFont(f);
    QPalette pal = m_sample->palette();
    pal.setColor(QPalette::WindowText, OleToQColor(m_color));
    pal.setColor(QPalette::Window, Qt::white);
    m_sample->setPalette(pal);
}

bool RunColorDialog(QWidget *parent, const QColor &initial, QColor *chosen)
{
    QColorDialog dlg(initial, parent);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own dialog is built from widgets, which an answerer called by execModal() can find and
    // operate; a native one would not offer them.
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // The custom colours start white every time.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    // On cancel *chosen is left untouched, so callers must look at the return value before using
    // it.
    if (seam::execModal(&dlg) != QDialog::Accepted)
        return false;
    *chosen = dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor();
    return true;
}
