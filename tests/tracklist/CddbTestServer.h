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
#include <algorithm>
#include <functional>
#include <memory>

class CddbTestServer : public QObject {
public:
    // What to send for one request.
    struct Answer {
        QByteArray body;
        int status = 200;
        bool hang = false; // read the request and never answer
        // Sent with "Transfer-Encoding: chunked", one chunk per body; the body
        // is sent again and again until `chunkedTotal` bytes are out or the
        // client closes the connection (0: once).
        bool chunked = false;
        qint64 chunkedTotal = 0;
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
        if (a.chunked) {
            sendChunked(s, a);
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error")
                          + "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(a.body.size()) + "\r\n\r\n";
        s->write(head + a.body);
        s->disconnectFromHost();
    }

    // Writes a chunk whenever the socket's queue runs low, so the server
    // itself never holds more than a few chunks however much it sends.
    void sendChunked(QTcpSocket *s, const Answer &a)
    {
        s->write("HTTP/1.1 " + QByteArray::number(a.status)
                 + " OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        const QByteArray chunk = QByteArray::number(a.body.size(), 16) + "\r\n" + a.body + "\r\n";
        const qint64 total = std::max<qint64>(a.chunkedTotal, a.body.size());
        auto sent = std::make_shared<qint64>(0);
        const qint64 bodySize = a.body.size();
        auto more = [this, s, chunk, total, sent, bodySize] {
            while (s->state() == QAbstractSocket::ConnectedState && *sent < total && s->bytesToWrite() < 4 * chunk.size()) {
                s->write(chunk);
                *sent += bodySize;
                chunkedSent = *sent;
            }
            if (*sent >= total && s->state() == QAbstractSocket::ConnectedState && !s->property("ended").toBool()) {
                s->setProperty("ended", true);
                s->write("0\r\n\r\n");
                s->disconnectFromHost();
            }
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
        more();
    }

    QTcpServer server;
    QHash<QTcpSocket *, QByteArray> pending;

public:
    qint64 chunkedSent = 0; // body bytes of the last chunked answer sent so far
};
