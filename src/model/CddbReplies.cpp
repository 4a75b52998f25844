/*
 * Builds the request addresses for a CDDB server and turns its replies into result structures.
 * Every address passes serverUrl and then commandUrl, which encodes the command and hello words.
 * On the way back decodeReply makes text of the bytes, and each parser first looks at the status
 * code, then walks the lines until isEnd stops it. Nothing here touches the network: a parser
 * reports trouble through a message id in statusId, and parts read before the trouble stay in the
 * result.
 */
#include "model/CddbReplies.h"

#include "model/ClassicNumbers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace cddb {

namespace {

// The highest track index an entry may name (three digits after the key name).
constexpr int MaxTrackIndex = 999;
// Tracks 0 to 30 fit without growing. A reply with fewer tracks still yields a table of this size.
constexpr int InitialTrackTable = 31;

// Each word is encoded before the joining, so a "+" inside a word becomes %2B and is not taken for
// a separator.
QString encodedWords(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out.append(QString::fromLatin1(QUrl::toPercentEncoding(w)));
    return out.join(QLatin1Char('+'));
}

// An empty line ends a list as well as the closing dot, so a reply cut off after a line break ends
// cleanly too.
bool isEnd(const QString &line) { return line.isEmpty() || line.startsWith(QLatin1Char('.')); }

// The value of a "KEY=value" line: everything behind the first "=".
QString valueOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

QString keyOf(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

// The track index a key names from `from` (0-based), three characters at most;
// -1 when it is out of range.
int indexOf(const QString &key, int from)
{
    // "TTITLE12" read from 6 gives "12". A fourth digit is ignored.
    const QString digits = key.mid(from, 3);
    // A key without a track number names no track.
    if (digits.isEmpty() || !digits.front().isDigit())
        return -1;
    const double v = ClassicVal(digits);
    // The negated test refuses a NaN as well. The upper limit keeps one odd key from growing the
    // track table beyond 1000 entries.
    if (!(v >= 0) || v > MaxTrackIndex)
        return -1;
    return int(std::nearbyint(v));
}

bool isStatusCode(const QString &code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

// The fallback for codes a parser has no message of its own for: "503" gives 1156, "404" gives 0,
// and a code that is not three digits counts as an unreadable reply.
int commonStatus(const QString &code)
{
    if (!isStatusCode(code))
        return UnreadableReplyId;
    return code.startsWith(QLatin1Char('5')) ? 1156 : 0;
}

// Empty parts are kept, so two blanks in a row count as an empty word and shift the words behind
// them.
QStringList blankWords(const QString &line) { return line.split(QLatin1Char(' '), Qt::KeepEmptyParts); }

} // namespace

// Returns an empty QUrl for whatever it refuses, so callers need only test isValid(). An address
// without a scheme has no host for QUrl and is refused as well.
QUrl serverUrl(const QString &address)
{
    QUrl u(address.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return QUrl();
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QUrl();
    if (!u.userInfo().isEmpty())
        return QUrl();
    // Only the scheme, host, port and path are kept.
    QUrl clean;
    clean.setScheme(scheme);
    clean.setHost(u.host());
    // port() is -1 when the address names none, and setting -1 leaves the port out again.
    clean.setPort(u.port());
    // The path is taken in encoded form and set in tolerant mode. The default mode would encode
    // its percent signs a second time.
    clean.setPath(u.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return clean.isValid() ? clean : QUrl();
}

// Drops what is not an ASCII letter, digit, dot, hyphen or underscore: "joe smith!" becomes
// "joesmith". What is left passes through the percent-encoding unchanged.
QString helloWord(const QString &text)
{
    constexpr qsizetype MaxHelloWord = 64;
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.'
                        || u == '-' || u == '_';
        if (ok && out.size() < MaxHelloWord)
            out.append(c);
    }
    return out;
}

// Takes the first source that leaves something after helloWord: the account of the effective user,
// then the environment variables in order. The fixed last resort means the result is never empty.
QString defaultHelloUser()
{
    QString name;
#ifdef Q_OS_UNIX
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_name)
        name = helloWord(QString::fromLocal8Bit(pw->pw_name));
#endif
    for (const char *var : {"USER", "LOGNAME", "USERNAME"})
        if (name.isEmpty())
            name = helloWord(qEnvironmentVariable(var));
    return name.isEmpty() ? QStringLiteral("me") : name;
}

QString defaultHelloHost()
{
    const QString host = helloWord(QSysInfo::machineHostName());
    return host.isEmpty() ? QStringLiteral("localhost") : host;
}

// The four words are told apart by position alone, so an empty user or host is replaced by a
// default and not left out.
QStringList helloWords(const QString &user, const QString &host)
{
    QString u = helloWord(user);
    if (u.isEmpty())
        u = defaultHelloUser();
    QString h = helloWord(host);
    if (h.isEmpty())
        h = defaultHelloHost();
    return {u, h, QString::fromLatin1(ClientName), QString::fromLatin1(ClientVersion)};
}

// The words cddb, read, rock, 1234abcd give "cmd=cddb+read+rock+1234abcd", followed by the hello
// and proto parts. A query in the server address is gone by then, since serverUrl does not keep
// it.
QUrl commandUrl(const QString &server, const QStringList &cmdWords, const QStringList &hello)
{
    QUrl u = serverUrl(server);
    if (!u.isValid() || cmdWords.isEmpty())
        return QUrl();
    // Every value is percent-encoded word by word; "+" joins the words.
    QUrlQuery q;
    q.setQuery(QStringLiteral("cmd=") + encodedWords(cmdWords) + QStringLiteral("&hello=")
               + encodedWords(hello.isEmpty() ? helloWords() : hello) + QStringLiteral("&proto=")
               + QString::number(ProtocolLevel));
    u.setQuery(q);
    return u;
}

QUrl queryUrl(const QString &server, const QString &query, const QStringList &hello)
{
    if (query.isEmpty())
        return QUrl();
    // The query arrives already joined with "+". It is taken apart so that commandUrl encodes the
    // words and not the separators.
    return commandUrl(server, query.split(QLatin1Char('+'), Qt::KeepEmptyParts), hello);
}

QUrl readUrl(const QString &server, const QString &category, const QString &discId, const QStringList &hello)
{
    if (category.isEmpty() || discId.isEmpty())
        return QUrl();
    return commandUrl(server, {QStringLiteral("cddb"), QStringLiteral("read"), category, discId}, hello);
}

QUrl sitesUrl(const QString &server, const QStringList &hello)
{
    return commandUrl(server, {QStringLiteral("sites")}, hello);
}

QUrl lscatUrl(const QString &server, const QStringList &hello)
{
    return commandUrl(server, {QStringLiteral("cddb"), QStringLiteral("lscat")}, hello);
}

// Fields count from 1, and empty ones count too: in "a,,b" field 2 is empty and field 3 is "b". A
// missing field also gives an empty string, so callers cannot tell the two apart.
QString GetToken(const QString &text, int n, const QString &sep)
{
    if (sep.isEmpty() || n < 1)
        return QString();
    QString t = text;
    // With a separator at the end, the last field is closed like the others and needs no case of
    // its own.
    if (!t.endsWith(sep))
        t += sep;
    qsizetype pos = 0;
    int field = 1;
    while (pos < t.size()) {
        const qsizetype next = t.indexOf(sep, pos);
        if (next < 0)
            return QString();
        if (field == n)
            return t.mid(pos, next - pos);
        pos = next + sep.size();
        ++field;
    }
    return QString();
}

QStringList replyLines(const QString &reply)
{
    QStringList lines = reply.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

// The first line ends at whichever of CR and LF comes first. Without the cut, a reply whose first
// line is the bare code would give the code with the line break and following text attached.
QString statusCode(const QString &reply)
{
    qsizetype end = reply.indexOf(QLatin1Char('\r'));
    const qsizetype lf = reply.indexOf(QLatin1Char('\n'));
    if (end < 0 || (lf >= 0 && lf < end))
        end = lf;
    const QString first = end < 0 ? reply : reply.left(end);
    return GetToken(first, 1, QStringLiteral(" "));
}

// The encoding is chosen line by line, so one Latin-1 line does not spoil UTF-8 lines around it.
// Cutting at the newline byte never splits a character, because that byte does not occur inside a
// UTF-8 sequence.
QString decodeReply(const QByteArray &body)
{
    QString out;
    out.reserve(body.size());
    qsizetype pos = 0;
    while (pos < body.size()) {
        qsizetype end = body.indexOf('\n', pos);
        end = end < 0 ? body.size() : end + 1;
        const QByteArrayView line(body.constData() + pos, end - pos);
        // Stateless makes a sequence cut off at the end of the line an error, where a decoder with
        // state would wait for more bytes.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(line);
        out += utf8.hasError() ? QString::fromLatin1(line) : text;
        pos = end;
    }
    return out;
}

QString unescapeValue(const QString &value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar n = i + 1 < value.size() ? value.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && (n == QLatin1Char('n') || n == QLatin1Char('t') || n == QLatin1Char('\\'))) {
            out += n == QLatin1Char('n') ? QLatin1Char('\n') : n == QLatin1Char('t') ? QLatin1Char('\t') : n;
            // The second character is skipped so that it cannot start another escape: two
            // backslashes and an n give one backslash and an n, not a line break. Unknown escapes
            // and a lone backslash at the end stay as they are.
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Only the first slash with blanks around it divides: "A/B / C / D" gives "A/B" and "C / D".
// Without one, the whole title serves as both artist and album.
QPair<QString, QString> splitDiscTitle(const QString &title)
{
    const qsizetype sep = title.indexOf(QLatin1String(" / "));
    if (sep < 0)
        return {title.trimmed(), title.trimmed()};
    return {title.left(sep).trimmed(), title.mid(sep + 3).trimmed()};
}

QueryResult parseQueryReply(const QString &reply, const QString &query)
{
    QueryResult r;
    const QString code = statusCode(reply);
    if (code == QLatin1String("200")) {
        const QString category = GetToken(reply, 2, QStringLiteral(" "));
        // The disc id comes from the query that was sent, where it is the third word, as in
        // "cddb+query+1234abcd"; only the category is read from the reply.
        const QString discId = GetToken(query, 3, QStringLiteral("+"));
        if (!category.isEmpty() && !discId.isEmpty()) {
            r.kind = QueryResult::Exact;
            r.category = category;
            r.discId = discId;
        } else if (category.isEmpty()) {
            r.statusId = UnreadableReplyId;
        }
        return r;
    }
    if (code == QLatin1String("210") || code == QLatin1String("211")) {
        const QStringList lines = replyLines(reply);
        for (qsizetype i = 1; i < lines.size() && !isEnd(lines[i]); ++i)
            r.matches.append(lines[i]);
        if (!r.matches.isEmpty())
            r.kind = QueryResult::Choose;
        else
            r.statusId = UnreadableReplyId;
        return r;
    }
    if (code == QLatin1String("202"))
        r.statusId = 1153;
    else if (code == QLatin1String("403"))
        r.statusId = 1154;
    else if (code == QLatin1String("409"))
        r.statusId = 1155;
    else
        r.statusId = commonStatus(code);
    return r;
}

// "rock 1234abcd Some Title" gives "rock" and "1234abcd", the two values readUrl needs.
QPair<QString, QString> matchChoice(const QString &line)
{
    return {GetToken(line, 1, QStringLiteral(" ")), GetToken(line, 2, QStringLiteral(" "))};
}

// Reads title, year, genre and then tracks in a single forward pass, so the entry must have them
// in that order. A missing one stops the reading with its own message id; the have flags tell
// which parts were reached, and ok is set only at the end.
ReadResult parseReadReply(const QString &reply)
{
    ReadResult r;
    r.tracks.resize(InitialTrackTable);
    const QString code = statusCode(reply);
    // The codes differ in meaning from those of a query: 403 gives 1158 here but 1154 in
    // parseQueryReply, so the two lists cannot be merged.
    if (code != QLatin1String("210")) {
        if (code == QLatin1String("401"))
            r.statusId = 1153;
        else if (code == QLatin1String("402"))
            r.statusId = 1154;
        else if (code == QLatin1String("403"))
            r.statusId = 1158;
        else if (code == QLatin1String("409"))
            r.statusId = 1155;
        else
            r.statusId = commonStatus(code);
        return r;
    }

    const QStringList lines = replyLines(reply);
    qsizetype i = 0;
    // Finds the next line from i that begins with `key`; false at the end of the entry.
    auto seek = [&](QLatin1String key) {
        // i stays on the line found, so the caller reads its value and must then step past it.
        for (; i < lines.size() && !isEnd(lines[i]); ++i)
            if (lines[i].startsWith(key))
                return true;
        return false;
    };

    if (!seek(QLatin1String("DTITLE"))) {
        r.statusId = 1159;
        return r;
    }
    // A long title continues on further DTITLE lines.
    QString title = valueOf(lines[i]);
    // Only DTITLE lines directly behind one another are joined, with nothing put between them.
    // Unescaping waits for the joined text, because an escape may be split across two lines.
    for (++i; i < lines.size() && lines[i].startsWith(QLatin1String("DTITLE")); ++i)
        title += valueOf(lines[i]);
    const QPair<QString, QString> parts = splitDiscTitle(unescapeValue(title));
    r.artist = parts.first;
    r.album = parts.second;
    r.haveTitle = true;

    if (!seek(QLatin1String("DYEAR"))) {
        r.statusId = 1160;
        return r;
    }
    r.year = valueOf(lines[i]).trimmed();
    r.haveYear = true;
    ++i;

    if (!seek(QLatin1String("DGENRE"))) {
        r.statusId = 1161;
        return r;
    }
    r.genre = valueOf(lines[i]).trimmed();
    r.haveGenre = true;
    ++i;

    // Track lines; a keyword met more than once continues its value.
    QVector<QString> titles(InitialTrackTable), exts(InitialTrackTable);
    QVector<bool> hasExt(InitialTrackTable, false);
    // Keeps the three tables at one length, so an index valid for one is valid for all.
    auto grow = [&](int index) {
        if (index >= titles.size()) {
            titles.resize(index + 1);
            exts.resize(index + 1);
            hasExt.resize(index + 1);
        }
    };
    for (; i < lines.size() && !isEnd(lines[i]); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1String("TTIT"))) {
            // The number stands behind the six letters of TTITLE; for EXTT below it is behind
            // four.
            const int index = indexOf(keyOf(line), 6);
            if (index < 0)
                continue;
            grow(index);
            titles[index] += valueOf(line);
            r.lastIndex = std::max(r.lastIndex, index);
        } else if (line.startsWith(QLatin1String("EXTD"))) {
            r.extd += valueOf(line);
        } else if (line.startsWith(QLatin1String("EXTT"))) {
            const int index = indexOf(keyOf(line), 4);
            if (index < 0)
                continue;
            grow(index);
            exts[index] += valueOf(line);
            hasExt[index] = true;
            r.lastIndex = std::max(r.lastIndex, index);
        }
    }
    r.extd = unescapeValue(r.extd);
    r.tracks.resize(titles.size());
    for (qsizetype k = 0; k < titles.size(); ++k) {
        QString t = unescapeValue(titles[k]).trimmed();
        // Must follow the trimming, which would take the added blank away: "7 Days" is stored as "
        // 7 Days".
        if (!t.isEmpty() && t.front() >= QLatin1Char('0') && t.front() <= QLatin1Char('9'))
            t.prepend(QLatin1Char(' '));
        r.tracks[k].Title = t;
        if (hasExt[k])
            r.tracks[k].Ext = QStringLiteral(" (") + unescapeValue(exts[k]).trimmed() + QStringLiteral(")");
    }
    r.ok = true;
    return r;
}

SitesResult parseSitesReply(const QString &reply)
{
    SitesResult r;
    const QString code = statusCode(reply);
    if (code != QLatin1String("210")) {
        r.statusId = code == QLatin1String("401") ? 1153 : commonStatus(code);
        return r;
    }
    // Host names and request paths that can stand in an address as they are.
    static const QRegularExpression hostRx(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    static const QRegularExpression pathRx(QStringLiteral("^/[A-Za-z0-9._~/-]*$"));
    const QStringList lines = replyLines(reply);
    for (qsizetype i = 1; i < lines.size() && !isEnd(lines[i]); ++i) {
        const QStringList w = blankWords(lines[i]);
        // A row needs at least host, protocol, port and path, and only plain http rows are taken.
        // "host http 8880 /x 0 0 Some Town" gives the server "host:8880/x" and the description
        // "Some Town".
        if (w.size() < 4 || w[1] != QLatin1String("http"))
            continue;
        const QString &host = w[0], &port = w[2], &path = w[3];
        if (!hostRx.match(host).hasMatch() || !pathRx.match(path).hasMatch())
            continue;
        bool portOk = false;
        const int p = port.toInt(&portOk);
        SiteRow row;
        row.server = host;
        // Port 80 is the default for http and is left out.
        if (portOk && p > 0 && p < 65536 && p != 80)
            row.server += QLatin1Char(':') + QString::number(p);
        row.server += path;
        // Only rows that make a usable server address.
        if (!serverUrl(QStringLiteral("http://") + row.server).isValid())
            continue;
        if (w.size() > 6)
            row.description = w.mid(6).join(QLatin1Char(' '));
        r.rows.append(row);
    }
    // Says that the reply was a site list, not that a row was usable: rows may still be empty.
    r.ok = true;
    return r;
}

} // namespace cddb
