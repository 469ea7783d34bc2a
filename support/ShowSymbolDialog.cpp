/*
 * Shows every symbol in the storage as a checkable list entry. The entries are filled once in the
 * constructor from the saved list of shown symbols. When the user ticks or unticks an entry, the
 * change is written to the storage and announced through symbolShownChanged. Without storage, the
 * list stays empty and changes are ignored.
 */
#include "support/ShowSymbolDialog.h"

#include "data/SymbolDataStorage.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

ShowSymbolDialog::ShowSymbolDialog(SymbolDataStorage *storage, const QStringList &savedShown, QWidget *parent)
    : QDialog(parent), m_storage(storage)
{
    setObjectName(QStringLiteral("ShowSymbolDialog"));
    resize(392, 300);
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_verticalLayout->addWidget(m_label);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_verticalLayout->addWidget(m_listWidget, 1);
    retranslateUi();
    // Connected explicitly: the list is created in code after connectSlotsByName could ever run,
    // so the slot name alone would not connect it.
    connect(m_listWidget, &QListWidget::itemChanged, this, &ShowSymbolDialog::on_listWidget_itemChanged);
    if (m_storage)
        fill(savedShown);
}

void ShowSymbolDialog::retranslateUi()
{
    setWindowTitle(tr("Show/Hide Symbols"));
    m_label->setText(tr("Symbols"));
}

void ShowSymbolDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ShowSymbolDialog::fill(const QStringList &savedShown)
{
    // Building the list is not a change by the user.
    const QSignalBlocker blocker(m_listWidget);
    // The list is cleared first, so calling fill again does not add duplicates.
    m_listWidget->clear();
    if (!m_storage)
        return;
    for (const QString &name : m_storage->allSymbols()) {
        auto *item = new QListWidgetItem(name, m_listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An empty saved list means every symbol is shown. With a saved list of {"A"}, only A is
        // ticked.
        const bool shown = savedShown.isEmpty() || savedShown.contains(name);
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
}

void ShowSymbolDialog::on_listWidget_itemChanged(QListWidgetItem *item)
{
    if (!m_storage || !item)
        return;
    const bool shown = item->checkState() == Qt::Checked;
    // The storage is updated before the signal, so listeners that read it see the new state.
    m_storage->setSymbolShown(item->text(), shown);
    emit symbolShownChanged(item->text(), shown);
}
