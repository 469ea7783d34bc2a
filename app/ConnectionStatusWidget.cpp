/*
 * Shows the session in the status bar as a small icon, a text in the state's colour and a latency
 * figure. setState stores the state, reads the account-disabled flag, redraws through showState
 * and ends the logged-in mark for every state but Connected. Probe results reach the latency label
 * only while logged in. Language and palette changes redraw from the stored state, flags and
 * milliseconds, so no translated text is ever read back. Every colour passes through shown, which
 * lifts it when the status bar is dark.
 */
#include "app/ConnectionStatusWidget.h"

#include "net/SessionFlags.h"
#include "support/ReadableColour.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

// Fixed state colours picked by colourFor; they are not used as they stand on a dark bar, because
// shown() adjusts them first.
const QColor ConnectionStatusWidget::blue(0x00, 0x00, 0xff);
const QColor ConnectionStatusWidget::darkGreen(0x00, 0x80, 0x00);
const QColor ConnectionStatusWidget::red(0xff, 0x00, 0x00);
const QColor ConnectionStatusWidget::darkYellow(0x80, 0x80, 0x00);
const QColor ConnectionStatusWidget::orange(0xff, 0x8c, 0x00);

namespace {
// statusStyle swaps the exact substring "font-style: italic;", so changing its spelling here stops
// right-to-left texts from being set upright.
const char *kStatusStyle =
    "QLabel {  color: %1;  font-family: 'Segoe UI';  font-size: 7pt;  font-style: italic;  "
    "font-weight: medium;}";

// Arabic script has no italics (fonts lack slanted Arabic faces and show boxes): upright there.
QString statusStyle(const QString &text, const QString &colour)
{
    QString style = QString::fromLatin1(kStatusStyle).arg(colour);
    if (text.isRightToLeft())
        style.replace(QLatin1String("font-style: italic;"), QLatin1String("font-style: normal;"));
    return style;
}
// The grey, non-bold latency style, shared by setLatencyIdle and restyle.
const char *kIdleLatencyStyle = "QLabel { color: %1; font-size: 8pt; padding-left: 8px; }";

// On a dark status bar the fixed colours are lifted until they read at 4.5:1.
QString shown(const QColor &colour)
{
    // The application palette's window colour is taken as the bar colour that decides dark or
    // light.
    const QColor bar = QApplication::palette().color(QPalette::Window);
    return (ReadableColour::isDark(bar) ? ReadableColour::on(colour, bar) : colour).name();
}
} // namespace

// The start-up look is a red "disconnected" with no icon, and its colour does not pass through
// shown(); it stays until the first setState.
ConnectionStatusWidget::ConnectionStatusWidget(QWidget *parent)
    : QWidget(parent), m_statusIcon(new QLabel(this)), m_statusText(new QLabel(this)),
      m_latencyLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("connectionStatusWidget"));
    m_statusIcon->setObjectName(QStringLiteral("statusIcon"));
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_latencyLabel->setObjectName(QStringLiteral("latencyLabel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    m_statusIcon->setFixedSize(12, 12);
    m_statusText->setText(textFor(m_state));
    m_statusText->setFont(QFont(QStringLiteral("Segoe UI"), 7));
    m_statusText->setStyleSheet(QStringLiteral("QLabel { color: #D32F2F; }"));
    m_latencyLabel->setFont(QFont(QStringLiteral("Segoe UI"), 7));
    m_latencyLabel->setStyleSheet(
        QStringLiteral("QLabel { color: %1; }").arg(shown(QColor(0x33, 0x33, 0x33))));
    layout->addWidget(m_statusIcon);
    layout->addWidget(m_statusText);
    layout->addWidget(m_latencyLabel);
    m_statusIcon->hide();
}

// Every enumerator returns from the switch, so the empty string after it is reached only by a
// value outside the enum.
QString ConnectionStatusWidget::textFor(State state)
{
    switch (state) {
    case State::Disconnected:
        return tr("disconnected");
    case State::Connecting:
        return tr("Connecting...");
    case State::Connected:
        return tr("connected");
    case State::Reconnecting:
        return tr("reconnecting...");
    case State::Disconnecting:
        return tr("Disconnecting...");
    case State::LoginFailed:
        return tr("Login Failed");
    case State::InvalidParameters:
        return tr("Login Failed - Invalid Parameters");
    case State::AccountNotFound:
        return tr("Login Failed - Account Not Found");
    case State::NoPassword:
        return tr("Login Failed - No Password");
    case State::NoServerAddress:
        return tr("Login Failed - No Server Address");
    case State::ConnectionFailed:
        return tr("Connection Failed");
    case State::LoginTimeout:
        return tr("Login Timeout");
    case State::ServerSuspended:
        return tr("Server Suspended");
    }
    return QString();
}

// Every state without its own case, Disconnected, the login failures and ServerSuspended included,
// falls to red.
QColor ConnectionStatusWidget::colourFor(State state)
{
    switch (state) {
    case State::Connecting:
        return blue;
    case State::Connected:
        return darkGreen;
    case State::Reconnecting:
        return orange;
    case State::Disconnecting:
        return darkYellow;
    default:
        return red;
    }
}

// The disabled flag is read only here, so a retranslate or theme change keeps whatever it was at
// the last setState.
void ConnectionStatusWidget::setState(State state)
{
    m_state = state;
    m_stateSet = true;
    m_disabledShown = SessionFlags::accountDisabled();
    showState();
    // Leaving Connected ends the logged-in mark, which turns a latency figure on show into "--".
    if (state != State::Connected)
        setLoggedIn(false);
}

void ConnectionStatusWidget::showState()
{
    // While disabled the state's own text, colour and icon are ignored: grey "Disabled" and no
    // icon.
    if (m_disabledShown) {
        m_statusText->setText(tr("Disabled"));
        m_statusText->setStyleSheet(statusStyle(m_statusText->text(), shown(QColor(0x80, 0x80, 0x80))));
        m_statusIcon->clear();
        m_statusIcon->hide();
        return;
    }
    m_statusText->setText(textFor(m_state));
    const QString icon = iconFor(m_state);
    // Connecting, Reconnecting, Disconnecting and ServerSuspended have no icon; the label is
    // hidden so it takes no room.
    if (icon.isEmpty()) {
        m_statusIcon->clear();
        m_statusIcon->hide();
    } else {
        // Scaled to the label's fixed 12x12 size.
        m_statusIcon->setPixmap(QPixmap(icon).scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_statusIcon->show();
    }
    // The style is built after the text is set because statusStyle checks that text's direction.
    m_statusText->setStyleSheet(statusStyle(m_statusText->text(), shown(colourFor(m_state))));
}

void ConnectionStatusWidget::retranslate()
{
    // Before any setState only the wording changes, so the start-up stylesheet stays.
    if (m_stateSet)
        showState();
    else
        m_statusText->setText(textFor(m_state));
    if (m_latencyShown)
        showLatency();
}

void ConnectionStatusWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// With no figure on show the idle latency style is rebuilt, so its grey also follows the new
// palette.
void ConnectionStatusWidget::restyle()
{
    if (m_stateSet)
        showState();
    if (m_latencyShown)
        showLatency();
    else
        m_latencyLabel->setStyleSheet(
            QString::fromLatin1(kIdleLatencyStyle).arg(shown(QColor(0x88, 0x88, 0x88))));
}

QString ConnectionStatusWidget::statusText() const
{
    return m_statusText->text();
}

QString ConnectionStatusWidget::iconFor(State state)
{
    switch (state) {
    case State::Connected:
        return QStringLiteral(":/icon/Finalconnect.png");
    case State::Disconnected:
    case State::LoginFailed:
    case State::InvalidParameters:
    case State::AccountNotFound:
    case State::NoPassword:
    case State::NoServerAddress:
    case State::ConnectionFailed:
    case State::LoginTimeout:
        return QStringLiteral(":/icon/finaldisconnect.png");
    case State::Connecting:
    case State::Reconnecting:
    case State::Disconnecting:
    case State::ServerSuspended:
        break;
    }
    return QString();
}

void ConnectionStatusWidget::setLatencyIdle(const QString &text)
{
    m_latencyShown = false;
    m_latencyLabel->setText(text);
    m_latencyLabel->setStyleSheet(
        QString::fromLatin1(kIdleLatencyStyle).arg(shown(QColor(0x88, 0x88, 0x88))));
}

// Bands by the measured milliseconds: 79 gives green, 80 and 199 give yellow, 200 gives red.
QString ConnectionStatusWidget::latencyColour(int milliseconds)
{
    if (milliseconds < 80)
        return QStringLiteral("#1dbf4e");
    if (milliseconds < 200)
        return QStringLiteral("#e6b800");
    return QStringLiteral("#d32f2f");
}

void ConnectionStatusWidget::setLatency(int milliseconds)
{
    m_latencyShown = true;
    m_latencyMs = milliseconds;
    showLatency();
}

void ConnectionStatusWidget::showLatency()
{
    // The figure is kept in m_latencyMs, so retranslate and restyle can redraw it without a new
    // probe.
    m_latencyLabel->setText(tr("%1 ms").arg(m_latencyMs));
    m_latencyLabel->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-weight: bold; font-size: 8pt; padding-left: 8px; } ")
            .arg(shown(QColor(latencyColour(m_latencyMs)))));
}

// Only a figure on show becomes "--"; an idle text such as "..." stays, and setting true leaves
// the label as it is.
void ConnectionStatusWidget::setLoggedIn(bool loggedIn)
{
    m_loggedIn = loggedIn;
    if (!loggedIn && m_latencyShown)
        setLatencyIdle(QStringLiteral("--"));
}

// A result arriving after the state left Connected, say 45 ms while reconnecting, is dropped.
void ConnectionStatusWidget::showMeasuredLatency(int milliseconds)
{
    if (m_loggedIn)
        setLatency(milliseconds);
}

// The label is emptied only while logged in, so the "--" left by a lost session is kept.
void ConnectionStatusWidget::showLatencyUnavailable()
{
    if (m_loggedIn)
        setLatencyIdle(QString());
}
