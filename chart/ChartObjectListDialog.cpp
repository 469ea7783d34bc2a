/*
 * Shows the chart's drawing objects for its current period in a list and passes delete and edit
 * requests on to the chart's drawing tools. Each row holds only an object's address as an integer,
 * which every use turns back into a pointer and hands to the drawing tools. fill rebuilds the rows
 * from objectsForCurrentPeriod and resets the buttons. The slots are wired by connectSlotsByName,
 * so each slot's name must match a child's objectName and signal.
 */
#include "chart/ChartObjectListDialog.h"

#include "chart/ChartDrawingTools.h"
#include "chart/DrawingRules.h"
#include "chart/SymbolChartWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Rows keep the item's address only: a row is never trusted to point at a live item.
QVariant itemData(QCPAbstractItem *item)
{
    // The pointer is stored as a plain integer, so the variant holds no reference to the object.
    return QVariant::fromValue(quintptr(item));
}

QCPAbstractItem *itemOf(const QListWidgetItem *row)
{
    // A row without user data yields 0, so the drawing tools receive a null pointer.
    return reinterpret_cast<QCPAbstractItem *>(row->data(Qt::UserRole).value<quintptr>());
}

} // namespace

// The chart is the parent, so the dialog is destroyed with it and m_chart stays valid for the
// dialog's whole life.
ChartObjectListDialog::ChartObjectListDialog(SymbolChartWidget *chart) : QDialog(chart), m_chart(chart)
{
    resize(300, 200);

    auto *left = new QVBoxLayout;
    m_title = new QLabel(this);
    left->addWidget(m_title);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    left->addWidget(m_list);

    auto *right = new QVBoxLayout;
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_deleteAll = new QPushButton(this);
    m_deleteAll->setObjectName(QStringLiteral("deleteAllButton"));
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    right->addWidget(m_delete);
    right->addWidget(m_deleteAll);
    m_edit = new QPushButton(this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    right->addWidget(m_edit);
    right->addStretch();
    right->addWidget(m_close);

    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left, 1);
    columns->addLayout(right);

    retranslateUi();
    // This must come after every child has its object name; a child named later gets no
    // connection.
    QMetaObject::connectSlotsByName(this);
    fill();
}

void ChartObjectListDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ChartObjectListDialog::retranslateUi()
{
    setWindowTitle(tr("Object List"));
    m_title->setText(tr("Object List"));
    m_delete->setText(tr("Delete"));
    m_deleteAll->setText(tr("Delete all"));
    m_close->setText(tr("Close"));
    m_edit->setText(tr("Edit…"));
    // Rows are named again in place, so the selection survives.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *row = m_list->item(i);
        const QString name = m_chart->drawingTools()->objectName(itemOf(row));
        // An empty name leaves the row's earlier text as it was.
        if (!name.isEmpty())
            row->setText(DrawingRules::displayName(name));
    }
}

void ChartObjectListDialog::fill()
{
    m_list->clear();
    // QMap orders by key, so the rows follow the objects' addresses, not the order they were drawn
    // in.
    const QMap<QCPAbstractItem *, QString> objects = m_chart->drawingTools()->objectsForCurrentPeriod();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        auto *row = new QListWidgetItem(DrawingRules::displayName(it.value()), m_list);
        row->setData(Qt::UserRole, itemData(it.key()));
    }
    // No row is current after a refill, so Delete and Edit wait for currentRowChanged.
    m_delete->setEnabled(false);
    m_deleteAll->setEnabled(m_list->count() > 0);
    m_edit->setEnabled(false);
}

void ChartObjectListDialog::on_listWidget_currentRowChanged(int currentRow)
{
    // Row -1 arrives when the selection is removed or the list is cleared, and it disables Delete.
    m_delete->setEnabled(currentRow >= 0);
    QListWidgetItem *row = currentRow >= 0 ? m_list->item(currentRow) : nullptr;
    m_edit->setEnabled(row && m_chart->drawingTools()->isEditable(itemOf(row)));
}

void ChartObjectListDialog::on_editButton_clicked()
{
    QListWidgetItem *row = m_list->currentItem();
    if (!row || !m_chart->drawingTools()->isEditable(itemOf(row)))
        return;
    m_chart->drawingTools()->selectObject(itemOf(row));
    m_chart->drawingTools()->openProperties(itemOf(row));
}

void ChartObjectListDialog::on_closeButton_clicked()
{
    accept();
}

void ChartObjectListDialog::on_deleteButton_clicked()
{
    QListWidgetItem *row = m_list->currentItem();
    if (!row)
        return;
    m_chart->drawingTools()->deleteObject(itemOf(row));
    // This emits currentRowChanged(-1), which disables Delete and Edit before the list is rebuilt.
    m_list->setCurrentRow(-1);
    fill();
    // The chart behind the dialog shows the change at once.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

void ChartObjectListDialog::on_deleteAllButton_clicked()
{
    // The list is cleared only after the loop, so every row read here still exists.
    for (int i = 0; i < m_list->count(); ++i)
        m_chart->drawingTools()->deleteObject(itemOf(m_list->item(i)));
    m_list->clear();
    m_delete->setEnabled(false);
    m_deleteAll->setEnabled(false);
    m_edit->setEnabled(false);
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}
