/*
 * Shows every message that Logger::logMessage emits as a row of time, source and message text.
 * addItem appends a row, sorts the rows by their time text and scrolls to the bottom. The time and
 * source columns are sized from a time pattern written in the widest digit and from the widest
 * source seen so far. That sizing is redone when the language changes (through changeEvent) and
 * when the table's font or style changes (through the event filter).
 */
#include "support/JournalWidget.h"

#include "base/Logger.h"
#include "support/FooterItem.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

JournalWidget::JournalWidget(QWidget *parent) : QWidget(parent), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("journalWidget"));
    m_table->setObjectName(QStringLiteral("journalTable"));
    m_table->setColumnCount(3);
    m_table->verticalHeader()->setVisible(false);
    // Rows stay 12 pixels high; the minimum is lowered too so the style cannot raise them.
    m_table->verticalHeader()->setDefaultSectionSize(12);
    m_table->verticalHeader()->setMinimumSectionSize(12);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The message column absorbs all width the other two do not use.
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // retranslateUi calls fitColumns. At this point m_widestSource is still empty, so the source
    // column is only as wide as its header.
    retranslateUi();
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    connect(logger(), &Logger::logMessage, this, &JournalWidget::addItem);
    // Lets the table's font and style changes refit the columns in eventFilter.
    m_table->installEventFilter(this);
}

void JournalWidget::retranslateUi()
{
    m_table->setHorizontalHeaderLabels({tr("Time"), tr("Source"), tr("Message")});
    // The columns are at least as wide as their headers, which have just changed.
    fitColumns();
}

void JournalWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

bool JournalWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fitColumns();
    // The base result is returned, so the filter only observes and never swallows the table's
    // events.
    return QWidget::eventFilter(watched, event);
}

int JournalWidget::cellWidth(const QString &text) const
{
    // What the item delegate adds around a text, and a pixel of rounding.
    const int margin = m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1;
    const int grid = m_table->showGrid() ? 1 : 0;
    // For example, a 120-pixel text with a focus margin of 2 and a grid needs 120 + 2 × 3 + 1 + 1
    // = 128 pixels.
    return QFontMetrics(m_table->font()).horizontalAdvance(text) + 2 * margin + grid + 1;
}

void JournalWidget::fitColumns()
{
    const QFontMetrics metrics(m_table->font());
    // The pattern is written in the widest digit of the current font, so no real timestamp can be
    // wider than the pattern.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    QString timePattern = QStringLiteral("0000.00.00 00:00:00.000");
    timePattern.replace(QLatin1Char('0'), widestDigit);
    QHeaderView *header = m_table->horizontalHeader();
    m_table->setColumnWidth(0, qMax(cellWidth(timePattern), header->sectionSizeHint(0)));
    m_table->setColumnWidth(1, qMax(cellWidth(m_widestSource), header->sectionSizeHint(1)));
}

void JournalWidget::addItem(const QDateTime &time, const QString &server, const QString &message)
{
    // With sorting on, setting column 0 would move the new row before columns 1 and 2 are filled,
    // leaving its cells scattered across rows.
    m_table->setSortingEnabled(false);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    auto *timeItem = new FooterItem(time.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz")));
    // The QDateTime is kept in UserRole; the sort below compares the display text, whose
    // fixed-width format orders the same way as the time.
    timeItem->setData(Qt::UserRole, time);
    auto *sourceItem = new FooterItem(server);
    auto *messageItem = new FooterItem(message);
    for (QTableWidgetItem *item :
         {static_cast<QTableWidgetItem *>(timeItem), static_cast<QTableWidgetItem *>(sourceItem),
          static_cast<QTableWidgetItem *>(messageItem)})
        item->setFlags(flags);
    m_table->setItem(row, 0, timeItem);
    m_table->setItem(row, 1, sourceItem);
    m_table->setItem(row, 2, messageItem);
    // The source column only ever widens, and only when a new source is wider than the column.
    if (cellWidth(server) > m_table->columnWidth(1)) {
        m_widestSource = server;
        fitColumns();
    }
    // Events logged on other threads may arrive out of order; the time texts sort chronologically.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->scrollToBottom();
}
