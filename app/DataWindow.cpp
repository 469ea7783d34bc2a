/*
 * A dock with a read-only two-column table that shows the values of the bar under the mouse
 * pointer on any SymbolChartWidget. Whether it listens follows the dock's visibility. While it is
 * shown, listen installs an application-wide event filter, and eventFilter hands each mouse move
 * over a chart to showBarAt. showBarAt asks BarReadout for the rows at the pointer's x coordinate
 * and writes them beneath a row holding the symbol. changeEvent keeps the texts and row heights in
 * step with language and font changes.
 */
#include "app/DataWindow.h"

#include "chart/BarReadout.h"
#include "chart/SymbolChartWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimeZone>

DataWindow::DataWindow(ZoneProvider zone, QWidget *parent) : QDockWidget(parent), m_zone(std::move(zone))
{
    setObjectName(QStringLiteral("dataWindowDockWidget"));
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("dataWindowTable"));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    setWidget(m_table);
    // Listening is tied to visibility, so the application filter exists only while the dock can be
    // seen.
    connect(this, &QDockWidget::visibilityChanged, this, &DataWindow::listen);
    retranslate();
    fitRows();
}

void DataWindow::fitRows()
{
    // Rows as tight as the market watch's, and room for the symbol, date, time and the four
    // prices without scrolling: the dock used to open with only "Open" in sight.
    const int row = QFontMetrics(m_table->font()).lineSpacing() + 6;
    m_table->verticalHeader()->setMinimumSectionSize(row);
    m_table->verticalHeader()->setDefaultSectionSize(row);
    for (int i = 0; i < m_table->rowCount(); ++i)
        m_table->setRowHeight(i, row);
    constexpr int shownRows = 8;
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() + shownRows * row +
                              2 * m_table->frameWidth());
}

void DataWindow::listen(bool on)
{
    // visibilityChanged can repeat the same state, and this check keeps each install paired with
    // exactly one removal.
    if (on == m_listening)
        return;
    m_listening = on;
    // Pointer moves reach the charts through the application; hidden, the dock costs nothing.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool DataWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // Only moves addressed to the chart widget itself count. A move over one of its children
        // has that child as watched.
        if (auto *chart = qobject_cast<SymbolChartWidget *>(watched))
            showBarAt(chart, static_cast<QMouseEvent *>(event)->pos());
    }
    // The move is never consumed here, so the chart still handles it as usual.
    return QDockWidget::eventFilter(watched, event);
}

void DataWindow::showBarAt(SymbolChartWidget *chart, const QPoint &pos)
{
    const double key = chart->xAxis->pixelToCoord(pos.x());
    // Without a zone provider, times are read in UTC. An empty readout leaves the last values on
    // screen.
    const QList<BarReadout::Row> rows = BarReadout::at(chart, key, m_zone ? m_zone() : QTimeZone::utc());
    if (rows.isEmpty())
        return;
    // Row 0 holds the symbol, so six readout rows make seven table rows.
    m_table->setRowCount(rows.size() + 1);
    auto set = [this](int row, int column, const QString &text) {
        // Items are reused when present and created only when missing, so repeated moves only
        // change texts.
        QTableWidgetItem *item = m_table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row, column, item);
        }
        item->setText(text);
    };
    set(0, 0, chart->symbol());
    set(0, 1, QString());
    for (int i = 0; i < rows.size(); ++i) {
        set(i + 1, 0, rows.at(i).name);
        set(i + 1, 1, rows.at(i).value);
    }
}

void DataWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::FontChange)
        fitRows();
    QDockWidget::changeEvent(event);
}

void DataWindow::retranslate()
{
    setWindowTitle(tr("Data Window"));
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Value")});
}
