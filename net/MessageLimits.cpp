#include "net/MessageLimits.h"

#include <QDebug>
#include <QNetworkReply>

namespace MessageLimits {

void limitReply(QNetworkReply *reply, qint64 maxBytes)
{
    // Progress signals are throttled and may come only once everything has arrived, so the
    // announced length and the data waiting to be read are checked as they come in.
    auto check = [reply, maxBytes] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= maxBytes && reply->bytesAvailable() <= maxBytes)
            return;
        qWarning().noquote() << "network: the answer from" << reply->url().toString() << "exceeds" << maxBytes
                             << "bytes; abandoned";
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

} // namespace MessageLimits
