// The face option boxes of the Front and Disk tabs and the four Use Image
// boxes. Each handler runs whenever its box's value changes, also when code
// sets it (opening a project restores the values).

#include "app/Form2.h"

#include <QCheckBox>

namespace {
// The classic value of a check box: 0 cleared, 1 checked, 2 greyed.
int boxValue(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// A control's own Enabled state, whatever the state of its tab page (a value
// set by code while another tab is shown must not save the page's state).
bool selfEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// A widget's rectangle in the coordinates of `top`, one of its ancestors.
QRect rectIn(QWidget *top, QWidget *w)
{
    return QRect(w->parentWidget() == top ? w->pos() : w->parentWidget()->mapTo(top, w->pos()), w->size());
}
} // namespace

void Form2::InstallFaceOptions()
{
    // The front inner's source image spans the front inner's place on the tab,
    // up to the front view; the front's source image lies under the front
    // view. Double size spreads the front over both places and, when turned
    // off, puts the front view back at the right edge of the front inner's one.
    ImageControl *image3 = faces[FaceInner].source, *image1 = faces[FaceFront].source;
    const QRect inner = rectIn(this, faces[FaceInner].view), front = rectIn(this, faces[FaceFront].view);
    image3->setGeometry(inner.x(), inner.y(), front.x() - inner.x(), inner.height());
    image1->setGeometry(front);

    for (int f = 0; f < FaceCount; ++f)
        connect(faces[f].useImage, &QCheckBox::stateChanged, this, [this, f] { UseImage_Click(f); });
    connect(Check10, &QCheckBox::stateChanged, this, [this] { Check10_Click(); });
    connect(Check2, &QCheckBox::stateChanged, this, [this] { Check2_Click(); });
    connect(Check8, &QCheckBox::stateChanged, this, [this] { Check8_Click(); });
    connect(Check5, &QCheckBox::stateChanged, this, [this] { Check5_Click(); });
    connect(Check9, &QCheckBox::stateChanged, this, [this] { Check9_Click(); });
}

void Form2::UseImage_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    FaceControls &fc = faces[face];
    const bool use = boxValue(fc.useImage) != 0;
    setTag(fc.source, use ? QString() : QStringLiteral("no"));
    for (QPushButton *b : {fc.flipH, fc.flipV, fc.rotL, fc.rotR})
        b->setEnabled(use);
    redrawFace(face);
}

void Form2::Check10_Click() { Line3->setVisible(boxValue(Check10) == 1); }

void Form2::Check2_Click()
{
    FaceControls &in = faces[FaceInner];
    FaceControls &fr = faces[FaceFront];
    ImageControl *image3 = in.source, *image1 = fr.source;
    PictureBox *picture3 = in.view, *picture10 = fr.view, *picture11 = fr.work;
    QWidget *tab = picture10->parentWidget();

    if (boxValue(Check2) == 1) {
        if (DoubleSizeApplied)
            return;
        DoubleSizeApplied = true;
        image1->move(image3->x(), image1->y());
        picture10->move(picture3->x(), picture10->y());
        image1->resize(image1->width() * 2, image1->height());
        picture10->setOuterSize(picture10->Width() * 2, picture10->Height());
        picture11->setOuterSize(picture11->Width() * 2, picture11->Height());
        // The source images are never shown on screen here; their hiding is
        // what the view's hiding below shows.
        Line3->X1 = Line3->X2 = picture10->Width() / 2;
        Line3->relayout();
        picture3->hide();
        for (QPushButton *b : {in.color, in.load, in.acquire, in.addText, in.editText, in.delText, in.exportBtn})
            b->setEnabled(false);
        SavedInnerButtonsEnabled = selfEnabled(in.flipH);
        for (QPushButton *b : {in.flipH, in.flipV, in.rotL, in.rotR})
            b->setEnabled(false);
        Check8->setEnabled(false);
        SavedInnerCheckEnabled = selfEnabled(in.useImage);
        in.useImage->setEnabled(false);
    } else {
        if (!DoubleSizeApplied)
            return;
        DoubleSizeApplied = false;
        image1->resize(image1->width() / 2, image1->height());
        picture10->setOuterSize(picture10->Width() / 2, picture10->Height());
        picture11->setOuterSize(picture11->Width() / 2, picture11->Height());
        image1->move(image3->x() + image3->width(), image1->y());
        // Image1 lives on the window, the view on the tab page.
        picture10->move(tab->mapFrom(this, image1->pos()).x(), picture10->y());
        picture3->show();
        in.load->setEnabled(true);
        in.acquire->setEnabled(twainAvailable && twainAvailable());
        for (QPushButton *b : {in.addText, in.editText, in.delText, in.color, in.exportBtn})
            b->setEnabled(true);
        for (QPushButton *b : {in.flipH, in.flipV, in.rotL, in.rotR})
            b->setEnabled(SavedInnerButtonsEnabled);
        Check8->setEnabled(true);
        in.useImage->setEnabled(SavedInnerCheckEnabled);
        // The fold line stays where it is: at the old half width, which is
        // the front view's right edge again.
        Line3->relayout();
    }
    redrawFace(FaceFront);
}

void Form2::Check8_Click()
{
    FaceControls &fr = faces[FaceFront];
    if (boxValue(Check8) == 1) {
        if (SingleSheetApplied)
            return;
        SingleSheetApplied = true;
        Picture18->setGeometry(fr.view->geometry());
        Picture18->raise();
        Picture18->show();
        for (QPushButton *b : {fr.load, fr.exportBtn, fr.acquire, fr.addText, fr.editText, fr.delText, fr.color})
            b->setEnabled(false);
        SavedFrontButtonsEnabled = selfEnabled(fr.flipH);
        for (QPushButton *b : {fr.flipH, fr.flipV, fr.rotL, fr.rotR})
            b->setEnabled(false);
        SavedFrontCheckEnabled = selfEnabled(fr.useImage);
        fr.useImage->setEnabled(false);
        Check2->setEnabled(false);
    } else {
        if (!SingleSheetApplied)
            return;
        SingleSheetApplied = false;
        Picture18->hide();
        for (QPushButton *b : {fr.load, fr.exportBtn, fr.addText, fr.editText, fr.delText, fr.color})
            b->setEnabled(true);
        fr.acquire->setEnabled(twainAvailable && twainAvailable());
        for (QPushButton *b : {fr.flipH, fr.flipV, fr.rotL, fr.rotR})
            b->setEnabled(SavedFrontButtonsEnabled);
        fr.useImage->setEnabled(SavedFrontCheckEnabled);
        Check2->setEnabled(true);
    }
}

void Form2::Check5_Click() { redrawFace(FaceDisk); }

void Form2::Check9_Click() { redrawFace(FaceDisk); }
