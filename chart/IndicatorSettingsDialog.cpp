/*
 * Builds the settings dialog for one indicator from its parameter defaults and pens, and reads the
 * edited values back. The constructor makes one form field per parameter of the kind, choosing the
 * widget by key. It also makes one grid row per drawn line, with a colour button, a width box and
 * a style box. m_fields and m_lineRows keep these widgets for enteredParameters and pens. Chosen
 * colours go straight into m_pens through a separate colour dialog. accept checks the entered
 * parameters with IndicatorParameters::check. On failure the dialog stays open and shows the
 * reason; on success it keeps the checked values.
 */
#include "chart/IndicatorSettingsDialog.h"

#include "chart/indicators/IndicatorCatalog.h"
#include "chart/indicators/IndicatorParameters.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {
// Wide enough to type a wrong value, so that OK can say what is allowed.
constexpr int widestInteger = 10000000;

// A key not listed here is shown as the key itself, untranslated, so a new parameter still gets a
// row label.
QString fieldText(const QString &key)
{
    if (key == QLatin1String("period"))
        return IndicatorSettingsDialog::tr("Period:");
    if (key == QLatin1String("method"))
        return IndicatorSettingsDialog::tr("Method:");
    if (key == QLatin1String("price"))
        return IndicatorSettingsDialog::tr("Apply to:");
    if (key == QLatin1String("shift"))
        return IndicatorSettingsDialog::tr("Shift:");
    if (key == QLatin1String("deviation"))
        return IndicatorSettingsDialog::tr("Deviation:");
    if (key == QLatin1String("levels"))
        return IndicatorSettingsDialog::tr("Levels:");
    if (key == QLatin1String("k"))
        return IndicatorSettingsDialog::tr("%K period:");
    if (key == QLatin1String("d"))
        return IndicatorSettingsDialog::tr("%D period:");
    if (key == QLatin1String("slowing"))
        return IndicatorSettingsDialog::tr("Slowing:");
    if (key == QLatin1String("tenkan"))
        return IndicatorSettingsDialog::tr("Tenkan-sen:");
    if (key == QLatin1String("kijun"))
        return IndicatorSettingsDialog::tr("Kijun-sen:");
    if (key == QLatin1String("senkou"))
        return IndicatorSettingsDialog::tr("Senkou Span B:");
    return key;
}

QString choiceText(const QString &value)
{
    // QT_TRANSLATE_NOOP only marks the texts for extraction. The tr call below translates them in
    // the same context when they are looked up.
    static const QMap<QString, const char *> texts = {
        {QStringLiteral("sma"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Simple")},
        {QStringLiteral("ema"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Exponential")},
        {QStringLiteral("smma"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Smoothed")},
        {QStringLiteral("lwma"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Linear Weighted")},
        {QStringLiteral("close"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Close")},
        {QStringLiteral("open"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Open")},
        {QStringLiteral("high"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "High")},
        {QStringLiteral("low"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Low")},
        {QStringLiteral("median"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Median Price (HL/2)")},
        {QStringLiteral("typical"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Typical Price (HLC/3)")},
        {QStringLiteral("weighted"), QT_TRANSLATE_NOOP("IndicatorSettingsDialog", "Weighted Close (HLCC/4)")},
    };
    // A value missing from the map looks up an empty string, so its combo entry shows no text.
    return IndicatorSettingsDialog::tr(texts.value(value, ""));
}
} // namespace

IndicatorSettingsDialog::IndicatorSettingsDialog(const QString &kind, const QVariantMap &parameters,
                                                 const QVector<IndicatorPen> &pens, int barCount,
                                                 QWidget *parent)
    : QDialog(parent), m_kind(kind), m_pens(IndicatorParameters::defaultPens(kind)), m_barCount(barCount)
{
    // Pens start from the kind's defaults and are overwritten by position. Extra pens passed in
    // are dropped, missing ones keep their defaults, and defaultPens fixes how many there are.
    for (int k = 0; k < m_pens.size() && k < pens.size(); ++k)
        m_pens[k] = pens.at(k);
    setObjectName(QStringLiteral("IndicatorSettingsDialog"));
    setWindowTitle(tr("Indicator settings - %1").arg(IndicatorCatalog::displayText(kind)));
    auto *form = new QFormLayout;
    QVariantMap values = IndicatorParameters::defaults(kind);
    // Only keys the kind defines are taken from parameters. Unknown keys are ignored and missing
    // ones keep their defaults, so the fields are always the kind's own.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (values.contains(it.key()))
            values[it.key()] = it.value();
    }
    // QVariantMap iterates in key order, so the rows appear sorted alphabetically by key.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString &key = it.key();
        QWidget *field = nullptr;
        if (key == QLatin1String("method") || key == QLatin1String("price")) {
            auto *box = new QComboBox;
            const QStringList &choices = key == QLatin1String("method") ? IndicatorParameters::methods()
                                                                        : IndicatorParameters::prices();
            for (const QString &choice : choices)
                box->addItem(choiceText(choice), choice);
            // findData returns -1 for a stored choice that is not offered, and qMax then selects
            // the first entry instead.
            box->setCurrentIndex(qMax(0, box->findData(it.value().toString())));
            field = box;
        } else if (key == QLatin1String("deviation")) {
            auto *spin = new QDoubleSpinBox;
            spin->setDecimals(3);
            spin->setRange(-widestInteger, widestInteger);
            spin->setSingleStep(0.1);
            spin->setValue(it.value().toDouble());
            field = spin;
        } else if (key == QLatin1String("levels")) {
            QStringList texts;
            // The levels are written with the C locale and 10 significant digits, so 30 shows as
            // "30" with a dot as the decimal point. This matches how enteredParameters parses
            // them.
            for (double level : IndicatorParameters::levels(values))
                texts.append(QLocale::c().toString(level, 'g', 10));
            auto *edit = new QLineEdit(texts.join(QLatin1String(" ")));
            edit->setPlaceholderText(tr("e.g. 30 70"));
            field = edit;
        } else {
            // Every other key gets an integer box. toInt gives 0 for a value that does not
            // convert.
            auto *spin = new QSpinBox;
            spin->setRange(-widestInteger, widestInteger);
            spin->setValue(it.value().toInt());
            field = spin;
        }
        // Naming each field after its key lets it be found with findChild.
        field->setObjectName(key);
        m_fields.insert(key, field);
        form->addRow(fieldText(key), field);
    }
    if (values.isEmpty())
        form->addRow(new QLabel(tr("This indicator has no parameters.")));

    // One row per drawn line: its name, colour, width and style.
    auto *lines = new QGridLayout;
    const QStringList names = IndicatorParameters::lineNames(kind);
    for (int k = 0; k < m_pens.size(); ++k) {
        // Lines that are not drawn get no row, so positions in m_lineRows differ from pen indices.
        // row.line keeps the pen index.
        if (!IndicatorParameters::lineDrawn(kind, k))
            continue;
        LineRow row;
        row.line = k;
        row.colour = new QPushButton;
        row.colour->setObjectName(QStringLiteral("colour%1").arg(k));
        row.colour->setToolTip(tr("Colour"));
        row.width = new QSpinBox;
        row.width->setObjectName(QStringLiteral("width%1").arg(k));
        row.width->setRange(IndicatorParameters::thinnestPen, IndicatorParameters::widestPen);
        row.width->setValue(m_pens.at(k).width);
        row.width->setToolTip(tr("Width"));
        row.style = new QComboBox;
        row.style->setObjectName(QStringLiteral("style%1").arg(k));
        row.style->addItem(tr("Solid"), int(IndicatorPen::Solid));
        row.style->addItem(tr("Dash"), int(IndicatorPen::Dash));
        row.style->addItem(tr("Dot"), int(IndicatorPen::Dot));
        row.style->setCurrentIndex(qMax(0, row.style->findData(int(m_pens.at(k).style))));
        row.style->setToolTip(tr("Style"));
        // The index is taken before the append below, so it is this row's position in m_lineRows,
        // which chooseColour and showColour use.
        const int index = m_lineRows.size();
        connect(row.colour, &QPushButton::clicked, this, [this, index] { chooseColour(index); });
        // names.value(k) is empty past the end of the list, and the indicator's own display name
        // then labels the row.
        const QString name = names.value(k);
        auto *label = new QLabel(name.isEmpty() ? IndicatorCatalog::displayText(kind) : name);
        label->setTextFormat(Qt::PlainText);
        const int gridRow = lines->rowCount();
        lines->addWidget(label, gridRow, 0);
        lines->addWidget(row.colour, gridRow, 1);
        lines->addWidget(row.width, gridRow, 2);
        lines->addWidget(row.style, gridRow, 3);
        m_lineRows.append(row);
        // showColour reads the row from m_lineRows, so it must run after the append.
        showColour(index);
    }
    QGroupBox *lineBox = nullptr;
    if (!m_lineRows.isEmpty()) {
        lineBox = new QGroupBox(tr("Lines"));
        lineBox->setLayout(lines);
    } else {
        // An empty grid has no parent to own it, so it is freed here.
        delete lines;
    }

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setStyleSheet(QStringLiteral("color: #c62828"));
    m_error->hide();
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accepted goes to the overridden accept, which checks the values before the dialog closes.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &IndicatorSettingsDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &IndicatorSettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (lineBox)
        layout->addWidget(lineBox);
    layout->addWidget(m_error);
    layout->addWidget(m_buttons);
}

QVariantMap IndicatorSettingsDialog::enteredParameters() const
{
    QVariantMap out;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        if (auto *box = qobject_cast<QComboBox *>(it.value())) {
            out.insert(it.key(), box->currentData());
        } else if (auto *real = qobject_cast<QDoubleSpinBox *>(it.value())) {
            out.insert(it.key(), real->value());
        } else if (auto *spin = qobject_cast<QSpinBox *>(it.value())) {
            out.insert(it.key(), spin->value());
        } else if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
            // Spaces, semicolons or commas between levels; the dot is the decimal point.
            QVariantList levels;
            const QStringList parts =
                edit->text().split(QRegularExpression(QStringLiteral("[\\s;,]+")), Qt::SkipEmptyParts);
            for (const QString &part : parts) {
                bool ok = false;
                const double v = QLocale::c().toDouble(part, &ok);
                // A part that is not a number becomes NaN instead of being dropped, so "30 abc"
                // gives [30, NaN] and the bad entry still reaches check.
                levels.append(ok ? v : std::numeric_limits<double>::quiet_NaN());
            }
            out.insert(it.key(), levels);
        }
    }
    return out;
}

QVector<IndicatorPen> IndicatorSettingsDialog::pens() const
{
    // The result starts from m_pens, so colours already chosen and the pens of undrawn lines carry
    // over. Width and style are read from the widgets now.
    QVector<IndicatorPen> out = m_pens;
    for (const LineRow &row : m_lineRows) {
        IndicatorPen &pen = out[row.line];
        pen.width = row.width->value();
        pen.style = IndicatorPen::Style(row.style->currentData().toInt());
    }
    return out;
}

void IndicatorSettingsDialog::chooseColour(int row)
{
    // A colour dialog still open from an earlier row is closed first, so only one is open at a
    // time.
    if (m_colourDialog)
        m_colourDialog->close();
    const int line = m_lineRows.at(row).line;
    // Not modal on its own: the chart goes on ticking behind both dialogs.
    m_colourDialog = new QColorDialog(QColor::fromRgb(m_pens.at(line).colour), this);
    m_colourDialog->setObjectName(QStringLiteral("colourDialog"));
    // The dialog is deleted when closed, so repeated choices do not pile up dialogs.
    m_colourDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_colourDialog->setOption(QColorDialog::DontUseNativeDialog);
    // row and line are captured when the dialog opens. An invalid colour is ignored.
    connect(m_colourDialog, &QColorDialog::colorSelected, this, [this, row, line](const QColor &colour) {
        if (!colour.isValid())
            return;
        // The alpha byte is masked off, so the pen keeps the colour as 0xRRGGBB.
        m_pens[line].colour = colour.rgb() & 0xffffffu;
        showColour(row);
    });
    // open() returns at once. The chosen colour arrives later through colorSelected.
    m_colourDialog->open();
}

void IndicatorSettingsDialog::showColour(int row)
{
    const LineRow &r = m_lineRows.at(row);
    const QColor colour = QColor::fromRgb(m_pens.at(r.line).colour);
    // A solid 32 by 14 swatch becomes the button's icon, and the accessible name gives the colour
    // as #rrggbb text.
    QPixmap swatch(32, 14);
    swatch.fill(colour);
    r.colour->setIcon(QIcon(swatch));
    r.colour->setIconSize(swatch.size());
    r.colour->setAccessibleName(colour.name());
}

void IndicatorSettingsDialog::accept()
{
    QVariantMap checked;
    // check returns an empty string when the values are usable and fills checked with the values
    // to keep. m_accepted is set from that map, not from the raw entries.
    const QString why = IndicatorParameters::check(m_kind, enteredParameters(), m_barCount, &checked);
    // On failure the dialog stays open with the reason shown, and m_accepted keeps its earlier
    // value.
    if (!why.isEmpty()) {
        m_error->setText(why);
        m_error->show();
        return;
    }
    m_error->hide();
    m_accepted = checked;
    QDialog::accept();
}
