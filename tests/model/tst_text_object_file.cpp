/*
 * Checks the binary format in which a design's texts are stored, byte by byte and by round trip. A
 * file is a run of 8316-byte records: for the faces Inner, Front, Back and Disk in turn, a header
 * with the number of texts, then one record for each text. writeTextObjects turns a LabelDocument
 * into these bytes, readTextObjects gives back counts, text lists and the disc colour or refuses
 * the file, and storeTextObjects moves that result into a document. In memory each list starts
 * with a spare item at index 0 that is not written, so real texts start at 1. Offsets in the tests
 * are spelled out as numbers so that they don't depend on the writer.
 */
#include "model/TextObjectFile.h"

#include <QtEndian>
#include <QtTest>
#include <cstring>
#include <limits>

using namespace project;

namespace {

// Sets every field the layout test looks at. The fractions (250.5, 1234.25, 11.5) are exact in
// binary, so they survive as floats without rounding, and the font flags alternate so that
// swapping two neighbours changes the bytes.
TextItem sample(const QString &text, float x, OleColor colour)
{
    TextItem t;
    t.Text = text;
    t.X1 = x;
    t.Y1 = 250.5f;
    t.X2 = 1234.25f;
    t.Y2 = -7.0f;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = 11.5f;
    t.FontBold = VbTrue;
    t.FontItalic = VbFalse;
    t.FontStrikethru = VbTrue;
    t.FontUnderline = VbFalse;
    t.ForeColor = colour;
    t.ShadowOn = VbTrue;
    t.ShadowDir = 3;
    t.ShadowColor = 0x00808080;
    t.ShadowDist = -40;
    return t;
}

// These helpers take byte offsets from the start of the array and don't check them, so the caller
// must make sure the record is long enough.
std::int32_t i32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<std::int32_t>(b.constData() + at); }
std::uint32_t u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<std::uint32_t>(b.constData() + at); }
std::int16_t i16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<std::int16_t>(b.constData() + at); }
float f32(const QByteArray &b, qsizetype at)
{
    // Goes through the integer so that the byte order is settled first, then copies the bits,
    // which leaves the value untouched even for a NaN.
    const std::uint32_t bits = u32(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void setI32(QByteArray &b, qsizetype at, std::int32_t v) { qToLittleEndian(v, b.data() + at); }
void setF32(QByteArray &b, qsizetype at, float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    qToLittleEndian(bits, b.data() + at);
}

// Text and font name are compared trimmed because the file pads both with blanks to a fixed width.
// A failed QCOMPARE returns from this helper only; the calling test is marked as failed but runs
// on.
void compareItems(const TextItem &a, const TextItem &b)
{
    QCOMPARE(a.Text.trimmed(), b.Text.trimmed());
    QCOMPARE(a.X1, b.X1);
    QCOMPARE(a.Y1, b.Y1);
    QCOMPARE(a.X2, b.X2);
    QCOMPARE(a.Y2, b.Y2);
    QCOMPARE(a.FontName.trimmed(), b.FontName.trimmed());
    QCOMPARE(a.FontSize, b.FontSize);
    QCOMPARE(a.FontBold, b.FontBold);
    QCOMPARE(a.FontItalic, b.FontItalic);
    QCOMPARE(a.FontStrikethru, b.FontStrikethru);
    QCOMPARE(a.FontUnderline, b.FontUnderline);
    QCOMPARE(a.ForeColor, b.ForeColor);
    QCOMPARE(a.ShadowOn, b.ShadowOn);
    QCOMPARE(a.ShadowDir, b.ShadowDir);
    QCOMPARE(a.ShadowColor, b.ShadowColor);
    QCOMPARE(a.ShadowDist, b.ShadowDist);
}

} // namespace

class TextObjectFileTest : public QObject {
    Q_OBJECT
private slots:
    // Pins the place of each field. The sizes add up as 8192 bytes of text, 16 of coordinates, 80
    // of font name, 4 of font size, 8 of font flags, 4 of colour and 12 of shadow, which makes
    // 8316.
    void recordLayout()
    {
        const TextItem t = sample(QStringLiteral("Line one\r\nL\u00EFne two"), 100.0f, 0x00112233);
        const QByteArray r = encodeTextRecord(t);
        QCOMPARE(r.size(), 8316);
        QCOMPARE(r.left(18), QByteArray("Line one\r\nL\xEFne two"));
        QCOMPARE(r.mid(18, 8192 - 18), QByteArray(8192 - 18, ' '));
        QCOMPARE(f32(r, 8192), 100.0f);
        QCOMPARE(f32(r, 8196), 250.5f);
        QCOMPARE(f32(r, 8200), 1234.25f);
        QCOMPARE(f32(r, 8204), -7.0f);
        QCOMPARE(r.mid(8208, 80), QByteArray("DejaVu Sans") + QByteArray(80 - 11, ' '));
        QCOMPARE(f32(r, 8288), 11.5f);
        // True is stored as -1 in 16 bits, hence FF FF. The length is given because the literal
        // contains zero bytes, at which the constructor would otherwise stop.
        QCOMPARE(r.mid(8292, 8), QByteArray("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8));
        QCOMPARE(u32(r, 8300), 0x00112233u);
        QCOMPARE(i16(r, 8304), std::int16_t(-1));
        QCOMPARE(i16(r, 8306), std::int16_t(3));
        QCOMPARE(u32(r, 8308), 0x00808080u);
        QCOMPARE(i32(r, 8312), -40);
        const auto back = decodeTextRecord(r.constData());
        QVERIFY(back);
        compareItems(*back, t);
    }

    void emptyDesignIsFourRecords()
    {
        LabelDocument doc;
        doc.setBackColorOf(Face::Disk, 0x00FFFFFF);
        const QByteArray f = writeTextObjects(doc);
        QCOMPARE(f.size(), 33264);
        QCOMPARE(f.left(8316), QByteArray(8316, '\0'));
        // With no texts the headers lie back to back, so header h starts at h * 8316. The count is
        // a 32-bit number at 8308, where a text record has its shadow colour.
        for (int h = 0; h < 4; ++h)
            QCOMPARE(i32(f, h * 8316 + 8308), 0);
        // The back header's colour, repeated by the disc header; nothing else set.
        QByteArray expected(8316, '\0');
        // The disc colour sits at 8300 of a header, the place of the text colour in a text record.
        setI32(expected, 8300, 0x00FFFFFF);
        QCOMPARE(f.mid(8316, 8316), QByteArray(8316, '\0'));
        QCOMPARE(f.mid(2 * 8316, 8316), expected);
        QCOMPARE(f.mid(3 * 8316, 8316), expected);

        const auto back = readTextObjects(f);
        QVERIFY(back);
        for (Face face : AllFaces) {
            QCOMPARE(back->counts[face], std::int16_t(0));
            QCOMPARE(back->texts[face].size(), 1); // the spare only
        }
        QCOMPARE(back->diskBackColor, 0x00FFFFFFu);
    }

    void twoTextsOnTheFrontInner()
    {
        LabelDocument doc;
        doc.setBackColorOf(Face::Disk, 0x00C0FFEE);
        const TextItem a = sample(QStringLiteral("Alpha"), 10.0f, 0x000000FF);
        const TextItem b = sample(QStringLiteral("Beta\r\nGamma"), 20.0f, 0x0000FF00);
        // The first item is the spare; only a and b reach the file, which gives four headers and
        // two texts.
        doc.setTexts(Face::Inner, {TextItem(), a, b});
        const QByteArray f = writeTextObjects(doc);
        QCOMPARE(f.size(), 6 * 8316);

        // Built field by field, independently of the writer's buffer.
        QByteArray header0(8316, '\0');
        setI32(header0, 8308, 2);
        const QByteArray ra = encodeTextRecord(a);
        const QByteArray rb = encodeTextRecord(b);
        // A header after a text keeps that text's bytes except for the fields it sets itself. The
        // Front header is therefore the record of b with a count of 0 at 8308, and the font and
        // coordinates of b are still in it.
        QByteArray header1 = rb;
        setI32(header1, 8308, 0);
        // The Back header adds the disc colour to those same leftovers, and the disc header
        // repeats it unchanged, so header2 appears twice in the expected file.
        QByteArray header2 = header1;
        setI32(header2, 8300, std::int32_t(0x00C0FFEE));
        const QByteArray expected = header0 + ra + rb + header1 + header2 + header2;
        QCOMPARE(f, expected);

        const auto back = readTextObjects(f);
        QVERIFY(back);
        QCOMPARE(back->counts, (std::array<std::int16_t, 4>{2, 0, 0, 0}));
        QCOMPARE(back->texts[Face::Inner].size(), 3);
        compareItems(back->texts[Face::Inner][1], a);
        compareItems(back->texts[Face::Inner][2], b);
        QCOMPARE(back->diskBackColor, 0x00C0FFEEu);
    }

    void discTextsComeBackOnTheDisc()
    {
        LabelDocument doc;
        doc.setTexts(Face::Front, {TextItem(), sample("F", 1, 1)});
        doc.setTexts(Face::Disk, {TextItem(), sample("D1", 2, 2), sample("D2", 3, 3)});
        const QByteArray f = writeTextObjects(doc);
        QCOMPARE(f.size(), 7 * 8316);
        // Counted from zero this is record 4: the Inner header, the Front header, F and the Back
        // header come before it. Its count is at 4 * 8316 + 8308 = 41572.
        QCOMPARE(i32(f, 5 * 8316 - 8316 + 8308), 2); // disc header is record 5
        auto back = readTextObjects(f);
        QVERIFY(back);
        QCOMPARE(back->counts, (std::array<std::int16_t, 4>{0, 1, 0, 2}));
        QCOMPARE(back->texts[Face::Disk][2].Text.trimmed(), QStringLiteral("D2"));

        LabelDocument target;
        // Moves the lists out of the result, so everything needed from back is checked before this
        // call.
        storeTextObjects(std::move(*back), target);
        QCOMPARE(target.textCounts(), (std::array<std::int16_t, 4>{0, 1, 0, 2}));
        // The upper index equals the number of texts because index 0 is the spare; a face without
        // texts has 0.
        QCOMPARE(target.upper(Face::Disk), 2);
        QCOMPARE(target.upper(Face::Inner), 0);
    }

    void characterOutsideTheCodePage()
    {
        LabelDocument doc;
        doc.setTexts(Face::Back, {TextItem(), sample(QStringLiteral("Caf\u00E9 \u20AC \u0416 \u2603"), 0, 0)});
        TextItem named = doc.texts(Face::Back)[1];
        named.FontName = QStringLiteral("F\u0101nt");
        doc.setText(Face::Back, 1, named);
        const auto back = readTextObjects(writeTextObjects(doc));
        QVERIFY(back);
        // The euro sign survives, which plain Latin-1 could not do, while the Cyrillic letter and
        // the snowman each become one "?". The font name follows the same rule.
        QCOMPARE(back->texts[Face::Back][1].Text.trimmed(), QStringLiteral("Caf\u00E9 \u20AC ? ?"));
        QCOMPARE(back->texts[Face::Back][1].FontName.trimmed(), QStringLiteral("F?nt"));
    }

    void longTextIsCut()
    {
        LabelDocument doc;
        doc.setTexts(Face::Front, {TextItem(), sample(QString(9000, QLatin1Char('x')), 0, 0)});
        const QByteArray f = writeTextObjects(doc);
        QCOMPARE(f.size(), 5 * 8316);
        // The text starts at byte 0 of record 2, after the Inner and Front headers. Of its 9000
        // characters 8192 are kept, and the file size above shows that the rest doesn't spill into
        // a further record.
        QCOMPARE(f.mid(2 * 8316, 8192), QByteArray(8192, 'x'));
    }

    void countBeyondTheListIsCut()
    {
        LabelDocument doc;
        doc.setTexts(Face::Front, {TextItem(), sample("only", 0, 0)});
        // Counts that disagree with the lists are not written as garbage.
        const QByteArray f = writeTextObjects(doc.allTexts(), {0, 5, -2, 0}, doc.diskBackColor());
        QCOMPARE(f.size(), 5 * 8316);
        QCOMPARE(i32(f, 8316 + 8308), 1);
        QCOMPARE(i32(f, 3 * 8316 + 8308), 0);
    }

    void damagedFilesAreRefused_data()
    {
        LabelDocument doc;
        doc.setTexts(Face::Front, {TextItem(), sample("a", 0, 0), sample("b", 0, 0)});
        // In order: Inner header, Front header, a, b, Back header, disc header. The cuts below
        // fall at chosen points of this sequence.
        const QByteArray good = writeTextObjects(doc); // 6 records
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("half a header") << good.left(4000);
        QTest::newRow("before the second header") << good.left(8316);
        QTest::newRow("inside a section") << good.left(3 * 8316 - 1);
        QTest::newRow("missing the last header") << good.left(5 * 8316);
        QTest::newRow("one byte short") << good.left(good.size() - 1);
        QByteArray big = good;
        // The Inner count. In memory counts are 16-bit, so 32768 is the first value that no longer
        // fits.
        setI32(big, 8308, 32768);
        QTest::newRow("count above 32767") << big;
        QByteArray negative = good;
        setI32(negative, 8308, -1);
        QTest::newRow("negative count") << negative;
        QByteArray huge = good;
        // The Front count. 30000 fits in 16 bits, but that many records would need 249480000
        // bytes, so only a comparison with the file's length can refuse it.
        setI32(huge, 8316 + 8308, 30000);
        QTest::newRow("count beyond the end") << huge;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        QString error;
        // Refusal means an empty result together with a message; the other tests leave the error
        // argument out, so it is optional.
        QVERIFY(!readTextObjects(file, &error));
        QVERIFY(!error.isEmpty());
    }

    // Numbers no writer of the format produces: a NaN refuses the file, the
    // others are brought into the range the program draws.
    void hostileNumbers_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("value"); // written as a float, or as an int32 at 8312
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double lim = MaxTextCoordinate;
        const double pts = MaxTextFontPoints;
        // The expected value of the NaN rows is a filler, as the test returns before using it.
        // ShadowDist has no such row because it is an integer.
        QTest::newRow("X1 NaN") << 8192 << nan << false << 0.0;
        QTest::newRow("Y1 NaN") << 8196 << nan << false << 0.0;
        QTest::newRow("X2 NaN") << 8200 << nan << false << 0.0;
        QTest::newRow("Y2 NaN") << 8204 << nan << false << 0.0;
        QTest::newRow("FontSize NaN") << 8288 << nan << false << 0.0;
        QTest::newRow("X1 +Inf") << 8192 << inf << true << lim;
        QTest::newRow("Y1 -Inf") << 8196 << -inf << true << -lim;
        QTest::newRow("X2 3e38") << 8200 << 3e38 << true << lim;
        QTest::newRow("Y2 -3e38") << 8204 << -3e38 << true << -lim;
        QTest::newRow("X1 1e300 (as a float: +Inf)") << 8192 << 1e300 << true << lim;
        // Values inside the range must come back unchanged; 999999 is below 2^24 and so exact as a
        // float.
        QTest::newRow("X1 just inside") << 8192 << 999999.0 << true << 999999.0;
        QTest::newRow("Y1 negative, inside") << 8196 << -1234.5 << true << -1234.5;
        QTest::newRow("FontSize +Inf") << 8288 << inf << true << pts;
        // The font size has a lower bound of 0, unlike the coordinates, which are limited alike on
        // both sides. ShadowDist below shares the coordinates' limit.
        QTest::newRow("FontSize -Inf") << 8288 << -inf << true << 0.0;
        QTest::newRow("FontSize 1e30") << 8288 << 1e30 << true << pts;
        QTest::newRow("FontSize negative") << 8288 << -12.0 << true << 0.0;
        QTest::newRow("FontSize 0 (the default size)") << 8288 << 0.0 << true << 0.0;
        QTest::newRow("FontSize 72") << 8288 << 72.0 << true << 72.0;
        QTest::newRow("ShadowDist int max") << 8312 << 2147483647.0 << true << lim;
        QTest::newRow("ShadowDist int min") << 8312 << -2147483648.0 << true << -lim;
        QTest::newRow("ShadowDist negative, inside") << 8312 << -40.0 << true << -40.0;
    }
    void hostileNumbers()
    {
        QFETCH(int, offset);
        QFETCH(double, value);
        QFETCH(bool, readable);
        QFETCH(double, expected);
        LabelDocument doc;
        doc.setTexts(Face::Back, {TextItem(), sample("keep", 10, 0)});
        QByteArray file = writeTextObjects(doc);
        const qsizetype record = 3 * 8316; // the back text: after three headers
        // Only ShadowDist is an integer; the other offsets in the table hold floats. The patch
        // changes four bytes and leaves the rest of the valid file alone.
        if (offset == 8312)
            setI32(file, record + offset, std::int32_t(value));
        else
            setF32(file, record + offset, float(value));
        QString error;
        const auto s = readTextObjects(file, &error);
        QCOMPARE(bool(s), readable);
        if (!readable) {
            // The wording matters here: it shows that the file was refused for the NaN and not for
            // its size or a count.
            QVERIFY(error.contains(QLatin1String("not a number")));
            return;
        }
        const TextItem &t = s->texts[Face::Back][1];
        // The text next to the changed number has to survive, so an extreme value costs only its
        // own field.
        QCOMPARE(t.Text.trimmed(), QStringLiteral("keep"));
        const double got = offset == 8192 ? t.X1 : offset == 8196 ? t.Y1 : offset == 8200 ? t.X2
            : offset == 8204 ? t.Y2 : offset == 8288 ? double(t.FontSize) : double(t.ShadowDist);
        QCOMPARE(got, expected);
    }

    void trailingBytesAreIgnored()
    {
        // The surplus is shorter than a record and comes after the disc header, where the format
        // ends. Too many bytes are accepted, whereas a single missing one is refused.
        const QByteArray f = writeTextObjects(LabelDocument()) + QByteArray(100, 'z');
        QVERIFY(readTextObjects(f));
    }
};
QTEST_GUILESS_MAIN(TextObjectFileTest)
#include "tst_text_object_file.moc"
