/*
 * Builds a fixed-size scrolling form of five labelled groups for one symbol and fills its value
 * labels from the symbol store. buildForm creates every label and names each value label after its
 * group's pattern and row (spec_0, swap_rate_3, ...). It also records each caption with its
 * untranslated source. fill and showSessions reach the value labels only through those names, via
 * setValue. retranslateUi sets every caption again from its source, so a language change needs no
 * rebuild, and it redraws the session texts once fill has kept them.
 */
#include "support/SymbolSpecificationDialog.h"

#include "data/SymbolDataStorage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <iterator>

namespace {

// These are marked with QT_TRANSLATE_NOOP so the translation tools collect them under the same
// context that retranslateUi later passes to QCoreApplication::translate; the arrays keep the
// untranslated text.
const char *const kSpecTitle = QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Instrument Specifications");
const char *const kSpecRows[] = {QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Symbol:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Description:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Digits:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Contract Size:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Min Volume:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Max Volume:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Step Volume:")};
const char *const kSwapTitle = QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Swap Details");
const char *const kSwapRows[] = {QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Type:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Days:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Long:"),
                                 QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Short:")};
const char *const kSwapRatesTitle = QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Swap Rates");
const char *const kQuotesTitle = QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Quotes Session");
const char *const kTradeTitle = QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Trade Session");
// The swap rate, quotes and trade groups share these rows; their different name patterns keep the
// value labels apart, e.g. swap_rate_0, quotes_0 and trade_0 for Sunday.
const char *const kDayRows[] = {QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Sunday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Monday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Tuesday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Wednesday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Thursday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Friday:"),
                                QT_TRANSLATE_NOOP("SymbolSpecificationDialog", "Saturday:")};

} // namespace

SymbolSpecificationDialog::SymbolSpecificationDialog(const QString &symbol, SymbolDataStorage *storage,
                                                     QWidget *parent)
    : QDialog(parent), m_symbol(symbol), m_storage(storage)
{
    // The order matters: retranslateUi needs the heading and captions that buildForm creates, and
    // fill looks up value labels that must already exist.
    buildForm();
    retranslateUi();
    fill();
}

QString SymbolSpecificationDialog::contractSizeText(double contractSize)
{
    // This keeps up to 6 significant digits and drops trailing zeros: 100000 gives "100000", 0.5
    // gives "0.5" and 1234567 gives "1.23457e+06".
    return QString::number(contractSize, 'g', 6);
}

QString SymbolSpecificationDialog::lotsText(qint64 units)
{
    // Divides by 10000 and keeps two decimals: 1000 gives "0.10" and 250000 gives "25.00".
    return QString::number(double(units) / 10000.0, 'f', 2);
}

QWidget *SymbolSpecificationDialog::makeGroup(const char *title, const char *const *rows, int rowCount,
                                              const QString &namePattern)
{
    // The box is parented to m_content so that setValue's findChild on m_content can find the
    // value labels created below.
    auto *box = new QGroupBox(m_content);
    // The caption keeps the untranslated source pointer, not the text, so retranslateUi can
    // translate it again for each language.
    m_captions.append({box, title});
    auto *grid = new QGridLayout(box);
    for (int row = 0; row < rowCount; ++row) {
        auto *label = new QLabel(box);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        m_captions.append({label, rows[row]});
        auto *value = new QLabel(box);
        value->setTextFormat(Qt::PlainText); // the server's values
        // With the pattern "spec_%1", row 3 is named spec_3; fill and showSessions place their
        // values by these names.
        value->setObjectName(namePattern.arg(row));
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
    }
    return box;
}

void SymbolSpecificationDialog::buildForm()
{
    setFixedSize(600, 700);
    auto *layout = new QVBoxLayout(this);

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("headingLabel"));
    m_heading->setTextFormat(Qt::PlainText);
    QFont headingFont = m_heading->font();
    headingFont.setWeight(75);
    headingFont.setPointSize(14);
    m_heading->setFont(headingFont);
    m_heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_heading);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    // m_content must exist before the makeGroup calls below, which parent their group boxes to it.
    m_content = new QWidget(m_scrollArea);
    auto *stack = new QVBoxLayout(m_content);
    stack->addWidget(makeGroup(kSpecTitle, kSpecRows, int(std::size(kSpecRows)), QStringLiteral("spec_%1")));
    stack->addWidget(makeGroup(kSwapTitle, kSwapRows, int(std::size(kSwapRows)), QStringLiteral("swap_%1")));
    stack->addWidget(
        makeGroup(kSwapRatesTitle, kDayRows, int(std::size(kDayRows)), QStringLiteral("swap_rate_%1")));
    stack->addWidget(
        makeGroup(kQuotesTitle, kDayRows, int(std::size(kDayRows)), QStringLiteral("quotes_%1")));
    stack->addWidget(makeGroup(kTradeTitle, kDayRows, int(std::size(kDayRows)), QStringLiteral("trade_%1")));
    m_scrollArea->setWidget(m_content);
    layout->addWidget(m_scrollArea);
}

void SymbolSpecificationDialog::retranslateUi()
{
    // The symbol is inserted after translation, so translators see the %1 placeholder.
    setWindowTitle(tr("Instrument Specifications - %1").arg(m_symbol));
    m_heading->setText(tr("Symbol: %1").arg(m_symbol));
    // Each caption is either a group box, which gets a title, or a bold row label, which gets
    // text; the cast picks the setter.
    for (const Caption &caption : qAsConst(m_captions)) {
        const QString text = QCoreApplication::translate("SymbolSpecificationDialog", caption.source);
        if (auto *box = qobject_cast<QGroupBox *>(caption.widget))
            box->setTitle(text);
        else if (auto *label = qobject_cast<QLabel *>(caption.widget))
            label->setText(text);
    }
    // Before fill has succeeded the session labels stay empty; afterwards they are redrawn so that
    // "Closed" follows the new language.
    if (m_filled)
        showSessions();
}

void SymbolSpecificationDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void SymbolSpecificationDialog::setValue(const QString &objectName, const QString &text)
{
    if (QLabel *label = m_content->findChild<QLabel *>(objectName))
        label->setText(text);
}

void SymbolSpecificationDialog::fill()
{
    // Without a store or a symbol the dialog shows only its captions, and m_filled stays false, so
    // retranslateUi never writes session texts.
    if (!m_storage || m_symbol.isEmpty())
        return;
    const SymbolSetting setting = m_storage->setting(m_symbol);
    if (setting.symbol.isEmpty())
        return; // unknown symbol: the values stay empty
    // Same order as kSpecRows: index 0 goes to spec_0 beside "Symbol:" and index 6 goes to spec_6
    // beside "Step Volume:".
    const QStringList spec = {setting.symbol,
                              setting.desc,
                              QString::number(setting.digits),
                              contractSizeText(setting.c_size),
                              lotsText(setting.min_vol),
                              lotsText(setting.max_vol),
                              lotsText(setting.step_vol)};
    for (int i = 0; i < spec.size(); ++i)
        setValue(QStringLiteral("spec_%1").arg(i), spec.at(i));

    // The symbol list carries no swap data: the same texts for every symbol.
    const QStringList swap = {QStringLiteral("0"), QStringLiteral("360"), QStringLiteral("0"),
                              QStringLiteral("0")};
    for (int i = 0; i < swap.size(); ++i)
        setValue(QStringLiteral("swap_%1").arg(i), swap.at(i));
    const QStringList swapRates = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("0")};
    for (int day = 0; day < 7; ++day)
        setValue(QStringLiteral("swap_rate_%1").arg(day), swapRates.at(day));

    // These are kept as members because showSessions runs again on each language change, long
    // after this setting is gone.
    m_quoteSessions = setting.quoteSessions;
    m_tradeSessions = setting.tradeSessions;
    m_filled = true;
    showSessions();
}

void SymbolSpecificationDialog::showSessions()
{
    // The sessions the server applies; a server that sends none trades all day.
    const auto sessionText = [this](const QVector<QStringList> &days, int day) {
        // Anything other than exactly seven day entries, including an empty vector, shows the
        // whole-day text on every row.
        if (days.size() != 7)
            return QStringLiteral("00:00 - 23:59");
        // Index 0 is Sunday, as in kDayRows. An empty day reads "Closed"; otherwise its ranges are
        // joined, e.g. {"00:00-12:00", "13:00-23:59"} gives "00:00-12:00, 13:00-23:59".
        return days.at(day).isEmpty() ? tr("Closed") : days.at(day).join(QStringLiteral(", "));
    };
    for (int day = 0; day < 7; ++day) {
        setValue(QStringLiteral("quotes_%1").arg(day), sessionText(m_quoteSessions, day));
        setValue(QStringLiteral("trade_%1").arg(day), sessionText(m_tradeSessions, day));
    }
}
