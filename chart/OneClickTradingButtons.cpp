/*
 * Builds a small panel of SELL and BUY boxes over a chart, with price labels and a volume field,
 * and turns clicks into signals carrying the symbol and volume. Prices arrive through setSellPrice
 * and setBuyPrice, which split each price so its last digit sits in a larger label, stamp the
 * update time and start a one-second timer. setFilled paints the sides in their filled colours,
 * and updateButtonStyle turns them plain again once the last update is old enough. Disabled sides
 * keep their grey look, since setFilled skips them. A click must pass the read-only check and a
 * repeat guard before its signal goes out, and refusals appear in a notice label that hides itself
 * after six seconds.
 */
#include "chart/OneClickTradingButtons.h"

#include "base/Logger.h"
#include "net/TradeRules.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Each side has a plain, a filled and a shared disabled background; setBuyEnabled, setSellEnabled
// and setFilled swap between these sheets rather than editing them.
const char *const buyBackPlain = "background-color: rgb(255,255,255);\nborder-color: rgb(0,74,173);\n"
                                 "border-radius: 5px;\nborder-style: solid;\nborder-width: 2px;\n";
const char *const buyBackFilled = "background-color: rgb(0,74,173);\nborder-color: rgb(0,74,173);\n"
                                  "border-radius: 5px;\nborder-style: solid;\nborder-width: 2px;\n";
const char *const sellBackPlain = "background-color: rgb(255,255,255);\nborder-color: rgb(255, 50, 50);\n"
                                  "border-radius: 5px;\nborder-style: solid;\nborder-width: 2px;\n";
const char *const sellBackFilled = "background-color: rgb(255, 50, 50);\nborder-color: rgb(255, 50, 50);\n"
                                   "color: rgb(255,255,255);\nborder-radius: 5px;\nborder-style: solid;\n"
                                   "border-width: 2px;\n";
const char *const backDisabled = "background-color: rgb(200,200,200);\nborder-color: rgb(150,150,150);\n"
                                 "border-radius: 5px;\nborder-style: solid;\nborder-width: 2px;\n";
// Text styles matching the backgrounds: dark text on plain boxes, white text on filled ones, grey
// on disabled ones.
const char *const sideLabelPlain = "color:rgb(0, 0, 0);background: transparent;";
const char *const buyLabelFilled = "color:rgb(255, 255, 255);background: transparent;";
const char *const sellLabelFilled = "color:rgb(255,255,255);background: transparent;";
const char *const sideLabelDisabled = "color:rgb(150, 150, 150);background: transparent;";
const char *const priceBlack = "color: rgb(0, 0, 0);\nbackground: transparent;";
const char *const buyPrice2Plain = "color: rgb(0, 73, 174);\nbackground: transparent;";
const char *const buyPriceFilled = "color: rgb(255, 255, 255);\nbackground-color: rgb(0,74,173);";
const char *const sellPriceFilled = "color: rgb(255,255,255);\nbackground: transparent;";
const char *const priceDisabled = "color: rgb(150, 150, 150);\nbackground: transparent;";

// Every part is placed by absolute geometry inside the frame rather than by a layout, so the
// rectangles in buildForm alone decide where parts sit and how they overlap.
QLabel *makeLabel(QWidget *parent, const QRect &geometry, const char *objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setGeometry(geometry);
    return label;
}

// Used for the four price labels; the point size given here holds only until the first adjustFont
// call sets one size for all of them.
QLabel *makePriceLabel(QWidget *parent, const QRect &geometry, const char *objectName, int pointSize,
                       const char *style, const QString &text, Qt::Alignment alignment)
{
    QLabel *label = makeLabel(parent, geometry, objectName);
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
    label->setStyleSheet(QLatin1String(style));
    label->setAlignment(alignment);
    label->setText(text);
    return label;
}

// The font family is set here and survives adjustFont, which copies the side label's font and
// changes only its size.
QFont sideFont(const QFont &base)
{
    QFont font = base;
    font.setFamily(QStringLiteral("MS Reference Sans Serif"));
    font.setPointSize(6);
    return font;
}

QLabel *makeSideLabel(QWidget *parent, const QRect &geometry, const char *objectName)
{
    QLabel *label = makeLabel(parent, geometry, objectName);
    label->setFont(sideFont(label->font()));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Flat and transparent, so the styled box below shows through while the button takes the clicks;
// the object name is what connectSlotsByName matches the on_..._clicked slots against.
QPushButton *makeButton(QWidget *parent, const QRect &geometry, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setGeometry(geometry);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("background: transparent;"));
    button->setFont(sideFont(button->font()));
    button->setMaximumHeight(55);
    return button;
}

} // namespace

// The order matters: buildForm creates the widgets that retranslateUi and adjustFont write to, and
// connectSlotsByName runs last so that every named child already exists.
OneClickTradingButtons::OneClickTradingButtons(const QString &symbol, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_blinkTimer(new QTimer(this))
{
    buildForm();
    retranslateUi();
    adjustFont();
    connect(m_blinkTimer, &QTimer::timeout, this, &OneClickTradingButtons::updateButtonStyle);
    QMetaObject::connectSlotsByName(this);
}

// The sell box covers x 0 to 89 and the buy box x 91 to 180; the volume field at x 60 to 121
// overlaps both.
void OneClickTradingButtons::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(QStringLiteral("background-color: none;"));
    setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.frame = new QFrame(this);
    ui.frame->setObjectName(QStringLiteral("frame"));
    // No frame line: over a dark chart it would draw a box around the empty
    // right part of the panel.
    ui.frame->setFrameShape(QFrame::NoFrame);
    ui.frame->setStyleSheet(QStringLiteral("background-color:none"));
    layout->addWidget(ui.frame);

    // Creation order is the stacking order: the transparent buttons cover their
    // boxes and the volume field lies on top of both.
    QWidget *f = ui.frame;
    ui.buyBackLabel = makeLabel(f, QRect(91, 0, 89, 55), "buyBackLabel");
    ui.buyBackLabel->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);\n"
                                                  "border-color: rgb(0,74,173);\nborder-radius: 5px;\n"
                                                  "border-style: solid;\nborder-width: 2px;"));
    ui.sellBackLabel = makeLabel(f, QRect(0, 0, 89, 55), "sellBackLabel");
    ui.sellBackLabel->setStyleSheet(
        QStringLiteral("color: rgb(0, 0, 0);\nbackground-color: rgb(255, 255,255);\n"
                       "border-color: rgb(255, 50, 50);\nborder-radius: 5px;\n"
                       "border-style: solid;\nborder-width: 2px;"));
    // Placeholder text shown until the first price arrives.
    const QString zero = QStringLiteral("0.00");
    const QString one = QStringLiteral("1");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // Each price is shown in two labels: all but the last digit, right-aligned, in the 10-point
    // label, and the last digit alone in the 12-point label beside it.
    ui.buyPriceLabel1 =
        makePriceLabel(f, QRect(94, 7, 60, 20), "buyPriceLabel1", 10, priceBlack, zero, right);
    ui.buyPriceLabel2 =
        makePriceLabel(f, QRect(156, 3, 10, 20), "buyPriceLabel2", 12, buyPrice2Plain, one, left);
    ui.sellPriceLabel2 = makePriceLabel(f, QRect(65, 3, 10, 20), "sellPriceLabel2", 12,
                                        "color: rgb(255, 50, 50);\nbackground: transparent;", one, left);
    ui.sellPriceLabel1 =
        makePriceLabel(f, QRect(3, 7, 60, 20), "sellPriceLabel1", 10, priceBlack, zero, right);
    ui.sellLabel = makeSideLabel(f, QRect(6, 33, 51, 21), "sellLabel");
    ui.sellButton = makeButton(f, QRect(0, 0, 89, 55), "sellButton");
    ui.buyLabel = makeSideLabel(f, QRect(116, 33, 41, 21), "buyLabel");
    ui.buyButton = makeButton(f, QRect(90, 0, 81, 51), "buyButton");
    ui.buyButton->setMinimumSize(81, 45);
    // The maximum of 1000 holds until setVolumeMaximum changes it.
    ui.volumeSpinBox = new QDoubleSpinBox(f);
    ui.volumeSpinBox->setObjectName(QStringLiteral("volumeSpinBox"));
    ui.volumeSpinBox->setGeometry(60, 30, 61, 20);
    QFont volumeFont = ui.volumeSpinBox->font();
    volumeFont.setPointSize(8);
    ui.volumeSpinBox->setFont(volumeFont);
    // Its own colours: the white field keeps black text whatever the window's palette.
    ui.volumeSpinBox->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);"));
    ui.volumeSpinBox->setMaximum(1000);
}

// Texts are rewritten before the base class handles the event, so a language switch relabels the
// SELL and BUY words at once.
void OneClickTradingButtons::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void OneClickTradingButtons::retranslateUi()
{
    ui.sellLabel->setText(tr("SELL"));
    ui.buyLabel->setText(tr("BUY"));
}

// The timer is started only while the panel is visible, and updateButtonStyle runs at once instead
// of painting the filled look.
void OneClickTradingButtons::setSellPrice(double price, int digits)
{
    m_sellPrice = price;
    const auto parts = splitPrice(price, digits);
    ui.sellPriceLabel1->setText(parts.first);
    ui.sellPriceLabel2->setText(parts.second);
    m_lastUpdate = m_clock ? m_clock() : QDateTime::currentDateTime();
    if (isVisible() && !m_blinkTimer->isActive()) {
        m_blinkTimer->start(1000);
        updateButtonStyle();
    }
}

// Unlike setSellPrice, this starts the timer whether or not the panel is visible, paints both
// enabled sides filled and sets m_filled, the flag updateButtonStyle needs before it turns them
// plain.
void OneClickTradingButtons::setBuyPrice(double price, int digits)
{
    m_buyPrice = price;
    const auto parts = splitPrice(price, digits);
    ui.buyPriceLabel1->setText(parts.first);
    ui.buyPriceLabel2->setText(parts.second);
    m_lastUpdate = m_clock ? m_clock() : QDateTime::currentDateTime();
    if (!m_blinkTimer->isActive()) {
        m_blinkTimer->start(1000);
        setFilled(true);
        m_filled = true;
    }
}

// Non-finite values and unchanged ones are ignored, so the field is touched only when the limit
// really changes; Qt clamps the current value into the new range.
void OneClickTradingButtons::setVolumeMinimum(double v)
{
    if (std::isfinite(v) && v != ui.volumeSpinBox->minimum())
        ui.volumeSpinBox->setMinimum(v);
}

void OneClickTradingButtons::setVolumeMaximum(double v)
{
    if (std::isfinite(v) && v != ui.volumeSpinBox->maximum())
        ui.volumeSpinBox->setMaximum(v);
}

// The number of shown decimals follows the step, as computed by TradeRules.
void OneClickTradingButtons::setVolumeStep(double step)
{
    // A zero or broken step from a tick would leave the field unable to move.
    if (!(step > 0) || !std::isfinite(step) || step == ui.volumeSpinBox->singleStep())
        return;
    ui.volumeSpinBox->setSingleStep(step);
    ui.volumeSpinBox->setDecimals(TradeRules::decimalsForStep(step));
}

void OneClickTradingButtons::setVolume(double v)
{
    ui.volumeSpinBox->setValue(v);
}

double OneClickTradingButtons::volume() const
{
    return ui.volumeSpinBox->value();
}

// Each side is switched on its own, so a symbol can allow one direction and refuse the other.
void OneClickTradingButtons::setTradeEnabled(bool buyAllowed, bool sellAllowed)
{
    setBuyEnabled(buyAllowed);
    setSellEnabled(sellAllowed);
}

// The buy side's widgets and their styles change together; enabling always applies the plain
// style, whatever the blink state was.
void OneClickTradingButtons::setBuyEnabled(bool enabled)
{
    m_buyEnabled = enabled;
    for (QWidget *w : {static_cast<QWidget *>(ui.buyBackLabel), static_cast<QWidget *>(ui.buyLabel),
                       static_cast<QWidget *>(ui.buyPriceLabel1), static_cast<QWidget *>(ui.buyPriceLabel2)})
        w->setEnabled(enabled);
    ui.buyBackLabel->setStyleSheet(QLatin1String(enabled ? buyBackPlain : backDisabled));
    ui.buyLabel->setStyleSheet(QLatin1String(enabled ? sideLabelPlain : sideLabelDisabled));
    ui.buyPriceLabel1->setStyleSheet(QLatin1String(enabled ? priceBlack : priceDisabled));
    ui.buyPriceLabel2->setStyleSheet(QLatin1String(enabled ? buyPrice2Plain : priceDisabled));
}

// The sell side follows the same pattern, but both of its price labels use the black plain style.
void OneClickTradingButtons::setSellEnabled(bool enabled)
{
    m_sellEnabled = enabled;
    for (QWidget *w :
         {static_cast<QWidget *>(ui.sellBackLabel), static_cast<QWidget *>(ui.sellLabel),
          static_cast<QWidget *>(ui.sellPriceLabel1), static_cast<QWidget *>(ui.sellPriceLabel2)})
        w->setEnabled(enabled);
    ui.sellBackLabel->setStyleSheet(QLatin1String(enabled ? sellBackPlain : backDisabled));
    ui.sellLabel->setStyleSheet(QLatin1String(enabled ? sideLabelPlain : sideLabelDisabled));
    ui.sellPriceLabel1->setStyleSheet(QLatin1String(enabled ? priceBlack : priceDisabled));
    ui.sellPriceLabel2->setStyleSheet(QLatin1String(enabled ? priceBlack : priceDisabled));
}

// m_showsFilled records the requested look even when both sides are disabled and nothing was
// repainted.
void OneClickTradingButtons::setFilled(bool on)
{
    // A side whose trading is refused keeps its grey look through the blinking.
    if (m_buyEnabled) {
        ui.buyBackLabel->setStyleSheet(QLatin1String(on ? buyBackFilled : buyBackPlain));
        ui.buyLabel->setStyleSheet(QLatin1String(on ? buyLabelFilled : sideLabelPlain));
        ui.buyPriceLabel1->setStyleSheet(QLatin1String(on ? buyPriceFilled : priceBlack));
        ui.buyPriceLabel2->setStyleSheet(QLatin1String(on ? buyPriceFilled : buyPrice2Plain));
    }
    if (m_sellEnabled) {
        ui.sellBackLabel->setStyleSheet(QLatin1String(on ? sellBackFilled : sellBackPlain));
        ui.sellLabel->setStyleSheet(QLatin1String(on ? sellLabelFilled : sideLabelPlain));
        ui.sellPriceLabel1->setStyleSheet(QLatin1String(on ? sellPriceFilled : priceBlack));
        ui.sellPriceLabel2->setStyleSheet(QLatin1String(on ? sellPriceFilled : priceBlack));
    }
    m_showsFilled = on;
}

// The timer calls this every second while it runs; it only ever takes the filled look away, and it
// does so once, because m_showsFilled is false afterwards.
void OneClickTradingButtons::updateButtonStyle()
{
    // Re-applying the plain style every second would only cost style sheet passes.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    if (m_filled && m_showsFilled && plainDue(m_lastUpdate, now))
        setFilled(false);
}

// Stops the timer first, so no later timeout can act, then leaves both sides plain.
void OneClickTradingButtons::clearEffect()
{
    m_blinkTimer->stop();
    setFilled(false);
}

// The digits are clamped to 0..12. For example, price 1.23456 with 5 digits gives "1.2345" and
// "6", and 105 with 0 digits gives "10" and "5".
QPair<QString, QString> OneClickTradingButtons::splitPrice(double price, int digits)
{
    const QString text = QString::number(price, 'f', qBound(0, digits, 12));
    if (text.isEmpty())
        return {};
    return {text.left(text.size() - 1), text.right(1)};
}

// secsTo counts whole seconds, so this needs at least 2: an update at 10:00:00.000 is still fresh
// at 10:00:01.900 and due at 10:00:02.000. With no price yet, the invalid time is never due.
bool OneClickTradingButtons::plainDue(const QDateTime &lastUpdate, const QDateTime &now)
{
    return lastUpdate.isValid() && lastUpdate.secsTo(now) > 1;
}

// g scales logical DPI against 96 and the panel size against 1200x800, taking the tighter axis. At
// 96 dpi and 600x400, g is 0.5, giving 8. At 120 dpi and 1200x800, g is 1.25, giving int(15) = 15.
// Any g of 1.5 or more gives 18.
int OneClickTradingButtons::fontPointSize(double logicalDpi, int width, int height)
{
    const double g = (logicalDpi / 96.0) * qMin(height / 800.0, width / 1200.0);
    if (g >= 1.5)
        return 18;
    if (g > 0.5)
        return qBound(8, int(12 * g), 24);
    return 8;
}

// The primary screen's DPI is used, falling back to 96 when there is none, and the same size is
// applied to the side and price labels.
void OneClickTradingButtons::adjustFont()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    QFont font = ui.buyLabel->font();
    font.setPointSize(fontPointSize(dpi, width(), height()));
    for (QLabel *label : {ui.buyLabel, ui.sellLabel, ui.buyPriceLabel1, ui.buyPriceLabel2, ui.sellPriceLabel1,
                          ui.sellPriceLabel2})
        label->setFont(font);
}

// The size is refitted after the base resize, so width() and height() already hold the new size.
void OneClickTradingButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustFont();
}

// The notice is a child of the parent widget when there is one, so it can sit just below the
// panel, outside the panel's own area; without a parent it overlays the panel's top-left corner.
void OneClickTradingButtons::showNotice(const QString &text)
{
    QWidget *holder = parentWidget() ? parentWidget() : this;
    // No text takes the notice down.
    if (text.isEmpty()) {
        if (m_notice) {
            m_notice->hide();
            m_notice->clear();
        }
        return;
    }
    // Built once and reused; later notices only replace the text and restart the timer.
    if (!m_notice) {
        m_notice = new QLabel(holder);
        m_notice->setObjectName(QStringLiteral("oneClickNotice"));
        // Texts from the server among them: never rich text.
        m_notice->setTextFormat(Qt::PlainText);
        m_notice->setWordWrap(true);
        m_notice->setStyleSheet(QStringLiteral(
            "background-color: rgba(0, 0, 0, 170); color: white; padding: 3px; border-radius: 3px;"));
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        m_noticeTimer->setInterval(6000);
        // With the label as the connection's context, the timeout does nothing once the label is
        // gone.
        connect(m_noticeTimer, &QTimer::timeout, m_notice, [this] {
            m_notice->hide();
            m_notice->clear();
        });
    }
    m_notice->setText(text);
    // At least 260 pixels wide, so a long message still wraps readably on a narrow panel.
    const int width = std::max(this->width(), 260);
    m_notice->setFixedWidth(width);
    m_notice->adjustSize();
    if (holder == this)
        m_notice->move(0, 0);
    else
        m_notice->move(x(), y() + height() + 4);
    m_notice->show();
    m_notice->raise();
    // Restarting the timer gives the newest notice a full six seconds, even if an older one was
    // still showing.
    m_noticeTimer->start();
}

// A hidden notice reads as empty, even though its label may still hold text.
QString OneClickTradingButtons::noticeText() const
{
    return m_notice && !m_notice->isHidden() ? m_notice->text() : QString();
}

// When trading is refused, the attempt is logged and a non-modal warning is opened with the panel
// as its parent; returning true stops the caller from sending an order.
bool OneClickTradingButtons::refuseReadOnly(const QString &side)
{
    if (!TradeRules::tradingRefused())
        return false;
    const QString title = side == QLatin1String("SELL") ? QStringLiteral("Sell Order Attempt")
                                                        : QStringLiteral("Buy Order Attempt");
    logger()->log(title,
                  QStringLiteral("(One Click trading) Attempted to process %1 request in read-only mode "
                                 "(Investor login).")
                      .arg(side));
    // Not exec(): the chart may be closed while the box waits.
    auto *box = new QMessageBox(QMessageBox::Warning, TradeRules::readOnlyRefusalTitle(),
                                TradeRules::readOnlyRefusalText(), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return true;
}

// The stamp is passed by reference, so buy and sell are guarded separately. It is updated even on
// refusal, so a quick run of clicks is refused one after another. A negative gap, from a clock
// that went back, never counts as a repeat.
bool OneClickTradingButtons::refuseRepeat(QDateTime &lastClick)
{
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const bool repeated = lastClick.isValid() && lastClick.msecsTo(now) >= 0 && lastClick.msecsTo(now) < repeatGuardMs;
    lastClick = now;
    if (repeated)
        showNotice(tr("Clicked again at once: the second order was not sent."));
    return repeated;
}

// Because of short-circuiting, a click refused as read-only never stamps the repeat time. The
// volume is read at click time and logged with six significant digits.
void OneClickTradingButtons::on_sellButton_clicked()
{
    if (refuseReadOnly(QStringLiteral("SELL")) || refuseRepeat(m_lastSellClick))
        return;
    const double volume = ui.volumeSpinBox->value();
    logger()->log(QStringLiteral("Sell Order"),
                  QStringLiteral("(One Click trading) Sell Order: Symbol: %1, Volume: %2")
                      .arg(m_symbol, QString::number(volume, 'g', 6)));
    emit sellButtonClicked(m_symbol, volume);
}

// Mirrors the sell handler, using the buy side's own repeat stamp and signal.
void OneClickTradingButtons::on_buyButton_clicked()
{
    if (refuseReadOnly(QStringLiteral("BUY")) || refuseRepeat(m_lastBuyClick))
        return;
    const double volume = ui.volumeSpinBox->value();
    logger()->log(QStringLiteral("Buy Order"),
                  QStringLiteral("(One Click trading) Buy Order: Symbol: %1, Volume: %2")
                      .arg(m_symbol, QString::number(volume, 'g', 6)));
    emit buyButtonClicked(m_symbol, volume);
}
