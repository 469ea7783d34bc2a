/*
 * Builds a tabbed dialog whose single "Trade" page holds a checkbox seeded from TradeSettings. OK
 * writes the box back through apply before accepting, and Cancel closes without storing anything.
 * All texts are set in retranslateUi, so a language change relabels a dialog that is already open.
 */
#include "app/OptionsDialog.h"

#include "data/TradeSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

OptionsDialog::OptionsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("optionsPages"));
    m_tradePage = new QWidget(m_pages);
    m_tradePage->setObjectName(QStringLiteral("tradePage"));
    m_askBeforeClosing = new QCheckBox(m_tradePage);
    m_askBeforeClosing->setObjectName(QStringLiteral("askBeforeClosingCheckBox"));
    // The stored choice is read once, at construction; a dialog kept open does not follow later
    // changes to the setting.
    m_askBeforeClosing->setChecked(TradeSettings::askBeforeClosing());
    auto *tradeLayout = new QVBoxLayout(m_tradePage);
    tradeLayout->addWidget(m_askBeforeClosing);
    tradeLayout->addStretch(1);
    // The tab starts without a label; retranslateUi gives it one, finding it by page rather than
    // by position.
    m_pages->addTab(m_tradePage, QString());

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, [this] {
        // Storing before accept means whoever waits on the dialog's result already sees the new
        // setting.
        apply();
        accept();
    });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_buttons);
    retranslateUi();
    resize(420, 220);
}

void OptionsDialog::apply()
{
    TradeSettings::setAskBeforeClosing(m_askBeforeClosing->isChecked());
}

void OptionsDialog::retranslateUi()
{
    setWindowTitle(tr("Options"));
    m_pages->setTabText(m_pages->indexOf(m_tradePage), tr("Trade"));
    m_askBeforeClosing->setText(tr("Ask before closing or deleting from the trade table"));
}

void OptionsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    // Passed on afterwards so the base class still handles every change event, the language change
    // included.
    QDialog::changeEvent(event);
}
