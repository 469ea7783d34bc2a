#pragma once

#include "data/AlertStore.h"

#include <QDialog>
#include <QTimeZone>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class SymbolDataStorage;

// Creates or modifies one price alert. Non-modal and deleted on close: the
// store's checks run on OK, and a refusal stays in the dialog with its reason.
class AlertDialog : public QDialog
{
    Q_OBJECT
public:
    // The server's clock, in UTC milliseconds.
    using Clock = std::function<qint64()>;

    AlertDialog(AlertStore *store, SymbolDataStorage *symbols, const QTimeZone &serverZone, Clock clock,
                QWidget *parent = nullptr);

    // A new alert of a symbol at a price (0: the current bid).
    void prepareNew(const QString &symbol, int condition, double price);
    // The fields of an existing alert; OK modifies it.
    void prepareModify(const PriceAlert &alert);

    // "Bid >=" and the others, in the current language.
    static QString conditionName(int condition);

    // The alert as the fields describe it (id 0 for a new one).
    PriceAlert alertFromFields() const;
    // The reason for a refusal, in the current language; empty when accepted.
    QString refusalText(AlertStore::Refusal refusal) const;
    QString shownReason() const;

    QComboBox *symbolBox() const { return m_symbol; }
    QComboBox *conditionBox() const { return m_condition; }
    QLineEdit *priceEdit() const { return m_price; }
    QComboBox *soundBox() const { return m_sound; }
    QCheckBox *notifyBox() const { return m_notify; }
    QCheckBox *expiryBox() const { return m_expires; }
    QDateTimeEdit *expiryEdit() const { return m_expiry; }
    QComboBox *repeatBox() const { return m_repeat; }
    QSpinBox *pauseBox() const { return m_pause; }
    QLineEdit *commentEdit() const { return m_comment; }

public slots:
    void accept() override;

signals:
    // An alert that passed the checks: a new one (id 0) or a modified one.
    void alertAccepted(const PriceAlert &alert);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void onSymbolChanged();
    int digits() const;

    AlertStore *m_store;
    SymbolDataStorage *m_symbols;
    QTimeZone m_zone;
    Clock m_clock;
    qint64 m_id = 0;
    PriceAlert m_original;

    QLabel *m_symbolLabel;
    QLabel *m_conditionLabel;
    QLabel *m_priceLabel;
    QLabel *m_soundLabel;
    QLabel *m_repeatLabel;
    QLabel *m_pauseLabel;
    QLabel *m_commentLabel;
    QComboBox *m_symbol;
    QComboBox *m_condition;
    QLineEdit *m_price;
    QComboBox *m_sound;
    QCheckBox *m_notify;
    QCheckBox *m_expires;
    QDateTimeEdit *m_expiry;
    QComboBox *m_repeat;
    QSpinBox *m_pause;
    QLineEdit *m_comment;
    QLabel *m_reason;
};
