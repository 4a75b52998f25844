#include "tracklist/CddbClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace cddb {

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
    QByteArray body;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        body += reply->read(mMaxBytes + 1 - body.size());
        if (body.size() > mMaxBytes) {
            tooLarge = true;
            reply->abort();
        }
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
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    overall.stop();
    if (!tooLarge && reply->error() == QNetworkReply::NoError)
        body += reply->read(mMaxBytes + 1 - body.size());
    if (body.size() > mMaxBytes)
        tooLarge = true;

    if (tooLarge)
        out.error = tr("The reply is larger than %1 bytes").arg(mMaxBytes);
    else if (timedOut || reply->error() == QNetworkReply::OperationCanceledError)
        out.error = mAborted ? tr("The request was cancelled") : tr("The server did not answer in time");
    else if (reply->error() != QNetworkReply::NoError)
        out.error = reply->errorString();
    else {
        out.ok = true;
        out.body = decodeReply(body);
    }
    mReply = nullptr;
    reply->deleteLater();
    return out;
}

} // namespace cddb
