/*
 * Builds the form for one price alert and turns its fields into a PriceAlert that the AlertStore
 * must accept before anything is emitted. After construction the owner calls prepareNew or
 * prepareModify to fill the fields. prepareModify runs prepareNew first, then overwrites the
 * fields from the alert and keeps it as m_original, so fields the form does not show pass through
 * unchanged. Expiry is edited as the server's wall clock: the edit holds a UTC-spec time whose
 * date and clock are those in the server zone. It is converted from epoch milliseconds when shown
 * and back when read.
 */
#include "app/AlertDialog.h"

#include "app/SoundEffects.h"
#include "data/SymbolDataStorage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The sounds offered, in the box's order; the first is none.
const SoundEffects::Sound kSounds[] = {SoundEffects::Trade, SoundEffects::Login, SoundEffects::Disconnected,
                                       SoundEffects::Error};

} // namespace

// An invalid zone falls back to UTC, so every later conversion has a valid zone.
AlertDialog::AlertDialog(AlertStore *store, SymbolDataStorage *symbols, const QTimeZone &serverZone,
                         Clock clock, QWidget *parent)
    : QDialog(parent), m_store(store), m_symbols(symbols),
      m_zone(serverZone.isValid() ? serverZone : QTimeZone::utc()), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("AlertDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_symbolLabel = new QLabel(this);
    m_conditionLabel = new QLabel(this);
    m_priceLabel = new QLabel(this);
    m_soundLabel = new QLabel(this);
    m_repeatLabel = new QLabel(this);
    m_pauseLabel = new QLabel(this);
    m_commentLabel = new QLabel(this);
    m_symbol = new QComboBox(this);
    m_symbol->setObjectName(QStringLiteral("alertSymbol"));
    // Without symbol storage the box starts empty; only prepareNew can then add a symbol.
    if (m_symbols)
        m_symbol->addItems(m_symbols->allSymbols());
    m_condition = new QComboBox(this);
    m_condition->setObjectName(QStringLiteral("alertCondition"));
    // Adds one blank item per condition, so an item's index is the PriceAlert condition value.
    // retranslateUi supplies the texts.
    for (int i = 0; i < PriceAlert::ConditionCount; ++i)
        m_condition->addItem(QString());
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("alertPrice"));
    m_sound = new QComboBox(this);
    m_sound->setObjectName(QStringLiteral("alertSound"));
    // Item 0 carries an empty name as its data. Items 1 to 4 carry the names of kSounds in order,
    // matching the indices retranslateUi labels.
    m_sound->addItem(QString(), QString());
    for (SoundEffects::Sound sound : kSounds)
        m_sound->addItem(QString(), SoundEffects::name(sound));
    m_notify = new QCheckBox(this);
    m_notify->setChecked(true);
    m_expires = new QCheckBox(this);
    m_expiry = new QDateTimeEdit(this);
    m_expiry->setDisplayFormat(QStringLiteral("yyyy.MM.dd HH:mm"));
    m_expiry->setCalendarPopup(true);
    m_expiry->setTimeSpec(Qt::UTC); // the server's wall clock, converted on the way in and out
    m_expiry->setEnabled(false);
    // The date edit is usable only while the expiry box is checked.
    connect(m_expires, &QCheckBox::toggled, m_expiry, &QWidget::setEnabled);
    m_repeat = new QComboBox(this);
    m_repeat->addItem(QString());
    m_repeat->addItem(QString());
    m_pause = new QSpinBox(this);
    m_pause->setRange(1, AlertStore::maxPauseSeconds);
    m_pause->setValue(60);
    m_pause->setEnabled(false);
    // The pause applies only to repeat item 1, so it is enabled only then.
    connect(m_repeat, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { m_pause->setEnabled(index == 1); });
    m_comment = new QLineEdit(this);
    // The comment is capped at the store's own limit.
    m_comment->setMaxLength(AlertStore::maxCommentLength);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("alertReason"));
    // Plain text, so a refusal message is never read as markup.
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
    m_reason->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(m_symbolLabel, m_symbol);
    form->addRow(m_conditionLabel, m_condition);
    form->addRow(m_priceLabel, m_price);
    form->addRow(m_soundLabel, m_sound);
    form->addRow(QString(), m_notify);
    auto *expiryRow = new QHBoxLayout;
    expiryRow->addWidget(m_expires);
    expiryRow->addWidget(m_expiry, 1);
    form->addRow(expiryRow);
    form->addRow(m_repeatLabel, m_repeat);
    form->addRow(m_pauseLabel, m_pause);
    form->addRow(m_commentLabel, m_comment);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AlertDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_reason);
    layout->addWidget(buttons);

    // Connected after the fields exist, so setting the symbol in prepareNew also reformats the
    // price.
    connect(m_symbol, qOverload<int>(&QComboBox::currentIndexChanged), this, &AlertDialog::onSymbolChanged);
    // Wide enough for a full sample date and time, plus 48 pixels.
    m_expiry->setMinimumWidth(m_expiry->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00")) +
                              48);
    retranslateUi();
}

void AlertDialog::retranslateUi()
{
    // The title depends on m_id, so prepareNew and prepareModify call this again after setting it.
    setWindowTitle(m_id > 0 ? tr("Modify Alert") : tr("Create Alert"));
    m_symbolLabel->setText(tr("Symbol:"));
    m_conditionLabel->setText(tr("Condition:"));
    m_priceLabel->setText(tr("Price:"));
    m_soundLabel->setText(tr("Sound:"));
    m_repeatLabel->setText(tr("Repeat:"));
    m_pauseLabel->setText(tr("Pause (seconds):"));
    m_commentLabel->setText(tr("Comment:"));
    for (int i = 0; i < PriceAlert::ConditionCount; ++i)
        m_condition->setItemText(i, conditionName(i));
    // These indices must follow the order in which the constructor added the sound items.
    m_sound->setItemText(0, tr("None"));
    m_sound->setItemText(1, tr("Trade"));
    m_sound->setItemText(2, tr("Login"));
    m_sound->setItemText(3, tr("Disconnected"));
    m_sound->setItemText(4, tr("Error"));
    m_notify->setText(tr("Notification"));
    m_expires->setText(tr("Expiry (server time):"));
    m_repeat->setItemText(0, tr("Once"));
    m_repeat->setItemText(1, tr("Every time, after a pause"));
}

QString AlertDialog::conditionName(int condition)
{
    switch (condition) {
    case PriceAlert::BidAtOrAbove:
        return tr("Bid >=");
    case PriceAlert::BidAtOrBelow:
        return tr("Bid <=");
    case PriceAlert::AskAtOrAbove:
        return tr("Ask >=");
    case PriceAlert::AskAtOrBelow:
        return tr("Ask <=");
    }
    // Any value outside the four conditions gives an empty name.
    return QString();
}

void AlertDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// Uses storage's digit count for the chosen symbol, capped at 12; a missing or non-positive count
// gives 5. For example, 3 gives 3, 0 or no storage gives 5, and 15 gives 12.
int AlertDialog::digits() const
{
    const int known = m_symbols ? m_symbols->digits(m_symbol->currentText()) : 0;
    return known > 0 ? qBound(0, known, 12) : 5;
}

void AlertDialog::onSymbolChanged()
{
    // The price keeps its value in the new symbol's digits.
    bool ok = false;
    // Only text the C locale can read is reformatted. A price typed with another decimal separator
    // is left as typed.
    const double price = QLocale::c().toDouble(m_price->text().trimmed(), &ok);
    // The finiteness check keeps a parsed "inf" or "nan" out of the field.
    if (ok && std::isfinite(price))
        m_price->setText(QString::number(price, 'f', digits()));
}

void AlertDialog::prepareNew(const QString &symbol, int condition, double price)
{
    m_id = 0;
    // A symbol missing from the list is appended so it can still be chosen. An empty symbol falls
    // to index 0, the first listed symbol, if there is one.
    int index = m_symbol->findText(symbol);
    if (index < 0 && !symbol.isEmpty()) {
        m_symbol->addItem(symbol);
        index = m_symbol->count() - 1;
    }
    m_symbol->setCurrentIndex(qMax(0, index));
    // Out-of-range conditions are clamped to the first or last.
    m_condition->setCurrentIndex(qBound(0, condition, PriceAlert::ConditionCount - 1));
    // A non-positive price is replaced by the selected symbol's current bid. If that is not
    // positive either, the field is left empty.
    if (price <= 0.0 && m_symbols)
        price = m_symbols->tick(m_symbol->currentText()).bid;
    m_price->setText(price > 0.0 ? QString::number(price, 'f', digits()) : QString());
    // Index 1 is the first entry of kSounds, the default for a new alert.
    m_sound->setCurrentIndex(1);
    // Without a clock the time is the epoch start.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock ? m_clock() : 0, m_zone);
    // Tomorrow at this time, on the server's wall clock.
    const QDateTime wall = now.addDays(1);
    // Seconds are dropped to fit the minute display. For example, 14:37:52 server time on the 3rd
    // becomes 14:37 on the 4th, stored with UTC spec.
    m_expiry->setDateTime(QDateTime(wall.date(), QTime(wall.time().hour(), wall.time().minute()), Qt::UTC));
    m_reason->clear();
    // Warns in advance that the account is full; accept still asks the store before anything is
    // emitted.
    if (m_store && m_store->count() >= AlertStore::maxAlerts)
        m_reason->setText(refusalText(AlertStore::TooMany));
    retranslateUi();
}

void AlertDialog::prepareModify(const PriceAlert &alert)
{
    // prepareNew resets every field, zeroes m_id and adds a missing symbol, so it must run before
    // the alert's own values are set.
    prepareNew(alert.symbol, alert.condition, alert.price);
    m_id = alert.id;
    m_original = alert;
    // Reformats with the alert's stored digits, replacing prepareNew's formatting by the symbol's
    // digits.
    m_price->setText(QString::number(alert.price, 'f', alert.digits));
    // A sound name not found among the items falls back to item 0.
    m_sound->setCurrentIndex(qMax(0, m_sound->findData(alert.sound)));
    m_notify->setChecked(alert.notify);
    m_expires->setChecked(alert.expiryMs > 0);
    // An expiry of 0 means none. The edit then keeps prepareNew's default time, disabled.
    if (alert.expiryMs > 0) {
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(alert.expiryMs, m_zone);
        // Unlike prepareNew, the seconds of the stored expiry are kept.
        m_expiry->setDateTime(QDateTime(wall.date(), wall.time(), Qt::UTC));
    }
    m_repeat->setCurrentIndex(alert.repeat ? 1 : 0);
    // Raised to at least 1 to fit the spin box's range.
    m_pause->setValue(qMax(1, alert.pauseSeconds));
    m_comment->setText(alert.comment);
    m_reason->clear();
    retranslateUi();
}

PriceAlert AlertDialog::alertFromFields() const
{
    // Starting from m_original carries over fields the form does not show.
    PriceAlert alert = m_original;
    alert.id = m_id;
    alert.symbol = m_symbol->currentText();
    alert.condition = m_condition->currentIndex();
    // Digits come from storage for the chosen symbol, not from the original alert.
    alert.digits = digits();
    // Both the C locale's and the user's decimal separator are taken.
    bool ok = false;
    const QString text = m_price->text().trimmed();
    alert.price = QLocale::c().toDouble(text, &ok);
    if (!ok)
        alert.price = QLocale().toDouble(text, &ok);
    // A price neither locale can read becomes 0, and the store's check then judges that.
    if (!ok)
        alert.price = 0.0;
    alert.sound = m_sound->currentData().toString();
    alert.notify = m_notify->isChecked();
    if (m_expires->isChecked()) {
        const QDateTime wall = m_expiry->dateTime();
        // The edit's date and clock are reread in the server zone. For example, 18:00 in the edit,
        // with a zone two hours ahead of UTC, gives the milliseconds of 16:00 UTC.
        alert.expiryMs = QDateTime(wall.date(), wall.time(), m_zone).toMSecsSinceEpoch();
    } else {
        alert.expiryMs = 0;
    }
    alert.repeat = m_repeat->currentIndex() == 1;
    alert.pauseSeconds = m_pause->value();
    alert.comment = m_comment->text();
    // Always true, so accepting a modified alert also re-enables it.
    alert.enabled = true;
    return alert;
}

QString AlertDialog::refusalText(AlertStore::Refusal refusal) const
{
    switch (refusal) {
    case AlertStore::Accepted:
        return QString();
    case AlertStore::BadPrice:
        return tr("The price must be a positive number.");
    case AlertStore::UnknownSymbol:
        return tr("The symbol is not known on this account.");
    case AlertStore::ExpiryPassed:
        return tr("The expiry has already passed.");
    case AlertStore::TooMany:
        return tr("An account holds at most %1 alerts; delete some first.").arg(AlertStore::maxAlerts);
    case AlertStore::BadField:
        return tr("The alert's settings are out of range.");
    }
    return QString();
}

QString AlertDialog::shownReason() const
{
    return m_reason->text();
}

void AlertDialog::accept()
{
    const PriceAlert alert = alertFromFields();
    // A symbol counts as known only if storage lists it, not merely because it was added to the
    // box.
    const bool known = m_symbols && m_symbols->allSymbols().contains(alert.symbol);
    // Without a store the alert is refused as BadField. The last argument tells the store whether
    // the alert is new (id 0).
    const AlertStore::Refusal refusal =
        m_store ? m_store->check(alert, m_clock ? m_clock() : 0, known, alert.id == 0) : AlertStore::BadField;
    if (refusal != AlertStore::Accepted) {
        // On refusal the dialog stays open with its fields intact and the reason shown below them.
        m_reason->setText(refusalText(refusal));
        return;
    }
    emit alertAccepted(alert);
    QDialog::accept();
}
