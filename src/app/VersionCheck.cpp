/*
 * Fetches the newest version number over one TCP connection at a time and hands the result over
 * through App(). start() resets the shared reply fields and connects; the socket's signals then
 * send the request, gather the reply and, once the connection closes, search it for a version. A
 * non-null m_socket marks a request in flight, so the read and close handlers return early without
 * one.
 */
#include "app/VersionCheck.h"
#include "model/AppState.h"

#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QTcpSocket>
#include <QTimer>


namespace versioncheck {

Client::Client(QObject *parent) : QObject(parent)
{
    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(TimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, &Client::abandon);
}

Client::~Client() { cancel(); }

void Client::setTimeoutMs(int ms) { m_timeout->setInterval(ms); }

bool Client::busy() const { return m_socket != nullptr; }

void Client::cancel()
{
    m_timeout->stop();
    if (!m_socket)
        return;
    QTcpSocket *s = m_socket;
    // The pointer is cleared and the signals are cut before abort(), which can emit disconnected
    // at once and would otherwise re-enter onDisconnected().
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
    // Deferred, because cancel() can run inside one of this socket's own signals.
    s->deleteLater();
}

bool Client::start()
{
    cancel();
    App().VersionFile = ResString(1071);
    App().VersionReplyDone = false;
    App().VersionReply.clear();
    if (!IsValidHost(App().VersionHost) || !IsValidPathPrefix(App().VersionPath))
        return false;
    m_received = 0;
    m_connected = false;
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &Client::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &Client::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &Client::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Once connected, the end (also a server closing after its reply)
        // comes through the disconnected signal. Before that an error means
        // the connection failed: it reports nothing.
        if (m_connected)
            return;
        cancel();
        emit finished();
    });
    m_timeout->start();
    m_socket->connectToHost(ConnectHost(App().VersionHost), m_port);
    return true;
}

void Client::onConnected()
{
    m_connected = true;
    if (m_socket)
        m_socket->write(BuildRequest(App().VersionHost, App().VersionPath, App().VersionFile));
}

void Client::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray chunk = m_socket->readAll();
    m_received += chunk.size();
    // Tested before appending: a total of 65536 bytes is still accepted, 65537 ends the request.
    if (m_received > MaxReplyBytes) {
        abandon();
        return;
    }
    App().VersionReply += QString::fromLatin1(chunk);
}

void Client::onDisconnected()
{
    if (!m_socket)
        return;
    onReadyRead(); // whatever is still buffered
    if (!m_socket)
        return; // abandoned as too large
    // Runs before finished() is emitted, so busy() is already false for its receivers.
    cancel();
    if (App().VersionReplyDone)
        return;
    App().VersionReply = ReplyBody(App().VersionReply);
    if (const auto v = VersionFromBody(App().VersionReply)) {
        App().NewestVersion = *v;
        App().VersionResultShown = false; // the timer shows this new answer once
    }
    App().VersionReplyDone = true;
    emit finished();
}

// Ends a request that timed out or grew too large; the reply counts as done, but NewestVersion
// keeps its earlier value.
void Client::abandon()
{
    if (!m_socket)
        return;
    cancel();
    App().VersionReplyDone = true;
    emit finished();
}

} // namespace versioncheck
