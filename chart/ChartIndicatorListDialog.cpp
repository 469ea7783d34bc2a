/*
 * Lists a chart's tuned indicator instances, one row per instance labelled from its kind and
 * parameters, with the instance id kept in the row's Qt::UserRole data. Modify, a double-click and
 * Delete pass that id on to ChartIndicators, which opens the settings dialog or removes the
 * instance. Whenever ChartIndicators reports its instances changed, the list rebuilds itself, so a
 * deletion or a new label shows without the dialog touching its rows. A refill selects the same
 * instance again by id.
 */
#include "chart/ChartIndicatorListDialog.h"

#include "chart/ChartIndicatorInstances.h"
#include "chart/ChartIndicators.h"
#include "chart/indicators/IndicatorParameters.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ChartIndicatorListDialog::ChartIndicatorListDialog(ChartIndicators *indicators, QWidget *parent)
    : QDialog(parent), m_indicators(indicators)
{
    setObjectName(QStringLiteral("ChartIndicatorListDialog"));
    setWindowTitle(tr("Indicators on chart"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_modify = new QPushButton(tr("Modify..."));
    m_modify->setObjectName(QStringLiteral("modifyButton"));
    m_delete = new QPushButton(tr("Delete"));
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &ChartIndicatorListDialog::updateButtons);
    // A double-click goes through the Modify button's own click, so both paths end in the same
    // lambda below.
    connect(m_list, &QListWidget::itemDoubleClicked, m_modify, &QPushButton::click);
    connect(m_modify, &QPushButton::clicked, this, [this] {
        if (const int id = selectedInstance())
            m_indicators->openInstanceSettings(id);
    });
    // Removing emits instancesChanged, which refills this list through fill(); the row is never
    // taken out here.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (const int id = selectedInstance())
            m_indicators->removeInstance(id);
    });
    connect(m_indicators, &ChartIndicators::instancesChanged, this, &ChartIndicatorListDialog::fill);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_modify);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(close);
    fill();
}

int ChartIndicatorListDialog::selectedInstance() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // 0 is the same value add() gives for a refused instance, and here it means no row is
    // selected.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void ChartIndicatorListDialog::fill()
{
    // The id is read before clear() drops the items, so the selection is kept by instance and not
    // by row; when the selected instance was just deleted nothing matches, and row 0 is selected
    // instead.
    const int selected = selectedInstance();
    m_list->clear();
    const IndicatorInstances &model = m_indicators->instances()->model();
    for (int id : model.ids()) {
        const IndicatorInstances::Instance *instance = model.find(id);
        auto *item = new QListWidgetItem(IndicatorParameters::label(instance->kind, instance->parameters));
        item->setData(Qt::UserRole, id);
        m_list->addItem(item);
        if (id == selected)
            m_list->setCurrentItem(item);
    }
    // An empty list keeps no current item, and updateButtons then disables both buttons.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    updateButtons();
}

void ChartIndicatorListDialog::updateButtons()
{
    const bool any = selectedInstance() != 0;
    m_modify->setEnabled(any);
    m_delete->setEnabled(any);
}
