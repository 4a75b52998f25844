#pragma once
// The print preview window: the sheet at half size on a white page with a grey
// shadow, and a Close button. Kept hidden between previews; closing it through
// its frame destroys it and the next preview makes it afresh.

#include "document/FaceWidgets.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

class Form1 : public QDialog {
    Q_OBJECT
public:
    // The window, created hidden when `create` is set and it does not exist.
    static Form1 *instance(bool create);

    QPushButton *Command1 = nullptr; // Close
    PictureBox *Picture1 = nullptr;  // the page, in millimetres
    QWidget *Picture2 = nullptr;     // the page's shadow

    // Page size in twips.
    void setPageTwips(double width, double height);
    double pageWidthTwips() const { return m_pageW; }
    double pageHeightTwips() const { return m_pageH; }
    void clearPage();
    // Shows the window modally and returns when it is hidden or closed.
    void showModalPreview();

    void Command1_Click();

protected:
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    explicit Form1();
    void Form_Load();
    void Form_Paint();
    void Form_Unload();
    double m_pageW = 0, m_pageH = 0;
    bool m_destroy = false;
};
