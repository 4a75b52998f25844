#pragma once
// The progress window of a quarter turn: a label, a progress bar and a Cancel
// button. Created on first use, only hidden afterwards.

#include <QWidget>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr; // Min 0, Max 100 when created
    QPushButton *Command1 = nullptr;      // Cancel

    // Cancel: asks the running turn to stop.
    void Command1_Click();

protected:
    // Closing the window through its frame while a turn runs counts as Cancel;
    // the turn hides the window when it ends.
    void closeEvent(QCloseEvent *e) override;

private:
    void Form_Load();
};
