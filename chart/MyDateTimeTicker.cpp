#include "chart/MyDateTimeTicker.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinutesPerYear = 525960.0;
} // namespace

MyDateTimeTicker::MyDateTimeTicker()
{
    setTickCount(5);
}

void MyDateTimeTicker::appendTime(double time)
{
    m_times.append(time);
}

double MyDateTimeTicker::getTickStep(const QCPRange &range)
{
    const double ideal = (range.upper - range.lower) / (mTickCount + 1e-10);
    // A step within a bar would label the same bar twice, side by side.
    if (ideal <= 1)
        return 1;
    // Never below the ideal step: the tick count is what the labels have room for.
    static const QVector<double> candidates = {1,   2,   5,   10,   15,   30,   60,    120,
                                               180, 360, 720, 1440, 2880, 5760, 10080, 43830};
    if (ideal <= candidates.last())
        return *std::lower_bound(candidates.cbegin(), candidates.cend(), ideal);
    // Beyond the list: 1, 2, 2.5 or 5 times a power of ten years of minutes.
    const double years = ideal / kMinutesPerYear;
    const double magnitude = std::pow(10.0, std::floor(std::log10(years)));
    for (double nice : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (nice * magnitude >= years)
            return kMinutesPerYear * nice * magnitude;
    }
    return kMinutesPerYear * 10.0 * magnitude;
}

QVector<double> MyDateTimeTicker::createTickVector(double tickStep, const QCPRange &range)
{
    QVector<double> ticks;
    // A zero or broken step (an empty range) would never reach the end.
    if (m_times.isEmpty() || !(tickStep > 0) || !std::isfinite(tickStep))
        return ticks;
    const double first = range.lower < 0 ? 0.0 : std::trunc(range.lower);
    const double last = qMin(range.upper, double(m_times.size() - 1));
    const double end = last + tickStep;
    for (double tick = first; tick <= end; tick += tickStep) {
        ticks.append(tick);
        if (ticks.size() > 10000)
            break; // a step far below one bar over a long view; the axis shows a handful anyway
    }
    return ticks;
}

QString MyDateTimeTicker::getTickLabel(double tick, const QLocale &plotLocale, QChar formatChar,
                                       int precision)
{
    const QLocale &locale = m_hasOwnLocale ? m_ownLocale : plotLocale;
    Q_UNUSED(formatChar)
    Q_UNUSED(precision)
    const double index = std::trunc(tick);
    if (m_times.isEmpty() || !(index >= 0) || index >= m_times.size())
        return QString();
    const int bar = int(index);
    if (locale != m_labelsLocale) {
        m_labels.clear();
        m_labelsLocale = locale;
    }
    const auto cached = m_labels.constFind(bar);
    if (cached != m_labels.constEnd())
        return *cached;
    if (m_labels.size() > 4096)
        m_labels.clear();
    // Month names in the language of the plot (its widget locale, which follows the interface
    // language), never the machine's: QDateTime::toString would take the system locale.
    const qint64 ms = qRound64(m_times.at(bar) * 1000.0);
    const QDateTime time =
        m_zone.isValid() ? QDateTime::fromMSecsSinceEpoch(ms, m_zone) : QDateTime::fromMSecsSinceEpoch(ms);
    const QString label = locale.toString(time, m_format);
    m_labels.insert(bar, label);
    return label;
}
