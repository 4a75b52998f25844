#pragma once
// One text object of a label face, with the field widths it has in memory and
// in a project file.

#include <QString>
#include <cstdint>

// Booleans of the document and of its records: True is -1, False is 0.
using VbBool = std::int16_t;
constexpr VbBool VbTrue = -1;
constexpr VbBool VbFalse = 0;
inline VbBool toVb(bool b) { return b ? VbTrue : VbFalse; }

// Colours are 0x00BBGGRR; a set high bit marks a system colour.
using OleColor = std::uint32_t;

// The classic value of an option box: 0 cleared, 1 checked, 2 greyed.
using BoxValue = std::uint8_t;
// 1 for a checked box, 0 otherwise: a greyed box counts as cleared, as on the window.
inline int boxChecked(BoxValue v) { return v == 1 ? 1 : 0; }

// A fixed-length, blank-padded text of N characters. Held unpadded; a longer
// text is cut to N characters. padded() gives the blank-padded image,
// trimmed() the text without its trailing blanks (as it is measured and drawn).
template <int N>
class FixedText {
public:
    static constexpr int Length = N;
    FixedText() = default;
    FixedText(const QString &s) { set(s); }
    FixedText &operator=(const QString &s) { set(s); return *this; }
    void set(const QString &s) { m_text = s.left(N); }
    const QString &raw() const { return m_text; }
    QString padded() const { return m_text + QString(N - m_text.size(), QLatin1Char(' ')); }
    QString trimmed() const
    {
        int n = m_text.size();
        while (n > 0 && m_text.at(n - 1) == QLatin1Char(' '))
            --n;
        return m_text.left(n);
    }
    bool operator==(const FixedText &o) const { return trimmed() == o.trimmed(); }

private:
    QString m_text;
};

struct TextItem {
    FixedText<8192> Text;      // lines separated by CR LF
    float X1 = 0;              // left edge, work-picture twips
    float Y1 = 0;              // top edge, work-picture twips
    float X2 = 0;              // right edge of the box, view twips
    float Y2 = 0;              // bottom edge of the box, view twips
    FixedText<80> FontName;
    float FontSize = 0;        // points
    VbBool FontBold = VbFalse;
    VbBool FontItalic = VbFalse;
    VbBool FontStrikethru = VbFalse;
    VbBool FontUnderline = VbFalse;
    OleColor ForeColor = 0;
    VbBool ShadowOn = VbFalse; // drawn only when exactly VbTrue
    std::int16_t ShadowDir = 0; // 0 SW, 1 NW, 2 NE, 3 SE
    OleColor ShadowColor = 0;
    std::int32_t ShadowDist = 0; // work-picture twips

    // Takes the font and the colour of `o`.
    void takeFontAndColor(const TextItem &o)
    {
        FontName = o.FontName;
        FontSize = o.FontSize;
        FontBold = o.FontBold;
        FontItalic = o.FontItalic;
        FontStrikethru = o.FontStrikethru;
        FontUnderline = o.FontUnderline;
        ForeColor = o.ForeColor;
    }
    // Takes the shadow of `o`: whether it is on, its direction, colour and distance.
    void takeShadow(const TextItem &o)
    {
        ShadowOn = o.ShadowOn;
        ShadowDir = o.ShadowDir;
        ShadowColor = o.ShadowColor;
        ShadowDist = o.ShadowDist;
    }
};
