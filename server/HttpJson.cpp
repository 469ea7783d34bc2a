/*
 * Shared helpers for the HTTP handlers: reading a request body as a JSON object, writing compact
 * JSON answers and error objects, and telling loopback peers apart.
 */
#include "server/HttpJson.h"

#include "base/JsonText.h"

#include <QHostAddress>
#include <QJsonDocument>

namespace HttpJson {

bool parseObject(const std::string &body, bool allowEmpty, QJsonObject &object, QString &error)
{
    // A body of only whitespace counts as empty; with allowEmpty the result is an empty object and
    // true, with error left unset.
    const QByteArray bytes = QByteArray::fromStdString(body).trimmed();
    if (bytes.isEmpty()) {
        object = QJsonObject();
        if (!allowEmpty)
            error = QStringLiteral("the request needs a JSON object body");
        return allowEmpty;
    }
    QString parseError;
    const QJsonDocument document = JsonText::parse(bytes, &parseError);
    if (!parseError.isEmpty()) {
        error = QStringLiteral("the body is not valid JSON: %1").arg(parseError);
        return false;
    }
    if (!document.isObject()) {
        error = QStringLiteral("the body must be a JSON object");
        return false;
    }
    object = document.object();
    return true;
}

void reply(httplib::Response &response, int status, const QJsonObject &body)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

void replyError(httplib::Response &response, int status, const QString &message)
{
    reply(response, status, QJsonObject{{QStringLiteral("error"), message}});
}

bool isLoopback(const std::string &remoteAddress)
{
    QHostAddress address(QString::fromStdString(remoteAddress));
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return (v4 >> 24) == 127;
    return address.isLoopback();
}

} // namespace HttpJson
