#pragma once

#include <QDialog>
#include <QMap>
#include <QVariantMap>

class QDialogButtonBox;
class QLabel;
class QWidget;

// "Indicator settings": the parameters of one tuned indicator, each in a field
// of its own (named after its key: "period", "method", "levels", ...), filled
// with the values given. OK checks them; what is out of range is refused with
// the allowed range and the dialog stays open.
class IndicatorSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    IndicatorSettingsDialog(const QString &kind, const QVariantMap &parameters, int barCount,
                            QWidget *parent = nullptr);

    QString kind() const { return m_kind; }
    // The checked parameters, after accept().
    QVariantMap parameters() const { return m_accepted; }
    // What the fields hold now, unchecked.
    QVariantMap enteredParameters() const;
    QWidget *field(const QString &key) const { return m_fields.value(key); }
    QLabel *errorLabel() const { return m_error; }
    QDialogButtonBox *buttons() const { return m_buttons; }

public slots:
    void accept() override;

private:
    QString m_kind;
    int m_barCount;
    QMap<QString, QWidget *> m_fields;
    QLabel *m_error;
    QDialogButtonBox *m_buttons;
    QVariantMap m_accepted;
};
