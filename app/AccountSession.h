#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

class QMainWindow;
class SymbolDataStorage;

// The working state of one account between runs, in its account folder:
// "login", "symbols", "charts", "layout" and "windowState".
class AccountSession
{
public:
    // One line of "charts": symbol, one-click flag ("1" shown), the chart's x, y,
    // width and height inside its sub-window, and the timeframe in minutes.
    struct ChartEntry
    {
        QString symbol;
        bool oneClick = false;
        QRect geometry; // written, never read back
        int period = 60;
    };

    // Writes every file it can. "login" holds an empty password when the trader
    // did not ask to save it; "symbols" is written only with a known order, so a
    // session without its symbol list never empties it.
    static void save(QMainWindow *window, quint64 login, const QString &password, const QString &serverName,
                     const QString &serverAddress, const std::optional<QStringList> &symbolOrder);
    // "symbols" alone: the market watch order, one name a line.
    static bool saveSymbols(quint64 login, const QString &serverName, const QStringList &symbolOrder);
    // Restores the market watch order (kept when the symbol list arrives) and the
    // window layout; nothing when the folder is missing.
    static void restore(QMainWindow *window, SymbolDataStorage *symbols, quint64 login,
                        const QString &serverName);

    // "charts", rewritten whole. A symbol that would break its line (a comma or
    // a line break in it) is left out with a diagnostic.
    static bool saveCharts(quint64 login, const QString &serverName, const QList<ChartEntry> &charts);
    // The entries of "charts" in file order; empty when the folder or the file is missing.
    static QList<ChartEntry> restoreCharts(quint64 login, const QString &serverName);
    static QString chartLine(const ChartEntry &entry);
    // False for a line that is skipped: fewer than 6 fields, an empty symbol,
    // or a seventh field that is not a timeframe. Six fields mean timeframe 1.
    static bool parseChartLine(const QString &line, ChartEntry *entry);
};
