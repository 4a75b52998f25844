#pragma once
// The category chooser of the CD database window: one line per database entry
// that matches the disc (category, disc id and title); OK hands back the
// selected line.

#include <QDialog>

class QListWidget;
class QPushButton;

class CDDB1 : public QDialog {
    Q_OBJECT
public:
    explicit CDDB1(QWidget *parent = nullptr);

    QListWidget *lstCategories = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The line handed back by OK; empty when cancelled.
    QString chosen() const { return mChosen; }

    void OKButton_Click();
    void CancelButton_Click();

private:
    QString mChosen;
};
