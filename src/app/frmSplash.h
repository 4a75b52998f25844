#pragma once
// The splash window. Without its Close button it greets the start and closes
// itself after three seconds or on a click or key.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *imgLogo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblLicenseTo = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1 = nullptr; // Close (about role)
    QPushButton *Command2 = nullptr; // Version check (about role)
    QTimer *Timer1 = nullptr;

    bool splashRole() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};

// The text of the splash's version line: "Version 2.1.8e".
QString splashVersionText();
