/*
 * Looks up the CD in a drive on a CDDB server and turns the entry into text for the caller. The
 * read button computes the disc's query, QueryDisc() gets a category and disc id for it, and
 * ReadEntry() fetches that entry and fills the boxes and the track list. Every request runs
 * through fetch(), which holds its caller until the reply is in and reports transfer errors
 * itself, so callers just stop on an empty result. Command1_Click() builds the text from what the
 * controls show, and ShowCddbDialog() returns it.
 */
#include "tracklist/CDDB.h"
#include "model/AppState.h"

#include "model/Registry.h"
#include "dialogs/DialogSeam.h"
#include "document/FaceWidgets.h"
#include "model/LabelDocument.h"
#include "document/Language.h"
#include "document/InternetState.h"
#include "model/SharedProcs.h"
#include "model/Strings.h"
#include "tracklist/CDDB1.h"
#include "tracklist/CDDB2.h"
#include "tracklist/CdInfo.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The hourglass for the time of a request.
class WaitCursor {
public:
    // Override cursors are stacked, so each one set here needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        // fetch() restores early, before a message box can appear; the flag keeps the destructor
        // from then taking a second cursor off the stack.
        if (on) {
            QApplication::restoreOverrideCursor();
            on = false;
        }
    }

private:
    bool on = true;
};

QPushButton *button(QWidget *parent, const char *name, const QString &tag, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    setTag(b, tag);
    return b;
}

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Length of the blank track table that a new dialog and each read start with; a good reply
// replaces it with a table of its own.
constexpr int FirstTrackTable = 31;

// A value for a one-line box or row: a line break of an entry becomes a blank,
// so each track stays one line of the text OK builds.
QString oneLine(QString text)
{
    // The pair goes first so that it becomes one blank: "A\r\nB" gives "A B", while replacing the
    // single characters first would give two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

std::function<QStringList()> &CDDB::drivesSource()
{
    // Returned by reference, so a caller can put another source of drive names in its place before
    // a dialog is built. Form_Load() takes an empty function as no drives.
    static std::function<QStringList()> f = [] { return CdDrives(); };
    return f;
}

CDDB::CDDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDDB"));
    setTag(this, QStringLiteral("1148"));
    setWindowTitle(QStringLiteral("1148"));
    resize(560, 560);

    inetConnexion = new cddb::CddbClient(this);

    Frame1 = new QGroupBox(QStringLiteral("1139"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    setTag(Frame1, QStringLiteral("1139"));
    cboLecteurCD = new QComboBox(Frame1);
    cboLecteurCD->setObjectName(QStringLiteral("cboLecteurCD"));
    cboLecteurCD->setEditable(false);
    cboLecteurCD->installEventFilter(this);
    btnCodeID = button(Frame1, "btnCodeID", QStringLiteral("1140"), QStringLiteral("1140"));
    auto *driveRow = new QHBoxLayout(Frame1);
    driveRow->addWidget(cboLecteurCD, 1);
    driveRow->addWidget(btnCodeID);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, QString());
    // Keeps the raw text of the last reply. It is hidden and in no layout, so it takes no room in
    // the window.
    txtRecu = new QPlainTextEdit(this);
    txtRecu->setObjectName(QStringLiteral("txtRecu"));
    txtRecu->setReadOnly(true);
    txtRecu->hide();

    Frame2 = new QGroupBox(QStringLiteral("1141"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    setTag(Frame2, QStringLiteral("1141"));
    auto *album = new QGridLayout(Frame2);
    // In step with boxes[] below: row 0 pairs 1144 with the artist, row 1 pairs 1142 with the
    // album, then the year and the genre.
    const int ids[4] = {1144, 1142, 1143, 1145};
    txtArtista = box(Frame2, "txtArtista");
    txtAlbum = box(Frame2, "txtAlbum");
    txtAnno = box(Frame2, "txtAnno");
    txtGenre = box(Frame2, "txtGenre");
    QLineEdit *boxes[4] = {txtArtista, txtAlbum, txtAnno, txtGenre};
    for (int i = 0; i < 4; ++i) {
        Label2[i] = new QLabel(QString::number(ids[i]), Frame2);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setProperty("Index", i);
        setTag(Label2[i], QString::number(ids[i]));
        album->addWidget(Label2[i], i, 0);
        album->addWidget(boxes[i], i, 1);
    }

    Frame3 = new QGroupBox(QStringLiteral("1146"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    setTag(Frame3, QStringLiteral("1146"));
    ListView1 = new QTreeWidget(Frame3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setRootIsDecorated(false);
    QTreeWidgetItem *header = ListView1->headerItem();
    header->setText(0, QStringLiteral("1096"));
    // A header column is not a QObject and cannot carry a Tag property, so its text id is kept as
    // item data.
    header->setData(0, Qt::UserRole, 1096);
    header->setText(1, QStringLiteral("1098"));
    header->setData(1, Qt::UserRole, 1098);
    ListView1->header()->resizeSection(0, 380);
    auto *tracks = new QVBoxLayout(Frame3);
    tracks->addWidget(ListView1);

    Command1 = button(this, "Command1", QString(), QStringLiteral("OK"));
    Command2 = button(this, "Command2", QStringLiteral("1044"), QStringLiteral("1044"));
    Command3 = button(this, "Command3", QStringLiteral("1147"), QStringLiteral("1147"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Command3);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Frame1);
    lay->addWidget(Label1);
    lay->addWidget(Frame2);
    lay->addWidget(Frame3, 1);
    lay->addLayout(buttons);

    connect(btnCodeID, &QPushButton::clicked, this, &CDDB::btnCodeID_Click);
    connect(Command1, &QPushButton::clicked, this, &CDDB::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &CDDB::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &CDDB::Command3_Click);

    // Has to come last, since it fills the controls made above. It runs within the constructor, so
    // the message about missing drives appears before the dialog itself does.
    Form_Load();
}

CDDB::~CDDB() = default;

void CDDB::Form_Load()
{
    App().DialogOpen = true;
    ApplyLanguage(this);
    mServerURL = GetRegValue(QString::fromLatin1(cddb::ServerSetting), QString::fromLatin1(cddb::DefaultServer));

    const QStringList drives = drivesSource() ? drivesSource()() : QStringList();
    cboLecteurCD->addItems(drives);
    if (drives.isEmpty())
        seam::MsgBox(ResString(1149), seam::vbCritical, ResString(1100));
    else
        cboLecteurCD->setCurrentIndex(0);

    // Follows ApplyLanguage() so that the title with the server address in brackets is the one
    // that stays.
    setServer(mServerURL);
    mHelloWords = cddb::helloWords(GetRegValue(QString::fromLatin1(cddb::UserSetting), QString()),
                                   GetRegValue(QString::fromLatin1(cddb::HostSetting), QString()));
    mHello = QStringLiteral("&hello=") + mHelloWords.join(QLatin1Char('+')) + QStringLiteral("&proto=")
             + QString::number(cddb::ProtocolLevel);
    txtRecu->clear();
    mTrackTable = QVector<cddb::TrackEntry>(FirstTrackTable);
}

bool CDDB::usable() const { return cboLecteurCD->count() > 0; }

void CDDB::setServer(const QString &address)
{
    mServerURL = address;
    setWindowTitle(ResString(1148) + QStringLiteral(" [") + mServerURL + QStringLiteral("]"));
}

bool CDDB::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into the drive list is swallowed; arrows and the like still work.
    if (watched == cboLecteurCD && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(event)->text().isEmpty()
        && static_cast<QKeyEvent *>(event)->text().front().isPrint())
        return true;
    return QDialog::eventFilter(watched, event);
}

void CDDB::done(int r)
{
    // Closing cancels a running transfer.
    mClosing = true;
    // accept() and reject() both end in done(), so either one stops a transfer. mClosing is set
    // before the abort so that the waiting fetch() finds it set and shows no error for a window
    // that is closing.
    inetConnexion->abort();
    QDialog::done(r);
}

std::optional<QString> CDDB::fetch(const QUrl &url)
{
    // While the request waits, only Cancel and closing the window do anything.
    const bool readOn = Frame1->isEnabled(), sitesOn = Command3->isEnabled(), okOn = Command1->isEnabled();
    // The earlier states were noted above and are put back afterwards, so a control that was
    // already disabled is not switched on by a request. Command2 is left enabled as the way to
    // cancel.
    Frame1->setEnabled(false);
    Command3->setEnabled(false);
    Command1->setEnabled(false);
    WaitCursor wait;
    // Window events are still handled during this call, so the dialog may have been closed by the
    // time it returns; hence the test of mClosing below.
    const cddb::CddbClient::Outcome o = inetConnexion->get(url);
    wait.restore();
    Frame1->setEnabled(readOn);
    Command3->setEnabled(sitesOn);
    Command1->setEnabled(okOn);
    if (!o.ok) {
        // A cancelled request or a closing window returns empty without a message; other failures
        // go to both the label and a box.
        if (!mClosing && !o.cancelled) {
            // The host and what went wrong; the whole request address says no more.
            QString host = url.host();
            // QUrl::port() is -1 when the address names no port. With port 8880 the text reads
            // "host:8880: error"; without a host only the error is shown.
            if (url.port() > 0)
                host += QLatin1Char(':') + QString::number(url.port());
            const QString failure = host.isEmpty() ? o.error : host + QStringLiteral(": ") + o.error;
            Label1->setText(failure);
            seam::MsgBox(ResString(1100) + QStringLiteral(": ") + failure, seam::vbCritical, ResString(1100), this);
        }
        return std::nullopt;
    }
    return o.body;
}

void CDDB::showReplyStatus(int id)
{
    // An id of 0 means there is nothing to report and leaves the label as it is.
    if (!id)
        return;
    Label1->setText(ResString(id));
    // Other states are shown in the label alone; a reply that could not be read also gets a
    // message box.
    if (id == cddb::UnreadableReplyId)
        seam::MsgBox(ResString(id), seam::vbCritical, ResString(1100), this);
}

void CDDB::btnCodeID_Click()
{
    // Events are handled while a request waits, so this may be called again before the first one
    // is done; a second request is not started.
    if (inetConnexion->busy())
        return;
    if (!InternetConnected()) {
        seam::MsgBox(ResString(1137), seam::vbCritical, QString(), this);
        return;
    }
    clsCdInfo cd;
    // Init() comes before the disc id and the query are asked for, as both describe the disc in
    // the chosen drive.
    cd.Init(cboLecteurCD->currentText());
    Label1->setText(ResString(1151));
    mDiscID = cd.DiscID();
    mQuery = cd.QueryString();
    const std::optional<QPair<QString, QString>> entry = QueryDisc(mQuery);
    if (!entry)
        return;
    mCategory = entry->first;
    // The id of the matched entry replaces the one computed from the disc. The two can differ when
    // the user picked from a list of matches, and the entry is filed under the server's id.
    mDiscID = entry->second;
    ReadEntry(mCategory, mDiscID);
}

std::optional<QPair<QString, QString>> CDDB::QueryDisc(const QString &Query)
{
    // No query, no request. An empty result also stands for a failed request, a cancelled choice
    // or a reply without a match; messages have been given here by then, so the caller just
    // returns.
    if (Query.isEmpty())
        return std::nullopt;
    Label1->setText(ResString(1152));
    const std::optional<QString> reply = fetch(cddb::queryUrl(mServerURL, Query, mHelloWords));
    if (!reply)
        return std::nullopt;
    Label1->clear();
    txtRecu->setPlainText(*reply);
    const cddb::QueryResult r = cddb::parseQueryReply(*reply, Query);
    switch (r.kind) {
    case cddb::QueryResult::Exact:
        return qMakePair(r.category, r.discId);
    case cddb::QueryResult::Choose: {
        CDDB1 chooser(this);
        chooser.lstCategories->addItems(r.matches);
        // The first match is preselected, so OK works without a click in the list.
        chooser.lstCategories->setCurrentRow(0);
        if (seam::execModal(&chooser) != QDialog::Accepted || chooser.chosen().isEmpty())
            return std::nullopt;
        return cddb::matchChoice(chooser.chosen());
    }
    case cddb::QueryResult::Failed:
        break;
    }
    // Reached only through the Failed case, as the other two return from within the switch.
    showReplyStatus(r.statusId);
    return std::nullopt;
}

void CDDB::ReadEntry(const QString &Category, const QString &DiscID)
{
    if (Category.isEmpty() || DiscID.isEmpty())
        return;
    // The old tracks go before the request, so after a failure the list is empty and does not show
    // another disc's tracks. The album boxes keep their text until a reply brings new values.
    ListView1->clear();
    txtRecu->clear();
    Label1->setText(ResString(1157));
    const std::optional<QString> reply = fetch(cddb::readUrl(mServerURL, Category, DiscID, mHelloWords));
    if (!reply)
        return;
    Label1->clear();
    txtRecu->setPlainText(*reply);
    mTrackTable = QVector<cddb::TrackEntry>(FirstTrackTable);

    const cddb::ReadResult r = cddb::parseReadReply(*reply);
    // The boxes are filled before r.ok is tested: whatever a faulty reply did contain is still
    // shown, and a value it lacks leaves its box unchanged.
    if (r.haveTitle) {
        txtArtista->setText(oneLine(r.artist));
        txtAlbum->setText(oneLine(r.album));
    }
    if (r.haveYear)
        txtAnno->setText(r.year);
    if (r.haveGenre)
        txtGenre->setText(r.genre);
    if (!r.ok) {
        showReplyStatus(r.statusId);
        return;
    }
    mTrackTable = r.tracks;
    Label1->clear();
    const QString drive = cboLecteurCD->currentText();
    // lastIndex is the index of the last track, not a count: 11 gives 12 rows. The second test
    // keeps the loop within the table, and a negative lastIndex gives no rows.
    for (int i = 0; i <= r.lastIndex && i < mTrackTable.size(); ++i) {
        auto *row = new QTreeWidgetItem(ListView1);
        row->setText(0, oneLine(mTrackTable[i].Title));
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Rows start checked; those the user unchecks are left out of the text that OK builds.
        row->setCheckState(0, Qt::Checked);
        // The length is asked of the drive, not taken from the reply. Tracks count from 1 there,
        // so row 0 asks for track 1.
        row->setText(1, CdTrackLength(drive, i + 1));
    }
}

void CDDB::GetSites()
{
    if (inetConnexion->busy())
        return;
    txtRecu->clear();
    Label1->setText(ResString(1163));
    const std::optional<QString> reply = fetch(cddb::sitesUrl(mServerURL, mHelloWords));
    if (!reply)
        return;
    Label1->clear();
    txtRecu->setPlainText(*reply);
    const cddb::SitesResult r = cddb::parseSitesReply(*reply);
    if (!r.ok) {
        showReplyStatus(r.statusId);
        return;
    }
    CDDB2 chooser(mServerURL, this);
    for (const cddb::SiteRow &site : r.rows) {
        auto *row = new QTreeWidgetItem(chooser.ListView1);
        row->setText(0, site.server);
        row->setText(1, site.description);
    }
    seam::execModal(&chooser);
    // The result of the chooser is not tested: address() is taken however it was closed. The
    // address then serves the later requests of this dialog.
    setServer(chooser.address());
}

void CDDB::Command1_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    // The order is album, year, artist, genre, then a blank line. An empty box still gives its
    // line, so the tracks begin at the sixth line in every case.
    QString text = txtAlbum->text() + crlf + txtAnno->text() + crlf + txtArtista->text() + crlf + txtGenre->text()
                   + crlf + crlf;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListView1->topLevelItem(i);
        // A checked row "Song" with length "3:45" adds the line "Song 3:45".
        if (row->checkState(0) == Qt::Checked)
            text += row->text(0) + QLatin1Char(' ') + row->text(1) + crlf;
    }
    mNewText = text;
    accept();
}

// reject() leads to done(), so Cancel also ends a request that is still waiting.
void CDDB::Command2_Click() { reject(); }

void CDDB::Command3_Click() { GetSites(); }

std::optional<QString> ShowCddbDialog()
{
    CDDB dlg;
    // Without a drive the user has already been told during construction, so the dialog is not
    // shown. The caller gets the same empty result as for Cancel.
    if (!dlg.usable())
        return std::nullopt;
    if (seam::execModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.newText();
}
