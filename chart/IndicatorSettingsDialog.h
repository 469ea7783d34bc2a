#pragma once

#include "chart/indicators/IndicatorParameters.h"

#include <QDialog>
#include <QMap>
#include <QVariantMap>
#include <QVector>

class QColorDialog;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

// "Indicator settings": the parameters of one tuned indicator, each in a field
// of its own (named after its key: "period", "method", "levels", ...), filled
// with the values given. OK checks them; what is out of range is refused with
// the allowed range and the dialog stays open. Under them, one row per drawn
// line: its colour ("colour0", ...), width ("width0", ...) and style
// ("style0", ...: solid, dash, dot).
class IndicatorSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Empty pens: the kind's defaults.
    IndicatorSettingsDialog(const QString &kind, const QVariantMap &parameters,
                            const QVector<IndicatorPen> &pens, int barCount, QWidget *parent = nullptr);

    QString kind() const { return m_kind; }
    // The checked parameters, after accept().
    QVariantMap parameters() const { return m_accepted; }
    // What the fields hold now, unchecked.
    QVariantMap enteredParameters() const;
    // The pens as the line rows show them, one per line of the kind.
    QVector<IndicatorPen> pens() const;
    // The colour chooser of a line, open while the trader picks.
    QColorDialog *colourDialog() const { return m_colourDialog; }
    QWidget *field(const QString &key) const { return m_fields.value(key); }
    QLabel *errorLabel() const { return m_error; }
    QDialogButtonBox *buttons() const { return m_buttons; }

public slots:
    void accept() override;

private:
    struct LineRow
    {
        int line = 0;
        QPushButton *colour = nullptr;
        QSpinBox *width = nullptr;
        QComboBox *style = nullptr;
    };
    void chooseColour(int row);
    void showColour(int row);

    QString m_kind;
    QVector<IndicatorPen> m_pens;
    QVector<LineRow> m_lineRows;
    QColorDialog *m_colourDialog = nullptr;
    int m_barCount;
    QMap<QString, QWidget *> m_fields;
    QLabel *m_error;
    QDialogButtonBox *m_buttons;
    QVariantMap m_accepted;
};
