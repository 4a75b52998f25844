/*
 * Keeps one preview window alive between previews and fits it around whatever page size it is
 * given. The caller obtains it from instance(), sets the page size, clears and draws the page,
 * then calls showModalPreview(). Hiding through the button or Esc leaves the object for reuse,
 * while closing through the frame marks it for deletion once the modal call returns.
 */
#include "printing/Form1.h"
#include "model/AppState.h"

#include "dialogs/DialogSeam.h"
#include "model/LabelDocument.h"
#include "document/Language.h"
#include "model/Strings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {
// The QPointer turns null by itself when the window is deleted, so a stale address is not
// returned.
QPointer<Form1> &theWindow()
{
    static QPointer<Form1> w;
    return w;
}
} // namespace

Form1 *Form1::instance(bool create)
{
    if (!theWindow() && create) {
        theWindow() = new Form1();
        theWindow()->Form_Load();
    }
    return theWindow();
}

Form1::Form1()
{
    setObjectName(QStringLiteral("Form1"));
    setTag(this, QStringLiteral("1061"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    Command1 = new QPushButton(QStringLiteral("1040"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    setTag(Command1, QStringLiteral("1040"));
    Command1->setGeometry(tw(120), tw(60), tw(915), tw(315));
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    QPalette pal = Picture2->palette();
    // The desktop's button-shadow colour: dark enough to show on the window's own grey.
    pal.setColor(QPalette::Window, palette().color(QPalette::Shadow));
    Picture2->setPalette(pal);
    // The shadow starts 120 twips right of and below the page's 60, 480, which leaves a strip
    // showing along two edges.
    Picture2->move(tw(180), tw(600));
    Picture1 = new PictureBox(this, 15.0, 0.0);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->surface().setScaleMode(DrawSurface::Millimeters);
    Picture1->setBackColor(0xFFFFFF);
    Picture1->setLeftTop(60, 480);
    Picture1->raise();
}

void Form1::Form_Load()
{
    App().DialogOpen = true;
    ApplyLanguage(this);
}

void Form1::setPageTwips(double width, double height)
{
    m_pageW = width;
    m_pageH = height;
    Picture1->setOuterSize(width / TwipsPerMmExact, height / TwipsPerMmExact);
    Form_Paint();
}

void Form1::clearPage()
{
    Picture1->surface().Cls();
    Picture1->surface().flush();
    Picture1->update();
}

void Form1::Form_Paint()
{
    Picture2->resize(Picture1->width(), Picture1->height());
    const int w = 2 * Picture2->x() + Picture2->width();
    const int h = Picture2->y() + Picture2->height() + tw(400);
    // This also runs from paintEvent, so size and position are set only when they differ;
    // otherwise a paint could keep causing further ones.
    if (size() != QSize(w, h))
        setFixedSize(w, h);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        const QPoint at(g.width() / 2 - w / 2, g.height() / 2 - h / 2);
        if (pos() != at)
            move(at);
    }
}

void Form1::paintEvent(QPaintEvent *e)
{
    Form_Paint();
    QDialog::paintEvent(e);
}

void Form1::Command1_Click()
{
    hide();
    App().DialogOpen = false;
}

void Form1::reject()
{
    // Esc and the seam's closing both mean Close.
    Command1_Click();
    QDialog::reject();
}

void Form1::Form_Unload() { App().DialogOpen = false; }

void Form1::closeEvent(QCloseEvent *e)
{
    // Closed through the frame: the window goes, the next preview makes a new one.
    Form_Unload();
    m_destroy = true;
    e->accept();
    // Calling done() directly bypasses the overridden reject(), which would take the button's
    // path.
    QDialog::done(QDialog::Rejected);
}

void Form1::showModalPreview()
{
    setModal(true);
    Form_Paint();
    seam::execModal(this);
    if (m_destroy) {
        // deleteLater() leaves the object alive until control returns to an event loop, so the
        // pointer is cleared first and instance() cannot hand out the dying window.
        theWindow() = nullptr;
        deleteLater();
    }
}
