// CdlgEx answered through the dialog seam: filters, the cancel flag, colours,
// fonts, the starting folder, the overwrite question and the printer dialog.

#include "model/AppState.h"
#include "TestSupport.h"
#include "dialogs/AppPrinter.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "model/OleColorConv.h"
#include "model/LabelDocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

using seam::Question;

// Answers questions from a script: per kind a queue of answers (an invalid
// QVariant is Cancel). Every question is recorded.
class Script {
public:
    // The installed callback holds this object's address, so a Script must stay alive and in place
    // while dialogs run. Only one answerer is used at a time: a second Script would replace the
    // first, and the destructor of either leaves the seam with an empty one.
    Script()
    {
        seam::setAnswerer([this](const Question &q) { return answer(q); });
    }
    ~Script() { seam::setAnswerer({}); }
    // Copying is forbidden because the seam would go on calling the object it was installed from,
    // so a copy would record nothing.
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    // Answers of one kind are given out first in, first out, independently of other kinds. Pushing
    // an invalid QVariant scripts a Cancel that pending() still counts, unlike the Cancel that
    // comes from running out of answers.
    void push(const QString &kind, const QVariant &a) { m_answers[kind].push_back(a); }
    QList<Question> asked;
    QStringList kinds() const
    {
        QStringList k;
        for (const Question &q : asked)
            k << q.kind;
        return k;
    }
    // Searches from the newest question backwards. If the kind was never asked the map is empty,
    // and its values then read as 0, false or empty text, so a test expecting such a value needs
    // another check that the question came.
    QVariantMap lastDetail(const QString &kind) const
    {
        for (auto it = asked.crbegin(); it != asked.crend(); ++it)
            if (it->kind == kind)
                return it->detail.toMap();
        return {};
    }
    // Zero means that each scripted answer was fetched, which shows that no expected dialog was
    // skipped.
    int pending() const
    {
        int n = 0;
        for (const auto &q : m_answers)
            n += int(q.second.size());
        return n;
    }

private:
    QVariant answer(const Question &q)
    {
        // Recorded before the lookup, so a question without a scripted answer still appears in
        // kinds(). Its detail shows the state before the answer is applied.
        asked << q;
        // The subscript creates an empty queue for a kind not seen before, which then falls
        // through to the Cancel answer below.
        auto &queue = m_answers[q.kind];
        if (queue.empty())
            return {};
        QVariant a = queue.front();
        queue.pop_front();
        return a;
    }
    std::map<QString, std::deque<QVariant>> m_answers;
};

// Qt Test runs init() and cleanup() around each test function and each data row, but all of them
// share this one object. Application state and printer are therefore reset per row, while files in
// m_tmp stay until the object is destroyed.
class TstCdlgEx : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // AppFolder decides where dialogs start and the printer keeps its settings between jobs,
        // so values left by an earlier row would otherwise change the results of the next.
        App() = AppState();
        ResetAppPrinter();
        QVERIFY(m_tmp.isValid());
    }
    // A failed check returns from the test early, and a test may install its own lambda that
    // refers to its locals. Clearing the answerer here keeps such a callback from being called by
    // a later test.
    void cleanup() { seam::setAnswerer({}); }

    void filterConversion_data();
    void filterConversion();
    void cancelFlagSequence();
    void colourDialog_data();
    void colourDialog();
    void fontReadBack_data();
    void fontReadBack();
    void fontAnswerKeepsMissingKeys();
    void startFolder();
    void startFolderOfAReadOnlyProgram_data();
    void startFolderOfAReadOnlyProgram();
    void propertiesKeptBetweenCalls();
    void overwritePrompt_data();
    void overwritePrompt();
    void overwritePromptGivesUp();
    void printerThroughSeam();
    void printerRefusesFileName_data();
    void printerRefusesFileName();
    void printFileProblem_data();
    void printFileProblem();
    void folderAndAbout();
    void actionCodes_data();
    void actionCodes();

private:
    // Creates an empty file, or truncates an existing one, and returns its full path. Failure
    // aborts the whole run, because the overwrite tests mean nothing unless the file is really
    // there.
    QString touch(const QString &name)
    {
        const QString path = m_tmp.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Shared by all tests, so file names must not clash: a test that relies on a missing file,
    // such as new.bmp, breaks if another one creates it.
    QTemporaryDir m_tmp;
};

// The input is a flat list of description and pattern fields separated by bars. Each usable pair
// becomes one Qt name filter, with its patterns in brackets and separated by blanks instead of
// semicolons.
void TstCdlgEx::filterConversion_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("trailing bar") << "Bitmap image file (BMP)|*.BMP|"
                                  << QStringList{"Bitmap image file (BMP) (*.BMP)"};
    // The pattern *.* turns into *, since as a plain wildcard it would demand a dot and miss names
    // without a suffix. The same text inside the description is left alone.
    QTest::newRow("several patterns and all files")
        << "Image file (JPG,GIF,BMP)|*.JPG;*.GIF;*.BMP;*.JPEG|All files (*.*)|*.*"
        << QStringList{"Image file (JPG,GIF,BMP) (*.JPG *.GIF *.BMP *.JPEG)", "All files (*.*) (*)"};
    QTest::newRow("trailing bar and blank") << "Sleevewright Project file (SWP)|*.SWP| "
                                            << QStringList{"Sleevewright Project file (SWP) (*.SWP)"};
    QTest::newRow("layout setup") << "CD Layout Setup (SWL)|*.SWL|All files (*.*)|*.*"
                                  << QStringList{"CD Layout Setup (SWL) (*.SWL)", "All files (*.*) (*)"};
    QTest::newRow("empty") << "" << QStringList{};
    // The fields pair up as A with *.a, B with nothing, and C with *.c. Dropping B must consume
    // its empty pattern field too, or C would be read as a pattern.
    QTest::newRow("pair without pattern dropped") << "A|*.a|B||C|*.c"
                                                  << QStringList{"A (*.a)", "C (*.c)"};
    // Blanks around a pattern are trimmed, the empty piece between the two semicolons is skipped,
    // and the second *.a is not repeated.
    QTest::newRow("blanks and empty patterns") << "D| *.a ; *.b ;;*.a" << QStringList{"D (*.a *.b)"};
    // A blank would split the pattern in Qt's blank-separated list, so it becomes the
    // one-character wildcard ?. Square brackets open a character set in a wildcard, so [ is
    // written [[] and ] is written []] to match themselves.
    QTest::newRow("brackets and blank inside pattern") << "Odd|[x] y.*"
                                                       << QStringList{"Odd ([[]x[]]?y.*)"};
    // Without a description the pattern stands in for it, so the entry still has a visible label.
    QTest::newRow("no description") << "|*.txt" << QStringList{"*.txt (*.txt)"};
}

void TstCdlgEx::filterConversion()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(QtNameFilters(filter), expected);
}

// Open, save, font and printer dialogs set the cancel flag on Cancel and clear it on OK, whereas
// the colour dialog leaves it as it was. All steps run on one CdlgEx, so the value expected after
// a colour step is the one left by the step before it; reordering the rows changes the
// expectations.
void TstCdlgEx::cancelFlagSequence()
{
    Script s;
    CdlgEx c;
    QVERIFY(!c.Cancel());
    c.filename = QStringLiteral("keep.bmp");
    c.RGBResult = 0x00112233;

    struct Step {
        const char *what;
        QString kind;
        QVariant answer;
        bool cancelAfter;
    };
    const QString chosen = m_tmp.filePath(QStringLiteral("pic.jpg"));
    const QList<Step> steps = {
        {"save cancelled", "save", QVariant(), true},
        {"colour cancelled keeps the flag (true)", "color", QVariant(), true},
        {"open chosen", "open", chosen, false},
        {"colour cancelled keeps the flag (false)", "color", QVariant(), false},
        {"font cancelled", "font", QVariant(), true},
        {"colour chosen keeps the flag (true)", "color", QVariant(uint(0x00445566)), true},
        {"font chosen", "font", QVariantMap{{"size", 9}}, false},
        {"printer cancelled", "printer", QVariant(), true},
        {"save chosen", "save", m_tmp.filePath(QStringLiteral("x.bmp")), false},
    };
    for (const Step &st : steps) {
        // One answer is queued right before the one dialog that uses it, so a dialog asking twice
        // would get a Cancel on its second question.
        s.push(st.kind, st.answer);
        if (st.kind == "open")
            c.ShowOpen();
        else if (st.kind == "save")
            c.ShowSave();
        else if (st.kind == "color")
            c.ShowColor();
        else if (st.kind == "font")
            c.ShowFont();
        else if (st.kind == "printer")
            c.ShowPrinter();
        QVERIFY2(c.Cancel() == st.cancelAfter, st.what);
        // A cancelled save must leave the preset name in place, and this is checked here because
        // the later open step replaces it.
        if (QByteArray(st.what) == "save cancelled")
            QCOMPARE(c.filename, QStringLiteral("keep.bmp"));
        if (QByteArray(st.what) == "open chosen") {
            QCOMPARE(c.filename, chosen);
            QCOMPARE(c.FileTitle, QStringLiteral("pic.jpg"));
        }
    }
    // The value comes from the chosen colour step. The font step after it answers with a size
    // only, so it must not disturb the colour.
    QCOMPARE(c.RGBResult, OleColor(0x00445566));
    QCOMPARE(c.FontSize, 9);
    QCOMPARE(s.pending(), 0);
}

// A value with the top bit set, such as 0x8000000F, names a system colour instead of holding one.
// On Cancel it must come back unchanged, not resolved to the colour it currently stands for.
void TstCdlgEx::colourDialog_data()
{
    QTest::addColumn<uint>("preset");
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<uint>("expected");

    QTest::newRow("system colour, cancelled") << 0x8000000Fu << QVariant() << 0x8000000Fu;
    QTest::newRow("window text system colour, cancelled") << 0x80000008u << QVariant() << 0x80000008u;
    QTest::newRow("plain colour, cancelled") << 0x00123456u << QVariant() << 0x00123456u;
    QTest::newRow("black, cancelled") << 0u << QVariant() << 0u;
    QTest::newRow("system colour, chosen") << 0x8000000Fu << QVariant(uint(0x00ABCDEF)) << 0x00ABCDEFu;
    // Only the low 24 bits are kept: 0xFF00FF00 becomes 0x0000FF00. Otherwise the set top bit
    // would make the answer look like a system colour.
    QTest::newRow("high byte of answer dropped") << 0u << QVariant(uint(0xFF00FF00)) << 0x0000FF00u;
    QTest::newRow("answer not a number is Cancel") << 0x00010203u << QVariant(QStringLiteral("red")) << 0x00010203u;
}

void TstCdlgEx::colourDialog()
{
    QFETCH(uint, preset);
    QFETCH(QVariant, answer);
    QFETCH(uint, expected);
    Script s;
    s.push("color", answer);
    CdlgEx c;
    c.RGBResult = preset;
    c.flags = 3;
    c.setAction(3);
    QCOMPARE(c.RGBResult, OleColor(expected));
    // The question carries the preset twice: "color" is the raw value, possibly a system colour,
    // and "rgb" is the real colour it resolves to.
    const QVariantMap d = s.lastDetail("color");
    QCOMPARE(d.value("color").toUInt(), preset);
    QCOMPARE(d.value("flags").toInt(), 3);
    // The dialog opens on the colour the preset stands for.
    QCOMPARE(d.value("rgb").toUInt(), uint(QColorToOle(OleToQColor(preset))));
    QCOMPARE(d.value("rgb").toUInt() & 0xFF000000u, 0u);
    // A plain colour resolves to itself, so the round trip through QColor must not swap red and
    // blue.
    if (!IsSystemColor(preset))
        QCOMPARE(d.value("rgb").toUInt(), preset);
}

// Sizes are cut to whole numbers, not rounded, so 10.9 gives 10. Anything that ends up below 1 is
// refused: 0.5 would give 0, so the preset 12 stays. Numeric text is converted first, and text
// that is not a number also keeps the preset.
void TstCdlgEx::fontReadBack_data()
{
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<int>("expected");
    QTest::newRow("10.5 gives 10") << QVariant(10.5) << 10;
    QTest::newRow("10.9 gives 10") << QVariant(10.9) << 10;
    QTest::newRow("whole 14") << QVariant(14) << 14;
    QTest::newRow("text 8.5") << QVariant(QStringLiteral("8.5")) << 8;
    QTest::newRow("below 1 keeps preset") << QVariant(0.5) << 12;
    QTest::newRow("negative keeps preset") << QVariant(-3.0) << 12;
    QTest::newRow("not a number keeps preset") << QVariant(QStringLiteral("big")) << 12;
}

void TstCdlgEx::fontReadBack()
{
    QFETCH(QVariant, size);
    QFETCH(int, expected);
    Script s;
    s.push("font", QVariantMap{{"name", "DejaVu Serif"}, {"size", size}, {"bold", true},
                               {"italic", true}, {"underline", false}, {"strikethru", true},
                               {"color", uint(0x000000FF)}});
    CdlgEx c;
    c.flags = 257;
    c.FontName = QStringLiteral("DejaVu Sans");
    c.FontSize = 12;
    // The preset is the opposite of the answer, so the check further down proves that a false
    // answer is written back and not just skipped.
    c.Underline = true;
    c.RGBResult = 0x00FF0000;
    c.ShowFont();
    QVERIFY(!c.Cancel());
    QCOMPARE(c.FontSize, expected);
    QCOMPARE(c.FontName, QStringLiteral("DejaVu Serif"));
    QVERIFY(c.Bold);
    QVERIFY(c.Italic);
    QVERIFY(!c.Underline);
    QVERIFY(c.StrikeThru);
    QCOMPARE(c.RGBResult, OleColor(0x000000FF));

    // The recorded detail must show the presets given before the call, not the values just read
    // back, as it describes how the dialog opened.
    const QVariantMap d = s.lastDetail("font");
    QCOMPARE(d.value("name").toString(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(d.value("size").toInt(), 12);
    QCOMPARE(d.value("underline").toBool(), true);
    QCOMPARE(d.value("bold").toBool(), false);
    QCOMPARE(d.value("color").toUInt(), 0x00FF0000u);
    QCOMPARE(d.value("flags").toInt(), 257);
}

void TstCdlgEx::fontAnswerKeepsMissingKeys()
{
    Script s;
    CdlgEx c;
    c.FontName = QStringLiteral("DejaVu Sans");
    c.FontSize = 14;
    c.Bold = true;
    c.RGBResult = 0x80000008; // system colour: kept when the answer has no colour
    // Only one key is present. A missing key means no change, which differs from a key holding
    // false or an empty value.
    s.push("font", QVariantMap{{"italic", true}});
    c.setAction(4);
    QVERIFY(!c.Cancel());
    QCOMPARE(c.FontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(c.FontSize, 14);
    QVERIFY(c.Bold);
    QVERIFY(c.Italic);
    QCOMPARE(c.RGBResult, OleColor(0x80000008));

    // Cancel changes nothing.
    s.push("font", QVariant());
    c.ShowFont();
    QVERIFY(c.Cancel());
    QCOMPARE(c.FontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(c.FontSize, 14);
    QVERIFY(c.Italic);
}

void TstCdlgEx::startFolder()
{
    // Empty InitDir: the program folder, also when the answer is a bare name.
    App().AppFolder = m_tmp.path() + QLatin1Char('/');
    Script s;
    CdlgEx c;
    c.Filter = QStringLiteral("Image file (JPG,GIF,BMP)|*.JPG;*.GIF;*.BMP;*.JPEG|All files (*.*)|*.*");
    // The bare name is joined to the start folder, so the caller gets a full path in filename
    // while FileTitle holds just pic.jpg.
    s.push("open", QStringLiteral("pic.jpg"));
    c.ShowOpen();
    QCOMPARE(s.lastDetail("open").value("initDir").toString(), QDir::cleanPath(m_tmp.path()));
    QCOMPARE(c.filename, QDir(m_tmp.path()).filePath(QStringLiteral("pic.jpg")));
    QCOMPARE(c.FileTitle, QStringLiteral("pic.jpg"));
    // The callers take the folder as filename minus FileTitle: it keeps its separator.
    QCOMPARE(c.filename.left(c.filename.size() - c.FileTitle.size()), m_tmp.path() + QLatin1Char('/'));

    // A set InitDir wins.
    QTemporaryDir other;
    c.InitDir = other.path() + QLatin1Char('/');
    // A QVariant holding an empty QString is still valid, so the seam takes it as OK and not as
    // Cancel.
    s.push("open", QString());
    c.ShowOpen();
    QCOMPARE(s.lastDetail("open").value("initDir").toString(), QDir::cleanPath(other.path()));
    QVERIFY(!c.Cancel());
    QVERIFY(c.filename.isEmpty()); // an empty answer is an OK without a name
    QVERIFY(c.FileTitle.isEmpty());

    // No program folder known: the executable's folder.
    App().AppFolder.clear();
    // An InitDir made only of blanks counts as empty, so both calls fall back to the same folder.
    QCOMPARE(StartFolder(QString()), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    QCOMPARE(StartFolder(QStringLiteral("  ")), QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

// The home column says whether the program folder has to be passed over. A folder that does not
// exist is treated like one that cannot be written to.
void TstCdlgEx::startFolderOfAReadOnlyProgram_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("home");
    QTest::newRow("writable") << m_tmp.path() + QLatin1Char('/') << false;
    // No file can be made in /proc, not even by root.
    QTest::newRow("read-only") << QStringLiteral("/proc/") << true;
    QTest::newRow("missing") << m_tmp.path() + QStringLiteral("/gone/") << true;
}

// With no folder used yet, the open and save dialogs start in the program's
// folder where files can be made there, else in the user's home folder; a
// folder the caller sets is taken as it is.
void TstCdlgEx::startFolderOfAReadOnlyProgram()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, home);
    App().AppFolder = programFolder;
    const QString expected = QDir::cleanPath(home ? QDir::homePath() : programFolder);
    // Precondition: if the two folders were the same, the test could not tell which of them the
    // dialog had picked.
    QVERIFY(QDir::cleanPath(QDir::homePath()) != QDir::cleanPath(programFolder));
    Script s;
    CdlgEx c;
    c.Filter = QStringLiteral("Sleevewright Project file (SWP)|*.SWP| ");
    s.push("open", QString());
    c.ShowOpen();
    QCOMPARE(s.lastDetail("open").value("initDir").toString(), expected);
    s.push("save", QStringLiteral("New Project.swp"));
    c.ShowSave();
    QCOMPARE(s.lastDetail("save").value("initDir").toString(), expected);
    QCOMPARE(c.filename, QDir(expected).filePath(QStringLiteral("New Project.swp")));
    // Nothing is left behind by the test of the folder.
    if (!home)
        QCOMPARE(QDir(programFolder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("sleevewright")),
                 QStringList());
    // The same unwritable folder that is passed over as program folder is accepted when the caller
    // names it. Only the trailing slash is removed.
    c.InitDir = QStringLiteral("/proc/");
    s.push("open", QString());
    c.ShowOpen();
    QCOMPARE(s.lastDetail("open").value("initDir").toString(), QStringLiteral("/proc"));
}

void TstCdlgEx::propertiesKeptBetweenCalls()
{
    Script s;
    CdlgEx c;
    c.Filter = QStringLiteral("CD Layout Setup (SWL)|*.SWL|All files (*.*)|*.*");
    // The flags contain the overwrite bit (6 = 2 + 4), but first.swl is never created, so the save
    // asks nothing further and needs no msgbox answer.
    c.flags = 6;
    c.filename = QStringLiteral("config.swl");
    c.InitDir = m_tmp.path();
    c.CancelError = true;
    const QString first = m_tmp.filePath(QStringLiteral("first.swl"));
    s.push("save", first);
    c.ShowSave();
    QCOMPARE(c.filename, first);

    // The next dialog of the same object offers what the last one left.
    s.push("open", QVariant());
    c.ShowOpen();
    const QVariantMap d = s.lastDetail("open");
    QCOMPARE(d.value("filter").toString(), c.Filter);
    QCOMPARE(d.value("nameFilters").toStringList(), QtNameFilters(c.Filter));
    QCOMPARE(d.value("fileName").toString(), first);
    QCOMPARE(d.value("flags").toInt(), 6);
    QCOMPARE(d.value("initDir").toString(), QDir::cleanPath(m_tmp.path()));
    QVERIFY(c.CancelError);
    QVERIFY(c.Cancel());
    QCOMPARE(c.filename, first);

    // Another object starts from scratch.
    CdlgEx fresh;
    QVERIFY(fresh.Filter.isEmpty());
    QVERIFY(fresh.filename.isEmpty());
    QCOMPARE(fresh.flags, 0);
    QVERIFY(!fresh.CancelError);
}

// Bit 2 of the flags turns the overwrite question on, so 2 and 6 ask and 0 does not, and only for
// a file that exists. The kinds column is the exact order of questions: a No leads back to the
// save dialog, and a Yes ends the call.
void TstCdlgEx::overwritePrompt_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QVariantList>("msgAnswers");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("flag 2, existing, No then Yes")
        << 2 << true << QVariantList{int(seam::vbNo), int(seam::vbYes)}
        << QStringList{"save", "msgbox", "save", "msgbox"} << false;
    QTest::newRow("flag 6, existing, Yes") << 6 << true << QVariantList{int(seam::vbYes)}
                                           << QStringList{"save", "msgbox"} << false;
    QTest::newRow("flag 2, existing, No then dialog cancelled")
        << 2 << true << QVariantList{int(seam::vbNo)} << QStringList{"save", "msgbox", "save"} << true;
    QTest::newRow("flag 2, new file") << 2 << false << QVariantList{} << QStringList{"save"} << false;
    QTest::newRow("flag 0, existing") << 0 << true << QVariantList{} << QStringList{"save"} << false;
}

void TstCdlgEx::overwritePrompt()
{
    QFETCH(int, flags);
    QFETCH(bool, exists);
    QFETCH(QVariantList, msgAnswers);
    QFETCH(QStringList, kinds);
    QFETCH(bool, cancelled);

    const QString path = exists ? touch(QStringLiteral("old.bmp")) : m_tmp.filePath(QStringLiteral("new.bmp"));
    Script s;
    // The dialog answers the same path until it runs out of answers (Cancel).
    const int rounds = int(kinds.count(QStringLiteral("save")));
    // A cancelled row gets one answer fewer than it has save dialogs. For "No then dialog
    // cancelled" there are two saves and one queued path, so the second save finds an empty queue
    // and counts as Cancel.
    for (int i = 0; i < rounds - (cancelled ? 1 : 0); ++i)
        s.push("save", path);
    for (const QVariant &a : msgAnswers)
        s.push("msgbox", a);

    CdlgEx c;
    c.Filter = QStringLiteral("Bitmap image file (BMP)|*.BMP|");
    c.flags = flags;
    c.filename = QStringLiteral("before.bmp");
    c.ShowSave();
    QCOMPARE(s.kinds(), kinds);
    QCOMPARE(c.Cancel(), cancelled);
    // When the second dialog is cancelled, the refused path must not remain in filename: the name
    // set before the call is still there.
    QCOMPARE(c.filename, cancelled ? QStringLiteral("before.bmp") : path);
    for (const Question &q : std::as_const(s.asked)) {
        if (q.kind == "msgbox") {
            QCOMPARE(q.style, int(seam::vbYesNo | seam::vbExclamation));
            QVERIFY(q.text.contains(QDir::toNativeSeparators(path)));
        }
    }
    // The last save question is the repeated one, and it must offer the path just refused and not
    // the original before.bmp.
    if (kinds.count(QStringLiteral("save")) > 1) // asked again with the refused name
        QCOMPARE(s.lastDetail("save").value("fileName").toString(), path);
}

void TstCdlgEx::overwritePromptGivesUp()
{
    // An answerer that insists on a name and never agrees to replace it does not
    // loop for ever: the dialog ends as cancelled.
    const QString path = touch(QStringLiteral("stuck.bmp"));
    // This answerer replies the same way without end, which a Script cannot do because its queues
    // run dry and then cancel. It refers to the local path, so it must not be called after this
    // function returns.
    seam::setAnswerer([&](const Question &q) -> QVariant {
        return q.kind == "save" ? QVariant(path) : QVariant(int(seam::vbNo));
    });
    CdlgEx c;
    c.flags = 2;
    c.ShowSave();
    QVERIFY(c.Cancel());
    QVERIFY(c.filename.isEmpty());
}

void TstCdlgEx::printerThroughSeam()
{
    Script s;
    CdlgEx c;
    c.CancelError = true;
    c.flags = 0;
    const QString out = m_tmp.filePath(QStringLiteral("sheet.pdf"));
    // Orientation uses 1 for portrait and 2 for landscape. An output file name with no printer
    // name selects printing to a PDF file.
    s.push("printer", QVariantMap{{"printerName", ""}, {"outputFileName", out}, {"copies", 3},
                                  {"orientation", 2}, {"duplex", 2}});
    c.ShowPrinter();
    QVERIFY(!c.Cancel());
    QCOMPARE(c.Copies, 3);
    QCOMPARE(c.Orientation, 2);
    QCOMPARE(c.PrinterName, QString());
    QCOMPARE(c.Duplex, DuplexCode(AppPrinter().duplex())); // what the printer could take
    QCOMPARE(AppPrinter().copyCount(), 3);
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(AppPrinter().outputFileName(), out);
    QCOMPARE(AppPrinter().outputFormat(), QPrinter::PdfFormat);

    // The next job's dialog opens on what the last one chose.
    s.push("printer", QVariantMap{{"orientation", 1}, {"printerName", "No Such Printer"}});
    c.ShowPrinter();
    QVERIFY(!c.Cancel());
    QVariantMap d = s.lastDetail("printer");
    QCOMPARE(d.value("copies").toInt(), 3);
    QCOMPARE(d.value("orientation").toInt(), 2);
    QCOMPARE(d.value("outputFileName").toString(), out);
    QCOMPARE(d.value("printerName").toString(), QString());
    QCOMPARE(d.value("flags").toInt(), 0);
    QCOMPARE(c.Orientation, 1);
    QCOMPARE(c.Copies, 3);
    QCOMPARE(AppPrinter().outputFileName(), out); // unknown printer: current one kept

    // Cancel: printer and settings untouched, the members keep the last OK.
    s.push("printer", QVariant());
    c.ShowPrinter();
    QVERIFY(c.Cancel());
    QCOMPARE(AppPrinter().copyCount(), 3);
    // Portrait comes from the second OK, which chose orientation 1. The cancelled third dialog
    // must not bring back the landscape of the first.
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(AppPrinter().outputFileName(), out);
    QVERIFY(c.CancelError); // never cleared by the dialog
    QCOMPARE(s.pending(), 0);
}

// The marker <tmp> is replaced by the test's own folder in the test body. The empty row is a name
// that is given but empty, which is refused, unlike an answer without the key, which keeps the
// current file.
void TstCdlgEx::printerRefusesFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("home folder with slash") << QDir::homePath() + QLatin1Char('/');
    QTest::newRow("existing folder") << QStringLiteral("<tmp>");
    QTest::newRow("folder missing") << QStringLiteral("<tmp>/missing/out.pdf");
    QTest::newRow("slash only name") << QStringLiteral("<tmp>/nothere/");
}

void TstCdlgEx::printerRefusesFileName()
{
    QFETCH(QString, name);
    name.replace(QStringLiteral("<tmp>"), m_tmp.path());
    const QString good = m_tmp.filePath(QStringLiteral("before.pdf"));
    // These known settings differ from the answer below in name and copies, so a partly applied
    // choice would show.
    AppPrinter().setOutputFileName(good);
    AppPrinter().setCopyCount(2);

    Script s;
    // Copies and orientation are valid here and only the file name is bad. The choice is taken as
    // a whole or not at all, so the name has to be checked before anything remains changed on the
    // printer.
    s.push("printer", QVariantMap{{"outputFileName", name}, {"copies", 5}, {"orientation", 2}});
    s.push("msgbox", int(seam::vbOK));
    CdlgEx c;
    c.ShowPrinter();
    QCOMPARE(s.kinds(), (QStringList{"printer", "msgbox"}));
    // The mask 0x70 picks the icon out of the message box style, so the buttons may vary without
    // failing the test.
    QCOMPARE(s.asked.last().style & 0x70, int(seam::vbExclamation));
    QVERIFY(c.Cancel());
    // Nothing of the refused choice stays on the printer.
    QCOMPARE(AppPrinter().outputFileName(), good);
    QCOMPARE(AppPrinter().copyCount(), 2);
    QCOMPARE(AppPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(AppPrinter().outputFormat(), QPrinter::PdfFormat);
    // The member keeps its starting value 0, since a refused choice counts as Cancel and is not
    // read back.
    QCOMPARE(c.Copies, 0);
}

void TstCdlgEx::printFileProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("blank") << QStringLiteral("  ") << true;
    QTest::newRow("folder") << QStringLiteral("<tmp>") << true;
    QTest::newRow("folder slash") << QStringLiteral("<tmp>/") << true;
    QTest::newRow("missing folder") << QStringLiteral("<tmp>/no/x.pdf") << true;
    QTest::newRow("file in folder") << QStringLiteral("<tmp>/x.pdf") << false;
    QTest::newRow("no suffix") << QStringLiteral("<tmp>/sheet") << false;
}

// PrintFileProblem returns an empty text for a usable name and otherwise a message for the user. A
// suffix is not required, but the parent folder must exist and the name must not itself be a
// folder.
void TstCdlgEx::printFileProblem()
{
    QFETCH(QString, name);
    QFETCH(bool, refused);
    name.replace(QStringLiteral("<tmp>"), m_tmp.path());
    const QString why = PrintFileProblem(name);
    QCOMPARE(!why.isEmpty(), refused);
    // The message must quote the trimmed path in native form. Empty and blank names are left out
    // because they have no path to show.
    if (refused && !name.trimmed().isEmpty())
        QVERIFY(why.contains(QDir::toNativeSeparators(name.trimmed())));
}

void TstCdlgEx::folderAndAbout()
{
    Script s;
    CdlgEx c;
    c.InitDir = m_tmp.path();
    c.DialogPrompt = QStringLiteral("Pick a folder");
    s.push("folder", QVariant()); // cancelled: InitDir stays
    c.ShowFolder();
    QCOMPARE(c.InitDir, m_tmp.path());
    QCOMPARE(s.lastDetail("folder").value("prompt").toString(), QStringLiteral("Pick a folder"));
    QCOMPARE(s.lastDetail("folder").value("initDir").toString(), QDir::cleanPath(m_tmp.path()));
    // The folder dialog was cancelled just above, yet the flag is still false: like the colour
    // dialog, it does not report Cancel there. A caller can only compare InitDir.
    QVERIFY(!c.Cancel());
    // This path need not exist, as the answer is stored exactly as given.
    s.push("folder", QStringLiteral("/some/where"));
    c.ShowFolder();
    QCOMPARE(c.InitDir, QStringLiteral("/some/where"));

    c.AppName = QStringLiteral("About title");
    c.DialogPrompt = QStringLiteral("About text");
    // The about box goes through the ordinary message box question, with AppName as title and
    // DialogPrompt as text. Nothing is queued for it, so it has to cope with an invalid answer.
    c.ShowAbout();
    QCOMPARE(s.asked.last().kind, QStringLiteral("msgbox"));
    QCOMPARE(s.asked.last().title, QStringLiteral("About title"));
    QCOMPARE(s.asked.last().text, QStringLiteral("About text"));
}

void TstCdlgEx::actionCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("kind");
    QTest::newRow("1 open") << 1 << "open";
    QTest::newRow("2 save") << 2 << "save";
    QTest::newRow("3 colour") << 3 << "color";
    QTest::newRow("4 font") << 4 << "font";
    QTest::newRow("5 printer") << 5 << "printer";
    QTest::newRow("6 help") << 6 << "help";
    QTest::newRow("7 about") << 7 << "msgbox";
    QTest::newRow("8 folder") << 8 << "folder";
    // Codes outside 1 to 8, including zero and a negative one, must return without asking
    // anything. An empty kind stands for that.
    for (int code : {0, 9, 10, 11, 12, 13, 14, 15, -1})
        QTest::newRow(qPrintable(QStringLiteral("%1 nothing").arg(code))) << code << QString();
}

void TstCdlgEx::actionCodes()
{
    QFETCH(int, code);
    QFETCH(QString, kind);
    Script s;
    CdlgEx c;
    // No answers are queued, so each dialog is cancelled at once. Comparing the whole list of
    // kinds then shows both that the right dialog opened and that no second question followed.
    c.setAction(code);
    QCOMPARE(s.kinds(), kind.isEmpty() ? QStringList{} : QStringList{kind});
}

QTEST_MAIN(TstCdlgEx)
#include "tst_cdlgex.moc"
