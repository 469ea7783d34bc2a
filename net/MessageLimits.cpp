/*
 * Keeps what the server sends within bounds before it is used. boundRecords takes a message code
 * and its JSON body and edits it in place. It cuts overlong account names, refuses a single-record
 * message whose symbol is too long, and trims record arrays to a count while dropping records with
 * overlong symbols. limitReply watches a network reply and aborts it once its announced or
 * buffered size passes a byte limit. Trims and drops are reported through qWarning or the logger.
 */
#include "net/MessageLimits.h"

#include "base/Logger.h"

#include <QDebug>
#include <QJsonArray>
#include <QNetworkReply>

#include <limits>

namespace MessageLimits {

namespace {

bool nameFits(const QJsonValue &name)
{
    // A symbol that is missing or not a string passes; only a string longer than nameLength,
    // counted in UTF-16 units, fails. Records that are not objects therefore also pass in
    // boundArray.
    return !name.isString() || name.toString().size() <= nameLength;
}

// Keeps the first `limit` records of message[key] whose symbol fits.
void boundArray(QJsonObject &message, const QString &key, int limit, const char *what)
{
    const auto found = message.constFind(key);
    if (found == message.constEnd() || !found->isArray())
        return;
    const QJsonArray records = found->toArray();
    QJsonArray kept;
    int badNames = 0;
    int seen = 0;
    for (const QJsonValue &record : records) {
        // Records dropped for their name do not count towards the limit. With limit 3 and records
        // ok, bad, ok, ok, ok, the loop keeps three after seeing four, leaving one unseen, so both
        // reports are written.
        if (kept.size() == limit)
            break;
        ++seen;
        if (nameFits(record.toObject().value(QLatin1String("symbol"))))
            kept.append(record);
        else
            ++badNames;
    }
    if (badNames > 0)
        qWarning().nospace() << "Dropped " << badNames << " " << what << " naming a symbol longer than "
                             << nameLength << " characters";
    if (seen < records.size())
        logger()->log(QStringLiteral("Terminal"),
                      QStringLiteral("The server sent %1 %2; the first %3 are kept")
                          .arg(records.size())
                          .arg(QLatin1String(what))
                          .arg(limit));
    // The array is rewritten only when something was dropped, so a message within bounds is left
    // untouched.
    if (badNames > 0 || seen < records.size())
        message.insert(key, kept);
}

// A name the window shows or keeps (the account's name, its group) is cut, not refused: the
// login it comes with is still good.
void cutName(QJsonObject &message, const char *key)
{
    const QJsonValue name = message.value(QLatin1String(key));
    if (!name.isString() || name.toString().size() <= nameLength)
        return;
    qWarning().nospace() << "Cut the " << key << " of " << name.toString().size() << " characters in a login answer to "
                         << nameLength;
    // Only the first nameLength characters are kept, and the message is still accepted.
    message.insert(QLatin1String(key), name.toString().left(nameLength));
}

} // namespace

bool fitsName(const QString &name)
{
    return name.size() <= nameLength;
}

bool boundRecords(int code, QJsonObject &message)
{
    // Returns false only for codes 2, 3 and 7 with an overlong symbol; every other code, known or
    // not, is kept after any trimming.
    switch (code) {
    case 1:
        cutName(message, "name");
        cutName(message, "group");
        return true;
    case 2:
    case 3:
    case 7: {
        const QJsonValue symbol = message.value(QLatin1String("symbol"));
        if (nameFits(symbol))
            return true;
        qWarning().nospace() << "Dropped a message of code " << code << " naming a symbol of "
                             << symbol.toString().size() << " characters";
        return false;
    }
    case 4:
        boundArray(message, QStringLiteral("array"), openRecords, "positions");
        return true;
    case 6:
        boundArray(message, QStringLiteral("array"), openRecords, "pending orders");
        return true;
    case 5:
        boundArray(message, QStringLiteral("positions"), historyRecords, "closed positions");
        boundArray(message, QStringLiteral("orders"), historyRecords, "history orders");
        boundArray(message, QStringLiteral("deals"), historyRecords, "deals");
        return true;
    case 8:
        // Symbols have no count limit here, so only records with overlong names are dropped.
        boundArray(message, QStringLiteral("array"), std::numeric_limits<int>::max(), "symbols");
        return true;
    default:
        return true;
    }
}

void limitReply(QNetworkReply *reply, qint64 maxBytes)
{
    // Progress signals are throttled and may come only once everything has arrived, so the
    // announced length and the data waiting to be read are checked as they come in.
    auto check = [reply, maxBytes] {
        // A missing Content-Length header reads as 0 and passes, so such a reply is bounded only
        // by the data waiting unread.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= maxBytes && reply->bytesAvailable() <= maxBytes)
            return;
        qWarning().noquote() << "network: the answer from" << reply->url().toString() << "exceeds" << maxBytes
                             << "bytes; abandoned";
        reply->abort();
    };
    // Using reply as the context object ties both connections to the reply's lifetime.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

} // namespace MessageLimits
