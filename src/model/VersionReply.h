#pragma once
// What the online version check reads and writes, without the connection:
// remotehost.dat and the default host, the checks of a host and a path
// prefix, the request bytes, the body of a reply and the version in it, and
// the comparison of versions. The client that talks to the server is in
// app/VersionCheck.h.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <compare>
#include <optional>

namespace versioncheck {

// The setting that names the default version host, and its built-in value.
inline constexpr const char *HostSettingPath = "Software\\Quillmarsh\\Sleevewright\\VersionHost";
inline constexpr const char *BuiltInHost = "updates.sleevewright.invalid";
// The default host: the VersionHost setting, or BuiltInHost when it is unset.
QString DefaultHost();

// Reads up to `count` items from `data` with the classic list-input rules:
// items are separated by commas or line ends (CR, LF or CR LF); blanks and
// tabs before an item are skipped; an item in double quotes runs to the next
// double quote and may hold commas (what follows the closing quote up to the
// next separator is skipped); an unquoted item runs to the next comma or line
// end with trailing blanks removed. Returns nothing when the data ends before
// `count` items were read.
std::optional<QStringList> ReadListItems(const QByteArray &data, int count);

// A host as remotehost.dat or the VersionHost setting may give it: a host
// name or IPv4 address made of ASCII letters, digits, "-" and "." (labels of
// 1 to 63 characters not beginning or ending with "-", 253 characters in all,
// one trailing "." allowed), or an IPv6 address in brackets ("[::1]": hex
// digits, ":" and "." inside, no zone). Nothing else passes, so a host can
// never add a line or a field to the request.
bool IsValidHost(const QString &host);
// Whether `text` is an IPv6 address in its text form: eight groups of one to
// four hex digits separated by ":", the last two groups possibly an IPv4
// address (four decimal numbers up to 255 without leading zeros), and one
// "::" at most standing for one or more groups of zeros. No zone.
bool IsIpv6Address(QStringView text);
// The host as the socket connects to it: the address inside the brackets of
// an IPv6 host, any other host as it is.
QString ConnectHost(const QString &host);
// The longest path prefix accepted: longer than any address in use, far
// shorter than what a server takes in a request line.
inline constexpr qsizetype MaxPathPrefixChars = 2000;
// A path prefix for the request line: empty or beginning with "/", printable
// ASCII without blanks, at most MaxPathPrefixChars characters.
bool IsValidPathPrefix(const QString &prefix);

// The result of reading remotehost.dat.
enum class HostFileState { Missing, Read, Unreadable, Invalid };

// Sets App().VersionHost and App().VersionPath from `appFolder` +
// "remotehost.dat": its two items when the file is there and both are
// readable and valid; otherwise the default host and "/". A file that is
// there but cannot be read, lacks an item (Unreadable) or holds a host or
// prefix that is not valid (Invalid) is rewritten with the defaults as two
// CR LF lines; a missing file is not created.
HostFileState LoadRemoteHost(const QString &appFolder);

// The request, byte for byte.
QByteArray BuildRequest(const QString &host, const QString &pathPrefix, const QString &file);

// The body of a reply: the text after the first CR LF CR LF, or from the
// fourth character on when there is none.
QString ReplyBody(const QString &reply);

// The version a reply body reports: the six digits after the first
// "Version=" as "major.minor.rr" with the first two pairs as plain numbers
// (020108 gives 2.1.08). Nothing when there is no "Version=" or the six
// characters after it are not all digits.
std::optional<QString> VersionFromBody(const QString &body);

// A version as numbers. Compared part by part: 2.10.00 is later than 2.9.00
// and earlier than 3.0.00.
struct VersionNumber {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 revision = 0;
    auto operator<=>(const VersionNumber &) const = default;
};

// Reads a version label ("V2.1.08e") or a reported version ("2.1.08"): an
// optional "V" or "v", then up to three decimal numbers separated by "."; the
// first other character (the language letter) ends it, and missing parts
// count as 0. A part of more than nine digits counts as 999999999. Nothing
// when there is no digit where the first number should be.
std::optional<VersionNumber> ParseVersion(const QString &text);

// Whether `newest` names a later version than `current`; false when either
// cannot be read.
bool IsNewerVersion(const QString &newest, const QString &current);

} // namespace versioncheck
