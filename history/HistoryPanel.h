#pragma once

#include "data/AccountFigures.h"
#include "history/HistoryPeriod.h"
#include "history/HistoryRequestGate.h"
#include "history/StatementReport.h"
#include "history/TradeHistory.h"
#include "history/TradeHistoryReader.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QJsonObject>
#include <QObject>
#include <QTimeZone>
#include <QUrl>

#include <functional>

class PositionDataStore;
class QCustomPlot;
class QLabel;
class QMenu;
class QPoint;
class QTableWidget;
class QTimer;
class QWidget;
class SymbolDataStorage;
class TradeClient;

// The "History" tab: closed positions, orders and deals of the chosen period
// in three tables of which one is shown, the period menu, and the account
// statement (HTML) and table export (CSV). The tables are refilled from
// every history answer; the values behind them are kept for the reports.
class HistoryPanel : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window = nullptr; // parent of boxes and dialogs
        QTableWidget *positionTable = nullptr;
        QTableWidget *orderTable = nullptr;
        QTableWidget *dealTable = nullptr;
        TradeClient *tradeClient = nullptr;     // requests, the server's time zone
        SymbolDataStorage *symbols = nullptr;   // digits of orders and deals
        PositionDataStore *positions = nullptr; // open positions for the statement
        QFont boldFont;                         // summary rows
        QLabel *statusLabel = nullptr;          // why a period was not changed
        QCustomPlot *curvePlot = nullptr;       // the balance over the period
    };

    // The values of HistoryPeriod::Kind.
    enum Period
    {
        Today = HistoryPeriod::Today,
        ThisWeek = HistoryPeriod::ThisWeek,
        ThisMonth = HistoryPeriod::ThisMonth,
        All = HistoryPeriod::All,
        CustomDate = HistoryPeriod::CustomDate
    };

    // A custom range typed as "yyyy-MM-dd to yyyy-MM-dd".
    struct CustomRange
    {
        enum Error
        {
            None,
            Format,      // not two parts around " to "
            InvalidDate, // either part is not a date
            Order        // the end lies before the start
        };
        Error error = None;
        QDate start;
        QDate end;
    };
    static CustomRange parseCustomRange(const QString &text);

    // Hooks, so nothing real pops up in tests.
    using FileNameHook =
        std::function<QString(const QString &caption, const QString &proposedName, const QString &filter)>;
    using OpenFileHook = std::function<void(const QUrl &file)>;
    using FiguresProvider = std::function<AccountFigures()>;
    using AccountProvider = std::function<StatementAccount()>;
    // The server's clock in seconds since the epoch; the computer's when unset.
    using ClockProvider = std::function<qint64()>;

    explicit HistoryPanel(const Parts &parts, QObject *parent = nullptr);

    // Default: the save-file dialog.
    void setFileNameHook(FileNameHook hook) { m_fileName = std::move(hook); }
    // Default: the desktop's handler for local files.
    void setOpenFileHook(OpenFileHook hook) { m_openFile = std::move(hook); }
    // The account's money figures as the trade panel has them.
    void setFiguresProvider(FiguresProvider provider) { m_figures = std::move(provider); }
    // Whose statement it is.
    void setAccountProvider(AccountProvider provider) { m_account = std::move(provider); }
    // "Today" is the server's day by the server's clock: deals are stamped with it.
    void setClockProvider(ClockProvider provider) { m_clock = std::move(provider); }

    void historyTableLoad(const QJsonObject &trade);
    // 0 positions, 1 orders, 2 deals; other values change nothing.
    void historySwitch(int index);
    // The tables' context menu at pos (viewport coordinates of the visible table).
    void historyTableContext(const QPoint &pos);
    // The tables and the values behind them are emptied.
    void clear();
    // After a change of language: the headers, and the tables filled again from the
    // values held, so their words (types, states, summaries) follow.
    void retranslate();

    // The period entries of the menu; CustomDate opens the range dialog. A period
    // that could not be requested (no session, too soon after the last request)
    // leaves the chosen one and the tables as they are and says why.
    void requestPeriod(Period period);
    // The chosen period again, after a login or a change of the positions; one
    // that comes too soon is sent as soon as the gap allows.
    void refresh();
    // Why the last choice changed nothing; empty when it went out.
    QString statusText() const;
    // The range dialog (two date pickers); true when a request was sent.
    bool showCustomRangeDialog();
    // The typed range: a warning box for bad input, else the request.
    bool requestCustomRange(const QString &text);
    // The picked range: a warning box when it ends before it starts, else the request.
    bool requestRange(const QDate &first, const QDate &last);

    void writeHtmlReport();
    void writeCsvReport();

    int historyPeriod() const { return m_period.kind(); }
    HistoryPeriod period() const { return m_period; }
    const TradeHistory &history() const { return m_history; }
    StatementInput statementInput() const;
    // "2024-03-01 to 2024-03-31" in the server's days, or "all history".
    QString periodText() const;
    QTableWidget *visibleTable() const;
    int visibleIndex() const;
    // The visible table's rows without its summary row, as the CSV holds them.
    QVector<QStringList> visibleRows(QStringList *header = nullptr) const;

    // False while a large answer is still being put into the tables.
    bool isLoaded() const { return m_fillStage == FillDone; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The tables hold the whole of a new answer, summary rows included (also after
    // retranslate has filled them again).
    void historyLoaded();

private:
    void fitColumns();
    void drawCurve();

    enum FillStage
    {
        FillRead,
        FillClear,
        FillPositions,
        FillDeals,
        FillOrders,
        FillSummaries,
        FillDone
    };
    void fillTables();
    void continueFill();
    void labelHeaders();
    // Icons are made once per resource, not once per row.
    QIcon iconFor(const QString &resource);
    QString askFileName(const QString &proposedName, const QString &filter) const;
    void openFile(const QString &fileName) const;
    enum class Status
    {
        None,
        NotConnected,
        RateLimited
    };
    bool isOnline() const;
    bool choose(const HistoryPeriod &period, bool gated);
    void send(const HistoryPeriod &period);
    QDate serverToday(const QTimeZone &zone) const;
    void setStatus(Status status);
    void warn(const QString &title, const QString &text);

    Parts m_parts;
    TradeHistory m_history; // the last answer read whole
    TradeHistory m_replaced; // the answer before it, freed a part a slice like the table rows
    TradeHistoryReader m_reader;
    HistoryPeriod m_period; // the period chosen and asked for
    HistoryRequestGate m_gate;
    QTimer *m_refreshTimer; // a refresh that came too soon
    Status m_status = Status::None;
    FillStage m_fillStage = FillDone;
    int m_fillRow = 0;
    QTimeZone m_fillZone;
    QTimer *m_fillTimer; // the next slice; a newer answer or clear() takes over
    QHash<QString, QIcon> m_icons;
    FileNameHook m_fileName;
    OpenFileHook m_openFile;
    FiguresProvider m_figures;
    AccountProvider m_account;
    ClockProvider m_clock;
};
