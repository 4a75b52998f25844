#include "tracklist/CddbClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace cddb {

namespace {

// What went wrong with a transfer, in words that do not repeat the address
// (a request address is long, and the window names the host itself).
QString errorText(const QNetworkReply *reply)
{
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return CddbClient::tr("Connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return CddbClient::tr("The server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return CddbClient::tr("Host not found");
    case QNetworkReply::SslHandshakeFailedError:
        return CddbClient::tr("The secure connection could not be set up");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return CddbClient::tr("The network is not available");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return CddbClient::tr("The proxy refused the request");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return CddbClient::tr("The server redirected the request too often or to an unsafe address");
    default:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        // The reason phrase is the server's text: one short line of it.
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().simplified();
        reason.truncate(80);
        return reason.isEmpty() ? CddbClient::tr("The server answered with HTTP status %1").arg(status)
                                : CddbClient::tr("The server answered with HTTP status %1 (%2)").arg(QString::number(status), reason);
    }
    // Anything else: the library's words with the address taken out.
    QString text = reply->errorString();
    // The address asked for, and the one a redirection led to.
    for (const QUrl &url : {reply->request().url(), reply->url()})
        for (const QString &form : {url.toString(), QString::fromUtf8(url.toEncoded()), url.toDisplayString()})
            if (!form.isEmpty())
                text.replace(form, url.host());
    text = text.simplified();
    text.truncate(200);
    return text.isEmpty() ? CddbClient::tr("The transfer failed") : text;
}

} // namespace

CddbClient::CddbClient(QObject *parent) : QObject(parent), mNam(new QNetworkAccessManager(this)) {}

CddbClient::~CddbClient() { abort(); }

void CddbClient::abort()
{
    if (mReply) {
        mAborted = true;
        mReply->abort();
    }
}

CddbClient::Outcome CddbClient::get(const QUrl &url)
{
    Outcome out;
    if (mReply) {
        out.error = tr("Another request is still running");
        return out;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        out.error = tr("The server address is not an http or https address");
        return out;
    }

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(3);
    req.setTransferTimeout(mTimeoutMs);
    req.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sleevewright"));

    mAborted = false;
    QNetworkReply *reply = mNam->get(req);
    mReply = reply;
    // The transfer holds no more than this unread, whatever the transfer
    // encoding: the reading below stops once the cap is passed.
    reply->setReadBufferSize(std::min<qint64>(mMaxBytes + 1, 64 * 1024));
    QByteArray body;
    bool tooLarge = false;
    const auto giveUp = [&] {
        if (!tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        if (tooLarge)
            return;
        body += reply->read(mMaxBytes + 1 - body.size());
        if (body.size() > mMaxBytes)
            giveUp();
    });
    // A reply that announces more than the cap is given up at its header;
    // one that brings more than the cap, at once (counted before it is read).
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > mMaxBytes)
            giveUp();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64) {
        if (received > mMaxBytes)
            giveUp();
    });
    // A guard beside the transfer timeout, which only counts idle time.
    QTimer overall;
    overall.setSingleShot(true);
    bool timedOut = false;
    connect(&overall, &QTimer::timeout, this, [&] {
        timedOut = true;
        reply->abort();
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        overall.start(mTimeoutMs);
        // Every event is handled meanwhile: the window's Cancel must reach abort().
        loop.exec();
    }
    overall.stop();
    if (!tooLarge && reply->error() == QNetworkReply::NoError)
        body += reply->read(mMaxBytes + 1 - body.size());
    if (body.size() > mMaxBytes)
        tooLarge = true;

    if (tooLarge) {
        out.error = tr("The reply is larger than %1 bytes").arg(mMaxBytes);
    } else if (mAborted) {
        out.cancelled = true;
        out.error = tr("The request was cancelled");
    } else if (timedOut || reply->error() == QNetworkReply::OperationCanceledError
               || reply->error() == QNetworkReply::TimeoutError) {
        out.error = tr("The server did not answer in time");
    } else if (reply->error() != QNetworkReply::NoError) {
        out.error = errorText(reply);
    } else {
        out.ok = true;
        out.body = decodeReply(body);
    }
    mReply = nullptr;
    // The handlers above refer to this call's variables.
    reply->disconnect(this);
    reply->deleteLater();
    return out;
}

} // namespace cddb
