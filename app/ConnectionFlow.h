#pragma once

#include "app/ConnectionStatusWidget.h"
#include "app/SessionAccount.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class AccountTreePanel;
class ChartManager;
class LoginDialog;
class PositionDataStore;
class QMainWindow;
class QTimer;
class QWidget;
class SoundEffects;
class SymbolDataStorage;
class TradeClient;

// How a session with the trade server starts, is watched and ends: the login
// dialog, saved accounts, the automatic login at start, success, failure,
// time-out, lost connections, read-only mode and the status bar texts.
// It reaches no panel: it says what happened through its signals, and the
// window wires every panel to them.
class ConnectionFlow : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QMainWindow *window = nullptr; // parent of boxes; its layout is part of the session files
        TradeClient *tradeClient = nullptr;
        LoginDialog *loginDialog = nullptr;
        ConnectionStatusWidget *status = nullptr;
        PositionDataStore *positions = nullptr;
        SymbolDataStorage *symbols = nullptr;
        ChartManager *chartManager = nullptr;
        SoundEffects *sounds = nullptr;
        AccountTreePanel *accountTree = nullptr;
    };

    explicit ConnectionFlow(const Parts &parts, QObject *parent = nullptr);

    static constexpr int defaultLoginTimeoutMs = 30000;
    void setLoginTimeoutMs(int ms) { m_loginTimeoutMs = ms; }

    // The address the connection is given: "ws://" + address, ":<trade port>" added without a port.
    static QString serverUrlFor(const QString &address);
    // The host part of an address or URL, for the latency probe.
    static QString hostOf(const QString &address);

    void showLoginDialog();
    void connectToBroker();
    void disconnectToBroker();
    void relogin(qint64 login, const QString &password, const QString &server);
    void loginSavedAccount(const QString &serverName, qint64 login);
    void switchAccount(const QString &serverName, qint64 login);
    void autoLoginSavedAccount();

    void onWebsocketConnected();
    void onWebsocketClosed();
    void onWebsocketDisconnectedNotice();
    void onLogin(const QJsonObject &obj);
    void onLoginFailed();
    void onLoginTimeout();
    // The server accepted a new password for this account: reconnects, the saved
    // accounts and the login file use it from now on.
    void onPasswordChanged(bool mainPassword, const QString &newPassword);
    // A trade result said the account, its group or its login is disabled: the
    // session ends and the panels empty, but nothing the user has open is closed.
    void onAccountDisabledReported();

    void applyShownSymbols();
    void loadAccountTree();

    // Answers whether a server is suspended; the broker directory installs it.
    void setSuspensionCheck(std::function<bool(const QString &, const QString &)> check)
    {
        m_isServerSuspended = std::move(check);
    }

    // The account the window names: known from the automatic login or the last
    // accepted one, until the session is cleared.
    SessionAccount account() const;
    bool isSessionActive() const { return m_sessionActive; }
    qint64 login() const { return m_login; }
    QString accountName() const { return m_accountName; }
    QString accountGroup() const { return m_accountGroup; }
    QString serverName() const { return m_serverName; }
    QString savedPassword() const { return m_savedPassword; }
    // True once a login has succeeded in this run.
    bool hasLoggedIn() const { return m_sessionLogin > 0; }
    // The session files of the last account logged in to: nothing before any
    // login, and the market watch order only while its symbol list is known.
    void saveSession();
    QString pingTarget() const { return m_pingTarget; }
    QStringList accountShownSymbols() const { return m_accountShownSymbols; }
    void setAccountShownSymbols(const QStringList &symbols) { m_accountShownSymbols = symbols; }
    bool reconnectNoticeShown() const { return m_reconnectNoticeShown; }
    QTimer *loginTimeoutTimer() const { return m_loginTimeoutTimer; }

signals:
    // A new host to measure latency to; probeNow asks for one probe at once.
    void pingTargetChanged(const QString &host, bool probeNow);
    // The automatic login has picked a saved account and is connecting to it.
    void accountSelected(const SessionAccount &account);
    // A login was accepted: the panels drop what belonged to the previous session.
    void loginStarting();
    // The accepted login has been fully handled.
    void loggedIn(const SessionAccount &account);
    // The account's shown symbols were applied to an arrived symbol list.
    void shownSymbolsApplied();
    // Everything shown of a session goes: a new attempt begins, an attempt
    // failed or timed out, or the session was ended.
    void sessionCleared();
    // The account or its group is disabled: charts hide, positions and prices go.
    void accountDisabled();
    // A logged-in session lost its socket; the connection is reconnecting.
    void connectionLost();
    // The user ended the session.
    void sessionEnded();
    // Whether a session is up: Connect, Disconnect and Change Password follow it.
    void sessionActiveChanged(bool active);

private:
    using State = ConnectionStatusWidget::State;
    void setStatus(State state);
    void setSessionActive(bool active);
    void clearSession();
    void setPingTarget(const QString &host, bool probeNow = false);
    void criticalBox(const QString &title, const QString &text);

    Parts m_parts;
    QTimer *m_loginTimeoutTimer;
    int m_loginTimeoutMs = defaultLoginTimeoutMs;
    std::function<bool(const QString &, const QString &)> m_isServerSuspended;

    qint64 m_login = 0;
    QString m_accountName;
    QString m_accountGroup;
    QString m_accountCurrency;
    QString m_serverName;
    QString m_savedPassword;
    // The last account that logged in, whose session files are kept.
    qint64 m_sessionLogin = 0;
    QString m_sessionServer;
    QString m_sessionAddress;
    QString m_pingTarget;
    QStringList m_accountShownSymbols;
    bool m_reconnectNoticeShown = false;
    bool m_sessionActive = false;
};
