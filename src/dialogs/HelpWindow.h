#pragma once
// The program's help: one HTML page per language in the data folder's help/
// sub-folder, opened with the desktop's browser, or in the program's own help
// window when the desktop cannot open it.

#include <QString>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

// The help page of a language in the data folder `dataFolder` (with a
// trailing "/"): help/sleevewright-en.html or help/sleevewright-it.html.
QString HelpPageFile(const QString &dataFolder, bool italian);

// A window of the program showing a help page in a QTextBrowser: the page's
// own links (its contents list, its pictures) work inside it, addresses of
// the web go to the desktop. There is one such window, made on first use and
// owned by the window that first asked for it; showing it again loads the
// page asked for and raises it. A missing page shows a short note naming it.
// Escape closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static HelpWindow *showPage(const QString &page, QWidget *owner);
    // The window when it exists, else nullptr.
    static HelpWindow *instance();

    QTextBrowser *browser() const { return m_browser; }
    QString page() const { return m_page; }

protected:
    // Escape closes the window, as it closes the program's dialogs.
    void keyPressEvent(QKeyEvent *e) override;

private:
    explicit HelpWindow(QWidget *owner);
    void load(const QString &page);

    QTextBrowser *m_browser = nullptr;
    QString m_page;
};
