#pragma once
// CdlgEx: the object through which a window shows the file, colour, font and
// printer dialogs. Properties preset a dialog, a Show member (or an action code)
// shows it modally, properties carry the results back, and Cancel() tells
// whether the last open, save, font or printer dialog was cancelled. Nothing is
// reset between calls: what one caller sets stays set for the next caller of
// the same object. No Show member throws or reports an error for a cancel.
//
// Every dialog goes through the dialog seam (DialogSeam.h). With an answerer
// installed, the answerer gets a seam::Question and its answer stands for the
// user's choice; without one, the real Qt dialog is shown. The real open
// dialog also takes a typed name of an existing file that its filter hides
// (a full path, or a name in the folder shown). An invalid QVariant
// as an answer is Cancel in every kind below.
//
//  kind "open" / "save" (ShowOpen / ShowSave)
//     text   = the dialog's title
//     detail = QVariantMap {
//        "filter":      QString, Filter as set ("desc|pattern|desc|pattern")
//        "nameFilters": QStringList, the Qt name filters made from it (QtNameFilters)
//        "initDir":     QString, the folder the dialog starts in (StartFolder(InitDir))
//        "fileName":    QString, filename as preset (or the path refused last round)
//        "flags":       int, flags
//        "defaultExt":  QString, "filterIndex": int, "title": QString (DialogTitle) }
//     answer = QString path. A relative path is taken inside "initDir". An empty
//              QString is an OK with no name (filename and FileTitle become empty).
//              "save" with DefaultExt set: a name without a suffix (not an
//              existing folder) gets "." + DefaultExt, as the real dialog adds it.
//     "save" with flag 2 and an existing file: the overwrite question follows as a
//     seam::MsgBox (vbYesNo | vbExclamation, answer vbYes to replace); any other
//     answer asks the "save" question again with "fileName" = the refused path
//     (at most 20 rounds, then Cancel).
//
//  kind "color" (ShowColor, Action 3)
//     detail = QVariantMap { "color": uint RGBResult as preset (may be a system
//              colour), "rgb": uint the preset resolved to 0x00BBGGRR, "flags": int }
//     answer = uint 0x00BBGGRR (high byte dropped). Cancel leaves RGBResult as it
//              was, a system colour included, and does not touch Cancel().
//
//  kind "font" (ShowFont, Action 4)
//     detail = QVariantMap { "name": QString, "size": int, "bold", "italic",
//              "underline", "strikethru": bool, "color": uint, "flags": int }
//     answer = QVariantMap with any of these keys: "name" QString, "size" double
//              (points; the fraction is dropped: 10.5 gives FontSize 10; a size
//              below 1 is ignored), "bold", "italic", "underline", "strikethru"
//              bool, "color" uint 0x00BBGGRR. A missing key keeps its preset.
//
//  kind "printer" (ShowPrinter, Action 5)
//     detail = QVariantMap { "printerName": QString current printer ("" = print to
//              file), "printers": QStringList the installed printers,
//              "outputFileName": QString, "copies": int, "orientation": int
//              (1 portrait, 2 landscape), "duplex": int (1 one-sided, 2 long
//              edge, 3 short edge), "flags": int }
//     answer = QVariantMap with any of these keys: "printerName" QString (an
//              installed printer, matched without regard to case; "" = print to a
//              PDF file; an unknown name keeps the current printer),
//              "outputFileName" QString (the file for print to file), "copies" int
//              (>= 1), "orientation" int (1/2), "duplex" int (1/2/3). A missing key
//              keeps what AppPrinter() has.
//     Printing to a file needs a file name: an empty one, a folder (also a name
//     ending in "/") or a file in a folder that does not exist is refused with a
//     message (seam::MsgBox, vbExclamation); then AppPrinter() is left as it was
//     and Cancel() is true.
//
//  kind "folder" (ShowFolder, Action 8)
//     detail = QVariantMap { "initDir": QString, "prompt": QString DialogPrompt }
//     answer = QString folder, which becomes InitDir.
//
//  ShowAbout (Action 7) is a seam::MsgBox (text DialogPrompt, title AppName).
//  ShowHelp (Action 6) asks kind "help" (detail { "file", "command", "key" }, no
//  answer needed) when an answerer is installed, else opens HelpFile with the
//  desktop's program for it.
//
// Action codes 9 (format), 10 (pick icon), 12 (restart), 13 (run) and 14 (shut
// down), and 11 or any other value, do nothing: this program has no such
// dialogs.

#include "model/AppState.h"
#include "model/TextItem.h"

#include <QString>
#include <QStringList>

class QWidget;

class CdlgEx {
public:
    // Bits of `flags` that the open and save dialogs read.
    enum FileFlag : int {
        OverwritePrompt = 0x2, // ask before an existing file is replaced (save)
        HideReadOnly = 0x4,    // accepted and ignored (there is no read-only box)
    };

    CdlgEx() = default;

    // Shows a dialog by code (table above); stores nothing.
    void setAction(int code);
    // True when the last ShowOpen, ShowSave, ShowFont or ShowPrinter was cancelled.
    bool Cancel() const { return m_cancel; }

    bool CancelError = false;   // kept for the callers; a cancel never raises an error
    QWidget *hOwner = nullptr;  // parent of every dialog (the active window when null)
    int flags = 0;
    QString DialogTitle;        // open/save title; empty gives "Open" / "Save As"
    QString DialogPrompt;       // folder browser title, about box text
    QString AppName;            // about box title

    // Font dialog: preset and result.
    bool Bold = false;
    QString FontName;
    int FontSize = 0;           // whole points
    bool Italic = false;
    bool StrikeThru = false;
    bool Underline = false;

    // Open and save dialogs.
    QString DefaultExt;         // suffix added to a name typed without one
    QString filename;           // initial name in, chosen full path out
    QString FileTitle;          // chosen file name without its folder (out)
    QString Filter;             // "desc|pattern[;pattern]|desc|pattern..."
    int FilterIndex = 0;        // 1-based filter shown first; 0 = the first
    QString InitDir;            // starting folder; empty = StartFolder's choice

    int HelpCommand = 0;
    QString HelpFile;
    int HelpKey = 0;

    OleColor RGBResult = 0;     // colour and font dialogs: preset and result

    // Printer dialog results, read back from AppPrinter() after an OK.
    QString PrinterName;        // "" when printing to a file
    int Copies = 0;
    int Orientation = 0;        // 1 portrait, 2 landscape
    int Duplex = 0;             // 1 one-sided, 2 long edge, 3 short edge

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter();
    void ShowFolder();
    void ShowAbout();
    void ShowHelp();

private:
    void showFile(bool save);
    void takePath(const QString &path, const QString &startDir);
    void readPrinterBack();

    bool m_cancel = false;
};

// The Qt name filters for a Filter text: each "desc|pattern" pair becomes
// "desc (p1 p2 ...)". Patterns are split at ";"; "*.*" becomes "*" (every file,
// also one without an extension); "[" and "]" are made literal; blanks in a
// pattern become "?". A trailing "|" or a lone description at the end is
// dropped, and so is a pair with no pattern. The file dialog matches them
// without regard to case.
QStringList QtNameFilters(const QString &filter);

// The folder a file dialog starts in: initDir, or, when it is empty, the
// program folder (App().AppFolder, else the executable's folder) where a file
// can be made in it, else the user's home folder. No trailing separator.
QString StartFolder(const QString &initDir);

// Whether a file can be made in the folder `dir` (tried with a temporary file).
bool FolderWritable(const QString &dir);

// Empty when `name` can take a print-to-file job; otherwise the message that
// refuses it (empty name, a folder, a folder that does not exist).
QString PrintFileProblem(const QString &name);

// Duplex in the dialog's terms (1 one-sided, 2 long edge, 3 short edge) for a
// QPrinter::DuplexMode value, and back.
int DuplexCode(int qtDuplexMode);
int QtDuplexMode(int code);
