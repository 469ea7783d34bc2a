#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QVector>
#include <qcustomplot.h>

// Labels a chart's x axis, whose coordinates are bar indices, with the times
// of those bars. Steps are counted in bars and chosen from a list that reads
// well for minute bars; ticks start at the first visible bar. Labels are
// written in the locale the axis passes in: the plot widget's own.
class MyDateTimeTicker : public QCPAxisTicker
{
public:
    MyDateTimeTicker();

    // Time of the next bar, in seconds since the epoch.
    void appendTime(double time);
    const QVector<double> &times() const { return m_times; }

    void setFormat(const QString &format)
    {
        m_format = format;
        m_labels.clear();
    }
    QString format() const { return m_format; }
    // The zone the labels are written in; without one, the computer's.
    void setTimeZone(const QTimeZone &zone)
    {
        m_zone = zone;
        m_labels.clear();
    }
    QTimeZone timeZone() const { return m_zone; }
    // Month names in this locale rather than the plot's, which also formats the
    // price axis; the interface language sets it.
    void setLabelLocale(const QLocale &locale)
    {
        m_ownLocale = locale;
        m_hasOwnLocale = true;
    }

protected:
    double getTickStep(const QCPRange &range) override;
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    QVector<double> m_times;
    // Labels already formatted, by bar: a replot asks for the same few again
    // and again, and times are only ever appended.
    QHash<int, QString> m_labels;
    QLocale m_labelsLocale;
    QLocale m_ownLocale;
    bool m_hasOwnLocale = false;
    QString m_format = QStringLiteral("hh:mm:ss\ndd.MM.yy");
    QTimeZone m_zone;
};
