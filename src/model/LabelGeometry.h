#pragma once
// The label geometry: the seventeen texts that size and place every printed
// piece, and their unit. The main window owns the one instance of the run and
// hands it to those that need it: the label setup dialog shows and edits it,
// the layout-setup files load and save it, ApplyLayoutSizes and the print jobs
// read it.

#include <QObject>
#include <QString>
#include <array>

class LabelGeometry : public QObject {
    Q_OBJECT
public:
    // In the order of the layout-setup file (its lines 3 to 19).
    enum Field : int {
        FrontOffsetV, FrontOffsetH, BackOffsetV, BackOffsetH, DiskOffsetV, DiskOffsetH,
        FrontWidth, FrontHeight, InnerHeight, InnerWidth, LeftSideHeight, LeftSideWidth,
        RightSideWidth, RightSideHeight, BackWidth, BackHeight, DiskSize,
    };
    static constexpr int FieldCount = 17;
    using Texts = std::array<QString, FieldCount>;

    // What is wrong with a value (see problem()).
    enum class Problem { None, NotNumber, NotPositive, TooLarge };

    // Sizes above this are refused (in millimetres; the same length in inches).
    static constexpr double MaxSizeMm = 1000.0;
    static constexpr float TwipsPerMillimetre = 56.7f;
    static constexpr float TwipsPerInch = 1440.0f;

    explicit LabelGeometry(QObject *parent = nullptr);

    // Static facts about the fields.
    static bool isOffset(Field f) { return f <= DiskOffsetH; }
    static QString fieldName(Field f);     // "FrontWidth"
    static QString boxName(Field f);       // object name of its box in the dialog: "Text7"
    static int frameIndex(Field f);        // element of the dialog's frame array: 0..8
    static int frameCaptionId(Field f);    // string id of the frame's caption
    static int labelId(Field f);           // string id of the box's label
    static QString builtinText(Field f);   // the text of a fresh run ("6,5" for the spines)
    // The frame caption and label in the current language, for messages.
    static QString describe(Field f);

    QString text(Field f) const { return m_texts[f]; }
    void setText(Field f, const QString &t);
    const Texts &texts() const { return m_texts; }

    // The number a text holds, read by ReadNumber. False (out = 0) when the text
    // is empty or not a number.
    bool value(Field f, double &out) const;
    // Offsets: a number or empty (counts as 0). Sizes: a number above 0 and at
    // most MaxSizeMm.
    Problem problem(Field f) const;

    bool unitIsMm() const { return m_mm; }
    // 56.7 twips per millimetre (not 1440 / 25.4) or 1440 per inch.
    float twipsPerUnit() const { return m_mm ? TwipsPerMillimetre : TwipsPerInch; }

    // Changes the unit and converts every text so that it keeps its length.
    // When a text cannot be converted nothing changes, false is returned and
    // *bad names the first such field (in the order Text1..Text18).
    bool setUnitMm(bool mm, Field *bad = nullptr);

    // Replaces unit and texts as they stand (a loaded file), without conversion.
    void assign(bool mm, const Texts &t);
    // Back to the values of a fresh run (millimetres).
    void resetToBuiltin();

    // The fields in the order of the dialog's boxes Text1..Text16, Text18.
    static const std::array<Field, FieldCount> &boxOrder();
    static const std::array<Field, 6> &offsetBoxOrder(); // Text1..Text6

signals:
    void textChanged(int field);
    void unitChanged(bool mm);

private:
    Texts m_texts;
    bool m_mm = true;
};
