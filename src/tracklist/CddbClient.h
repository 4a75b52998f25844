#pragma once
// The CD database transfer (CDDB over HTTP): one request at a time, capped in
// size and time. The addresses and the reply readers are in CddbReplies.h.

#include "model/CddbReplies.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace cddb {

// One HTTP GET at a time, waited for in a local event loop.
class CddbClient : public QObject {
    Q_OBJECT
public:
    explicit CddbClient(QObject *parent = nullptr);
    ~CddbClient() override;

    struct Outcome {
        bool ok = false;
        QString body;  // the reply's text
        QString error; // the transfer's error description (it never holds the address)
        bool cancelled = false; // abort() ended the request
    };
    // Fetches `url` (http or https only) and returns its body. Fails for
    // another scheme, a transfer error, an HTTP error status, a reply larger
    // than maxBytes(), no answer within timeoutMs(), abort(), or while
    // another request of this client runs. While it waits, every event of
    // the program is handled (so a Cancel button can call abort()).
    Outcome get(const QUrl &url);
    // Cancels the running request, if any.
    void abort();
    bool busy() const { return !mReply.isNull(); }

    void setTimeoutMs(int ms) { mTimeoutMs = ms; }
    int timeoutMs() const { return mTimeoutMs; }
    void setMaxBytes(qint64 n) { mMaxBytes = n; }
    qint64 maxBytes() const { return mMaxBytes; }

private:
    QNetworkAccessManager *mNam = nullptr;
    QPointer<QNetworkReply> mReply;
    bool mAborted = false;
    int mTimeoutMs = DefaultTimeoutMs;
    qint64 mMaxBytes = MaxReplyBytes;
};

} // namespace cddb
