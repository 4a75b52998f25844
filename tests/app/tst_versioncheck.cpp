// The version check's client against a server on 127.0.0.1 (remotehost.dat,
// the request bytes and the reply parsing are tested in tests/model).

#include "model/AppState.h"
#include "Sandbox.h"
#include "VersionServer.h"

#include "model/Registry.h"
#include "app/VersionCheck.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QHostAddress>

using namespace versioncheck;

// Runs the version check's Client against a VersionServer on the loopback address and compares
// what ends up in App(): the reply text, the newest version and the flags VersionReplyDone and
// VersionResultShown. A test puts host and path into App(), directly or through remotehost.dat,
// gives the client the server's port, starts it and waits for finished. init clears App(), the
// program folder and the stored host, since these outlive a single test. The later tests cover
// requests that end without a usable reply: refused, oversized, silent and cancelled ones.
class VersionCheckTest : public QObject {
    Q_OBJECT
    QTemporaryDir appDir;

    void writeHostFile(const QByteArray &bytes, const QString &name = QStringLiteral("remotehost.dat"))
    {
        QFile f(appDir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Runs one request against `server` and waits until the client reports its end.
    bool runRequest(Client &c, VersionServer &server)
    {
        c.setPort(server.port());
        // The spy is connected before start, so an early finish cannot be missed. Requiring
        // exactly one signal also catches a client that reports its end twice.
        QSignalSpy done(&c, &Client::finished);
        if (!c.start())
            return false;
        return done.wait(10000) && done.size() == 1;
    }

private slots:
    void init()
    {
        App() = AppState();
        SetLangOffset(0);
        // The temporary folder belongs to the test object and is shared by the tests, so it is
        // emptied and made again under the same path.
        QDir(appDir.path()).removeRecursively();
        QDir().mkpath(appDir.path());
        App().AppFolder = appDir.path() + QLatin1Char('/');
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillmarsh"),
                  QStringLiteral("Sleevewright"))
            .remove(QStringLiteral("VersionHost"));
    }

    // The model's IPv6 check takes what QHostAddress takes as an IPv6
    // address, and refuses what it refuses.
    void ipv6CheckAgreesWithQHostAddress_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"::", "::1", "1::", "fe80::1", "1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8",
                              "2001:DB8::abcd", "::ffff:1.2.3.4", "::1.2.3.4", "1:2:3:4:5:6:1.2.3.4", "::0.0.0.0",
                              "1:2:3:4::5:6:7:8", "1:2:3:4:5:6:7:1.2.3.4", "1:2:3:4:5:6:7:8:9", "12345::", ":::",
                              ":1::", "1::2::3", "::01.2.3.4", "::1.2.3.256", "::1.2.3", "::1.2.3.4.5", "1.2.3.4::",
                              "::1.2.3.4:1", "1.2.3.4", ":", "", "::g", "1:2:3:4:5:6:7"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void ipv6CheckAgreesWithQHostAddress()
    {
        QFETCH(QString, text);
        QHostAddress address;
        const bool qt = address.setAddress(text) && address.protocol() == QAbstractSocket::IPv6Protocol;
        QCOMPARE(IsIpv6Address(text), qt);
    }

    void requestAndVersionReply()
    {
        VersionServer server;
        QVERIFY(server.start());
        // 020108 is read in pairs, 02, 01 and 08, and stored as 2.1.08: the first two lose their
        // leading zero, the last keeps it.
        server.reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nVersion=020108\r\n";
        writeHostFile("127.0.0.1\r\n/updates\r\n");
        LoadRemoteHost(App().AppFolder);
        App().VersionResultShown = true;
        // The old text holds a blank line, the mark that ends HTTP headers. Were the new reply
        // appended to it, the body checked below would be wrong.
        App().VersionReply = QStringLiteral("left over from an earlier check\r\n\r\n");
        Client c;
        QVERIFY(runRequest(c, server));
        QCOMPARE(server.request, QByteArray("GET /updates/slvwrcurrentversion.dat HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                            "Connection: close\r\nAccept: */*\r\n\r\n"));
        QCOMPARE(App().VersionFile, QStringLiteral("/slvwrcurrentversion.dat"));
        QCOMPARE(App().VersionReply, QStringLiteral("Version=020108\r\n"));
        QCOMPARE(App().NewestVersion, QStringLiteral("2.1.08"));
        QVERIFY(App().VersionReplyDone);
        QVERIFY(!App().VersionResultShown); // the timer shows it once
        QVERIFY(!c.busy());
    }

    void defaultPrefixGivesTwoSlashes()
    {
        VersionServer server;
        QVERIFY(server.start());
        server.reply = "HTTP/1.1 404 Not Found\r\n\r\n";
        App().VersionHost = QStringLiteral("127.0.0.1");
        // The file name brings its own slash and is joined to the path as it is, so "/" gives two.
        // The 404 still ends in finished.
        App().VersionPath = QStringLiteral("/");
        Client c;
        QVERIFY(runRequest(c, server));
        QVERIFY(server.request.startsWith("GET //slvwrcurrentversion.dat HTTP/1.1\r\n"));
    }

    void replyWithoutVersionChangesNothing()
    {
        VersionServer server;
        QVERIFY(server.start());
        server.reply = "HTTP/1.1 200 OK\r\n\r\nno news";
        App().VersionHost = QStringLiteral("127.0.0.1");
        App().VersionPath = QStringLiteral("/");
        App().NewestVersion = QStringLiteral("2.0.07");
        App().VersionResultShown = true;
        Client c;
        QVERIFY(runRequest(c, server));
        QCOMPARE(App().NewestVersion, QStringLiteral("2.0.07"));
        // Done means that the reply has ended, not that it held a version.
        QVERIFY(App().VersionReplyDone);
        QVERIFY(App().VersionResultShown); // nothing new to show
    }

    void refusedConnectionReportsNothing()
    {
        VersionServer server;
        QVERIFY(server.start());
        // A port that was just in use and then released gives a refusal without guessing at a free
        // number.
        const quint16 port = server.port();
        server.stop(); // nobody listens there now
        App().VersionHost = QStringLiteral("127.0.0.1");
        App().VersionPath = QStringLiteral("/");
        App().NewestVersion = QStringLiteral("2.0.07");
        Client c;
        c.setPort(port);
        QSignalSpy done(&c, &Client::finished);
        QVERIFY(c.start());
        QVERIFY(done.wait(10000));
        QCOMPARE(App().NewestVersion, QStringLiteral("2.0.07"));
        // finished comes here too, but the flag stays false because no reply was received.
        QVERIFY(!App().VersionReplyDone);
        QVERIFY(!c.busy());
    }

    void invalidHostSendsNothing()
    {
        // The host goes into the Host header, where a line break would start a header of its own;
        // start returns false instead.
        App().VersionHost = QStringLiteral("evil\r\nX: 1");
        App().VersionPath = QStringLiteral("/");
        Client c;
        QVERIFY(!c.start());
        QVERIFY(!c.busy());
    }

    void oversizedReplyIsAbandoned()
    {
        VersionServer server;
        QVERIFY(server.start());
        server.sendAndClose = false;
        // The version stands behind MaxReplyBytes of filler, so finding 9.9.00 or the like would
        // mean reading past the limit.
        server.reply = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(MaxReplyBytes, 'x') + "Version=990000";
        App().VersionHost = QStringLiteral("127.0.0.1");
        App().VersionPath = QStringLiteral("/");
        Client c;
        QVERIFY(runRequest(c, server));
        QVERIFY(App().NewestVersion.isEmpty());
        QVERIFY(App().VersionReplyDone);
        QVERIFY(App().VersionReply.size() <= MaxReplyBytes);
        QTRY_VERIFY(server.clientGone); // the client hung up
    }

    void silentServerTimesOut()
    {
        VersionServer server;
        QVERIFY(server.start());
        server.hold = true; // never answers
        App().VersionHost = QStringLiteral("127.0.0.1");
        App().VersionPath = QStringLiteral("/");
        Client c;
        // 100 ms is far below the 10 s that runRequest waits, so the client's own limit ends the
        // request.
        c.setTimeoutMs(100);
        QVERIFY(runRequest(c, server));
        QVERIFY(App().NewestVersion.isEmpty());
        // Unlike a refused connection, a timeout does count as done.
        QVERIFY(App().VersionReplyDone);
        QTRY_VERIFY(server.clientGone);
    }

    void cancelledRequestDeliversNothing()
    {
        VersionServer server;
        QVERIFY(server.start());
        server.hold = true;
        server.reply = "HTTP/1.1 200 OK\r\n\r\nVersion=020108";
        App().VersionHost = QStringLiteral("127.0.0.1");
        App().VersionPath = QStringLiteral("/");
        Client c;
        c.setPort(server.port());
        QSignalSpy done(&c, &Client::finished);
        QVERIFY(c.start());
        // The blank line shows that the whole request has arrived, so cancel falls between request
        // and reply.
        QTRY_VERIFY(server.request.contains("\r\n\r\n"));
        c.cancel();
        server.release();
        QTRY_VERIFY(server.clientGone);
        // One more round of events gives a late finished the chance to be counted before the check
        // for none.
        QCoreApplication::processEvents();
        QCOMPARE(done.size(), 0);
        QVERIFY(App().NewestVersion.isEmpty());
        QVERIFY(!App().VersionReplyDone);
    }
};

SW_TEST_MAIN(VersionCheckTest)
#include "tst_versioncheck.moc"
