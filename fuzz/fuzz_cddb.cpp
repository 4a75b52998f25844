// Feeds arbitrary bytes to the readers of CD database replies. Every reply
// must be read without a crash, and what is read must be consistent.

#include "FuzzMemory.h"
#include "model/CddbReplies.h"

#include <cstdint>
#include <cstdlib>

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
    const QString reply = cddb::decodeReply(bytes);

    const QString query = QStringLiteral("cddb+query+1502b003+3+150+18785+36010+690");
    // The hello words come from the login and host names: asked once, as a
    // request does, not once per match.
    static const QStringList hello = cddb::helloWords();
    const cddb::QueryResult q = cddb::parseQueryReply(reply, query);
    if (q.kind == cddb::QueryResult::Exact)
        check(q.discId == QStringLiteral("1502b003") && !q.category.isEmpty());
    if (q.kind == cddb::QueryResult::Choose) {
        check(!q.matches.isEmpty());
        for (const QString &m : q.matches) {
            check(!m.isEmpty() && !m.startsWith(QLatin1Char('.')));
            // Words taken from a reply never add fields to a request.
            const auto [category, discId] = cddb::matchChoice(m);
            const QUrl u = cddb::readUrl(QStringLiteral("http://h.invalid/c.cgi"), category, discId, hello);
            if (u.isValid())
                check(u.query(QUrl::FullyEncoded).count(QLatin1Char('&')) == 2);
        }
    }

    const cddb::ReadResult r = cddb::parseReadReply(reply);
    check(r.tracks.size() >= 31 && r.tracks.size() <= 1000);
    check(r.lastIndex < r.tracks.size());
    if (r.ok)
        check(r.haveTitle && r.haveYear && r.haveGenre && r.statusId == 0);
    for (const cddb::TrackEntry &t : r.tracks)
        check(t.Ext.isEmpty() || (t.Ext.startsWith(QStringLiteral(" (")) && t.Ext.endsWith(QLatin1Char(')'))));

    const cddb::SitesResult s = cddb::parseSitesReply(reply);
    for (const cddb::SiteRow &row : s.rows)
        check(cddb::serverUrl(QStringLiteral("http://") + row.server).isValid());

    (void)cddb::statusCode(reply);
    (void)cddb::GetToken(reply, 3, QStringLiteral("\r\n"));
    return 0;
}
