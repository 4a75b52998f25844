/*
 * Checks how a label design and the saved states of a window's controls feed each other, in both
 * directions. Going out, snapshots of the controls are overlaid with the design's values and
 * written as a file of alternating key and value lines. Coming in, such a file is parsed into
 * pairs, resolved against the control table into assignments and applied to a fresh document.
 * Pairs take effect in file order, so several cases depend on which one comes last. The helpers
 * supply stale snapshots, a design with known values and readers for both results, and each test
 * builds its own document, so the tests share no state.
 */
#include "model/LabelDocument.h"
#include "model/ControlStateFile.h"
#include "model/DesignStates.h"

#include <QFont>
#include <QHash>
#include <QtTest>
#include <functional>
#include <utility>

using namespace project;

namespace {

// The value lines of a written file, by key.
QHash<QByteArray, QByteArray> valuesOf(const QByteArray &file)
{
    // A key that occurs twice keeps its last value, since insert replaces the earlier one.
    QHash<QByteArray, QByteArray> out;
    // The file ends in a line break, so the split leaves one empty piece after the last value.
    // With one pair there are three pieces: i = 0 passes the test 0 + 1 < 3, and i = 2 stops it
    // before that empty piece is taken for a key.
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        out.insert(lines[i].chopped(1), lines[i + 1].chopped(1)); // without the CR
    return out;
}

// Snapshots of every control of the table as a window would take them, each
// with values that differ from the design's below.
QVector<ControlSnapshot> staleSnapshots()
{
    // The snapshots follow the table's rows, so a control added to the table gets its stale values
    // here without a change to this helper.
    QVector<ControlSnapshot> out;
    for (const ControlRow &row : ControlStateTable()) {
        ControlSnapshot s;
        s.name = row.name;
        s.kind = row.kind;
        // No check box or slider value of the sample design is 99, so a 99 in the written file
        // means the overlay missed that control.
        s.value = 99;
        s.enabled = false;
        s.text = QStringLiteral("stale");
        // The two colours differ from each other as well as from the design's, so a mix-up of
        // BackColor and ForeColor shows. Expected values of 77, 78, "window" and "Widget Font"
        // further down come from these lines.
        s.backColor = 77;
        s.foreColor = 78;
        s.tag = QStringLiteral("window");
        s.fontName = QStringLiteral("Widget Font");
        s.fontSize = 9;
        out.append(s);
    }
    return out;
}

// A design with a value of its own in every field the control states keep.
LabelDocument sampleDesign()
{
    LabelDocument d;
    // The order is front inner, front, back, disc, so the boxes get 0, 1, 2 and 1. Here and below
    // 0 is cleared, 1 checked and 2 greyed.
    const FaceArray<BoxValue> useImage = {0, 1, 2, 1};
    // Clearing a box also writes the source Tag "no", so a Tag set before this loop could be lost.
    // The Tags therefore come later.
    for (Face f : AllFaces)
        d.setUseImage(f, useImage[f]); // the source Tags below are set after
    d.setFrontEdge(0);
    d.setDoubleSize(1);
    d.setSingleSheet(2);
    d.setDiskEdge(0);
    d.setDiskMask(2);
    // Red is the low byte of these numbers: 0x0000FF is written as 255, 0x00FF00 as 65280 and
    // 0xFF0000 as 16711680.
    d.setBackColorOf(Face::Inner, 0x0000FF);
    d.setBackColorOf(Face::Front, 0x00FF00);
    d.setBackColorOf(Face::Back, 0xFF0000);
    // The disc's colour would be written as 1193046. The row for Picture14 expects 77 instead,
    // which shows that the disc's view keeps the window's colour.
    d.setBackColorOf(Face::Disk, 0x123456);
    SpineDesign s = d.spine();
    s.replaceSides = 1;
    // The sides are unlinked because their texts differ. While they are linked, a text read from a
    // file goes to both.
    s.linked = 0;
    s.backEdge = 2;
    s.rightText = QStringLiteral("\u00dcber C\u00f4t\u00e9");
    s.leftText = QStringLiteral("left side");
    s.leftCut = 700;
    s.rightCut = 4000;
    d.setSpine(s);
    // The front face gets no source Tag here. It keeps the empty one of a new document, and the
    // row for Image1.Tag expects just that in place of the stale "window".
    d.setSourceTag(Face::Inner, QStringLiteral("no"));
    d.setSourceTag(Face::Back, QStringLiteral(" odd \u00e9 tag "));
    // A new document holds "no" as the disc's source Tag, so it has to be emptied explicitly.
    d.setSourceTag(Face::Disk, QString());
    const FaceArray<QString> names = {QStringLiteral("front inner.jpg"), QStringLiteral("Unknow"), QStringLiteral("Caf\u00e9.png"),
                             QStringLiteral("disc.bmp")};
    const FaceArray<QString> holders = {QStringLiteral("A"), QString(), QStringLiteral("A"), QStringLiteral(" odd ")};
    for (Face f : AllFaces) {
        d.setPictureName(f, names[f]);
        d.setHolderTag(f, holders[f]);
    }
    // Written as the decimal 658188, which is 10 * 65536 + 11 * 256 + 12.
    d.setDiskOuterColor(0x0A0B0C);
    return d;
}

// A field of the document in a form a table can hold.
QString fieldOf(const LabelDocument &d, const QString &field)
{
    // Built once, on the first call. Numbers and flags become decimal text, so that one QString
    // column can hold the expected value of any field: a picture not in use reads "0", an edge
    // that is on reads "1".
    static const QHash<QString, std::function<QString(const LabelDocument &)>> fields{
        {QStringLiteral("UseImageBox[inner]"), [](const LabelDocument &d) { return QString::number(d.useImageBox(Face::Inner)); }},
        {QStringLiteral("UseImageBox[front]"), [](const LabelDocument &d) { return QString::number(d.useImageBox(Face::Front)); }},
        {QStringLiteral("UseImageBox[back]"), [](const LabelDocument &d) { return QString::number(d.useImageBox(Face::Back)); }},
        {QStringLiteral("UseImageBox[disc]"), [](const LabelDocument &d) { return QString::number(d.useImageBox(Face::Disk)); }},
        {QStringLiteral("PictureUsed[inner]"), [](const LabelDocument &d) { return QString::number(d.pictureUsed(Face::Inner)); }},
        {QStringLiteral("PictureUsed[disc]"), [](const LabelDocument &d) { return QString::number(d.pictureUsed(Face::Disk)); }},
        {QStringLiteral("SourceTag[inner]"), [](const LabelDocument &d) { return d.sourceTag(Face::Inner); }},
        {QStringLiteral("SourceTag[back]"), [](const LabelDocument &d) { return d.sourceTag(Face::Back); }},
        {QStringLiteral("SourceTag[disc]"), [](const LabelDocument &d) { return d.sourceTag(Face::Disk); }},
        {QStringLiteral("PictureName[inner]"), [](const LabelDocument &d) { return d.pictureName(Face::Inner); }},
        {QStringLiteral("PictureName[disc]"), [](const LabelDocument &d) { return d.pictureName(Face::Disk); }},
        {QStringLiteral("HolderTag[inner]"), [](const LabelDocument &d) { return d.holderTag(Face::Inner); }},
        {QStringLiteral("HolderTag[disc]"), [](const LabelDocument &d) { return d.holderTag(Face::Disk); }},
        {QStringLiteral("DiskOuterColor"), [](const LabelDocument &d) { return QString::number(d.diskOuterColor()); }},
        {QStringLiteral("FrontEdge"), [](const LabelDocument &d) { return QString::number(d.frontEdge()); }},
        {QStringLiteral("DoubleSize"), [](const LabelDocument &d) { return QString::number(d.doubleSize()); }},
        {QStringLiteral("SingleSheet"), [](const LabelDocument &d) { return QString::number(d.singleSheet()); }},
        {QStringLiteral("DiskEdge"), [](const LabelDocument &d) { return QString::number(d.diskEdge()); }},
        {QStringLiteral("DiskMask"), [](const LabelDocument &d) { return QString::number(d.diskMask()); }},
        {QStringLiteral("BackColor[front]"), [](const LabelDocument &d) { return QString::number(d.backColorOf(Face::Front)); }},
        {QStringLiteral("replaceSides"), [](const LabelDocument &d) { return QString::number(d.spine().replaceSides); }},
        {QStringLiteral("linked"), [](const LabelDocument &d) { return QString::number(d.spine().linked); }},
        {QStringLiteral("backEdge"), [](const LabelDocument &d) { return QString::number(d.spine().backEdge); }},
        {QStringLiteral("rightText"), [](const LabelDocument &d) { return d.spine().rightText; }},
        {QStringLiteral("leftText"), [](const LabelDocument &d) { return d.spine().leftText; }},
        {QStringLiteral("leftCut"), [](const LabelDocument &d) { return QString::number(d.spine().leftCut); }},
        {QStringLiteral("rightCut"), [](const LabelDocument &d) { return QString::number(d.spine().rightCut); }},
        {QStringLiteral("spineBack"), [](const LabelDocument &d) { return QString::number(d.spine().backColor); }},
        {QStringLiteral("spineFore"), [](const LabelDocument &d) { return QString::number(d.spine().foreColor); }},
        {QStringLiteral("spineFont"), [](const LabelDocument &d) {
             // The font becomes one string of family, size and then the styles that are on, in a
             // fixed order, so expected values must list the styles in that order too, as in
             // "DejaVu Serif 14 bold italic underline". The size goes through the floating-point
             // form and keeps its fraction, as in "Arial Black 20.25".
             const QFont &f = d.spine().font;
             QString out = f.family() + QLatin1Char(' ') + QString::number(f.pointSizeF());
             if (f.bold())
                 out += QStringLiteral(" bold");
             if (f.italic())
                 out += QStringLiteral(" italic");
             if (f.underline())
                 out += QStringLiteral(" underline");
             if (f.strikeOut())
                 out += QStringLiteral(" struck");
             return out;
         }},
    };
    // A misspelt field name in a row ends the run with a message. Returning an empty string
    // instead would let rows that expect empty text pass without looking at the document.
    const auto it = fields.constFind(field);
    if (it == fields.constEnd())
        qFatal("no field %s", qPrintable(field));
    return (*it)(d);
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a test once for each row that
// the slot of the same name with _data adds. A new test with rows needs both slots, and the names
// given to QFETCH must match the columns.
class DesignStatesTest : public QObject {
    Q_OBJECT
private slots:
    // The written file takes the design's values from the document and the
    // window's own states from the snapshots.
    void writtenFileTakesTheDesignValues_data()
    {
        // The values streamed into a row must match these columns in number, order and type.
        // Values are raw bytes as they stand in the file: check boxes and Enabled have a space on
        // either side of the digit, sliders and colours have none.
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        // The design's values.
        QTest::newRow("Check6 (Use Image, front inner)") << QByteArray("Check6.Value") << QByteArray(" 0 ");
        QTest::newRow("Check7 (Use Image, front)") << QByteArray("Check7.Value") << QByteArray(" 1 ");
        QTest::newRow("Check4 (Use Image, back)") << QByteArray("Check4.Value") << QByteArray(" 2 ");
        QTest::newRow("Check1 (Use Image, disc)") << QByteArray("Check1.Value") << QByteArray(" 1 ");
        QTest::newRow("Check10 (front edge)") << QByteArray("Check10.Value") << QByteArray(" 0 ");
        QTest::newRow("Check2 (double size)") << QByteArray("Check2.Value") << QByteArray(" 1 ");
        QTest::newRow("Check8 (single sheet)") << QByteArray("Check8.Value") << QByteArray(" 2 ");
        QTest::newRow("Check5 (disc edge)") << QByteArray("Check5.Value") << QByteArray(" 0 ");
        QTest::newRow("Check9 (disc mask)") << QByteArray("Check9.Value") << QByteArray(" 2 ");
        QTest::newRow("Check3 (replace sides)") << QByteArray("Check3.Value") << QByteArray(" 1 ");
        QTest::newRow("Check12 (link)") << QByteArray("Check12.Value") << QByteArray(" 0 ");
        QTest::newRow("Check11 (back edge)") << QByteArray("Check11.Value") << QByteArray(" 2 ");
        // The literal is split after \xdc because a hex escape takes in all hex digits that
        // follow, and the b and e of "ber" would count as such.
        QTest::newRow("Text1, Windows-1252") << QByteArray("Text1.Text") << QByteArray("\xdc" "ber C\xf4t\xe9");
        QTest::newRow("Text2") << QByteArray("Text2.Text") << QByteArray("left side");
        QTest::newRow("Slider1") << QByteArray("Slider1.Value") << QByteArray("700");
        QTest::newRow("Slider2") << QByteArray("Slider2.Value") << QByteArray("4000");
        // Writing puts a face's colour into its view and its work picture alike, as the two front
        // inner rows show. Reading takes it from the view alone; see the rows for Picture10 and
        // Picture11 in the other table.
        QTest::newRow("front inner view colour") << QByteArray("Picture3.BackColor") << QByteArray("255");
        QTest::newRow("front inner work colour") << QByteArray("Picture9.BackColor") << QByteArray("255");
        QTest::newRow("front view colour") << QByteArray("Picture10.BackColor") << QByteArray("65280");
        QTest::newRow("back work colour") << QByteArray("Picture13.BackColor") << QByteArray("16711680");
        QTest::newRow("source image Tag, front inner") << QByteArray("Image3.Tag") << QByteArray("no");
        QTest::newRow("source image Tag, front") << QByteArray("Image1.Tag") << QByteArray("");
        // The spaces at both ends belong to the Tag, and the writer must not trim them.
        QTest::newRow("source image Tag, back, as it is") << QByteArray("Image2.Tag") << QByteArray(" odd \xe9 tag ");
        QTest::newRow("source image Tag, disc") << QByteArray("Image5.Tag") << QByteArray("");
        QTest::newRow("name box Tag, front inner") << QByteArray("picInnerName.Tag") << QByteArray("front inner.jpg");
        QTest::newRow("name box Tag, front") << QByteArray("picFrontName.Tag") << QByteArray("Unknow");
        QTest::newRow("name box Tag, back") << QByteArray("picBackName.Tag") << QByteArray("Caf\xe9.png");
        QTest::newRow("name box Tag, disc") << QByteArray("picDiskName.Tag") << QByteArray("disc.bmp");
        QTest::newRow("picture holder Tag, front inner") << QByteArray("Picture20.Tag") << QByteArray("A");
        QTest::newRow("picture holder Tag, front") << QByteArray("Picture19.Tag") << QByteArray("");
        QTest::newRow("picture holder Tag, disc, as it is") << QByteArray("Picture22.Tag") << QByteArray(" odd ");
        QTest::newRow("disc work colour") << QByteArray("Picture4.BackColor") << QByteArray("658188");
        // The window's own states.
        QTest::newRow("check box Enabled") << QByteArray("Check2.Enabled") << QByteArray(" 0 ");
        // Check7 appears in both halves of the table: its Value is the design's 1, while its
        // Enabled stays the snapshot's false. The overlay replaces single fields of a control, not
        // whole snapshots.
        QTest::newRow("check box of the window") << QByteArray("Check7.Enabled") << QByteArray(" 0 ");
        QTest::newRow("button") << QByteArray("Command7.Enabled") << QByteArray(" 0 ");
        QTest::newRow("view Tag") << QByteArray("Picture3.Tag") << QByteArray("window");
        QTest::newRow("view ForeColor") << QByteArray("Picture3.ForeColor") << QByteArray("78");
        // The disc differs from the other faces here. Its work picture takes the design's outer
        // colour, but its view keeps the window's 77.
        QTest::newRow("disc view colour") << QByteArray("Picture14.BackColor") << QByteArray("77");
        QTest::newRow("spine picture font") << QByteArray("Picture7.FontName") << QByteArray("Widget Font");
        QTest::newRow("spine picture colour") << QByteArray("Picture26.BackColor") << QByteArray("77");
        QTest::newRow("name box colour") << QByteArray("picInnerName.BackColor") << QByteArray("77");
        // Image4 lies among the image names that carry source Tags but belongs to no face, so the
        // overlay has to leave its Tag alone.
        QTest::newRow("the logo's image Tag") << QByteArray("Image4.Tag") << QByteArray("window");
        QTest::newRow("logo frame") << QByteArray("Picture2.BackColor") << QByteArray("77");
    }
    void writtenFileTakesTheDesignValues()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QVector<ControlSnapshot> snapshots = staleSnapshots();
        overlayDesignValues(snapshots, sampleDesign());
        const QHash<QByteArray, QByteArray> values = valuesOf(writeControlState(snapshots, QLatin1Char('.')));
        // Looking up a key that is absent gives an empty array, which would pass as a match in
        // rows that expect an empty Tag. The key's presence is therefore checked first.
        QVERIFY2(values.contains(key), key.constData());
        QCOMPARE(values.value(key), value);
    }

    // Snapshots of controls that show the design already (as the window's
    // are) are written with the same bytes after the overlay, and the
    // overlay only touches the controls it has.
    void overlayOfAgreeingSnapshotsChangesNoByte()
    {
        // The first overlay turns the stale snapshots into agreeing ones, and its output is the
        // reference. The second must then change nothing.
        const LabelDocument d = sampleDesign();
        QVector<ControlSnapshot> snapshots = staleSnapshots();
        overlayDesignValues(snapshots, d);
        const QByteArray once = writeControlState(snapshots, QLatin1Char('.'));
        overlayDesignValues(snapshots, d);
        QCOMPARE(writeControlState(snapshots, QLatin1Char('.')), once);

        // A window without the spine texts: no Text pairs appear.
        QVector<ControlSnapshot> some;
        // The text boxes are dropped after the overlay, so the remaining snapshots already agree
        // with the design and any difference in length comes from the missing controls. The
        // as_const keeps the loop from detaching the vector.
        for (const ControlSnapshot &s : std::as_const(snapshots))
            if (s.kind != ControlKind::TextBox)
                some.append(s);
        overlayDesignValues(some, d);
        const QByteArray without = writeControlState(some, QLatin1Char('.'));
        QVERIFY(!without.contains("Text1.Text"));
        // The file may shrink by exactly the two Text pairs: 12 + 11 bytes for Text1 and 12 + 11
        // for Text2, line breaks included, 46 in all. A further pair lost or added would show
        // here.
        QCOMPARE(without.size(), once.size() - QByteArray("Text1.Text\r\n\xdc" "ber C\xf4t\xe9\r\nText2.Text\r\nleft side\r\n").size());
    }

    // Applying a file's control states to a fresh document sets the design's
    // fields and leaves the window's own states out.
    void appliedFileSetsTheDesign_data()
    {
        // The file column holds only the pairs a case needs, the field column a name known to
        // fieldOf, and the value column that field's text after the file is applied.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Builds one key line and one value line, each ended by CR and LF. Pairs joined with +
        // form a longer file, and their order is the order in which they take effect.
        const auto pair = [](const char *key, const QByteArray &value) { return key + QByteArray("\r\n") + value + "\r\n"; };
        const auto row = [](const char *name, const QByteArray &file, const char *field, const QString &value) {
            QTest::newRow(name) << file << QString::fromLatin1(field) << value;
        };
        row("Check2 checked", pair("Check2.Value", " 1 "), "DoubleSize", "1");
        row("Check8 greyed", pair("Check8.Value", " 2 "), "SingleSheet", "2");
        row("Check10 cleared", pair("Check10.Value", " 0 "), "FrontEdge", "0");
        row("Check5 cleared", pair("Check5.Value", " 0 "), "DiskEdge", "0");
        row("Check9 cleared", pair("Check9.Value", " 0 "), "DiskMask", "0");
        row("Check6 cleared: the box", pair("Check6.Value", " 0 "), "UseImageBox[inner]", "0");
        // Clearing the box does more than store 0: it takes the picture out of use and sets the
        // face's source Tag to "no". Separate rows check the three effects.
        row("Check6 cleared: the picture goes", pair("Check6.Value", " 0 "), "PictureUsed[inner]", "0");
        row("Check7 greyed", pair("Check7.Value", " 2 "), "UseImageBox[front]", "2");
        row("Check4 cleared", pair("Check4.Value", " 0 "), "UseImageBox[back]", "0");
        row("Check1 cleared", pair("Check1.Value", " 0 "), "UseImageBox[disc]", "0");
        // An unchanged box changes nothing: the disc still waits for a picture.
        row("Check1 as it is", pair("Check1.Value", " 1 "), "PictureUsed[disc]", "0");
        // The box of a new document is already checked, so a lone 1 is no change. Going through 0
        // makes the 1 a real change, which brings the picture into use and empties the Tag.
        row("Check1 cleared, then checked", pair("Check1.Value", " 0 ") + pair("Check1.Value", " 1 "), "PictureUsed[disc]", "1");
        row("Check3 checked", pair("Check3.Value", " 1 "), "replaceSides", "1");
        row("Check12 cleared", pair("Check12.Value", " 0 "), "linked", "0");
        row("Check11 greyed", pair("Check11.Value", " 2 "), "backEdge", "2");
        row("Text1, Windows-1252", pair("Text1.Text", "\xdc" "ber C\xf4t\xe9"), "rightText", QStringLiteral("\u00dcber C\u00f4t\u00e9"));
        // A new design has its sides linked, so one text pair sets both sides, whichever box it
        // comes from.
        row("Text1 while linked: both", pair("Text1.Text", "spine"), "leftText", "spine");
        // In Windows-1252 the byte 0x80 is the euro sign, which tells this encoding from Latin-1.
        row("Text2 while linked: both", pair("Text2.Text", "\x80 5"), "rightText", QStringLiteral("\u20ac 5"));
        // The link has to be cleared first. With it still on, "right" would go to both sides and
        // "left" would then replace it on both.
        const QByteArray unlinked = pair("Check12.Value", " 0 ") + pair("Text1.Text", "right") + pair("Text2.Text", "left");
        row("unlinked: Text1", unlinked, "rightText", "right");
        row("unlinked: Text2", unlinked, "leftText", "left");
        row("Slider1", pair("Slider1.Value", "700"), "leftCut", "700");
        row("Slider2", pair("Slider2.Value", "4000"), "rightCut", "4000");
        // Switching Replace Sides off drops the cuts: the left one goes from 700 back to 0. Check3
        // is switched on first so that the last pair is a real change from 1 to 0.
        row("Replace Sides off: cuts to the ends", pair("Check3.Value", " 1 ") + pair("Slider1.Value", "700") + pair("Check3.Value", " 0 "), "leftCut", "0");
        row("front view colour", pair("Picture10.BackColor", "255"), "BackColor[front]", "255");
        row("front work colour: the view's is the design's", pair("Picture11.BackColor", "255"), "BackColor[front]", QString::number(0xFFFFFF));
        // The file holds colours as signed 32-bit numbers, the document as unsigned: -16777216 is
        // 0xFF000000, or 4278190080 in the text compared.
        row("right spine picture colours", pair("Picture7.BackColor", "-16777216"), "spineBack", QString::number(0xFF000000u));
        row("right spine picture fore colour", pair("Picture7.ForeColor", "255"), "spineFore", "255");
        // A flag may be written as "True" or as "-1", and both read as on. No gate is passed in
        // this test, and the font name is then taken as it is.
        row("right spine picture font", pair("Picture7.FontName", "DejaVu Serif") + pair("Picture7.FontSize", "14") + pair("Picture7.FontBold", "True")
                   + pair("Picture7.FontItalic", "True") + pair("Picture7.FontUnderline", "-1"), "spineFont", "DejaVu Serif 14 bold italic underline");
        // The left spine picture has font and colour keys too, but the design takes neither from
        // it, so the font stays that of a new document.
        row("left spine picture: the window's", pair("Picture26.FontName", "DejaVu Serif") + pair("Picture26.ForeColor", "255"), "spineFont", "Arial Black 20.25");
        row("source image Tag \"no\": the Tag", pair("Image3.Tag", "no"), "SourceTag[inner]", "no");
        row("source image Tag \"no\": the picture goes", pair("Image3.Tag", "no"), "PictureUsed[inner]", "0");
        row("source image Tag empty: the disc's picture in use", pair("Image5.Tag", ""), "PictureUsed[disc]", "1");
        row("source image Tag empty: the disc's Tag", pair("Image5.Tag", ""), "SourceTag[disc]", "");
        row("source image Tag, any text, as it is", pair("Image2.Tag", " \x80 x\tY "), "SourceTag[back]", QStringLiteral(" \u20ac x\tY "));
        row("Check6 cleared: the Tag", pair("Check6.Value", " 0 "), "SourceTag[inner]", "no");
        // The later Tag wins: clearing the box sets "no", then the file's empty Tag brings the
        // picture back into use.
        row("Check6 cleared, then the file's Tag", pair("Check6.Value", " 0 ") + pair("Image3.Tag", ""), "PictureUsed[inner]", "1");
        row("Check1 cleared, then checked: the Tag", pair("Check1.Value", " 0 ") + pair("Check1.Value", " 1 "), "SourceTag[disc]", "");
        row("name box Tag", pair("picInnerName.Tag", "Caf\xe9 \x80.jpg"), "PictureName[inner]", QStringLiteral("Caf\u00e9 \u20ac.jpg"));
        row("name box Tag of the disc", pair("picDiskName.Tag", "Unknow"), "PictureName[disc]", "Unknow");
        row("picture holder Tag", pair("Picture22.Tag", "A"), "HolderTag[disc]", "A");
        row("picture holder Tag, another face's", pair("Picture22.Tag", "A"), "HolderTag[inner]", "");
        row("disc work colour", pair("Picture4.BackColor", "255"), "DiskOuterColor", "255");
        row("logo image Tag: the window's", pair("Image4.Tag", "no"), "SourceTag[inner]", "");
        // Enabled pairs are valid input and resolve without error, but they set nothing in the
        // design. DoubleSize keeps the 0 of a new document.
        row("Enabled: the window's", pair("Check2.Enabled", " 0 ") + pair("Check3.Enabled", " 0 "), "DoubleSize", "0");
    }
    void appliedFileSetsTheDesign()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, field);
        QFETCH(QString, value);
        // Parsing and resolving can each fail. QVERIFY leaves the test function on failure, so the
        // results are dereferenced only when they hold something.
        const auto pairs = parseControlState(file);
        QVERIFY(pairs);
        const auto assignments = resolveControlState(ControlStateTable(), *pairs);
        QVERIFY(assignments);
        LabelDocument d;
        applyDesignStates(*assignments, d);
        QCOMPARE(fieldOf(d, field), value);
    }

    // Tags of any text (but line breaks, which the writer blanks) come back
    // into the document as they were, and are written again byte for byte.
    void tagsRoundTrip()
    {
        LabelDocument d;
        // "NO" and "no " come close to the "no" that puts a picture out of use. They must survive
        // as plain text, so case and trailing spaces count.
        const QString texts[FaceCount] = {QStringLiteral("  lead and trail  "), QStringLiteral("NO"),
                                          QStringLiteral("\u00c6\u20ac\u00ff \"quoted\" = . ;"), QStringLiteral("no ")};
        for (Face f : AllFaces) {
            const int n = faceNumber(f);
            d.setSourceTag(f, texts[n]);
            // Each face gets different texts in its three fields, so swapped fields or faces show
            // up. Face number 1, for example, has texts[1] as source Tag, texts[2] with ".bmp" as
            // name and texts[2] alone as holder Tag; the suffix keeps the last two apart.
            d.setPictureName(f, texts[FaceCount - 1 - n] + QStringLiteral(".bmp"));
            d.setHolderTag(f, texts[(n + 1) % FaceCount]);
        }
        QVector<ControlSnapshot> snapshots = staleSnapshots();
        overlayDesignValues(snapshots, d);
        const QByteArray file = writeControlState(snapshots, QLatin1Char('.'));
        const auto pairs = parseControlState(file);
        QVERIFY(pairs);
        const auto assignments = resolveControlState(ControlStateTable(), *pairs);
        QVERIFY(assignments);
        LabelDocument back;
        applyDesignStates(*assignments, back);
        for (Face f : AllFaces) {
            QCOMPARE(back.sourceTag(f), d.sourceTag(f));
            QCOMPARE(back.pictureName(f), d.pictureName(f));
            QCOMPARE(back.holderTag(f), d.holderTag(f));
            QCOMPARE(back.pictureUsed(f), true); // only "no" itself puts a picture out of use
        }
        // The second writing starts from the same stale snapshots as the first, so the window's
        // own states are equal in both and a differing byte can only come from the document that
        // was read back.
        QVector<ControlSnapshot> again = staleSnapshots();
        overlayDesignValues(again, back);
        QCOMPARE(writeControlState(again, QLatin1Char('.')), file);

        // A fresh document holds the start-up Tags.
        const LabelDocument fresh;
        for (Face f : AllFaces) {
            // The disc alone starts with "no", that is without a picture in use, although its box
            // is checked. The row "Check1 as it is" relies on this.
            QCOMPARE(fresh.sourceTag(f), f == Face::Disk ? QStringLiteral("no") : QString());
            QCOMPARE(fresh.pictureUsed(f), f != Face::Disk);
            QCOMPARE(fresh.pictureName(f), QStringLiteral("Unknow"));
            QCOMPARE(fresh.holderTag(f), QString());
        }
    }

    // Cuts beyond the back view's width stop at its ends.
    void cutsStayOnTheBackView_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("leftCut");
        QTest::addColumn<int>("rightCut");
        // Each row moves one cut, and the other must keep its starting value, 0 on the left and
        // 5685 on the right. Both ends of the range are allowed: 9000 becomes 5685 and -5 becomes
        // 0.
        QTest::newRow("left beyond the end") << QByteArray("Slider1") << 9000 << 5685 << 5685;
        QTest::newRow("left below zero") << QByteArray("Slider1") << -5 << 0 << 5685;
        QTest::newRow("right inside") << QByteArray("Slider2") << 4000 << 0 << 4000;
        QTest::newRow("right beyond the end") << QByteArray("Slider2") << 6000 << 0 << 5685;
    }
    void cutsStayOnTheBackView()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, number);
        QFETCH(int, leftCut);
        QFETCH(int, rightCut);
        LabelDocument d;
        QCOMPARE(d.spine().rightCut, SpineDesign::CutRange); // a new design's right cut: none
        // The pair is handed over directly as key and value text, without the parsing step, since
        // only the range matters here.
        const auto assignments = resolveControlState(
            ControlStateTable(), {{QString::fromLatin1(key) + QStringLiteral(".Value"), QString::number(number)}});
        QVERIFY(assignments);
        applyDesignStates(*assignments, d);
        QCOMPARE(d.spine().leftCut, leftCut);
        QCOMPARE(d.spine().rightCut, rightCut);
    }

    // The spine's font name passes the gate, which learns the present font;
    // a refused name leaves the font, and the same name is not asked again.
    void spineFontPassesTheGate()
    {
        LabelDocument d;
        QStringList asked;
        bool allow = false;
        // The gate captures both variables by reference, so setting allow to true later changes
        // its answer, and asked gathers the calls made in all three steps.
        const FontGate gate = [&](const QString &wanted, const QString &current) {
            asked << wanted + QLatin1Char('/') + current;
            return allow;
        };
        const auto file = [](const char *name) {
            return resolveControlState(ControlStateTable(), {{QStringLiteral("Picture7.FontName"), QString::fromLatin1(name)}});
        };
        applyDesignStates(*file("No Such Font"), d, gate);
        QCOMPARE(d.spine().font.family(), QStringLiteral("Arial Black"));
        // This is the name the design still has after the refusal, so the gate is not consulted
        // and asked gets no entry.
        applyDesignStates(*file("Arial Black"), d, gate);
        allow = true;
        applyDesignStates(*file("DejaVu Sans"), d, gate);
        QCOMPARE(d.spine().font.family(), QStringLiteral("DejaVu Sans"));
        // Two entries for three names, each as wanted/current. The second still names Arial Black
        // as the current font, which confirms that the refused name was not stored.
        QCOMPARE(asked, (QStringList{QStringLiteral("No Such Font/Arial Black"), QStringLiteral("DejaVu Sans/Arial Black")}));
    }
};

// Starts the tests with a core application and no GUI one, so cases added here cannot use widgets
// or windows. The .moc include after it is needed because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_GUILESS_MAIN(DesignStatesTest)
#include "tst_design_states.moc"
