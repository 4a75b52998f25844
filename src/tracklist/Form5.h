#pragma once
// The MP3 track-list window: the MP3 files of one folder as rows with their
// title (from the tag, or made from the file name), artist, duration, album,
// genre and year, each with a tick box. OK hands back one line per ticked
// row, with the chosen columns, for the caller to append to its text.
//
// One instance for the whole run, created at its first opening; OK, Cancel
// and the window frame only hide it, so the folder, the rows with their ticks
// and the options stay for the next opening.

#include <QDialog>
#include <QListWidget>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Shows the MP3 window modally. Returns the lines its OK put together (each
// ending in CR LF); empty when it was cancelled or nothing was ticked.
QString ShowMp3Dialog();

// The folder list: the open folder's ancestors from the root down to it, then
// its subfolders. Activating an entry (double click, Enter) opens it.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    // The open folder (absolute, clean).
    QString path() const { return openPath; }
    // Opens a folder; false (and nothing changes) when it cannot be listed.
    bool setPath(const QString &folder);
    // The folder of the current entry; the open folder when there is none.
    QString currentFolder() const;

signals:
    void pathChanged();

private:
    QString openPath;
};

class Form5 : public QDialog {
    Q_OBJECT
public:
    static Form5 &instance();
    static Form5 *loaded();
    static void unload();

    ~Form5() override;

    QComboBox *Drive1 = nullptr;   // the mounted volumes; item data = root folder
    FolderList *Dir1 = nullptr;
    QListWidget *File1 = nullptr;  // the folder's MP3 files (hidden; the program's own list)
    QTreeWidget *ListView1 = nullptr;
    QGroupBox *Frame1 = nullptr;   // "Transfer to text"
    QCheckBox *Check3 = nullptr;   // column Title
    QCheckBox *Check4 = nullptr;   // column Artist
    QCheckBox *Check5 = nullptr;   // column Duration
    QCheckBox *Check6 = nullptr;   // column Genre
    QCheckBox *Check10 = nullptr;  // column Album
    QCheckBox *Check11 = nullptr;  // column Year
    QCheckBox *Check1 = nullptr;   // use the file name for files without a tag
    QCheckBox *Check9 = nullptr;   // always the file name
    QCheckBox *Check2 = nullptr;   // trim the extension
    QCheckBox *Check8 = nullptr;   // underscores to blanks
    QCheckBox *Check7 = nullptr;   // track numbers
    QLabel *Label1 = nullptr;      // legend "File name"
    QLabel *Label2 = nullptr;      // legend "MP3 Tag"
    QPushButton *Command3 = nullptr; // OK
    QPushButton *Command2 = nullptr; // Cancel

    // A row's full path (its Tag).
    static QString rowPath(const QTreeWidgetItem *row);

    // Handlers.
    void Drive1_Change();
    void Dir1_Change();
    void Check1_Click();
    void Command3_Click(); // OK
    void Command2_Click(); // Cancel
    void ListView1_DblClick();

    // The MP3 files of a folder in list order: "*.mp3" in any case, no hidden files.
    static QStringList Mp3FilesOf(const QString &folder);
    // The lines OK hands back for the current rows and options.
    QString TransferText() const;
    // The lines the last OK handed back.
    QString acceptedText() const { return m_accepted; }

private:
    Form5();
    void Form_Load();
    void rebuildRows();

    QString m_accepted;
};
