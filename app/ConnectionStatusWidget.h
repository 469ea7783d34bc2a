#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// The permanent status-bar widget: connection icon, connection text and latency.
class ConnectionStatusWidget : public QWidget
{
    Q_OBJECT
public:
    // What the status bar says about the session. The text shown is derived
    // from it, so rules never compare translated texts.
    enum class State
    {
        Disconnected,
        Connecting,
        Connected,
        Reconnecting,
        Disconnecting,
        LoginFailed,
        InvalidParameters,
        AccountNotFound,
        NoPassword,
        NoServerAddress,
        ConnectionFailed,
        LoginTimeout,
        ServerSuspended
    };

    explicit ConnectionStatusWidget(QWidget *parent = nullptr);

    // The state's text in its colour, with the icon its wording calls for.
    // While the account is disabled every state shows "Disabled" instead.
    void setState(State state);
    State state() const { return m_state; }
    QString statusText() const;
    // Shows the current state again, in the current language.
    void retranslate();

    static QString textFor(State state);
    static QColor colourFor(State state);

    // "..." while connecting, "--" after a failure, empty when nothing is known.
    void setLatencyIdle(const QString &text);
    void setLatency(int milliseconds);
    // What the probe found, shown only while logged in: a figure next to
    // "disconnected" or "reconnecting..." would claim a link that is not there.
    void showMeasuredLatency(int milliseconds);
    void showLatencyUnavailable();
    // Set once the server has answered the login; every state but "connected"
    // ends it, and a figure on show turns into "--".
    void setLoggedIn(bool loggedIn);
    bool loggedIn() const { return m_loggedIn; }

    QLabel *iconLabel() const { return m_statusIcon; }
    QLabel *textLabel() const { return m_statusText; }
    QLabel *latencyLabel() const { return m_latencyLabel; }

    // The icon resource for a state, empty for none.
    static QString iconFor(State state);
    // The latency colour: green below 80 ms, yellow below 200 ms, red beyond.
    static QString latencyColour(int milliseconds);

    static const QColor blue, darkGreen, red, darkYellow, orange;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The colours again for the palette in use (a theme change).
    void restyle();
    void showState();
    void showLatency();

    State m_state = State::Disconnected;
    bool m_stateSet = false;      // until the first setState the start-up look stays
    bool m_disabledShown = false; // "Disabled" in place of the state's text
    bool m_latencyShown = false;  // a figure, not the idle text
    bool m_loggedIn = false;
    int m_latencyMs = 0;
    QLabel *m_statusIcon;
    QLabel *m_statusText;
    QLabel *m_latencyLabel;
};

Q_DECLARE_METATYPE(ConnectionStatusWidget::State)
