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

// The server used while the "FREEDB Server" setting is absent. A placeholder
// host of the reserved ".invalid" domain: a user picks a real server with the
// Server List button or writes the setting, for instance
//   [FREEDB%20Server] in ~/.config/Quillmarsh/Sleevewright.conf, or
//   GetRegValue("Software\Quillmarsh\Sleevewright\FREEDB Server", ...).
inline constexpr const char *DefaultServer = "http://cddb.sleevewright.invalid/~cddb/cddb.cgi";
// The setting that holds the server address.
inline constexpr const char *ServerSetting = "Software\\Quillmarsh\\Sleevewright\\FREEDB Server";
// The host name this client names in its hello words.
inline constexpr const char *HelloHost = "sleevewright.invalid";
// The largest reply accepted, in bytes; a longer one counts as a failed transfer.
inline constexpr qint64 MaxReplyBytes = 256 * 1024;
// The longest a request may take before it counts as failed, in milliseconds.
inline constexpr int DefaultTimeoutMs = 20000;

// `address` as a server address: an http or https address with a host, its
// query and fragment dropped. An invalid QUrl for anything else.
QUrl serverUrl(const QString &address);

// The hello words of every request: "me", the host, "xmcd", "v1.0PL0".
QStringList helloWords();

// Request addresses: `server` followed by "?cmd=<words joined by +>",
// "&hello=me+<host>+xmcd+v1.0PL0&proto=5". Every word is percent-encoded, so
// no word can add words, fields or parts to the address. Invalid when the
// server address is not acceptable or a word list is empty.
QUrl commandUrl(const QString &server, const QStringList &cmdWords);
// `query` is the query text "cddb+query+<id>+<count>+<offsets>+<seconds>".
QUrl queryUrl(const QString &server, const QString &query);
QUrl readUrl(const QString &server, const QString &category, const QString &discId);
QUrl sitesUrl(const QString &server);
QUrl lscatUrl(const QString &server);

// The N-th field (from 1) of `text` split at `sep`; empty fields count; ""
// when there is no such field.
QString GetToken(const QString &text, int n, const QString &sep);

// The reply's lines (CR LF separated; a lone LF ends a line as well).
QStringList replyLines(const QString &reply);
// The status code: the first blank-separated word of the first line.
QString statusCode(const QString &reply);
// A reply body as text: UTF-8 when it is valid UTF-8, else ISO 8859-1.
QString decodeReply(const QByteArray &body);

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
