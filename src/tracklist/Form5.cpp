/*
 * Lists the MP3 files of a folder as tickable rows and turns the ticked rows into text lines.
 * ShowMp3Dialog runs the one window modally and fetches the text that OK stored. A folder opened
 * in Dir1, or a changed file-name option, leads to rebuildRows, which reads each file's header and
 * tag and fills ListView1 afresh; TransferText later works from those rows alone. The constructor
 * builds the controls and connects their signals last. Form_Load must follow it, because the
 * column titles and the captions of the column boxes are set only there.
 */
#include "tracklist/Form5.h"

#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "document/Language.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "model/Mp3Info.h"

#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {
// Window design in twips; the screen shows 15 twips per pixel.
int px(double twips) { return int(std::lround(twips / 15.0)); }
// Each of the four values is rounded on its own: a width of 4850 twips is 323.33 pixels and
// becomes 323.
QRect rectOf(double left, double top, double width, double height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// The QPointer turns null by itself when the window is destroyed, so instance(), loaded() and
// unload() agree on whether there is one.
QPointer<Form5> &theDialog()
{
    static QPointer<Form5> p;
    return p;
}

// Row colours: titles from tags, titles made from file names.
const QColor TagColour(0x00, 0x00, 0x80);  // dark blue
const QColor NameColour(0x80, 0x00, 0x00); // dark red

// The list's columns and the ids of their headers.
enum Column { ColTitle, ColArtist, ColDuration, ColAlbum, ColGenre, ColYear, ColumnCount };
// Both arrays are indexed by Column, so a new or moved column needs the same change in each of
// them. The widths are twips: 800 for the duration becomes 53 pixels, which Form_Load may still
// widen.
constexpr int HeaderIds[ColumnCount] = {1096, 1097, 1098, 1133, 1101, 1134};
constexpr int HeaderWidths[ColumnCount] = {2880, 1440, 800, 1440, 1440, 1440};

// The tick is set before the constructor connects any signal, so the starting states do not set
// off a rebuild of the rows.
QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption, const QString &tag, const QRect &r,
                     bool ticked)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    setTag(c, tag);
    c->setGeometry(r);
    c->setChecked(ticked);
    return c;
}

// A child label shows its parent's background unless it fills its own, so the white Window colour
// needs setAutoFillBackground to be seen.
QLabel *makeLegend(QWidget *parent, const char *name, const QString &tag, const QColor &fore, const QRect &r)
{
    auto *l = new QLabel(tag, parent);
    l->setObjectName(QLatin1String(name));
    setTag(l, tag);
    l->setGeometry(r);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, fore);
    l->setPalette(pal);
    return l;
}
} // namespace

// The text is read only after OK: m_accepted outlives a later Cancel and would otherwise hand back
// the lines of an earlier opening.
QString ShowMp3Dialog()
{
    Form5 &f = Form5::instance();
    if (seam::execModal(&f) != QDialog::Accepted)
        return QString();
    return f.acceptedText();
}

// ---- folder list ----

FolderList::FolderList(QWidget *parent) : QListWidget(parent)
{
    // The path is copied out of the item first, because setPath clears the list and destroys the
    // item. Activating the folder that is already open does nothing, so its rows and ticks stay.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (!item)
            return;
        const QString p = item->data(Qt::UserRole).toString();
        if (p != openPath)
            setPath(p);
    });
}

// Every check and the reading of the subfolders come before the first change, so a refused folder
// leaves the list and openPath as they were. Besides being readable, the folder must be
// executable, which on Unix is the right to enter it.
bool FolderList::setPath(const QString &folder)
{
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable())
        return false;
    QDir dir(fi.absoluteFilePath());
    const QString clean = QDir::cleanPath(dir.absolutePath());
    dir.setPath(clean);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);

    openPath = clean;
    clear();
    // The ancestors from the root down to the open folder.
    QStringList chain;
    // Walks upwards and prepends, so /srv/music gives "/", "/srv", "/srv/music". A failing cdUp
    // ends the walk as the root does, which keeps the loop finite.
    for (QDir up(clean);; ) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    int depth = 0;
    QListWidgetItem *open = nullptr;
    for (const QString &p : std::as_const(chain)) {
        // The root has an empty fileName, so the first entry shows its whole path. Each level adds
        // two blanks: "/" has none, "srv" two, "music" four and the subfolders of music six.
        const QString name = depth == 0 ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        open = item;
        ++depth;
    }
    for (const QString &s : subs) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + s, this);
        item->setData(Qt::UserRole, dir.absoluteFilePath(s));
    }
    // The last ancestor, which is the open folder itself, becomes current before the signal goes
    // out, because rebuildRows asks currentFolder() which folder to list.
    setCurrentItem(open);
    emit pathChanged();
    return true;
}

// An entry can be current without having been opened, so this may differ from path(). Rows rebuilt
// after an option change follow the current entry.
QString FolderList::currentFolder() const
{
    if (const QListWidgetItem *item = currentItem())
        return item->data(Qt::UserRole).toString();
    return openPath;
}

// ---- the window ----

Form5 &Form5::instance()
{
    // The pointer is stored before Form_Load runs, and Form_Load runs once for each window made,
    // not at each opening.
    QPointer<Form5> &p = theDialog();
    if (!p) {
        p = new Form5;
        p->Form_Load();
    }
    return *p;
}

Form5 *Form5::loaded() { return theDialog().data(); }

// Deleting a null pointer does nothing, so this may be called with no window loaded. The folder,
// ticks and options go with the window.
void Form5::unload() { delete theDialog().data(); }

Form5::Form5() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("MP3 Info"));
    setFixedSize(px(10800), px(5910)); // room for the longer captions

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(rectOf(120, 120, 1935, 315));
    // "/" is put in by hand so that the box is never empty, and the contains() test keeps a root
    // from appearing twice.
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    // "/" sorts before the longer mount paths, which makes index 0 a fitting fallback when the
    // current folder's volume is not found below.
    std::sort(roots.begin(), roots.end());
    for (const QString &r : std::as_const(roots))
        Drive1->addItem(r, r);

    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(rectOf(120, 480, 1935, 3690));

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setProperty("Pattern", QStringLiteral("*.MP3"));
    File1->setGeometry(rectOf(7440, 4560, 495, 285));
    File1->hide();

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(rectOf(2160, 120, 8520, 4065));
    ListView1->setColumnCount(ColumnCount);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, px(HeaderWidths[c]));

    Frame1 = new QGroupBox(QStringLiteral("1102"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setTag(Frame1, QStringLiteral("1102"));
    Frame1->setGeometry(rectOf(165, 4260, 2700, 1560));
    // Their captions are the column headers, set when the window loads.
    Check3 = makeCheck(Frame1, "Check3", QString(), QString(), rectOf(120, 330, 1350, 285), true);
    Check4 = makeCheck(Frame1, "Check4", QString(), QString(), rectOf(120, 615, 1350, 285), false);
    Check5 = makeCheck(Frame1, "Check5", QString(), QString(), rectOf(120, 900, 1350, 285), true);
    Check6 = makeCheck(Frame1, "Check6", QString(), QString(), rectOf(120, 1185, 1350, 285), false);
    Check10 = makeCheck(Frame1, "Check10", QString(), QString(), rectOf(1500, 330, 1110, 285), false);
    Check11 = makeCheck(Frame1, "Check11", QString(), QString(), rectOf(1500, 615, 1110, 285), false);

    Check1 = makeCheck(this, "Check1", QStringLiteral("1094"), QStringLiteral("1094"), rectOf(3000, 4290, 4850, 285),
                       true);
    Check9 = makeCheck(this, "Check9", QStringLiteral("1130"), QStringLiteral("1130"), rectOf(3240, 4590, 4610, 285),
                       false);
    Check2 = makeCheck(this, "Check2", QStringLiteral("1095"), QStringLiteral("1095"), rectOf(3240, 4890, 4610, 285),
                       true);
    Check8 = makeCheck(this, "Check8", QStringLiteral("1129"), QStringLiteral("1129"), rectOf(3240, 5190, 4610, 285),
                       true);
    Check7 = makeCheck(this, "Check7", QStringLiteral("1103"), QStringLiteral("1103"), rectOf(3000, 5490, 4850, 285),
                       false);

    Label1 = makeLegend(this, "Label1", QStringLiteral("1131"), NameColour, rectOf(7950, 4305, 2730, 285));
    Label2 = makeLegend(this, "Label2", QStringLiteral("1132"), TagColour, rectOf(7950, 4605, 2730, 285));

    Command3 = new QPushButton(QStringLiteral("&OK"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    setTag(Command3, QString());
    Command3->setGeometry(rectOf(7950, 5265, 1335, 495));
    Command2 = new QPushButton(QStringLiteral("1044"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    setTag(Command2, QStringLiteral("1044"));
    Command2->setGeometry(rectOf(9345, 5265, 1335, 495));

    // The first opening shows the process's current folder and no rows yet.
    Dir1->setPath(QDir::currentPath());
    const QString root = QStorageInfo(Dir1->path()).rootPath();
    const int at = Drive1->findData(root.isEmpty() ? QStringLiteral("/") : root);
    Drive1->setCurrentIndex(at >= 0 ? at : 0);

    // Connected only now, so that setPath and setCurrentIndex above run no handler. Otherwise rows
    // would be read at once, and choosing the volume would replace the current folder by that
    // volume's root.
    connect(Drive1, &QComboBox::currentIndexChanged, this, &Form5::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &Form5::Dir1_Change);
    connect(Check1, &QCheckBox::stateChanged, this, &Form5::Check1_Click);
    connect(Check2, &QCheckBox::stateChanged, this, &Form5::rebuildRows);
    connect(Check8, &QCheckBox::stateChanged, this, &Form5::rebuildRows);
    connect(Check9, &QCheckBox::stateChanged, this, &Form5::rebuildRows);
    connect(Command3, &QPushButton::clicked, this, &Form5::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &Form5::Command2_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &Form5::ListView1_DblClick);
}

Form5::~Form5() = default;

// The order counts: the header texts come first, since both the column widths and the captions of
// the column boxes are taken from them.
void Form5::Form_Load()
{
    ApplyLanguage(this);
    QTreeWidgetItem *header = ListView1->headerItem();
    for (int c = 0; c < ColumnCount; ++c)
        header->setText(c, ResString(HeaderIds[c]));
    // A column is at least as wide as its title in this language and font
    // (a narrower one would cut the title short); a wider one stays.
    for (int c = 0; c < ColumnCount; ++c)
        ListView1->setColumnWidth(c, std::max(ListView1->columnWidth(c), ListView1->header()->sectionSizeHint(c)));
    // Pairs each box with its column by hand, because the numbers in the box names do not follow
    // the column order: Check6 is the genre and Check10 the album.
    const std::pair<QCheckBox *, int> boxes[] = {
        {Check3, ColTitle}, {Check4, ColArtist}, {Check5, ColDuration},
        {Check6, ColGenre}, {Check10, ColAlbum}, {Check11, ColYear},
    };
    for (const auto &[box, col] : boxes)
        box->setText(QLatin1Char('&') + header->text(col));
}

QString Form5::rowPath(const QTreeWidgetItem *row) { return row ? row->data(0, Qt::UserRole).toString() : QString(); }

// A successful setPath emits pathChanged, which rebuilds the rows; on failure the folder list and
// the rows stay and only the message appears.
void Form5::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    if (!Dir1->setPath(root))
        seam::MsgBox(ResString(1099), seam::vbCritical, ResString(1100), this);
}

void Form5::Dir1_Change() { rebuildRows(); }

// Greys out the three options that matter only for names made from files. They keep their ticks
// while disabled, and rebuildRows ignores them as long as Check1 is off.
void Form5::Check1_Click()
{
    const bool on = Check1->isChecked();
    Check2->setEnabled(on);
    Check8->setEnabled(on);
    Check9->setEnabled(on);
    rebuildRows();
}

QStringList Form5::Mp3FilesOf(const QString &folder)
{
    QDir dir(folder);
    // Without QDir::CaseSensitive the pattern matches any case; without
    // QDir::Hidden and QDir::System, hidden files and special files stay out.
    dir.setNameFilters({QStringLiteral("*.mp3")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    return dir.entryList();
}

// Starts from nothing each time: ticks the user removed are lost, and every new row begins ticked.
// File1 holds the sorted file names that the loop walks through.
void Form5::rebuildRows()
{
    const QString path = Dir1->currentFolder();
    File1->clear();
    File1->addItems(Mp3FilesOf(path));
    // Only the root already ends in a slash; adding another there would give "//song.mp3".
    const QString folder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');

    ListView1->clear();
    const bool useNames = Check1->isChecked();
    for (int i = 0; i < File1->count(); ++i) {
        const QString file = File1->item(i)->text();
        QString name = file;
        if (Check8->isChecked())
            name.replace(QLatin1Char('_'), QLatin1Char(' '));
        // The name filter lets through only names ending in ".mp3" in some case, so four
        // characters are the extension: "My_Song.mp3" becomes "My Song" with both options on.
        if (Check2->isChecked())
            name.chop(std::min<qsizetype>(4, name.size()));

        const std::unique_ptr<mp3::ByteSource> src = mp3::fileSource(folder + file);
        const mp3::Mp3Header head = mp3::readMp3Header(*src);
        const mp3::Mp3Tag tag = mp3::readId3Tag(*src);
        if (!head.readable || !tag.readable)
            continue; // gone or locked since the folder was listed

        // Stays null when the file gets no row, which is the case for a file without a tag while
        // Check1 is off. The tick and the path are set only when there is a row.
        QTreeWidgetItem *row = nullptr;
        auto addRow = [&](const QString &text, const QColor &colour) {
            row = new QTreeWidgetItem(ListView1);
            row->setText(ColTitle, text);
            for (int c = 0; c < ColumnCount; ++c)
                row->setForeground(c, colour);
        };
        if (!tag.found) {
            if (useNames) {
                addRow(name, NameColour);
                row->setText(ColDuration, head.MP3Duration);
            }
        } else {
            // The tag's title wins when file names are off, even if it is blank. With file names
            // on, it must hold text and Check9 must be off; a title starting with a NUL character
            // counts as empty. Artist, album, genre and year come from the tag in either case.
            if (!useNames || (!Check9->isChecked() && !tag.ID3Title.isEmpty() && tag.ID3Title.at(0) != QChar(0)))
                addRow(mp3::WithoutTrailingBlanks(tag.ID3Title), TagColour);
            else
                addRow(name, NameColour);
            row->setText(ColArtist, mp3::WithoutTrailingBlanks(tag.ID3Artist));
            row->setText(ColDuration, mp3::WithoutTrailingBlanks(head.MP3Duration));
            row->setText(ColAlbum, mp3::WithoutTrailingBlanks(tag.ID3Album));
            row->setText(ColGenre, mp3::WithoutTrailingBlanks(tag.ID3Genre));
            row->setText(ColYear, mp3::WithoutTrailingBlanks(tag.ID3Year));
        }
        if (row) {
            row->setCheckState(ColTitle, Qt::Checked);
            row->setData(0, Qt::UserRole, folder + file);
        }
    }
}

// Lines follow the row order and take their text from the cells, so they match what the window
// shows.
QString Form5::TransferText() const
{
    QString out;
    int n = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListView1->topLevelItem(i);
        if (row->checkState(ColTitle) != Qt::Checked)
            continue;
        if (Check7->isChecked()) {
            // Counts ticked rows only, so the numbers have no gaps: if the second of three rows is
            // unticked, the third is written as "02 - ".
            ++n;
            out += QStringLiteral("%1 - ").arg(n, 2, 10, QLatin1Char('0'));
        }
        // Empty before the first chosen column and a blank after it, so title "Song" and artist
        // "Band" give "Song Band" with no blank at either end.
        QString sep;
        auto put = [&](const QCheckBox *box, const QString &text) {
            if (!box->isChecked())
                return;
            out += sep + text;
            sep = QStringLiteral(" ");
        };
        put(Check3, mp3::WithoutTrailingBlanks(row->text(ColTitle)));
        put(Check4, mp3::WithoutTrailingBlanks(row->text(ColArtist)));
        put(Check5, row->text(ColDuration));
        put(Check6, row->text(ColGenre));
        put(Check10, row->text(ColAlbum));
        put(Check11, row->text(ColYear));
        if (!sep.isEmpty())
            out += QStringLiteral("\r\n");
    }
    return out;
}

// The lines are stored before accept() ends the modal run, since ShowMp3Dialog reads them right
// after it.
void Form5::Command3_Click()
{
    m_accepted = TransferText();
    accept();
}

void Form5::Command2_Click() { reject(); }

// The signal's item and column are not taken; the current row is used, and its full path goes to
// ShellOpen.
void Form5::ListView1_DblClick()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (const QTreeWidgetItem *row = ListView1->currentItem())
        ShellOpen(rowPath(row));
}
