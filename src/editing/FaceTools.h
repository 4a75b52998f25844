#pragma once
// The face tools of the main window (quarter turns with the progress window,
// H and V flips, the background colour, the export of a composed face as a BMP
// file) and the picture work behind them: quarter turns done a band of columns
// at a time. The controller holds the window's
// controls it uses (ToolControls) and knows nothing else of the window.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class CdlgEx;
class Form4;

// The picture as the turn reads it: 32-bit pixels without transparency, laid
// on white where the picture is transparent (the turn's work area is white).
QImage OpaqueOnWhite(const QImage &picture);

// The picture that receives a quarter turn of `src`: `src` is W x H, the turned
// picture H x W. A null image when it cannot be allocated. Its memory is the
// program's one spare block when that has the size (see below), else new.
QImage TurnTarget(const QImage &src);
// The spare: one block of picture memory kept for the next turn. A turned
// picture that is let go becomes it by itself; KeepForNextTurn makes any
// other picture that nothing else holds any more (the one a turn replaced)
// the spare. PrepareTurnBuffer makes a spare for a picture of `pictureSize`
// on the pool and touches every page of it there (the user looks at the
// window meanwhile), unless the spare has that size already; a turn that
// comes first waits for it. Each new spare replaces the one before.
void KeepForNextTurn(QImage &&picture);
void PrepareTurnBuffer(QSize pictureSize);
// The bytes of the spare (0: none).
qsizetype TurnBufferBytes();
// Frees the spare (a spare being made is stopped).
void ReleaseTurnBuffer();

// Turns the columns [fromColumn, toColumn) of `src` (Format_RGB32) into `dst`
// (from TurnTarget). Right turn: pixel (x, y) goes to (H - 1 - y, x); left
// turn: to (y, W - 1 - x). The rows are shared out over the thread pool; the
// call returns when the columns are done.
void TurnColumns(const QImage &src, QImage &dst, bool rightTurn, int fromColumn, int toColumn);

// The turn stops to let events run, and moves its progress bar by one, once
// every 101 columns: at columns 100, 201, 302 ... The bar's maximum for a
// picture `width` columns wide; 0 = keep the present maximum.
int TurnBarMaximum(int width);

namespace editing {

// The main window's controls that the face tools use.
struct ToolControls {
    QWidget *owner = nullptr; // the main window: owner of dialogs and the progress window
    CdlgEx *cdlg = nullptr;   // the main window's dialog object
    std::array<FaceControls, FaceCount> *faces = nullptr;
    PictureBox *Picture7 = nullptr, *Picture26 = nullptr; // spine work pictures (right, left)
    std::function<void(int face)> redrawFace;
};

class FaceToolsController {
public:
    // `isUserFile` tells whether a path names one of the user's own files
    // (pictures put into a face, projects), which an export never proposes.
    FaceToolsController(ToolControls controls, std::function<bool(const QString &path)> isUserFile)
        : c(std::move(controls)), m_isUserFile(std::move(isUserFile))
    {
    }

    // Connects the L, R, H, V, C and Export buttons of the four faces (L, R, H
    // and V start disabled) and makes the strip picture.
    void install();

    // Turns Img's picture by a quarter turn, to the right (clockwise) or to the
    // left, while the progress window shows how far it has got; Cancel there
    // stops it and leaves the picture and RotCount(Face) as they were. A
    // completed turn replaces Img's picture (not the holder, not the working
    // copy) and counts in RotCount(Face): left +1, right -1, wrapping from 3
    // and -3 to 0. Does not redraw. A turn asked for while one runs does nothing.
    void bmp_rotate(ImageControl &Img, bool RightTurn, std::int16_t Face);
    bool TurnRunning = false;
    // The progress window, created on first use (a child of the window).
    Form4 *ProgressWindow();
    // L and R: turn the face's picture, then redraw the face.
    void RotateButton_Click(int face, bool rightTurn);
    // H and V: toggle FlipH / FlipV of the face, then redraw it.
    void FlipButton_Click(int face, bool horizontal);
    // C: the face's background colour through the colour dialog, then redraw.
    void ColorButton_Click(int face);
    // Export: the composed face as a BMP file chosen in the save dialog; the
    // back with Replace Sides on as the strip of spines and back panel.
    void ExportButton_Click(int face);

    // The path last written by each Export button, and its folder.
    QString InnerExportFile, FrontExportFile, BackExportFile, DiskExportFile;
    QString LastExportFolder;
    QString &ExportFileOf(int face);
    // The name an Export dialog proposes: the button's last name, else the
    // face's name with ".bmp" ("Inner.bmp", "Front.bmp", "Back.bmp",
    // "Disk.bmp") in the last export folder (before the first export, the
    // folder of the last file picked, else the home folder); never one of the
    // user's own files (then the face's name, numbered if need be).
    QString ExportProposal(int face);
    // The back strip (millimetres, 150 x 117 mm, white), composed by Export Back
    // with Replace Sides on. False (and Picture15 untouched) when the cut
    // sliders leave no band of the back face.
    PictureBox *Picture15 = nullptr;
    bool ComposeBackStrip();

private:
    FaceControls &face(int f) { return (*c.faces)[size_t(f)]; }
    ToolControls c;
    std::function<bool(const QString &path)> m_isUserFile;
    Form4 *m_progress = nullptr;
};

} // namespace editing
