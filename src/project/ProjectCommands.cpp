#include "project/ProjectCommands.h"

#include "app/Form2.h"
#include "dialogs/CdlgEx.h"
#include "dialogs/DialogSeam.h"
#include "document/Background.h"
#include "document/DrawSurface.h"
#include "document/FaceWidgets.h"
#include "document/FontSubstitutes.h"
#include "document/SharedProcs.h"
#include "project/FileUtil.h"
#include "project/ProjectMembers.h"
#include "project/TextObjectFile.h"
#include "project/Utf8TextsFile.h"
#include "project/ZipArchive.h"
#include "editing/FacePictures.h"
#include "resources/Strings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <array>
#include <optional>

namespace project {

namespace {

double pointSizeOf(const QFont &f)
{
    double size = f.pointSizeF();
    if (size <= 0)
        size = QFontInfo(f).pointSizeF();
    // The reader takes whole points of at least 1.
    return size >= 1 ? size : 1;
}

void fillFont(ControlSnapshot &s, const QFont &f)
{
    s.fontName = f.family();
    s.fontSize = pointSizeOf(f);
    s.fontBold = f.bold();
    s.fontStrikethru = f.strikeOut();
    s.fontUnderline = f.underline();
    s.fontItalic = f.italic();
}

bool ownEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

} // namespace

QString newTemplateName() { return QStringLiteral("New.sta"); }

void noteStartupFonts(QWidget &window)
{
    const QList<PictureBox *> boxes = window.findChildren<PictureBox *>();
    for (PictureBox *pb : boxes)
        if (pb->window() == &window && !pb->property(StartupFontProperty).isValid())
            pb->setProperty(StartupFontProperty, pb->surface().Font.family());
}

bool fontInstalled(const QString &family) { return FontFamilyAvailable(family); }

QHash<QString, QWidget *> windowControls(QWidget &window)
{
    QHash<QString, QWidget *> out;
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->window() != &window || w->objectName().isEmpty())
            continue;
        if (!out.contains(w->objectName()))
            out.insert(w->objectName(), w);
    }
    return out;
}

QWidget *controlOfRow(const QHash<QString, QWidget *> &controls, const ControlRow &row)
{
    const QString name = row.arrayIndex >= 0 ? row.name + QLatin1Char('_') + QString::number(row.arrayIndex) : row.name;
    return controls.value(name, nullptr);
}

QVector<ControlSnapshot> snapshotControls(QWidget &window)
{
    const QHash<QString, QWidget *> controls = windowControls(window);
    QVector<ControlSnapshot> out;
    for (const ControlRow &row : ControlStateTable()) {
        QWidget *w = controlOfRow(controls, row);
        if (!w)
            continue;
        ControlSnapshot s;
        s.name = row.name;
        s.kind = row.kind;
        switch (row.kind) {
        case ControlKind::CheckBox: {
            auto *c = qobject_cast<QCheckBox *>(w);
            if (!c)
                continue;
            s.value = c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
            s.enabled = ownEnabled(c);
            break;
        }
        case ControlKind::CommandButton:
            if (!qobject_cast<QAbstractButton *>(w))
                continue;
            s.enabled = ownEnabled(w);
            break;
        case ControlKind::TextBox: {
            auto *t = qobject_cast<QLineEdit *>(w);
            if (!t)
                continue;
            s.text = t->text();
            break;
        }
        case ControlKind::PictureBox:
            s.tag = tagOf(w);
            if (auto *pb = qobject_cast<PictureBox *>(w)) {
                s.backColor = pb->surface().BackColor;
                s.foreColor = pb->surface().ForeColor;
                fillFont(s, pb->surface().Font);
            } else {
                s.backColor = fromQColor(w->palette().color(QPalette::Window));
                s.foreColor = fromQColor(w->palette().color(QPalette::WindowText));
                fillFont(s, w->font());
            }
            break;
        case ControlKind::Image:
            s.tag = tagOf(w);
            break;
        case ControlKind::Slider: {
            auto *sl = qobject_cast<QAbstractSlider *>(w);
            if (!sl)
                continue;
            s.value = sl->value();
            break;
        }
        }
        out.append(std::move(s));
    }
    return out;
}

void applyControlState(QWidget &window, const QVector<StateAssignment> &assignments, const FontGate &fontGate)
{
    const QHash<QString, QWidget *> controls = windowControls(window);
    const QVector<ControlRow> &table = ControlStateTable();
    for (const StateAssignment &a : assignments) {
        if (a.row < 0 || a.row >= table.size())
            continue;
        const ControlRow &row = table[a.row];
        QWidget *w = controlOfRow(controls, row);
        if (!w)
            continue;
        switch (a.property) {
        case StateProperty::Value:
            if (auto *c = qobject_cast<QCheckBox *>(w)) {
                const Qt::CheckState st = a.number == 1 ? Qt::Checked : a.number == 2 ? Qt::PartiallyChecked
                                                                                          : Qt::Unchecked;
                if (st == Qt::PartiallyChecked)
                    c->setTristate(true);
                c->setCheckState(st);
            } else if (auto *sl = qobject_cast<QAbstractSlider *>(w)) {
                sl->setValue(a.number);
            }
            break;
        case StateProperty::Enabled:
            if (qobject_cast<QAbstractButton *>(w))
                w->setEnabled(a.flag);
            break;
        case StateProperty::Text:
            if (auto *t = qobject_cast<QLineEdit *>(w))
                t->setText(a.text);
            break;
        case StateProperty::Tag:
            setTag(w, a.text);
            break;
        default: {
            // Colours and font: only on picture boxes that draw.
            auto *pb = qobject_cast<PictureBox *>(w);
            if (!pb)
                break;
            DrawSurface &s = pb->surface();
            switch (a.property) {
            case StateProperty::BackColor: pb->setBackColor(a.color); break;
            case StateProperty::ForeColor: s.ForeColor = a.color; break;
            case StateProperty::FontName: {
                const QString current = s.Font.family();
                if (a.text == current)
                    break;
                // The box's own built-in font is taken as start-up took it.
                const bool builtIn = a.text == pb->property(StartupFontProperty).toString();
                if (builtIn || !fontGate || fontGate(a.text, current))
                    s.Font.setFamily(a.text);
                break;
            }
            case StateProperty::FontSize: s.Font.setPointSizeF(a.number); break;
            case StateProperty::FontBold: s.Font.setBold(a.flag); break;
            case StateProperty::FontStrikethru: s.Font.setStrikeOut(a.flag); break;
            case StateProperty::FontUnderline: s.Font.setUnderline(a.flag); break;
            case StateProperty::FontItalic: s.Font.setItalic(a.flag); break;
            default: break;
            }
            pb->update();
            break;
        }
        }
    }
}

} // namespace project

// ---------------------------------------------------------------------------
// The main window's project commands.

namespace {

const QString MainCaption = QStringLiteral("Sleevewright");

// The hourglass for the length of one command.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString joinPath(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Removes whatever has a piece's name in the temporary folder: the file, a
// link (not what it points to), or a folder left there by anything else, so
// that the piece can be written again.
void clearPiece(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

void Form2::InstallProjects()
{
    if (!Label6) {
        Label6 = findChild<QLabel *>(QStringLiteral("Label6"));
        if (!Label6) {
            Label6 = new QLabel(this);
            Label6->setObjectName(QStringLiteral("Label6"));
            Label6->hide();
        }
    }
    project::noteStartupFonts(*this);
    if (FontProbeName.isEmpty())
        FontProbeName = QApplication::font().family();
    connect(Command59, &QPushButton::clicked, this, [this] { Command59_Click(); });
    connect(Command60, &QPushButton::clicked, this, [this] { Command60_Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    SaveQuestion = [this] { return AskSaveQuestion(); };
    openProjectHandler = [this] { Command60_Click(); };
}

bool Form2::WriteProjectArchive(const QString &path, QString *error)
{
    return WriteProjectArchive(path, project::currentSaveStamp(), error);
}

bool Form2::WriteProjectArchive(const QString &path, const project::SaveStamp &stamp, QString *error)
{
    using namespace project;
    const QString tempDir = GetTempDir();
    if (tempDir.isEmpty())
        return fail(error, QStringLiteral("there is no temporary folder"));
    const QString pieces[4] = {textObjectFileName(), controlStateFileName(), infoTextFileName(),
                               utf8TextsFileName()};
    const auto removePieces = [&] {
        for (const QString &p : pieces)
            clearPiece(joinPath(tempDir, p));
    };
    removePieces();

    InfoText info;
    info.versionLabel = Label2 ? Label2->text() : versionLabelText();
    info.savedAt = stamp.savedAt;
    info.userName = stamp.userName;
    for (int f = 0; f < FaceCount; ++f)
        info.imageNames[f] = tagOf(faces[f].nameBox);

    // A picture never depends on its working copy surviving: one that has
    // gone (or was changed behind the program's back) is written again from
    // the bytes the face keeps. If that fails, so does the save.
    for (int f = 0; f < FaceCount; ++f) {
        const QByteArray &bytes = Doc().Pictures[f].bytes;
        if (bytes.isEmpty())
            continue;
        const QString copy = joinPath(tempDir, WorkingCopyName(f));
        const QFileInfo fi(copy);
        if (fi.isFile() && !fi.isSymLink() && fi.size() == bytes.size()) {
            const auto onDisk = readWholeFile(copy, bytes.size());
            if (onDisk && *onDisk == bytes)
                continue;
        }
        static const char *const faceNames[FaceCount] = {"front inner", "front", "back", "disc"};
        AtomicFileWriter out(copy, AtomicFileWriter::AtLink::Replace);
        QString why;
        if (!(out.open(&why) && out.write(bytes.constData(), bytes.size(), &why) && out.commit(&why)))
            return fail(error, QStringLiteral("The picture of the %1 face could not be written again to the "
                                              "temporary folder, so the project was not saved.\n%2")
                                   .arg(QLatin1String(faceNames[f]), why));
    }

    const QByteArray contents[3] = {writeTextObjects(Doc()),
                                    writeControlState(snapshotControls(*this), stamp.decimalPoint),
                                    writeInfoText(info, stamp.locale)};
    for (int i = 0; i < 3; ++i) {
        if (!writeNewFile(joinPath(tempDir, pieces[i]), contents[i], error)) {
            removePieces();
            return false;
        }
    }
    // Texts that Windows-1252 cannot hold go, in UTF-8, into one more entry after the others.
    const DesignTexts utf8 = designTexts(Doc().Texts, Doc().TextCount, Text1 ? Text1->text() : QString(),
                                         Text2 ? Text2->text() : QString());
    const bool withUtf8 = needsUtf8Texts(utf8);
    if (withUtf8 && !writeNewFile(joinPath(tempDir, utf8TextsFileName()), writeUtf8Texts(utf8), error)) {
        removePieces();
        return false;
    }
    // Every piece must be there: without them the archive would not open again.
    QStringList names = projectEntryNames(tempDir);
    if (withUtf8)
        names.append(utf8TextsFileName());
    if (!names.contains(textObjectFileName()) || !names.contains(controlStateFileName())) {
        removePieces();
        return fail(error, QStringLiteral("the project pieces could not be written"));
    }
    const bool ok = ZipFiles(tempDir, names, path, error, stamp.entryTime);
    removePieces();
    return ok;
}

void Form2::Command59_Click()
{
    LabelDocument &d = Doc();
    LastSaveWritten = false;
    LastSaveCancelled = false;
    // 1. The name proposed.
    if (ProjectSaveFile.isEmpty())
        ProjectSaveFile = ResString(1118);
    if (Label6 && !Label6->text().isEmpty())
        ProjectSaveFile = Label6->text();
    // 2. The save dialog.
    cdlg->Filter = ResString(1117);
    d.DialogOpen = true;
    cdlg->hOwner = this;
    cdlg->flags = CdlgEx::OverwritePrompt;
    cdlg->filename = ProjectSaveFile;
    cdlg->ShowSave();
    d.DialogOpen = false;
    if (cdlg->Cancel() || cdlg->filename.isEmpty()) {
        LastSaveCancelled = true;
        return;
    }
    const QString path = cdlg->filename;
    QString why;
    {
        BusyCursor busy;
        LastSaveWritten = WriteProjectArchive(path, &why);
    }
    if (!LastSaveWritten) {
        seam::MsgBox(ResString(1123) + QLatin1Char(' ') + path + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                     seam::vbOKOnly | seam::vbCritical);
        return;
    }
    // The design carries its new name only once it is safely on disk.
    NoteUserFile(path);
    ProjectSaveFile = path;
    if (Label6)
        Label6->setText(path);
    setWindowTitle(MainCaption + QStringLiteral(" - [") + FileNameOfPath(path) + QLatin1Char(']'));
}

bool Form2::AskSaveQuestion()
{
    const int r = seam::MsgBox(ResString(1126), seam::vbYesNoCancel | seam::vbQuestion);
    if (r == seam::vbNo)
        return true;
    if (r != seam::vbYes)
        return false;
    Command59_Click();
    return LastSaveWritten;
}

void Form2::Command22_Click()
{
    Doc().ProjectToOpen = Doc().AppFolder + project::newTemplateName();
    Command60_Click();
}

void Form2::Command60_Click()
{
    LabelDocument &d = Doc();
    const QString newTemplate = d.AppFolder + project::newTemplateName();
    // 1. The save question, except for a project named on the command line.
    if (d.ProjectToOpen.isEmpty() || d.ProjectToOpen == newTemplate) {
        if (SaveQuestion && !SaveQuestion()) {
            d.ProjectToOpen.clear();
            return;
        }
    }
    // 2. The file.
    QString file, title;
    if (d.ProjectToOpen.isEmpty()) {
        cdlg->Filter = ResString(1117);
        d.DialogOpen = true;
        cdlg->hOwner = this;
        cdlg->flags = 0;
        cdlg->filename = ProjectFile;
        cdlg->InitDir = d.LastImageFolder;
        cdlg->ShowOpen();
        d.DialogOpen = false;
        if (cdlg->Cancel() || cdlg->filename.isEmpty())
            return;
        file = cdlg->filename;
        title = cdlg->FileTitle.isEmpty() ? FileNameOfPath(file) : cdlg->FileTitle;
        d.LastImageFolder = file.left(file.size() - title.size());
        ProjectFile = file;
    } else {
        file = d.ProjectToOpen;
        title = FileNameOfPath(file);
        d.ProjectToOpen.clear();
    }
    OpenProjectArchive(file, title);
}

bool Form2::OpenProjectArchive(const QString &path, const QString &title)
{
    using namespace project;
    LabelDocument &d = Doc();
    const auto openingError = [&](const QString &why) {
        QApplication::restoreOverrideCursor();
        seam::MsgBox(ResString(1122) + QLatin1Char(' ') + path + (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                     seam::vbOKOnly | seam::vbCritical);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    };
    BusyCursor busy;

    // Signature.
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.read(2) != "PK")
            return openingError(QStringLiteral("This is not a project file."));
    }
    // Unpack into a fresh folder of its own and read everything before the
    // current design is touched.
    const QString tempDir = GetTempDir();
    if (tempDir.isEmpty())
        return openingError(QStringLiteral("There is no temporary folder."));
    QTemporaryDir staging(joinPath(tempDir, QStringLiteral("open-XXXXXX")));
    if (!staging.isValid())
        return openingError(staging.errorString());
    const QString stage = staging.path() + QLatin1Char('/');
    QString why;
    if (!UnzipAll(stage, path, projectUnzipRules(), &why))
        return openingError(why);

    auto texts = [&]() -> std::optional<TextObjectSections> {
        const auto bytes = readWholeFile(stage + textObjectFileName(), MaxProjectBytes, &why);
        if (!bytes)
            return std::nullopt;
        return readTextObjects(*bytes, &why);
    }();
    if (!texts)
        return openingError(why);
    auto states = [&]() -> std::optional<QVector<StateAssignment>> {
        const auto bytes = readWholeFile(stage + controlStateFileName(), MaxControlStateBytes, &why);
        if (!bytes)
            return std::nullopt;
        const auto pairs = parseControlState(*bytes, &why);
        if (!pairs)
            return std::nullopt;
        return resolveControlState(ControlStateTable(), *pairs, &why);
    }();
    if (!states)
        return openingError(why);
    // Pictures too large to decode are refused from their headers, before
    // anything is decoded or the design is touched.
    for (int f = 0; f < FaceCount; ++f) {
        const QString staged = stage + WorkingCopyName(f);
        if (QFileInfo(staged).isFile() && QFileInfo(staged).size() > 0
            && CheckPictureFile(staged, &why) == PictureCheck::TooLarge)
            return openingError(ResString(1107).trimmed() + QLatin1Char('\n') + why);
    }
    // Texts in UTF-8 where the Windows-1252 pieces hold '?'. The entry is an
    // addition: one that cannot be read leaves the pieces' texts.
    if (QFileInfo(stage + utf8TextsFileName()).isFile()) {
        if (const auto bytes = readWholeFile(stage + utf8TextsFileName(), MaxProjectBytes))
            applyUtf8Texts(parseUtf8Texts(*bytes), texts->texts, ControlStateTable(), *states);
    }

    // From here on the project replaces the design.
    ReportedFonts = QStringList{QString()};
    const auto fontGate = [this](const QString &wanted, const QString &current) {
        if (fontInstalled(wanted)) {
            FontProbeName = wanted;
            return true;
        }
        if (!ReportedFonts.contains(wanted)) {
            ReportedFonts.append(wanted);
            QApplication::restoreOverrideCursor();
            seam::MsgBox(QStringLiteral("Font \"") + excerpt(wanted) + QLatin1Char('"') + ResString(1124) + QLatin1Char(' ') +
                             ResString(1125) + QLatin1Char('"') + excerpt(current) + QLatin1Char('"'),
                         seam::vbOKOnly | seam::vbExclamation);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return false;
    };

    // Old working copies go; the project's own take their place.
    for (int f = 0; f < FaceCount; ++f) {
        clearPiece(tempDir + WorkingCopyName(f));
        d.Pictures[f].bytes.clear();
    }

    // Text objects, each font tried on the probe.
    for (int f = 0; f < FaceCount; ++f)
        for (int i = 1; i < texts->texts[f].size(); ++i)
            fontGate(texts->texts[f][i].FontName.trimmed(), FontProbeName);
    storeTextObjects(*texts, d);

    // Pictures, decoded side by side on the pool while the window paints;
    // each unpacked file is then moved into place as the face's working copy.
    // One that cannot be read leaves its face without a picture.
    std::array<std::optional<QFuture<PictureFile>>, FaceCount> reads;
    for (int f = 0; f < FaceCount; ++f) {
        const QFileInfo fi(stage + WorkingCopyName(f));
        if (fi.isFile() && fi.size() > 0)
            reads[f] = ReadPictureFileInBackground(fi.filePath(), pictures->FaceDisplaySize(f));
    }
    for (const auto &read : reads)
        if (read)
            background::awaitPainting(*read);
    for (int f = 0; f < FaceCount; ++f) {
        const QString staged = stage + WorkingCopyName(f);
        bool taken = false;
        if (reads[f]) {
            PictureFile pic = reads[f]->result();
            taken = !pic.image.isNull() && pictures->PutPictureFile(f, staged, std::move(pic), false, staged);
        }
        if (!taken)
            LoadFacePicture(f, QString(), false);
    }
    // The information text stays beside the working copies.
    {
        const QString info = tempDir + infoTextFileName();
        clearPiece(info);
        const QFileInfo staged(stage + infoTextFileName());
        if (staged.isFile() && !staged.isSymLink())
            QFile::rename(staged.filePath(), info);
    }

    // Control states, with the effects of a user's change.
    applyControlState(*this, *states, fontGate);
    // The design takes what the restored controls now show.
    takeDesignFromControls();
    // The scanner buttons follow this machine, not the one that saved.
    ApplyScannerAvailability();

    for (int f = 0; f < FaceCount; ++f)
        d.SelText[f] = 0;
    redrawAllFaces();
    for (FaceControls &fc : faces)
        fc.frame->hide();
    PrintSide();

    NoteUserFile(path);
    ProjectTitle = title;
    if (title != newTemplateName()) {
        setWindowTitle(MainCaption + QStringLiteral(" - [") + title + QLatin1Char(']'));
        if (Label6)
            Label6->setText(title);
    } else {
        setWindowTitle(MainCaption);
        if (Label6)
            Label6->clear();
    }
    return true;
}
