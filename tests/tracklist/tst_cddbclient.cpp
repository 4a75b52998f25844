// The CD database transfer against a server on 127.0.0.1 (the request
// addresses and reply readers are in tst_cddbreplies).

#include "CddbTestServer.h"
#include "Sandbox.h"
#include "tracklist/CddbClient.h"

#include <QtTest>

using namespace cddb;

namespace {
// The peak resident memory of this process so far, in KiB; 0 where the system does not tell.
qint64 peakMemoryKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
} // namespace

class TestCddbClient : public QObject {
    Q_OBJECT

private slots:
    void transfers()
    {
        CddbTestServer server;
        QVERIFY(server.start());
        server.handler = [](const QByteArray &target) -> CddbTestServer::Answer {
            const QByteArray cmd = CddbTestServer::cmdOf(target);
            if (cmd.startsWith("cddb+query"))
                return {"200 rock 1502b003 A / B\r\n"};
            if (cmd == "sites")
                return {"Not here", 404};
            if (cmd.startsWith("cddb+read+big"))
                return {QByteArray(MaxReplyBytes + 10, 'x')};
            if (cmd.startsWith("cddb+read+slow"))
                return {{}, 200, true};
            return {"210 rock 1\r\nDTITLE=\xc3\x89t\xc3\xa9 / x\r\n.\r\n"};
        };
        CddbClient client;

        const CddbClient::Outcome q = client.get(queryUrl(server.base(), "cddb+query+1502b003+3+150+18785+36010+690"));
        QVERIFY2(q.ok, qPrintable(q.error));
        QCOMPARE(q.body, QStringLiteral("200 rock 1502b003 A / B\r\n"));
        QCOMPARE(server.targets.last(),
                 QByteArray("/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690&hello=")
                     + helloWords().join('+').toLatin1() + "&proto=6");

        const CddbClient::Outcome r = client.get(readUrl(server.base(), "rock", "1"));
        QVERIFY(r.ok);
        QVERIFY(r.body.contains(QStringLiteral("\u00c9t\u00e9")));

        // An HTTP error: the status, not the address.
        const CddbClient::Outcome s = client.get(sitesUrl(server.base()));
        QVERIFY(!s.ok);
        QVERIFY(!s.cancelled);
        QVERIFY2(s.error.contains("404"), qPrintable(s.error));
        QVERIFY2(!s.error.contains("cddb.cgi") && !s.error.contains("hello"), qPrintable(s.error));

        const CddbClient::Outcome big = client.get(readUrl(server.base(), "big", "1"));
        QVERIFY(!big.ok);
        QVERIFY(big.error.contains(QString::number(MaxReplyBytes)));

        client.setTimeoutMs(300);
        const CddbClient::Outcome slow = client.get(readUrl(server.base(), "slow", "1"));
        QVERIFY(!slow.ok);
        QVERIFY(!slow.error.isEmpty());
        QVERIFY(!client.busy());

        // Not http: nothing is sent.
        const qsizetype before = server.targets.size();
        const CddbClient::Outcome f = client.get(QUrl("file:///etc/hostname"));
        QVERIFY(!f.ok);
        QCOMPARE(server.targets.size(), before);
    }

    // Replies sent in chunks: a small one reads as any other; an endless one
    // is cut off once the cap is passed, without taking more memory than a
    // few times the cap and long before the server has sent it all.
    void chunkedReplies()
    {
        CddbTestServer server;
        QVERIFY(server.start());
        server.handler = [](const QByteArray &target) -> CddbTestServer::Answer {
            CddbTestServer::Answer a;
            a.chunked = true;
            if (CddbTestServer::cmdOf(target) == "sites") {
                a.body = "210 ok\r\n.\r\n";
                return a;
            }
            a.body = QByteArray(64 * 1024, 'x');
            a.chunkedTotal = qint64(2) * 1024 * 1024 * 1024; // far more than the test waits for
            return a;
        };
        CddbClient client;
        const CddbClient::Outcome small = client.get(sitesUrl(server.base()));
        QVERIFY2(small.ok, qPrintable(small.error));
        QCOMPARE(small.body, QStringLiteral("210 ok\r\n.\r\n"));

        const qint64 peakBefore = peakMemoryKiB();
        const CddbClient::Outcome big = client.get(readUrl(server.base(), "rock", "1"));
        QVERIFY(!big.ok);
        QVERIFY(!big.cancelled);
        QVERIFY2(big.error.contains(QString::number(MaxReplyBytes)), qPrintable(big.error));
        QVERIFY(!client.busy());
        // The reply was given up soon after the cap: the server got no further
        // than the bytes on their way (socket buffers) when the client closed.
        QVERIFY2(server.chunkedSent < 64 * 1024 * 1024, qPrintable(QString::number(server.chunkedSent)));
        if (peakBefore > 0) {
            const qint64 grown = peakMemoryKiB() - peakBefore;
            QVERIFY2(grown < 48 * 1024, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(grown)));
        }
    }

    // A reply that announces more than the cap is refused from its header.
    void announcedTooLarge()
    {
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        connect(&raw, &QTcpServer::newConnection, this, [&raw] {
            QTcpSocket *s = raw.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 900000000\r\nConnection: close\r\n\r\n210 ok\r\n");
            });
        });
        CddbClient client;
        // Without the announced length the request would end by the time limit.
        client.setTimeoutMs(20000);
        const CddbClient::Outcome o = client.get(sitesUrl(QStringLiteral("http://127.0.0.1:%1/c.cgi").arg(raw.serverPort())));
        QVERIFY(!o.ok);
        QVERIFY2(o.error.contains(QString::number(MaxReplyBytes)), qPrintable(o.error));
    }

    void noServer()
    {
        // A port that was just free: the connection is refused.
        quint16 port = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
            port = s.serverPort();
        }
        CddbClient client;
        const CddbClient::Outcome o = client.get(sitesUrl(QStringLiteral("http://127.0.0.1:%1/c.cgi").arg(port)));
        QVERIFY(!o.ok);
        QCOMPARE(o.error, QStringLiteral("Connection refused"));
    }

    // abort() ends a waiting request at once, from within the wait.
    void abortWhileWaiting()
    {
        CddbTestServer server;
        QVERIFY(server.start());
        server.handler = [](const QByteArray &) -> CddbTestServer::Answer { return {{}, 200, true}; };
        CddbClient client;
        // Far longer than the test may take: only abort() can end the request.
        client.setTimeoutMs(600000);
        bool busyMeanwhile = false;
        QTimer::singleShot(50, &client, [&] {
            busyMeanwhile = client.busy();
            client.abort();
        });
        const CddbClient::Outcome o = client.get(sitesUrl(server.base()));
        QVERIFY(busyMeanwhile);
        QVERIFY(!o.ok);
        QVERIFY(o.cancelled);
        QVERIFY(!client.busy());
        QCOMPARE(server.targets.size(), 1);

        // The client serves the next request as before.
        server.handler = [](const QByteArray &) -> CddbTestServer::Answer { return {"210 ok\r\n.\r\n"}; };
        const CddbClient::Outcome next = client.get(sitesUrl(server.base()));
        QVERIFY2(next.ok, qPrintable(next.error));
        QVERIFY(!next.cancelled);
    }
};

SW_TEST_MAIN(TestCddbClient)
#include "tst_cddbclient.moc"
