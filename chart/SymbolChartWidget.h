#pragma once

#include "chart/BarSeries.h"
#include "chart/BarTimeline.h"
#include "chart/ChartColour.h"
#include "chart/ChartObjectRecord.h"
#include "chart/FormingBar.h"
#include "chart/TradeLines.h"
#include "net/CandleStick.h"
#include "net/Position.h"
#include "net/TickData.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>
#include <qcustomplot.h>

#include <memory>

class AxisTag;
class CandlePlottable;
class ChartDrawingTools;
class ChartContextMenu;
class ChartIndicators;
class ChartManager;
class MyDateTimeTicker;
class OneClickTradingButtons;
class QDialog;
class QLabel;
class QTimer;
class TradeLevels;

// The candlestick chart of one symbol at one timeframe. The x axis counts bars
// (the oldest bar held is 0); history comes from the ChartManager, live ticks
// extend the newest bar or start the next one, completed bars go back to the
// manager. Ticks never replot: they mark the plot dirty and a 50 ms timer,
// running only while something waits to be drawn, redraws.
class SymbolChartWidget : public QCustomPlot
{
    Q_OBJECT
public:
    enum DrawMode
    {
        CursorMode = 0,
        HorizontalLineMode = 1,
        VerticalLineMode = 2,
        CrosshairMode = 3,
        TrendLineMode = 4,
        FibonacciMode = 5,
        VerticalZoomMode = 6,
        RayMode = 7,
        ChannelMode = 8,
        RectangleMode = 9,
        TextMode = 10,
        FiboExtensionMode = 11,
    };

    SymbolChartWidget(ChartManager *manager, const QString &symbol, int period, QWidget *parent = nullptr);
    ~SymbolChartWidget() override;

    QSize sizeHint() const override { return QSize(800, 600); }

    QString symbol() const { return m_symbol; }
    int period() const { return m_period; }
    ChartManager *manager() const;

    void onTick(const TickData &tick);
    // 0: OHLC bars, 1: candlesticks, 2: Heikin-Ashi candles.
    void setChartStyle(int style);
    int chartStyle() const;
    // Auto Scroll: at the newest bars the chart follows new bars and history.
    // Chart Shift: empty bars right of the newest. Both are remembered per
    // symbol and timeframe.
    void setAutoScroll(bool on);
    bool autoScroll() const { return m_autoScroll; }
    void setChartShift(bool on);
    bool chartShift() const { return m_chartShift; }
    void setOneClickVisible(bool on);
    bool isOneClickVisible() const { return m_oneClickVisible; }
    void setTradeEnabled(bool buyAllowed, bool sellAllowed);
    void startRedrawTimer();
    void loadChart();
    void saveChartState();

    // Position lines: the owner hands in the account's positions (those of other
    // symbols are skipped) whenever they change; the chart keeps them and draws
    // one line per position.
    void setTradePositions(const QList<Position> &positions);
    void updateTradeLines();
    void addTradeLine(bool isBuy, double price);
    const TradeLines &tradeLines() const { return m_tradeLines; }
    // Positions' entries and stops and pending orders, with their drags and menus.
    TradeLevels *tradeLevels() const { return m_tradeLevels; }

    // The eight colours; each setter does nothing for the colour already shown.
    QList<QColor> chartColours() const;
    void applyChartColours();
    void setBackgroundColour(const QColor &colour);
    void setAxisColour(const QColor &colour);
    void setTrendLineColour(const QColor &colour);
    void setBullCandleColour(const QColor &colour);
    void setBearCandleColour(const QColor &colour);
    void setGridColour(const QColor &colour);
    void setBullOutlineColour(const QColor &colour);
    void setBearOutlineColour(const QColor &colour);
    // The setter of one colour by its index.
    void setChartColour(ChartColour::Index index, const QColor &colour);

    // Drawing tools: the window sets the mode on every chart; the chart returns
    // to cursor mode after each gesture and says so with drawStateFinished.
    int drawMode() const { return m_drawMode; }
    void setDrawMode(int mode);
    void showCrosshair();
    // The drawn objects: per timeframe, with the object list's operations.
    ChartDrawingTools *drawingTools() const { return m_drawing.get(); }

    // Indicators read the bar series and live in panes: axis rects below the
    // price chart that share its x range. A registered pane scrolls and zooms
    // with the chart and has its value axis fitted to the plottables given, or
    // to all of its plottables.
    const BarSeries &barSeries() const { return m_series; }
    // The open times of the bars shown, by index.
    const BarTimeline &timeline() const { return m_timeline; }
    // The open time of the bar at key, as the time axis writes it.
    QString barTimeText(double key) const;
    void updateIndicators();
    // A menu entry of the "Indicators" submenu: switches it, recomputes, remembers.
    void toggleIndicator(const QString &menuText);
    ChartIndicators *indicators() const { return m_indicators; }
    void registerPane(QCPAxisRect *pane, const QList<QCPAbstractPlottable *> &fitTo = {});
    // Set true on a pane's level line (a horizontal item): the pane's value range takes it in.
    static constexpr const char *paneLevelProperty = "paneLevel";
    // Appends a registered pane under everything shown, or takes it out of the layout.
    void setPaneShown(QCPAxisRect *pane, bool shown);
    QList<QCPAxisRect *> panes() const;

    CandlePlottable *candles() const { return m_candles; }
    // The newest bar again, on the overlay layer: a tick that moves nothing
    // else redraws that layer alone.
    QCPFinancial *liveCandle() const { return m_liveCandle; }
    AxisTag *priceTag() const { return m_priceTag; }
    OneClickTradingButtons *oneClickPanel() const { return m_oneClickPanel; }
    ChartContextMenu *contextMenu() const { return m_contextMenu; }
    QLabel *infoLabel() const { return m_infoLabel; }
    QLabel *actionLabel() const { return m_actionLabel; }
    QTimer *redrawTimer() const { return m_redrawTimer; }
    const FormingBar &formingBar() const { return m_forming; }
    qint64 lastIndex() const { return m_forming.index(); }
    int digits() const { return m_digits; }
    // Whether a redraw (of the whole plot or of the live layer) waits for the timer.
    bool replotPending() const { return m_replotPending || m_liveReplotPending; }
    // One layer drawn again at once; while the plot is not drawn at its size yet, the
    // whole plot is, in the one replot the event loop runs for every change.
    void replotLayer(QCPLayer *layer);
    // Whether "Loading history…" stands in the middle of the plot.
    bool showsLoadingText() const;
    // Whether older bars were asked for and "Loading history…" stands at the left edge.
    bool loadsOlderHistory() const { return m_olderRequested; }
    // Whether the server said it has nothing before the oldest bar.
    bool olderHistoryExhausted() const { return m_olderExhausted; }
    // Whether the trader's stretch of the prices holds instead of the automatic fitting.
    bool pricesFixed() const { return m_manualPrices; }
    // Back to fitting the prices to the bars in view.
    void setPricesFitted();
    // The chosen entry of the context menu, as if picked by the user.
    void triggerMenuAction(QAction *action);
    // Readies the menu for a click at pos: "Alert at" takes the price there.
    void prepareMenuAt(const QPoint &pos);

public slots:
    void onTimeframeChanged(QAction *timeframe_action);
    void onReadyChartHistory(const QString &symbol, int period);
    void onHistoryAnswered(const QString &symbol, int period, int count);
    void onDrawTimer();
    void rescaleYAxis(const QCPRange &new_range);
    void setCandleStickData(const QVector<CandleStick> &data);
    void updateTradeLineRange(QCPItemLine *line, QCPItemText *label, double price, const QCPRange &range);

signals:
    void sell(const QString &symbol, double volume);
    void buy(const QString &symbol, double volume);
    void timeframeChanged(int new_period);
    void drawStateFinished();
    // "Alert at <price>" of the context menu.
    void alertRequested(const QString &symbol, double price);
    void viewOptionsChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // On the price scale: back to automatic fitting.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Zoom keeps the newest bar in place; keys scroll and zoom.
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The layout follows a resize at once; the drawing joins the replots asked for.
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Pane
    {
        QPointer<QCPAxisRect> rect;
        QList<QPointer<QCPAbstractPlottable>> fitTo;
        // The heights the pane asked for; a short chart lowers them.
        int minimum = 0;
        int maximum = QWIDGETSIZE_MAX;
    };

    void setupPlot();
    void setupLabels();
    // Every text of the chart's own, again in the current language.
    void retranslateUi();
    void showInfo(const QString &timeframe);
    // The last timeframe or indicator chosen from the menu, by its key.
    void showActionText();
    void applyColour(ChartColour::Index index);
    // A text colour at 4.5:1 or more on the chart's background.
    QColor readable(const QColor &wanted) const;
    void setViewRange(const QCPRange &range);
    double rightMargin(double width) const;
    void setupTicker();
    QString viewOptionsKey() const;
    void saveViewOptions() const;
    void restoreViewOptions();
    // New bars for the current timeframe: its drawings keep their times.
    void placeDrawingsOn(const BarTimeline &next);
    void syncLiveCandle();
    // A bar as the current style draws it; previous is the drawn bar before it,
    // null for the first one.
    QCPFinancialData styledBar(double key, double open, double high, double low, double close,
                               const QCPFinancialData *previous) const;
    // Draws every bar again, the forming one with its live prices.
    void plotBars();
    // As many time labels as the width has room for, five at most.
    void fitTimeLabels();
    // Caps the shown panes so the prices keep half of the chart's height.
    void fitPaneHeights();
    // As many value labels on each pane as its height has room for, three at most.
    void fitPaneTicks();
    // Something waits to be drawn: the whole plot, or only the live layer.
    void markDirty(bool everything);
    // Ends a press whose release never reached the chart.
    void endLostPress(const QPoint &pos);
    void zoomBy(double factor);
    bool onPriceScale(const QPoint &pos) const;
    void fitPane(const Pane &pane, const QCPRange &range);
    void setLoadingText(bool shown);
    // The view reached the oldest bar held: ask for the bars before it, once at a time.
    void requestOlderAtTheOldest(const QCPRange &view);
    void setOlderText(bool shown);
    void chooseColour(ChartColour::Index index);
    bool belongsToManagerAccount() const;
    void openObjectList();
    void onOneClick(bool isBuy, const QString &symbol, double volume);
    // The drawn objects of the current timeframe as saved records, and the
    // prices of the horizontal lines' tags.
    QList<ChartObjectRecord> objectRecords() const;
    QList<double> lineTagValues() const;

    QPointer<ChartManager> m_manager;
    // The account whose settings the chart shows and saves.
    quint64 m_login = 0;
    QString m_server;
    QString m_symbol;
    int m_period;

    CandlePlottable *m_candles = nullptr;
    QCPFinancial *m_liveCandle = nullptr;
    QSharedPointer<MyDateTimeTicker> m_ticker;
    // The interface language's dates on the time axis.
    QLocale m_dateLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    BarSeries m_series;
    BarTimeline m_timeline;
    int m_timelinePeriod = 0;
    // Per timeframe left: the bars its hidden drawings are placed on.
    QMap<int, BarTimeline> m_leftTimelines;
    FormingBar m_forming;
    int m_style = 1;
    int m_digits = 0;
    AxisTag *m_priceTag = nullptr;
    QCPItemText *m_loadingText = nullptr;
    bool m_historyRequested = false;
    QCPItemText *m_olderText = nullptr;
    bool m_olderRequested = false;
    bool m_olderExhausted = false;
    qint64 m_olderBefore = 0;
    bool m_settingBars = false;
    bool m_fittingView = false;
    // The trader stretched the prices: no automatic fitting until a double click on the price scale.
    bool m_manualPrices = false;
    bool m_replotPending = false;
    bool m_liveReplotPending = false;
    // The plot was resized and not drawn at its new size yet.
    bool m_resizeDrawPending = false;
    QTimer *m_redrawTimer = nullptr;
    bool m_pressHeld = false;

    QLabel *m_infoLabel = nullptr;
    QLabel *m_actionLabel = nullptr;
    int m_actionKind = 0; // a ChartContextMenu::Kind; None until a choice
    QString m_actionKey;
    OneClickTradingButtons *m_oneClickPanel = nullptr;
    bool m_oneClickVisible = false;
    bool m_autoScroll = true;
    bool m_chartShift = false;
    ChartContextMenu *m_contextMenu = nullptr;
    QPointer<QDialog> m_objectList;
    QPointer<QDialog> m_colourDialog;

    QList<Position> m_positions;
    TradeLines m_tradeLines;

    QList<QColor> m_colours;
    QList<Pane> m_panes;
    ChartIndicators *m_indicators = nullptr;

    int m_drawMode = CursorMode;
    std::unique_ptr<ChartDrawingTools> m_drawing;
    QPoint m_pressPosition;
    int m_rightDragDistance = 0;
    double m_menuPrice = 0.0;
    TradeLevels *m_tradeLevels = nullptr;
};
