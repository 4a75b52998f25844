#include "editing/FaceOptions.h"

#include "document/DesignControls.h"
#include "document/FaceWidgets.h"

#include <QCheckBox>
#include <QPushButton>

#include <utility>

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
    ImageControl *image3 = face(Face::Inner).source, *image1 = face(Face::Front).source;
    const QRect inner = rectIn(w.owner, face(Face::Inner).view), front = rectIn(w.owner, face(Face::Front).view);
    image3->setGeometry(inner.x(), inner.y(), front.x() - inner.x(), inner.height());
    image1->setGeometry(front);

    m_binding = std::make_unique<project::DesignBinding>(designRows(), m_doc);
    m_laidOut = current();
    // After the binding's own listeners: the boxes show the value first.
    DocumentSignals *sig = m_doc.signalSource();
    QObject *ctx = m_binding.get();
    QObject::connect(sig, &DocumentSignals::faceChanged, ctx, [this] { follow(); });
    QObject::connect(sig, &DocumentSignals::sheetOptionsChanged, ctx, [this] { follow(); });
}

QVector<project::ShownRow> FaceOptionsController::designRows()
{
    QVector<QWidget *> mine{c.Check10, c.Check2, c.Check8, c.Check5, c.Check9};
    for (OptionFace &fc : c.faces)
        mine << fc.useImage << fc.source << fc.nameBox << fc.view << fc.work;
    mine << c.bound;
    return project::rowsShownBy(mine);
}

void FaceOptionsController::takeFromControls()
{
    m_taking = true;
    project::takeRows(designRows(), m_doc, m_binding.get());
    // The work pictures follow the views.
    for (Face f : {Face::Inner, Face::Front, Face::Back})
        face(f).work->setBackColor(face(f).view->BackColor());
    m_taking = false;
    m_laidOut = current();
}

void FaceOptionsController::showDesign()
{
    if (m_binding)
        m_binding->showAll();
    else
        for (const project::ShownRow &r : designRows())
            project::showRow(r, m_doc);
    follow();
}

FaceOptionsController::LaidOut FaceOptionsController::current() const
{
    LaidOut v;
    for (Face f : AllFaces)
        v.useImage[f] = m_doc.useImageBox(f);
    v.frontEdge = m_doc.frontEdge();
    v.doubleSize = m_doc.doubleSize();
    v.singleSheet = m_doc.singleSheet();
    return v;
}

void FaceOptionsController::follow()
{
    if (m_taking || !m_binding)
        return;
    // Taken first: a layout step that changes the document (the front's
    // size) comes back here with nothing left to do.
    const LaidOut now = current();
    const LaidOut was = std::exchange(m_laidOut, now);
    for (Face f : AllFaces)
        if (now.useImage[f] != was.useImage[f])
            useImageLaidOut(f);
    if (now.frontEdge != was.frontEdge)
        c.Line3->setVisible(now.frontEdge == 1); // the fold line
    if (now.doubleSize != was.doubleSize)
        doubleSizeLaidOut();
    if (now.singleSheet != was.singleSheet)
        singleSheetLaidOut();
    // The faces these change are redrawn by the document's change itself.
}

void FaceOptionsController::useImageLaidOut(Face face)
{
    OptionFace &fc = this->face(face);
    const bool use = m_doc.useImageBox(face) != 0;
    for (QPushButton *b : {fc.flipH, fc.flipV, fc.rotL, fc.rotR})
        b->setEnabled(use);
}

void FaceOptionsController::doubleSizeLaidOut()
{
    OptionFace &in = face(Face::Inner);
    OptionFace &fr = face(Face::Front);
    ImageControl *image3 = in.source, *image1 = fr.source;
    PictureBox *picture3 = in.view, *picture10 = fr.view, *picture11 = fr.work;
    QWidget *tab = picture10->parentWidget();
    QCheckBox *Check8 = c.Check8;
    LineControl *Line3 = c.Line3;

    if (m_doc.doubleSize() == 1) {
        if (DoubleSizeApplied)
            return;
        DoubleSizeApplied = true;
        image1->move(image3->x(), image1->y());
        picture10->move(picture3->x(), picture10->y());
        image1->resize(image1->width() * 2, image1->height());
        picture10->setOuterSize(picture10->Width() * 2, picture10->Height());
        picture11->setOuterSize(picture11->Width() * 2, picture11->Height());
        takeFaceSize(m_doc, Face::Front, *picture11);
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
        takeFaceSize(m_doc, Face::Front, *picture11);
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
}

void FaceOptionsController::singleSheetLaidOut()
{
    OptionFace &fr = face(Face::Front);
    QWidget *Picture18 = c.Picture18;
    QCheckBox *Check2 = c.Check2;
    if (m_doc.singleSheet() == 1) {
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

} // namespace editing
