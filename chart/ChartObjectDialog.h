#pragma once

#include "chart/ObjectLook.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Object properties" of one drawn object: colour, width, line style, the
// timeframes it shows on, and where they apply the ray switch and the text. It edits a look; the chart
// applies what it gives back.
class ChartObjectDialog : public QDialog
{
    Q_OBJECT
public:
    ChartObjectDialog(const ObjectLook &look, bool hasRay, bool hasText, QWidget *parent = nullptr);

    // The look as the fields set it now; a confirmed look counts as chosen.
    ObjectLook look() const;

    QPushButton *colourButton() const { return m_colourButton; }
    QSpinBox *widthBox() const { return m_width; }
    QComboBox *styleBox() const { return m_style; }
    QCheckBox *rayBox() const { return m_ray; }
    QLineEdit *textEdit() const { return m_text; }
    // Index 0: all timeframes, 1: this timeframe only.
    QComboBox *timeframesBox() const { return m_timeframes; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    void setColour(const QColor &colour);
    // The colour shown is the chart's (the object follows the chart's colours
    // until another is picked); by default when the look was never chosen.
    void setColourIsChartsOwn(bool own) { m_chartsOwn = own; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    void chooseColour();

    ObjectLook m_look;
    // The colour shown at first; kept as the chart's own unless another is picked.
    QColor m_initialColour;
    bool m_chartsOwn = false;
    QLabel *m_colourLabel;
    QLabel *m_widthLabel;
    QLabel *m_styleLabel;
    QLabel *m_textLabel;
    QLabel *m_timeframesLabel;
    QPushButton *m_colourButton;
    QSpinBox *m_width;
    QComboBox *m_style;
    QCheckBox *m_ray;
    QLineEdit *m_text;
    QComboBox *m_timeframes;
    QDialogButtonBox *m_buttons;
};
