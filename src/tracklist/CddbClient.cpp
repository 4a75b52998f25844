#include "tracklist/CddbClient.h"

#include "model/Strings.h"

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
        return ResString(1241);
    case QNetworkReply::RemoteHostClosedError:
        return ResString(1242);
    case QNetworkReply::HostNotFoundError:
        return ResString(1243);
    case QNetworkReply::SslHandshakeFailedError:
        return ResString(1244);
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return ResString(1245);
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return ResString(1246);
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return ResString(1247);
    default:
        break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400) {
        // The reason phrase is the server's text: one short line of it.
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().simplified();
        reason.truncate(80);
        const QString code = QString::number(status);
        return ResString(1248).arg(reason.isEmpty() ? code : code + QStringLiteral(" (") + reason + QLatin1Char(')'));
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
    return text.isEmpty() ? ResString(1249) : text;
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
        out.error = ResString(1250);
        return out;
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        out.error = ResString(1251);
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
        out.error = ResString(1252).arg(mMaxBytes);
    } else if (mAborted) {
        out.cancelled = true;
        out.error = ResString(1253);
    } else if (timedOut || reply->error() == QNetworkReply::OperationCanceledError
               || reply->error() == QNetworkReply::TimeoutError) {
        out.error = ResString(1254);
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
