#pragma once

#include <QString>
#include <QTimeZone>

// The trade server's time zone as the login answer names it ("+02:00"). Both the
// connection and the message dispatcher read it, so it belongs to neither.
namespace ServerTimeZone {

// "±HH:MM" to a fixed-offset zone; empty, unreadable or beyond ±14 h gives UTC.
QTimeZone parse(const QString &text);

} // namespace ServerTimeZone
