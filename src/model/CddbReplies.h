#pragma once
// The CD database protocol (CDDB over HTTP) without the transfer: request
// addresses and the readers of the query, read and sites replies.
//
// Everything a server sends is outside input: addresses are built with QUrl
// from percent-encoded words, only http and https servers are used, and reply
// text is only ever shown as text.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <QtGlobal>

namespace cddb {

// The server used while the "FREEDB Server" setting is absent: the request
// program of the public gnudb service.
inline constexpr const char *DefaultServer = "http://gnudb.gnudb.org/~cddb/cddb.cgi";
// The setting that holds the server address.
inline constexpr const char *ServerSetting = "Software\\Quillmarsh\\Sleevewright\\FREEDB Server";
// The settings that name the user and the host in the hello words.
inline constexpr const char *UserSetting = "Software\\Quillmarsh\\Sleevewright\\CDDB User";
inline constexpr const char *HostSetting = "Software\\Quillmarsh\\Sleevewright\\CDDB Host";
// The client name and version named in the hello words.
inline constexpr const char *ClientName = "xmcd";
inline constexpr const char *ClientVersion = "v1.0PL0";
// The protocol level asked for: level 6 replies are UTF-8.
inline constexpr int ProtocolLevel = 6;
// The largest reply accepted, in bytes; a longer one counts as a failed transfer.
inline constexpr qint64 MaxReplyBytes = 256 * 1024;
// The longest a request may take before it counts as failed, in milliseconds.
inline constexpr int DefaultTimeoutMs = 20000;

// `address` as a server address: an http or https address with a host, its
// query and fragment dropped. An invalid QUrl for anything else.
QUrl serverUrl(const QString &address);

// `text` as one hello word: only ASCII letters, digits, ".", "-" and "_"
// are kept, at most 64 of them. May be empty.
QString helloWord(const QString &text);
// The login name and the machine's host name as hello words; never empty
// ("me" and "localhost" when the system names none that can be used).
QString defaultHelloUser();
QString defaultHelloHost();
// The hello words of every request: user, host, client name and version.
// A user or host that gives no hello word is replaced by its default.
QStringList helloWords(const QString &user = QString(), const QString &host = QString());

// Request addresses: `server` followed by "?cmd=<words joined by +>",
// "&hello=<hello words joined by +>&proto=6". Every word is percent-encoded,
// so no word can add words, fields or parts to the address. Invalid when the
// server address is not acceptable or a word list is empty. Without hello
// words, those of helloWords() are used.
QUrl commandUrl(const QString &server, const QStringList &cmdWords, const QStringList &hello = {});
// `query` is the query text "cddb+query+<id>+<count>+<offsets>+<seconds>".
QUrl queryUrl(const QString &server, const QString &query, const QStringList &hello = {});
QUrl readUrl(const QString &server, const QString &category, const QString &discId, const QStringList &hello = {});
QUrl sitesUrl(const QString &server, const QStringList &hello = {});
QUrl lscatUrl(const QString &server, const QStringList &hello = {});

// The N-th field (from 1) of `text` split at `sep`; empty fields count; ""
// when there is no such field.
QString GetToken(const QString &text, int n, const QString &sep);

// The reply's lines (CR LF separated; a lone LF ends a line as well).
QStringList replyLines(const QString &reply);
// The status code: the first blank-separated word of the first line.
QString statusCode(const QString &reply);
// A reply body as text, line by line: a line that is valid UTF-8 is read as
// UTF-8, any other as ISO 8859-1 (servers of protocol level 5 and older
// entries send Latin-1; level 6 sends UTF-8).
QString decodeReply(const QByteArray &body);
// Undoes the escapes of entry values: \n newline, \t tab, \\ backslash.
// A backslash before anything else stays as it is.
QString unescapeValue(const QString &value);
// The artist and the title of a disc title: the parts before and after its
// first " / ", trimmed; without " / " both are the whole text, trimmed.
QPair<QString, QString> splitDiscTitle(const QString &title);

// The status text of a reply that is no reply of the protocol (its first
// word is not a three-digit status code) or that lacks what its status code
// announces: "The reply of the CD database could not be read."
inline constexpr int UnreadableReplyId = 1189;

// The reply to a query.
struct QueryResult {
    enum Kind { Failed, Exact, Choose };
    Kind kind = Failed;
    int statusId = 0;     // string id for the status line, 0 for none
    QString category;     // Exact
    QString discId;       // Exact: the disc id computed locally (third word of the query)
    QStringList matches;  // Choose: one line per matching entry
};
QueryResult parseQueryReply(const QString &reply, const QString &query);
// The category and disc id of a match line (its first and second words).
QPair<QString, QString> matchChoice(const QString &line);

struct TrackEntry {
    QString Title;
    QString Ext; // " (" text ")" when the entry has an extended text
};

// The reply to a read.
struct ReadResult {
    bool ok = false;   // a complete entry (status 210 with title, year and genre)
    int statusId = 0;  // string id for the status line, 0 for none
    bool haveTitle = false, haveYear = false, haveGenre = false;
    QString artist, album, year, genre;
    QString extd; // the extended disc text
    QVector<TrackEntry> tracks; // at least 31 entries; rows are 0..lastIndex
    int lastIndex = -1;         // the highest track index met, -1 for none
};
ReadResult parseReadReply(const QString &reply);

struct SiteRow {
    QString server;      // host (":port" when not 80) followed by the path
    QString description;
};
struct SitesResult {
    bool ok = false;
    int statusId = 0;
    QVector<SiteRow> rows;
};
SitesResult parseSitesReply(const QString &reply);

} // namespace cddb
