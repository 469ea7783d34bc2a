/*
 * Builds and runs one order dialog: a grid of order fields and a live bid/ask tick chart side by
 * side, reused for new orders and for changing or closing an existing order or position. The
 * constructor builds the widgets, writes their texts, resets them to instant mode and connects
 * them. setStores must come before setMode, because setMode and symbol changes do nothing without
 * both stores. setMode fills the form, either for a new order or from a ticket's record. A button
 * then builds a JSON request, and submitRequest sends it and records it as the one expected
 * answer; onTradeResponse matches incoming answers against that record or a short list of retired
 * ones, and shows the result in place of the quote with Place turned into OK. Ticks from
 * onPriceChanged pile up per symbol, and a repeating timer redraws the chart only when the shown
 * symbol's history changed.
 */
#include "trade/New_Order.h"

#include "base/Logger.h"
#include "chart/AxisTag.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/JsonRead.h"
#include "net/TradeClient.h"
#include "net/TradeRules.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// The date-and-time form is used for GTC and Specified; Today switches the edit to the date-only
// form below.
const QString dateTimeFormat = QStringLiteral("dd.MM.yy hh:mm");
const QString dateFormat = QStringLiteral("dd.MM.yy");
// These two are indexes into expTypeBox, whose items retranslateUi fills as GTC, Today, Specified,
// so index 0 is GTC.
constexpr int specifiedExpiration = 2;
constexpr int todayExpiration = 1;

// Prices are shown with the tick's digits; a broken digits value must not make them unreadable.
int priceDigits(int digits)
{
    // For example, 12 digits shows 10 and -1 shows 0.
    return std::clamp(digits, 0, 10);
}

QString priceText(double price, int digits)
{
    // Fixed notation with exactly the clamped digits: 1.2345 with 5 digits reads 1.23450, and with
    // 2 reads 1.23.
    return QString::number(price, 'f', priceDigits(digits));
}

// The narrow column of field names: 62 pixels, wider only for a single word that would not fit.
constexpr int gridLabelWidth = 62;
// The dialog's size in English; another language may need more.
constexpr QSize formSize(720, 370);
// Used both as the body layout's spacing and in fitToTexts' width sum, so the two stay the same
// number.
constexpr int bodySpacing = 6;

} // namespace

// The order matters. Widgets must exist before retranslateUi writes into them. retranslateUi needs
// the grid and layout for fitToTexts. The chart's graphs and tags must exist before the draw timer
// can reach drawTickGraph. The form's signals are connected last, so the setup's own index changes
// reach no handler.
New_Order::New_Order(TradeClient *connection, QWidget *parent)
    : QDialog(parent), m_connection(connection), m_drawTimer(new QTimer(this)),
      m_answerTimer(new QTimer(this))
{
    // Lets TickData travel through queued signal connections.
    qRegisterMetaType<TickData>();
    setupForm();
    retranslateUi();
    resetForm();
    setupTickGraph();
    connectForm();

    m_drawTimer->setObjectName(QStringLiteral("drawTimer"));
    // Fires every drawIntervalMs for the dialog's whole life; drawTickGraph itself skips hidden or
    // unchanged states.
    m_drawTimer->setInterval(drawIntervalMs);
    connect(m_drawTimer, &QTimer::timeout, this, &New_Order::drawTickGraph);
    m_drawTimer->start();

    m_answerTimer->setObjectName(QStringLiteral("answerTimer"));
    // One shot per request: submitRequest starts it, and a matching answer or a retirement stops
    // it.
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(defaultAnswerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &New_Order::onAnswerTimeout);

    // Without a connection the dialog only waits after a send, and the answer timer ends the wait.
    if (m_connection) {
        connect(m_connection, &TradeClient::tradeResponseReceived, this, &New_Order::onTradeResponse);
        // A lost connection answers nothing of what was sent on it.
        connect(m_connection, &TradeClient::websocketDisconnected, this, [this] { m_retired.clear(); });
    }
}

// ---- form ----

void New_Order::setupForm()
{
    // The English size to start with; fitToTexts may widen it later, never lower it.
    setObjectName(QStringLiteral("New_Order"));
    setFixedSize(formSize);

    // Returns the widget so a call can name it and go on using it.
    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    // Grid labels are small rich text (see setGridText); long ones take two
    // lines, which leaves the fields room for a whole price.
    auto gridLabel = [this, &named](const char *name) {
        // Each grid label starts at the 62-pixel maximum; setGridText raises it per text when a
        // word or a two-line break needs more.
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setMaximumWidth(gridLabelWidth);
        named(label, name);
        return label;
    };
    // Five decimals, steps of 0.00001 and a range of 0 to 10,000,000 hold until setPriceDecimals
    // applies the symbol's digits; 0 in a stop box means no level.
    auto priceBox = [this, &named](const char *name) {
        auto *box = new QDoubleSpinBox(this);
        named(box, name);
        box->setDecimals(5);
        box->setRange(0, 10000000);
        box->setSingleStep(0.00001);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The maximum's width would otherwise decide the column's.
        box->setMinimumWidth(72);
        return box;
    };

    // Header.
    m_ui.headerFrame = new QFrame(this);
    named(m_ui.headerFrame, "headerFrame");
    m_ui.headerFrame->setFrameShape(QFrame::StyledPanel);
    m_ui.iconLabel = new QLabel(m_ui.headerFrame);
    named(m_ui.iconLabel, "iconLabel");
    m_ui.iconLabel->setMaximumSize(60, 60);
    m_ui.iconLabel->setFixedSize(40, 40);
    m_ui.iconLabel->setStyleSheet(QStringLiteral("border-image: url(:/icon/zelvant.ico);"));
    m_ui.clientNameLabel = new QLabel(m_ui.headerFrame);
    named(m_ui.clientNameLabel, "clientNameLabel");
    QFont nameFont = m_ui.clientNameLabel->font();
    nameFont.setPointSize(12);
    m_ui.clientNameLabel->setFont(nameFont);
    m_ui.clientNameLabel->setAlignment(Qt::AlignCenter);
    m_ui.serverNameLabel = new QLabel(m_ui.headerFrame);
    named(m_ui.serverNameLabel, "serverNameLabel");
    m_ui.serverNameLabel->setAlignment(Qt::AlignCenter);
    m_ui.chartTitleLabel = new QLabel(m_ui.headerFrame);
    named(m_ui.chartTitleLabel, "chartTitleLabel");
    m_ui.chartTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Names, the symbol and the server's answer come from the server: markup in them stays text.
    for (QLabel *label : {m_ui.clientNameLabel, m_ui.serverNameLabel, m_ui.chartTitleLabel})
        label->setTextFormat(Qt::PlainText);

    // Client and server names stacked tightly; in the header both this column and the chart title
    // get stretch 1, so they split what the icon leaves.
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(m_ui.clientNameLabel);
    names->addWidget(m_ui.serverNameLabel);
    // The header's layout is owned by the frame, so the frame's panel surrounds icon, names and
    // title.
    auto *header = new QHBoxLayout(m_ui.headerFrame);
    header->setContentsMargins(6, 2, 6, 2);
    header->addWidget(m_ui.iconLabel);
    header->addLayout(names, 1);
    header->addWidget(m_ui.chartTitleLabel, 1);

    // Order grid.
    m_ui.symbolComboBox = new QComboBox(this);
    named(m_ui.symbolComboBox, "symbolComboBox");
    // Only listed symbols, or the one extra item showTicketSymbol adds, can be chosen.
    m_ui.symbolComboBox->setEditable(false);
    // Index 0 is instant execution and 1 is a pending order; every branch that tests
    // currentIndex() == 1 means pending.
    m_ui.orederTypeComboBox = new QComboBox(this);
    named(m_ui.orederTypeComboBox, "orederTypeComboBox");
    // Items are filled in by retranslateUi; code goes by their index.
    for (int i = 0; i < 2; ++i)
        m_ui.orederTypeComboBox->addItem(QString());
    m_ui.pendingOrderTypeBox = new QComboBox(this);
    named(m_ui.pendingOrderTypeBox, "pendingOrderTypeBox");
    // Six pending types in the order Buy Limit, Sell Limit, Buy Stop, Sell Stop, Buy Stop Limit,
    // Sell Stop Limit: index + 2 is the order_type sent, even indexes are buy side, and indexes 4
    // and 5 enable the stop limit price.
    for (int i = 0; i < 6; ++i)
        m_ui.pendingOrderTypeBox->addItem(QString());
    m_ui.volumeSpinBox = new QDoubleSpinBox(this);
    named(m_ui.volumeSpinBox, "volumeSpinBox");
    m_ui.volumeSpinBox->setDecimals(2);
    m_ui.volumeSpinBox->setSingleStep(0.1);
    // A placeholder until applyVolumeRange sets the symbol's step and range.
    m_ui.volumeSpinBox->setValue(0.01);
    m_ui.volumeSpinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ui.volumeSpinBox->setMinimumWidth(72);
    m_ui.priceSpinBox = priceBox("priceSpinBox");
    m_ui.stopLimitPriceSpinBox = priceBox("stopLimitPriceSpinBox");
    m_ui.stopLossSpinBox = priceBox("stopLossSpinBox");
    m_ui.takeprofitSpinBox = priceBox("takeprofitSpinBox");
    m_ui.expTypeBox = new QComboBox(this);
    named(m_ui.expTypeBox, "expTypeBox");
    // Three empty items whose texts come from retranslateUi; indexes 0 to 2 go out as t_time.
    for (int i = 0; i < 3; ++i)
        m_ui.expTypeBox->addItem(QString());
    // Their entries change with the language: the width follows every change, not only the first.
    for (QComboBox *box : {m_ui.orederTypeComboBox, m_ui.pendingOrderTypeBox, m_ui.expTypeBox})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Starts at now, disabled; applyExpiration enables it only for Specified.
    m_ui.expDateTimeEdit = new QDateTimeEdit(this);
    named(m_ui.expDateTimeEdit, "expDateTimeEdit");
    m_ui.expDateTimeEdit->setDisplayFormat(dateTimeFormat);
    m_ui.expDateTimeEdit->setDateTime(QDateTime::currentDateTime());
    m_ui.commentEdit = new QLineEdit(this);
    named(m_ui.commentEdit, "commentEdit");
    // The field limits typing; commentText trims and filters again, and cuts to the same length,
    // before anything is sent.
    m_ui.commentEdit->setMaxLength(maxCommentLength);
    m_ui.cmbOppositePositions = new QComboBox(this);
    named(m_ui.cmbOppositePositions, "cmbOppositePositions");

    m_ui.instrumentLabel = gridLabel("instrumentLabel");
    m_ui.volumeLabel = gridLabel("volumeLabel");
    m_ui.typeLabel = gridLabel("typeLabel");
    m_ui.lbl_positions = gridLabel("lbl_positions");
    m_ui.pendingTypeLabel = gridLabel("pendingTypeLabel");
    m_ui.priceLabel = gridLabel("priceLabel");
    m_ui.stopLimitLabel = gridLabel("stopLimitLabel");
    m_ui.stopLossLabel = gridLabel("stopLossLabel");
    m_ui.takeProfitLabel = gridLabel("takeProfitLabel");
    m_ui.expTypeLabel = gridLabel("expTypeLabel");
    m_ui.expDateLabel = gridLabel("expDateLabel");
    m_ui.commentLabel = gridLabel("commentLabel");

    // Shows bid/ask in bold; it is hidden while responseLabel shows an answer in the same row.
    m_ui.rateLabel = new QLabel(this);
    named(m_ui.rateLabel, "rateLabel");
    m_ui.rateLabel->setAlignment(Qt::AlignCenter);
    QFont rateFont = m_ui.rateLabel->font();
    rateFont.setBold(true);
    m_ui.rateLabel->setFont(rateFont);
    m_ui.responseLabel = new QLabel(this);
    named(m_ui.responseLabel, "responseLabel");
    m_ui.responseLabel->setAlignment(Qt::AlignCenter);
    m_ui.responseLabel->setWordWrap(true);
    // Server answers may hold any characters, so they are shown as plain text and wrapped.
    m_ui.responseLabel->setTextFormat(Qt::PlainText);

    m_ui.sellButton = new QPushButton(this);
    named(m_ui.sellButton, "sellButton");
    m_ui.buyButton = new QPushButton(this);
    named(m_ui.buyButton, "buyButton");
    m_ui.placeButton = new QPushButton(this);
    named(m_ui.placeButton, "placeButton");
    // With autoDefault off, a focused button does not take over Enter.
    for (QPushButton *button : {m_ui.sellButton, m_ui.buyButton, m_ui.placeButton}) {
        button->setMinimumHeight(28);
        button->setAutoDefault(false);
    }
    // Enter presses Place (or the OK under an answer), never Buy or Sell: a market order needs a click.
    m_ui.placeButton->setDefault(true);

    // Kept in m_grid so fitToTexts can ask for its minimum width. Columns 0 and 2 hold labels and
    // columns 1 and 3 hold fields, and only the field columns stretch.
    auto *grid = new QGridLayout;
    m_grid = grid;
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Advanced after each full row, so the order of the lines below is the order of the rows.
    int row = 0;
    // Pairs share a row only where both fields are narrow price boxes; the
    // combos and the date need the whole width.
    grid->addWidget(m_ui.instrumentLabel, row, 0);
    grid->addWidget(m_ui.symbolComboBox, row++, 1, 1, 3);
    grid->addWidget(m_ui.volumeLabel, row, 0);
    grid->addWidget(m_ui.volumeSpinBox, row++, 1);
    grid->addWidget(m_ui.typeLabel, row, 0);
    grid->addWidget(m_ui.orederTypeComboBox, row++, 1, 1, 3);
    // The pending type and the close-by partners never show together, so they share a row.
    grid->addWidget(m_ui.pendingTypeLabel, row, 0);
    grid->addWidget(m_ui.pendingOrderTypeBox, row, 1, 1, 3);
    // Put in the same cells as the pending type; setMode shows these two only for Close By Hedge,
    // and setPendingWidgetsVisible shows the other two only for pending orders.
    grid->addWidget(m_ui.lbl_positions, row, 0);
    grid->addWidget(m_ui.cmbOppositePositions, row++, 1, 1, 3);
    grid->addWidget(m_ui.priceLabel, row, 0);
    grid->addWidget(m_ui.priceSpinBox, row, 1);
    grid->addWidget(m_ui.stopLimitLabel, row, 2);
    grid->addWidget(m_ui.stopLimitPriceSpinBox, row++, 3);
    grid->addWidget(m_ui.stopLossLabel, row, 0);
    grid->addWidget(m_ui.stopLossSpinBox, row, 1);
    // A little room between a field and the label of its neighbour.
    m_ui.takeProfitLabel->setContentsMargins(6, 0, 0, 0);
    m_ui.stopLimitLabel->setContentsMargins(6, 0, 0, 0);
    grid->addWidget(m_ui.takeProfitLabel, row, 2);
    grid->addWidget(m_ui.takeprofitSpinBox, row++, 3);
    grid->addWidget(m_ui.expTypeLabel, row, 0);
    grid->addWidget(m_ui.expTypeBox, row++, 1, 1, 3);
    grid->addWidget(m_ui.expDateLabel, row, 0);
    grid->addWidget(m_ui.expDateTimeEdit, row++, 1, 1, 3);
    grid->addWidget(m_ui.commentLabel, row, 0);
    grid->addWidget(m_ui.commentEdit, row++, 1, 1, 3);
    // The quote and the answer share a row: one replaces the other while a request is out.
    auto *answerRow = new QVBoxLayout;
    answerRow->addWidget(m_ui.rateLabel);
    answerRow->addWidget(m_ui.responseLabel);
    // The answer row spans all four columns and takes every spare pixel of height, which keeps the
    // buttons at the bottom.
    grid->addLayout(answerRow, row, 0, 1, 4);
    grid->setRowStretch(row++, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_ui.sellButton);
    buttons->addWidget(m_ui.buyButton);
    buttons->addWidget(m_ui.placeButton);
    grid->addLayout(buttons, row++, 0, 1, 4);

    // Half the form's width; fitToTexts and drawTickGraph keep it at half when the dialog widens.
    m_ui.tickGraphWidget = new QCustomPlot(this);
    named(m_ui.tickGraphWidget, "tickGraphWidget");
    m_ui.tickGraphWidget->setFixedWidth(formSize.width() / 2);

    // Grid with stretch 1 beside the fixed-width chart, so the grid gets what the chart leaves.
    auto *body = new QHBoxLayout;
    body->setSpacing(bodySpacing);
    body->addLayout(grid, 1);
    body->addWidget(m_ui.tickGraphWidget);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_ui.headerFrame);
    layout->addLayout(body, 1);
}

// The base class still gets every change event after the texts are redone.
void New_Order::changeEvent(QEvent *event)
{
    // Sent to the dialog hidden or shown: the form it keeps for the next use reads right too.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// The label shows the escaped text in a 7 pt span, so a translation containing markup characters
// reads literally.
void New_Order::setGridText(QLabel *label, const QString &text)
{
    // Small rich text keeps its size when the window sets every font to 10 pt.
    label->setText(QStringLiteral("<span style=\"font-size:7pt;\">%1</span>").arg(text.toHtmlEscaped()));
    // Wrapping breaks between words only: a longer single word widens the column instead of being cut,
    // and so does a text that would need more than the two lines a row has room for.
    QFont font = label->font();
    // Measured in the same 7 pt size the span sets, so the widths match what is drawn.
    font.setPointSizeF(7);
    const QFontMetrics metrics(font);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With no words, for an empty text, widest and twoLines are both 0, and the label keeps the
    // 62-pixel maximum.
    int widest = 0;
    for (const QString &word : words)
        widest = std::max(widest, metrics.horizontalAdvance(word));
    // The narrowest break into two lines.
    int twoLines = metrics.horizontalAdvance(text);
    // Tries every break between words and keeps the one whose longer line is shortest. Say "Stop"
    // is 20 px, "Limit Price:" 50, "Stop Limit" 45 and "Price:" 28, against 70 for the whole text:
    // the result is min(70, max(20, 50), max(45, 28)) = 45.
    for (int i = 1; i < words.size(); ++i)
        twoLines =
            std::min(twoLines, std::max(metrics.horizontalAdvance(words.mid(0, i).join(QLatin1Char(' '))),
                                        metrics.horizontalAdvance(words.mid(i).join(QLatin1Char(' ')))));
    // The larger of the widest word and the best two-line break, plus margins and 2 pixels of
    // slack; it never goes below 62.
    label->setMaximumWidth(std::max(gridLabelWidth, std::max(widest, twoLines) + 2 * label->margin() +
                                                        label->contentsMargins().left() +
                                                        label->contentsMargins().right() + 2));
}

// Every text of the form comes from here, at construction and on each language change, so any new
// text must be added here.
void New_Order::retranslateUi()
{
    setWindowTitle(titleText(m_shownMode));
    // Once real account names are set, a language change leaves them as they are.
    if (!m_accountLabelsSet) {
        m_ui.clientNameLabel->setText(tr("Client Name"));
        m_ui.serverNameLabel->setText(tr("Server Name"));
    }
    m_ui.chartTitleLabel->setText(tr("Tick Chart: ") + m_chartSymbol);

    const QStringList orderTypes{tr("Instant Execution"), tr("Pending Order")};
    const QStringList pendingTypes{tr("Buy Limit"), tr("Sell Limit"),     tr("Buy Stop"),
                                   tr("Sell Stop"), tr("Buy Stop Limit"), tr("Sell Stop Limit")};
    const QStringList expirations{tr("GTC"), tr("Today"), tr("Specified")};
    for (const auto &[box, texts] : {std::make_pair(m_ui.orederTypeComboBox, orderTypes),
                                     std::make_pair(m_ui.pendingOrderTypeBox, pendingTypes),
                                     std::make_pair(m_ui.expTypeBox, expirations)}) {
        // Only item texts change, never the item count, so indexes the code relies on stay put;
        // the bound on both counts keeps a short list from going past the box.
        for (int i = 0; i < texts.size() && i < box->count(); ++i)
            box->setItemText(i, texts.at(i));
    }

    setGridText(m_ui.instrumentLabel, tr("Instrument:"));
    setGridText(m_ui.volumeLabel, tr("Volume:"));
    setGridText(m_ui.typeLabel, tr("Type:"));
    setGridText(m_ui.lbl_positions, tr("Positions:"));
    setGridText(m_ui.pendingTypeLabel, tr("Order Type:"));
    setGridText(m_ui.priceLabel, tr("Price:"));
    setGridText(m_ui.stopLimitLabel, tr("Stop Limit Price:"));
    setGridText(m_ui.stopLossLabel, tr("Stop Loss:"));
    setGridText(m_ui.takeProfitLabel, tr("Take Profit:"));
    setGridText(m_ui.expTypeLabel, tr("Expiration:"));
    setGridText(m_ui.expDateLabel, tr("Expiration date:"));
    setGridText(m_ui.commentLabel, tr("Comment:"));

    // The quote and the Place text are rebuilt from stored state (cached quote strings,
    // m_placeText, m_shownMode and m_shownTicket), so no value needs reading again.
    showQuoteTexts();
    setPlaceText(m_placeText);
    if (m_responseText)
        m_ui.responseLabel->setText(m_responseText());

    // Runs last, because the widths it measures depend on every text set above.
    fitToTexts();
}

// Widening only: the minimum is formSize's width, and the height always stays at formSize's.
void New_Order::fitToTexts()
{
    // Longer words than the English ones may need a wider form; English never
    // does. The tick chart takes half the width, the form the rest. The height
    // stays: the rows share it as they always did.
    QLayout *form = layout();
    if (!form || !m_grid)
        return;
    const QMargins margins = form->contentsMargins();
    // The chart is fixed at half the dialog, so the form's need is doubled. With a grid minimum of
    // 330, spacing 6 and margins of 6, 2 × 342 = 684 keeps 720; with a grid of 360, 2 × 372 = 744
    // widens the dialog to 744 and the chart to 372.
    const int width = std::max(formSize.width(), 2 * (m_grid->minimumSize().width() + bodySpacing +
                                                      std::max(margins.left(), margins.right())));
    // Skips the resize when nothing changed, the usual case on a retranslation.
    if (this->width() == width)
        return;
    setFixedSize(width, formSize.height());
    m_ui.tickGraphWidget->setFixedWidth(width / 2);
}

// NewOrder and any unknown mode fall to the default title.
QString New_Order::titleText(int mode) const
{
    switch (mode) {
    case ModifyOrder:
    case DeleteOrder:
        return tr("Order");
    case ModifyPosition:
    case ClosePosition:
        return tr("Position");
    case CloseByHedge:
        return tr("Close By Hedge");
    default:
        return tr("New Order");
    }
}

// Stores the kind of text rather than the text, so retranslateUi can write it again in the new
// language.
void New_Order::setPlaceText(PlaceText text)
{
    m_placeText = text;
    // The ticket shown on the button is m_shownTicket, the one set by the last setMode that got
    // past its checks.
    const QString ticket = QString::number(m_shownTicket);
    switch (text) {
    case PlaceText::Ok:
        m_ui.placeButton->setText(tr("OK"));
        return;
    case PlaceText::ForMode:
        switch (m_shownMode) {
        case ModifyOrder:
            m_ui.placeButton->setText(tr("Modify Order #%1").arg(ticket));
            return;
        case DeleteOrder:
            m_ui.placeButton->setText(tr("Delete Order #%1").arg(ticket));
            return;
        case ModifyPosition:
            m_ui.placeButton->setText(tr("Modify Position #%1").arg(ticket));
            return;
        case ClosePosition:
            m_ui.placeButton->setText(tr("Close Position #%1").arg(ticket));
            return;
        case CloseByHedge:
            m_ui.placeButton->setText(tr("Close Position By Hedge #%1").arg(ticket));
            return;
        default:
            break;
        }
        break;
    case PlaceText::Place:
        break;
    }
    m_ui.placeButton->setText(tr("Place"));
}

// The text is kept as a function and called again by retranslateUi, so a message already shown
// follows a language change. Answer and quote share a row, so showing one hides the other.
void New_Order::showResponse(std::function<QString()> text)
{
    m_responseText = std::move(text);
    m_ui.responseLabel->setText(m_responseText());
    m_ui.responseLabel->show();
    m_ui.rateLabel->hide();
}

// Graph 0 holds bids in red and graph 1 asks in blue, both on the right axis; drawTickGraph
// addresses them by these indexes.
void New_Order::setupTickGraph()
{
    QCustomPlot *plot = m_ui.tickGraphWidget;
    // Prices are read on the right axis, whose labels are the only ones shown; the left and top
    // axes are frames without ticks.
    QCPGraph *bids = plot->addGraph(plot->xAxis, plot->yAxis2);
    bids->setPen(QPen(Qt::red));
    QCPGraph *asks = plot->addGraph(plot->xAxis, plot->yAxis2);
    asks->setPen(QPen(Qt::blue));

    plot->xAxis2->setVisible(true);
    plot->yAxis2->setVisible(true);
    plot->xAxis2->setTicks(false);
    plot->yAxis->setTicks(false);
    plot->xAxis2->setTickLabels(false);
    plot->yAxis->setTickLabels(false);
    plot->yAxis2->setTickLabels(true);

    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("HH:mm"));
    // Minute steps over the 205 s window, so no two labels read the same minute.
    ticker->setTickCount(3);
    plot->xAxis->setTicker(ticker);

    // Three margins are computed by the plot; the right one is set by hand below.
    plot->axisRect()->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    const int right =
        QFontMetrics(plot->yAxis->tickLabelFont()).horizontalAdvance(QStringLiteral("000000000"));
    // A fixed right margin, the width of nine zeros in the tick label font, leaves room for the
    // price labels and tags however many digits a price has.
    plot->axisRect()->setMargins(QMargins(0, 0, right, 0));

    // Tags on the right axis mark the last bid and ask; drawTickGraph moves them and sets their
    // texts.
    m_bidTag = new AxisTag(plot->yAxis2);
    m_bidTag->setTagPen(QPen(Qt::red));
    m_askTag = new AxisTag(plot->yAxis2);
    m_askTag->setTagPen(QPen(Qt::blue));
}

// The index-based overloads are picked explicitly. expTypeBox goes straight to applyExpiration,
// and the symbol combo passes its item's text on.
void New_Order::connectForm()
{
    connect(m_ui.orederTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &New_Order::on_orederTypeComboBox_currentIndexChanged);
    // The item text at the new index is read at emit time; with no current item that text is
    // empty, and the handler then does nothing.
    connect(
        m_ui.symbolComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        [this](int index) { on_symbolComboBox_currentIndexChanged(m_ui.symbolComboBox->itemText(index)); });
    connect(m_ui.expTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &New_Order::applyExpiration);
    connect(m_ui.pendingOrderTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &New_Order::on_pendingOrderTypeBox_currentIndexChanged);
    connect(m_ui.sellButton, &QPushButton::clicked, this, &New_Order::on_sellButton_clicked);
    connect(m_ui.buyButton, &QPushButton::clicked, this, &New_Order::on_buyButton_clicked);
    connect(m_ui.placeButton, &QPushButton::clicked, this, &New_Order::on_placeButton_clicked);
}

// Until both are set, setMode returns before changing the form and symbol changes are ignored.
void New_Order::setStores(SymbolDataStorage *symbolStore, PositionDataStore *positionStore)
{
    m_symbolStore = symbolStore;
    m_positionStore = positionStore;
}

// Puts the form into instant mode: Buy and Sell shown, Place hidden, pending fields hidden, quote
// shown.
void New_Order::resetForm()
{
    {
        // Blocked so the reset does not reach the handler, which reads the symbol store; the
        // visibility it would set is done here directly.
        const QSignalBlocker blocker(m_ui.orederTypeComboBox);
        m_ui.orederTypeComboBox->setCurrentIndex(0);
    }
    setPendingWidgetsVisible(false);
    m_ui.responseLabel->hide();
    m_ui.placeButton->hide();
    m_ui.buyButton->show();
    m_ui.sellButton->show();
    m_ui.rateLabel->show();

    // Disabled until applyExpiration picks Specified or the pending type picks a stop limit.
    m_ui.expDateTimeEdit->setEnabled(false);
    m_ui.stopLimitPriceSpinBox->setEnabled(false);
    m_ui.expDateTimeEdit->setDisplayFormat(dateTimeFormat);

    m_ui.sellButton->setStyleSheet(QStringLiteral("background-color: red; color: white; font-size: 7pt;"));
    m_ui.buyButton->setStyleSheet(QStringLiteral("background-color: blue; color: white; font-size: 7pt;"));
}

// The ten widgets only a pending order uses; stop loss, take profit, volume and comment stay
// visible either way.
void New_Order::setPendingWidgetsVisible(bool visible)
{
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui.expTypeLabel), static_cast<QWidget *>(m_ui.expTypeBox),
          static_cast<QWidget *>(m_ui.expDateLabel), static_cast<QWidget *>(m_ui.expDateTimeEdit),
          static_cast<QWidget *>(m_ui.pendingTypeLabel), static_cast<QWidget *>(m_ui.pendingOrderTypeBox),
          static_cast<QWidget *>(m_ui.priceLabel), static_cast<QWidget *>(m_ui.priceSpinBox),
          static_cast<QWidget *>(m_ui.stopLimitLabel), static_cast<QWidget *>(m_ui.stopLimitPriceSpinBox)})
        widget->setVisible(visible);
}

// Volume is not among these: each caller enables or disables it on its own, because closing a
// position allows a volume while other tickets do not.
void New_Order::setInputsEnabled(bool enabled)
{
    for (QWidget *widget :
         {static_cast<QWidget *>(m_ui.symbolComboBox), static_cast<QWidget *>(m_ui.orederTypeComboBox),
          static_cast<QWidget *>(m_ui.pendingOrderTypeBox), static_cast<QWidget *>(m_ui.priceSpinBox),
          static_cast<QWidget *>(m_ui.stopLossSpinBox), static_cast<QWidget *>(m_ui.takeprofitSpinBox),
          static_cast<QWidget *>(m_ui.expTypeBox), static_cast<QWidget *>(m_ui.commentEdit)})
        widget->setEnabled(enabled);
}

// The whole list is replaced. Any extra ticket symbol goes with the old items, so m_extraSymbol is
// forgotten too.
void New_Order::setSymbolList(const QStringList &symbols)
{
    m_symbols = symbols;
    // An extra item never survives the clear below, so keeping its name would make dropExtraSymbol
    // look for nothing.
    m_extraSymbol.clear();
    // The chosen symbol stays chosen when the new list still has it.
    const QString current = m_ui.symbolComboBox->currentText();
    {
        const QSignalBlocker blocker(m_ui.symbolComboBox);
        m_ui.symbolComboBox->clear();
        m_ui.symbolComboBox->addItems(symbols);
        // A current symbol found in the new list keeps its place; if it is gone, the first symbol
        // is chosen, and an empty list leaves no choice at -1.
        const int index = symbols.indexOf(current);
        m_ui.symbolComboBox->setCurrentIndex(index >= 0 ? index : (symbols.isEmpty() ? -1 : 0));
    }
    // Called directly once the signals are back, so quote, range and chart follow the choice even
    // when the index number did not change.
    on_symbolComboBox_currentIndexChanged(m_ui.symbolComboBox->currentText());
}

// The flag keeps retranslateUi from putting the placeholder names back over these.
void New_Order::setAccountLabels(const QString &clientName, const QString &serverName)
{
    m_accountLabelsSet = true;
    m_ui.clientNameLabel->setText(clientName);
    m_ui.serverNameLabel->setText(serverName);
}

// Does nothing when the symbol is already shown, or is missing from the list (then only logged).
void New_Order::setCurrentSymbol(const QString &symbol)
{
    if (m_ui.symbolComboBox->currentText() == symbol)
        return;
    const int index = m_ui.symbolComboBox->findText(symbol);
    if (index < 0) {
        qDebug().noquote() << "[New_Order] symbol not in the list:" << symbol;
        return;
    }
    m_ui.symbolComboBox->setCurrentIndex(index);
    m_chartSymbol = symbol;
    // Also set here because the index change's handler returns early without a symbol store, and
    // the title must follow anyway.
    m_ui.chartTitleLabel->setText(tr("Tick Chart: ") + symbol);
    m_ui.chartTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// ---- switches ----

void New_Order::on_orederTypeComboBox_currentIndexChanged(int index)
{
    // Besides the price preset, switches which widgets and buttons show: Buy and Sell for instant,
    // Place for pending.
    const bool pending = index == 1;
    // Only a new order gets the market price; a ticket's record sets its own price right after
    // this call.
    if (pending && m_mode == NewOrder && m_symbolStore) {
        // A new pending order starts at the market, not at 0 or another symbol's price.
        const TickData tick = m_symbolStore->tick(m_ui.symbolComboBox->currentText());
        if (!tick.symbol.isEmpty()) {
            // Buy types sit at even indexes and take the ask; sell types take the bid. A Sell Stop
            // at index 3 starts at the bid.
            const bool buySide = m_ui.pendingOrderTypeBox->currentIndex() % 2 == 0;
            m_ui.priceSpinBox->setValue(buySide ? tick.ask : tick.bid);
        }
    }
    setPendingWidgetsVisible(pending);
    m_ui.buyButton->setVisible(!pending);
    m_ui.sellButton->setVisible(!pending);
    m_ui.placeButton->setVisible(pending);
}

// orderType is the pending order number 2 to 7 as sent to the server; anything else, or a mode
// other than NewOrder, is ignored.
void New_Order::presetPending(int orderType, double price)
{
    if (m_mode != NewOrder || orderType < 2 || orderType > 7)
        return;
    // The pending type is chosen first, so the switch to pending below picks the ask or the bid
    // for the right side; 5 chooses index 3.
    m_ui.pendingOrderTypeBox->setCurrentIndex(orderType - 2);
    m_ui.orederTypeComboBox->setCurrentIndex(1);
    // After the switch to pending, which starts the price at the market.
    m_ui.priceSpinBox->setValue(price);
}

// Matches the buttons to the chosen type; used after a refused new order, whose answer left only
// OK showing.
void New_Order::showButtons()
{
    const bool pending = m_ui.orederTypeComboBox->currentIndex() == 1;
    m_ui.buyButton->setVisible(!pending);
    m_ui.sellButton->setVisible(!pending);
    m_ui.placeButton->setVisible(pending);
    if (pending)
        setPlaceText(PlaceText::Place);
}

// Also called directly after changes made with signals blocked, so everything a symbol change
// entails stays in one place.
void New_Order::on_symbolComboBox_currentIndexChanged(const QString &arg1)
{
    if (arg1.isEmpty() || !m_symbolStore)
        return;
    // The chart follows the combo whoever changed it, so its title does too.
    m_chartSymbol = arg1;
    m_ui.chartTitleLabel->setText(tr("Tick Chart: ") + arg1);
    // Makes the next timer tick redraw the chart with this symbol's history.
    m_graphStale = true;

    // An enabled date (Specified) gets a fresh default a day ahead on the server's clock;
    // otherwise it just shows now.
    m_ui.expDateTimeEdit->setDateTime(m_ui.expDateTimeEdit->isEnabled() ? defaultExpiry()
                                                                         : QDateTime::currentDateTime());
    const TickData tick = m_symbolStore->tick(arg1);
    showQuote(tick);
    // Without a tick the volume still gets a usable range.
    applyVolumeRange(tick);
    if (tick.symbol.isEmpty())
        return;
    setPriceDecimals(tick.digits);
}

// An item text not in the box gives index -1, which applyExpiration treats like GTC: the date is
// disabled and shows date and time.
void New_Order::on_expTypeBox_currentIndexChanged(const QString &arg1)
{
    applyExpiration(m_ui.expTypeBox->findText(arg1));
}

// A connection without a valid zone, or no connection, falls back to UTC.
QTimeZone New_Order::expiryZone() const
{
    const QTimeZone zone = m_connection ? m_connection->serverZone() : QTimeZone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

// A server clock reading 14:37:52 gives 14:37 the next day, seconds dropped, as a local time with
// no zone, so the edit shows the server's wall clock.
QDateTime New_Order::defaultExpiry() const
{
    // A day ahead as the server's clock reads, shown without a zone of its own.
    const QDateTime there = QDateTime::currentDateTimeUtc().toTimeZone(expiryZone()).addDays(1);
    // Built from date and time only, so the value carries no zone of its own; the Place handler
    // reads it back in expiryZone.
    return QDateTime(there.date(), QTime(there.time().hour(), there.time().minute()));
}

// Called with the new expTypeBox index whenever it changes, and directly by setMode for an order's
// own expiration.
void New_Order::applyExpiration(int index)
{
    // The default fills the date only when the field was disabled, so a date the trader already
    // chose survives re-picking Specified.
    if (index == specifiedExpiration && !m_ui.expDateTimeEdit->isEnabled())
        m_ui.expDateTimeEdit->setDateTime(defaultExpiry());
    m_ui.expDateTimeEdit->setEnabled(index == specifiedExpiration);
    // Today shows the date only and resets it to now; GTC and Specified keep the date-and-time
    // form.
    if (index == todayExpiration) {
        m_ui.expDateTimeEdit->setDisplayFormat(dateFormat);
        m_ui.expDateTimeEdit->setDateTime(QDateTime::currentDateTime());
    } else {
        m_ui.expDateTimeEdit->setDisplayFormat(dateTimeFormat);
    }
}

// Only Buy Stop Limit (4) and Sell Stop Limit (5) use a second price; whether the field is enabled
// also decides whether s_price is sent.
void New_Order::on_pendingOrderTypeBox_currentIndexChanged(int index)
{
    m_ui.stopLimitPriceSpinBox->setEnabled(index > 3);
}

// An empty symbol means no tick: the quote and the cached prices are cleared, and the buttons fall
// back to bare Buy and Sell.
void New_Order::showQuote(const TickData &tick)
{
    if (tick.symbol.isEmpty()) {
        m_ui.rateLabel->clear();
        m_quoteBid.clear();
        m_quoteAsk.clear();
    } else {
        // Cached as text so showQuoteTexts can rebuild the button labels in another language
        // without a tick.
        m_quoteBid = priceText(tick.bid, tick.digits);
        m_quoteAsk = priceText(tick.ask, tick.digits);
        m_ui.rateLabel->setText(m_quoteBid + QLatin1Char('/') + m_quoteAsk);
    }
    showQuoteTexts();
}

// Sell shows the bid and Buy the ask, the prices sendInstantOrder sends for each side.
void New_Order::showQuoteTexts()
{
    if (m_quoteBid.isEmpty()) {
        m_ui.sellButton->setText(tr("Sell"));
        m_ui.buyButton->setText(tr("Buy"));
        return;
    }
    m_ui.sellButton->setText(tr("Sell: %1").arg(m_quoteBid));
    m_ui.buyButton->setText(tr("Buy: %1").arg(m_quoteAsk));
}

// Without a tick the volume steps by 0.01 from 0.01 to 1000.
void New_Order::applyVolumeRange(const TickData &tick)
{
    double step = 0.01;
    double minimum = 0.01;
    double maximum = 1000.0;
    if (!tick.symbol.isEmpty()) {
        // A broken step or range from the server leaves a usable default in its place.
        if (std::isfinite(tick.step_vol) && tick.step_vol > 0)
            step = tick.step_vol;
        if (std::isfinite(tick.min_vol) && std::isfinite(tick.max_vol) && tick.min_vol > 0 &&
            tick.max_vol >= tick.min_vol) {
            minimum = tick.min_vol;
            maximum = tick.max_vol;
        } else {
            // A bad range keeps the default maximum and starts at the step: a step of 0.1 with a
            // minimum of 0 gives 0.1 to 1000.
            minimum = step;
        }
    }
    QDoubleSpinBox *volume = m_ui.volumeSpinBox;
    // Decimals first, and enough for the minimum too: the range is rounded to them,
    // and a minimum rounded to 0 would let a zero volume through.
    volume->setDecimals(std::max(TradeRules::decimalsForStep(step), TradeRules::decimalsForStep(minimum)));
    volume->setSingleStep(step);
    // Above the symbol's maximum the box still takes the number, and sending it is
    // refused with the maximum named: a volume cut silently is not what the trader typed.
    m_volumeMaximum = maximum;
    // Set after the decimals, which is the order the comment above needs.
    volume->setRange(minimum, std::max(maximum, volumeBoxCeiling));
}

// ---- modes ----

void New_Order::setPriceDecimals(int digits)
{
    // The step is one unit of the last shown digit: 3 digits step by 0.001, and 0 digits by 1.
    const int shown = priceDigits(digits);
    for (QDoubleSpinBox *box :
         {m_ui.priceSpinBox, m_ui.stopLossSpinBox, m_ui.takeprofitSpinBox, m_ui.stopLimitPriceSpinBox}) {
        box->setDecimals(shown);
        // Applies to all four price boxes at once, so a stop level never shows more or fewer
        // digits than the price.
        box->setSingleStep(std::pow(0.1, shown));
    }
}

// Removes the item showTicketSymbol added for a ticket outside the symbol list, unless the list
// has since gained that symbol.
void New_Order::dropExtraSymbol()
{
    if (m_extraSymbol.isEmpty())
        return;
    const int index = m_ui.symbolComboBox->findText(m_extraSymbol);
    m_extraSymbol.clear();
    // The name is forgotten even when no item is removed, so a second call does nothing.
    if (index >= 0 && !m_symbols.contains(m_ui.symbolComboBox->itemText(index)))
        m_ui.symbolComboBox->removeItem(index);
}

// Shows a ticket's symbol in the combo, adding it as the single extra item when the list lacks it.
// Callers must have checked m_symbolStore first, since it is read without a check.
void New_Order::showTicketSymbol(const QString &symbol, int recordDigits)
{
    m_ticketSymbol = symbol;
    int index = m_ui.symbolComboBox->findText(symbol);
    // An empty symbol is never added; it leaves index -1 and no current item.
    if (index < 0 && !symbol.isEmpty()) {
        dropExtraSymbol();
        const QSignalBlocker blocker(m_ui.symbolComboBox);
        m_ui.symbolComboBox->addItem(symbol);
        m_extraSymbol = symbol;
        index = m_ui.symbolComboBox->count() - 1;
    }
    // The index changes with signals blocked and the handler is then called once, with the
    // record's symbol rather than whatever text the combo emits.
    if (index != m_ui.symbolComboBox->currentIndex()) {
        {
            const QSignalBlocker blocker(m_ui.symbolComboBox);
            m_ui.symbolComboBox->setCurrentIndex(index);
        }
        on_symbolComboBox_currentIndexChanged(symbol);
    }
    // The record's own digits; a record without them takes the symbol's tick, else enough for any price.
    int digits = recordDigits;
    // Record digits above 0 win. Otherwise the tick's digits are used, or 5 when there is no tick.
    if (digits <= 0) {
        const TickData tick = m_symbolStore->tick(symbol);
        digits = tick.symbol.isEmpty() ? 5 : tick.digits;
    }
    setPriceDecimals(digits);
}

void New_Order::applyRecordVolume(const QString &symbol, double volume, double maximum)
{
    applyVolumeRange(m_symbolStore->tick(symbol));
    QDoubleSpinBox *box = m_ui.volumeSpinBox;
    // Enough decimals to show the record's volume as it is, and a range that holds it.
    box->setDecimals(std::max(box->decimals(), TradeRules::decimalsForStep(volume)));
    // The minimum drops to the record's volume when that is smaller; without a given maximum, the
    // top is at least the volume.
    box->setRange(std::min(box->minimum(), volume), maximum > 0 ? maximum : std::max(box->maximum(), volume));
    box->setValue(volume);
}

// A price of 0 passes, since it stands for an unset level; a negative or non-finite price fails,
// and so does a volume that is not above 0.
bool New_Order::usableRecord(std::initializer_list<double> prices, double volume)
{
    for (const double price : prices) {
        if (!std::isfinite(price) || price < 0)
            return false;
    }
    return std::isfinite(volume) && volume > 0;
}

// Leaves nothing to send: every input is disabled, volume included, and all three buttons are
// hidden, so only the message and closing the dialog remain.
void New_Order::showMissingTicket(std::function<QString()> text)
{
    setInputsEnabled(false);
    m_ui.volumeSpinBox->setEnabled(false);
    m_ui.buyButton->hide();
    m_ui.sellButton->hide();
    m_ui.placeButton->hide();
    showResponse(std::move(text));
}

// Mode and ticket are stored before any check, so even a call that returns early leaves them set
// for the Place handler.
void New_Order::setMode(int mode, int ticket)
{
    m_mode = mode;
    m_ticket = ticket;
    m_ticketSymbol.clear();
    m_keptExpiration = KeptExpiration();
    // Without both stores the form keeps whatever it showed before.
    if (!m_symbolStore || !m_positionStore)
        return;
    // An unknown mode leaves the form as it was after storing it.
    if (mode != NewOrder && mode != ModifyOrder && mode != ModifyPosition && mode != DeleteOrder &&
        mode != ClosePosition && mode != CloseByHedge)
        return;

    m_ui.lbl_positions->hide();
    m_ui.cmbOppositePositions->hide();
    // A new use of the form: whatever was waited for is given up, and a message left from the last use goes.
    endStaleWait(QStringLiteral("the dialog was opened again"));
    m_ui.responseLabel->hide();
    m_ui.rateLabel->show();
    setInputsEnabled(true);
    // Only a new order carries a comment; elsewhere the field would be typed into for nothing.
    m_ui.commentEdit->setEnabled(mode == NewOrder);
    m_ui.placeButton->setEnabled(true);

    // The title and button follow m_shownMode and m_shownTicket, which change only here, after the
    // checks have passed.
    m_shownMode = mode;
    m_shownTicket = ticket;
    setWindowTitle(titleText(mode));
    setPlaceText(mode == NewOrder ? PlaceText::Place : PlaceText::ForMode);

    switch (mode) {
    // The new order form starts fresh: instant type, volume 0.1 clamped into the symbol's range,
    // no stop levels.
    case NewOrder:
        dropExtraSymbol();
        // The symbol's own digits and range again, after a ticket's record set them.
        on_symbolComboBox_currentIndexChanged(m_ui.symbolComboBox->currentText());
        // setCurrentIndex emits only on a change, so the handler is also called directly, to set
        // buttons and fields when the index already was 0.
        m_ui.orederTypeComboBox->setCurrentIndex(0);
        on_orederTypeComboBox_currentIndexChanged(0);
        m_ui.volumeSpinBox->setEnabled(true);
        // Set after the range from the symbol change, so the value is checked against the symbol's
        // limits.
        m_ui.volumeSpinBox->setValue(0.1);
        m_ui.stopLossSpinBox->setValue(0);
        m_ui.takeprofitSpinBox->setValue(0);
        return;

    // Both show the order as a pending order with its fields locked; only a modify unlocks the
    // price, stop levels and expiration.
    case ModifyOrder:
    case DeleteOrder: {
        bool found = false;
        // found reports whether the ticket is still in the store; a missing order gets a message
        // in place of the form.
        const PendingOrder order = m_positionStore->order(ticket, &found);
        if (!found) {
            showMissingTicket([ticket] { return tr("Order #%1 no longer exists.").arg(ticket); });
            return;
        }
        if (!usableRecord({order.price, order.s_price, order.sl, order.tp}, order.volume)) {
            logger()->log(QStringLiteral("Order Request"),
                          QStringLiteral("Order #%1 has an unusable price or volume; nothing is sent for it").arg(ticket));
            showMissingTicket([ticket] { return tr("Order #%1 has a price or volume that cannot be sent.").arg(ticket); });
            return;
        }
        const bool editable = mode == ModifyOrder;
        showTicketSymbol(order.symbol, order.digits);
        m_ui.orederTypeComboBox->setCurrentIndex(1);
        on_orederTypeComboBox_currentIndexChanged(1);
        m_ui.orederTypeComboBox->setEnabled(false);
        m_ui.symbolComboBox->setEnabled(false);
        // An order type outside 2 to 7 is clamped onto the six items: 9 shows index 5.
        m_ui.pendingOrderTypeBox->setCurrentIndex(std::clamp(order.type - 2, 0, 5));
        m_ui.pendingOrderTypeBox->setEnabled(false);
        applyRecordVolume(order.symbol, order.volume, 0);
        m_ui.volumeSpinBox->setEnabled(false);
        m_ui.priceSpinBox->setValue(order.price);
        m_ui.priceSpinBox->setEnabled(editable);
        // Set after the pending type, whose change enables the field for stop limits only.
        m_ui.stopLimitPriceSpinBox->setValue(order.s_price);
        m_ui.stopLimitPriceSpinBox->setEnabled(editable);
        m_ui.stopLossSpinBox->setValue(order.sl);
        m_ui.takeprofitSpinBox->setValue(order.tp);
        m_ui.stopLossSpinBox->setEnabled(editable);
        m_ui.takeprofitSpinBox->setEnabled(editable);
        // Remembers the order's expiration as it was, so a modify that leaves it alone can send
        // the exact original time rather than the box's minute.
        if (order.expirationKnown) {
            m_keptExpiration.known = true;
            m_keptExpiration.type = order.t_time;
            m_keptExpiration.time = order.exp_time;
            {
                const QSignalBlocker blocker(m_ui.expTypeBox);
                // Blocked so the index change does not run applyExpiration through the signal; it
                // runs once, directly, below.
                m_ui.expTypeBox->setCurrentIndex(order.t_time);
            }
            // For Specified this first puts a default in the date, which the record's time then
            // replaces when it has one.
            applyExpiration(order.t_time);
            // Server seconds are shown as the server's wall-clock time, with the zone removed like
            // defaultExpiry's value.
            if (order.t_time == specifiedExpiration && order.exp_time > 0) {
                const QDateTime there = QDateTime::fromSecsSinceEpoch(order.exp_time, expiryZone());
                m_ui.expDateTimeEdit->setDateTime(QDateTime(there.date(), there.time()));
            }
            // What the box shows right now; any later difference means the trader changed the
            // date.
            m_keptExpiration.shown = m_ui.expDateTimeEdit->dateTime();
        }
        m_ui.expTypeBox->setEnabled(editable);
        m_ui.buyButton->hide();
        m_ui.sellButton->hide();
        m_ui.placeButton->show();
        return;
    }

    // All three show the position with locked price and instant type. Stop levels are editable
    // only for a modify, and the volume only for a close.
    case ModifyPosition:
    case ClosePosition:
    case CloseByHedge: {
        bool found = false;
        const Position position = m_positionStore->position(ticket, &found);
        if (!found) {
            showMissingTicket([ticket] { return tr("Position #%1 is no longer open.").arg(ticket); });
            return;
        }
        if (!usableRecord({position.price, position.sl, position.tp}, position.volume)) {
            logger()->log(QStringLiteral("Order Request"),
                          QStringLiteral("Position #%1 has an unusable price or volume; nothing is sent for it").arg(ticket));
            showMissingTicket(
                [ticket] { return tr("Position #%1 has a price or volume that cannot be sent.").arg(ticket); });
            return;
        }
        showTicketSymbol(position.symbol, position.digits);
        m_ui.orederTypeComboBox->setCurrentIndex(0);
        on_orederTypeComboBox_currentIndexChanged(0);
        m_ui.orederTypeComboBox->setEnabled(false);
        m_ui.symbolComboBox->setEnabled(false);
        // Close Position may take a part: up to the whole position, which it starts at.
        applyRecordVolume(position.symbol, position.volume, mode == ClosePosition ? position.volume : 0);
        m_ui.volumeSpinBox->setEnabled(mode == ClosePosition);
        // Kept so the Place handler can tell a partial close from a whole one.
        m_positionVolume = position.volume;
        m_ui.priceSpinBox->setValue(position.price);
        m_ui.priceLabel->show();
        m_ui.priceSpinBox->show();
        m_ui.priceSpinBox->setEnabled(false);
        m_ui.stopLossSpinBox->setValue(position.sl);
        m_ui.takeprofitSpinBox->setValue(position.tp);
        m_ui.stopLossSpinBox->setEnabled(mode == ModifyPosition);
        m_ui.takeprofitSpinBox->setEnabled(mode == ModifyPosition);
        m_ui.buyButton->hide();
        m_ui.sellButton->hide();
        m_ui.placeButton->show();
        // Lists the tickets of the opposite positions the store reports. With none to pick, Place
        // stays disabled until setMode runs again.
        if (mode == CloseByHedge) {
            m_ui.cmbOppositePositions->clear();
            for (const Position &opposite : m_positionStore->oppositePositions(ticket))
                m_ui.cmbOppositePositions->addItem(QString::number(opposite.ticket));
            m_ui.lbl_positions->show();
            m_ui.cmbOppositePositions->show();
            // Only reached for Close By Hedge; other modes leave Place enabled from earlier in
            // setMode.
            m_ui.placeButton->setEnabled(m_ui.cmbOppositePositions->count() > 0);
        }
        return;
    }
    default:
        return;
    }
}

// ---- requests ----

void New_Order::on_sellButton_clicked()
{
    // Sell and Buy only differ in the side passed on.
    sendInstantOrder(false);
}

void New_Order::on_buyButton_clicked()
{
    sendInstantOrder(true);
}

// Returns true after showing a refusal when the volume is above the symbol's maximum. The
// comparison is made in whole units, so a volume equal to the maximum but differing in the last
// binary digits still passes.
bool New_Order::refuseVolumeAboveMaximum()
{
    const double lots = m_ui.volumeSpinBox->value();
    // Both values go through the same conversion, so only the converted amounts are compared.
    if (TradeRules::lotsToUnits(lots) <= TradeRules::lotsToUnits(m_volumeMaximum))
        return false;
    const QString symbol = m_ui.symbolComboBox->currentText();
    const QString maximum = QString::number(m_volumeMaximum, 'g', 6);
    const QString volume = QString::number(lots, 'g', 6);
    refuseInForm([volume, maximum, symbol] {
        return tr("%1 lots is more than %2 allows: at most %3 lots.").arg(volume, symbol, maximum);
    });
    return true;
}

// Needs a chosen symbol. A refused volume leaves the form as it was, with the refusal shown.
void New_Order::sendInstantOrder(bool buy)
{
    const QString symbol = m_ui.symbolComboBox->currentText();
    if (symbol.isEmpty() || refuseVolumeAboveMaximum())
        return;
    // All buttons go before sending, so a second click cannot send the same order twice.
    m_ui.sellButton->hide();
    m_ui.buyButton->hide();
    m_ui.placeButton->hide();

    const qint64 units = TradeRules::lotsToUnits(m_ui.volumeSpinBox->value());
    // The price the trader saw is the one on the button; the hidden price
    // field may still hold an old pending price, which the server would
    // refuse as a changed price.
    const TickData tick = m_symbolStore ? m_symbolStore->tick(symbol) : TickData();
    // Without a tick the price sent is 0.
    const double price = tick.symbol.isEmpty() ? 0.0 : (buy ? tick.ask : tick.bid);
    QJsonObject request{{QStringLiteral("req_code"), 4},
                        {QStringLiteral("type"), 0},
                        {QStringLiteral("order_type"), buy ? 0 : 1},
                        {QStringLiteral("volume"), units},
                        {QStringLiteral("symbol"), symbol},
                        {QStringLiteral("price"), price}};
    // Stop levels go only when set above 0; a 0 is left out, not sent.
    if (m_ui.stopLossSpinBox->value() > 0)
        request.insert(QStringLiteral("sl"), m_ui.stopLossSpinBox->value());
    if (m_ui.takeprofitSpinBox->value() > 0)
        request.insert(QStringLiteral("tp"), m_ui.takeprofitSpinBox->value());
    insertComment(request);

    const QString title = buy ? QStringLiteral("Buy Order") : QStringLiteral("Sell Order");
    logger()->log(title, QStringLiteral("%1: Symbol: %2, Volume: %3")
                             .arg(title, symbol, QString::number(TradeRules::unitsToLots(units))));
    // A new order has no ticket yet, so 0 is expected in the answer's order check.
    submitRequest(request, symbol, 0);
}

// Place serves several roles, tested in order: OK under an answer, close or close-by-hedge,
// pending new/modify/delete, and position modify. Anything else just resets the form.
void New_Order::on_placeButton_clicked()
{
    // m_requestPending stays true from the send until this OK click, so an answer that arrives
    // still finds the form waiting.
    if (m_requestPending) {
        // The button reads "OK" under an answer.
        m_requestPending = false;
        m_responseText = nullptr;
        m_ui.responseLabel->hide();
        m_ui.rateLabel->show();
        // A refusal returns to the filled form; a success or a timeout closes the dialog.
        if (m_keepFormOnOk) {
            // After a refusal the trader corrects the form rather than starting again.
            m_keepFormOnOk = false;
            showFormButtons();
            return;
        }
        accept();
        return;
    }

    // A close sends only the ticket, plus a volume for a part or the opposite ticket for a hedge.
    if (m_mode == ClosePosition || m_mode == CloseByHedge) {
        m_ui.sellButton->hide();
        m_ui.buyButton->hide();
        m_ui.placeButton->hide();
        QJsonObject request{{QStringLiteral("req_code"), 4},
                            {QStringLiteral("type"), m_mode},
                            {QStringLiteral("order_id"), m_ticket}};
        // Only a part goes with a volume; a server that ignores it closes the whole, as before.
        const qint64 units = TradeRules::lotsToUnits(m_ui.volumeSpinBox->value());
        // A 1.0 lot position with 0.4 in the box sends 0.4; with 1.0 in the box no volume is sent,
        // meaning the whole.
        if (m_mode == ClosePosition && units > 0 && units < TradeRules::lotsToUnits(m_positionVolume))
            request.insert(QStringLiteral("volume"), units);
        if (m_mode == CloseByHedge) {
            request.insert(QStringLiteral("position_id"), m_ticket);
            // The opposite ticket is read from the chosen item's text; no item reads as 0.
            request.insert(QStringLiteral("position_by_id"),
                           m_ui.cmbOppositePositions->currentText().toInt());
        }
        submitRequest(request, m_ticketSymbol, m_ticket);
        return;
    }

    // Pending type covers new pending orders, modify and delete; the order's own symbol is used
    // except for a new order.
    if (m_ui.orederTypeComboBox->currentIndex() == 1) {
        // An order's own symbol, never whatever the combo happens to show.
        const QString symbol = m_mode == NewOrder ? m_ui.symbolComboBox->currentText() : m_ticketSymbol;
        if (symbol.isEmpty() || (m_mode == NewOrder && refuseVolumeAboveMaximum()))
            return;
        // The expiry is read in the server's time zone, where the server's day ends.
        qint64 expirySeconds = 0;
        // A delete is never held up by the expiry it would remove anyway.
        const bool specified = m_ui.expDateTimeEdit->isEnabled() && m_mode != DeleteOrder;
        // The date is read in the server's zone: 15:00 there, with 14:58:30 now, gives 90 seconds.
        if (specified) {
            const QDateTime edit = m_ui.expDateTimeEdit->dateTime();
            // Seconds from now until the chosen time; a time in the past gives a negative number.
            expirySeconds = QDateTime(edit.date(), edit.time(), expiryZone()).toSecsSinceEpoch() -
                            QDateTime::currentSecsSinceEpoch();
        }
        m_ui.sellButton->hide();
        m_ui.buyButton->hide();
        m_ui.placeButton->hide();
        QJsonObject request{{QStringLiteral("req_code"), 4},
                            {QStringLiteral("type"), m_mode},
                            {QStringLiteral("order_id"), m_ticket},
                            {QStringLiteral("order_type"), m_ui.pendingOrderTypeBox->currentIndex() + 2},
                            {QStringLiteral("price"), m_ui.priceSpinBox->value()},
                            {QStringLiteral("sl"), m_ui.stopLossSpinBox->value()},
                            {QStringLiteral("tp"), m_ui.takeprofitSpinBox->value()},
                            {QStringLiteral("volume"), TradeRules::lotsToUnits(m_ui.volumeSpinBox->value())},
                            {QStringLiteral("symbol"), symbol},
                            {QStringLiteral("t_time"), m_ui.expTypeBox->currentIndex()}};
        if (m_ui.stopLimitPriceSpinBox->isEnabled())
            request.insert(QStringLiteral("s_price"), m_ui.stopLimitPriceSpinBox->value());
        if (m_mode == NewOrder)
            insertComment(request);
        // Counts as unchanged only for a modify whose expiration type is the order's own and, for
        // Specified, whose shown date is still the one setMode put there.
        const bool keptExpiration = m_mode == ModifyOrder && m_keptExpiration.known &&
                                    m_ui.expTypeBox->currentIndex() == m_keptExpiration.type &&
                                    (m_keptExpiration.type != specifiedExpiration ||
                                     m_ui.expDateTimeEdit->dateTime() == m_keptExpiration.shown);
        // An unchanged Specified time is sent in whole minutes rounded up, at least 1: 150 seconds
        // ahead gives (150 + 59) / 60 = 3.
        if (keptExpiration && m_keptExpiration.type == specifiedExpiration && m_keptExpiration.time > 0) {
            // The order's own time, to the minute it had; not the box's rounded copy of it.
            const qint64 seconds = m_keptExpiration.time - QDateTime::currentSecsSinceEpoch();
            request.insert(QStringLiteral("exp_mins"), std::max<qint64>(1, (seconds + 59) / 60));
        } else if (specified) {
            // Less than a minute ahead, or in the past, is refused in the form and nothing is
            // sent.
            if (expirySeconds < 60) {
                refuseInForm([] { return tr("The expiration time has to lie at least one minute ahead."); });
                return;
            }
            // A changed time is rounded down to whole minutes: 90 seconds ahead sends 1.
            request.insert(QStringLiteral("exp_mins"), expirySeconds / 60);
        }
        // A new order expects no ticket in the answer; every other mode expects its own.
        submitRequest(request, symbol, m_mode == NewOrder ? 0 : m_ticket);
        return;
    }

    // Reached only with the instant type, which setMode sets for positions; sends the two stop
    // levels, where 0 clears one.
    if (m_mode == ModifyPosition) {
        // New stops for an open position; 0 removes a level.
        m_ui.sellButton->hide();
        m_ui.buyButton->hide();
        m_ui.placeButton->hide();
        const QJsonObject request{{QStringLiteral("req_code"), 4},
                                  {QStringLiteral("type"), ModifyPosition},
                                  {QStringLiteral("order_id"), m_ticket},
                                  {QStringLiteral("sl"), m_ui.stopLossSpinBox->value()},
                                  {QStringLiteral("tp"), m_ui.takeprofitSpinBox->value()}};
        submitRequest(request, m_ticketSymbol, m_ticket);
        return;
    }

    // A mode that matches nothing above returns the form to instant mode without sending anything.
    resetForm();
}

// Trims the text, then keeps only printable characters that are not format characters (the
// invisible Unicode Cf class). It stops once maxCommentLength characters are kept, so dropped
// characters do not count toward the limit.
QString New_Order::commentText(const QString &text)
{
    QString kept;
    // Filtering happens before cutting, so a long text of dropped characters can still yield a
    // full comment.
    for (const QChar c : text.trimmed()) {
        if (kept.size() == maxCommentLength)
            break;
        // Format characters print nothing, so they are dropped along with control characters.
        if (c.isPrint() && c.category() != QChar::Other_Format)
            kept.append(c);
    }
    return kept;
}

// An empty comment after filtering adds no key to the request.
void New_Order::insertComment(QJsonObject &request) const
{
    const QString comment = commentText(m_ui.commentEdit->text());
    if (!comment.isEmpty())
        request.insert(QStringLiteral("comment"), comment);
}

// Every send goes through here: the request's type, symbol and ticket become the one answer waited
// for.
void New_Order::submitRequest(const QJsonObject &request, const QString &symbol, qint64 ticket)
{
    const int type = request.value(QLatin1String("type")).toInt();
    if (type != 0)
        logger()->log(QStringLiteral("Order Request"),
                      QStringLiteral("Pending/Modify Order Request: Symbol: %1").arg(symbol));
    // Set first: an immediate failure below shows its message under the same OK behaviour as a
    // real answer.
    m_requestPending = true;
    // A form without a connection (shown on its own) only waits, as it always did.
    if (m_connection && !m_connection->sendRequest(request)) {
        // Nothing left: say so at once instead of waiting for an answer that cannot come.
        logger()->log(QStringLiteral("Order Request"),
                      QStringLiteral("Not sent, no logged-in connection: type %1 on %2").arg(type).arg(symbol));
        // A failed send shows the not-connected text at once and records no expected answer; OK
        // then returns to the form.
        showAnswer([] { return TradeRules::notConnectedText(); });
        m_keepFormOnOk = true;
        return;
    }
    showResponse([] { return tr("Please wait while request sending..."); });

    // The previous expectation is replaced whole, so no field from an earlier request carries
    // over.
    m_expected = Expected();
    m_expected.active = true;
    // The sequence number only tells requests apart in the log.
    m_expected.sequence = m_nextSequence++;
    m_expected.type = type;
    m_expected.symbol = symbol;
    m_expected.ticket = ticket;
    m_answerTimer->start();
}

// The answer timer's interval is the timeout; a new value applies from the next request.
int New_Order::answerTimeoutMs() const
{
    return m_answerTimer->interval();
}

void New_Order::setAnswerTimeoutMs(int ms)
{
    m_answerTimer->setInterval(ms);
}

// Decides whether an answer belongs to a request. The type must be numeric and equal. The ticket
// is checked only when one was sent, the answer names an order, and the request is not a closing
// one. The symbol must then match, except for a refusal that names the ticket but no symbol.
bool New_Order::isAnswerTo(const QJsonObject &result, int type, const QString &symbol, qint64 ticket)
{
    const QJsonValue resultType = result.value(QLatin1String("type"));
    // A non-numeric or missing type never matches.
    if (!resultType.isDouble() || JsonRead::toInt64(resultType) != type)
        return false;
    const QJsonValue order = result.value(QLatin1String("order"));
    const bool orderPresent = !order.isUndefined() && !order.isNull();
    // A server may name the closing deal or order instead of the ticket closed or
    // deleted; with one request out at a time, type and symbol are enough there.
    const bool closing = type == DeleteOrder || type == ClosePosition || type == CloseByHedge;
    // Modifying #12 on symbol S: an answer naming order 13 is rejected here, one naming 12 goes on
    // to the symbol check, and a new order (ticket 0) skips the check.
    if (ticket != 0 && orderPresent && !closing && JsonRead::toInt64(order) != ticket)
        return false;
    const QString resultSymbol = JsonRead::toText(result, QLatin1String("symbol"));
    // A delete on S answered with order 99 and symbol S matches here, since closing requests skip
    // the ticket check.
    if (resultSymbol == symbol)
        return true;
    // A refusal of an unknown ticket names no symbol; its ticket is enough.
    return ticket != 0 && orderPresent && resultSymbol.isEmpty() && JsonRead::toInt64(order) == ticket;
}

// True while any retired request that timed out still waits in the list.
bool New_Order::answerTimedOut() const
{
    for (const Expected &retired : m_retired) {
        if (retired.timedOut)
            return true;
    }
    return false;
}

// Moves the current expectation onto the retired list so a late answer is still recognised, logged
// and acted on. Does nothing when nothing is awaited.
void New_Order::retireExpected(const QString &why, bool timedOut)
{
    // Without an active expectation there is nothing to retire and the timer is left alone.
    if (!m_expected.active)
        return;
    m_answerTimer->stop();
    logger()->log(QStringLiteral("Order Request"),
                  QStringLiteral("Request #%1 (type %2 on %3) no longer waited for: %4")
                      .arg(m_expected.sequence)
                      .arg(m_expected.type)
                      .arg(m_expected.symbol, why));
    // The retire time starts the two-minute limit takeRetiredAnswer applies.
    Expected retired = m_expected;
    retired.timedOut = timedOut;
    retired.retiredAt = QDateTime::currentMSecsSinceEpoch();
    m_retired.append(retired);
    // An answer that never comes must not hold the list for ever.
    while (m_retired.size() > 16)
        m_retired.removeFirst();
    m_expected = Expected();
}

// Ends a wait that no longer matters, on reopening or closing: retires the request (not counted as
// timed out) and puts the quote back where the message was.
void New_Order::endStaleWait(const QString &why)
{
    retireExpected(why, false);
    m_keepFormOnOk = false;
    // With no request out the view is already showing the quote.
    if (!m_requestPending)
        return;
    m_requestPending = false;
    m_responseText = nullptr;
    m_ui.responseLabel->hide();
    m_ui.rateLabel->show();
}

// Every way of closing the dialog passes through done, so a pending request is always retired on
// close.
void New_Order::done(int result)
{
    endStaleWait(QStringLiteral("the dialog was closed"));
    QDialog::done(result);
}

// Gives up on the request: it is retired as timed out, and the trader is told it may still have
// gone through.
void New_Order::onAnswerTimeout()
{
    if (!m_expected.active)
        return;
    logger()->log(QStringLiteral("Order Request"),
                  QStringLiteral("No answer within %1 s to the request on %2")
                      .arg(m_answerTimer->interval() / 1000.0)
                      .arg(m_expected.symbol));
    retireExpected(QStringLiteral("timed out"), true);
    // A timeout's OK closes the dialog rather than returning to the form.
    m_keepFormOnOk = false;
    if (m_requestPending)
        showAnswer([] {
            return tr(
                "No answer from the server. The request may still have been executed: check the Trade tab.");
        });
}

// Brings back the form's buttons after a refused request: Buy/Sell or Place for a new order,
// otherwise the mode's Place text.
void New_Order::showFormButtons()
{
    if (m_mode == NewOrder) {
        showButtons();
        return;
    }
    m_ui.buyButton->hide();
    m_ui.sellButton->hide();
    setPlaceText(PlaceText::ForMode);
    // Close By Hedge stays disabled with no opposite position to pick.
    m_ui.placeButton->setEnabled(m_mode != CloseByHedge || m_ui.cmbOppositePositions->count() > 0);
    m_ui.placeButton->show();
}

// A refusal made before any request is sent; it uses the answer view, so its OK click returns to
// the form.
void New_Order::refuseInForm(std::function<QString()> text)
{
    // Set so the Place click is taken as the OK under this message.
    m_requestPending = true;
    m_ui.buyButton->hide();
    m_ui.sellButton->hide();
    showAnswer(std::move(text));
    m_keepFormOnOk = true;
}

// Turns Place into an enabled OK under the message.
void New_Order::showAnswer(std::function<QString()> text)
{
    showResponse(std::move(text));
    setPlaceText(PlaceText::Ok);
    m_ui.placeButton->setEnabled(true);
    m_ui.placeButton->show();
}

// After a successful answer of a type TradeRules says closes positions, sends a follow-up request
// carrying the account's login; late answers get it too.
void New_Order::refreshAfterClosing(const QJsonObject &response)
{
    // A status that is missing or no integer is a failure.
    const bool success = TradeRules::isSuccessStatus(TradeRules::resultStatus(response));
    const QJsonValue typeValue = response.value(QLatin1String("type"));
    // A type that is not a number becomes -1.
    const qint64 resultType = typeValue.isDouble() ? JsonRead::toInt64(typeValue) : -1;
    // Nothing is sent without a connection or on failure.
    if (success && TradeRules::closesPositions(resultType) && m_connection)
        m_connection->sendRequest(QJsonObject{{QStringLiteral("req_code"), 4},
                                              {QStringLiteral("type"), 5},
                                              {QStringLiteral("login"), qint64(m_connection->login())}});
}

// Late answers to retired requests are consumed here, so they cannot be taken for the current
// request's answer.
bool New_Order::takeRetiredAnswer(const QJsonObject &response)
{
    // After two minutes an answer is not coming on this connection any more.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The list is in retire order, so expired entries are all at the front.
    while (!m_retired.isEmpty() && now - m_retired.constFirst().retiredAt > 120000)
        m_retired.removeFirst();
    // The first, oldest match wins; each answer consumes at most one retired entry.
    for (int i = 0; i < m_retired.size(); ++i) {
        const Expected &retired = m_retired.at(i);
        if (!isAnswerTo(response, retired.type, retired.symbol, retired.ticket))
            continue;
        logger()->log(QStringLiteral("Trade Response"),
                      QStringLiteral("Late answer to request #%1, after the order dialog stopped waiting: %2")
                          .arg(retired.sequence)
                          .arg(TradeRules::resultLogText(response)));
        // Removed so a second answer of the same shape cannot match it again.
        m_retired.removeAt(i);
        refreshAfterClosing(response);
        return true;
    }
    return false;
}

// Every server answer comes here; only one for the awaited request changes the form.
void New_Order::onTradeResponse(const QJsonObject &response)
{
    // Checked before the current request, so an earlier request's late answer is not shown as this
    // one's.
    if (takeRetiredAnswer(response))
        return;
    if (!m_expected.active || !isAnswerTo(response, m_expected.type, m_expected.symbol, m_expected.ticket))
        return;
    // Cleared before anything else, so a duplicate of this answer finds nothing to match.
    m_expected = Expected();
    m_answerTimer->stop();

    // A status that is missing or no integer is a failure.
    const bool success = TradeRules::isSuccessStatus(TradeRules::resultStatus(response));
    refreshAfterClosing(response);
    // The dialog was closed or reused meanwhile: the answer refreshes data but shows nothing.
    if (!m_requestPending)
        return;

    // An executed trade is reported with its symbol, side, price and time.
    if (success && response.contains(QLatin1String("order_type")) &&
        response.contains(QLatin1String("price"))) {
        QString symbol = JsonRead::toText(response, QLatin1String("symbol"));
        if (symbol.isEmpty())
            symbol = m_ui.symbolComboBox->currentText();
        // Time comes from server_time, else timestamp, else the local clock.
        qint64 time = 0;
        if (response.contains(QLatin1String("server_time")))
            time = JsonRead::toInt64(response, QLatin1String("server_time"));
        else if (response.contains(QLatin1String("timestamp")))
            time = JsonRead::toInt64(response, QLatin1String("timestamp"));
        else
            time = QDateTime::currentSecsSinceEpoch();
        emit tradeExecuted(symbol, JsonRead::toInt(response, QLatin1String("order_type")),
                           JsonRead::toDouble(response, QLatin1String("price")), time);
    }

    // The server's words stay as sent; the terminal's own texts follow the language.
    const QJsonValue order = response.value(QLatin1String("order"));
    const QJsonValue price = response.value(QLatin1String("price"));
    const QJsonValue orderType = response.value(QLatin1String("order_type"));
    // A fill is a successful new order of type 0 or 1 with a numeric order and a positive finite
    // price; only then are the ticket and price added to the message.
    const bool fill = success && response.value(QLatin1String("type")).toInt(-1) == NewOrder &&
                      orderType.isDouble() && orderType.toInt() <= 1 && order.isDouble() && price.isDouble() &&
                      std::isfinite(price.toDouble()) && price.toDouble() > 0;
    if (fill) {
        const QString symbol = JsonRead::toText(response, QLatin1String("symbol"));
        // Digits come from the symbol's tick, else from the price box's decimals.
        const int digits = m_symbolStore && !m_symbolStore->tick(symbol).symbol.isEmpty()
                               ? m_symbolStore->tick(symbol).digits
                               : m_ui.priceSpinBox->decimals();
        const QString ticket = QString::number(JsonRead::toInt64(order));
        const QString at = priceText(price.toDouble(), digits);
        showAnswer([response, ticket, at] { return tr("%1 (#%2 at %3)").arg(TradeRules::resultText(response), ticket, at); });
    } else {
        showAnswer([response] { return TradeRules::resultText(response); });
    }
    // A failure's OK returns to the form to be corrected; a success's OK closes the dialog.
    m_keepFormOnOk = !success;
    if (success) {
        m_ui.buyButton->hide();
        m_ui.sellButton->hide();
    }
}

// ---- tick chart ----

void New_Order::onPriceChanged(const TickData &tick)
{
    // The quote follows only the chosen symbol; every symbol's ticks feed the chart history.
    if (!tick.symbol.isEmpty() && tick.symbol == m_ui.symbolComboBox->currentText())
        showQuote(tick);
    appendTickGraph(tick);
}

// Ticks are kept per symbol even when that symbol is not shown, so switching shows its history at
// once.
void New_Order::appendTickGraph(const TickData &tick)
{
    if (tick.symbol.isEmpty())
        return;
    // Digits are kept per symbol for the chart's labels and padding.
    m_tickDigits.insert(tick.symbol, tick.digits);
    TickHistory &history = m_tickHistory[tick.symbol];
    // Times go from milliseconds to seconds. A tick the history refuses is dropped.
    if (!history.append(double(tick.tm_ms) / 1000.0, tick.bid, tick.ask, double(tick.server_time))) {
        // Logged once, on the first refused tick ahead of the server clock, not on every one.
        if (history.aheadOfServerCount() == 1)
            logger()->log(QStringLiteral("Terminal"),
                          QStringLiteral("Ticks of %1 more than a day ahead of the server clock are ignored")
                              .arg(tick.symbol));
        return;
    }
    // Only a change to the drawn symbol calls for a redraw.
    if (tick.symbol == m_drawnSymbol)
        m_graphStale = true;
}

// Runs on every draw timer tick, but redraws only a shown dialog with history for the chosen
// symbol, and only when that history changed or the symbol is new.
void New_Order::drawTickGraph()
{
    // A hidden dialog is drawn once it shows: the history goes on filling meanwhile.
    if (!isVisible())
        return;
    // The combo's symbol decides what is drawn, which may differ from the last drawn one.
    const QString symbol = m_ui.symbolComboBox->currentText();
    const auto history = m_tickHistory.constFind(symbol);
    if (history == m_tickHistory.constEnd() || history->isEmpty())
        return;
    // Unchanged history of the same symbol means nothing to redraw.
    if (!m_graphStale && symbol == m_drawnSymbol)
        return;
    m_graphStale = false;
    m_drawnSymbol = symbol;

    QCustomPlot *plot = m_ui.tickGraphWidget;
    // The chart follows half of its parent's width, in step with fitToTexts.
    if (QWidget *holder = plot->parentWidget())
        plot->setFixedWidth(holder->width() / 2);
    const QVector<double> times = history->times();
    const QVector<double> bids = history->bids();
    const QVector<double> asks = history->asks();
    // The true flag tells the graph its keys are already sorted.
    plot->graph(0)->setData(times, bids, true);
    plot->graph(1)->setData(times, asks, true);
    const double first = history->firstTime();
    // The window starts at the history's first time and spans visibleSeconds.
    plot->xAxis->setRange(first, first + visibleSeconds);

    // Both lines with a little room above and below, and never a flat range for a steady price.
    const int digits = priceDigits(m_tickDigits.value(symbol));
    const auto [lowBid, highBid] = std::minmax_element(bids.cbegin(), bids.cend());
    const auto [lowAsk, highAsk] = std::minmax_element(asks.cbegin(), asks.cend());
    const double low = std::min(*lowBid, *lowAsk);
    const double high = std::max(*highBid, *highAsk);
    // The padding is 10% of the range but at least 5 units of the last digit. With 5 digits and
    // prices from 1.10000 to 1.10020, 10% is 0.00002, so the floor of 0.00005 wins and the axis
    // runs from 1.09995 to 1.10025. A steady price still gets that 0.00005 on each side.
    const double pad = std::max((high - low) * 0.1, 5 * std::pow(0.1, digits));
    plot->yAxis2->setRange(low - pad, high + pad);

    // The tags read the last bid and ask with the symbol's digits.
    m_bidTag->setTagText(priceText(history->lastBid(), digits));
    m_bidTag->moveTo(history->lastBid());
    m_askTag->setTagText(priceText(history->lastAsk(), digits));
    m_askTag->moveTo(history->lastAsk());
    // Repaints with a refresh hint.
    plot->replot(QCustomPlot::rpRefreshHint);
}
