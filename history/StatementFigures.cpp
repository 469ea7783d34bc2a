/*
 * Derives a statement's figures from a history. compute walks the closed positions once for win
 * and loss counts and per-symbol lines. It then replays the deals in time order into a running
 * balance, adding a curve point per deal and tracking the deepest fall from a peak. The text
 * helpers format ratios of those counts. curvePoints reduces a balance curve to SVG polyline
 * points: at most two per pixel column, plus level steps across empty columns.
 */
#include "history/StatementFigures.h"

#include "history/HistoryFormat.h"

#include <QMap>

#include <algorithm>

StatementFigures StatementFigures::compute(const TradeHistory &history)
{
    StatementFigures f;
    // Keyed by symbol, so the lines come out sorted by name.
    QMap<QString, SymbolLine> bySymbol;
    for (const HistoryPosition &p : history.positions) {
        const Cents result = HistoryFormat::cents(p.profit) + HistoryFormat::cents(p.swap) +
                             HistoryFormat::cents(p.commission);
        ++f.trades;
        // A result of exactly zero counts as a trade but as neither a win nor a loss, so wins plus
        // losses can be fewer than trades.
        if (result > 0) {
            ++f.wins;
            f.grossProfit += result;
            f.largestWin = std::max(f.largestWin, result);
        } else if (result < 0) {
            ++f.losses;
            f.grossLoss += result;
            f.largestLoss = std::min(f.largestLoss, result);
        }
        SymbolLine &line = bySymbol[p.symbol];
        line.symbol = p.symbol;
        ++line.trades;
        line.volume += p.volume;
        line.profit += result;
    }
    f.symbols = bySymbol.values().toVector();

    // The deals in time order (a stable sort keeps the server's order within a second).
    QVector<const HistoryDeal *> deals;
    deals.reserve(history.deals.size());
    for (const HistoryDeal &deal : history.deals)
        deals.append(&deal);
    std::stable_sort(deals.begin(), deals.end(),
                     [](const HistoryDeal *a, const HistoryDeal *b) { return a->time < b->time; });
    Cents balance = 0;
    Cents peak = 0;
    // The first deal sets the peak whatever its sign, so a balance that starts below zero is not
    // measured as a fall from zero.
    bool started = false;
    f.balanceCurve.reserve(deals.size());
    for (const HistoryDeal *deal : qAsConst(deals)) {
        balance += HistoryFormat::cents(deal->profit) + HistoryFormat::cents(deal->swap) +
                   HistoryFormat::cents(deal->commission) + HistoryFormat::cents(deal->fee);
        // Every deal adds a point, deposits and withdrawals too, so the curve has one point per
        // deal.
        f.balanceCurve.append({deal->time, balance});
        // A deposit raises the peak as much as a win: the drawdown measures the falls.
        if (!started || balance > peak) {
            peak = balance;
            started = true;
        }
        const Cents fall = peak - balance;
        if (fall > f.maxDrawdown) {
            f.maxDrawdown = fall;
            // The percent belongs to the peak of the deepest fall: a peak of 1000.00 falling to
            // 750.00 gives 25.00. A peak of 0 or below gives 0.
            f.maxDrawdownPercent = peak > 0 ? 100.0 * double(fall) / double(peak) : 0.0;
        }
    }
    return f;
}

QString StatementFigures::profitFactorText() const
{
    // Without losses the ratio would divide by zero, so a dash stands in.
    if (grossLoss == 0)
        return QStringLiteral("-");
    // grossLoss is 0 or below, so it is negated. A profit of 1850 cents over a loss of -1000 cents
    // gives 1.85.
    return QString::number(double(grossProfit) / double(-grossLoss), 'f', 2);
}

QString StatementFigures::shareText(int count) const
{
    const double percent = trades > 0 ? 100.0 * count / trades : 0.0;
    return QStringLiteral("%1 (%2 %)").arg(count).arg(QString::number(percent, 'f', 2));
}

QString StatementFigures::curvePoints(const QVector<Point> &curve, Cents equity, int width, int height,
                                      QString *equityPoints)
{
    // An empty curve, or a surface under 2 pixels in either direction, gives no points and leaves
    // equityPoints as it was.
    if (curve.isEmpty() || width < 2 || height < 2)
        return QString();
    // The bounds start from the equity, so the end of the equity step also fits inside the height.
    Cents low = equity, high = equity;
    for (const Point &point : curve) {
        low = std::min(low, point.balance);
        high = std::max(high, point.balance);
    }
    const qint64 first = curve.first().time;
    // A span of at least 1 stops a curve whose deals share one second from dividing by zero; all
    // its points then fall in column 0.
    const qint64 span = std::max<qint64>(1, curve.last().time - first);
    const double range = high > low ? double(high - low) : 1.0;
    // y is inverted: the highest amount maps to 0 (the top) and the lowest to height - 1. A flat
    // curve uses a range of 1, so it lies along the bottom.
    const auto y = [&](Cents value) { return (height - 1) - (double(value - low) / range) * (height - 1); };
    // One column's lowest and highest, in the order they came.
    QString points;
    points.reserve(24 * std::min<int>(curve.size(), 2 * width));
    const auto add = [&points](double px, double py) {
        points +=
            QString::number(px, 'f', 1) + QLatin1Char(',') + QString::number(py, 'f', 1) + QLatin1Char(' ');
    };
    const int usable = width - 8; // room for the equity step at the end
    int column = -1;
    int lowAt = 0, highAt = 0; // the order the column's extremes came in
    Cents columnLow = 0, columnHigh = 0;
    Cents columnLast = 0;
    const auto flush = [&] {
        if (column < 0)
            return;
        if (columnLow == columnHigh) {
            add(column, y(columnLow));
            return;
        }
        // Low and high are written in the order they came, so the line's direction within the
        // column stays true.
        add(column, y(lowAt < highAt ? columnLow : columnHigh));
        add(column, y(lowAt < highAt ? columnHigh : columnLow));
    };
    for (int i = 0; i < curve.size(); ++i) {
        const Cents balance = curve.at(i).balance;
        // A deal's column is its share of the time span scaled to usable. With width 900, usable
        // is 892, and a deal halfway through the span lands in column 446.
        const int c = int(double(curve.at(i).time - first) / double(span) * usable);
        if (c != column) {
            flush();
            // The balance holds until the next deal: a step, not a slope, across empty columns.
            if (column >= 0 && c > column + 1)
                add(c, y(columnLast));
            column = c;
            columnLow = columnHigh = balance;
            lowAt = highAt = i;
        } else if (balance < columnLow) {
            columnLow = balance;
            lowAt = i;
        } else if (balance > columnHigh) {
            columnHigh = balance;
            highAt = i;
        }
        columnLast = balance;
    }
    flush();
    // Drops the trailing space left by add.
    points.chop(1);
    // The equity: where the balance would stand if the open positions closed now.
    if (equityPoints) {
        QString step;
        // The swaps let the same add helper build the equity step without touching the balance
        // points, which are swapped back before the return.
        step.swap(points);
        // The step starts at usable, the column of the last deal, at the last balance, and ends at
        // the right edge at the equity.
        add(usable, y(curve.last().balance));
        add(width - 1, y(equity));
        points.chop(1);
        equityPoints->swap(points);
        points.swap(step);
    }
    return points;
}
