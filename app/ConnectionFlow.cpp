/*
 * Runs the trading connection from login to logout: it reads credentials from the login dialog,
 * starts the TradeClient, arms a single-shot login timeout, and reacts to the client's login,
 * failure, close and disabled-account reports. On each of these it updates the status widget,
 * clears or restores the position and symbol stores, and writes the account and session to disk.
 * The current login, server, name and saved password are filled in by onLogin and read later by
 * password changes, session saves and account(). Logins from the dialog and from the account tree
 * both end in connectToBroker. autoLoginSavedAccount calls the client directly and never arms the
 * timeout.
 */
#include "app/ConnectionFlow.h"

#include "BuildConfig.h"
#include "accounts/LoginDialog.h"
#include "accounts/LoginFile.h"
#include "accounts/SavedAccountsFile.h"
#include "app/AccountSession.h"
#include "app/AccountTreePanel.h"
#include "app/ConnectionStatusWidget.h"
#include "app/SoundEffects.h"
#include "base/Logger.h"
#include "chart/ChartManager.h"
#include "data/AccountPaths.h"
#include "data/PositionDataStore.h"
#include "data/SymbolDataStorage.h"
#include "net/JsonRead.h"
#include "net/SessionFlags.h"
#include "net/TradeClient.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

// The timeout timer belongs to this object. connectToBroker starts it, and a login, a failure, a
// disconnect or a disabled account stops it. The account tree's switch request is wired here, so
// switching accounts works without the window connecting it.
ConnectionFlow::ConnectionFlow(const Parts &parts, QObject *parent)
    : QObject(parent), m_parts(parts), m_loginTimeoutTimer(new QTimer(this))
{
    m_loginTimeoutTimer->setObjectName(QStringLiteral("loginTimeoutTimer"));
    m_loginTimeoutTimer->setSingleShot(true);
    connect(m_loginTimeoutTimer, &QTimer::timeout, this, &ConnectionFlow::onLoginTimeout);
    connect(m_parts.accountTree, &AccountTreePanel::switchRequested, this, &ConnectionFlow::switchAccount);
}

QString ConnectionFlow::serverUrlFor(const QString &address)
{
    QString url = QStringLiteral("ws://") + address;
    if (!address.contains(QLatin1Char(':')))
        url += QStringLiteral(":%1").arg(BuildConfig::tradePort);
    return url;
}

QString ConnectionFlow::hostOf(const QString &address)
{
    const QString host = QUrl(address).host();
    if (!host.isEmpty())
        return host;
    return address.section(QLatin1Char(':'), 0, 0);
}

void ConnectionFlow::setStatus(State state)
{
    m_parts.status->setState(state);
}

// Emits on every call, even when the value does not change, so listeners must cope with repeats.
void ConnectionFlow::setSessionActive(bool active)
{
    m_sessionActive = active;
    emit sessionActiveChanged(active);
}

// The order is saved under the session's own login and server, which onLogin sets, not under
// whatever the dialog shows now. An empty store never overwrites a saved order.
void ConnectionFlow::clearSession()
{
    // The order goes to disk before the store forgets it.
    if (hasLoggedIn() && !m_parts.symbols->allSymbols().isEmpty())
        AccountSession::saveSymbols(quint64(m_sessionLogin), m_sessionServer, m_parts.symbols->symbolList());
    emit sessionCleared();
}

void ConnectionFlow::saveSession()
{
    if (!hasLoggedIn())
        return;
    // An empty store passes no order at all rather than an empty list.
    std::optional<QStringList> order;
    if (!m_parts.symbols->allSymbols().isEmpty())
        order = m_parts.symbols->symbolList();
    AccountSession::save(m_parts.window, quint64(m_sessionLogin), m_savedPassword, m_sessionServer,
                         m_sessionAddress, order);
}

// The investor flag is read from SessionFlags at call time; it is not kept with the other fields.
SessionAccount ConnectionFlow::account() const
{
    SessionAccount account;
    account.login = m_login;
    account.name = m_accountName;
    account.server = m_serverName;
    account.group = m_accountGroup;
    account.investor = SessionFlags::investor();
    account.currency = m_accountCurrency;
    return account;
}

// probeNow travels with the signal; only autoLoginSavedAccount asks for it.
void ConnectionFlow::setPingTarget(const QString &host, bool probeNow)
{
    m_pingTarget = host;
    emit pingTargetChanged(host, probeNow);
}

void ConnectionFlow::criticalBox(const QString &title, const QString &text)
{
    // The text may be the server's: markup in it stays text.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, m_parts.window);
    box.setTextFormat(Qt::PlainText);
    // exec runs a local event loop, so the caller resumes only after Ok, while signals and timers
    // keep firing in the meantime.
    box.exec();
}

void ConnectionFlow::showLoginDialog()
{
    // Raising and activating brings the dialog to the front even when it is already open behind
    // the window.
    m_parts.loginDialog->show();
    m_parts.loginDialog->raise();
    m_parts.loginDialog->activateWindow();
}

void ConnectionFlow::connectToBroker()
{
    setStatus(State::Connecting);
    m_parts.status->setLatencyIdle(QStringLiteral("..."));
    LoginDialog *dialog = m_parts.loginDialog;
    const qint64 login = dialog->currentLogin();
    const QString password = dialog->password();
    const QString address = dialog->serverAddressText();
    const QString name = dialog->serverNameText();
    // A zero login, an empty password or an empty address stops here with no connection attempt.
    if (login == 0 || password.isEmpty() || address.isEmpty()) {
        setStatus(State::InvalidParameters);
        m_parts.status->setLatencyIdle(QStringLiteral("--"));
        return;
    }
    // The ping target is the address text before its first colon.
    setPingTarget(address.section(QLatin1Char(':'), 0, 0));
    TradeClient *client = m_parts.tradeClient;
    const bool changed = client->connectToServer(QUrl(serverUrlFor(address)), quint64(login), password, name);
    // When connectToServer reports no change and the client is already logged in, the running
    // session is kept as it is: no timeout is armed and nothing is cleared.
    if (!changed && client->isLoggedIn()) {
        // The same session is already up: say so instead of reporting a failure.
        setStatus(State::Connected);
        m_parts.status->setLoggedIn(true);
        m_parts.status->setLatencyIdle(QString());
        return;
    }
    // Unchanged parameters without a session restart the attempt; it is a new attempt like any other.
    setSessionActive(false);
    clearSession();
    m_loginTimeoutTimer->start(m_loginTimeoutMs);
}

void ConnectionFlow::disconnectToBroker()
{
    // The timer is stopped first so that onLoginTimeout cannot log out or clear the session a
    // second time during this disconnect.
    m_loginTimeoutTimer->stop();
    m_reconnectNoticeShown = false;
    setStatus(State::Disconnecting);
    m_parts.status->setLatencyIdle(QStringLiteral("--"));
    m_parts.tradeClient->logout();
    setStatus(State::Disconnected);
    setSessionActive(false);
    clearSession();
    loadAccountTree();
    // sessionEnded comes last, after the stores and the tree have been updated.
    emit sessionEnded();
}

void ConnectionFlow::relogin(qint64 login, const QString &password, const QString &server)
{
    // connectToBroker reads its parameters back from the dialog, so the fields must be filled
    // between the disconnect and the connect.
    disconnectToBroker();
    m_parts.loginDialog->setLogin(login);
    m_parts.loginDialog->setPassword(password);
    m_parts.loginDialog->setServerName(server);
    connectToBroker();
}

void ConnectionFlow::loginSavedAccount(const QString &serverName, qint64 login)
{
    setStatus(State::Connecting);
    m_parts.status->setLatencyIdle(QStringLiteral("..."));
    LoginDialog *dialog = m_parts.loginDialog;
    dialog->setServerName(serverName);
    dialog->setLogin(login);
    // The account is matched on both login and server name among the dialog's saved accounts.
    const SavedAccount *found = nullptr;
    const QVector<SavedAccount> &accounts = dialog->savedAccountList();
    for (const SavedAccount &account : accounts) {
        if (account.login == login && account.serverName == serverName) {
            found = &account;
            break;
        }
    }
    // Each check that fails sets its own status and returns without connecting.
    if (!found) {
        setStatus(State::AccountNotFound);
        return;
    }
    // The login file holds the password of the last session, which may have been
    // read-only; a saved main password keeps the account a trading one.
    QString password = SavedAccountsFile().password(login, serverName, false);
    if (password.isEmpty())
        password = found->password;
    if (password.isEmpty()) {
        setStatus(State::NoPassword);
        return;
    }
    dialog->setPassword(password);
    if (found->serverAddress.isEmpty()) {
        setStatus(State::NoServerAddress);
        return;
    }
    dialog->setServerAddress(found->serverAddress);
    const QString address = dialog->serverAddressText();
    // The suspension check runs only when a callback has been set.
    if (m_isServerSuspended && m_isServerSuspended(serverName, address)) {
        setStatus(State::ServerSuspended);
        criticalBox(tr("Server Suspended"), tr("Server Unavailable. Please contact your broker."));
        return;
    }
    // hostOf is used because the saved address may be a full URL.
    if (!address.isEmpty())
        setPingTarget(hostOf(address));
    connectToBroker();
}

void ConnectionFlow::switchAccount(const QString &serverName, qint64 login)
{
    // An empty server or a login of zero or below is ignored.
    if (serverName.isEmpty() || login <= 0)
        return;
    if (m_parts.tradeClient->isConnected()) {
        disconnectToBroker();
        // The new login runs 100 ms later from the event loop, after disconnectToBroker's logout.
        // The lambda captures copies of the server name and login, and the timer is tied to this
        // object, so it is dropped if the flow is destroyed first.
        QTimer::singleShot(100, this, [this, serverName, login] { loginSavedAccount(serverName, login); });
    } else {
        loginSavedAccount(serverName, login);
    }
}

void ConnectionFlow::autoLoginSavedAccount()
{
    const SavedAccountsFile accounts;
    const std::optional<SavedAccountsFile::OnlineAccount> online = accounts.firstOnline();
    if (!online || online->login == 0 || online->serverAddress.isEmpty()) {
        // A first start remembers nobody: offer the login instead of an empty window.
        if (accounts.read().isEmpty())
            showLoginDialog();
        return;
    }
    const SavedAccountsFile::OnlineAccount &account = *online;
    // The fields are set before any reply arrives, so account() and the account tree show this
    // account while it connects.
    m_accountName = account.name;
    m_login = account.login;
    m_serverName = account.serverName;
    // The dialog follows the account, so the tree marks it and its shown symbols are its own.
    m_parts.loginDialog->selectAccount(account.login, account.serverName, account.password);
    m_parts.status->setLatencyIdle(QStringLiteral("..."));
    setPingTarget(hostOf(account.serverAddress), true);
    // The stored address is used as the URL as it stands, without serverUrlFor's port handling.
    m_parts.tradeClient->connectToServer(QUrl(account.serverAddress), quint64(account.login),
                                         account.password, account.serverName);
    emit accountSelected(this->account());
}

void ConnectionFlow::onWebsocketConnected()
{
    // Clearing the flag lets the next drop show Reconnecting again.
    m_reconnectNoticeShown = false;
    setStatus(State::Connected);
}

void ConnectionFlow::onWebsocketClosed()
{
    // A disabled account empties the stores without clearSession, so its symbol order is not
    // saved, and no disconnect sound plays.
    if (SessionFlags::accountDisabled()) {
        m_reconnectNoticeShown = false;
        setStatus(State::Disconnected);
        setSessionActive(false);
        m_parts.positions->clear();
        m_parts.symbols->clear();
        emit accountDisabled();
        return;
    }
    m_parts.sounds->play(SoundEffects::Disconnected);
    // connectionLost is raised only when a session had logged in.
    if (m_sessionActive)
        emit connectionLost();
}

void ConnectionFlow::onWebsocketDisconnectedNotice()
{
    // A stopped worker means the close was ours (Disconnect, time-out): its status stands.
    if (m_parts.status->state() == State::Disconnected || !m_parts.tradeClient->isRunning())
        return;
    // With a known account, only the first notice switches the status to Reconnecting; later
    // notices leave it alone until onWebsocketConnected resets the flag.
    if (m_login > 0 && !m_serverName.isEmpty()) {
        if (!m_reconnectNoticeShown) {
            m_reconnectNoticeShown = true;
            setStatus(State::Reconnecting);
        }
    } else if (!m_reconnectNoticeShown) {
        setStatus(State::Disconnected);
    }
}

void ConnectionFlow::onLoginTimeout()
{
    // The socket opening already shows "connected", so the status text cannot tell
    // whether the login was answered: an attempt times out when it never logged in.
    if (m_parts.tradeClient->isLoggedIn())
        return;
    setStatus(State::LoginTimeout);
    m_parts.status->setLatencyIdle(QStringLiteral("--"));
    // The logout comes before clearing, so the attempt cannot log in late into cleared stores.
    m_parts.tradeClient->logout();
    setSessionActive(false);
    clearSession();
    loadAccountTree();
}

void ConnectionFlow::onPasswordChanged(bool mainPassword, const QString &newPassword)
{
    if (m_login == 0 || newPassword.isEmpty())
        return;
    const bool investorSession = SessionFlags::investor();
    // The saved file is updated for the kind of password that changed: the argument is true when
    // the investor password changed.
    SavedAccountsFile().replacePassword(m_login, m_serverName, !mainPassword, newPassword);
    // Only the password this session logged in with is in the connection and the login file.
    if (mainPassword == investorSession)
        return;
    TradeClient *client = m_parts.tradeClient;
    client->setPassword(newPassword);
    // A password the trader did not save stays off the disk, the new one too.
    if (!m_savedPassword.isEmpty()) {
        m_savedPassword = newPassword;
        const QString folder = AccountPaths::accountFolder(m_serverName, quint64(m_login));
        // The login file is rewritten only when one already exists for the account.
        if (!folder.isEmpty() && LoginFile::read(folder))
            LoginFile::write(folder, m_login, newPassword, client->url().toString());
    }
    LoginDialog *dialog = m_parts.loginDialog;
    dialog->reload();
    // The dialog shows the new password only while it shows this same account.
    if (dialog->currentLogin() == m_login && dialog->serverNameText() == m_serverName)
        dialog->setPassword(newPassword);
}

void ConnectionFlow::onAccountDisabledReported()
{
    logger()->log(QStringLiteral("Terminal"), QStringLiteral("%1 account disabled").arg(m_login));
    m_loginTimeoutTimer->stop();
    m_reconnectNoticeShown = false;
    setStatus(State::Disconnected);
    // Shown as disconnected, so it is: no further pushes refill what is cleared here.
    m_parts.tradeClient->logout();
    setSessionActive(false);
    m_parts.positions->clear();
    m_parts.symbols->clear();
    emit accountDisabled();
}

void ConnectionFlow::onLogin(const QJsonObject &obj)
{
    TradeClient *client = m_parts.tradeClient;
    m_loginTimeoutTimer->stop();
    setStatus(State::Connected);
    m_parts.status->setLoggedIn(true);
    m_parts.sounds->play(SoundEffects::Login);

    // loginStarting fires before the stores are cleared, so listeners see the old contents one
    // last time.
    emit loginStarting();
    m_accountShownSymbols.clear();
    m_parts.positions->clear();
    m_parts.symbols->clear();

    // The session restored is the one that just logged in (not the previous account).
    const qint64 login = JsonRead::toInt64(obj.value(QLatin1String("login")));
    const QString serverName = client->serverName();
    // The login comes from the reply and the server from the client, because m_login still holds
    // the previous account at this point.
    AccountSession::restore(m_parts.window, m_parts.symbols, quint64(login), serverName);
    // If the store is still empty, this only reads the dialog's list; the call 500 ms later tries
    // again.
    applyShownSymbols();

    m_login = login;
    m_accountName = obj.value(QLatin1String("name")).toString();
    m_accountGroup = obj.value(QLatin1String("group")).toString();
    // A currency is a short code; anything else is not shown as one.
    const QString currency = obj.value(QLatin1String("currency")).toString();
    static const QRegularExpression code(QStringLiteral("^[A-Za-z]{1,8}$"));
    // For example, "USD" is kept, while "US$", an empty value or a code of nine letters becomes
    // empty.
    m_accountCurrency = code.match(currency).hasMatch() ? currency : QString();
    m_serverName = serverName;
    m_parts.chartManager->setAccount(quint64(m_login), m_serverName);

    QJsonObject entry;
    entry.insert(QStringLiteral("account"), QString::number(m_login));
    entry.insert(QStringLiteral("server"), client->url().toString());
    entry.insert(QStringLiteral("server_name"), m_serverName);
    entry.insert(QStringLiteral("name"), m_accountName);
    const bool investor = SessionFlags::investor();
    // The password is kept only when the dialog shows this login and its save box is checked.
    const bool savePassword =
        m_parts.loginDialog->currentLogin() == m_login && m_parts.loginDialog->isSavePassword();
    m_savedPassword = savePassword ? client->password() : QString();
    if (savePassword)
        entry.insert(investor ? QStringLiteral("investor_password") : QStringLiteral("master_password"),
                     client->password());
    entry.insert(QStringLiteral("status"), QStringLiteral("online"));
    const SavedAccountsFile accountsFile;
    accountsFile.upsert(entry, investor);
    // Unchecked now means forgotten, whatever was saved before.
    if (!savePassword)
        accountsFile.forgetPasswords(m_login, m_serverName);

    // The session keys must be set before saveSession, which, like clearSession, reads them.
    m_sessionLogin = m_login;
    m_sessionServer = m_serverName;
    m_sessionAddress = client->url().toString();
    saveSession();
    accountsFile.markOnline(m_login, m_serverName);

    QJsonObject refresh;
    refresh.insert(QStringLiteral("req_code"), 4);
    refresh.insert(QStringLiteral("type"), 5);
    refresh.insert(QStringLiteral("login"), m_login);
    refresh.insert(QStringLiteral("is_last"), 1);
    client->sendRequest(refresh);

    // The session turns active only after the accounts file and the session are written; loggedIn
    // then carries the fresh snapshot.
    setSessionActive(true);
    loadAccountTree();
    QTimer::singleShot(500, this, [this] { applyShownSymbols(); });
    emit loggedIn(account());
}

void ConnectionFlow::onLoginFailed()
{
    TradeClient *client = m_parts.tradeClient;
    m_loginTimeoutTimer->stop();
    setStatus(State::LoginFailed);
    m_parts.status->setLatencyIdle(QStringLiteral("--"));
    const QString lastError = client->lastError();
    // A server error text is shown as it stands and then cleared. A disabled account gets its own
    // box and emptied stores. Any other failure reopens the login dialog.
    if (!lastError.isEmpty()) {
        criticalBox(tr("Login Failed"), lastError);
        client->clearLastError();
        setSessionActive(false);
        clearSession();
    } else if (SessionFlags::accountDisabled()) {
        setStatus(State::LoginFailed); // shows "Disabled"
        criticalBox(tr("Account Disabled"),
                    tr("This trading account's group is disabled. Trading is not allowed."));
        emit accountDisabled();
        client->logout();
        setSessionActive(false);
        m_parts.positions->clear();
        m_parts.symbols->clear();
        m_reconnectNoticeShown = false;
        setStatus(State::Disconnected);
        clearSession();
    } else {
        m_parts.sounds->play(SoundEffects::Disconnected);
        criticalBox(tr("Login Failed"),
                    tr("Connecting to trade server failed. Please check your credentials and try again."));
        showLoginDialog();
        setSessionActive(false);
        clearSession();
    }
    // The tree is reloaded whichever of the three cases ran.
    loadAccountTree();
}

void ConnectionFlow::applyShownSymbols()
{
    // The member takes the dialog's list even when the function returns early because the store is
    // still empty.
    m_accountShownSymbols = m_parts.loginDialog->readShownSymbols();
    const QStringList all = m_parts.symbols->allSymbols();
    // Before the symbol list arrives there is nothing to apply, and nothing to write.
    if (all.isEmpty())
        return;
    // The first time an account is used its list is empty, so every symbol is shown and the list
    // is written back. For example, a store holding EURUSD and GBPUSD saves both as shown.
    if (m_accountShownSymbols.isEmpty()) {
        m_accountShownSymbols = all;
        m_parts.loginDialog->writeShownSymbols(m_accountShownSymbols);
    }
    // Any symbol missing from the list is hidden.
    for (const QString &symbol : all)
        m_parts.symbols->setSymbolShown(symbol, m_accountShownSymbols.contains(symbol));
    emit shownSymbolsApplied();
}

void ConnectionFlow::loadAccountTree()
{
    // The tree marks the account by the current account name.
    m_parts.accountTree->loadAccountTree(m_accountName);
}
