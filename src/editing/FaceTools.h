#pragma once
// The face tools of the main window: quarter turns with the progress window,
// H and V flips, the background colour, the export of a composed face as a BMP
// file. The picture work behind them is in the model (model/QuarterTurn.h,
// model/BmpFile.h, model/BackStrip.h). The controller holds only the window's
// controls it uses (ToolControls) and knows nothing else of the window.

#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class CdlgEx;
class Form4;
class ImageControl;
class PictureBox;
class QPushButton;
class QWidget;

namespace editing {

// The controls of one face that the face tools use.
struct ToolFace {
    PictureBox *view = nullptr, *work = nullptr; // the colour shows on both; exports compose the work picture
    ImageControl *source = nullptr;              // the picture that turns
    QPushButton *rotL = nullptr, *rotR = nullptr, *flipH = nullptr, *flipV = nullptr;
    QPushButton *color = nullptr, *exportBtn = nullptr;
};

// The controls of a window face that the face tools use.
inline ToolFace toolFaceOf(const FaceControls &fc)
{
    return {.view = fc.view,
            .work = fc.work,
            .source = fc.source,
            .rotL = fc.rotL,
            .rotR = fc.rotR,
            .flipH = fc.flipH,
            .flipV = fc.flipV,
            .color = fc.color,
            .exportBtn = fc.exportBtn};
}

// The main window's controls that the face tools use, and what they ask of
// the window (the owner of their dialogs, its dialog object, a redraw).
struct ToolControls {
    FaceArray<ToolFace> faces{};
    QWidget *owner = nullptr; // the main window: owner of dialogs and the progress window
    CdlgEx *cdlg = nullptr;   // the main window's dialog object
};

class FaceToolsController {
public:
    // `isUserFile` tells whether a path names one of the user's own files
    // (pictures put into a face, projects), which an export never proposes.
    // `doc` is the design the faces show; it must outlive the controller.
    FaceToolsController(LabelDocument &doc, ToolControls controls, std::function<bool(const QString &path)> isUserFile)
        : d(doc), c(std::move(controls)), m_isUserFile(std::move(isUserFile))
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
    void bmp_rotate(ImageControl &Img, bool RightTurn, Face face);
    bool TurnRunning = false;
    // The progress window, created on first use (a child of the window).
    Form4 *ProgressWindow();
    // L and R: turn the face's picture, then redraw the face.
    void RotateButton_Click(Face face, bool rightTurn);
    // H and V: toggle FlipH / FlipV of the face, then redraw it.
    void FlipButton_Click(Face face, bool horizontal);
    // C: the face's background colour through the colour dialog, then redraw.
    void ColorButton_Click(Face face);
    // Export: the composed face as a BMP file chosen in the save dialog; the
    // back with Replace Sides on as the strip of spines and back panel. The
    // face and the spines are composed from the design (FaceImage,
    // SpineImage), whatever the window shows.
    void ExportButton_Click(Face face);

    // The path last written by each Export button, and its folder.
    QString InnerExportFile, FrontExportFile, BackExportFile, DiskExportFile;
    QString LastExportFolder;
    QString &ExportFileOf(Face face);
    // The name an Export dialog proposes: the button's last name, else the
    // face's name with ".bmp" ("Inner.bmp", "Front.bmp", "Back.bmp",
    // "Disk.bmp") in the last export folder (before the first export, the
    // folder of the last file picked, else the home folder); never one of the
    // user's own files (then the face's name, numbered if need be).
    QString ExportProposal(Face face);
    // The back strip (millimetres, 150 x 117 mm, white), composed by Export Back
    // with Replace Sides on. False (and Picture15 untouched) when the cut
    // sliders leave no band of the back face.
    PictureBox *Picture15 = nullptr;
    bool ComposeBackStrip();

private:
    ToolFace &face(Face f) { return c.faces[f]; }
    LabelDocument &d;
    ToolControls c;
    std::function<bool(const QString &path)> m_isUserFile;
    Form4 *m_progress = nullptr;
};

} // namespace editing
