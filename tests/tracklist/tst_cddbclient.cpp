// The CD database transfer against a server on 127.0.0.1 (the request
// addresses and reply readers are in tst_cddbreplies).

#include "CddbTestServer.h"
#include "Sandbox.h"
#include "tracklist/CddbClient.h"

#include <QtTest>

using namespace cddb;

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
                 QByteArray("/~cddb/cddb.cgi?cmd=cddb+query+1502b003+3+150+18785+36010+690"
                            "&hello=me+sleevewright.invalid+xmcd+v1.0PL0&proto=5"));

        const CddbClient::Outcome r = client.get(readUrl(server.base(), "rock", "1"));
        QVERIFY(r.ok);
        QVERIFY(r.body.contains(QStringLiteral("\u00c9t\u00e9")));

        const CddbClient::Outcome s = client.get(sitesUrl(server.base()));
        QVERIFY(!s.ok);
        QVERIFY(!s.error.isEmpty());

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
        QVERIFY(!o.error.isEmpty());
    }
};

SW_TEST_MAIN(TestCddbClient)
#include "tst_cddbclient.moc"
