#pragma once

#include <QDate>
#include <QJsonObject>
#include <QTimeZone>

// The span of history a period of the History tab's menu asks for. Every
// boundary is a midnight in the trade server's zone, the zone every time of
// the tables is shown in.
class HistoryPeriod
{
public:
    enum Kind
    {
        Today,
        ThisWeek,  // from Monday
        ThisMonth, // from the 1st
        All,
        CustomDate // from its first day to the end of its last
    };

    HistoryPeriod() = default;
    explicit HistoryPeriod(Kind kind) : m_kind(kind) {}
    static HistoryPeriod custom(const QDate &first, const QDate &last);

    Kind kind() const { return m_kind; }
    QDate customFirst() const { return m_first; }
    QDate customLast() const { return m_last; }

    // The server's date at the instant now (UTC seconds).
    static QDate serverDate(qint64 nowSecs, const QTimeZone &zone);
    // The first second of date in the zone (UTC seconds).
    static qint64 midnight(const QDate &date, const QTimeZone &zone);

    // "from" and "to" in UTC seconds; All is 0 to -1, as the server takes it.
    qint64 from(const QDate &today, const QTimeZone &zone) const;
    qint64 to(const QDate &today, const QTimeZone &zone) const;
    // The history request (req_code 5) for this period on the server's day today.
    QJsonObject request(const QDate &today, const QTimeZone &zone) const;

private:
    Kind m_kind = Today;
    QDate m_first;
    QDate m_last;
};
