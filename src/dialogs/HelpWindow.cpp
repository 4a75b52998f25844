/*
 * Shows a help page in a single reusable window. showPage() makes the window if there is none,
 * then loads the page and brings the window to the front. The window is tracked by a QPointer, so
 * it may be destroyed along with its owner, and the next call simply makes another.
 */
#include "dialogs/HelpWindow.h"

#include "model/Strings.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPointer<HelpWindow> &theWindow()
{
    static QPointer<HelpWindow> w;
    return w;
}

} // namespace

QString HelpPageFile(const QString &dataFolder, bool italianPage)
{
    return dataFolder + (italianPage ? QStringLiteral("help/sleevewright-it.html")
                                     : QStringLiteral("help/sleevewright-en.html"));
}

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing only hides the window, so the next showPage() finds it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(820, 640);
}

HelpWindow *HelpWindow::instance() { return theWindow(); }

void HelpWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

HelpWindow *HelpWindow::showPage(const QString &page, QWidget *owner)
{
    if (!theWindow())
        theWindow() = new HelpWindow(owner);
    HelpWindow *w = theWindow();
    w->setWindowTitle(ResString(1319));
    w->load(page);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// An existing file is loaded by its absolute path, which lets its relative links and pictures
// resolve. Otherwise the source is cleared and a note takes its place.
void HelpWindow::load(const QString &page)
{
    m_page = page;
    const QFileInfo fi(page);
    if (fi.isFile()) {
        m_browser->setSource(QUrl::fromLocalFile(fi.absoluteFilePath()));
        return;
    }
    m_browser->setSource(QUrl());
    const QString note = ResString(1320);
    // Both texts go in with one arg() call, so a "%1" inside the note or path is not replaced in
    // turn. The path is escaped to show literally.
    m_browser->setHtml(QStringLiteral("<p>%1</p><p><tt>%2</tt></p>").arg(note, page.toHtmlEscaped()));
}
