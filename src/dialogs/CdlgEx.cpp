/*
 * Runs the common dialogs for one object whose fields carry the input in and the result out, with
 * setAction() choosing the dialog by number. Apart from ShowAbout(), which is a plain message box,
 * each dialog first looks for an answerer in the seam: if there is one, the fields go to
 * seam::ask() as a map and its reply is used, otherwise the real thing is opened. The file, font
 * and printer dialogs clear m_cancel at the start and set it when dismissed, leaving the result
 * fields as they were. ShowPrinter() works on the shared AppPrinter(), so its changes outlast the
 * call.
 */
#include "dialogs/CdlgEx.h"
#include "model/AppState.h"

#include "dialogs/AppPrinter.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/FontColorDialog.h"
#include "model/OleColorConv.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVariantMap>

#include <cmath>

namespace {

// Without an owner the active window takes its place; if there is none either, the result is null
// and the dialog has no parent.
QWidget *ownerOf(QWidget *hOwner)
{
    return hOwner ? hOwner : QApplication::activeWindow();
}

// Qt's open dialog enables its Open button only for a name that its list
// shows, so a path typed to a file that the filter hides could not be taken.
// A typed name of an existing file (a full path, or a name in the folder
// shown) is a deliberate choice: the button stays enabled for it, and the
// dialog then accepts it like a listed one.
class TypedFileKeeper : public QObject {
public:
    // Being a child of the dialog, the keeper is freed with it. The edit and the button belong to
    // the same dialog, so the plain pointers hold for as long as the keeper lives.
    TypedFileKeeper(QFileDialog *dlg, QLineEdit *edit, QAbstractButton *button)
        : QObject(dlg), m_dlg(dlg), m_edit(edit), m_button(button)
    {
        m_button->installEventFilter(this);
        // Connected after the dialog's own handler, so this runs last.
        connect(m_edit, &QLineEdit::textChanged, this, &TypedFileKeeper::keepEnabled);
    }

    // Catches the dialog disabling the button at moments other than a text change. It returns
    // false so that the button still gets the event.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_button && e->type() == QEvent::EnabledChange)
            keepEnabled();
        return false;
    }

private:
    void keepEnabled()
    {
        // Enabling the button below sends another EnabledChange through eventFilter(); this return
        // ends that circle.
        if (m_button->isEnabled())
            return;
        const QString typed = m_edit->text().trimmed();
        if (typed.isEmpty())
            return;
        // A full path stays as typed, while a bare name is looked up in the folder shown: "a.txt"
        // in /home/u becomes /home/u/a.txt. Folders and missing files leave the button disabled.
        const QFileInfo fi(QDir(m_dlg->directory()).absoluteFilePath(typed));
        if (fi.isFile())
            m_button->setEnabled(true);
    }

    QFileDialog *m_dlg;
    QLineEdit *m_edit;
    QAbstractButton *m_button;
};

// One pattern of a filter, made fit for Qt's name filters.
QString qtPattern(QString p)
{
    p = p.trimmed();
    if (p.isEmpty())
        return p;
    // Taken literally, "*.*" would leave out names without a dot, though it is meant as all files.
    if (p == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    out.reserve(p.size() + 4);
    // Brackets open a character class in Qt's wildcards, so each is wrapped in a class of its own.
    // White space separates patterns in a Qt filter, so it becomes "?", which matches any one
    // character. For example "a[1] b.txt" turns into "a[[]1[]]?b.txt".
    for (QChar c : std::as_const(p)) {
        if (c == QLatin1Char('['))
            out += QLatin1String("[[]");
        else if (c == QLatin1Char(']'))
            out += QLatin1String("[]]");
        else if (c.isSpace())
            out += QLatin1Char('?');
        else
            out += c;
    }
    return out;
}

// --- printer state ---------------------------------------------------------

struct PrinterState {
    // snapshot() overwrites all these defaults. A setting added here needs its line in both
    // snapshot() and restore(), or a refused printer choice would leave it changed.
    QPrinter::OutputFormat format = QPrinter::PdfFormat;
    QString name;
    QString file;
    int copies = 1;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPageLayout layout;
    bool collate = true;
    QPrinter::ColorMode color = QPrinter::Color;
};

PrinterState snapshot(const QPrinter &p)
{
    PrinterState s;
    s.format = p.outputFormat();
    s.name = p.printerName();
    s.file = p.outputFileName();
    s.copies = p.copyCount();
    s.duplex = p.duplex();
    s.layout = p.pageLayout();
    s.collate = p.collateCopies();
    s.color = p.colorMode();
    return s;
}

void restore(QPrinter &p, const PrinterState &s)
{
    p.setOutputFormat(s.format);
    // An empty printer name would make QPrinter switch to PDF, so it is not passed on.
    if (s.format == QPrinter::NativeFormat && !s.name.isEmpty())
        p.setPrinterName(s.name);
    p.setOutputFileName(s.file); // an empty name switches the format: set it again
    p.setOutputFormat(s.format);
    p.setCopyCount(s.copies);
    p.setDuplex(s.duplex);
    p.setPageLayout(s.layout);
    p.setCollateCopies(s.collate);
    p.setColorMode(s.color);
}

// PDF output goes to a file by nature; a native printer does so only when a file name is set.
bool printsToFile(const QPrinter &p)
{
    return p.outputFormat() == QPrinter::PdfFormat || !p.outputFileName().isEmpty();
}

// 1 is portrait and 2 is landscape, the same codes that applyPrinterAnswer() takes back.
int orientationCode(const QPrinter &p)
{
    return p.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

// An empty name stands for PDF output, and applyPrinterAnswer() reads it in that sense.
QString currentPrinterName(const QPrinter &p)
{
    return p.outputFormat() == QPrinter::NativeFormat ? p.printerName() : QString();
}

// Applies only what the answer holds. A missing key, an unknown printer name or a number out of
// range leaves that setting of the printer as it is.
void applyPrinterAnswer(QPrinter &p, const QVariantMap &m)
{
    if (m.contains(QStringLiteral("printerName"))) {
        const QString want = m.value(QStringLiteral("printerName")).toString().trimmed();
        if (want.isEmpty()) {
            p.setOutputFormat(QPrinter::PdfFormat);
        } else {
            const QStringList names = QPrinterInfo::availablePrinterNames();
            for (const QString &n : names) {
                if (n.compare(want, Qt::CaseInsensitive) == 0) {
                    // A file name left over from before would keep sending the job to that file.
                    // Clearing it can change the format, so the native format is set after it.
                    p.setOutputFileName(QString());
                    p.setOutputFormat(QPrinter::NativeFormat);
                    p.setPrinterName(n);
                    break;
                }
            }
        }
    }
    if (m.contains(QStringLiteral("outputFileName"))) {
        // Setting a name such as "out.pdf" can switch the format by itself, so the format chosen
        // above is kept and put back.
        const QPrinter::OutputFormat fmt = p.outputFormat();
        p.setOutputFileName(m.value(QStringLiteral("outputFileName")).toString());
        p.setOutputFormat(fmt);
    }
    bool ok = false;
    // For a missing key the variant is invalid and toInt() clears ok; 0 or fewer copies are
    // refused as well.
    const int copies = m.value(QStringLiteral("copies")).toInt(&ok);
    if (ok && copies >= 1)
        p.setCopyCount(copies);
    const int orient = m.value(QStringLiteral("orientation")).toInt(&ok);
    if (ok && (orient == 1 || orient == 2))
        p.setPageOrientation(orient == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    const int duplex = m.value(QStringLiteral("duplex")).toInt(&ok);
    if (ok && duplex >= 1 && duplex <= 3)
        p.setDuplex(QPrinter::DuplexMode(QtDuplexMode(duplex)));
}

} // namespace

// --- free helpers ------------------------------------------------------------

QStringList QtNameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes the parts in pairs of description and patterns, and a last part without a partner is
    // ignored. "Labels|*.lbl; *.txt|All|*.*" gives "Labels (*.lbl *.txt)" and "All (*)"; an empty
    // filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        QStringList patterns;
        const QStringList raw = parts.at(i + 1).split(QLatin1Char(';'));
        for (const QString &r : raw) {
            const QString p = qtPattern(r);
            if (!p.isEmpty() && !patterns.contains(p))
                patterns << p;
        }
        if (patterns.isEmpty())
            continue;
        // Without a description the patterns serve as one: "|*.txt" becomes "*.txt (*.txt)".
        const QString shown = desc.isEmpty() ? patterns.join(QLatin1Char(' ')) : desc;
        out << shown + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool FolderWritable(const QString &dir)
{
    // An empty name must stop here, because QDir would take it for the current folder and the
    // probe would test that.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    // Tried, not read from the permission bits (which root passes anyway,
    // while a read-only file system stops everybody).
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".sleevewright-XXXXXX")));
    // Opening creates the probe file, and QTemporaryFile removes it again when the function
    // returns.
    return probe.open();
}

QString StartFolder(const QString &initDir)
{
    // A folder given by the caller is only trimmed and tidied, not checked. The test for writing
    // and the fall back to the home folder apply to the program's own folder alone.
    QString dir = initDir.trimmed();
    if (dir.isEmpty()) {
        dir = App().AppFolder;
        if (dir.isEmpty())
            dir = QCoreApplication::applicationDirPath();
        // An installed program's folder is no place for the user's files.
        if (!FolderWritable(dir))
            dir = QDir::homePath();
    }
    // Drops a closing slash and resolves dots: "/home/u/a/../b/" becomes "/home/u/b".
    return QDir::cleanPath(QDir::fromNativeSeparators(dir));
}

// Returns an empty string when the name can be used, otherwise the message to show. An existing
// file is no problem here.
QString PrintFileProblem(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return ResString(1310);
    const QFileInfo fi(n);
    // The closing slash is tested separately, since isDir() is false for a folder that does not
    // exist yet, as in "/tmp/new/".
    if (n.endsWith(QLatin1Char('/')) || fi.isDir())
        return ResString(1311)
            .arg(QDir::toNativeSeparators(n));
    if (!fi.absoluteDir().exists())
        return ResString(1312)
            .arg(QDir::toNativeSeparators(n));
    return QString();
}

int DuplexCode(int qtDuplexMode)
{
    switch (QPrinter::DuplexMode(qtDuplexMode)) {
    case QPrinter::DuplexLongSide:
    // The automatic mode has no code of its own, so a trip through the codes and back turns it
    // into long side.
    case QPrinter::DuplexAuto: return 2;
    case QPrinter::DuplexShortSide: return 3;
    default: return 1;
    }
}

// 1 is one-sided, 2 long side and 3 short side; any other code also gives one-sided.
int QtDuplexMode(int code)
{
    switch (code) {
    case 2: return QPrinter::DuplexLongSide;
    case 3: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
    }
}

// --- CdlgEx ------------------------------------------------------------------

void CdlgEx::setAction(int code)
{
    // A code without a dialog leaves m_cancel alone, so the flag still tells of the dialog before.
    switch (code) {
    case 1: ShowOpen(); break;
    case 2: ShowSave(); break;
    case 3: ShowColor(); break;
    case 4: ShowFont(); break;
    case 5: ShowPrinter(); break;
    case 6: ShowHelp(); break;
    case 7: ShowAbout(); break;
    case 8: ShowFolder(); break;
    default: break; // format, icon, restart, run, shut down: not on this system
    }
}

void CdlgEx::ShowOpen() { showFile(false); }
void CdlgEx::ShowSave() { showFile(true); }

// Sets filename and FileTitle together so that they keep in step. "a.lbl" with the start folder
// /home/u gives "/home/u/a.lbl" and "a.lbl"; an empty path clears both.
void CdlgEx::takePath(const QString &path, const QString &startDir)
{
    QString p = path;
    if (!p.isEmpty() && QDir::isRelativePath(p))
        p = QDir(startDir).absoluteFilePath(p);
    filename = p;
    FileTitle = p.isEmpty() ? QString() : QFileInfo(p).fileName();
}

void CdlgEx::showFile(bool save)
{
    m_cancel = false;
    const QString startDir = StartFolder(InitDir);
    const QStringList nameFilters = QtNameFilters(Filter);
    const QString title = !DialogTitle.isEmpty() ? DialogTitle
                          : save ? ResString(1313)
                                 : ResString(1314);

    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("filter"), Filter);
        d.insert(QStringLiteral("nameFilters"), nameFilters);
        d.insert(QStringLiteral("initDir"), startDir);
        d.insert(QStringLiteral("fileName"), filename);
        d.insert(QStringLiteral("flags"), flags);
        d.insert(QStringLiteral("defaultExt"), DefaultExt);
        d.insert(QStringLiteral("filterIndex"), FilterIndex);
        d.insert(QStringLiteral("title"), DialogTitle);
        const QString kind = save ? QStringLiteral("save") : QStringLiteral("open");
        // The limit keeps an answerer that repeats a refused name from looping for ever. After 20
        // rounds the dialog counts as cancelled.
        for (int round = 0; round < 20; ++round) {
            const QVariant r = seam::ask({kind, title, 0, title, d});
            // Only an invalid reply means cancel. A valid but empty one is accepted and clears
            // filename.
            if (!r.isValid()) {
                m_cancel = true;
                return;
            }
            QString path = r.toString();
            // Made absolute before the checks below, which would otherwise look in the process's
            // current folder.
            if (!path.isEmpty() && QDir::isRelativePath(path))
                path = QDir(startDir).absoluteFilePath(path);
            // As the real dialog does: a saved name without a suffix takes the default one.
            if (save && !DefaultExt.isEmpty() && !path.isEmpty() && QFileInfo(path).suffix().isEmpty()
                && !QFileInfo(path).isDir())
                path += QLatin1Char('.') + DefaultExt;
            // Asked after the suffix is added, so the question is about the final name: "box" with
            // the default "lbl" is checked as "box.lbl".
            if (save && (flags & OverwritePrompt) && !path.isEmpty()) {
                const QFileInfo fi(path);
                if (fi.exists() && !fi.isDir()) {
                    const QString q = ResString(1315)
                                          .arg(QDir::toNativeSeparators(path));
                    if (seam::MsgBox(q, seam::vbYesNo | seam::vbExclamation, title, ownerOf(hOwner)) != seam::vbYes) {
                        // The refused path becomes the name proposed in the next round.
                        d.insert(QStringLiteral("fileName"), path);
                        continue; // back to the dialog
                    }
                }
            }
            takePath(path, startDir);
            return;
        }
        m_cancel = true;
        return;
    }

    QFileDialog dlg(ownerOf(hOwner), title, startDir);
    dlg.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    // Qt's own dialog on every desktop: its list matches the filters without
    // regard to case, as the filters are meant (a native one may not).
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt asks before overwriting unless told not to, so the question is switched off when the flag
    // is missing.
    if (save && !(flags & OverwritePrompt))
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!nameFilters.isEmpty()) {
        dlg.setNameFilters(nameFilters);
        // FilterIndex counts from 1, so 1 picks the first entry. A value out of range leaves Qt's
        // own choice.
        if (FilterIndex >= 1 && FilterIndex <= nameFilters.size())
            dlg.selectNameFilter(nameFilters.at(FilterIndex - 1));
    }
    if (!DefaultExt.isEmpty())
        dlg.setDefaultSuffix(DefaultExt);
    if (!filename.isEmpty())
        dlg.selectFile(filename);
    if (!save) {
        // These are the object names inside Qt's own dialog, which is there because the native one
        // is turned off above. If either is not found, the dialog runs without the keeper.
        auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *box = dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QAbstractButton *open = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (edit && open)
            new TypedFileKeeper(&dlg, edit, open);
    }
    if (seam::execModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        m_cancel = true;
        return;
    }
    takePath(dlg.selectedFiles().constFirst(), startDir);
}

void CdlgEx::ShowColor()
{
    // The cancel flag belongs to the other dialogs: left alone here.
    const QColor initial = OleToQColor(RGBResult);
    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("color"), uint(RGBResult));
        // Goes along with the raw value because RGBResult may hold a system colour, which "color"
        // passes on unresolved.
        d.insert(QStringLiteral("rgb"), uint(QColorToOle(initial)));
        d.insert(QStringLiteral("flags"), flags);
        const QString title = ResString(1316);
        const QVariant r = seam::ask({QStringLiteral("color"), title, 0, title, d});
        bool ok = false;
        const uint v = r.isValid() ? r.toUInt(&ok) : 0u;
        // An invalid or non-numeric reply changes nothing. The mask keeps the lower 24 bits, so
        // 0x010000FF is stored as 0x000000FF and the result is plain RGB.
        if (ok)
            RGBResult = OleColor(v) & 0x00FFFFFFu;
        return;
    }
    QColor chosen;
    if (RunColorDialog(ownerOf(hOwner), initial, &chosen))
        RGBResult = QColorToOle(chosen);
}

void CdlgEx::ShowFont()
{
    m_cancel = false;
    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("name"), FontName);
        d.insert(QStringLiteral("size"), FontSize);
        d.insert(QStringLiteral("bold"), Bold);
        d.insert(QStringLiteral("italic"), Italic);
        d.insert(QStringLiteral("underline"), Underline);
        d.insert(QStringLiteral("strikethru"), StrikeThru);
        d.insert(QStringLiteral("color"), uint(RGBResult));
        d.insert(QStringLiteral("flags"), flags);
        const QString title = ResString(1301);
        const QVariant r = seam::ask({QStringLiteral("font"), title, 0, title, d});
        if (!r.isValid()) {
            m_cancel = true;
            return;
        }
        const QVariantMap m = r.toMap();
        if (m.contains(QStringLiteral("name")))
            FontName = m.value(QStringLiteral("name")).toString();
        bool ok = false;
        const double size = m.value(QStringLiteral("size")).toDouble(&ok);
        // Sizes are cut, not rounded: 10.8 becomes 10. A missing size, one below 1 or one from
        // 32768 up keeps the old size.
        if (ok && std::isfinite(size) && size >= 1.0 && size < 32768.0)
            FontSize = int(std::trunc(size));
        // Changes a style only if the answer names it, so an answer can hold just the fields it
        // means to set.
        auto flag = [&m](const char *key, bool &target) {
            const QString k = QString::fromLatin1(key);
            if (m.contains(k))
                target = m.value(k).toBool();
        };
        flag("bold", Bold);
        flag("italic", Italic);
        flag("underline", Underline);
        flag("strikethru", StrikeThru);
        const uint c = m.value(QStringLiteral("color")).toUInt(&ok);
        if (ok)
            RGBResult = OleColor(c) & 0x00FFFFFFu;
        return;
    }

    FontColorDialog dlg(ownerOf(hOwner));
    FontChoice preset;
    preset.name = FontName;
    preset.size = FontSize;
    preset.bold = Bold;
    preset.italic = Italic;
    preset.underline = Underline;
    preset.strikethru = StrikeThru;
    preset.color = RGBResult;
    dlg.setChoice(preset);
    if (seam::execModal(&dlg) != QDialog::Accepted) {
        m_cancel = true;
        return;
    }
    const FontChoice c = dlg.choice();
    // An empty name in the choice keeps the font name set before.
    if (!c.name.isEmpty())
        FontName = c.name;
    FontSize = int(std::trunc(c.size));
    Bold = c.bold;
    Italic = c.italic;
    Underline = c.underline;
    StrikeThru = c.strikethru;
    // An untouched system colour stays as preset; a chosen one is plain RGB.
    RGBResult = c.color;
}

// Reads the fields from the printer and not from the answer, so they show the settings as they
// stand after any ignored value.
void CdlgEx::readPrinterBack()
{
    const QPrinter &p = AppPrinter();
    PrinterName = currentPrinterName(p);
    Copies = p.copyCount();
    Orientation = orientationCode(p);
    Duplex = DuplexCode(p.duplex());
}

void CdlgEx::ShowPrinter()
{
    m_cancel = false;
    QPrinter &p = AppPrinter();
    // Taken before the dialog or an answer can touch the printer, for the restore below.
    const PrinterState before = snapshot(p);
    const QString title = ResString(1317);

    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("printerName"), currentPrinterName(p));
        d.insert(QStringLiteral("printers"), QPrinterInfo::availablePrinterNames());
        d.insert(QStringLiteral("outputFileName"), p.outputFileName());
        d.insert(QStringLiteral("copies"), p.copyCount());
        d.insert(QStringLiteral("orientation"), orientationCode(p));
        d.insert(QStringLiteral("duplex"), DuplexCode(p.duplex()));
        d.insert(QStringLiteral("flags"), flags);
        const QVariant r = seam::ask({QStringLiteral("printer"), title, 0, title, d});
        // Nothing has been applied to the printer yet, so there is nothing to put back.
        if (!r.isValid()) {
            m_cancel = true;
            return;
        }
        applyPrinterAnswer(p, r.toMap());
    } else {
        // With no printer installed the dialog still offers "Print to File (PDF)".
        QPrintDialog dlg(&p, ownerOf(hOwner));
        dlg.setObjectName(QStringLiteral("PrintDialog"));
        dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize
                       | QAbstractPrintDialog::PrintCollateCopies);
        if (seam::execModal(&dlg) != QDialog::Accepted) {
            m_cancel = true;
            return;
        }
    }

    // Checked for both ways of choosing, after the settings are already in the printer.
    if (printsToFile(p)) {
        const QString problem = PrintFileProblem(p.outputFileName());
        if (!problem.isEmpty()) {
            // Later jobs use the same printer, so a target that was refused must not stay in it.
            // This comes before the message, which is shown with the old settings back in place.
            restore(p, before);
            seam::MsgBox(problem, seam::vbExclamation, QString(), ownerOf(hOwner));
            m_cancel = true;
            return;
        }
    }
    // Reached only when the choice stands; after a cancel or a refused file the fields keep their
    // earlier values.
    readPrinterBack();
}

// InitDir is both the start folder and the result, so the next call opens at the folder chosen
// last. A cancel shows only in InitDir staying the same, as m_cancel is not touched.
void CdlgEx::ShowFolder()
{
    const QString startDir = StartFolder(InitDir);
    const QString title = DialogPrompt.isEmpty() ? ResString(1318) : DialogPrompt;
    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("initDir"), startDir);
        d.insert(QStringLiteral("prompt"), DialogPrompt);
        const QVariant r = seam::ask({QStringLiteral("folder"), title, 0, title, d});
        if (r.isValid() && !r.toString().isEmpty())
            InitDir = r.toString();
        return;
    }
    QFileDialog dlg(ownerOf(hOwner), title, startDir);
    dlg.setObjectName(QStringLiteral("FolderDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setFileMode(QFileDialog::Directory);
    if (seam::execModal(&dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        InitDir = dlg.selectedFiles().constFirst();
}

void CdlgEx::ShowAbout()
{
    seam::MsgBox(DialogPrompt, seam::vbInformation, AppName, ownerOf(hOwner));
}

// The answerer's reply is ignored, as help has no result. Otherwise only HelpFile counts: the
// desktop opens it with its own program, and an empty or missing file does nothing.
void CdlgEx::ShowHelp()
{
    if (seam::hasAnswerer()) {
        QVariantMap d;
        d.insert(QStringLiteral("file"), HelpFile);
        d.insert(QStringLiteral("command"), HelpCommand);
        d.insert(QStringLiteral("key"), HelpKey);
        seam::ask({QStringLiteral("help"), HelpFile, 0, QString(), d});
        return;
    }
    if (!HelpFile.isEmpty() && QFileInfo::exists(HelpFile))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(HelpFile).absoluteFilePath()));
}
