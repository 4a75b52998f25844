// What the version check reads and writes without a connection:
// remotehost.dat, the checks of hosts and path prefixes, the request bytes,
// the reply parsing and the comparison of versions.

#include "model/AppState.h"
#include "Sandbox.h"

#include "model/Registry.h"
#include "model/Strings.h"
#include "model/VersionReply.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace versioncheck;

// Drives the parts of the version check that need no network, from the bytes of the host file to
// the request and from the reply text to the comparison of versions. The host file tests write
// bytes into a temporary folder, call LoadRemoteHost, then look at both its outcomes: the host and
// path left in the global App() state, and the file as it stands on disk afterwards. Because that
// state and one user setting are shared, init puts them back before each test function and each
// data row. The remaining tests pass text straight to the parsing and checking functions and
// compare what comes back.
class VersionReplyTest : public QObject {
    Q_OBJECT
    QTemporaryDir appDir;

    QString hostFile() const { return appDir.filePath(QStringLiteral("remotehost.dat")); }
    // A failed QVERIFY in here returns from this helper alone: the test is marked as failed, but
    // the calling slot runs on. The file is closed when f goes out of scope, so the bytes are on
    // disk before the caller loads them.
    void writeHostFile(const QByteArray &bytes, const QString &name = QStringLiteral("remotehost.dat"))
    {
        QFile f(appDir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The marker text lets a failed comparison tell a file that cannot be opened from one that is
    // empty.
    QByteArray readHostFile() const
    {
        QFile f(hostFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void init()
    {
        App() = AppState();
        SetLangOffset(0);
        // removeRecursively deletes the folder itself as well as its contents, and QTemporaryDir
        // creates it just once, so mkpath has to bring it back before a test writes into it.
        QDir(appDir.path()).removeRecursively();
        QDir().mkpath(appDir.path());
        App().AppFolder = appDir.path() + QLatin1Char('/');
        // The setting lives in the user's settings, outside the temporary folder, and outlasts
        // both resets above. A test that stops early at a failed comparison could otherwise leave
        // its host behind and change the default that later tests expect.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"),
                  QStringLiteral("Sleevewright"))
            .remove(QStringLiteral("VersionHost"));
    }

    void listItems_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("items"); // empty: reading fails
        QTest::newRow("two CR LF lines") << QByteArray("host.example\r\n/updates\r\n")
                                         << QStringList{"host.example", "/updates"};
        // The end of the data closes an item just as a line end does.
        QTest::newRow("LF lines, no last line end") << QByteArray("a\n/b") << QStringList{"a", "/b"};
        QTest::newRow("comma separated") << QByteArray("a, /b\r\n") << QStringList{"a", "/b"};
        // The comma inside the quotes belongs to the item, and text between the closing quote and
        // the next comma is dropped: "a,b" junk gives a,b.
        QTest::newRow("quoted with comma") << QByteArray("\"a,b\" junk,\"/p q\"\r\n")
                                           << QStringList{"a,b", "/p q"};
        QTest::newRow("leading blanks skipped, trailing cut") << QByteArray("  \thost  \r\n  /x \r\n")
                                                              << QStringList{"host", "/x"};
        // The comma announces a second item, so the read succeeds with an empty string. In the
        // next row the data ends after one item and there is no result at all.
        QTest::newRow("empty second item") << QByteArray("host,\r\n") << QStringList{"host", ""};
        QTest::newRow("one item only") << QByteArray("host\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void listItems()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, items);
        const auto got = ReadListItems(data, 2);
        if (items.isEmpty()) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QCOMPARE(*got, items);
        }
    }

    // Each text goes through both checks, and no row passes both: a prefix is empty or starts with
    // a slash, and neither form is a valid host.
    void hostAndPrefixChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isHost");
        QTest::addColumn<bool>("isPrefix");
        QTest::newRow("name") << "updates.example.org" << true << false;
        QTest::newRow("ipv4") << "127.0.0.1" << true << false;
        QTest::newRow("ipv6 in brackets") << "[::1]" << true << false;
        QTest::newRow("ipv6 full in brackets") << "[2001:db8:0:0:0:0:0:1]" << true << false;
        // A colon is accepted only inside brackets. This text is a proper address to
        // IsIpv6Address, yet as a host it fails, as host:8080 does below.
        QTest::newRow("ipv6 without brackets") << "::1" << false << false;
        QTest::newRow("ipv6 with zone") << "[fe80::1%eth0]" << false << false;
        QTest::newRow("ipv4 in brackets") << "[127.0.0.1]" << false << false;
        QTest::newRow("unclosed bracket") << "[::1" << false << false;
        QTest::newRow("name in brackets") << "[host]" << false << false;
        QTest::newRow("trailing dot") << "example.org." << true << false;
        QTest::newRow("hyphen inside") << "my-host.example" << true << false;
        QTest::newRow("label beginning with hyphen") << "-host.example" << false << false;
        QTest::newRow("underscore") << "my_host" << false << false;
        QTest::newRow("two dots") << "a..b" << false << false;
        QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) << false << false;
        // Four times 64 characters make 256, cut to 254: three labels of 63 with their dots (192)
        // and a last one of 62. No label is too long, so the total length alone must cause the
        // rejection.
        QTest::newRow("254 characters") << (QString(63, QLatin1Char('a')) + QLatin1Char('.')).repeated(4).left(254) << false << false;
        // QStringLiteral takes its length from the literal, so the text after the NUL reaches the
        // check. A plain char pointer would end at the NUL and leave a valid host.
        QTest::newRow("NUL then a header") << QStringLiteral("127.0.0.1\0\r\nX-Evil: 1") << false << false;
        QTest::newRow("NUL at the end") << QStringLiteral("example.org\0") << false << false;
        QTest::newRow("tab") << "exa\tmple.org" << false << false;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("bücher.example") << false << false;
        QTest::newRow("slash") << "example.org/x" << false << false;
        QTest::newRow("at sign") << "user@example.org" << false << false;
        QTest::newRow("blank inside") << "bad host" << false << false;
        QTest::newRow("CR LF inside") << "h\r\nX-Evil: 1" << false << false;
        QTest::newRow("colon and port") << "host:8080" << false << false;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("root prefix") << "/" << false << true;
        QTest::newRow("prefix") << "/updates/v2" << false << true;
        QTest::newRow("prefix with blank") << "/a b" << false << false;
        QTest::newRow("prefix with LF") << "/a\n" << false << false;
        QTest::newRow("prefix without slash") << "updates" << true << false;
        QTest::newRow("non-ASCII") << QString::fromUtf8("/ü") << false << false;
        // The slash counts towards the limit: one slash and MaxPathPrefixChars - 1 letters fill it
        // exactly, and the next row is one character over.
        QTest::newRow("longest prefix") << "/" + QString(MaxPathPrefixChars - 1, 'a') << false << true;
        QTest::newRow("prefix one too long") << "/" + QString(MaxPathPrefixChars, 'a') << false << false;
    }
    void hostAndPrefixChecks()
    {
        QFETCH(QString, text);
        QFETCH(bool, isHost);
        QFETCH(bool, isPrefix);
        QCOMPARE(IsValidHost(text), isHost);
        QCOMPARE(IsValidPathPrefix(text), isPrefix);
    }

    void requestIsByteExact()
    {
        // Prefix and file name are joined as they are. The resource string brings its own slash,
        // so the prefix "/" gives two in a row, and the expected bytes keep both.
        QCOMPARE(BuildRequest(QStringLiteral("updates.example.org"), QStringLiteral("/"), ResString(1071)),
                 QByteArray("GET //slvwrcurrentversion.dat HTTP/1.1\r\nHost: updates.example.org\r\n"
                            "Connection: close\r\nAccept: */*\r\n\r\n"));
        // A bare IPv6 address gets brackets in the Host header; one that already has them, as in
        // the next call, does not get a second pair.
        QCOMPARE(BuildRequest(QStringLiteral("::1"), QStringLiteral("/u"), QStringLiteral("/f")),
                 QByteArray("GET /u/f HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\nAccept: */*\r\n\r\n"));
        QCOMPARE(BuildRequest(QStringLiteral("[::1]"), QStringLiteral("/u"), QStringLiteral("/f")),
                 QByteArray("GET /u/f HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\nAccept: */*\r\n\r\n"));
        // Brackets belong to the written form of a host, not to the address a socket connects to,
        // so they come off here while a name passes through unchanged.
        QCOMPARE(ConnectHost(QStringLiteral("[::1]")), QStringLiteral("::1"));
        QCOMPARE(ConnectHost(QStringLiteral("example.org")), QStringLiteral("example.org"));
    }

    void replyParsing_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("version"); // empty: none
        // The six digits are read as pairs 02, 01 and 08. The first two lose their leading zero
        // and the last keeps both digits, which gives 2.1.08.
        QTest::newRow("pairs 02 01 08") << "HTTP/1.1 200 OK\r\nA: b\r\n\r\nVersion=020108\r\n"
                                        << "Version=020108\r\n" << "2.1.08";
        // The first Version= decides, wherever it stands in the body: 100009 splits into 10, 00
        // and 09, and the later 990000 is not looked at.
        QTest::newRow("two-digit major") << "H\r\n\r\nx Version=100009 Version=990000" << "x Version=100009 Version=990000"
                                         << "10.0.09";
        // Without a blank line the body starts at index 3, so exactly "abc" is lost.
        QTest::newRow("no header end: from the fourth character") << "abcVersion=030000" << "Version=030000"
                                                                  << "3.0.00";
        QTest::newRow("no Version=") << "H\r\n\r\nNothing here" << "Nothing here" << "";
        QTest::newRow("short digits") << "H\r\n\r\nVersion=0201" << "Version=0201" << "";
        QTest::newRow("not digits") << "H\r\n\r\nVersion=02a108" << "Version=02a108" << "";
        QTest::newRow("empty body") << "H\r\n\r\n" << "" << "";
    }
    void replyParsing()
    {
        QFETCH(QString, reply);
        QFETCH(QString, body);
        QFETCH(QString, version);
        QCOMPARE(ReplyBody(reply), body);
        const auto v = VersionFromBody(body);
        // A missing version and an empty one compare equal here, so an empty expected value stands
        // for no result.
        QCOMPARE(v.value_or(QString()), version);
    }

    void missingHostFileIsNotCreated()
    {
        // This needs a file system that tells upper from lower case; on another one hostFile()
        // would name this same file, and neither the Missing state nor the last check would hold.
        writeHostFile("127.0.0.1\r\n/x\r\n", QStringLiteral("RemoteHost.dat")); // other case: not ours
        QCOMPARE(LoadRemoteHost(App().AppFolder), HostFileState::Missing);
        QCOMPARE(App().VersionHost, QString::fromLatin1(BuiltInHost));
        QCOMPARE(App().VersionPath, QStringLiteral("/"));
        QVERIFY(!QFile::exists(hostFile()));
    }

    void defaultHostIsASetting()
    {
        SetRegValue(QLatin1String(HostSettingPath), QStringLiteral("versions.example.net"));
        QCOMPARE(DefaultHost(), QStringLiteral("versions.example.net"));
        // init left no host file, so the load falls back to the default, which must now be the
        // stored host rather than the built-in one.
        LoadRemoteHost(App().AppFolder);
        QCOMPARE(App().VersionHost, QStringLiteral("versions.example.net"));
        // The stored value passes through the host check too. The blanks make it invalid, so the
        // built-in host is used.
        SetRegValue(QLatin1String(HostSettingPath), QStringLiteral("not a host"));
        QCOMPARE(DefaultHost(), QString::fromLatin1(BuiltInHost));
    }

    void hostFileIsRead()
    {
        writeHostFile("127.0.0.1\r\n/updates\r\n");
        QCOMPARE(LoadRemoteHost(App().AppFolder), HostFileState::Read);
        QCOMPARE(App().VersionHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(App().VersionPath, QStringLiteral("/updates"));
        // A file that was read successfully must keep its bytes; the rewrite is for unreadable and
        // invalid content.
        QCOMPARE(readHostFile(), QByteArray("127.0.0.1\r\n/updates\r\n"));
    }

    void unreadableHostFileIsRewritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // One item is too few, since the path prefix is missing, so even this valid host is
        // discarded for the default.
        QTest::newRow("host only") << QByteArray("127.0.0.1");
    }
    void unreadableHostFileIsRewritten()
    {
        QFETCH(QByteArray, content);
        writeHostFile(content);
        QCOMPARE(LoadRemoteHost(App().AppFolder), HostFileState::Unreadable);
        QCOMPARE(App().VersionHost, QString::fromLatin1(BuiltInHost));
        QCOMPARE(App().VersionPath, QStringLiteral("/"));
        QCOMPARE(readHostFile(), QByteArray(BuiltInHost) + "\r\n/\r\n");
    }

    // A host or prefix that is not valid is handled as an unreadable file:
    // defaults, and the file rewritten with them.
    void invalidHostFileFallsBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("blank in the host") << QByteArray("\"bad host\"\r\n/updates\r\n");
        // QByteArrayLiteral keeps the bytes after the NUL, whereas QByteArray built from a char
        // pointer would stop there and the header text would never reach the file.
        QTest::newRow("NUL, CR LF and a header in the host")
            << QByteArrayLiteral("\"127.0.0.1\0\r\nX-Evil: 1\"\r\n/updates\r\n");
        QTest::newRow("NUL after the host") << QByteArrayLiteral("example.org\0\r\n/\r\n");
        QTest::newRow("bare IPv6 address") << QByteArray("\"::1\"\r\n/\r\n");
        QTest::newRow("prefix with a blank") << QByteArray("example.org\r\n\"/a b\"\r\n");
        QTest::newRow("prefix of 2001 characters")
            << QByteArray("example.org\r\n/") + QByteArray(MaxPathPrefixChars, 'p') + "\r\n";
        QTest::newRow("prefix of 10 MB") << QByteArray("example.org\r\n/") + QByteArray(10 * 1024 * 1024, 'p') + "\r\n";
    }
    void invalidHostFileFallsBack()
    {
        QFETCH(QByteArray, content);
        writeHostFile(content);
        // Invalid means that both items were read but one failed its check, whereas Unreadable
        // means that two items could not be read. One bad item discards both: "bad host" comes
        // with the valid prefix /updates, yet the path becomes "/".
        QCOMPARE(LoadRemoteHost(App().AppFolder), HostFileState::Invalid);
        QCOMPARE(App().VersionHost, QString::fromLatin1(BuiltInHost));
        QCOMPARE(App().VersionPath, QStringLiteral("/"));
        QCOMPARE(readHostFile(), QByteArray(BuiltInHost) + "\r\n/\r\n");
        // The request is built from the state the load left behind, which shows that no part of
        // the rejected content travels on into the bytes to be sent.
        const QByteArray request = BuildRequest(App().VersionHost, App().VersionPath, ResString(1071));
        QVERIFY(!request.contains("X-Evil"));
        QVERIFY(!request.contains('\0'));
    }

    void bracketedIpv6HostIsRead()
    {
        writeHostFile("[::1]\r\n/v\r\n");
        QCOMPARE(LoadRemoteHost(App().AppFolder), HostFileState::Read);
        // The brackets stay in the state, so BuildRequest can use the host as it is; ConnectHost
        // is what removes them.
        QCOMPARE(App().VersionHost, QStringLiteral("[::1]"));
        QCOMPARE(BuildRequest(App().VersionHost, App().VersionPath, QStringLiteral("/f")),
                 QByteArray("GET /v/f HTTP/1.1\r\nHost: [::1]\r\nConnection: close\r\nAccept: */*\r\n\r\n"));
    }

    void versionComparison_data()
    {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        // Parts are compared as numbers from the left, so 3 against 2 settles it. Joined digits
        // would mislead, as 3000 is less than 21000.
        QTest::newRow("3.0.00 after 2.10.00") << "3.0.00" << "V2.10.00e" << true;
        QTest::newRow("2.10.00 before 3.0.00") << "2.10.00" << "V3.0.00e" << false;
        QTest::newRow("2.10.00 after 2.9.00") << "2.10.00" << "V2.9.00e" << true;
        QTest::newRow("2.1.10 after 2.1.09") << "2.1.10" << "V2.1.09e" << true;
        // 9 and 09 are the same number, so neither version is newer.
        QTest::newRow("2.1.9 is 2.1.09") << "2.1.9" << "V2.1.09e" << false;
        QTest::newRow("equal") << "2.1.08" << "V2.1.08e" << false;
        QTest::newRow("equal, Italian label") << "2.1.08" << "V2.1.08i" << false;
        QTest::newRow("2.2.00 after 2.1.08") << "2.2.00" << "V2.1.08e" << true;
        QTest::newRow("2.2.00 after 2.1.99") << "2.2.00" << "V2.1.99i" << true;
        QTest::newRow("older") << "2.0.99" << "V2.1.00e" << false;
        QTest::newRow("10.0.09 after 9.99.99") << "10.0.09" << "V9.99.99e" << true;
        // The minor part decides, 1 against 0, so the 99 in the last part has no say.
        QTest::newRow("two parts") << "3.1" << "V3.0.99e" << true;
        // 23 digits do not fit a 64-bit integer, and the part must still count as larger than 2
        // instead of wrapping round or making the version unreadable.
        QTest::newRow("huge part") << "99999999999999999999999.0.0" << "V2.1.08e" << true;
        // If either side cannot be parsed the answer is false, so unreadable text is not reported
        // as a newer version.
        QTest::newRow("newest unreadable") << "x.1.2" << "V2.1.08e" << false;
        QTest::newRow("label unreadable") << "2.1.08" << "Version" << false;
        QTest::newRow("empty") << "" << "V2.1.08e" << false;
    }
    void versionComparison()
    {
        QFETCH(QString, newest);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(IsNewerVersion(newest, current), newer);
    }

    void versionParts()
    {
        // The leading V and the trailing letter are passed over, and 08 becomes the number 8.
        const auto v = ParseVersion(QStringLiteral("V2.10.08e"));
        QVERIFY(v);
        QCOMPARE(v->major, 2);
        QCOMPARE(v->minor, 10);
        QCOMPARE(v->revision, 8);
        // Parts that are left out count as zero, but at least one number is needed, so a lone V
        // gives no result.
        const auto w = ParseVersion(QStringLiteral("7"));
        QVERIFY(w);
        QCOMPARE(w->major, 7);
        QCOMPARE(w->minor, 0);
        QVERIFY(!ParseVersion(QStringLiteral("V")));
    }

    // IPv6 addresses in their text forms, and what is not one.
    void ipv6Addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("unspecified") << "::" << true;
        QTest::newRow("loopback") << "::1" << true;
        QTest::newRow("gap at the end") << "1::" << true;
        QTest::newRow("full") << "1:2:3:4:5:6:7:8" << true;
        QTest::newRow("upper case") << "2001:DB8::ABCD" << true;
        // Seven groups leave one of the eight for the gap to fill. With eight groups written out,
        // as two rows further down the gap has nothing to stand for and the address is rejected.
        QTest::newRow("gap for one group") << "1:2:3:4:5:6:7::" << true;
        QTest::newRow("IPv4 ending") << "::ffff:192.168.0.1" << true;
        // An IPv4 ending takes the place of two groups, so six groups before it make a full
        // address.
        QTest::newRow("full with IPv4 ending") << "1:2:3:4:5:6:1.2.3.4" << true;
        QTest::newRow("gap and eight groups") << "1:2:3:4::5:6:7:8" << false;
        QTest::newRow("nine groups") << "1:2:3:4:5:6:7:8:9" << false;
        QTest::newRow("seven groups") << "1:2:3:4:5:6:7" << false;
        QTest::newRow("group of five digits") << "12345::" << false;
        QTest::newRow("two gaps") << "1::2::3" << false;
        QTest::newRow("three colons") << ":::" << false;
        QTest::newRow("single leading colon") << ":1::" << false;
        QTest::newRow("IPv4 with a leading zero") << "::01.2.3.4" << false;
        QTest::newRow("IPv4 part over 255") << "::1.2.3.256" << false;
        QTest::newRow("IPv4 of three parts") << "::1.2.3" << false;
        QTest::newRow("IPv4 before the gap") << "1.2.3.4::" << false;
        QTest::newRow("IPv4 not last") << "::1.2.3.4:1" << false;
        QTest::newRow("IPv4 alone") << "1.2.3.4" << false;
        QTest::newRow("zone") << "fe80::1%eth0" << false;
        QTest::newRow("not hex") << "::g" << false;
        QTest::newRow("empty") << "" << false;
    }
    void ipv6Addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsIpv6Address(text), valid);
        QCOMPARE(IsValidHost(QLatin1Char('[') + text + QLatin1Char(']')), valid);
    }
};

SW_TEST_MAIN(VersionReplyTest)
#include "tst_versionreply.moc"
