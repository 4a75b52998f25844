/*
 * Settles which host and path to ask for the newest version, builds the HTTP request and reads the
 * version out of the reply. LoadRemoteHost takes host and path from a small file in the program's
 * folder, or falls back to DefaultHost and "/", and leaves them in the shared App() state. The
 * request and reply functions keep no state: ReplyBody feeds VersionFromBody, whose text can go to
 * IsNewerVersion. Host and path pass IsValidHost and IsValidPathPrefix before they are taken from
 * the file, because BuildRequest puts its arguments into the request without checking them.
 */
#include "model/VersionReply.h"

#include "model/AppState.h"
#include "model/FileUtil.h"
#include "model/Registry.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace versioncheck {

QString DefaultHost()
{
    // The setting counts only if it is a valid host after trimming; an empty or malformed value
    // gives the built-in host.
    const QString h = GetRegValue(QLatin1String(HostSettingPath), QLatin1String(BuiltInHost)).trimmed();
    return IsValidHost(h) ? h : QString::fromLatin1(BuiltInHost);
}

// Reads `count` items, each quoted or plain, and ignores what follows them. From "a, b" in quotes,
// then x, a comma and c, a count of 2 gives the items "a, b" and "c": what stands between a
// closing quote and the separator is dropped.
std::optional<QStringList> ReadListItems(const QByteArray &data, int count)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = data.size();
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    // Steps over one separator: a comma, or a line end (CR LF counts once).
    const auto skipSeparator = [&] {
        if (i >= n)
            return;
        if (data[i] == ',') {
            ++i;
        } else if (data[i] == '\r') {
            ++i;
            if (i < n && data[i] == '\n')
                ++i;
        } else if (data[i] == '\n') {
            ++i;
        }
    };
    while (items.size() < count) {
        // Only blanks and tabs are passed over, not line ends, so an empty line counts as an empty
        // item.
        while (i < n && (data[i] == ' ' || data[i] == '\t'))
            ++i;
        if (i >= n)
            return std::nullopt; // read past the end
        QByteArray item;
        // Commas and line ends inside quotes belong to the item. Without a closing quote, the item
        // takes the rest of the data.
        if (data[i] == '"') {
            ++i;
            while (i < n && data[i] != '"')
                item += data[i++];
            if (i < n)
                ++i; // closing quote
            while (i < n && data[i] != ',' && !isLineEnd(data[i]))
                ++i;
        } else {
            while (i < n && data[i] != ',' && !isLineEnd(data[i]))
                item += data[i++];
            // Only plain items lose their trailing blanks; quoted ones keep theirs.
            while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t'))
                item.chop(1);
        }
        skipSeparator();
        items << QString::fromLatin1(item);
    }
    return items;
}

namespace {

bool isHexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool isDecimalDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Four decimal numbers 0 to 255 separated by ".", without leading zeros.
bool isDottedQuad(QStringView s)
{
    int parts = 0;
    qsizetype i = 0;
    while (true) {
        const qsizetype start = i;
        int v = 0;
        // Stops after four digits, which is enough to see that a number is too long and keeps v
        // from overflowing on a long run of digits.
        while (i < s.size() && isDecimalDigit(s[i]) && i - start < 4)
            v = v * 10 + (s[i++].unicode() - '0');
        const qsizetype length = i - start;
        // "0" passes, while "01", "256" and an empty part do not.
        if (length == 0 || length > 3 || v > 255 || (length > 1 && s[start] == u'0'))
            return false;
        ++parts;
        if (i == s.size())
            return parts == 4;
        // After the fourth number nothing may follow, so "1.2.3.4." and "1.2.3.4.5" both fail
        // here.
        if (s[i] != u'.' || parts == 4)
            return false;
        ++i;
    }
}

// The groups of an IPv6 address on one side of its "::" (or of the whole
// address): how many they stand for (an IPv4 ending counts two), -1 when one
// is not valid.
int ipv6Groups(QStringView s, bool mayEndInIpv4)
{
    // An empty side is valid and stands for no groups, as on the left of "::1".
    if (s.isEmpty())
        return 0;
    int groups = 0;
    qsizetype start = 0;
    while (true) {
        qsizetype end = s.indexOf(u':', start);
        const bool last = end < 0;
        if (last)
            end = s.size();
        const QStringView group = s.mid(start, end - start);
        if (last && mayEndInIpv4 && group.contains(u'.'))
            return isDottedQuad(group) ? groups + 2 : -1;
        // An empty group comes from a single colon at either end, as in "1:".
        if (group.isEmpty() || group.size() > 4)
            return -1;
        for (QChar c : group)
            if (!isHexDigit(c))
                return -1;
        ++groups;
        if (last)
            return groups;
        start = end + 1;
    }
}

} // namespace

bool IsIpv6Address(QStringView text)
{
    const qsizetype gap = text.indexOf(u"::");
    if (gap < 0)
        return ipv6Groups(text, true) == 8;
    // The search starts one character after the first find, so ":::" is refused as well as two
    // separate gaps.
    if (text.indexOf(u"::", gap + 1) >= 0)
        return false;
    // An IPv4 ending is allowed only at the end of the whole address, so not on the side before
    // the gap.
    const int before = ipv6Groups(text.left(gap), false);
    const int after = ipv6Groups(text.mid(gap + 2), true);
    // The gap has to stand for at least one group, so the written ones may be 7 at most. "::"
    // alone gives 0 + 0 and is valid.
    return before >= 0 && after >= 0 && before + after <= 7;
}

// Accepts an IPv6 address in square brackets or a name of dot-separated labels; 253 and 63 are the
// DNS length limits. An IPv6 address without brackets fails, as a colon is not allowed in a label.
bool IsValidHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    const auto isAsciiLetterOrDigit = [](ushort u) {
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    };
    if (host.startsWith(QLatin1Char('['))) {
        // The shortest address in brackets is "[::]", four characters.
        if (host.size() < 4 || !host.endsWith(QLatin1Char(']')))
            return false;
        const QString inside = host.mid(1, host.size() - 2);
        for (QChar c : inside) {
            const ushort u = c.unicode();
            const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
            if (!hex && u != ':' && u != '.')
                return false;
        }
        return IsIpv6Address(inside);
    }
    const QStringList labels = host.split(QLatin1Char('.'));
    for (qsizetype k = 0; k < labels.size(); ++k) {
        const QString &l = labels[k];
        // "a.b." splits into "a", "b" and an empty last label, and passes. "." gives an empty
        // label at k = 0 and fails, as does "a..b" at k = 1.
        if (l.isEmpty())
            return k == labels.size() - 1 && k > 0; // one trailing dot is allowed
        if (l.size() > 63 || l.startsWith(QLatin1Char('-')) || l.endsWith(QLatin1Char('-')))
            return false;
        for (QChar c : l) {
            if (!isAsciiLetterOrDigit(c.unicode()) && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}

// Gives the bare address without the brackets that IsValidHost demands; BuildRequest puts them
// back for the Host field.
QString ConnectHost(const QString &host)
{
    if (host.size() >= 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        return host.mid(1, host.size() - 2);
    return host;
}

// An empty prefix is valid; any other starts with "/". Only visible ASCII is let through, because
// a blank would end the path in the request line and a line end would start a new header line.
bool IsValidPathPrefix(const QString &prefix)
{
    if (prefix.size() > MaxPathPrefixChars || (!prefix.isEmpty() && !prefix.startsWith(QLatin1Char('/'))))
        return false;
    for (QChar c : prefix) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

namespace {
void writeDefaults(const QString &path, const QString &host)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Writes the host and "/" on two lines, which ReadListItems reads back as two items.
    f.write(host.toLatin1() + "\r\n/\r\n");
}
} // namespace

// In every outcome both App() values are set. A missing file is not created, while one that cannot
// be read or holds invalid values is overwritten with the defaults.
HostFileState LoadRemoteHost(const QString &appFolder)
{
    const QString defaultHost = DefaultHost();
    const QString name = QStringLiteral("remotehost.dat");
    // Joined without a separator, so appFolder has to end with one.
    const QString path = appFolder + name;
    const QFileInfo fi(path);
    // The name must match exactly, case included, and be a file.
    if (!fi.exists() || !fi.isFile() || fi.fileName() != name) {
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        return HostFileState::Missing;
    }
    std::optional<QStringList> items;
    {
        // The inner block closes the file before writeDefaults may open the same path for writing.
        // Only the first 4096 bytes are looked at.
        QFile f(path);
        if (files::openRegularFile(f, path))
            items = ReadListItems(f.read(4096), 2);
    }
    if (!items) {
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        writeDefaults(path, defaultHost);
        return HostFileState::Unreadable;
    }
    // Quoted items can still have blanks at their ends, which the checks below would refuse.
    const QString host = items->at(0).trimmed();
    const QString prefix = items->at(1).trimmed();
    if (!IsValidHost(host) || !IsValidPathPrefix(prefix)) {
        // Treated as a file that could not be read.
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        writeDefaults(path, defaultHost);
        return HostFileState::Invalid;
    }
    App().VersionHost = host;
    App().VersionPath = prefix;
    return HostFileState::Read;
}

QByteArray BuildRequest(const QString &host, const QString &pathPrefix, const QString &file)
{
    QString hostField = host;
    // In the Host field a colon introduces the port, so a bare IPv6 address needs brackets. A host
    // that already has them is left alone.
    if (!host.startsWith(QLatin1Char('[')) && IsIpv6Address(host))
        hostField = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray r;
    r += "GET ";
    r += pathPrefix.toLatin1();
    // Prefix and file are joined as they are: "/" and "v.txt" give "/v.txt", but "/a" gives
    // "/av.txt", so a folder prefix needs its closing slash.
    r += file.toLatin1();
    r += " HTTP/1.1\r\n";
    r += "Host: ";
    r += hostField.toLatin1();
    r += "\r\n";
    // Asks the server to close the connection after the reply instead of keeping it open for more
    // requests.
    r += "Connection: close\r\n";
    r += "Accept: */*\r\n";
    r += "\r\n";
    return r;
}

QString ReplyBody(const QString &reply)
{
    // The blank line after the headers marks the start of the body, and its four characters are
    // skipped. Without one, everything after the first three characters counts as the body.
    const qsizetype at = reply.indexOf(QLatin1String("\r\n\r\n"));
    return at >= 0 ? reply.mid(at + 4) : reply.mid(3);
}

std::optional<QString> VersionFromBody(const QString &body)
{
    const QLatin1String key("Version=");
    const qsizetype at = body.indexOf(key);
    if (body.isEmpty() || at < 0)
        return std::nullopt;
    // Six digits are read as three pairs: "Version=010203" gives "1.2.03". The first two pairs
    // lose their leading zero, the last keeps both digits.
    const QString six = body.mid(at + key.size(), 6);
    if (six.size() != 6)
        return std::nullopt;
    for (QChar c : six)
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
    return QString::number(six.left(2).toInt()) + QLatin1Char('.') + QString::number(six.mid(2, 2).toInt()) +
           QLatin1Char('.') + six.mid(4, 2);
}

// Takes one to three numbers after an optional V and fills the absent ones with 0: "V1.2.03" gives
// 1, 2, 3 and "7" gives 7, 0, 0. Text after the numbers is ignored, but one without a leading
// digit gives nullopt.
std::optional<VersionNumber> ParseVersion(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('V') || text[i] == QLatin1Char('v')))
        ++i;
    const auto isDigit = [&](qsizetype at) { return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); };
    if (!isDigit(i))
        return std::nullopt;
    constexpr qint64 MaxPart = 999999999;
    qint64 parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            // A dot counts only with a digit behind it, so "1." ends after the first part.
            if (!(i < n && text[i] == QLatin1Char('.') && isDigit(i + 1)))
                break;
            ++i;
        }
        qint64 v = 0;
        // Capped at each digit, so a very long number stays at MaxPart and the multiplication
        // cannot overflow.
        for (; isDigit(i); ++i)
            v = std::min(MaxPart, v * 10 + (text[i].unicode() - '0'));
        parts[p] = v;
    }
    return VersionNumber{parts[0], parts[1], parts[2]};
}

bool IsNewerVersion(const QString &newest, const QString &current)
{
    const auto a = ParseVersion(newest);
    const auto b = ParseVersion(current);
    // If either text does not parse, the answer is false, so an unreadable version is not reported
    // as newer.
    return a && b && *a > *b;
}

} // namespace versioncheck
