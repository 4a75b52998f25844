#include "app/VersionCheck.h"
#include "model/AppState.h"
#include "model/FileUtil.h"

#include "model/Registry.h"
#include "model/LabelDocument.h"
#include "model/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace versioncheck {

QString DefaultHost()
{
    const QString h = GetRegValue(QLatin1String(HostSettingPath), QLatin1String(BuiltInHost)).trimmed();
    return IsValidHost(h) ? h : QString::fromLatin1(BuiltInHost);
}

std::optional<QStringList> ReadListItems(const QByteArray &data, int count)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = data.size();
    const auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    // Steps over one separator: a comma, or a line end (CR LF counts once).
    const auto skipSeparator = [&] {
        if (i >= n)
            return;
        if (data[i] == ',') {
            ++i;
        } else if (data[i] == '\r') {
            ++i;
            if (i < n && data[i] == '\n')
                ++i;
        } else if (data[i] == '\n') {
            ++i;
        }
    };
    while (items.size() < count) {
        while (i < n && (data[i] == ' ' || data[i] == '\t'))
            ++i;
        if (i >= n)
            return std::nullopt; // read past the end
        QByteArray item;
        if (data[i] == '"') {
            ++i;
            while (i < n && data[i] != '"')
                item += data[i++];
            if (i < n)
                ++i; // closing quote
            while (i < n && data[i] != ',' && !isLineEnd(data[i]))
                ++i;
        } else {
            while (i < n && data[i] != ',' && !isLineEnd(data[i]))
                item += data[i++];
            while (!item.isEmpty() && (item.back() == ' ' || item.back() == '\t'))
                item.chop(1);
        }
        skipSeparator();
        items << QString::fromLatin1(item);
    }
    return items;
}

bool IsValidHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    const auto isAsciiLetterOrDigit = [](ushort u) {
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    };
    if (host.startsWith(QLatin1Char('['))) {
        if (host.size() < 4 || !host.endsWith(QLatin1Char(']')))
            return false;
        const QString inside = host.mid(1, host.size() - 2);
        for (QChar c : inside) {
            const ushort u = c.unicode();
            const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
            if (!hex && u != ':' && u != '.')
                return false;
        }
        QHostAddress addr;
        return addr.setAddress(inside) && addr.protocol() == QAbstractSocket::IPv6Protocol;
    }
    const QStringList labels = host.split(QLatin1Char('.'));
    for (qsizetype k = 0; k < labels.size(); ++k) {
        const QString &l = labels[k];
        if (l.isEmpty())
            return k == labels.size() - 1 && k > 0; // one trailing dot is allowed
        if (l.size() > 63 || l.startsWith(QLatin1Char('-')) || l.endsWith(QLatin1Char('-')))
            return false;
        for (QChar c : l) {
            if (!isAsciiLetterOrDigit(c.unicode()) && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}

QString ConnectHost(const QString &host)
{
    if (host.size() >= 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        return host.mid(1, host.size() - 2);
    return host;
}

bool IsValidPathPrefix(const QString &prefix)
{
    if (prefix.size() > MaxPathPrefixChars || (!prefix.isEmpty() && !prefix.startsWith(QLatin1Char('/'))))
        return false;
    for (QChar c : prefix) {
        const ushort u = c.unicode();
        if (u <= 0x20 || u >= 0x7F)
            return false;
    }
    return true;
}

namespace {
void writeDefaults(const QString &path, const QString &host)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(host.toLatin1() + "\r\n/\r\n");
}
} // namespace

HostFileState LoadRemoteHost(const QString &appFolder)
{
    const QString defaultHost = DefaultHost();
    const QString name = QStringLiteral("remotehost.dat");
    const QString path = appFolder + name;
    const QFileInfo fi(path);
    // The name must match exactly, case included, and be a file.
    if (!fi.exists() || !fi.isFile() || fi.fileName() != name) {
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        return HostFileState::Missing;
    }
    std::optional<QStringList> items;
    {
        QFile f(path);
        if (files::openRegularFile(f, path))
            items = ReadListItems(f.read(4096), 2);
    }
    if (!items) {
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        writeDefaults(path, defaultHost);
        return HostFileState::Unreadable;
    }
    const QString host = items->at(0).trimmed();
    const QString prefix = items->at(1).trimmed();
    if (!IsValidHost(host) || !IsValidPathPrefix(prefix)) {
        // Treated as a file that could not be read.
        App().VersionHost = defaultHost;
        App().VersionPath = QStringLiteral("/");
        writeDefaults(path, defaultHost);
        return HostFileState::Invalid;
    }
    App().VersionHost = host;
    App().VersionPath = prefix;
    return HostFileState::Read;
}

QByteArray BuildRequest(const QString &host, const QString &pathPrefix, const QString &file)
{
    QString hostField = host;
    QHostAddress addr;
    if (!host.startsWith(QLatin1Char('[')) && addr.setAddress(host) && addr.protocol() == QAbstractSocket::IPv6Protocol)
        hostField = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray r;
    r += "GET ";
    r += pathPrefix.toLatin1();
    r += file.toLatin1();
    r += " HTTP/1.1\r\n";
    r += "Host: ";
    r += hostField.toLatin1();
    r += "\r\n";
    r += "Connection: close\r\n";
    r += "Accept: */*\r\n";
    r += "\r\n";
    return r;
}

QString ReplyBody(const QString &reply)
{
    const qsizetype at = reply.indexOf(QLatin1String("\r\n\r\n"));
    return at >= 0 ? reply.mid(at + 4) : reply.mid(3);
}

std::optional<QString> VersionFromBody(const QString &body)
{
    const QLatin1String key("Version=");
    const qsizetype at = body.indexOf(key);
    if (body.isEmpty() || at < 0)
        return std::nullopt;
    const QString six = body.mid(at + key.size(), 6);
    if (six.size() != 6)
        return std::nullopt;
    for (QChar c : six)
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
    return QString::number(six.left(2).toInt()) + QLatin1Char('.') + QString::number(six.mid(2, 2).toInt()) +
           QLatin1Char('.') + six.mid(4, 2);
}

std::optional<VersionNumber> ParseVersion(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('V') || text[i] == QLatin1Char('v')))
        ++i;
    const auto isDigit = [&](qsizetype at) { return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); };
    if (!isDigit(i))
        return std::nullopt;
    constexpr qint64 MaxPart = 999999999;
    qint64 parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (!(i < n && text[i] == QLatin1Char('.') && isDigit(i + 1)))
                break;
            ++i;
        }
        qint64 v = 0;
        for (; isDigit(i); ++i)
            v = std::min(MaxPart, v * 10 + (text[i].unicode() - '0'));
        parts[p] = v;
    }
    return VersionNumber{parts[0], parts[1], parts[2]};
}

bool IsNewerVersion(const QString &newest, const QString &current)
{
    const auto a = ParseVersion(newest);
    const auto b = ParseVersion(current);
    return a && b && *a > *b;
}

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
    m_socket = nullptr;
    s->disconnect(this);
    s->abort();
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

void Client::abandon()
{
    if (!m_socket)
        return;
    cancel();
    App().VersionReplyDone = true;
    emit finished();
}

} // namespace versioncheck
