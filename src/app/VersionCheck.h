#pragma once
// The online version check: a plain HTTP/1.1 GET over a TCP socket to the
// version server named in remotehost.dat (or the default host setting). The
// newest version found in the reply goes to App().NewestVersion, where the
// main window's timer picks it up. No widgets here; the request, the reply
// and remotehost.dat are read and written by model/VersionReply.h.

#include "model/VersionReply.h"

#include <QObject>

class QTcpSocket;
class QTimer;

namespace versioncheck {

// The version server's port.
inline constexpr quint16 HttpPort = 80;
// Limits of one request: the reply is abandoned beyond MaxReplyBytes, and a
// request that has not finished after TimeoutMs is abandoned too.
inline constexpr qsizetype MaxReplyBytes = 64 * 1024;
inline constexpr int TimeoutMs = 15000;

// One connection to the version server. Owned by the about window: when it
// is destroyed or cancelled, a request in flight delivers nothing.
class Client : public QObject {
    Q_OBJECT
public:
    explicit Client(QObject *parent = nullptr);
    ~Client() override;

    // Closes any earlier connection, sets App().VersionFile and clears
    // App().VersionReplyDone and App().VersionReply, then connects to
    // App().VersionHost. Returns at once; the reply is handled by the
    // socket's events. Returns false (and connects nothing) when the host or
    // path prefix is not valid.
    bool start();
    // Drops the request in flight; nothing of it is delivered.
    void cancel();
    bool busy() const;

    // The port to connect to (HttpPort unless a test changes it).
    void setPort(quint16 port) { m_port = port; }
    quint16 port() const { return m_port; }
    // How long a request may take (TimeoutMs unless a test changes it).
    void setTimeoutMs(int ms);

signals:
    // The request has ended: a reply was read (with or without a version),
    // or it failed, timed out or grew too large.
    void finished();

private:
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void abandon();

    QTcpSocket *m_socket = nullptr;
    QTimer *m_timeout = nullptr;
    quint16 m_port = HttpPort;
    qsizetype m_received = 0;
    bool m_connected = false;
};

} // namespace versioncheck
