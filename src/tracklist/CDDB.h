#pragma once
// The CD database window: reads the disc in a CD drive, asks a CD database
// server (CDDB over HTTP) for its album data and track titles, shows them, and
// on OK hands them back as the text that replaces the caller's. A Server List button lets
// the user pick another server, which the "FREEDB Server" setting keeps.
//
// Shown by ShowCddbDialog, created for each showing and destroyed after it.

#include "tracklist/CddbClient.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

class CDDB : public QDialog {
    Q_OBJECT
public:
    // Builds the window and runs its load: the server from the settings, the
    // drive list (a "CD unit not found!" message when there is none).
    explicit CDDB(QWidget *parent = nullptr);
    ~CDDB() override;

    // Where the drive list comes from (CdDrives by default; tests name images).
    static std::function<QStringList()> &drivesSource();

    QComboBox *cboLecteurCD = nullptr;  // CD drives; typing is swallowed
    QPushButton *btnCodeID = nullptr;   // Read
    QLabel *Label1 = nullptr;           // status line
    QPlainTextEdit *txtRecu = nullptr;  // hidden: the raw text of the last reply
    QLineEdit *txtArtista = nullptr;
    QLineEdit *txtAlbum = nullptr;
    QLineEdit *txtAnno = nullptr;       // year
    QLineEdit *txtGenre = nullptr;
    QLabel *Label2[4] = {};             // captions: artist, title, year, genre
    QTreeWidget *ListView1 = nullptr;   // tracks: title (checkable) and duration
    QPushButton *Command1 = nullptr;    // OK
    QPushButton *Command2 = nullptr;    // Cancel
    QPushButton *Command3 = nullptr;    // Server List
    QGroupBox *Frame1 = nullptr;        // drive
    QGroupBox *Frame2 = nullptr;        // album
    QGroupBox *Frame3 = nullptr;        // tracks
    cddb::CddbClient *inetConnexion = nullptr;

    QString mServerURL;
    QStringList mHelloWords; // user, host, client name and version
    QString mHello;          // the hello part of every request, as sent
    QString mCategory;
    QString mDiscID;
    QString mQuery;
    QVector<cddb::TrackEntry> mTrackTable;

    // Whether a drive is listed; without one the window is not shown.
    bool usable() const;
    // The text OK put together (lines separated by CR LF); empty before OK.
    QString newText() const { return mNewText; }

    // Takes `address` as the server: the field and the caption.
    void setServer(const QString &address);

    void btnCodeID_Click(); // Read
    void Command1_Click();  // OK
    void Command2_Click();  // Cancel
    void Command3_Click();  // Server List

    // The category and disc id of the entry to read; none when the query failed.
    std::optional<QPair<QString, QString>> QueryDisc(const QString &Query);
    void ReadEntry(const QString &Category, const QString &DiscID);
    void GetSites();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void Form_Load();
    // Shows the status text `id` of a reply; a reply that could not be read
    // gets a message box as well. Nothing for 0.
    void showReplyStatus(int id);
    // Fetches `url`; on a transfer failure shows the error and returns none.
    std::optional<QString> fetch(const QUrl &url);

    QString mNewText;
    bool mClosing = false;
};

// Shows the CD database window modally. On OK returns the album data and the
// ticked tracks (lines separated by CR LF), which replace the caller's whole
// text; none when it was cancelled. Without a CD drive only the "CD unit not
// found!" message appears (and none is returned).
std::optional<QString> ShowCddbDialog();
