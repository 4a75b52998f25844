#pragma once
// The server chooser of the CD database window: the servers of the database's
// site list (host and request path, and a description). OK takes the selected
// server: the CD database window's caption shows it and the "FREEDB Server"
// setting keeps it.

#include <QDialog>

class CDDB;
class QPushButton;
class QTreeWidget;

class CDDB2 : public QDialog {
    Q_OBJECT
public:
    // `owner` is the CD database window whose caption follows the choice (may
    // be null); `current` the address in use.
    CDDB2(CDDB *owner, const QString &current, QWidget *parent = nullptr);

    QTreeWidget *ListView1 = nullptr; // server, location
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The chosen address, or the one handed in when cancelled.
    QString address() const { return mAddress; }

    void OKButton_Click();
    void CancelButton_Click();

private:
    CDDB *mOwner = nullptr;
    QString mAddress;
};
