#pragma once

#include "net/TickData.h"
#include "trade/TickHistory.h"

#include <QDateTime>
#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <initializer_list>

class AxisTag;
class PositionDataStore;
class QComboBox;
class QCustomPlot;
class QDateTimeEdit;
class QDoubleSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class SymbolDataStorage;
class TradeClient;

// The order dialog: market and pending orders, modifying and deleting pending
// orders, changing a position's stops, closing a position alone or against an
// opposite one, with a live bid/ask chart of the chosen symbol and the
// server's answer to the request it sent.
class New_Order : public QDialog
{
    Q_OBJECT
public:
    enum Mode
    {
        NewOrder = 0,
        ModifyOrder = 1,
        ModifyPosition = 2,
        DeleteOrder = 3,
        ClosePosition = 4,
        CloseByHedge = 10
    };

    static constexpr int defaultAnswerTimeoutMs = 15000;
    static constexpr int drawIntervalMs = 50;
    // A new order's comment goes out with at most this many printable characters.
    static constexpr int maxCommentLength = 31;
    static QString commentText(const QString &text);
    // The volume box takes up to this; above the symbol's maximum sending is refused in words.
    static constexpr double volumeBoxCeiling = 1000000.0;
    // The time axis shows a little more than the history, so the newest point is never on the edge.
    static constexpr double visibleSeconds = 205.0;

    explicit New_Order(TradeClient *connection, QWidget *parent = nullptr);

    // The window's stores: symbols with their ticks, positions and orders. The
    // symbol change and setMode need them; without them the form only sends.
    void setStores(SymbolDataStorage *symbolStore, PositionDataStore *positionStore);

    void setSymbolList(const QStringList &symbols);
    void setAccountLabels(const QString &clientName, const QString &serverName);
    void setMode(int mode, int ticket);
    void resetForm();
    // A new order set up as pending: the type (2-7) and its price filled in.
    void presetPending(int orderType, double price);

    int mode() const { return m_mode; }
    // The largest volume of the chosen symbol, in lots.
    double volumeMaximum() const { return m_volumeMaximum; }
    // The zone the expiration box is read in: the server's.
    QTimeZone expiryZone() const;
    QDateTime defaultExpiry() const;
    int ticket() const { return m_ticket; }
    QStringList symbols() const { return m_symbols; }
    bool isRequestPending() const { return m_requestPending; }
    // True while a request that timed out has had no answer yet.
    bool answerTimedOut() const;
    // Requests given up (timed out, or the dialog closed or opened again) whose answers are still due.
    int retiredRequests() const { return m_retired.size(); }

    int answerTimeoutMs() const;
    void setAnswerTimeoutMs(int ms);
    QTimer *drawTimer() const { return m_drawTimer; }

    // The tick chart's history of a symbol (empty when none arrived).
    TickHistory tickHistory(const QString &symbol) const { return m_tickHistory.value(symbol); }
    int tickDigits(const QString &symbol) const { return m_tickDigits.value(symbol); }
    QCustomPlot *tickGraph() const { return m_ui.tickGraphWidget; }
    AxisTag *bidTag() const { return m_bidTag; }
    AxisTag *askTag() const { return m_askTag; }

    // Whether a trade result answers a request of this type on this symbol;
    // ticket is the order or position a ticket request works on, 0 for none.
    static bool isAnswerTo(const QJsonObject &result, int type, const QString &symbol, qint64 ticket);

public slots:
    void onPriceChanged(const TickData &tick);
    void setCurrentSymbol(const QString &symbol);
    void on_orederTypeComboBox_currentIndexChanged(int index);
    void on_symbolComboBox_currentIndexChanged(const QString &arg1);
    void on_expTypeBox_currentIndexChanged(const QString &arg1);
    void on_pendingOrderTypeBox_currentIndexChanged(int index);
    void on_sellButton_clicked();
    void on_buyButton_clicked();
    void on_placeButton_clicked();
    void onTradeResponse(const QJsonObject &response);
    void showButtons();
    void appendTickGraph(const TickData &tick);
    void drawTickGraph();

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

signals:
    // A request of this dialog was filled: a chart of the symbol may mark it
    // (orderType 0 buy, otherwise sell; time in seconds since the epoch).
    void tradeExecuted(const QString &symbol, int orderType, double price, qint64 time);

private:
    struct Form
    {
        QFrame *headerFrame = nullptr;
        QLabel *iconLabel = nullptr;
        QLabel *clientNameLabel = nullptr;
        QLabel *serverNameLabel = nullptr;
        QLabel *chartTitleLabel = nullptr;
        QComboBox *symbolComboBox = nullptr;
        QComboBox *orederTypeComboBox = nullptr;
        QComboBox *pendingOrderTypeBox = nullptr;
        QDoubleSpinBox *volumeSpinBox = nullptr;
        QDoubleSpinBox *priceSpinBox = nullptr;
        QDoubleSpinBox *stopLimitPriceSpinBox = nullptr;
        QDoubleSpinBox *stopLossSpinBox = nullptr;
        QDoubleSpinBox *takeprofitSpinBox = nullptr;
        QComboBox *expTypeBox = nullptr;
        QDateTimeEdit *expDateTimeEdit = nullptr;
        QLineEdit *commentEdit = nullptr;
        QComboBox *cmbOppositePositions = nullptr;
        QLabel *instrumentLabel = nullptr;
        QLabel *volumeLabel = nullptr;
        QLabel *typeLabel = nullptr;
        QLabel *lbl_positions = nullptr;
        QLabel *pendingTypeLabel = nullptr;
        QLabel *priceLabel = nullptr;
        QLabel *stopLimitLabel = nullptr;
        QLabel *stopLossLabel = nullptr;
        QLabel *takeProfitLabel = nullptr;
        QLabel *expTypeLabel = nullptr;
        QLabel *expDateLabel = nullptr;
        QLabel *commentLabel = nullptr;
        QPushButton *sellButton = nullptr;
        QPushButton *buyButton = nullptr;
        QPushButton *placeButton = nullptr;
        QLabel *rateLabel = nullptr;
        QLabel *responseLabel = nullptr;
        QCustomPlot *tickGraphWidget = nullptr;
    };

    // What the request out is, so that only its own result is taken as the answer.
    struct Expected
    {
        bool active = false;
        bool timedOut = false;
        int sequence = 0;    // local number of the request, for the log
        qint64 retiredAt = 0; // ms since the epoch
        int type = -1;
        QString symbol;
        qint64 ticket = 0; // 0: not a request on a ticket
    };

    // What the place button says: its plain word, the shown mode's action, or OK under an answer.
    enum class PlaceText
    {
        Place,
        ForMode,
        Ok
    };

    void setupForm();
    // Every text of the form, in the current language, from the state it stands for.
    void retranslateUi();
    void fitToTexts();
    static void setGridText(QLabel *label, const QString &text);
    QString titleText(int mode) const;
    void setPlaceText(PlaceText text);
    void showQuoteTexts();
    void applyExpiration(int index);
    // The text is worked out again when the language changes.
    void showResponse(std::function<QString()> text);
    void setupTickGraph();
    void connectForm();
    void sendInstantOrder(bool buy);
    void insertComment(QJsonObject &request) const;
    bool refuseVolumeAboveMaximum();
    void submitRequest(const QJsonObject &request, const QString &symbol, qint64 ticket);
    void onAnswerTimeout();
    // Stops waiting for the request out; its answer, when it comes, is only logged.
    void retireExpected(const QString &why, bool timedOut);
    // Ends the wait state of the form (the OK under an answer, or a request still out).
    void endStaleWait(const QString &why);
    // A late answer to a request given up: logged, never shown.
    bool takeRetiredAnswer(const QJsonObject &response);
    void refreshAfterClosing(const QJsonObject &response);
    void showAnswer(std::function<QString()> text);
    // The buttons of the form as the mode has them, once an answer's OK gives the form back.
    void showFormButtons();
    // Something in the form cannot be sent: said in the answer label, OK gives the form back as entered.
    void refuseInForm(std::function<QString()> text);
    void showQuote(const TickData &tick);
    void applyVolumeRange(const TickData &tick);
    void setPendingWidgetsVisible(bool visible);
    void setInputsEnabled(bool enabled);
    void showMissingTicket(std::function<QString()> text);
    // Prices that are finite and not negative, and a volume above 0: a record the form may send from.
    static bool usableRecord(std::initializer_list<double> prices, double volume);
    // Shows the ticket's own symbol with its record's price decimals before any
    // value is written; a symbol the list lacks is added for as long as the mode lasts.
    void showTicketSymbol(const QString &symbol, int recordDigits);
    void dropExtraSymbol();
    void setPriceDecimals(int digits);
    // The volume box holds the record's volume exactly, within the symbol's range where it has one.
    void applyRecordVolume(const QString &symbol, double volume, double maximum);

    Form m_ui;
    QGridLayout *m_grid = nullptr;
    QStringList m_symbols;
    // The symbol of the ticket the mode works on; requests on a ticket name this one.
    QString m_ticketSymbol;
    // A ticket's symbol that the list does not carry, added to the combo for its mode.
    QString m_extraSymbol;
    // The modified order's own expiration, sent again unless the trader changes it.
    struct KeptExpiration
    {
        bool known = false;
        int type = 0;
        qint64 time = 0;  // seconds since the epoch
        QDateTime shown;  // what the date-time box was given
    };
    KeptExpiration m_keptExpiration;
    double m_positionVolume = 0.0; // lots of the position Close Position works on
    double m_volumeMaximum = 1000.0;
    TradeClient *m_connection;
    SymbolDataStorage *m_symbolStore = nullptr;
    PositionDataStore *m_positionStore = nullptr;
    bool m_requestPending = false;
    // The OK under the shown answer returns to the form as entered (a refusal) instead of closing.
    bool m_keepFormOnOk = false;
    int m_mode = 0;
    int m_ticket = 0;
    // The mode and ticket the title and place button were last set for.
    int m_shownMode = NewOrder;
    int m_shownTicket = 0;
    PlaceText m_placeText = PlaceText::Place;
    std::function<QString()> m_responseText;
    QString m_quoteBid; // empty: no quote
    QString m_quoteAsk;
    QString m_chartSymbol;
    bool m_accountLabelsSet = false;
    AxisTag *m_bidTag = nullptr;
    AxisTag *m_askTag = nullptr;
    QTimer *m_drawTimer;
    QTimer *m_answerTimer;
    QMap<QString, TickHistory> m_tickHistory;
    QMap<QString, int> m_tickDigits;
    Expected m_expected;
    // Given-up requests, oldest first: the server answers in order, so these take their answers first.
    QList<Expected> m_retired;
    int m_nextSequence = 1;
    // The chart is given new data only when the shown symbol's points changed.
    QString m_drawnSymbol;
    bool m_graphStale = true;
};
