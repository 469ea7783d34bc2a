#pragma once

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

// Aborts the reply (it then finishes with QNetworkReply::OperationCanceledError) as soon as it
// announces or delivers more than maxBytes of body.
void limitReply(QNetworkReply *reply, qint64 maxBytes);

} // namespace MessageLimits
