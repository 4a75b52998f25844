// The UTF-8 texts entry: its exact layout, the round trip of texts that
// Windows-1252 cannot hold, and entries that no longer match their pieces.

#include "model/ControlStateFile.h"
#include "model/Cp1252.h"
#include "model/TextObjectFile.h"
#include "model/Utf8TextsFile.h"

#include <QtTest>

using namespace project;

namespace {

TextItem item(const QString &text)
{
    TextItem t;
    t.Text = text;
    t.FontName = QStringLiteral("DejaVu Sans");
    t.FontSize = 10;
    return t;
}

// The rows of the table named Text1 and Text2.
int rowOf(const QString &name)
{
    const QVector<ControlRow> &table = ControlStateTable();
    for (int i = 0; i < table.size(); ++i)
        if (table[i].name == name)
            return i;
    return -1;
}

// What a reader makes of the pieces: the face texts and the spine assignments.
struct Read {
    FaceArray<QVector<TextItem>> faces;
    QVector<StateAssignment> states;
};

Read readPieces(const QByteArray &textFile, const QByteArray &stateFile)
{
    Read r;
    const auto sections = readTextObjects(textFile);
    const auto pairs = parseControlState(stateFile);
    if (!sections || !pairs)
        return r;
    r.faces = sections->texts;
    r.states = resolveControlState(ControlStateTable(), *pairs).value_or(QVector<StateAssignment>());
    return r;
}

QString spineOf(const Read &r, const QString &name)
{
    for (const StateAssignment &a : r.states)
        if (a.row == rowOf(name) && a.property == StateProperty::Text)
            return a.text;
    return QStringLiteral("<none>");
}

QByteArray stateFileFor(const QString &spine1, const QString &spine2)
{
    ControlSnapshot t1, t2;
    t1.name = QStringLiteral("Text1");
    t1.kind = ControlKind::TextBox;
    t1.text = spine1;
    t2 = t1;
    t2.name = QStringLiteral("Text2");
    t2.text = spine2;
    return writeControlState({t1, t2});
}

} // namespace

class Utf8TextsTest : public QObject {
    Q_OBJECT

private slots:
    // The layout, byte for byte, from a hand-written expectation.
    void layout()
    {
        DesignTexts t;
        t.faces[Face::Inner] = {QStringLiteral("Caf\u00e9 \u6771\u4eac"), QStringLiteral("a\\b\r\nc\nd\re")};
        t.faces[Face::Disk] = {QStringLiteral("\u03a9")};
        t.spine1 = QStringLiteral("x=y");
        t.spine2 = QString();
        const QByteArray expected = "F0.1=Caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac\n"
                                    "F0.2=a\\\\b\\r\\nc\\nd\\re\n"
                                    "F3.1=\xce\xa9\n"
                                    "Text1=x=y\n"
                                    "Text2=\n";
        QCOMPARE(writeUtf8Texts(t), expected);
        QVERIFY(!writeUtf8Texts(t).startsWith("\xef\xbb\xbf"));
    }

    void needsTheEntry_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("spine");
        QTest::addColumn<bool>("needed");
        QTest::newRow("Windows-1252 only") << QStringLiteral("Caf\u00e9 \u20ac \u2019 ?") << QStringLiteral("\u00dcber") << false;
        QTest::newRow("CJK on a face") << QStringLiteral("\u6771\u4eac") << QString() << true;
        QTest::newRow("Greek on a spine") << QString() << QStringLiteral("\u03a9mega") << true;
        QTest::newRow("emoji") << QStringLiteral("\U0001F3B5") << QString() << true;
        QTest::newRow("C1 control the code page lacks") << QStringLiteral("\u0080") << QString() << true;
    }
    void needsTheEntry()
    {
        QFETCH(QString, face);
        QFETCH(QString, spine);
        QFETCH(bool, needed);
        FaceArray<QVector<TextItem>> lists;
        lists[Face::Back] = {TextItem(), item(face)};
        FaceArray<std::int16_t> counts{0, 0, 1, 0};
        QCOMPARE(needsUtf8Texts(designTexts(lists, counts, spine, QString())), needed);
    }

    // Every kind of text survives the pieces plus the entry.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CJK") << QStringLiteral("Caf\u00e9 \u6771\u4eac \u03a9mega");
        QTest::newRow("Greek") << QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1");
        QTest::newRow("emoji") << QStringLiteral("\U0001F3B5 Track \U0001F600");
        QTest::newRow("CR LF inside") << QStringLiteral("\u6771\r\n\u4eac");
        QTest::newRow("backslash") << QStringLiteral("C:\\\u97f3\u697d\\n");
        QTest::newRow("escapes spelled out") << QStringLiteral("\\r\\n\\\\ \u00e9");
        QTest::newRow("trailing blanks") << QStringLiteral("\u6771  ");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        FaceArray<QVector<TextItem>> lists;
        lists[Face::Front] = {TextItem(), item(QStringLiteral("plain")), item(text)};
        lists[Face::Disk] = {TextItem(), item(text)};
        FaceArray<std::int16_t> counts{0, 2, 0, 1};
        const QByteArray textFile = writeTextObjects(lists, counts, 0);
        const QByteArray stateFile = stateFileFor(text, QStringLiteral("right"));
        const QByteArray entry = writeUtf8Texts(designTexts(lists, counts, text, QStringLiteral("right")));

        Read r = readPieces(textFile, stateFile);
        applyUtf8Texts(parseUtf8Texts(entry), r.faces, ControlStateTable(), r.states);
        QCOMPARE(r.faces[Face::Front][1].Text.raw(), QStringLiteral("plain"));
        QCOMPARE(r.faces[Face::Front][2].Text.raw(), text);
        QCOMPARE(r.faces[Face::Disk][1].Text.raw(), text);
        QCOMPARE(spineOf(r, QStringLiteral("Text1")), text);
        QCOMPARE(spineOf(r, QStringLiteral("Text2")), QStringLiteral("right"));

        // Line ends turned into CR LF on the way read the same.
        Read crlf = readPieces(textFile, stateFile);
        QByteArray entryCrLf = entry;
        entryCrLf.replace("\n", "\r\n");
        applyUtf8Texts(parseUtf8Texts(entryCrLf), crlf.faces, ControlStateTable(), crlf.states);
        QCOMPARE(crlf.faces[Face::Disk][1].Text.raw(), text);
    }

    // A piece edited by a program that does not know the entry: its text stands.
    void staleEntryIsIgnored()
    {
        FaceArray<QVector<TextItem>> saved;
        saved[Face::Inner] = {TextItem(), item(QStringLiteral("\u6771\u4eac")), item(QStringLiteral("\u03a9"))};
        FaceArray<std::int16_t> counts{2, 0, 0, 0};
        const QByteArray entry = writeUtf8Texts(designTexts(saved, counts, QStringLiteral("\u03a9 spine"), QString()));

        // Text 1 edited to other text of the same length; text 2 left alone;
        // the spine edited.
        FaceArray<QVector<TextItem>> edited = saved;
        edited[Face::Inner][1] = item(QStringLiteral("AB"));
        Read r = readPieces(writeTextObjects(edited, counts, 0), stateFileFor(QStringLiteral("new spine"), QString()));
        applyUtf8Texts(parseUtf8Texts(entry), r.faces, ControlStateTable(), r.states);
        QCOMPARE(r.faces[Face::Inner][1].Text.raw(), QStringLiteral("AB"));
        QCOMPARE(r.faces[Face::Inner][2].Text.raw(), QStringLiteral("\u03a9"));
        QCOMPARE(spineOf(r, QStringLiteral("Text1")), QStringLiteral("new spine"));

        // An edit that leaves the same bytes ("??" typed where the entry holds
        // two CJK characters) cannot be told from the saved text: the entry counts.
        edited[Face::Inner][1] = item(QStringLiteral("??"));
        Read same = readPieces(writeTextObjects(edited, counts, 0), stateFileFor(QString(), QString()));
        applyUtf8Texts(parseUtf8Texts(entry), same.faces, ControlStateTable(), same.states);
        QCOMPARE(same.faces[Face::Inner][1].Text.raw(), QStringLiteral("\u6771\u4eac"));
    }

    // Lines that do not parse are skipped; the rest of the entry counts.
    void brokenLinesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("bad escape") << QByteArray("F0.1=\xe6\x9d\xb1\\t\n");
        QTest::newRow("lone backslash") << QByteArray("F0.1=\xe6\x9d\xb1\\\n");
        QTest::newRow("invalid UTF-8") << QByteArray("F0.1=\xe6\x9d\n");
        QTest::newRow("face out of range") << QByteArray("F4.1=\xe6\x9d\xb1\n");
        QTest::newRow("index 0") << QByteArray("F0.0=\xe6\x9d\xb1\n");
        QTest::newRow("no equals sign") << QByteArray("F0.1\n");
        QTest::newRow("unknown key") << QByteArray("Text3=\xe6\x9d\xb1\n");
    }
    void brokenLinesAreSkipped()
    {
        QFETCH(QByteArray, line);
        FaceArray<QVector<TextItem>> lists;
        lists[Face::Inner] = {TextItem(), item(QStringLiteral("?"))};
        lists[Face::Front] = {TextItem(), item(QStringLiteral("?"))};
        FaceArray<std::int16_t> counts{1, 1, 0, 0};
        Read r = readPieces(writeTextObjects(lists, counts, 0), stateFileFor(QString(), QString()));
        const QByteArray entry = line + "F1.1=\xce\xa9\n";
        applyUtf8Texts(parseUtf8Texts(entry), r.faces, ControlStateTable(), r.states);
        QCOMPARE(r.faces[Face::Inner][1].Text.raw(), QStringLiteral("?"));
        QCOMPARE(r.faces[Face::Front][1].Text.raw(), QStringLiteral("\u03a9"));
    }

    // Of two lines with one key the first counts.
    void firstLineOfAKeyCounts()
    {
        const QHash<QString, QString> t = parseUtf8Texts("Text1=\xce\xa9\nText1=\xce\xb1\n");
        QCOMPARE(t.value(QStringLiteral("Text1")), QStringLiteral("\u03a9"));
        QCOMPARE(t.size(), 1);
        // A byte-order mark that an editor put in front is no part of the key.
        QCOMPARE(parseUtf8Texts("\xef\xbb\xbfText2=\xce\xb1\n").value(QStringLiteral("Text2")), QStringLiteral("\u03b1"));
    }
};

QTEST_GUILESS_MAIN(Utf8TextsTest)
#include "tst_utf8_texts.moc"
