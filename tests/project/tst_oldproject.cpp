// A project written by an earlier build of the program (tests/data/project/
// designed.swp: pictures on three faces, texts with fonts and a shadow, flips,
// options, spine texts with their font and colours, cut sliders, background
// colours) opens to the design it was saved with, and saving it again gives
// the same archive: the same entries with the same bytes, the save's date,
// time and program version aside. That build measured every text's box with
// the work picture's own text width and height, and its work pictures kept the
// last drawn text's font and colour, which their control-state rows show.
// The project opens and saves on the project rig: the controls and
// controllers of the main window that a project reaches, without the window.

#include "ProjectRig.h"
#include "RawZip.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "model/AppState.h"
#include "model/DrawSurface.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "model/SharedProcs.h"
#include "model/ProjectMembers.h"
#include "WindowControls.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

namespace {

using testsupport::archiveEntries;
using testsupport::readFile;

// The information text without the lines that name the build and the time of
// the save.
QByteArray withoutSaveLines(const QByteArray &info)
{
    QList<QByteArray> kept;
    for (const QByteArray &line : info.split('\n'))
        if (!line.contains("Current Version = ") && !line.startsWith("Creation Date = ") &&
            !line.startsWith("Creation Time = "))
            kept.append(line);
    return kept.join('\n');
}

// Where two control-state files part: the first line that differs, with the
// line before it (its key).
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < qMin(la.size(), lb.size()); ++i) {
        if (la[i] == lb[i])
            continue;
        return QStringLiteral(": line %1 after \"%2\": \"%3\" became \"%4\"")
                .arg(i + 1)
                .arg(QString::fromLatin1(i > 0 ? la[i - 1].trimmed() : QByteArray()),
                     QString::fromLatin1(la[i].trimmed()), QString::fromLatin1(lb[i].trimmed()));
    }
    if (la.size() != lb.size())
        return QStringLiteral(": %1 lines became %2").arg(la.size()).arg(lb.size());
    return QString();
}

// Where two text-object files part: the record and the field.
QString firstRecordDifference(const QByteArray &a, const QByteArray &b)
{
    constexpr qsizetype Record = 8316;
    if (a.size() != b.size())
        return QStringLiteral(": %1 bytes became %2").arg(a.size()).arg(b.size());
    for (qsizetype at = 0; at < a.size(); ++at) {
        if (a[at] == b[at])
            continue;
        const qsizetype field = at % Record;
        const qsizetype start = at - field;
        QString what = QStringLiteral("offset %1").arg(field);
        if (field >= 8192 && field < 8208) {
            static const char *const names[] = {"X1", "Y1", "X2", "Y2"};
            const qsizetype slot = (field - 8192) / 4;
            float before = 0, after = 0;
            std::memcpy(&before, a.constData() + start + 8192 + slot * 4, 4);
            std::memcpy(&after, b.constData() + start + 8192 + slot * 4, 4);
            what = QStringLiteral("%1 %2 became %3").arg(QLatin1String(names[slot])).arg(before, 0, 'g', 9).arg(after, 0, 'g', 9);
        }
        return QStringLiteral(": record %1, %2").arg(at / Record + 1).arg(what);
    }
    return QString();
}

} // namespace

class OldProjectTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;
    QString m_fixture;

    std::unique_ptr<projectrig::ProjectRig> openFixture()
    {
        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        auto w = std::make_unique<projectrig::ProjectRig>();
        // As on the machine that wrote it: no scanner.
        w->twainAvailable = [] { return false; };
        w->sheet.pictures->ApplyScannerAvailability();
        App().ProjectToOpen = m_fixture;
        w->projects->Command60_Click(w->SaveQuestion);
        return w;
    }

    // The whole main window, started as the rig is (and opened from the
    // project when `open`), saves the archive the rig saves.
    void compareWithWindow(bool open)
    {
        seam::setAnswerer([](const seam::Question &) -> QVariant { return int(seam::vbOK); });
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString fromRig = out.filePath(QStringLiteral("rig.swp"));
        const QString fromWindow = out.filePath(QStringLiteral("window.swp"));
        QString why;
        {
            App() = AppState();
            App().AppFolder = m_app->path() + QLatin1Char('/');
            projectrig::ProjectRig r;
            r.twainAvailable = [] { return false; };
            r.sheet.pictures->ApplyScannerAvailability();
            if (open) {
                App().ProjectToOpen = m_fixture;
                r.projects->Command60_Click(r.SaveQuestion);
            }
            QVERIFY2(r.projects->WriteProjectArchive(fromRig, project::referenceSaveStamp(), &why), qPrintable(why));
        }
        {
            App() = AppState();
            App().AppFolder = m_app->path() + QLatin1Char('/');
            Form2 w;
            InstallSubsystems(w);
            w.twainAvailable = [] { return false; };
            w.Form_Load(QString());
            if (open) {
                App().ProjectToOpen = m_fixture;
                w.projects->Command60_Click(w.SaveQuestion);
            }
            QVERIFY2(w.projects->WriteProjectArchive(fromWindow, project::referenceSaveStamp(), &why), qPrintable(why));
        }
        const auto rig = archiveEntries(fromRig);
        const auto window = archiveEntries(fromWindow);
        QVERIFY(!rig.isEmpty());
        QCOMPARE(window.size(), rig.size());
        for (int i = 0; i < rig.size(); ++i) {
            QCOMPARE(window[i].first, rig[i].first);
            const QString diff = rig[i].first == project::controlStateFileName()
                                     ? firstDifference(rig[i].second, window[i].second)
                                     : QString();
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
            QVERIFY2(window[i].second == rig[i].second, qPrintable(rig[i].first));
        }
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid());
        // The font the writing program gave the controls without one of their own.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8.25);
        QApplication::setFont(font);
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
        m_fixture = qEnvironmentVariable("SW_SOURCE_DIR") + QStringLiteral("/tests/data/project/designed.swp");
        QVERIFY2(QFile::exists(m_fixture), qPrintable(m_fixture));
    }

    void cleanup() { seam::setAnswerer({}); }

    void opensAsDesigned()
    {
        QStringList messages;
        seam::setAnswerer([&](const seam::Question &q) -> QVariant {
            messages.append(q.kind + QLatin1Char(' ') + q.text);
            return int(seam::vbOK);
        });
        auto w = openFixture();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));

        const LabelDocument &d = w->sheet.doc;
        const FaceArray<int> counts = {1, 2, 1, 1};
        for (Face f : AllFaces)
            QCOMPARE(d.textCount(f), counts[f]);
        const TextItem &shadowed = d.texts(Face::Front)[1];
        QCOMPARE(shadowed.Text.trimmed(), QStringLiteral("Café Ölmühle"));
        QCOMPARE(shadowed.FontName.trimmed(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(shadowed.FontSize, 24.0f);
        QCOMPARE(shadowed.FontBold, VbTrue);
        QCOMPARE(shadowed.ShadowOn, VbTrue);
        QCOMPARE(shadowed.ShadowDir, std::int16_t(3));
        QCOMPARE(shadowed.ShadowColor, OleColor(0x00808080));
        QCOMPARE(shadowed.ShadowDist, 40);
        QCOMPARE(d.texts(Face::Front)[2].Text.trimmed(), QStringLiteral("line one\r\nline two"));
        QCOMPARE(d.texts(Face::Back)[1].Text.trimmed(), QStringLiteral("Back — € 10"));
        QCOMPARE(d.texts(Face::Back)[1].FontItalic, VbTrue);
        QCOMPARE(d.texts(Face::Disk)[1].X1, 2500.0f);
        QCOMPARE(d.diskBackColor(), OleColor(0x0000E0FF));
        for (Face f : AllFaces)
            QCOMPARE(int(w->sheet.faces[f].frame->viewState().selText), 0);

        QCOMPARE(tagOf(w->sheet.faces[Face::Front].nameBox), QStringLiteral("front photo.jpg"));
        QCOMPARE(tagOf(w->sheet.faces[Face::Disk].nameBox), QStringLiteral("disc.png"));
        QCOMPARE(tagOf(w->sheet.faces[Face::Back].nameBox), QStringLiteral("back.bmp"));
        QCOMPARE(tagOf(w->sheet.faces[Face::Inner].nameBox), QStringLiteral("Unknow"));
        QCOMPARE(w->sheet.faces[Face::Inner].view->BackColor(), OleColor(0x00FFE0C0));
        QVERIFY(!control<QCheckBox>(w->top(), "Check10")->isChecked());
        QVERIFY(!control<QCheckBox>(w->top(), "Check9")->isChecked());
        QVERIFY(control<QCheckBox>(w->top(), "Check5")->isChecked());
        QVERIFY(control<QCheckBox>(w->top(), "Check3")->isChecked());
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("Left side — Ü")); // the link copies the left text
        QCOMPARE(control<QLineEdit>(w->top(), "Text2")->text(), QStringLiteral("Left side — Ü"));
        QCOMPARE(control<QSlider>(w->top(), "Slider1")->value(), 650);
        QCOMPARE(control<QSlider>(w->top(), "Slider2")->value(), 3900);
        QCOMPARE(control<PictureBox>(w->top(), "Picture7")->surface().ForeColor, OleColor(0x00006600));
        QCOMPARE(control<PictureBox>(w->top(), "Picture7")->surface().BackColor, OleColor(0x00CCFFFF));
        QCOMPARE(control<PictureBox>(w->top(), "Picture7")->surface().Font.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(control<PictureBox>(w->top(), "Picture7")->surface().Font.bold());
        // The work pictures of the front inner and the disc hold the font and
        // colour of the last text drawn on them.
        const DrawSurface &inner = w->sheet.faces[Face::Inner].work->surface();
        QCOMPARE(inner.Font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(inner.Font.pointSizeF(), 12.0);
        QVERIFY(inner.Font.bold());
        QCOMPARE(inner.ForeColor, OleColor(0x00336699));
        const DrawSurface &disc = w->sheet.faces[Face::Disk].work->surface();
        QCOMPARE(disc.Font.family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(disc.Font.pointSizeF(), 13.5);
        QVERIFY(disc.Font.bold());
        QCOMPARE(disc.ForeColor, OleColor(0x000000CC));

        // The pictures are the bytes the project carries.
        for (const auto &e : archiveEntries(m_fixture))
            if (e.first.endsWith(QStringLiteral(".bmp")))
                QCOMPARE(readFile(GetTempDir() + e.first), e.second);
    }

    // Saved again, the archive holds the same entries with the same bytes
    // (the information text apart from the version and time of the save).
    void savesTheSameArchive()
    {
        seam::setAnswerer([](const seam::Question &) -> QVariant { return int(seam::vbOK); });
        auto w = openFixture();
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString again = out.filePath(QStringLiteral("again.swp"));
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(again, project::referenceSaveStamp(), &why), qPrintable(why));
        const auto before = archiveEntries(m_fixture);
        const auto after = archiveEntries(again);
        QVERIFY(!before.isEmpty());
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].first, before[i].first);
            if (before[i].first == project::infoTextFileName()) {
                QCOMPARE(withoutSaveLines(after[i].second), withoutSaveLines(before[i].second));
            } else if (before[i].first == project::controlStateFileName()) {
                const QString diff = firstDifference(before[i].second, after[i].second);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
                QVERIFY(after[i].second == before[i].second);
            } else if (before[i].first == project::textObjectFileName()) {
                const QString diff = firstRecordDifference(before[i].second, after[i].second);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            } else
                QVERIFY2(after[i].second == before[i].second, qPrintable(before[i].first));
        }
    }

    // What the rig keeps of the main window is the window's: started, and
    // opened from the project, both save the same archive byte for byte.
    void rigSavesAsTheWindow_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("started") << false;
        QTest::newRow("opened") << true;
    }
    void rigSavesAsTheWindow()
    {
        QFETCH(bool, open);
        compareWithWindow(open);
    }
};

SW_TEST_MAIN(OldProjectTest)
#include "tst_oldproject.moc"
