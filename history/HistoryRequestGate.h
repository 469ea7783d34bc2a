#pragma once

#include <QtGlobal>

// At most one history request per gap: the server builds a whole answer for
// each, so a trader clicking through periods must not queue one per click.
class HistoryRequestGate
{
public:
    enum Result
    {
        Open,       // the request may go; the gap starts again now
        Closed,     // refused, the first refusal since the last request went
        ClosedAgain // refused within the same burst
    };

    explicit HistoryRequestGate(qint64 gapMs = 5000) : m_gapMs(gapMs) {}

    Result pass(qint64 nowMs);
    // How long until a request would pass; 0 when it would now.
    qint64 waitMs(qint64 nowMs) const;

private:
    qint64 m_gapMs;
    qint64 m_lastMs = 0;
    bool m_used = false;
    bool m_refused = false;
};
