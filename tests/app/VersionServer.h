#pragma once
// A one-shot HTTP version server on 127.0.0.1 for the version-check tests:
// it records the request it receives and answers with a fixed reply, then
// closes the connection. With `hold` set it keeps the reply back until
// release() is called.

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

class VersionServer : public QObject {
public:
    QByteArray reply;
    QByteArray request;
    int connections = 0;
    bool hold = false;
    bool sendAndClose = true; // false: send the reply but keep the connection open
    QPointer<QTcpSocket> client;
    bool clientGone = false;

    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connections;
                client = s;
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    request += s->readAll();
                    if (request.contains("\r\n\r\n") && !hold)
                        answer();
                });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    clientGone = true;
                    s->deleteLater();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    void stop() { m_server.close(); }

    void release()
    {
        hold = false;
        if (request.contains("\r\n\r\n"))
            answer();
    }

private:
    void answer()
    {
        if (!client)
            return;
        client->write(reply);
        if (sendAndClose)
            client->disconnectFromHost();
    }
    QTcpServer m_server;
};
