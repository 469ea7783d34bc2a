#pragma once

#include <QJsonObject>
#include <QtGlobal>

class QNetworkReply;

// The largest message or body the terminal takes from each of its peers. Each is several times
// the largest legitimate one, so only a broken or hostile peer meets it.
namespace MessageLimits {

// Trade server messages. The largest are history answers (at most 10000 closed positions,
// orders and deals, under 14 MB even with every number at its widest) and chart answers (at
// most 3000 bars, under 0.5 MB).
constexpr qint64 tradeMessageBytes = 64 * 1024 * 1024;
// Broker status channel messages: one short server status change each.
constexpr qint64 statusMessageBytes = 64 * 1024;
// The broker directory's list of brokers and servers.
constexpr qint64 directoryReplyBytes = 1024 * 1024;
// Account service answers: one account's logins and passwords.
constexpr qint64 accountReplyBytes = 64 * 1024;

// What one trade server message may make us hold: a name (a symbol) longer than nameLength
// characters drops its record; an answer of positions or pending orders keeps its first
// openRecords records (the demo server holds at most 1000 per account), a history answer its
// first historyRecords closed positions, orders and deals each (it sends at most 10000 each).
constexpr int nameLength = 64;
constexpr int openRecords = 1000;
constexpr int historyRecords = 10000;

// Whether a name a peer sends (a symbol, a server or broker name) is short enough to take.
bool fitsName(const QString &name);

// Bounds a trade server message of the given code in place: records naming a symbol that is too
// long are dropped with a diagnostic line, arrays past the limits cut with a log line. False
// when the message itself names such a symbol (a price, a chart answer, a trade result) and is
// to be dropped whole. A login answer's account name and group are cut to nameLength.
bool boundRecords(int code, QJsonObject &message);

// Aborts the reply (it then finishes with QNetworkReply::OperationCanceledError) as soon as it
// announces or delivers more than maxBytes of body.
void limitReply(QNetworkReply *reply, qint64 maxBytes);

} // namespace MessageLimits
