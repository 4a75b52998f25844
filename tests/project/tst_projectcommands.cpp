// Save Project, Open Project, New, the save-changes question and the
// command-line project. The commands run on the project rig (the window's
// controls and controllers that a project reaches); what only the main window
// does (closing it, its start-up with a command line, the controls it builds)
// runs on the real window.

#include "model/AppState.h"
#include "BigPicture.h"
#include "ProjectRig.h"
#include "RawZip.h"
#include "Sandbox.h"
#include "TestSupport.h"

#include "app/Form2.h"
#include "app/Startup.h"
#include "dialogs/DialogSeam.h"
#include "editing/FacePictures.h"
#include "model/SharedProcs.h"
#include "model/ControlStateFile.h"
#include "model/DesignStates.h"
#include "model/DesignTable.h"
#include "model/Cp1252.h"
#include "model/FileUtil.h"
#include "model/KeptFile.h"
#include "model/LabelDocument.h"
#include "project/ProjectCommands.h"
#include "model/ProjectMembers.h"
#include "model/TextObjectFile.h"
#include "model/Utf8TextsFile.h"
#include "model/ZipArchive.h"
#include "model/Strings.h"
#include "WindowControls.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <sys/resource.h>

#include <minizip/unzip.h>

namespace {

using testsupport::archiveEntries;
using testsupport::readFile;

// Records every question and answers it from the test's rules.
struct Asked {
    QStringList kinds;         // "msgbox", "save", "open"...
    QStringList messages;      // texts of the message boxes
    QStringList proposedSaves; // "fileName" preset of every save dialog
    int questionAnswer = seam::vbNo;      // the save-changes question
    QVariant savePath, openPath;          // answers of the dialogs (invalid = Cancel)
    int otherMsgAnswer = seam::vbOK;      // any other message box

    void install()
    {
        seam::setAnswerer([this](const seam::Question &q) -> QVariant {
            kinds << q.kind;
            if (q.kind == QLatin1String("msgbox")) {
                messages << q.text;
                if (q.text == ResString(1126))
                    return questionAnswer;
                return otherMsgAnswer;
            }
            if (q.kind == QLatin1String("save")) {
                proposedSaves << q.detail.toMap().value(QStringLiteral("fileName")).toString();
                return savePath;
            }
            if (q.kind == QLatin1String("open"))
                return openPath;
            return {};
        });
    }
    void clear()
    {
        kinds.clear();
        messages.clear();
        proposedSaves.clear();
    }
};

TextItem text(const QString &s, const QString &font = QStringLiteral("DejaVu Sans"), float x = 100)
{
    TextItem t;
    t.Text = s;
    t.FontName = font;
    t.FontSize = 12;
    t.X1 = x;
    t.Y1 = 200;
    t.X2 = 600;
    t.Y2 = 500;
    t.ForeColor = 0x112233;
    return t;
}

// The property a control-state key names ("Check2.Value": Value).
project::StateProperty propertyOfKey(const QString &key)
{
    const QString suffix = key.section(QLatin1Char('.'), 1);
    for (int p = 0; p <= int(project::StateProperty::FontItalic); ++p)
        if (project::propertyName(project::StateProperty(p)) == suffix)
            return project::StateProperty(p);
    qFatal("no property in %s", qPrintable(key));
}

// The peak resident size of this process so far, in MiB.
qint64 peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) / 1024;
}

using testsupport::RawEntry;


QByteArray entryBytes(const QVector<QPair<QString, QByteArray>> &entries, const QString &name)
{
    for (const auto &e : entries)
        if (e.first == name)
            return e.second;
    return QByteArray();
}

// The value line that follows `key` in a control-state file.
QByteArray valueAfter(const QByteArray &stateFile, const QByteArray &key)
{
    const QList<QByteArray> lines = stateFile.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == key + '\r')
            return lines[i + 1].chopped(1);
    return QByteArray("<none>");
}

// Selects a text object on each face's view (0: none).
void selectTexts(FaceArray<FaceControls> &faces, const FaceArray<int> &selected)
{
    for (Face f : AllFaces)
        faces[f].frame->viewState().selText = std::int16_t(selected[f]);
}

// What a design is made and checked through, on the project rig or on the
// main window.
struct DesignParts {
    QWidget &window; // its controls, found by their names
    LabelDocument &document;
    FaceArray<FaceControls> &faces;
    editing::PictureController &pictures;
    faceview::FaceViews &faceViews;
};

DesignParts partsOf(projectrig::ProjectRig &r)
{
    return {r.top(), r.sheet.doc, r.sheet.faces, *r.sheet.pictures, *r.sheet.faceViews};
}

DesignParts partsOf(Form2 &w) { return {w, w.document, w.faces, *w.pictures, *w.faceViews}; }
} // namespace

Q_DECLARE_METATYPE(QVector<testsupport::RawEntry>)

class ProjectCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_app;   // program folder with New.sta
    std::unique_ptr<QTemporaryDir> m_files; // the user's project files
    QString m_jpeg;

    // The project's controls and controllers without the window, started
    // from the program folder.
    std::unique_ptr<projectrig::ProjectRig> startRig()
    {
        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        return std::make_unique<projectrig::ProjectRig>();
    }

    // The whole main window, for what only the window does: closing it, its
    // start-up with a command line, the controls it builds.
    std::unique_ptr<Form2> startWindow(const QString &commandLine = QString())
    {
        App() = AppState();
        App().AppFolder = m_app->path() + QLatin1Char('/');
        auto w = std::make_unique<Form2>();
        InstallSubsystems(*w);
        w->Form_Load(commandLine);
        return w;
    }

    QString file(const QString &name) const { return m_files->filePath(name); }

    // A design with something in every part a project keeps.
    void makeDesign(const DesignParts &w)
    {
        QVERIFY(w.pictures.LoadFacePicture(Face::Front, m_jpeg, false));
        setTexts(w.document, Face::Inner, {text(QStringLiteral("Côté € inner")), text(QStringLiteral("second"), QStringLiteral("DejaVu Serif"), 300)});
        setTexts(w.document, Face::Disk, {text(QStringLiteral("disc line\r\nline two"))});
        w.document.setBackColorOf(Face::Disk, 0x00C0FFEE & 0xFFFFFF);
        w.document.setBackColorOf(Face::Inner, 0x0000FF);
        w.faces[Face::Inner].view->setBackColor(0x0000FF);
        w.faces[Face::Inner].work->setBackColor(0x0000FF);
        control<QCheckBox>(w.window, "Check10")->setChecked(false);
        control<QCheckBox>(w.window, "Check9")->setChecked(false);
        control<QCheckBox>(w.window, "Check3")->setChecked(true); // Replace Sides: spine texts and sliders
        control<QCheckBox>(w.window, "Check12")->setChecked(false);
        control<QLineEdit>(w.window, "Text1")->setText(QStringLiteral("Über Côté"));
        control<QLineEdit>(w.window, "Text2")->setText(QStringLiteral("left side"));
        control<QSlider>(w.window, "Slider1")->setValue(700);
        control<QSlider>(w.window, "Slider2")->setValue(4000);
        control<PictureBox>(w.window, "Picture7")->surface().ForeColor = 0x00FF00;
        control<PictureBox>(w.window, "Picture7")->surface().Font = QFont(QStringLiteral("DejaVu Serif"));
        control<PictureBox>(w.window, "Picture7")->surface().Font.setPointSizeF(14);
        control<PictureBox>(w.window, "Picture7")->surface().Font.setItalic(true);
        w.faceViews.drawAll();
        // Selected texts (set after drawing, which would move them to their frames).
        selectTexts(w.faces, {2, 0, 0, 1});
    }

    void checkDesign(const DesignParts &w)
    {
        const LabelDocument &d = w.document;
        QCOMPARE(d.textCount(Face::Inner), 2);
        QCOMPARE(d.texts(Face::Inner)[1].Text.trimmed(), QStringLiteral("Côté € inner"));
        QCOMPARE(d.texts(Face::Inner)[2].FontName.trimmed(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(d.texts(Face::Inner)[2].X1, 300.0f);
        QCOMPARE(d.textCount(Face::Front), 0);
        QCOMPARE(d.textCount(Face::Disk), 1);
        QCOMPARE(d.texts(Face::Disk)[1].Text.trimmed(), QStringLiteral("disc line\r\nline two"));
        QCOMPARE(d.diskBackColor(), OleColor(0x00C0FFEE & 0xFFFFFF));
        for (Face f : AllFaces)
            QCOMPARE(int(w.faces[f].frame->viewState().selText), 0);
        QCOMPARE(w.faces[Face::Inner].view->BackColor(), OleColor(0x0000FF));
        QCOMPARE(w.faces[Face::Inner].work->BackColor(), OleColor(0x0000FF));
        // The design itself holds what the controls show.
        QCOMPARE(d.backColorOf(Face::Inner), OleColor(0x0000FF));
        QCOMPARE(d.backColorOf(Face::Front), OleColor(0xFFFFFF));
        QCOMPARE(int(d.frontEdge()), 0);
        QCOMPARE(int(d.diskMask()), 0);
        QCOMPARE((FaceArray<bool>{d.pictureUsed(Face::Inner), d.pictureUsed(Face::Front), d.pictureUsed(Face::Back), d.pictureUsed(Face::Disk)}),
                 (FaceArray<bool>{true, true, true, false}));
        QCOMPARE(tagOf(w.faces[Face::Front].nameBox), QStringLiteral("front.jpg"));
        QCOMPARE(tagOf(w.faces[Face::Front].holder), QStringLiteral("A"));
        QVERIFY(w.faces[Face::Front].source->hasPicture());
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Front)), readFile(m_jpeg));
        QCOMPARE(tagOf(w.faces[Face::Inner].nameBox), QStringLiteral("Unknow"));
        QVERIFY(!QFile::exists(GetTempDir() + WorkingCopyName(Face::Inner)));
        QVERIFY(!control<QCheckBox>(w.window, "Check10")->isChecked());
        QVERIFY(!control<QCheckBox>(w.window, "Check9")->isChecked());
        QVERIFY(control<QCheckBox>(w.window, "Check3")->isChecked());
        QVERIFY(!control<QCheckBox>(w.window, "Check12")->isChecked());
        QCOMPARE(control<QLineEdit>(w.window, "Text1")->text(), QStringLiteral("Über Côté"));
        QCOMPARE(control<QLineEdit>(w.window, "Text2")->text(), QStringLiteral("left side"));
        QCOMPARE(control<QSlider>(w.window, "Slider1")->value(), 700);
        QCOMPARE(control<QSlider>(w.window, "Slider2")->value(), 4000);
        QVERIFY(control<QPushButton>(w.window, "Command7")->testAttribute(Qt::WA_ForceDisabled) == false);
        QCOMPARE(control<PictureBox>(w.window, "Picture7")->surface().ForeColor, OleColor(0x00FF00));
        QCOMPARE(control<PictureBox>(w.window, "Picture7")->surface().Font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(control<PictureBox>(w.window, "Picture7")->surface().Font.pointSizeF(), 14.0);
        QVERIFY(control<PictureBox>(w.window, "Picture7")->surface().Font.italic());
        for (const FaceControls &fc : w.faces)
            QVERIFY(!fc.frame->isVisibleTo(fc.view));
    }

    // The entries of an archive, unpacked into a fresh folder.
    QStringList entriesOf(const QString &archive, QTemporaryDir &into)
    {
        if (!project::UnzipAll(into.path(), archive))
            return {QStringLiteral("<unreadable>")};
        return QDir(into.path()).entryList(QDir::Files, QDir::Name);
    }

private slots:
    void initTestCase()
    {
        m_app = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_app->isValid() && m_files->isValid());
        // The template the build wrote next to the program.
        QVERIFY(testsupport::copyBuiltTemplate(m_app->path()));
        m_jpeg = file(QStringLiteral("front.jpg"));
        QImage photo(200, 180, QImage::Format_RGB32);
        photo.fill(QColor(30, 150, 60));
        QVERIFY(photo.save(m_jpeg, "JPEG", 90));
    }

    void cleanup() { seam::setAnswerer({}); }

    // The template is a blank design: the three pieces, no picture, no text.
    void templateIsBlank()
    {
        QTemporaryDir out;
        const QStringList names = entriesOf(m_app->filePath(QStringLiteral("New.sta")), out);
        QCOMPARE(names, (QStringList{QStringLiteral("~swl~##.set"), QStringLiteral("~swl~#1.set"),
                                     QStringLiteral("~swl~Inf.txt")}));
        const auto texts = project::readTextObjects(readFile(out.filePath(QStringLiteral("~swl~##.set"))));
        QVERIFY(texts);
        for (Face f : AllFaces)
            QCOMPARE(int(texts->counts[f]), 0);
        QCOMPARE(texts->diskBackColor, OleColor(0xFFFFFF));
    }

    void saveOpenRoundTrip()
    {
        auto w = startRig();
        Asked asked;
        asked.install();
        makeDesign(partsOf(*w));

        // First save of the run: "New Project.swp" is proposed. The name's
        // letter case is the user's (projects from Windows end in .SWP).
        const QString demo = file(QStringLiteral("demo.SWP"));
        asked.savePath = demo;
        control<QPushButton>(w->top(), "Command59")->click();
        QCOMPARE(asked.proposedSaves, QStringList{QStringLiteral("New Project.swp")});
        QVERIFY(w->projects->LastSaveWritten);
        QVERIFY(asked.messages.isEmpty());
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright - [demo.SWP]"));
        QCOMPARE(control<QLabel>(w->top(), "Label6")->text(), demo);
        {
            QTemporaryDir out;
            QCOMPARE(entriesOf(demo, out),
                     (QStringList{QStringLiteral("~swl~##.set"), QStringLiteral("~swl~#1.set"), QStringLiteral("~swl~#2.bmp"),
                                  QStringLiteral("~swl~Inf.txt")}));
            // Each control's own Enabled flag is stored: the Back tab is not
            // shown (its frame is disabled) but its enabled buttons say so.
            QVERIFY(!control<QWidget>(w->top(), "Frame2")->isEnabled());
            const auto pairs = project::parseControlState(readFile(out.filePath(QStringLiteral("~swl~#1.set"))));
            QVERIFY(pairs);
            bool found = false;
            for (const project::StatePair &p : *pairs)
                if (p.key == QLatin1String("Command7.Enabled")) {
                    QCOMPARE(p.value, QStringLiteral("-1 "));
                    found = true;
                }
            QVERIFY(found);
        }
        // Only the working copies remain in the temporary folder.
        for (const QString &piece : {project::textObjectFileName(), project::controlStateFileName(), project::infoTextFileName()})
            QVERIFY(!QFile::exists(GetTempDir() + piece));

        // New, declining to save: the blank template, caption "Sleevewright".
        asked.clear();
        asked.questionAnswer = seam::vbNo;
        control<QPushButton>(w->top(), "Command22")->click();
        QCOMPARE(asked.kinds, QStringList{QStringLiteral("msgbox")});
        QCOMPARE(asked.messages, QStringList{ResString(1126)});
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright"));
        QVERIFY(control<QLabel>(w->top(), "Label6")->text().isEmpty());
        for (Face f : AllFaces)
            QCOMPARE(w->sheet.doc.textCount(f), 0);
        QCOMPARE(w->sheet.doc.diskBackColor(), OleColor(0xFFFFFF));
        QVERIFY(!control<QCheckBox>(w->top(), "Check3")->isChecked());
        QVERIFY(control<QCheckBox>(w->top(), "Check10")->isChecked());
        QVERIFY(control<QLineEdit>(w->top(), "Text1")->text().isEmpty());
        QCOMPARE(tagOf(w->sheet.faces[Face::Front].nameBox), QStringLiteral("Unknow"));
        QVERIFY(!w->sheet.faces[Face::Front].source->hasPicture());
        QVERIFY(!QFile::exists(GetTempDir() + WorkingCopyName(Face::Front)));
        QCOMPARE(w->sheet.faces[Face::Inner].view->BackColor(), OleColor(0xFFFFFF));

        // Open through the dialog: everything comes back.
        asked.clear();
        asked.openPath = demo;
        selectTexts(w->sheet.faces, {1, 1, 1, 1});
        control<QPushButton>(w->top(), "Command60")->click();
        QCOMPARE(asked.kinds, (QStringList{QStringLiteral("msgbox"), QStringLiteral("open")}));
        QCOMPARE(asked.messages, QStringList{ResString(1126)});
        checkDesign(partsOf(*w));
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright - [demo.SWP]"));
        QCOMPARE(control<QLabel>(w->top(), "Label6")->text(), QStringLiteral("demo.SWP"));
        QCOMPARE(App().LastImageFolder, m_files->path() + QLatin1Char('/'));
        QCOMPARE(w->projects->ProjectFile, demo);

        // After an open the bare name is proposed; after a save, its full path.
        asked.clear();
        const QString demo2 = file(QStringLiteral("demo2.swp"));
        asked.savePath = demo2;
        control<QPushButton>(w->top(), "Command59")->click();
        asked.savePath = QVariant(); // Cancel
        control<QPushButton>(w->top(), "Command59")->click();
        QCOMPARE(asked.proposedSaves, (QStringList{QStringLiteral("demo.SWP"), demo2}));
        QVERIFY(w->projects->LastSaveCancelled);
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright - [demo2.swp]"));
        // The second archive holds the same design.
        QCOMPARE(readFile(demo2).left(2), QByteArray("PK"));
    }

    // The source images' and name boxes' Tags are the design's: loading a
    // picture and Use Image set them in the document (and the controls show
    // them), a project keeps them as they are and opening one puts them back
    // into the document and the controls.
    void designTagsFollowPicturesAndProjects()
    {
        auto w = startRig();
        const auto tagsAre = [&](const FaceArray<QString> &source, const FaceArray<QString> &names) {
            const LabelDocument &d = w->sheet.doc;
            for (Face f : AllFaces) {
                QCOMPARE(d.sourceTag(f), source[f]);
                QCOMPARE(d.pictureUsed(f), source[f] != QLatin1String("no"));
                QCOMPARE(tagOf(w->sheet.faces[f].source), source[f]);
                QCOMPARE(d.pictureName(f), names[f]);
                QCOMPARE(tagOf(w->sheet.faces[f].nameBox), names[f]);
            }
        };
        const QString unknown = QStringLiteral("Unknow");
        const FaceArray<QString> startSources{QString(), QString(), QString(), QStringLiteral("no")};
        const FaceArray<QString> startNames{unknown, unknown, unknown, unknown};
        tagsAre(startSources, startNames);
        if (QTest::currentTestFailed())
            return;

        // A picture loaded, the disc's first one, a back face put out of use.
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Disk, m_jpeg, false));
        w->sheet.faces[Face::Back].useImage->setEnabled(true);
        w->sheet.faces[Face::Back].useImage->setChecked(false);
        tagsAre({QString(), QString(), QStringLiteral("no"), QString()},
                {unknown, QStringLiteral("front.jpg"), unknown, QStringLiteral("front.jpg")});
        if (QTest::currentTestFailed())
            return;

        // Tags of any text, set in the design and shown.
        w->sheet.doc.setSourceTag(Face::Inner, QStringLiteral(" any \u00e9 text "));
        w->sheet.doc.setPictureName(Face::Inner, QStringLiteral("C\u00f4t\u00e9 \u20ac.png"));
        w->sheet.faceOptions->showDesign();
        const FaceArray<QString> saved{QStringLiteral(" any \u00e9 text "), QString(), QStringLiteral("no"), QString()};
        const FaceArray<QString> savedNames{QStringLiteral("C\u00f4t\u00e9 \u20ac.png"), QStringLiteral("front.jpg"),
                                                        unknown, QStringLiteral("front.jpg")};
        tagsAre(saved, savedNames);
        if (QTest::currentTestFailed())
            return;

        const QString path = file(QStringLiteral("tags.swp"));
        project::SaveStamp stamp = project::currentSaveStamp();
        stamp.decimalPoint = QLatin1Char('.');
        QVERIFY(w->projects->WriteProjectArchive(path, stamp));
        QByteArray states, info;
        {
            QTemporaryDir out;
            QVERIFY(entriesOf(path, out).contains(QStringLiteral("~swl~#1.set")));
            states = readFile(out.filePath(QStringLiteral("~swl~#1.set")));
            info = readFile(out.filePath(QStringLiteral("~swl~Inf.txt")));
        }
        QVERIFY(states.contains("\r\nImage3.Tag\r\n any \xe9 text \r\n"));
        QVERIFY(states.contains("\r\nImage2.Tag\r\nno\r\n"));
        QVERIFY(states.contains("\r\nImage5.Tag\r\n\r\n"));
        QVERIFY(states.contains("\r\npicInnerName.Tag\r\nC\xf4t\xe9 \x80.png\r\n"));
        QVERIFY(states.contains("\r\npicDiskName.Tag\r\nfront.jpg\r\n"));
        QVERIFY(info.contains("Originale Inner Image Name = C\xf4t\xe9 \x80.png\r\n"));

        // The blank template: the start-up Tags.
        QVERIFY(w->projects->OpenProjectArchive(m_app->filePath(QStringLiteral("New.sta")), QStringLiteral("New.sta")));
        tagsAre(startSources, startNames);
        if (QTest::currentTestFailed())
            return;

        // The project: its Tags, in the document and the controls.
        QVERIFY(w->projects->OpenProjectArchive(path, QStringLiteral("tags.swp")));
        tagsAre(saved, savedNames);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!w->sheet.faces[Face::Back].useImage->isChecked());

        // Written again, the Tags are the same bytes.
        QVector<project::ControlSnapshot> controls = project::snapshotControls(w->top());
        const QByteArray fromControls = project::writeControlState(controls, QLatin1Char('.'));
        project::overlayDesignValues(controls, w->sheet.doc);
        QCOMPARE(project::writeControlState(controls, QLatin1Char('.')), fromControls);
        const auto tagPairs = [](const QByteArray &file) {
            QStringList out;
            const auto pairs = project::parseControlState(file);
            if (pairs)
                for (const project::StatePair &p : *pairs)
                    if (p.key.startsWith(QLatin1String("Image")) || p.key.startsWith(QLatin1String("pic")))
                        out << p.key + QLatin1Char('=') + p.value;
            return out;
        };
        QCOMPARE(tagPairs(fromControls), tagPairs(states));
    }

    // The values the design keeps are written from the document with the
    // bytes the controls showing them give; a project written so opens to a
    // design that writes the same file again.
    void designValuesWriteTheControlsBytes_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("started") << QStringLiteral("started");
        QTest::newRow("a design with pictures and texts") << QStringLiteral("design");
        QTest::newRow("options, spines and cuts") << QStringLiteral("options");
        QTest::newRow("double size, replace sides off") << QStringLiteral("double");
    }
    void designValuesWriteTheControlsBytes()
    {
        QFETCH(QString, state);
        auto w = startRig();
        if (state == QLatin1String("design"))
            makeDesign(partsOf(*w));
        if (state == QLatin1String("options") || state == QLatin1String("double")) {
            // All through the controls, as the user sets them.
            w->sheet.faces[Face::Back].useImage->setChecked(false);
            control<QCheckBox>(w->top(), "Check5")->setChecked(false);
            control<QCheckBox>(w->top(), "Check9")->setTristate(true);
            control<QCheckBox>(w->top(), "Check9")->setCheckState(Qt::PartiallyChecked);
            control<QCheckBox>(w->top(), "Check3")->setChecked(true);
            control<QLineEdit>(w->top(), "Text2")->setText(QStringLiteral("Caf\u00e9 \u20ac linked"));
            control<QCheckBox>(w->top(), "Check12")->setChecked(false);
            control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("right \u00c6"));
            control<QSlider>(w->top(), "Slider1")->setValue(450);
            control<QSlider>(w->top(), "Slider2")->setValue(control<QSlider>(w->top(), "Slider2")->maximum() - 450);
            control<QCheckBox>(w->top(), "Check11")->setChecked(false);
        }
        if (state == QLatin1String("double")) {
            control<QCheckBox>(w->top(), "Check2")->setChecked(true);
            control<QCheckBox>(w->top(), "Check3")->setChecked(false);
            w->sheet.faces[Face::Disk].useImage->setChecked(false);
        }
        const auto written = [&] {
            QVector<project::ControlSnapshot> controls = project::snapshotControls(w->top());
            const QByteArray fromControls = project::writeControlState(controls, QLatin1Char('.'));
            project::overlayDesignValues(controls, w->sheet.doc);
            const QByteArray fromDesign = project::writeControlState(controls, QLatin1Char('.'));
            if (fromDesign != fromControls)
                qWarning("controls and design differ:\n%s\n%s", fromControls.constData(), fromDesign.constData());
            return std::pair{fromControls, fromDesign};
        };
        const auto [fromControls, fromDesign] = written();
        QCOMPARE(fromDesign, fromControls);
        if (state == QLatin1String("design"))
            return; // it sets a spine picture's font behind the design's back

        const QString path = file(QStringLiteral("states-%1.swp").arg(state));
        project::SaveStamp stamp = project::currentSaveStamp();
        stamp.decimalPoint = QLatin1Char('.');
        QVERIFY(w->projects->WriteProjectArchive(path, stamp));
        QTemporaryDir out;
        QVERIFY(entriesOf(path, out).contains(QStringLiteral("~swl~#1.set")));
        QCOMPARE(readFile(out.filePath(QStringLiteral("~swl~#1.set"))), fromDesign);

        // Opened over the blank design of the template.
        QVERIFY(w->projects->OpenProjectArchive(m_app->filePath(QStringLiteral("New.sta")), QStringLiteral("New.sta")));
        {
            const auto [blank, blankFromDesign] = written();
            QCOMPARE(blankFromDesign, blank);
            if (state != QLatin1String("started"))
                QVERIFY(blank != fromDesign);
        }
        QVERIFY(w->projects->OpenProjectArchive(path, QStringLiteral("states.swp")));
        const auto [again, againFromDesign] = written();
        QCOMPARE(againFromDesign, again);
        // The design's pairs come back as they were written (font sizes,
        // which are read in whole points, are the window's here).
        const auto designPairs = [](const QByteArray &file) {
            QStringList out;
            const auto pairs = project::parseControlState(file);
            for (const project::StatePair &p : pairs.value_or(QVector<project::StatePair>{})) {
                const QString name = p.key.section(QLatin1Char('.'), 0, 0);
                for (const project::ControlRow &row : project::ControlStateTable())
                    if (row.name == name && row.name != QLatin1String("Picture7")
                        && project::designReads(row, propertyOfKey(p.key))) {
                        out << p.key + QLatin1Char('=') + p.value;
                        break;
                    }
            }
            return out;
        };
        const QStringList before = designPairs(fromDesign);
        // The boxes, texts, sliders, colours (the views' and the disc's work
        // picture's), and the source images', name boxes' and picture
        // holders' Tags.
        QCOMPARE(before.size(), 12 + 2 + 2 + 3 + 1 + 4 + 4 + 4);
        QCOMPARE(designPairs(again), before);
    }

    // Yes, then Cancel in the save dialog: nothing written, the design stays.
    // (On the window: closing it asks the question.)
    void yesThenCancelKeepsEverything()
    {
        auto w = startWindow();
        Asked asked;
        asked.install();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        setTexts(w->document, Face::Front, {text(QStringLiteral("keep me"))});
        const QStringList before = QDir(m_files->path()).entryList(QDir::Files);
        asked.questionAnswer = seam::vbYes;
        asked.savePath = QVariant();
        QVERIFY(!w->SaveQuestion());
        // Closing the window asks the same question and stays open.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        // Open Project ends at the question: no dialog.
        asked.clear();
        control<QPushButton>(*w, "Command60")->click();
        QCOMPARE(asked.kinds, (QStringList{QStringLiteral("msgbox"), QStringLiteral("save")}));
        QCOMPARE(QDir(m_files->path()).entryList(QDir::Files), before);
        QCOMPARE(w->document.textCount(Face::Front), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sleevewright"));
        // Cancel in the question itself.
        asked.questionAnswer = seam::vbCancel;
        QVERIFY(!w->SaveQuestion());
        asked.questionAnswer = seam::vbNo;
        QVERIFY(w->SaveQuestion());
    }

    // A save that cannot be written keeps the old file, the caption and the
    // design; the question answers False, so closing keeps the window (on the
    // window: closing it asks the question).
    void failedSaveKeepsOldFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("oldFileExists");
        // A folder that is a plain file: nothing can be created in it, even by root.
        QTest::newRow("under a file") << QStringLiteral("<files>/plain.txt/out.swp") << false;
        // An existing file in a folder where no new file can be made, even by root.
        QTest::newRow("read-only folder") << QStringLiteral("/proc/version") << true;
    }
    void failedSaveKeepsOldFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, oldFileExists);
        target.replace(QLatin1String("<files>"), m_files->path());
        QFile plain(file(QStringLiteral("plain.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a folder");
        plain.close();
        if (oldFileExists && !QFileInfo(target).isFile())
            QSKIP("this system has no /proc/version to stand for a file in a read-only folder");
        const QByteArray old = readFile(target);

        auto w = startWindow();
        Asked asked;
        asked.install();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        setTexts(w->document, Face::Front, {text(QStringLiteral("unsaved"))});
        asked.questionAnswer = seam::vbYes;
        asked.otherMsgAnswer = seam::vbYes; // also "replace the existing file?"
        asked.savePath = target;
        QVERIFY(!w->SaveQuestion());
        QVERIFY(!w->projects->LastSaveWritten);
        QVERIFY(!w->projects->LastSaveCancelled);
        QVERIFY(!asked.messages.isEmpty());
        QVERIFY2(asked.messages.last().startsWith(ResString(1123)), qPrintable(asked.messages.last()));
        QCOMPARE(readFile(target), old);
        QCOMPARE(QFileInfo::exists(target), oldFileExists);
        QCOMPARE(w->windowTitle(), QStringLiteral("Sleevewright"));
        QVERIFY(control<QLabel>(*w, "Label6")->text().isEmpty());
        for (const QString &piece : {project::textObjectFileName(), project::controlStateFileName(), project::infoTextFileName()})
            QVERIFY(!QFile::exists(GetTempDir() + piece));
        // Closing after the failed save keeps the window and the design.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(w->document.textCount(Face::Front), 1);
        // The next save proposes the old name again.
        asked.clear();
        asked.savePath = QVariant();
        control<QPushButton>(*w, "Command59")->click();
        QCOMPARE(asked.proposedSaves, QStringList{QStringLiteral("New Project.swp")});
    }

    // Files that are not whole projects change nothing of the open design.
    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file named .swp") << QStringLiteral("text");
        QTest::newRow("PK and garbage") << QStringLiteral("garbage");
        QTest::newRow("truncated text-object file") << QStringLiteral("truncated");
        QTest::newRow("no control-state file") << QStringLiteral("nostate");
        QTest::newRow("broken control-state value") << QStringLiteral("badstate");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
    }
    void badFilesChangeNothing()
    {
        QFETCH(QString, kind);
        const QString bad = file(QStringLiteral("bad-%1.swp").arg(kind));
        QFile::remove(bad);
        // A valid set of pieces to spoil.
        QTemporaryDir pieces;
        const auto put = [&](const QString &name, const QByteArray &bytes) {
            QVERIFY(files::writeNewFile(pieces.filePath(name), bytes));
        };
        FaceArray<QVector<TextItem>> lists;
        FaceArray<std::int16_t> counts{1, 0, 0, 0};
        lists[Face::Inner] = {TextItem(), text(QStringLiteral("from the bad file"))};
        const QByteArray textFile = project::writeTextObjects(lists, counts, 0x123456);
        const QByteArray stateFile = "Check10.Value\r\n 0 \r\nText1.Text\r\nfrom the bad file\r\n";
        QStringList names{project::textObjectFileName(), project::controlStateFileName()};
        if (kind == QLatin1String("pipe")) {
            QVERIFY(testsupport::makeNamedPipe(bad));
        } else if (kind == QLatin1String("text")) {
            QVERIFY(files::writeNewFile(bad, "Sleevewright Project File\r\nnot really\r\n"));
        } else if (kind == QLatin1String("garbage")) {
            QVERIFY(files::writeNewFile(bad, QByteArray("PK") + QByteArray(300, '\x7f')));
        } else if (kind == QLatin1String("truncated")) {
            put(project::textObjectFileName(), textFile.left(textFile.size() - 100));
            put(project::controlStateFileName(), stateFile);
        } else if (kind == QLatin1String("nostate")) {
            put(project::textObjectFileName(), textFile);
        } else if (kind == QLatin1String("badstate")) {
            put(project::textObjectFileName(), textFile);
            put(project::controlStateFileName(), stateFile + "Slider1.Value\r\nlots\r\n");
        }
        if (kind == QLatin1String("truncated") || kind == QLatin1String("nostate") || kind == QLatin1String("badstate"))
            QVERIFY(project::ZipFiles(pieces.path(), names, bad));

        auto w = startRig();
        Asked asked;
        asked.install();
        makeDesign(partsOf(*w));
        selectTexts(w->sheet.faces, {0, 0, 0, 0});
        const QByteArray copy = readFile(GetTempDir() + WorkingCopyName(Face::Front));
        const QString caption = w->top().windowTitle();

        App().ProjectToOpen = bad;
        {
            // An open that waited on the pipe is ended after a while and fails the test.
            std::optional<testsupport::PipeWatchdog> watchdog;
            if (kind == QLatin1String("pipe"))
                watchdog.emplace(bad, 5000);
            w->projects->Command60_Click(w->SaveQuestion);
            QVERIFY2(!watchdog || !watchdog->fired(), "the open waited on the pipe");
        }
        QCOMPARE(asked.kinds, QStringList{QStringLiteral("msgbox")});
        QVERIFY2(asked.messages[0].startsWith(ResString(1122) + QLatin1Char(' ') + bad), qPrintable(asked.messages[0]));
        QVERIFY(App().ProjectToOpen.isEmpty());
        // The design and its working copies as they were.
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Front)), copy);
        QCOMPARE(w->sheet.doc.textCount(Face::Inner), 2);
        QCOMPARE(w->sheet.doc.texts(Face::Inner)[1].Text.trimmed(), QStringLiteral("Côté € inner"));
        QCOMPARE(w->sheet.doc.diskBackColor(), OleColor(0x00C0FFEE & 0xFFFFFF));
        QVERIFY(!control<QCheckBox>(w->top(), "Check10")->isChecked());
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("Über Côté"));
        QCOMPARE(control<QSlider>(w->top(), "Slider1")->value(), 700);
        QCOMPARE(tagOf(w->sheet.faces[Face::Front].nameBox), QStringLiteral("front.jpg"));
        QCOMPARE(w->top().windowTitle(), caption);
        // No staging folder is left behind.
        QCOMPARE(QDir(GetTempDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // Numbers no program writes, in the texts of a project: NaN refuses the
    // project, everything else opens within the ranges the program draws,
    // and drawing the opened design converts no number out of range (the
    // sanitizer build checks that).
    void hostileNumbersInTexts_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("value"); // a float, or an int32 at offset 8312
        QTest::addColumn<bool>("opens");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("X1 NaN") << 8192 << nan << false;
        QTest::newRow("FontSize NaN") << 8288 << nan << false;
        QTest::newRow("X1 +Inf") << 8192 << inf << true;
        QTest::newRow("X1 -Inf") << 8192 << -inf << true;
        QTest::newRow("Y1 1e300") << 8196 << 1e300 << true;
        QTest::newRow("Y1 -1e300") << 8196 << -1e300 << true;
        QTest::newRow("X2 3e38") << 8200 << 3e38 << true;
        QTest::newRow("Y2 -Inf") << 8204 << -inf << true;
        QTest::newRow("FontSize +Inf") << 8288 << inf << true;
        QTest::newRow("FontSize 1e300") << 8288 << 1e300 << true;
        QTest::newRow("FontSize negative") << 8288 << -40.0 << true;
        QTest::newRow("FontSize -Inf") << 8288 << -inf << true;
        QTest::newRow("ShadowDist largest") << 8312 << 2147483647.0 << true;
        QTest::newRow("ShadowDist smallest") << 8312 << -2147483648.0 << true;
    }
    void hostileNumbersInTexts()
    {
        QFETCH(int, offset);
        QFETCH(double, value);
        QFETCH(bool, opens);
        FaceArray<QVector<TextItem>> lists;
        TextItem t = text(QStringLiteral("hostile"));
        t.ShadowOn = VbTrue;
        t.ShadowDir = 2;
        t.ShadowDist = 50;
        for (Face f : AllFaces)
            lists[f] = {TextItem(), t};
        QByteArray textFile = project::writeTextObjects(lists, {1, 1, 1, 1}, 0xFFFFFF);
        // The same number in the text of every face.
        for (Face f : AllFaces) {
            char *record = textFile.data() + qsizetype(2 * faceNumber(f) + 1) * project::TextRecordSize;
            if (offset == 8312) {
                qToLittleEndian<std::int32_t>(std::int32_t(value), record + offset);
            } else {
                const float v = float(value);
                std::uint32_t bits;
                std::memcpy(&bits, &v, 4);
                qToLittleEndian(bits, record + offset);
            }
        }
        const QString path = file(QStringLiteral("numbers.swp"));
        QFile::remove(path);
        QVERIFY(testsupport::writeRawZip(path, {{"~swl~##.set", textFile}, {"~swl~#1.set", "Check10.Value\r\n 1 \r\n"}}));

        auto w = startRig();
        Asked asked;
        asked.install();
        setTexts(w->sheet.doc, Face::Front, {text(QStringLiteral("before"))});
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        if (!opens) {
            QCOMPARE(asked.messages.size(), 1);
            QVERIFY2(asked.messages[0].startsWith(ResString(1122) + QLatin1Char(' ') + path), qPrintable(asked.messages[0]));
            QVERIFY(asked.messages[0].contains(QLatin1String("not a number")));
            QCOMPARE(w->sheet.doc.texts(Face::Front)[1].Text.trimmed(), QStringLiteral("before"));
            return;
        }
        QVERIFY2(asked.messages.isEmpty(), qPrintable(asked.messages.join(QLatin1Char('\n'))));
        for (Face f : AllFaces) {
            QCOMPARE(w->sheet.doc.textCount(f), 1);
            const TextItem &got = w->sheet.doc.texts(f)[1];
            QCOMPARE(got.Text.trimmed(), QStringLiteral("hostile"));
            for (float v : {got.X1, got.Y1, got.X2, got.Y2})
                QVERIFY(std::abs(v) <= project::MaxTextCoordinate);
            QVERIFY(got.FontSize >= 0 && got.FontSize <= project::MaxTextFontPoints);
            QVERIFY(std::abs(double(got.ShadowDist)) <= project::MaxTextCoordinate);
        }
        // Selecting and drawing it again (as a click would) stays in range too.
        w->sheet.faces[Face::Front].frame->viewState().selText = 1;
        w->sheet.faceViews->drawAll();
    }

    // Small archives that would cost gigabytes, minutes, or the working folder:
    // each is refused with a short message, the design stays, memory stays
    // bounded, and the next save works and opens again.
    void hostileArchives_data()
    {
        QTest::addColumn<QVector<RawEntry>>("entries");
        QTest::addColumn<QString>("reason"); // a piece of the message
        FaceArray<QVector<TextItem>> lists;
        lists[Face::Back] = {TextItem(), text(QStringLiteral("from the hostile file"))};
        const QByteArray texts = project::writeTextObjects(lists, {0, 0, 1, 0}, 0x123456);
        const RawEntry textEntry{"~swl~##.set", texts};
        const RawEntry state{"~swl~#1.set", "Text1.Text\r\nhostile\r\n"};

        QTest::newRow("picture bomb") << QVector<RawEntry>{textEntry, {"~swl~#2.bmp", testsupport::pngClaiming(16000, 16000)}, state}
                                      << QStringLiteral("megapixels");
        // Four pictures each under the cap of a face, together over the design's budget.
        const QByteArray nearCap = testsupport::pngClaiming(10950, 10950);
        QTest::newRow("pictures over the design's budget")
            << QVector<RawEntry>{textEntry, {"~swl~#1.bmp", nearCap}, {"~swl~#2.bmp", nearCap}, {"~swl~#3.bmp", nearCap},
                                 {"~swl~#4.bmp", nearCap}, state}
            << QStringLiteral("the picture of the back face takes them over");
        const QByteArray tenMiB(10 << 20, 'x');
        QTest::newRow("10 MB text value") << QVector<RawEntry>{textEntry, {"~swl~#1.set", "Text1.Text\r\n" + tenMiB + "\r\n"}}
                                          << QStringLiteral("too large");
        QTest::newRow("10 MB font name") << QVector<RawEntry>{textEntry, {"~swl~#1.set", "Picture7.FontName\r\n" + tenMiB + "\r\n"}}
                                         << QStringLiteral("too large");
        QTest::newRow("1 MB tag") << QVector<RawEntry>{textEntry, {"~swl~#1.set", "Image1.Tag\r\n" + tenMiB.left(1 << 20) + "\r\n"}}
                                  << QStringLiteral("longer than");
        QTest::newRow("long value that is no number")
            << QVector<RawEntry>{textEntry, {"~swl~#1.set", "Slider1.Value\r\n" + tenMiB.left(30000) + "\r\n"}}
            << QStringLiteral("xxx...");
        QVector<RawEntry> many{textEntry, state};
        for (int i = 0; i < 100000; ++i)
            many.append({"unused" + QByteArray::number(i), "u", 0});
        QTest::newRow("100,000 entries") << many << QStringLiteral("entries, more than the 48");
        QTest::newRow("duplicate names") << QVector<RawEntry>{textEntry, state, {"~swl~#1.set", "Text1.Text\r\nsecond\r\n"}}
                                         << QStringLiteral("two entries");
        QTest::newRow("member name with a folder part")
            << QVector<RawEntry>{textEntry, state, {"~swl~Inf.txt/x", "info"}} << QStringLiteral("folder part");
        QTest::newRow("working copy name as a folder")
            << QVector<RawEntry>{textEntry, state, {"~swl~#1.bmp/", ""}} << QStringLiteral("folder part");
        // The UTF-8 texts are held to the control-state file's cap, before they are unpacked.
        QTest::newRow("UTF-8 texts over the cap")
            << QVector<RawEntry>{textEntry, state, {"~swl~Utf8.txt", "Text1.Text\r\n" + QByteArray(project::MaxControlStateBytes, 'u') + "\r\n"}}
            << QStringLiteral("entry \"~swl~Utf8.txt\" is too large");
        QTest::newRow("UTF-8 texts of 64 MB")
            << QVector<RawEntry>{textEntry, state, {"~swl~Utf8.txt", QByteArray(64 << 20, '\n')}}
            << QStringLiteral("entry \"~swl~Utf8.txt\" is too large");
        QTest::newRow("control state over the cap")
            << QVector<RawEntry>{textEntry, {"~swl~#1.set", "Text1.Text\r\n" + QByteArray(project::MaxControlStateBytes, 's') + "\r\n"}}
            << QStringLiteral("entry \"~swl~#1.set\" is too large");
    }
    void hostileArchives()
    {
        QFETCH(QVector<RawEntry>, entries);
        QFETCH(QString, reason);
        const QString bad = file(QStringLiteral("hostile.swp"));
        QFile::remove(bad);
        QVERIFY(testsupport::writeRawZip(bad, entries));

        auto w = startRig();
        Asked asked;
        asked.install();
        makeDesign(partsOf(*w));
        selectTexts(w->sheet.faces, {0, 0, 0, 0});
        const QByteArray copy = readFile(GetTempDir() + WorkingCopyName(Face::Front));
        const qint64 peakBefore = peakMiB();

        App().ProjectToOpen = bad;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1);
        const QString message = asked.messages[0];
        QVERIFY2(message.startsWith(ResString(1122) + QLatin1Char(' ') + bad), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.size() < 600, qPrintable(QString::number(message.size())));
        // The entry and the project are named, never the folder it was unpacked into.
        QVERIFY2(!message.contains(QStringLiteral("/open-")), qPrintable(message));
        QVERIFY2(peakMiB() - peakBefore < 200, qPrintable(QString::number(peakMiB() - peakBefore)));
        // The design as it was.
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Front)), copy);
        QCOMPARE(w->sheet.doc.textCount(Face::Inner), 2);
        QCOMPARE(w->sheet.doc.textCount(Face::Back), 0);
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("Über Côté"));
        QCOMPARE(QDir(GetTempDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

        // A later save works, and opens again.
        asked.clear();
        const QString saved = file(QStringLiteral("after-hostile.swp"));
        QFile::remove(saved);
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(saved, &why), qPrintable(why));
        App().ProjectToOpen = saved;
        w->projects->Command60_Click(w->SaveQuestion);
        QVERIFY2(asked.messages.isEmpty(), qPrintable(asked.messages.join(QLatin1Char('\n'))));
        checkDesign(partsOf(*w));
    }

    // Whatever an earlier open or another program left under a piece's name
    // in the working folder, saving clears it and writes the piece.
    void saveClearsWhatIsInThePiecesWay()
    {
        auto w = startRig();
        Asked asked;
        asked.install();
        makeDesign(partsOf(*w));
        QFile::remove(GetTempDir() + project::infoTextFileName());
        QVERIFY(QDir().mkpath(GetTempDir() + project::infoTextFileName() + QStringLiteral("/x")));
        QVERIFY(QDir().mkpath(GetTempDir() + project::controlStateFileName()));
        const QString saved = file(QStringLiteral("in-the-way.swp"));
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(saved, &why), qPrintable(why));
        QTemporaryDir out;
        QCOMPARE(entriesOf(saved, out), (QStringList{QStringLiteral("~swl~##.set"), QStringLiteral("~swl~#1.set"),
                                                     QStringLiteral("~swl~#2.bmp"), QStringLiteral("~swl~Inf.txt")}));
        QVERIFY(!QFileInfo::exists(GetTempDir() + project::infoTextFileName()));
    }

    // A project named on the command line opens without a question or a
    // dialog (the window's start-up: the project is made on the rig).
    void commandLineOpensWithoutAsking()
    {
        QString path;
        {
            auto w = startRig();
            Asked asked;
            asked.install();
            makeDesign(partsOf(*w));
            path = file(QStringLiteral("cmdline.swp"));
            QVERIFY(w->projects->WriteProjectArchive(path));
            seam::setAnswerer({});
        }
        QFile::remove(GetTempDir() + WorkingCopyName(Face::Front));
        Asked asked;
        asked.install();
        App() = AppState();
        App().LastImageFolder = QStringLiteral("/somewhere/");
        App().AppFolder = m_app->path() + QLatin1Char('/');
        Form2 w;
        InstallSubsystems(w);
        w.Form_Load(QLatin1Char('"') + path + QLatin1Char('"'));
        QVERIFY2(asked.kinds.isEmpty(), qPrintable(asked.kinds.join(QLatin1Char(','))));
        checkDesign(partsOf(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Sleevewright - [cmdline.swp]"));
        QCOMPARE(App().LastImageFolder, QStringLiteral("/somewhere/"));
        QVERIFY(w.projects->ProjectFile.isEmpty());
        QVERIFY(App().ProjectToOpen.isEmpty());
    }

    // A missing font is reported once per name and opening, on texts and on
    // the spine font alike; the spine keeps the font it had.
    void missingFontReportedOnce()
    {
        const QString missing = QStringLiteral("Nonexistent Typeface Zq");
        QVERIFY(!project::fontInstalled(missing));
        QVERIFY(project::fontInstalled(QStringLiteral("DejaVu Sans")));
        QVERIFY(project::fontInstalled(QStringLiteral("dejavu sans")));
        const QString path = file(QStringLiteral("fonts.swp"));
        {
            auto w = startRig();
            setTexts(w->sheet.doc, Face::Front, {text(QStringLiteral("a"), missing), text(QStringLiteral("b"), missing),
                                              text(QStringLiteral("c"), missing), text(QStringLiteral("d"))});
            control<PictureBox>(w->top(), "Picture7")->surface().Font.setFamily(missing);
            QVERIFY(w->projects->WriteProjectArchive(path));
        }
        auto w = startRig();
        Asked asked;
        asked.install();
        const QString spineFont = control<PictureBox>(w->top(), "Picture7")->surface().Font.family();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1);
        QVERIFY2(asked.messages[0].startsWith(QStringLiteral("Font \"") + missing + QLatin1Char('"') + ResString(1124) +
                                              QLatin1Char(' ') + ResString(1125) + QLatin1Char('"')),
                 qPrintable(asked.messages[0]));
        // The texts keep their font name; the spine keeps its font.
        QCOMPARE(w->sheet.doc.textCount(Face::Front), 4);
        QCOMPARE(w->sheet.doc.texts(Face::Front)[2].FontName.trimmed(), missing);
        QCOMPARE(control<PictureBox>(w->top(), "Picture7")->surface().Font.family(), spineFont);
        // A second opening reports it again, once.
        asked.clear();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1);
    }

    // Texts that Windows-1252 cannot hold come back whole, and the pieces
    // keep the layout older readers know, byte for byte.
    void nonWesternTextsRoundTrip()
    {
        const QString cjk = QStringLiteral("Caf\u00e9 \u6771\u4eac \u03a9mega");
        const QString greek = QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1");
        const QString emoji = QStringLiteral("\U0001F3B5 Tr\u00e4ck");
        const QString lines = QStringLiteral("\u6771\r\n\u4eac");
        const QString backslash = QStringLiteral("C:\\\u97f3\u697d\\n");
        const QString path = file(QStringLiteral("texts.swp"));
        // The same design saved twice: as it is, and with every text as
        // Windows-1252 holds it (what a program without the extra entry saved).
        const QString older = file(QStringLiteral("texts-older.swp"));
        for (const bool asOlder : {false, true}) {
            const auto t = [asOlder](const QString &s) { return asOlder ? fromCp1252(toCp1252(s)) : s; };
            auto w = startRig();
            control<QCheckBox>(w->top(), "Check12")->setChecked(false); // two spine texts of their own
            control<QLineEdit>(w->top(), "Text1")->setText(t(QStringLiteral("\u97f3\u697d \\ spine")));
            control<QLineEdit>(w->top(), "Text2")->setText(t(greek));
            // The texts are saved as put in, before the views measure their
            // boxes (which differ where Windows-1252 lacks the characters).
            setTexts(w->sheet.doc, Face::Inner, {text(t(cjk)), text(QStringLiteral("plain"))});
            setTexts(w->sheet.doc, Face::Front, {text(t(greek))});
            setTexts(w->sheet.doc, Face::Back, {text(t(lines))});
            setTexts(w->sheet.doc, Face::Disk, {text(t(emoji)), text(t(backslash))});
            QString why;
            QVERIFY2(w->projects->WriteProjectArchive(asOlder ? older : path, project::referenceSaveStamp(), &why), qPrintable(why));
        }
        const auto entries = archiveEntries(path);
        // A reader that knows only the older entries finds them byte for byte
        // as the older program wrote them.
        const auto olderEntries = archiveEntries(older);
        QCOMPARE(olderEntries.size(), 3);
        for (const auto &e : olderEntries)
            QVERIFY2(entryBytes(entries, e.first) == e.second, qPrintable(e.first));
        QStringList names;
        for (const auto &e : entries)
            names << e.first;
        // The extra entry comes after the others.
        QCOMPARE(names, (QStringList{QStringLiteral("~swl~##.set"), QStringLiteral("~swl~#1.set"),
                                     QStringLiteral("~swl~Inf.txt"), QStringLiteral("~swl~Utf8.txt")}));
        // What a reader that ignores it finds: the Windows-1252 bytes, '?' for the rest.
        const QByteArray records = entryBytes(entries, QStringLiteral("~swl~##.set"));
        QCOMPARE(records.size(), (4 + 6) * project::TextRecordSize);
        QCOMPARE(records.mid(project::TextRecordSize, 14), QByteArray("Caf\xe9 ?? ?mega "));
        QCOMPARE(records.mid(4 * project::TextRecordSize, 6), QByteArray("????? "));
        QCOMPARE(records.mid(9 * project::TextRecordSize, 8), QByteArray("C:\\??\\n "));
        const QByteArray state = entryBytes(entries, QStringLiteral("~swl~#1.set"));
        QCOMPARE(valueAfter(state, "Text1.Text"), QByteArray("?? \\ spine"));
        QCOMPARE(valueAfter(state, "Text2.Text"), QByteArray("?????"));
        QVERIFY(entryBytes(entries, QStringLiteral("~swl~Utf8.txt"))
                    .startsWith("F0.1=Caf\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xce\xa9mega\nF0.2=plain\n"));

        auto w = startRig();
        Asked asked;
        asked.install();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QVERIFY2(asked.messages.isEmpty(), qPrintable(asked.messages.join(QLatin1Char('|'))));
        const LabelDocument &d = w->sheet.doc;
        QCOMPARE(d.texts(Face::Inner)[1].Text.raw(), cjk);
        QCOMPARE(d.texts(Face::Inner)[2].Text.raw(), QStringLiteral("plain"));
        QCOMPARE(d.texts(Face::Front)[1].Text.raw(), greek);
        QCOMPARE(d.texts(Face::Back)[1].Text.raw(), lines);
        QCOMPARE(d.texts(Face::Disk)[1].Text.raw(), emoji);
        QCOMPARE(d.texts(Face::Disk)[2].Text.raw(), backslash);
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("\u97f3\u697d \\ spine"));
        QCOMPARE(control<QLineEdit>(w->top(), "Text2")->text(), greek);
    }

    // A design in Windows-1252 alone gets no extra entry.
    void westernDesignHasNoExtraEntry()
    {
        auto w = startRig();
        setTexts(w->sheet.doc, Face::Inner, {text(QStringLiteral("Caf\u00e9 \u20ac \u00dcber"))});
        control<QLineEdit>(w->top(), "Text1")->setText(QStringLiteral("\u00c6r\u00f8"));
        const QString path = file(QStringLiteral("western.swp"));
        QVERIFY(w->projects->WriteProjectArchive(path));
        QStringList names;
        for (const auto &e : archiveEntries(path))
            names << e.first;
        QCOMPARE(names, (QStringList{QStringLiteral("~swl~##.set"), QStringLiteral("~swl~#1.set"),
                                     QStringLiteral("~swl~Inf.txt")}));
    }

    // An older program edited the pieces and left the UTF-8 entry as it was:
    // the pieces' texts stand where they no longer agree with it.
    void staleUtf8EntryIsIgnored()
    {
        QTemporaryDir pieces;
        FaceArray<QVector<TextItem>> lists;
        FaceArray<std::int16_t> counts{2, 0, 0, 0};
        lists[Face::Inner] = {TextItem(), text(QStringLiteral("Edited")), text(QStringLiteral("\u6771\u4eac"))};
        QVERIFY(files::writeNewFile(pieces.filePath(project::textObjectFileName()),
                                      project::writeTextObjects(lists, counts, 0xFFFFFF)));
        QVERIFY(files::writeNewFile(pieces.filePath(project::controlStateFileName()),
                                      "Check12.Value\r\n 0 \r\nText1.Text\r\nnew spine\r\nText2.Text\r\n??\r\n"));
        QVERIFY(files::writeNewFile(pieces.filePath(project::utf8TextsFileName()),
                                      "F0.1=\xce\xa9\xce\xa9\nF0.2=\xe6\x9d\xb1\xe4\xba\xac\n"
                                      "Text1=\xe6\x9d\xb1\nText2=\xce\xb1\xce\xb2\n"));
        const QString path = file(QStringLiteral("stale.swp"));
        QVERIFY(project::ZipFiles(pieces.path(),
                                  {project::textObjectFileName(), project::controlStateFileName(),
                                   project::utf8TextsFileName()},
                                  path));
        auto w = startRig();
        Asked asked;
        asked.install();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QVERIFY(asked.messages.isEmpty());
        QCOMPARE(w->sheet.doc.texts(Face::Inner)[1].Text.raw(), QStringLiteral("Edited"));
        QCOMPARE(w->sheet.doc.texts(Face::Inner)[2].Text.raw(), QStringLiteral("\u6771\u4eac"));
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("new spine"));
        QCOMPARE(control<QLineEdit>(w->top(), "Text2")->text(), QStringLiteral("\u03b1\u03b2"));
    }

    // A working copy that has gone is written again from the face's bytes.
    void saveWithoutWorkingCopyKeepsThePicture()
    {
        auto w = startRig();
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Back, m_jpeg, false));
        QImage scan(30, 20, QImage::Format_RGB32);
        scan.fill(QColor(200, 10, 10));
        QVERIFY(w->sheet.pictures->PutScannedPicture(Face::Disk, scan, false));
        const QString copy = GetTempDir() + WorkingCopyName(Face::Front);
        const QString backCopy = GetTempDir() + WorkingCopyName(Face::Back);
        const QString scanCopy = GetTempDir() + WorkingCopyName(Face::Disk);
        const QByteArray scanBytes = readFile(scanCopy);
        QVERIFY(!scanBytes.isEmpty());
        QVERIFY(QFile::remove(copy));
        // A copy emptied behind the program's back counts as gone too, and
        // so does one overwritten with other bytes of the same length.
        QVERIFY(files::writeNewFile(scanCopy, QByteArray()));
        QVERIFY(files::writeNewFile(backCopy, QByteArray(readFile(m_jpeg).size(), 'x')));
        const QString path = file(QStringLiteral("nocopy.swp"));
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(path, &why), qPrintable(why));
        const auto entries = archiveEntries(path);
        QCOMPARE(entryBytes(entries, WorkingCopyName(Face::Front)), readFile(m_jpeg));
        QCOMPARE(entryBytes(entries, WorkingCopyName(Face::Disk)), scanBytes);
        QCOMPARE(entryBytes(entries, WorkingCopyName(Face::Back)), readFile(m_jpeg));
        QCOMPARE(readFile(copy), readFile(m_jpeg));
        QCOMPARE(readFile(backCopy), readFile(m_jpeg));

        // The reopened face has its picture.
        w = startRig();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QVERIFY(w->sheet.faces[Face::Front].source->hasPicture());
        QCOMPARE(tagOf(w->sheet.faces[Face::Front].nameBox), QStringLiteral("front.jpg"));
        QCOMPARE(w->sheet.faces[Face::Disk].source->picture().size(), QSize(30, 20));
    }

    // A project whose picture files together are more than a design may hold
    // would open and then never save again: it is refused, naming every face
    // with a picture and its share, and the design stays as it was.
    void pictureFilesOverTheDesignsLimitAreRefused_data()
    {
        QTest::addColumn<QList<Face>>("faces"); // the faces with a picture
        QTest::addColumn<qint64>("each");      // bytes of each picture file
        QTest::newRow("four faces just over")
            << QList<Face>{Face::Inner, Face::Front, Face::Back, Face::Disk} << qint64(MaxDesignPictureBytes / 4 + 4096);
        QTest::newRow("two faces, an archive just under the project's size")
            << QList<Face>{Face::Front, Face::Disk} << qint64((project::MaxProjectBytes - (256 << 10)) / 2);
    }
    void pictureFilesOverTheDesignsLimitAreRefused()
    {
        QFETCH(QList<Face>, faces);
        QFETCH(qint64, each);
        // A small JPEG with zeros after its end: it decodes, and deflates to little.
        QByteArray picture = readFile(m_jpeg);
        QVERIFY(!picture.isEmpty());
        picture.resize(each, '\0');
        FaceArray<QVector<TextItem>> lists;
        lists[Face::Back] = {TextItem(), text(QStringLiteral("from the large project"))};
        QVector<RawEntry> entries{{"~swl~##.set", project::writeTextObjects(lists, {0, 0, 1, 0}, 0x123456)}};
        for (Face f : faces)
            entries.append(RawEntry{WorkingCopyName(f).toLatin1(), picture, Z_DEFLATED, 1}); // quickly made
        entries.append(RawEntry{"~swl~#1.set", "Text1.Text\r\nlarge\r\n"});
        const QString large = file(QStringLiteral("large.swp"));
        QFile::remove(large);
        QVERIFY(testsupport::writeRawZip(large, entries));
        picture = QByteArray();

        auto w = startRig();
        Asked asked;
        asked.install();
        makeDesign(partsOf(*w));
        selectTexts(w->sheet.faces, {0, 0, 0, 0});
        const QByteArray copy = readFile(GetTempDir() + WorkingCopyName(Face::Front));

        App().ProjectToOpen = large;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1);
        const QString message = asked.messages[0];
        QVERIFY2(message.startsWith(ResString(1122) + QLatin1Char(' ') + large), qPrintable(message));
        const auto mib = [](qint64 bytes) { return QString::number(double(bytes) / 1048576.0, 'f', 1); };
        QVERIFY2(message.contains(ResString(1260).arg(mib(each * faces.size())).arg(MaxDesignPictureBytes >> 20).section(
                     QLatin1Char('%'), 0, 0)),
                 qPrintable(message));
        for (Face f : AllFaces) {
            const QString share = ResString(1261).arg(FaceNameInMessages(f), mib(each));
            QVERIFY2(message.contains(share) == faces.contains(f), qPrintable(message));
        }
        QVERIFY2(!message.contains(QStringLiteral("/open-")), qPrintable(message));
        // The design as it was, and nothing left of the unpacking.
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Front)), copy);
        QCOMPARE(w->sheet.doc.textCount(Face::Inner), 2);
        QCOMPARE(w->sheet.doc.textCount(Face::Back), 0);
        QCOMPARE(control<QLineEdit>(w->top(), "Text1")->text(), QStringLiteral("Über Côté"));
        QCOMPARE(QDir(GetTempDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QFile::remove(large);

        // It still saves, and opens again.
        asked.clear();
        const QString saved = file(QStringLiteral("after-large.swp"));
        QFile::remove(saved);
        QString why;
        QVERIFY2(w->projects->WriteProjectArchive(saved, &why), qPrintable(why));
        App().ProjectToOpen = saved;
        w->projects->Command60_Click(w->SaveQuestion);
        QVERIFY2(asked.messages.isEmpty(), qPrintable(asked.messages.join(QLatin1Char('\n'))));
        checkDesign(partsOf(*w));
    }

    // The face holds its working copy open, not its bytes: a copy that has
    // gone or was replaced by another file is written again from the held
    // one; one changed in place can no longer be trusted, and the save fails
    // before the old project is touched.
    void saveUsesTheHeldWorkingCopy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("saved");
        QTest::newRow("deleted") << QStringLiteral("delete") << true;
        QTest::newRow("replaced by a file of the same size") << QStringLiteral("replace") << true;
        QTest::newRow("truncated in place") << QStringLiteral("truncate") << false;
        QTest::newRow("overwritten in place") << QStringLiteral("overwrite") << false;
    }
    void saveUsesTheHeldWorkingCopy()
    {
        QFETCH(QString, change);
        QFETCH(bool, saved);
        auto w = startRig();
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
        const QByteArray original = readFile(m_jpeg);
        QVERIFY(w->sheet.doc.picture(Face::Front).kept);
        QCOMPARE(w->sheet.doc.picture(Face::Front).kept->bytesInMemory(), qint64(0));
        QCOMPARE(w->sheet.doc.picture(Face::Front).keptSize(), qint64(original.size()));
        const QString path = file(QStringLiteral("held-%1.swp").arg(change));
        QVERIFY(w->projects->WriteProjectArchive(path));
        const QByteArray old = readFile(path);
        setTexts(w->sheet.doc, Face::Front, {text(QStringLiteral("changed since"))});

        const QString copy = GetTempDir() + WorkingCopyName(Face::Front);
        if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(copy));
        } else if (change == QLatin1String("replace")) {
            QVERIFY(files::writeNewFile(copy, QByteArray(original.size(), 'x')));
        } else {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (change == QLatin1String("truncate"))
                QVERIFY(f.resize(original.size() / 2));
            else
                QCOMPARE(f.write(QByteArray(original.size(), 'y')), qint64(original.size()));
            f.close();
            // As an editor's save a moment later leaves it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
            f.close();
        }

        QString why;
        QCOMPARE(w->projects->WriteProjectArchive(path, &why), saved);
        if (saved) {
            QCOMPARE(entryBytes(archiveEntries(path), WorkingCopyName(Face::Front)), original);
            QCOMPARE(readFile(copy), original);
            // The copy written again is the one held from now on.
            QVERIFY(w->sheet.doc.picture(Face::Front).kept->isAt(copy));
            QVERIFY(QFile::remove(copy));
            QVERIFY2(w->projects->WriteProjectArchive(path, &why), qPrintable(why));
            QCOMPARE(entryBytes(archiveEntries(path), WorkingCopyName(Face::Front)), original);
        } else {
            QVERIFY2(why.contains(QStringLiteral("picture of the front face could not be written again")), qPrintable(why));
            QVERIFY2(why.contains(QStringLiteral("was changed")), qPrintable(why));
            QCOMPARE(readFile(path), old);
            // The message says what to do, and every later save fails alike
            // until that is done; then the save works again.
            const QString advice = ResString(1262).arg(FaceNameInMessages(Face::Front));
            QVERIFY2(why.contains(advice), qPrintable(why));
            Asked asked;
            asked.install();
            const QString other = file(QStringLiteral("held-%1-again.swp").arg(change));
            QFile::remove(other);
            asked.savePath = other;
            w->projects->Command59_Click();
            QVERIFY(!w->projects->LastSaveWritten);
            QCOMPARE(asked.messages.size(), 1);
            QVERIFY2(asked.messages[0].startsWith(ResString(1123)), qPrintable(asked.messages[0]));
            QVERIFY2(asked.messages[0].contains(advice), qPrintable(asked.messages[0]));
            QVERIFY(!QFile::exists(other));
            QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
            QVERIFY2(w->projects->WriteProjectArchive(path, &why), qPrintable(why));
            QCOMPARE(entryBytes(archiveEntries(path), WorkingCopyName(Face::Front)), original);
        }
    }

    // A face whose project picture cannot be decoded here is a face without
    // a picture: Use Image, the quarter turns and flips (and the disc's Use
    // Disk Mask) are disabled, although the project was saved with them
    // enabled beside its picture. A face whose picture is shown keeps them.
    void undecodablePictureDisablesItsControls_data()
    {
        QTest::addColumn<Face>("face");
        QTest::newRow("front") << Face::Front;
        QTest::newRow("back") << Face::Back;
        QTest::newRow("disc") << Face::Disk;
    }
    void undecodablePictureDisablesItsControls()
    {
        QFETCH(Face, face);
        const Face other = face == Face::Front ? Face::Inner : Face::Front;
        auto w = startRig();
        QVERIFY(w->sheet.pictures->LoadFacePicture(face, m_jpeg, false));
        QVERIFY(w->sheet.pictures->LoadFacePicture(other, m_jpeg, false));
        const auto controlsOf = [&w](Face f) {
            QVector<QWidget *> out{w->sheet.faces[f].useImage, w->sheet.faces[f].rotL, w->sheet.faces[f].rotR, w->sheet.faces[f].flipH,
                                   w->sheet.faces[f].flipV};
            if (f == Face::Disk)
                out << control<QCheckBox>(w->top(), "Check9");
            return out;
        };
        const auto ownEnabled = [](QWidget *c) { return !c->testAttribute(Qt::WA_ForceDisabled); };
        for (QWidget *c : controlsOf(face))
            QVERIFY2(ownEnabled(c), qPrintable(c->objectName()));
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        const QString made = file(QStringLiteral("enabled-%1.swp").arg(row));
        QVERIFY(w->projects->WriteProjectArchive(made));
        QVector<RawEntry> entries;
        for (const auto &e : archiveEntries(made))
            entries.append({e.first.toLatin1(), e.first == WorkingCopyName(face)
                                                    ? QByteArray("SWX1 no decoder knows this picture format").repeated(4)
                                                    : e.second});
        const QString path = file(QStringLiteral("undecodable-enabled-%1.swp").arg(row));
        QVERIFY(testsupport::writeRawZip(path, entries));

        w = startRig();
        Asked asked;
        asked.install();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1); // the picture that could not be shown
        QVERIFY(!w->sheet.faces[face].source->hasPicture());
        QVERIFY(w->sheet.faces[other].source->hasPicture());
        for (QWidget *c : controlsOf(face))
            QVERIFY2(!ownEnabled(c), qPrintable(c->objectName()));
        for (QWidget *c : controlsOf(other))
            QVERIFY2(ownEnabled(c), qPrintable(c->objectName()));

        // Saved so, the states hold the controls disabled; where the picture
        // decodes again (its own bytes put back), they are enabled with it.
        const QString resaved = file(QStringLiteral("undecodable-resaved-%1.swp").arg(row));
        QVERIFY(w->projects->WriteProjectArchive(resaved));
        QByteArray original;
        for (const auto &e : archiveEntries(made))
            if (e.first == WorkingCopyName(face))
                original = e.second;
        QVERIFY(!original.isEmpty());
        QVector<RawEntry> decodable;
        for (const auto &e : archiveEntries(resaved))
            decodable.append({e.first.toLatin1(), e.first == WorkingCopyName(face) ? original : e.second});
        const QString again = file(QStringLiteral("decodable-again-%1.swp").arg(row));
        QVERIFY(testsupport::writeRawZip(again, decodable));
        w = startRig();
        Asked quiet;
        quiet.install();
        App().ProjectToOpen = again;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(quiet.messages.size(), 0);
        QVERIFY(w->sheet.faces[face].source->hasPicture());
        for (QWidget *c : controlsOf(face))
            QVERIFY2(ownEnabled(c), qPrintable(c->objectName()));
    }

    // A picture this machine cannot decode stays in the project: the face
    // shows none, one message names the faces, and a save writes the
    // picture's bytes back unchanged.
    void undecodablePictureIsKept_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QByteArray tiff("II*\0\x08\0\0\0", 8);
        tiff += QByteArray(64, '\xEE');
        QTest::newRow("broken TIFF") << tiff;
        QTest::newRow("unknown bytes") << QByteArray("SWX1 no decoder knows this picture format").repeated(4);
    }
    void undecodablePictureIsKept()
    {
        QFETCH(QByteArray, picture);
        auto w = startRig();
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        const QString made = file(QStringLiteral("made-%1.swp").arg(row));
        QVERIFY(w->projects->WriteProjectArchive(made));
        // The same project with pictures on the front inner and the disc
        // that cannot be decoded here.
        QVector<RawEntry> entries;
        for (const auto &e : archiveEntries(made)) {
            if (e.first == WorkingCopyName(Face::Front))
                entries.append({WorkingCopyName(Face::Inner).toLatin1(), picture});
            entries.append({e.first.toLatin1(), e.second});
            if (e.first == WorkingCopyName(Face::Front))
                entries.append({WorkingCopyName(Face::Disk).toLatin1(), picture});
        }
        const QString path = file(QStringLiteral("undecodable-%1.swp").arg(row));
        QVERIFY(testsupport::writeRawZip(path, entries));

        w = startRig();
        Asked asked;
        asked.install();
        App().ProjectToOpen = path;
        w->projects->Command60_Click(w->SaveQuestion);
        QCOMPARE(asked.messages.size(), 1);
        const QString &message = asked.messages.constFirst();
        QVERIFY2(message.contains(QStringLiteral("picture of the front inner face could not be shown")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("picture of the disc face could not be shown")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("front face")), qPrintable(message));
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright - [undecodable-%1.swp]").arg(row));
        QVERIFY(w->sheet.faces[Face::Front].source->hasPicture());
        QVERIFY(!w->sheet.faces[Face::Inner].source->hasPicture());
        QVERIFY(!w->sheet.faces[Face::Disk].source->hasPicture());
        // The working copies are the project's bytes.
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Inner)), picture);
        QCOMPARE(readFile(GetTempDir() + WorkingCopyName(Face::Disk)), picture);

        // Saved, the archive holds them unchanged, in their places.
        const QString again = file(QStringLiteral("again-%1.swp").arg(row));
        asked.savePath = again;
        w->projects->Command59_Click();
        QVERIFY(w->projects->LastSaveWritten);
        QCOMPARE(asked.messages.size(), 1);
        const auto saved = archiveEntries(again);
        QStringList names;
        for (const auto &e : saved)
            names << e.first;
        QCOMPARE(names, (QStringList{project::textObjectFileName(), WorkingCopyName(Face::Inner), WorkingCopyName(Face::Front),
                                     WorkingCopyName(Face::Disk), project::controlStateFileName(),
                                     project::infoTextFileName()}));
        QCOMPARE(entryBytes(saved, WorkingCopyName(Face::Inner)), picture);
        QCOMPARE(entryBytes(saved, WorkingCopyName(Face::Disk)), picture);
        QCOMPARE(entryBytes(saved, WorkingCopyName(Face::Front)), readFile(m_jpeg));

        // Without its working copy the face still keeps the bytes.
        QVERIFY(QFile::remove(GetTempDir() + WorkingCopyName(Face::Disk)));
        const QString third = file(QStringLiteral("third-%1.swp").arg(row));
        QVERIFY(w->projects->WriteProjectArchive(third));
        QCOMPARE(entryBytes(archiveEntries(third), WorkingCopyName(Face::Disk)), picture);
    }

    // When the working copy cannot be written again, the save fails with a
    // message and the old project stays byte for byte.
    void saveFailsWhenThePictureCannotBeWritten_data()
    {
        QTest::addColumn<QString>("block");
        // Both refuse a write even to root: a folder in the working copy's
        // place; the temporary folder and the folder that holds the
        // temporary folders turned into plain files (ENOTDIR), so that no new
        // one can be made either.
        QTest::newRow("folder in its place") << QStringLiteral("folder");
        QTest::newRow("temporary folders are files") << QStringLiteral("file");
    }
    void saveFailsWhenThePictureCannotBeWritten()
    {
        QFETCH(QString, block);
        auto w = startRig();
        Asked asked;
        asked.install();
        QVERIFY(w->sheet.pictures->LoadFacePicture(Face::Front, m_jpeg, false));
        const QString path = file(QStringLiteral("keep-%1.swp").arg(block));
        QVERIFY(w->projects->WriteProjectArchive(path));
        const QByteArray old = readFile(path);
        setTexts(w->sheet.doc, Face::Front, {text(QStringLiteral("changed since"))});

        const QByteArray tmpdir = qgetenv("TMPDIR");
        const QString tempDir = GetTempDir();
        const QString copy = tempDir + WorkingCopyName(Face::Front);
        QVERIFY(QFile::remove(copy));
        if (block == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(copy + QStringLiteral("/inside")));
        } else {
            QVERIFY(QDir(tempDir).removeRecursively());
            QVERIFY(files::writeNewFile(tempDir.chopped(1), "not a folder"));
            QVERIFY(files::writeNewFile(file(QStringLiteral("tmp-file")), "not a folder"));
            qputenv("TMPDIR", QFile::encodeName(file(QStringLiteral("tmp-file/sub"))));
        }
        asked.savePath = path;
        asked.otherMsgAnswer = seam::vbYes; // replace the existing file: yes
        w->projects->Command59_Click();
        QVERIFY(!w->projects->LastSaveWritten);
        QVERIFY(!asked.messages.isEmpty());
        QVERIFY2(asked.messages.last().startsWith(ResString(1123)), qPrintable(asked.messages.last()));
        if (block == QLatin1String("folder"))
            QVERIFY2(asked.messages.last().contains(QStringLiteral("picture of the front face")),
                     qPrintable(asked.messages.last()));
        QCOMPARE(readFile(path), old);
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright"));
        qputenv("TMPDIR", tmpdir);
        QFile::remove(tempDir.chopped(1));
        // Once the folder can be written again, so can the project, picture and all.
        QVERIFY(QDir(copy).removeRecursively() || !QFileInfo::exists(copy));
        asked.messages.clear();
        w->projects->Command59_Click();
        QVERIFY2(w->projects->LastSaveWritten, qPrintable(asked.messages.join(QLatin1Char('|'))));
        QCOMPARE(entryBytes(archiveEntries(path), WorkingCopyName(Face::Front)), readFile(m_jpeg));
    }

    // After Open, Export proposes the face's name beside the project, never
    // the project itself.
    void exportAfterOpenProposesNoProject()
    {
        const QString path = file(QStringLiteral("Disk.bmp"));
        {
            auto w = startRig();
            QVERIFY(w->projects->WriteProjectArchive(path)); // a project that carries the face's name
        }
        auto w = startRig();
        Asked asked;
        asked.install();
        asked.openPath = path;
        control<QPushButton>(w->top(), "Command60")->click();
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright - [Disk.bmp]"));
        const QByteArray project = readFile(path);
        asked.savePath = QVariant();
        w->sheet.faceTools->ExportButton_Click(Face::Disk);
        w->sheet.faceTools->ExportButton_Click(Face::Inner);
        QCOMPARE(asked.proposedSaves, (QStringList{file(QStringLiteral("Disk 2.bmp")), file(QStringLiteral("Inner.bmp"))}));
        QCOMPARE(readFile(path), project);
    }

    // Opening the template by name gives the same caption as New.
    void templateThroughDialog()
    {
        auto w = startRig();
        Asked asked;
        asked.install();
        asked.openPath = m_app->filePath(QStringLiteral("New.sta"));
        control<QPushButton>(w->top(), "Command60")->click();
        QCOMPARE(asked.messages, QStringList{ResString(1126)});
        QCOMPARE(w->top().windowTitle(), QStringLiteral("Sleevewright"));
        QVERIFY(control<QLabel>(w->top(), "Label6")->text().isEmpty());
    }

    // Select Twain Source and the Acquire buttons follow the machine the
    // program runs on after New and after Open, whatever the file stored.
    void scannerButtonsFollowThisMachine_data()
    {
        QTest::addColumn<bool>("savedWithScanner"); // the saving machine's state
        QTest::addColumn<bool>("hereScanner");      // this machine's
        QTest::addColumn<bool>("doubleSize");       // Double size stored on
        QTest::addColumn<bool>("useNew");           // New (the template) instead of Open
        QTest::newRow("template, scanner here") << false << true << false << true;
        QTest::newRow("template, none here") << false << false << false << true;
        QTest::newRow("saved with, none here") << true << false << false << false;
        QTest::newRow("saved without, scanner here") << false << true << false << false;
        QTest::newRow("double size, scanner here") << false << true << true << false;
    }
    void scannerButtonsFollowThisMachine()
    {
        QFETCH(bool, savedWithScanner);
        QFETCH(bool, hereScanner);
        QFETCH(bool, doubleSize);
        QFETCH(bool, useNew);
        Asked asked;
        asked.install();
        const QString saved = file(QStringLiteral("scanner.swp"));
        if (!useNew) {
            auto before = startRig();
            before->twainAvailable = [savedWithScanner] { return savedWithScanner; };
            before->sheet.pictures->ApplyScannerAvailability();
            control<QCheckBox>(before->top(), "Check2")->setChecked(doubleSize);
            QVERIFY(before->projects->WriteProjectArchive(saved));
        }
        auto w = startRig();
        w->twainAvailable = [hereScanner] { return hereScanner; };
        w->sheet.pictures->ApplyScannerAvailability();
        if (useNew) {
            control<QPushButton>(w->top(), "Command22")->click();
        } else {
            asked.openPath = saved;
            control<QPushButton>(w->top(), "Command60")->click();
        }
        QCOMPARE(asked.messages, QStringList{ResString(1126)}); // opened without an error
        QCOMPARE(control<QCheckBox>(w->top(), "Check2")->isChecked(), doubleSize);
        const auto own = [](const QWidget *b) { return !b->testAttribute(Qt::WA_ForceDisabled); };
        QCOMPARE(own(control<QPushButton>(w->top(), "Command13")), hereScanner);
        QCOMPARE(own(w->sheet.faces[Face::Inner].acquire), hereScanner && !doubleSize);
        for (Face f : {Face::Front, Face::Back, Face::Disk})
            QCOMPARE(own(w->sheet.faces[f].acquire), hereScanner);
        // The other buttons keep what the file says.
        QVERIFY(own(w->sheet.faces[Face::Back].load));
        QCOMPARE(own(w->sheet.faces[Face::Inner].load), !doubleSize);
    }

    // Every row of the design table names a control of the window that can
    // show it, so that showing and taking the design by the table misses none
    // (on the window: the controls it builds).
    void designRowsHaveTheirControls()
    {
        auto w = startWindow();
        const QHash<QString, QWidget *> controls = project::windowControls(*w);
        for (const project::DesignRow &r : project::DesignTable()) {
            QWidget *c = controls.value(r.control);
            QVERIFY2(c, qPrintable(r.control));
            bool fits = false;
            switch (r.show) {
            case project::DesignShow::BoxValue: fits = qobject_cast<QCheckBox *>(c); break;
            case project::DesignShow::Text: fits = qobject_cast<QLineEdit *>(c); break;
            case project::DesignShow::SliderValue: fits = qobject_cast<QAbstractSlider *>(c); break;
            case project::DesignShow::ViewColour:
            case project::DesignShow::WorkColour:
            case project::DesignShow::SpineFont: fits = qobject_cast<PictureBox *>(c); break;
            case project::DesignShow::Tag: fits = true; break;
            }
            QVERIFY2(fits, qPrintable(r.control));
        }
    }

    // Opening shows the design once before each run of the window's own
    // states that follows values of the design, and once at the end when
    // the file ends with the design's: not after every value.
    void designShownOncePerRun_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("shows");
        // Each show records: the disc's Use Image, Double size, the right
        // spine text, the left cut, and whether Check1 is still enabled.
        const QStringList mixed{
            QStringLiteral("Check1.Value"), QStringLiteral(" 0 "),
            QStringLiteral("Check1.Enabled"), QStringLiteral(" 0 "),
            QStringLiteral("Check2.Value"), QStringLiteral(" 1 "),
            QStringLiteral("Check2.Enabled"), QStringLiteral("-1 "),
            QStringLiteral("Command1.Enabled"), QStringLiteral(" 0 "),
            QStringLiteral("Text1.Text"), QStringLiteral("right"),
            QStringLiteral("Text2.Text"), QStringLiteral("left"),
            QStringLiteral("Slider1.Value"), QStringLiteral("5"),
            QStringLiteral("Slider2.Value"), QStringLiteral("9"),
        };
        QTest::newRow("runs") << mixed
                              << QStringList{QStringLiteral("0 0  0 on"), QStringLiteral("0 1  0 off"),
                                             QStringLiteral("0 1 left 5 off")}; // linked: both texts
        QTest::newRow("window's own only")
            << QStringList{QStringLiteral("Check1.Enabled"), QStringLiteral(" 0 "), QStringLiteral("Command1.Enabled"),
                           QStringLiteral(" 0 ")}
            << QStringList{};
        QTest::newRow("design only")
            << QStringList{QStringLiteral("Check2.Value"), QStringLiteral(" 1 "), QStringLiteral("Text1.Text"),
                           QStringLiteral("x"), QStringLiteral("Image5.Tag"), QStringLiteral("no"),
                           QStringLiteral("Slider1.Value"), QStringLiteral("3")}
            << QStringList{QStringLiteral("1 1 x 3 on")};
    }

    void designShownOncePerRun()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, shows);
        LabelDocument document; // the design the states are applied to
        QWidget window;
        auto *check1 = new QCheckBox(&window);
        check1->setObjectName(QStringLiteral("Check1"));
        auto *check2 = new QCheckBox(&window);
        check2->setObjectName(QStringLiteral("Check2"));
        auto *command1 = new QPushButton(&window);
        command1->setObjectName(QStringLiteral("Command1"));
        QByteArray file;
        for (const QString &line : pairs)
            file += line.toLatin1() + "\r\n";
        const auto parsed = project::parseControlState(file);
        QVERIFY(parsed);
        const auto assignments = project::resolveControlState(project::ControlStateTable(), *parsed);
        QVERIFY(assignments);
        QCOMPARE(assignments->size(), pairs.size() / 2);
        QStringList seen;
        project::applyControlState(window, document, *assignments, {}, [&] {
            const LabelDocument &d = document;
            seen.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(int(d.useImageBox(Face::Disk)))
                            .arg(int(d.doubleSize()))
                            .arg(d.spine().rightText)
                            .arg(d.spine().leftCut)
                            .arg(check1->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")));
        });
        QCOMPARE(seen, shows);
    }
};

SW_TEST_MAIN(ProjectCommandsTest)
#include "tst_projectcommands.moc"
