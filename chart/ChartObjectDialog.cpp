/*
 * Edits a copy of an ObjectLook through a form. The constructor fills each field from the given
 * look, and look() reads the fields back into that copy. While the dialog is open, only the colour
 * lives in the copy: setColour updates both the copy and the button, whether it is called directly
 * or from the picker that chooseColour opens. Labels and item texts are set only in retranslateUi,
 * at construction and on each language change. The combo boxes are therefore filled with empty
 * texts first, and their item order must match the texts set there.
 */
#include "chart/ChartObjectDialog.h"

#include "chart/DrawingRules.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// m_chartsOwn starts true when the look was never chosen. m_initialColour lets look() tell whether
// the colour has changed since.
ChartObjectDialog::ChartObjectDialog(const ObjectLook &look, bool hasRay, bool hasText, QWidget *parent)
    : QDialog(parent), m_look(look), m_initialColour(look.colour), m_chartsOwn(!look.chosen)
{
    setObjectName(QStringLiteral("ChartObjectDialog"));
    auto *form = new QFormLayout;
    m_colourLabel = new QLabel(this);
    m_colourButton = new QPushButton(this);
    m_colourButton->setObjectName(QStringLiteral("colourButton"));
    form->addRow(m_colourLabel, m_colourButton);
    m_widthLabel = new QLabel(this);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("widthBox"));
    m_width->setRange(1, 5);
    // A width outside 1..5 is shown clamped: a look with width 8 shows 5, and look() then returns
    // 5.
    m_width->setValue(qBound(1, look.width, 5));
    form->addRow(m_widthLabel, m_width);
    m_styleLabel = new QLabel(this);
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("styleBox"));
    // The Qt pen style is kept as item data, so look() reads the enum value back rather than the
    // row. The order here must match the three texts in retranslateUi.
    for (const Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine, Qt::DotLine})
        m_style->addItem(QString(), int(style));
    // A pen style not in the list makes findData return -1, which falls back to the first item,
    // solid.
    m_style->setCurrentIndex(qMax(0, m_style->findData(look.penStyle)));
    form->addRow(m_styleLabel, m_style);
    m_ray = new QCheckBox(this);
    m_ray->setObjectName(QStringLiteral("rayBox"));
    m_ray->setChecked(look.ray);
    // The box is hidden rather than left out, because look() uses isHidden to choose between its
    // state and the incoming ray.
    m_ray->setVisible(hasRay);
    form->addRow(m_ray);
    m_textLabel = new QLabel(this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setText(look.text);
    m_textLabel->setVisible(hasText);
    m_text->setVisible(hasText);
    form->addRow(m_textLabel, m_text);
    m_timeframesLabel = new QLabel(this);
    m_timeframes = new QComboBox(this);
    m_timeframes->setObjectName(QStringLiteral("timeframesBox"));
    m_timeframes->addItem(QString());
    m_timeframes->addItem(QString());
    // Index 0 means all timeframes and index 1 this one only; look() maps the index back the same
    // way.
    m_timeframes->setCurrentIndex(look.allTimeframes ? 0 : 1);
    form->addRow(m_timeframesLabel, m_timeframes);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colourButton, &QPushButton::clicked, this, &ChartObjectDialog::chooseColour);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_buttons);
    // This has to run after the button exists. It also writes the colour into m_look, which is
    // where look() takes the colour from.
    setColour(look.colour);
    retranslateUi();
}

void ChartObjectDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ChartObjectDialog::retranslateUi()
{
    setWindowTitle(tr("Object properties"));
    m_colourLabel->setText(tr("Colour:"));
    m_widthLabel->setText(tr("Width:"));
    m_styleLabel->setText(tr("Style:"));
    m_style->setItemText(0, tr("Solid"));
    m_style->setItemText(1, tr("Dash"));
    m_style->setItemText(2, tr("Dot"));
    m_ray->setText(tr("Ray (extend right)"));
    m_textLabel->setText(tr("Text:"));
    m_timeframesLabel->setText(tr("Timeframes:"));
    m_timeframes->setItemText(0, tr("All timeframes"));
    m_timeframes->setItemText(1, tr("This timeframe only"));
}

void ChartObjectDialog::setColour(const QColor &colour)
{
    m_look.colour = colour;
    m_colourButton->setText(colour.name());
    // The button text is black on colours with lightness above 0.55 and white otherwise. For
    // example, white (1.0) gets black text, while yellow #ffff00 (0.5) gets white text.
    m_colourButton->setStyleSheet(QStringLiteral("background-color: %1; color: %2")
                                      .arg(colour.name(), colour.lightnessF() > 0.55
                                                              ? QStringLiteral("black")
                                                              : QStringLiteral("white")));
}

void ChartObjectDialog::chooseColour()
{
    // open() returns at once instead of blocking. The picker deletes itself when closed, and the
    // chosen colour arrives only through colorSelected.
    auto *dialog = new QColorDialog(m_look.colour, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor &chosen) {
        // An invalid colour leaves the current one, and m_chartsOwn still applies.
        if (chosen.isValid())
            setColour(chosen);
    });
    dialog->open();
}

ObjectLook ChartObjectDialog::look() const
{
    ObjectLook look = m_look;
    // Suppose a never-chosen look shows the chart's red and the user leaves the colour alone. It
    // comes back with an invalid QColor, so it keeps following the chart. Picking any other
    // colour, or calling setColourIsChartsOwn(false), returns the colour as set.
    look.chosen = true;
    // An object in the chart's colours keeps following them unless another colour was picked.
    if (m_chartsOwn && m_look.colour == m_initialColour)
        look.colour = QColor();
    look.width = m_width->value();
    look.penStyle = m_style->currentData().toInt();
    // With the box hidden, the incoming ray passes through unchanged; likewise, a hidden text
    // field keeps the incoming text.
    look.ray = !m_ray->isHidden() ? m_ray->isChecked() : m_look.ray;
    if (!m_text->isHidden())
        look.text = DrawingRules::labelText(m_text->text());
    look.allTimeframes = m_timeframes->currentIndex() == 0;
    return look;
}
