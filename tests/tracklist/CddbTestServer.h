#pragma once
// A tiny HTTP server on 127.0.0.1 for the CD database tests: it records every
// request target and answers with what the test's handler returns.

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class CddbTestServer : public QObject {
public:
    // What to send for one request.
    struct Answer {
        QByteArray body;
        int status = 200;
        bool hang = false; // read the request and never answer
    };
    using Handler = std::function<Answer(const QByteArray &target)>;

    CddbTestServer()
    {
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { onData(s); });
            }
        });
    }
    bool start() { return server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0); }
    QString base() const
    {
        return QStringLiteral("http://127.0.0.1:%1/~cddb/cddb.cgi").arg(server.serverPort());
    }
    quint16 port() const { return server.serverPort(); }
    // Stops listening: later connections to the port are refused.
    void close() { server.close(); }

    Handler handler;
    QList<QByteArray> targets; // request targets in order

    // The "cmd" field of the request target, "+" kept.
    static QByteArray cmdOf(const QByteArray &target)
    {
        const qsizetype q = target.indexOf('?');
        if (q < 0)
            return {};
        for (const QByteArray &part : target.mid(q + 1).split('&'))
            if (part.startsWith("cmd="))
                return part.mid(4);
        return {};
    }

private:
    void onData(QTcpSocket *s)
    {
        QByteArray &buf = pending[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray requestLine = buf.left(buf.indexOf("\r\n"));
        const QList<QByteArray> parts = requestLine.split(' ');
        const QByteArray target = parts.size() >= 2 ? parts[1] : QByteArray();
        targets.append(target);
        pending.remove(s);
        const Answer a = handler ? handler(target) : Answer{};
        if (a.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error")
                          + "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(a.body.size()) + "\r\n\r\n";
        s->write(head + a.body);
        s->disconnectFromHost();
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;
};
