#include "editing/FaceOptions.h"

#include "document/DesignControls.h"
#include "document/FaceWidgets.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// A control's own Enabled state, whatever the state of its tab page (a value
// set by code while another tab is shown must not save the page's state).
bool selfEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// A widget's rectangle in the coordinates of `top`, one of its ancestors.
QRect rectIn(QWidget *top, QWidget *w)
{
    return QRect(w->parentWidget() == top ? w->pos() : w->parentWidget()->mapTo(top, w->pos()), w->size());
}
} // namespace

namespace editing {

void FaceOptionsController::install()
{
    // The front inner's source image spans the front inner's place on the tab,
    // up to the front view; the front's source image lies under the front
    // view. Double size spreads the front over both places and, when turned
    // off, puts the front view back at the right edge of the front inner's one.
    ImageControl *image3 = face(FaceInner).source, *image1 = face(FaceFront).source;
    const QRect inner = rectIn(w.owner, face(FaceInner).view), front = rectIn(w.owner, face(FaceFront).view);
    image3->setGeometry(inner.x(), inner.y(), front.x() - inner.x(), inner.height());
    image1->setGeometry(front);

    QObject *ctx = w.owner;
    for (int f = 0; f < FaceCount; ++f)
        QObject::connect(face(f).useImage, &QCheckBox::stateChanged, ctx, [this, f] { UseImage_Click(f); });
    QObject::connect(c.Check10, &QCheckBox::stateChanged, ctx, [this] { Check10_Click(); });
    QObject::connect(c.Check2, &QCheckBox::stateChanged, ctx, [this] { Check2_Click(); });
    QObject::connect(c.Check8, &QCheckBox::stateChanged, ctx, [this] { Check8_Click(); });
    QObject::connect(c.Check5, &QCheckBox::stateChanged, ctx, [this] { Check5_Click(); });
    QObject::connect(c.Check9, &QCheckBox::stateChanged, ctx, [this] { Check9_Click(); });
}

QVector<project::ShownRow> FaceOptionsController::designRows()
{
    QVector<QWidget *> mine{c.Check10, c.Check2, c.Check8, c.Check5, c.Check9};
    for (OptionFace &fc : c.faces)
        mine << fc.useImage << fc.source << fc.nameBox << fc.view << fc.work;
    return project::rowsShownBy(mine);
}

void FaceOptionsController::takeFromControls()
{
    LabelDocument &d = Doc();
    for (const project::ShownRow &r : designRows())
        project::takeRow(r, d);
    // The work pictures follow the views.
    for (int f = 0; f < FaceDisk; ++f)
        face(f).work->setBackColor(face(f).view->BackColor());
}

void FaceOptionsController::showDesign()
{
    // Row by row, each read from the document when its control is set (a
    // box's handler may change what later rows read).
    for (const project::ShownRow &r : designRows())
        project::showRow(r, Doc());
}

void FaceOptionsController::UseImage_Click(int face)
{
    if (face < 0 || face >= FaceCount)
        return;
    LabelDocument &d = Doc();
    OptionFace &fc = this->face(face);
    d.setUseImage(face, boxValue(fc.useImage));
    const bool use = d.useImageBox(face) != 0;
    setTag(fc.source, d.sourceTag(face));
    for (QPushButton *b : {fc.flipH, fc.flipV, fc.rotL, fc.rotR})
        b->setEnabled(use);
    w.redrawFace(face);
}

void FaceOptionsController::Check10_Click()
{
    Doc().setFrontEdge(boxValue(c.Check10));
    c.Line3->setVisible(Doc().frontEdge() == 1);
}

void FaceOptionsController::Check2_Click()
{
    OptionFace &in = face(FaceInner);
    OptionFace &fr = face(FaceFront);
    ImageControl *image3 = in.source, *image1 = fr.source;
    PictureBox *picture3 = in.view, *picture10 = fr.view, *picture11 = fr.work;
    QWidget *tab = picture10->parentWidget();
    QCheckBox *Check8 = c.Check8;
    LineControl *Line3 = c.Line3;
    Doc().setDoubleSize(boxValue(c.Check2));

    if (Doc().doubleSize() == 1) {
        if (DoubleSizeApplied)
            return;
        DoubleSizeApplied = true;
        image1->move(image3->x(), image1->y());
        picture10->move(picture3->x(), picture10->y());
        image1->resize(image1->width() * 2, image1->height());
        picture10->setOuterSize(picture10->Width() * 2, picture10->Height());
        picture11->setOuterSize(picture11->Width() * 2, picture11->Height());
        takeFaceSize(Doc(), FaceFront, *picture11);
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
        takeFaceSize(Doc(), FaceFront, *picture11);
        image1->move(image3->x() + image3->width(), image1->y());
        // Image1 lives on the window, the view on the tab page.
        picture10->move(tab->mapFrom(w.owner, image1->pos()).x(), picture10->y());
        picture3->show();
        in.load->setEnabled(true);
        in.acquire->setEnabled(scanner());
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
    w.redrawFace(FaceFront);
}

void FaceOptionsController::Check8_Click()
{
    OptionFace &fr = face(FaceFront);
    QWidget *Picture18 = c.Picture18;
    QCheckBox *Check2 = c.Check2;
    Doc().setSingleSheet(boxValue(c.Check8));
    if (Doc().singleSheet() == 1) {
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
        fr.acquire->setEnabled(scanner());
        for (QPushButton *b : {fr.flipH, fr.flipV, fr.rotL, fr.rotR})
            b->setEnabled(SavedFrontButtonsEnabled);
        fr.useImage->setEnabled(SavedFrontCheckEnabled);
        Check2->setEnabled(true);
    }
}

void FaceOptionsController::Check5_Click()
{
    Doc().setDiskEdge(boxValue(c.Check5));
    w.redrawFace(FaceDisk);
}

void FaceOptionsController::Check9_Click()
{
    Doc().setDiskMask(boxValue(c.Check9));
    w.redrawFace(FaceDisk);
}

} // namespace editing
