#include "net/MessageLimits.h"

#include <QDebug>
#include <QNetworkReply>

namespace MessageLimits {

void limitReply(QNetworkReply *reply, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 total) {
                         if (received <= maxBytes && total <= maxBytes)
                             return;
                         qWarning().noquote() << "network: the answer from" << reply->url().toString()
                                              << "exceeds" << maxBytes << "bytes; abandoned";
                         reply->abort();
                     });
}

} // namespace MessageLimits
