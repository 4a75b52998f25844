// Feeds arbitrary bytes to the version check: as the server's reply (body and
// version found in it, compared with the program's version label) and as the
// remotehost.dat file (its two items, and the request built from them when
// both are taken). A request never holds more lines or fields than its own.

#include "FuzzMemory.h"
#include "model/VersionReply.h"

#include <cstdint>
#include <cstdlib>

using namespace versioncheck;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The reply.
    const QString body = ReplyBody(QString::fromLatin1(bytes));
    check(body.size() <= bytes.size());
    if (const auto v = VersionFromBody(body)) {
        const auto n = ParseVersion(*v);
        check(n.has_value());
        check(n->major <= 99 && n->minor <= 99 && n->revision <= 99);
        check(!IsNewerVersion(*v, *v));
        (void)IsNewerVersion(*v, QStringLiteral("V2.1.08e"));
    }
    if (const auto n = ParseVersion(QString::fromLatin1(bytes)))
        check(n->major >= 0 && n->minor >= 0 && n->revision >= 0);

    // The host file.
    if (const auto items = ReadListItems(bytes, 2)) {
        check(items->size() == 2);
        const QString host = items->at(0).trimmed(), prefix = items->at(1).trimmed();
        if (IsValidHost(host) && IsValidPathPrefix(prefix)) {
            const QByteArray request = BuildRequest(host, prefix, QStringLiteral("/slvwrcurrentversion.dat"));
            check(request.count("\r\n") == 5 && request.endsWith("\r\n\r\n"));
            check(!request.contains('\0') && request.count('\n') == 5 && request.count('\r') == 5);
            check(request.startsWith("GET /"));
            const qsizetype hostLine = request.indexOf("\r\nHost: ") + 8;
            check(request.mid(hostLine, request.indexOf("\r\n", hostLine) - hostLine) == host.toLatin1());
        }
    }
    return 0;
}
