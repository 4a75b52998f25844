/*
 * Checks a text format that keeps the state of window controls as pairs of lines: a
 * "Name.Property" key, then its value. writeControlState turns snapshots into bytes,
 * parseControlState splits bytes into pairs, and resolveControlState matches the pairs with the
 * rows of ControlStateTable and yields typed assignments that point to a row by index. Most of the
 * reading tests go through resolveText, which runs the last two in that order, so a refusal by
 * either looks the same to them. The tests keep no state between them, but lean on row names and
 * order, which the first two tests check in part.
 */
#include "model/ControlStateFile.h"
#include "model/FaceControlTable.h"
#include "model/FileUtil.h"

#include <QtTest>

using namespace files;

using namespace project;

namespace {

// A linear search that stops at the first match. A missing name ends the whole run, since a
// reference cannot stand for "none"; where absence is a result to test, use rowIndex.
const ControlRow &rowNamed(const QString &name)
{
    const auto &t = ControlStateTable();
    for (const ControlRow &r : t) {
        if (r.name == name)
            return r;
    }
    // qFatal does not return, so this path needs no return statement.
    qFatal("no row %s", qPrintable(name));
}

// Gives the position that an assignment's row is compared with, or -1 if the name is absent. Where
// a name repeats, as Picture2 does, the lowest index comes back.
int rowIndex(const QString &name)
{
    const auto &t = ControlStateTable();
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].name == name)
            return i;
    }
    return -1;
}

// Returns nullopt when either stage refuses. The second stage runs only on parsed pairs, so the
// dereference of pairs never meets an empty optional. Callers that only need the outcome leave
// error null.
std::optional<QVector<StateAssignment>> resolveText(const QByteArray &file, QString *error = nullptr)
{
    const auto pairs = parseControlState(file, error);
    if (!pairs)
        return std::nullopt;
    return resolveControlState(ControlStateTable(), *pairs, error);
}

} // namespace

class ControlStateFileTest : public QObject {
    Q_OBJECT
private slots:
    void tableHoldsTheWindowsControls()
    {
        const auto &t = ControlStateTable();
        auto count = [&](ControlKind k) {
            return std::count_if(t.begin(), t.end(), [k](const ControlRow &r) { return r.kind == k; });
        };
        QCOMPARE(count(ControlKind::CheckBox), 12);
        QCOMPARE(count(ControlKind::CommandButton), 60);
        QCOMPARE(count(ControlKind::TextBox), 2);
        // The 44 stands for the rows named Picture2, counted by name at the end of this test.
        // Adding or dropping one of them changes both numbers.
        QCOMPARE(count(ControlKind::PictureBox), 30 + 44);
        QCOMPARE(count(ControlKind::Image), 7);
        QCOMPARE(count(ControlKind::Slider), 2);
        QCOMPARE(t.first().name, QStringLiteral("Check1"));
        QCOMPARE(t.last().name, QStringLiteral("Slider2"));
        // restoreTag is off for the row whose Tag skipsWhatNoControlTakes expects to be passed
        // over. The check on Picture24 shows that the flag is not simply off everywhere.
        QVERIFY(!rowNamed("Picture25").restoreTag);
        QVERIFY(rowNamed("Picture24").restoreTag);
        // The two rows must be neighbours. A missing picDiskName would give -1 + 1 = 0, which
        // cannot pass, because row 0 is Check1.
        QCOMPARE(rowIndex("picDiskName") + 1, rowIndex("Image1"));
        int logo = 0;
        for (const ControlRow &r : t)
            logo += r.name == QLatin1String("Picture2") ? 1 : 0;
        QCOMPARE(logo, 44);
    }

    // Each face control the table gives a kind is kept under its name as that
    // kind, once; the selection frames are not kept.
    void tableKeepsTheFaceControls()
    {
        // The set spans all faces, so a name used twice fails even when the two uses are on
        // different faces.
        QSet<QString> names;
        for (Face f : AllFaces) {
            for (int r = 0; r < FaceRoleCount; ++r) {
                const FaceControlRow &c = faceControl(f, FaceRole(r));
                const QString name = QLatin1String(c.name);
                QVERIFY2(!names.contains(name), qPrintable(name));
                names.insert(name);
                // A control without a kind is not stored: only the Shape role may be one, and its
                // name must be absent from the table.
                if (!c.kind) {
                    QCOMPARE(FaceRole(r), FaceRole::Shape);
                    QCOMPARE(rowIndex(name), -1);
                    continue;
                }
                const int i = rowIndex(name);
                QVERIFY2(i >= 0, qPrintable(name));
                QCOMPARE(ControlStateTable()[i].kind, *c.kind);
                const auto &t = ControlStateTable();
                // rowIndex stops at the first match, so a second row of the same name would go
                // unnoticed without this count.
                QCOMPARE(std::count_if(t.begin(), t.end(), [&](const ControlRow &row) { return row.name == name; }), 1);
            }
        }
    }

    // Fields that a kind does not write stay at their defaults, so the expected bytes also show
    // which properties belong to which kind: the button gives Enabled alone, the image Tag alone.
    void writesEachKind()
    {
        ControlSnapshot check{QStringLiteral("Check3"), ControlKind::CheckBox};
        check.value = 1;
        check.enabled = true;
        ControlSnapshot button{QStringLiteral("Command7"), ControlKind::CommandButton};
        button.enabled = false;
        ControlSnapshot text{QStringLiteral("Text1"), ControlKind::TextBox};
        // Each CR and each LF must come out as one space, because a line break inside a value
        // would end its line and turn every later key into a value. "Side\r\nA\n" becomes "Side",
        // two spaces, "A", one space; the last two characters become the single bytes E9 and 80.
        text.text = QStringLiteral("Side\r\nA\n\u00E9\u20AC");
        ControlSnapshot pic{QStringLiteral("Picture3"), ControlKind::PictureBox};
        // Colours are written as signed decimals. 0x80000010 is 2147483664, and less 4294967296
        // that is -2147483632; the colour below has its top bit clear and stays positive,
        // 16744448.
        pic.backColor = 0x80000010; // a system colour
        pic.foreColor = 0x00FF8000;
        pic.tag = QStringLiteral("no");
        pic.fontName = QStringLiteral("DejaVu Sans");
        pic.fontSize = 8.25;
        pic.fontBold = true;
        pic.fontUnderline = true;
        ControlSnapshot image{QStringLiteral("Image2"), ControlKind::Image};
        image.tag = QStringLiteral("A");
        ControlSnapshot slider{QStringLiteral("Slider1"), ControlKind::Slider};
        slider.value = -120;
        // The caller passes the decimal separator, which shows in FontSize: "8,25" here and "8.25"
        // in the last check.
        const QByteArray file = writeControlState({check, button, text, pic, image, slider}, QLatin1Char(','));
        // Compared byte for byte, so spacing and property order are part of the format. Check box
        // values and Enabled have a sign place in front and a space behind, while colours, sizes
        // and sliders have neither. Enabled is written as -1 or 0, the font styles as True or
        // False.
        const QByteArray expected =
            "Check3.Value\r\n 1 \r\nCheck3.Enabled\r\n-1 \r\n"
            "Command7.Enabled\r\n 0 \r\n"
            "Text1.Text\r\nSide  A \xE9\x80\r\n"
            "Picture3.BackColor\r\n-2147483632\r\nPicture3.ForeColor\r\n16744448\r\n"
            "Picture3.Tag\r\nno\r\nPicture3.FontName\r\nDejaVu Sans\r\nPicture3.FontSize\r\n8,25\r\n"
            "Picture3.FontBold\r\nTrue\r\nPicture3.FontStrikethru\r\nFalse\r\n"
            "Picture3.FontUnderline\r\nTrue\r\nPicture3.FontItalic\r\nFalse\r\n"
            "Image2.Tag\r\nA\r\n"
            "Slider1.Value\r\n-120\r\n";
        QCOMPARE(file, expected);
        QCOMPARE(writeControlState({pic}, QLatin1Char('.')).contains("\r\n8.25\r\n"), true);
    }

    // Both number and flag are compared in every row, so the one that a property does not use must
    // stay 0 or false.
    void readsNumberFormsAndSizes_data()
    {
        QTest::addColumn<QByteArray>("pair");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("flag");
        QTest::newRow("check value 1") << QByteArray("Check1.Value\r\n 1 \r\n") << 1 << false;
        QTest::newRow("check value 2") << QByteArray("Check1.Value\r\n2\r\n") << 2 << false;
        QTest::newRow("button -1") << QByteArray("Command1.Enabled\r\n-1 \r\n") << 0 << true;
        QTest::newRow("button 0") << QByteArray("Command1.Enabled\r\n 0 \r\n") << 0 << false;
        QTest::newRow("enabled as word") << QByteArray("Check2.Enabled\r\nTrue\r\n") << 0 << true;
        QTest::newRow("size 8.25") << QByteArray("Picture4.FontSize\r\n8.25\r\n") << 8 << false;
        QTest::newRow("size 8,25") << QByteArray("Picture4.FontSize\r\n8,25\r\n") << 8 << false;
        // Sizes are rounded to whole numbers with ties going to the even one: 10.5 gives 10, 11.5
        // gives 12. Rounding halves up would give 11 here.
        QTest::newRow("size 10.5") << QByteArray("Picture4.FontSize\r\n10.5\r\n") << 10 << false;
        QTest::newRow("size 11.5") << QByteArray("Picture4.FontSize\r\n11.5\r\n") << 12 << false;
        QTest::newRow("size 12") << QByteArray("Picture4.FontSize\r\n12\r\n") << 12 << false;
        QTest::newRow("slider") << QByteArray("Slider2.Value\r\n  -75 \r\n") << -75 << false;
        QTest::newRow("bold") << QByteArray("Picture4.FontBold\r\nTrue\r\n") << 0 << true;
        QTest::newRow("italic false") << QByteArray("Picture4.FontItalic\r\nfalse\r\n") << 0 << false;
    }
    void readsNumberFormsAndSizes()
    {
        QFETCH(QByteArray, pair);
        QFETCH(int, number);
        QFETCH(bool, flag);
        QString error;
        const auto a = resolveText(pair, &error);
        // Has to come before the lines that read through a, which would be undefined on an empty
        // optional.
        QVERIFY2(a, qPrintable(error));
        QCOMPARE(a->size(), 1);
        QCOMPARE(a->first().number, number);
        QCOMPARE(a->first().flag, flag);
    }

    void readsColoursAndTexts()
    {
        // The signed text returns to the unsigned colour: -2147483632 + 4294967296 = 0x80000010.
        // The blank line after Image3.Tag is its value; a reader that dropped empty lines would
        // take "Text2.Text" as the tag.
        const auto a = resolveText("Picture5.BackColor\r\n-2147483632\r\nPicture5.ForeColor\r\n255\r\n"
                                   "Image3.Tag\r\n\r\nText2.Text\r\nB-side \x80\r\n");
        QVERIFY(a);
        QCOMPARE(a->size(), 4);
        QCOMPARE((*a)[0].color, 0x80000010u);
        QCOMPARE((*a)[0].property, StateProperty::BackColor);
        QCOMPARE((*a)[0].row, rowIndex("Picture5"));
        QCOMPARE((*a)[1].color, 0x000000FFu);
        QCOMPARE((*a)[2].property, StateProperty::Tag);
        QCOMPARE((*a)[2].text, QString());
        QCOMPARE((*a)[3].text, QStringLiteral("B-side \u20AC"));
    }

    // A pair that matches nothing is passed over without failing the file: seven pairs go in, and
    // two assignments come out in file order.
    void skipsWhatNoControlTakes()
    {
        const auto a = resolveText("Picture25.Tag\r\nbanner\r\n"   // the banner box keeps its Tag
                                   "Picture25.BackColor\r\n5\r\n"  // its other properties are applied
                                   "Form9.Value\r\n1\r\n"          // no such control
                                   "Check1.Text\r\nx\r\n"          // not a property of its kind
                                   "check1.Value\r\n1\r\n"         // names compare case-sensitively
                                   "NoDot\r\n1\r\n"
                                   "Slider1.Value\r\n33\r\n");
        QVERIFY(a);
        QCOMPARE(a->size(), 2);
        QCOMPARE((*a)[0].row, rowIndex("Picture25"));
        QCOMPARE((*a)[0].property, StateProperty::BackColor);
        QCOMPARE((*a)[1].row, rowIndex("Slider1"));
        QCOMPARE((*a)[1].number, 33);
    }

    // The key carries no array index, so the 44 rows of this name cannot be told apart. Both pairs
    // point to element 0 and stay separate assignments in file order, with "f1" second.
    void logoFramesAllGoToTheFirstElement()
    {
        const auto a = resolveText("Picture2.Tag\r\nf0\r\nPicture2.Tag\r\nf1\r\n");
        QVERIFY(a);
        QCOMPARE(a->size(), 2);
        const int first = rowIndex("Picture2");
        QCOMPARE(ControlStateTable()[first].arrayIndex, 0);
        QCOMPARE((*a)[0].row, first);
        QCOMPARE((*a)[1].row, first);
        QCOMPARE((*a)[1].text, QStringLiteral("f1"));
    }

    // The lone CR ends the first key, the lone LF its value. CR LF must count as one end: taken as
    // two, it would give Check2.Value an empty value and leave "2" as a key.
    void lineEnds()
    {
        // Lone CR and LF end lines as well; a last value without its line end is read.
        const auto a = resolveText("Check1.Value\r1\nCheck2.Value\r\n2");
        QVERIFY(a);
        QCOMPARE(a->size(), 2);
        QCOMPARE((*a)[1].number, 2);
    }

    // Each row breaks one rule of the format or of a property's value. Unlike an unknown name, a
    // bad value for a known control refuses the whole file.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("key without value") << QByteArray("Check1.Value\r\n 1 \r\nCheck2.Value\r\n");
        QTest::newRow("check value 3") << QByteArray("Check1.Value\r\n3\r\n");
        QTest::newRow("check value word") << QByteArray("Check1.Value\r\nyes\r\n");
        QTest::newRow("check value overflow") << QByteArray("Check1.Value\r\n99999999999\r\n");
        QTest::newRow("enabled word") << QByteArray("Command3.Enabled\r\nmaybe\r\n");
        // 4294967296 is 2 to the power 32, one more than 32 bits can hold.
        QTest::newRow("colour too large") << QByteArray("Picture3.BackColor\r\n4294967296\r\n");
        QTest::newRow("colour text") << QByteArray("Picture3.ForeColor\r\nred\r\n");
        QTest::newRow("size text") << QByteArray("Picture3.FontSize\r\nbig\r\n");
        // 0.2 is a valid number but rounds to 0, which is no usable size.
        QTest::newRow("size zero") << QByteArray("Picture3.FontSize\r\n0.2\r\n");
        QTest::newRow("size exponent") << QByteArray("Picture3.FontSize\r\n1e400\r\n");
        QTest::newRow("style text") << QByteArray("Picture3.FontBold\r\nbold\r\n");
        QTest::newRow("slider text") << QByteArray("Slider1.Value\r\n1.5\r\n");
        QTest::newRow("line over the limit") << "Text1.Text\r\n" + QByteArray(MaxControlStateLine + 1, 'x') + "\r\n";
        // No line end follows, so the length must also be checked when the data runs out, not just
        // at a line end.
        QTest::newRow("last line over the limit") << "Text1.Text\r\n" + QByteArray(MaxControlStateLine + 1, 'x');
        QTest::newRow("file over the limit") << "Text1.Text\r\n" + QByteArray(MaxControlStateBytes, 'x');
        QByteArray pairs;
        // The <= makes one pair more than the limit. Unknown names count towards it although they
        // yield no assignment.
        for (qsizetype i = 0; i <= MaxControlStatePairs; ++i)
            pairs += "Unknown.Value\r\n1\r\n";
        QTest::newRow("one pair too many") << pairs;
        // The value is 20001 characters long, so an error that quoted it whole would break the 200
        // character bound checked below.
        QTest::newRow("long value that is no number") << "Slider1.Value\r\n" + QByteArray(20000, '7') + "x\r\n";
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, file);
        QString error;
        QVERIFY(!resolveText(file, &error));
        QVERIFY(!error.isEmpty());
        // The reason quotes at most a short excerpt of the file.
        QVERIFY2(error.size() < 200, qPrintable(error.left(300)));
    }

    // Sits exactly on two limits at once: MaxControlStatePairs - 1 unknown pairs plus the text
    // pair, whose value is MaxControlStateLine bytes long. Only the text pair yields an
    // assignment.
    void limitsStillTakeWhatTheProgramWrites()
    {
        QByteArray pairs;
        for (qsizetype i = 0; i + 1 < MaxControlStatePairs; ++i)
            pairs += "Unknown.Value\r\n1\r\n";
        pairs += "Text1.Text\r\n" + QByteArray(MaxControlStateLine, 'y') + "\r\n";
        QString error;
        const auto a = resolveText(pairs, &error);
        QVERIFY2(a, qPrintable(error));
        QCOMPARE(a->size(), 1);
        QCOMPARE(a->first().text.size(), MaxControlStateLine);
    }

    void excerpts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << "Arial" << "Arial";
        QTest::newRow("exactly 60") << QString(60, QLatin1Char('a')) << QString(60, QLatin1Char('a'));
        // Over 60 characters the text is cut to 57, so that with the three dots it is 60 again.
        QTest::newRow("61") << QString(61, QLatin1Char('a')) << QString(57, QLatin1Char('a')) + "...";
        QTest::newRow("line breaks and tabs") << "a\r\nb\tc\x01" << "a  b c ";
        // The emoji takes UTF-16 units 56 and 57. A cut after 57 units would keep its first half
        // alone, so the cut moves back to 56.
        QTest::newRow("no half surrogate pair")
            << QString(56, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(10, QLatin1Char('b'))
            << QString(56, QLatin1Char('a')) + "...";
        QTest::newRow("empty") << "" << "";
    }
    void excerpts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(excerpt(text), shown);
    }

    // Snapshot i is built from table row i, so an assignment's row indexes both lists. The values
    // vary with i to make a mix-up of rows show.
    void wholeTableRoundTrip()
    {
        const auto &table = ControlStateTable();
        QVector<ControlSnapshot> snaps;
        for (int i = 0; i < table.size(); ++i) {
            ControlSnapshot s;
            s.name = table[i].name;
            s.kind = table[i].kind;
            // A check box takes only 0 to 2; i * 7 would make the reader refuse the file.
            s.value = table[i].kind == ControlKind::CheckBox ? i % 3 : i * 7;
            s.enabled = i % 2 == 0;
            s.text = QStringLiteral("text %1").arg(i);
            s.backColor = OleColor(0x80000000u + i);
            s.foreColor = OleColor(i);
            s.tag = QStringLiteral("tag %1").arg(i);
            s.fontName = QStringLiteral("Font %1").arg(i);
            // The quarter forces a decimal separator into the text and is lost on reading: 6.25
            // comes back as 6, hence nearbyint in the comparison below.
            s.fontSize = 6 + i % 20 + 0.25;
            s.fontBold = i % 2;
            s.fontStrikethru = i % 3 == 0;
            s.fontUnderline = i % 5 == 0;
            s.fontItalic = i % 7 == 0;
            snaps.append(s);
        }
        const QByteArray file = writeControlState(snaps, QLatin1Char('.'));
        QString error;
        const auto pairs = parseControlState(file, &error);
        QVERIFY2(pairs, qPrintable(error));
        const auto a = resolveControlState(table, *pairs, &error);
        QVERIFY2(a, qPrintable(error));
        // Everything but the banner's Tag is applied; the logo frames land on element 0.
        QCOMPARE(a->size(), pairs->size() - 1);
        for (const StateAssignment &s : *a) {
            const int i = s.row;
            const ControlRow &r = table[i];
            // The pairs of all these rows land on element 0, so their values come from many
            // snapshots and cannot be compared with snaps[i].
            if (r.name == QLatin1String("Picture2")) {
                QCOMPARE(r.arrayIndex, 0);
                continue;
            }
            // A property without a case here would go uncompared, so a new one needs its own line.
            switch (s.property) {
            case StateProperty::Value: QCOMPARE(s.number, snaps[i].value); break;
            case StateProperty::Enabled: QCOMPARE(s.flag, snaps[i].enabled); break;
            case StateProperty::Text: QCOMPARE(s.text, snaps[i].text); break;
            case StateProperty::BackColor: QCOMPARE(s.color, snaps[i].backColor); break;
            case StateProperty::ForeColor: QCOMPARE(s.color, snaps[i].foreColor); break;
            case StateProperty::Tag: QCOMPARE(s.text, snaps[i].tag); break;
            case StateProperty::FontName: QCOMPARE(s.text, snaps[i].fontName); break;
            case StateProperty::FontSize: QCOMPARE(s.number, int(std::nearbyint(snaps[i].fontSize))); break;
            case StateProperty::FontBold: QCOMPARE(s.flag, snaps[i].fontBold); break;
            case StateProperty::FontStrikethru: QCOMPARE(s.flag, snaps[i].fontStrikethru); break;
            case StateProperty::FontUnderline: QCOMPARE(s.flag, snaps[i].fontUnderline); break;
            case StateProperty::FontItalic: QCOMPARE(s.flag, snaps[i].fontItalic); break;
            }
        }
    }
};
QTEST_GUILESS_MAIN(ControlStateFileTest)
#include "tst_control_state_file.moc"
