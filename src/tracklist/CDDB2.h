#pragma once
// The server chooser of the CD database window: the servers of the database's
// site list (host and request path, and a description). OK takes the selected
// server: the "FREEDB Server" setting keeps it, and the CD database window
// takes it from address() (its caption shows it).

#include <QDialog>

class QPushButton;
class QTreeWidget;

class CDDB2 : public QDialog {
    Q_OBJECT
public:
    // `current` is the address in use.
    explicit CDDB2(const QString &current, QWidget *parent = nullptr);

    QTreeWidget *ListView1 = nullptr; // server, location
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The chosen address, or the one handed in when cancelled.
    QString address() const { return mAddress; }

    void OKButton_Click();
    void CancelButton_Click();

private:
    QString mAddress;
};
