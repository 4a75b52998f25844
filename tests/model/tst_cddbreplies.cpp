// The CD database protocol without the transfer: request addresses, hello
// words and the reply readers (widget-free; the transfer is in tst_cddbclient).

#include "Sandbox.h"
#include "model/CddbReplies.h"

#include <QtTest>

using namespace cddb;

namespace {
// Ends the last line with a line break too, as in a reply from the server: {"211 close", "."}
// becomes "211 close\r\n.\r\n".
QString crlf(const QStringList &lines) { return lines.join("\r\n") + "\r\n"; }
} // namespace

// Checks both directions of the protocol on plain values: words and a server address go in and an
// encoded address comes out, then reply text goes in and a result structure comes out. A slot
// ending in _data fills a table, and Qt Test runs the slot of the same name once per row, so the
// names and types in QFETCH must match the columns. The slots share no members, so their order
// does not matter. Failures are compared by statusId, where 0 stands both for success and for a
// code without its own message.
class TestCddbReplies : public QObject {
    Q_OBJECT

private slots:
    // Compares toEncoded() because the exact bytes matter: a plus sign separates words within a
    // command, while an ampersand starts the next field.
    void requestAddresses()
    {
        const QString srv = "http://cddb.example.invalid/~cddb/cddb.cgi";
        const QStringList words = helloWords("alice", "box.example");
        // The order is fixed: user, host, client name, client version. Only the first two depend
        // on the arguments.
        QCOMPARE(words, (QStringList{"alice", "box.example", "xmcd", "v1.0PL0"}));
        const QByteArray hello = "&hello=alice+box.example+xmcd+v1.0PL0&proto=6";
        // The query text comes in already joined by plus signs: two command words, disc id, track
        // count, one start offset per track (three here) and the disc length. queryUrl must leave
        // these separators unencoded.
        QCOMPARE(queryUrl(srv, "cddb+query+1502b003+3+150+18785+36010+690", words).toEncoded(),
                 "http://cddb.example.invalid/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690" + hello);
        QCOMPARE(readUrl(srv, "rock", "1502b003", words).toEncoded(),
                 "http://cddb.example.invalid/~cddb/cddb.cgi?cmd=cddb+read+rock+1502b003" + hello);
        QCOMPARE(sitesUrl(srv, words).toEncoded(), "http://cddb.example.invalid/~cddb/cddb.cgi?cmd=sites" + hello);
        // Scheme and port of the stored address have to survive when the command is added.
        QCOMPARE(lscatUrl("https://h.invalid:8443/x.cgi", words).toEncoded(),
                 "https://h.invalid:8443/x.cgi?cmd=cddb+lscat" + hello);
        // A query and fragment of the stored address are dropped.
        QCOMPARE(sitesUrl("http://h.invalid/c.cgi?cmd=evil#frag", words).toEncoded(),
                 "http://h.invalid/c.cgi?cmd=sites" + hello);

        // Without words: the login and host names of this machine.
        const QByteArray own = "&hello=" + defaultHelloUser().toLatin1() + "+" + defaultHelloHost().toLatin1()
                               + "+xmcd+v1.0PL0&proto=6";
        // toLatin1() loses nothing here, because the default words hold only ASCII letters,
        // digits, dots, underscores and hyphens, as defaultHelloWordsAreNeverEmpty checks.
        QCOMPARE(sitesUrl(srv).toEncoded(), "http://cddb.example.invalid/~cddb/cddb.cgi?cmd=sites" + own);

        // The public gnudb service is the server out of the box.
        QCOMPARE(QByteArray(DefaultServer), "http://gnudb.gnudb.org/~cddb/cddb.cgi");
        QCOMPARE(sitesUrl(QString::fromLatin1(DefaultServer), words).toEncoded(),
                 "http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=sites" + hello);
    }

    void helloWordsAreSafe_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("userWord");
        QTest::addColumn<QString>("hostWord");
        // The defaults depend on the machine running the test, so the expected words are asked for
        // at run time instead of being written into the table.
        const QString me = defaultHelloUser(), here = defaultHelloHost();
        QTest::newRow("plain") << "alice" << "box-1.example_net" << "alice" << "box-1.example_net";
        // Characters outside the allowed set are dropped, not replaced: "a b+c" closes up to
        // "abc".
        QTest::newRow("blanks and plus") << "a b+c" << "h&o=s#t" << "abc" << "host";
        // Only the percent sign of "%41" goes and the digits stay, so the word never turns into
        // the letter that the escape would encode.
        QTest::newRow("escapes and slashes") << "%41../x" << "a/b\\c" << "41..x" << "abc";
        // The filter works per character, so one foreign letter costs only itself. The host has no
        // usable character at all and falls back to the default.
        QTest::newRow("not ASCII") << QStringLiteral("J\u00f6rg") << QStringLiteral("\u4e3b\u673a") << "Jrg" << here;
        QTest::newRow("empty gives the defaults") << "" << "" << me << here;
        QTest::newRow("nothing usable gives the defaults") << "+++" << "   " << me << here;
        // Words are cut to 64 characters: 100 and 70 characters both come back as 64.
        QTest::newRow("long") << QString(100, 'u') << QString(70, 'h') << QString(64, 'u') << QString(64, 'h');
    }
    void helloWordsAreSafe()
    {
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(QString, userWord);
        QFETCH(QString, hostWord);
        const QStringList words = helloWords(user, host);
        QCOMPARE(words.value(0), userWord);
        QCOMPARE(words.value(1), hostWord);
        // The set leaves out plus, ampersand, equals, hash, percent and blank, which would change
        // how the address is split. The pattern also needs at least one character, so an empty
        // word fails.
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+$"));
        for (const QString &w : words)
            QVERIFY2(safe.match(w).hasMatch(), qPrintable(w));
        // The words stand in the address as they are: nothing to encode.
        QVERIFY(sitesUrl("http://h.invalid/c.cgi", words).toEncoded().endsWith(
            "&hello=" + userWord.toLatin1() + "+" + hostWord.toLatin1() + "+xmcd+v1.0PL0&proto=6"));
    }

    // These words are the fallback when nothing usable is given, so they have no fallback of their
    // own: an empty one would leave a gap between two plus signs in the hello field.
    void defaultHelloWordsAreNeverEmpty()
    {
        static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+$"));
        QVERIFY(safe.match(defaultHelloUser()).hasMatch());
        QVERIFY(safe.match(defaultHelloHost()).hasMatch());
    }

    // Category and disc id can come from a server's reply, so they are encoded as data. Without
    // that, "rock&proto=1" would add a second proto field to the request.
    void wordsFromRepliesCannotAddFields()
    {
        const QString srv = "http://h.invalid/c.cgi";
        const QStringList words = helloWords("me", "here");
        const QByteArray hello = "&hello=me+here+xmcd+v1.0PL0&proto=6";
        // The plus inside the id becomes %2B, while the plus signs between the command words stay
        // bare, so the server still counts four words.
        QCOMPARE(readUrl(srv, "rock&proto=1", "a+b", words).toEncoded(),
                 "http://h.invalid/c.cgi?cmd=cddb+read+rock%26proto%3D1+a%2Bb" + hello);
        // A blank becomes %20 and not a plus, which would split the category in two. The percent
        // sign is encoded as well, so "1%2" is sent as "1%252".
        QCOMPARE(readUrl(srv, "ro ck#x", "1%2", words).toEncoded(),
                 "http://h.invalid/c.cgi?cmd=cddb+read+ro%20ck%23x+1%252" + hello);
        // A missing word gives an invalid address instead of a command with a gap in it, so a
        // caller can test isValid() before sending.
        QVERIFY(!readUrl(srv, "", "1").isValid());
        QVERIFY(!readUrl(srv, "rock", "").isValid());
        QVERIFY(!queryUrl(srv, "").isValid());
    }

    void onlyHttpServers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://a.invalid/~cddb/cddb.cgi" << true;
        // The scheme is compared without regard to case.
        QTest::newRow("https upper") << "HTTPS://a.invalid/cddb.cgi" << true;
        QTest::newRow("port") << "http://a.invalid:8880/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://a.invalid/x" << false;
        QTest::newRow("no scheme") << "a.invalid/~cddb/cddb.cgi" << false;
        QTest::newRow("empty") << "" << false;
        // The scheme alone is not enough: an address with a user name and password is refused
        // although it is http.
        QTest::newRow("user info") << "http://u:p@a.invalid/x" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("blank host") << "http:///x" << false;
    }
    void onlyHttpServers()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(serverUrl(address).isValid(), accepted);
        // A refused server address must stay refused once a command is added, so the request
        // builder is checked against the same expectation.
        QCOMPARE(sitesUrl(address).isValid(), accepted);
    }

    void getToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("sep");
        QTest::addColumn<QString>("field");
        // Fields count from 1, so asking for field 0 gives an empty text, just like asking beyond
        // the last one.
        QTest::newRow("first") << "200 rock 1502b003 A / B" << 1 << " " << "200";
        QTest::newRow("second") << "200 rock 1502b003 A / B" << 2 << " " << "rock";
        QTest::newRow("last without sep") << "a b c" << 3 << " " << "c";
        QTest::newRow("beyond") << "a b c" << 4 << " " << "";
        // Neighbouring separators are not merged: "a  c" splits into "a", an empty field and "c",
        // which makes "c" the third field. A caller cannot tell an empty field from a missing one.
        QTest::newRow("empty fields count") << "a  c" << 3 << " " << "c";
        QTest::newRow("empty field") << "a  c" << 2 << " " << "";
        QTest::newRow("two-char sep") << "l1\r\nl2\r\nl3" << 2 << "\r\n" << "l2";
        QTest::newRow("zero") << "a b" << 0 << " " << "";
        QTest::newRow("empty text") << "" << 1 << " " << "";
        QTest::newRow("plus") << "cddb+query+1502b003+3" << 3 << "+" << "1502b003";
    }
    void getToken()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, sep);
        QFETCH(QString, field);
        QCOMPARE(GetToken(text, n, sep), field);
    }

    void statusCodes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("code");
        QTest::newRow("crlf") << "200 rock 1234 x\r\nmore" << "200";
        QTest::newRow("lf only") << "210 ok\nmore" << "210";
        QTest::newRow("one line") << "202 No match" << "202";
        QTest::newRow("empty") << "" << "";
        // The code is what stands before the first blank, so a leading blank yields an empty code
        // and not "200".
        QTest::newRow("leading blank") << " 200 x\r\n" << "";
    }
    void statusCodes()
    {
        QFETCH(QString, reply);
        QFETCH(QString, code);
        QCOMPARE(statusCode(reply), code);
    }

    void queryReplies_data()
    {
        QTest::addColumn<QString>("reply");
        // The kind travels as an int, so the table needs no metatype for the enum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("statusId");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("discId");
        QTest::addColumn<int>("matches");
        // The id in the reply differs from the one in the query on purpose: the result must carry
        // 1502b003 from the query and take only the category from the reply.
        QTest::newRow("200 keeps local id") << "200 rock 99999999 Artist / Title\r\n" << int(QueryResult::Exact) << 0
                                            << "rock" << "1502b003" << 0;
        // The line with the single dot ends the list and is not counted as a match. Category and
        // disc id stay empty, because they are known only after one of the matches is chosen.
        QTest::newRow("211 three") << crlf({"211 close matches", "rock 1 A / B", "jazz 2 C / D", "misc 3 E / F", "."})
                                   << int(QueryResult::Choose) << 0 << "" << "" << 3;
        QTest::newRow("210 ends at empty line") << crlf({"210 exact", "rock 1 A / B", "", "jazz 2 C"})
                                                << int(QueryResult::Choose) << 0 << "" << "" << 1;
        // A list without entries counts as unreadable, so the kind Choose comes with at least one
        // match.
        QTest::newRow("211 without entries") << crlf({"211 close", "."}) << int(QueryResult::Failed) << UnreadableReplyId << ""
                                             << "" << 0;
        QTest::newRow("202") << "202 No match found\r\n" << int(QueryResult::Failed) << 1153 << "" << "" << 0;
        QTest::newRow("403") << "403 Database entry is corrupt\r\n" << int(QueryResult::Failed) << 1154 << "" << ""
                             << 0;
        QTest::newRow("409") << "409 No handshake\r\n" << int(QueryResult::Failed) << 1155 << "" << "" << 0;
        QTest::newRow("500") << "500 Command syntax error\r\n" << int(QueryResult::Failed) << 1156 << "" << ""
                             << 0;
        QTest::newRow("530") << "530 Server error\r\n" << int(QueryResult::Failed) << 1156 << "" << "" << 0;
        // A well-formed code without its own message gives 0. UnreadableReplyId is for replies
        // that do not start with a three-digit code or lack the part that is needed.
        QTest::newRow("other") << "401 huh\r\n" << int(QueryResult::Failed) << 0 << "" << "" << 0;
        QTest::newRow("garbage") << "<html>nope</html>" << int(QueryResult::Failed) << UnreadableReplyId << "" << ""
                                 << 0;
        QTest::newRow("empty") << "" << int(QueryResult::Failed) << UnreadableReplyId << "" << "" << 0;
        QTest::newRow("two-digit code") << "20 rock 1 x\r\n" << int(QueryResult::Failed) << UnreadableReplyId << ""
                                        << "" << 0;
        QTest::newRow("200 without category") << "200\r\n" << int(QueryResult::Failed) << UnreadableReplyId << ""
                                              << "" << 0;
    }
    void queryReplies()
    {
        QFETCH(QString, reply);
        QFETCH(int, kind);
        QFETCH(int, statusId);
        QFETCH(QString, category);
        QFETCH(QString, discId);
        QFETCH(int, matches);
        const QueryResult r = parseQueryReply(reply, "cddb+query+1502b003+3+150+18785+36010+690");
        QCOMPARE(int(r.kind), kind);
        QCOMPARE(r.statusId, statusId);
        QCOMPARE(r.category, category);
        QCOMPARE(r.discId, discId);
        QCOMPARE(r.matches.size(), matches);
        // Only the row with three matches gets here. A match keeps its whole line for display, and
        // matchChoice takes category and disc id from its first two fields.
        if (matches == 3) {
            QCOMPARE(r.matches[1], QStringLiteral("jazz 2 C / D"));
            QCOMPARE(matchChoice(r.matches[1]), qMakePair(QStringLiteral("jazz"), QStringLiteral("2")));
        }
    }

    void readReplyWithTracks()
    {
        const ReadResult r = parseReadReply(crlf({"210 rock 1502b003 CD database entry follows",
                                                  "# xmcd", "DISCID=1502b003", "DTITLE=Artist / Album",
                                                  "DYEAR=1987", "DGENRE=Rock", "TTITLE0=Intro",
                                                  "TTITLE1=2 Minutes", "EXTD=", "EXTT0=", "EXTT1=", "PLAYORDER=",
                                                  "."}));
        QVERIFY(r.ok);
        QCOMPARE(r.statusId, 0);
        QCOMPARE(r.artist, QStringLiteral("Artist"));
        QCOMPARE(r.album, QStringLiteral("Album"));
        QCOMPARE(r.year, QStringLiteral("1987"));
        QCOMPARE(r.genre, QStringLiteral("Rock"));
        // lastIndex is the highest track index counted from zero, so two tracks give 1.
        QCOMPARE(r.lastIndex, 1);
        QCOMPARE(r.tracks[0].Title, QStringLiteral("Intro"));
        // A title that starts with a digit gets a blank in front, while "Intro" stays as it is.
        QCOMPARE(r.tracks[1].Title, QStringLiteral(" 2 Minutes"));
        // The extra text is wrapped in a blank and brackets even when it is empty, so "EXTT1="
        // gives " ()".
        QCOMPARE(r.tracks[1].Ext, QStringLiteral(" ()"));
        QCOMPARE(r.tracks[2].Title, QString());
        // The track list has at least 31 entries however short the disc is, so its size is not the
        // number of tracks. lastIndex tells how many were read.
        QVERIFY(r.tracks.size() >= 31);
    }

    void readReplyDetails()
    {
        QStringList lines{"210 misc 1 entry", "DTITLE=  Some Artist  /  Long Album ", "DTITLE=Part Two / ignored",
                          "DYEAR= 2001 ", "DGENRE= Jazz ", "TTITLE0=Long title that ", "TTITLE0=goes on",
                          "TTITLE1=1+1=2", "EXTT0= live ", "EXTT0=take"};
        // Runs to index 40 so that the list has to grow beyond its usual 31 entries.
        for (int i = 2; i <= 40; ++i)
            lines << QStringLiteral("TTITLE%1=Track %1").arg(i);
        // Keys without a number, with a negative one or with letters in its place are skipped
        // without failing the reply. The dot ends the entry, so TTITLE50 must not raise lastIndex
        // above 40.
        lines << "TTITLE7=  Seven  " << "TTITLE" << "TTITLE-3=negative" << "EXTTX=no index" << "." << "TTITLE50=after end";
        const ReadResult r = parseReadReply(crlf(lines));
        QVERIFY(r.ok);
        // Continued title lines join before the artist and album are split.
        QCOMPARE(r.artist, QStringLiteral("Some Artist"));
        QCOMPARE(r.album, QStringLiteral("Long Album Part Two / ignored"));
        QCOMPARE(r.year, QStringLiteral("2001"));
        QCOMPARE(r.genre, QStringLiteral("Jazz"));
        QCOMPARE(r.lastIndex, 40);
        QCOMPARE(r.tracks.size(), 41);
        // Blanks at the end of a line survive until the lines are joined; trimming each line first
        // would give "thatgoes".
        QCOMPARE(r.tracks[0].Title, QStringLiteral("Long title that goes on"));
        QCOMPARE(r.tracks[0].Ext, QStringLiteral(" (live take)"));
        // Only the first equals sign separates key and value, so the rest of "1+1=2" stays in the
        // title.
        QCOMPARE(r.tracks[1].Title, QStringLiteral(" 1+1=2"));
        // "Track 7" and "  Seven  " are joined first and trimmed afterwards, so the inner blanks
        // stay and the trailing ones go.
        QCOMPARE(r.tracks[7].Title, QStringLiteral("Track 7  Seven"));
        QCOMPARE(r.tracks[40].Title, QStringLiteral("Track 40"));
    }

    void discTitles_data()
    {
        QTest::addColumn<QStringList>("titleLines");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::newRow("artist / title") << QStringList{"DTITLE=A / B"} << "A" << "B";
        QTest::newRow("slash in the artist") << QStringList{"DTITLE=AC/DC / Back in Black"} << "AC/DC"
                                             << "Back in Black";
        QTest::newRow("slashes on both sides") << QStringList{"DTITLE=DC/AC Orchestra / Forward in White"}
                                               << "DC/AC Orchestra" << "Forward in White";
        // Without a slash between two blanks there is nothing to split, and the whole text serves
        // as both artist and album.
        QTest::newRow("no blank-slash-blank") << QStringList{"DTITLE=A/B"} << "A/B" << "A/B";
        QTest::newRow("slash without blanks around") << QStringList{"DTITLE=A /B"} << "A /B" << "A /B";
        QTest::newRow("various artists") << QStringList{"DTITLE=Various / X"} << "Various" << "X";
        QTest::newRow("later separators stay in the title")
            << QStringList{"DTITLE=A / B / C"} << "A" << "B / C";
        QTest::newRow("over two lines") << QStringList{"DTITLE=AC/DC / Back in ", "DTITLE=Black"} << "AC/DC"
                                        << "Back in Black";
        // The separator exists only after joining: "Artist /" and " Title" give "Artist / Title".
        // Splitting line by line would miss it.
        QTest::newRow("separator split over two lines") << QStringList{"DTITLE=Artist /", "DTITLE= Title"}
                                                        << "Artist" << "Title";
        QTest::newRow("leading and trailing blanks") << QStringList{"DTITLE=  A  /  B  "} << "A" << "B";
        QTest::newRow("leading blank, no separator") << QStringList{"DTITLE= Solo "} << "Solo" << "Solo";
        QTest::newRow("empty") << QStringList{"DTITLE="} << "" << "";
        QTest::newRow("escapes") << QStringList{"DTITLE=Back\\\\slash / Tab\\there"} << "Back\\slash"
                                 << "Tab\there";
        // Each line holds half of the escape, a single backslash. Joined they form a pair, which
        // stands for one backslash.
        QTest::newRow("escape split over two lines") << QStringList{"DTITLE=A / Back\\", "DTITLE=\\slash"} << "A"
                                                     << "Back\\slash";
    }
    void discTitles()
    {
        QFETCH(QStringList, titleLines);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        // Year and genre are fillers: a reply lacking either one is rejected, and the titles could
        // not be checked with ok set.
        const ReadResult r =
            parseReadReply(crlf(QStringList{"210 rock 1502b003"} + titleLines + QStringList{"DYEAR=1", "DGENRE=g", "."}));
        QVERIFY(r.ok);
        QCOMPARE(r.artist, artist);
        QCOMPARE(r.album, album);
    }

    void escapes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << "plain" << "plain";
        QTest::newRow("newline") << "one\\ntwo" << "one\ntwo";
        QTest::newRow("tab") << "a\\tb" << "a\tb";
        QTest::newRow("backslash") << "Back\\\\slash" << "Back\\slash";
        // The text has to be read once from left to right. Replacing backslash-n in a pass of its
        // own would find one in the second backslash and the "n" of "new", and break the path with
        // a newline.
        QTest::newRow("escaped backslash before n") << "C:\\\\new" << "C:\\new";
        // An unknown escape and a lone backslash at the end are kept as they are.
        QTest::newRow("other escapes stay") << "a\\qb\\" << "a\\qb\\";
        QTest::newRow("all") << "\\t\\n\\\\" << "\t\n\\";
    }
    void escapes()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(unescapeValue(value), text);
    }

    // Every keyword kind has its escapes undone after its lines are joined.
    void escapesInEveryKeyword()
    {
        // Several values are cut in the middle of an escape or right before one. TTITLE2 ends in a
        // backslash and goes on with "n escape", which gives a newline only if joining comes
        // first.
        const ReadResult r = parseReadReply(crlf(
            {"210 misc 1 entry", "DTITLE=Tab\\tArtist / Back\\", "DTITLE=\\slash", "DYEAR=1990", "DGENRE=Misc",
             "TTITLE0=Line\\none", "TTITLE1=C:\\\\temp", "TTITLE1=\\tfolder", "TTITLE2=Split \\",
             "TTITLE2=n escape", "EXTD=Disc\\nnotes", "EXTD= \\\\ more", "EXTT0=Take\\t2", "EXTT1=a\\",
             "EXTT1=\\b", "PLAYORDER=", "."}));
        QVERIFY(r.ok);
        QCOMPARE(r.artist, QStringLiteral("Tab\tArtist"));
        QCOMPARE(r.album, QStringLiteral("Back\\slash"));
        QCOMPARE(r.tracks[0].Title, QStringLiteral("Line\none"));
        QCOMPARE(r.tracks[1].Title, QStringLiteral("C:\\temp\tfolder"));
        QCOMPARE(r.tracks[2].Title, QStringLiteral("Split \n escape"));
        QCOMPARE(r.extd, QStringLiteral("Disc\nnotes \\ more"));
        QCOMPARE(r.tracks[0].Ext, QStringLiteral(" (Take\t2)"));
        QCOMPARE(r.tracks[1].Ext, QStringLiteral(" (a\\b)"));
    }

    void readReplyErrors_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("statusId");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("year");
        QTest::newRow("401") << "401 not found\r\n" << 1153 << "" << "";
        QTest::newRow("402") << "402 server error\r\n" << 1154 << "" << "";
        // The numbers are mapped per command: 403 gives 1158 for a read but 1154 for a query, so
        // the two mappings cannot be merged.
        QTest::newRow("403") << "403 corrupt\r\n" << 1158 << "" << "";
        QTest::newRow("409") << "409 no handshake\r\n" << 1155 << "" << "";
        QTest::newRow("501") << "501 illegal\r\n" << 1156 << "" << "";
        QTest::newRow("200 not a read") << "200 rock 1 x\r\n" << 0 << "" << "";
        QTest::newRow("garbage") << "<!DOCTYPE html>\r\n<p>Service moved</p>\r\n" << UnreadableReplyId << "" << "";
        QTest::newRow("binary") << QString::fromLatin1("\x89PNG\r\n\x1a\n") << UnreadableReplyId << "" << "";
        // Title, year and genre are required, each with its own id. What was read before the
        // failure remains in the result, so the rows without a year still expect the artist "A".
        QTest::newRow("no title") << crlf({"210 x", "DYEAR=1", "DGENRE=g", "."}) << 1159 << "" << "";
        QTest::newRow("no year") << crlf({"210 x", "DTITLE=A / B", "DGENRE=g", "."}) << 1160 << "A" << "";
        QTest::newRow("year after end") << crlf({"210 x", "DTITLE=A / B", ".", "DYEAR=1"}) << 1160 << "A" << "";
        QTest::newRow("no genre") << crlf({"210 x", "DTITLE=A / B", "DYEAR=1999", "TTITLE0=t", "."}) << 1161 << "A"
                                  << "1999";
        QTest::newRow("empty line ends") << crlf({"210 x", "DTITLE=A", "", "DYEAR=1"}) << 1160 << "A" << "";
    }
    void readReplyErrors()
    {
        QFETCH(QString, reply);
        QFETCH(int, statusId);
        QFETCH(QString, artist);
        QFETCH(QString, year);
        const ReadResult r = parseReadReply(reply);
        QVERIFY(!r.ok);
        QCOMPARE(r.statusId, statusId);
        QCOMPARE(r.artist, artist);
        QCOMPARE(r.year, year);
        // A failed read reports no tracks, even in the row without a genre, where TTITLE0 was
        // present. A loop up to lastIndex then does nothing.
        QCOMPARE(r.lastIndex, -1);
    }

    void sitesReplies()
    {
        const SitesResult r = parseSitesReply(crlf(
            {"210 OK, site information follows",
             "freedb.example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 Random freedb server",
             "freedb.example.org cddbp 8880 - N000.00 W000.00 Random cddbp server",
             "us.example.org http 8080 /cgi/cddb.cgi N037.20 W121.53 San Jose, CA USA",
             "evil.example.org http 80 /x?cmd=1 N0 W0 query in path",
             "bad host!.org http 80 /x N0 W0 bad host",
             "a..example.org http 80 /c.cgi N0 W0 empty label",
             "short http 80",
             "plain.example.org http 80 /p.cgi N0 W0",
             ".",
             "after.example.org http 80 /a.cgi N0 W0 after"}));
        QVERIFY(r.ok);
        // Three of the eight entries before the dot remain. The others fall out for another
        // protocol, a query in the path, a blank or an empty label in the host name, or too few
        // fields.
        QCOMPARE(r.rows.size(), 3);
        // Port 80 is left out of the stored address, while another port such as 8080 is kept. The
        // scheme is not part of the text.
        QCOMPARE(r.rows[0].server, QStringLiteral("freedb.example.org/~cddb/cddb.cgi"));
        QCOMPARE(r.rows[0].description, QStringLiteral("Random freedb server"));
        QCOMPARE(r.rows[1].server, QStringLiteral("us.example.org:8080/cgi/cddb.cgi"));
        // The description is the whole rest of the line after the sixth field, blanks and comma
        // included. A row without one is kept with an empty description.
        QCOMPARE(r.rows[1].description, QStringLiteral("San Jose, CA USA"));
        QCOMPARE(r.rows[2].server, QStringLiteral("plain.example.org/p.cgi"));
        QCOMPARE(r.rows[2].description, QString());

        QCOMPARE(parseSitesReply("401 No site information\r\n").statusId, 1153);
        QCOMPARE(parseSitesReply("500 bad\r\n").statusId, 1156);
        QVERIFY(!parseSitesReply("500 bad\r\n").ok);
        // The id 0 also appears on a failure, so callers have to test ok and not the id.
        QCOMPARE(parseSitesReply("200 what\r\n").statusId, 0);
        QCOMPARE(parseSitesReply("<html>busy</html>").statusId, UnreadableReplyId);
        QVERIFY(!parseSitesReply("<html>busy</html>").ok);
        QVERIFY(!parseSitesReply("200 what\r\n").ok);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
        // The byte E9 at the end is not valid UTF-8, so the line is read as Latin-1 instead.
        QTest::newRow("Latin-1") << QByteArray("Caf\xe9") << QStringLiteral("Caf\u00e9");
        // The encoding is chosen for each line separately: the title line falls back to Latin-1
        // while the track line is still read as UTF-8.
        QTest::newRow("line by line")
            << QByteArray("210 x\r\nDTITLE=Bj\xf6rk / Vespertine\r\nTTITLE0=\xe6\x9c\x9d\r\n")
            << QStringLiteral("210 x\r\nDTITLE=Bj\u00f6rk / Vespertine\r\nTTITLE0=\u671d\r\n");
        // The sequence lacks its third byte before the line break, so its two bytes become two
        // Latin-1 characters and the break itself survives.
        QTest::newRow("cut UTF-8 sequence") << QByteArray("a\xe6\x9c\nb") << QStringLiteral("a\u00e6\u009c\nb");
        QTest::newRow("no final line break") << QByteArray("x\ny\xe9") << QStringLiteral("x\ny\u00e9");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(decodeReply(body), text);
    }

    // A level-6 reply in UTF-8 and a level-5 reply in Latin-1 both read right.
    void entriesInBothEncodings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("track");
        const QString artist = QStringLiteral("\u5742\u672c\u9f8d\u4e00");
        const QString album = QStringLiteral("\u6226\u5834\u306e\u30e1\u30ea\u30fc\u30af\u30ea\u30b9\u30de\u30b9");
        const QString track = QStringLiteral("\u7981\u3058\u3089\u308c\u305f\u8272");
        QTest::newRow("proto 6, UTF-8, CJK")
            << ("210 soundtrack 7a0b2c0d\r\nDTITLE=" + artist.toUtf8() + " / " + album.toUtf8()
                + "\r\nDYEAR=1983\r\nDGENRE=Soundtrack\r\nTTITLE0=" + track.toUtf8() + "\r\n.\r\n")
            << artist << album << track;
        // The literal is split after \xdf because a hex escape takes in as many hex digits as
        // follow, and the "e" would become part of it.
        QTest::newRow("proto 5, Latin-1")
            << QByteArray("210 rock 5a0b2c0d\r\nDTITLE=Mot\xf6rhead / Ace of Spades\r\nDYEAR=1980\r\n"
                          "DGENRE=Rock\r\nTTITLE0=Sch\xf6ne Gr\xfc\xdf" "e\r\n.\r\n")
            << QStringLiteral("Mot\u00f6rhead") << "Ace of Spades" << QStringLiteral("Sch\u00f6ne Gr\u00fc\u00dfe");
    }
    void entriesInBothEncodings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(QString, track);
        // Bytes are decoded before parsing, the order a caller has to keep, since parseReadReply
        // takes text and cannot choose the encoding any more.
        const ReadResult r = parseReadReply(decodeReply(body));
        QVERIFY(r.ok);
        QCOMPARE(r.artist, artist);
        QCOMPARE(r.album, album);
        QCOMPARE(r.tracks[0].Title, track);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below
// it; without that its meta-object would be missing at link time.
SW_TEST_MAIN(TestCddbReplies)
#include "tst_cddbreplies.moc"
