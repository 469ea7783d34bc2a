/*
 * Runs the account login dialog: a login box filled from the ACCOUNTS file, a password field, a
 * save check box and a server box that callers fill entry by entry. reload scans the configuration
 * folder, which holds one folder per server with one folder per login, into m_savedAccounts.
 * Picking a login looks up its saved password there by login and server name. m_accountServer and
 * m_keptServer carry the chosen server across repeated clearServers and addServer rounds, so a
 * refreshed list keeps the selection. removeSavedAccount forgets an account in the folders, the
 * ACCOUNTS file and the login box together.
 */
#include "accounts/LoginDialog.h"

#include "accounts/LoginFile.h"
#include "accounts/SavedAccountsFile.h"
#include "accounts/ShownSymbolsFile.h"
#include "data/AccountPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// A remembered login's server name travels with its login box entry.
constexpr int serverNameRole = Qt::UserRole;
// Same role value as serverNameRole, but it is read only from the server box, whose entries carry
// addresses.
constexpr int addressRole = Qt::UserRole;

qint64 loginNumber(const QString &text)
{
    bool ok = false;
    // Trims the text and reads it in base 10. Anything that is not a whole number gives 0, which
    // every caller treats as no login: "  1234 " gives 1234, and "12a" gives 0.
    const qint64 login = text.trimmed().toLongLong(&ok, 10);
    return ok ? login : 0;
}
} // namespace

LoginDialog::LoginDialog(QWidget *parent) : QDialog(parent)
{
    setupForm();
    // reload must come before fillRememberedLogins. Adding the first login entry to the empty box
    // makes it current, which runs on_loginBox_currentIndexChanged, and that slot searches
    // m_savedAccounts.
    reload();
    fillRememberedLogins();
    retranslateUi();

    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, or one at most 1920 pixels wide, the dialog is 500 by 300; wider
    // screens get 600 by 500.
    if (!screen || screen->geometry().width() <= 1920)
        setFixedSize(500, 300);
    else
        setFixedSize(600, 500);
}

void LoginDialog::setupForm()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("headerFrame"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    m_form.pictureLabel = new QLabel(header);
    m_form.pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    m_form.pictureLabel->setPixmap(QIcon(QStringLiteral(":/icon/user.ico")).pixmap(48, 48));
    m_form.pictureLabel->setFixedSize(48, 48);
    m_form.pictureLabel->setScaledContents(true);
    m_form.headerLabel = new QLabel(header);
    m_form.headerLabel->setObjectName(QStringLiteral("headerLabel"));
    QFont headerFont = m_form.headerLabel->font();
    headerFont.setPointSize(10);
    m_form.headerLabel->setFont(headerFont);
    m_form.headerLabel->setWordWrap(true);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 8, 12, 8);
    headerLayout->setSpacing(12);
    headerLayout->addWidget(m_form.pictureLabel);
    headerLayout->addWidget(m_form.headerLabel, 1);

    m_form.loginBox = new QComboBox(this);
    m_form.loginBox->setObjectName(QStringLiteral("loginBox"));
    m_form.loginBox->setEditable(true);
    // The remembered logins come from the ACCOUNTS file only; a typed number is not one.
    m_form.loginBox->setInsertPolicy(QComboBox::NoInsert);
    m_form.passwordLineEdit = new QLineEdit(this);
    m_form.passwordLineEdit->setObjectName(QStringLiteral("passwordLineEdit"));
    m_form.passwordLineEdit->setEchoMode(QLineEdit::Password);
    m_form.saveCheckBox = new QCheckBox(this);
    m_form.saveCheckBox->setObjectName(QStringLiteral("saveCheckBox"));
    m_form.saveCheckBox->setChecked(true);
    m_form.serverBox = new QComboBox(this);
    m_form.serverBox->setObjectName(QStringLiteral("serverBox"));
    // Not editable, so a server can only be one supplied through addServer.
    m_form.serverBox->setEditable(false);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    m_form.loginLabel = new QLabel(this);
    m_form.passwordLabel = new QLabel(this);
    m_form.serverLabel = new QLabel(this);
    grid->addWidget(m_form.loginLabel, 0, 0);
    grid->addWidget(m_form.loginBox, 0, 1);
    grid->addWidget(m_form.passwordLabel, 1, 0);
    grid->addWidget(m_form.passwordLineEdit, 1, 1);
    grid->addWidget(m_form.saveCheckBox, 1, 2);
    grid->addWidget(m_form.serverLabel, 2, 0);
    grid->addWidget(m_form.serverBox, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    m_form.buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_form.buttonBox->setObjectName(QStringLiteral("buttonBox"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addLayout(grid);
    body->addStretch(1);
    body->addWidget(m_form.buttonBox, 0, Qt::AlignRight);
    layout->addLayout(body, 1);

    // OK goes through onOk, which may keep the dialog open; Cancel rejects directly.
    connect(m_form.buttonBox, &QDialogButtonBox::accepted, this, &LoginDialog::onOk);
    connect(m_form.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connects on_loginBox_currentIndexChanged and on_serverBox_activated by the object names set
    // above. If loginBox or serverBox were renamed, the build would still pass but the slots would
    // stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

void LoginDialog::retranslateUi()
{
    setWindowTitle(tr("Trade account login"));
    m_form.headerLabel->setText(tr("Authorization allows to get access to the trade account"));
    m_form.loginLabel->setText(tr("Login:"));
    m_form.passwordLabel->setText(tr("Password:"));
    m_form.saveCheckBox->setText(tr("Save Password"));
    m_form.serverLabel->setText(tr("Server:"));
}

void LoginDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void LoginDialog::fillRememberedLogins()
{
    const QJsonArray accounts = SavedAccountsFile().read();
    for (const QJsonValue &value : accounts) {
        // Each entry shows the "account" text and carries "server_name", so two entries with the
        // same number on different servers stay apart.
        const QJsonObject element = value.toObject();
        m_form.loginBox->addItem(element.value(QLatin1String("account")).toString(),
                                 element.value(QLatin1String("server_name")).toString());
    }
    if (accounts.isEmpty())
        return;

    // The last remembered login is offered first, with its password when one was saved.
    const QJsonObject last = accounts.last().toObject();
    const QString login = last.value(QLatin1String("account")).toString();
    QString password = last.value(QLatin1String("master_password")).toString();
    if (password.isEmpty())
        password = last.value(QLatin1String("investor_password")).toString();
    if (login.isEmpty() || password.isEmpty())
        return;
    // The entry is made current before the password is set. The index change runs the slot, which
    // may clear or replace the password, and the file's password must win.
    m_form.loginBox->setCurrentIndex(m_form.loginBox->count() - 1);
    m_form.passwordLineEdit->setText(password);
    // Matched by the address in the "server" field; this only takes effect when the server box
    // already holds that entry.
    const int server = m_form.serverBox->findData(last.value(QLatin1String("server")).toString(), addressRole,
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (server >= 0)
        m_form.serverBox->setCurrentIndex(server);
}

qint64 LoginDialog::currentLogin() const
{
    return loginNumber(m_form.loginBox->currentText());
}

void LoginDialog::setLogin(qint64 login)
{
    // Only the edit text changes, not the current index, so the password and server are left as
    // they were.
    m_form.loginBox->setEditText(QString::number(login));
}

void LoginDialog::selectAccount(qint64 login, const QString &serverName, const QString &password)
{
    const QString number = QString::number(login);
    int found = -1;
    // Login and server name must both match, so the same number on two servers picks the right
    // entry.
    for (int i = 0; i < m_form.loginBox->count(); ++i) {
        if (m_form.loginBox->itemText(i) == number &&
            m_form.loginBox->itemData(i, serverNameRole).toString() == serverName) {
            found = i;
            break;
        }
    }
    if (found >= 0)
        m_form.loginBox->setCurrentIndex(found);
    else
        setLogin(login);
    // Server and password are set last, so they override whatever the index change put in through
    // the slot.
    setServerName(serverName);
    setPassword(password);
}

QString LoginDialog::password() const
{
    return m_form.passwordLineEdit->text();
}

void LoginDialog::setPassword(const QString &text)
{
    m_form.passwordLineEdit->setText(text);
}

QString LoginDialog::serverNameText() const
{
    return m_form.serverBox->currentText();
}

void LoginDialog::setServerName(const QString &name)
{
    // All three names are set. The name stays the chosen server even while the box does not hold
    // it yet, and addServer selects it once it arrives.
    m_serverName = name;
    m_accountServer = name;
    m_keptServer = name;
    const int index = m_form.serverBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_form.serverBox->setCurrentIndex(index);
}

QString LoginDialog::serverAddressText() const
{
    const QString address = m_form.serverBox->currentData(addressRole).toString();
    // When the current entry has no address, for instance while the box is empty, the last address
    // given to setServerAddress answers instead.
    if (address.isEmpty() && !m_serverAddress.isEmpty())
        return m_serverAddress;
    return address;
}

void LoginDialog::setServerAddress(const QString &address)
{
    m_serverAddress = address;
    const int index =
        m_form.serverBox->findData(address, addressRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_form.serverBox->setCurrentIndex(index);
        // The matched entry's name becomes the kept server, so a later refresh selects it again by
        // name.
        m_keptServer = m_form.serverBox->itemText(index);
    }
}

void LoginDialog::addServer(const QString &name, const QString &address)
{
    // Called once per server during a refresh. The first entry added to an empty box becomes
    // current by itself, and the lines below may move the selection at every call.
    m_form.serverBox->addItem(name, address);
    // The directory is refreshed every few seconds; a server picked before stays picked.
    if (!m_keptServer.isEmpty()) {
        const int kept = m_form.serverBox->findText(m_keptServer, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (kept >= 0) {
            m_form.serverBox->setCurrentIndex(kept);
            return;
        }
    }
    // Otherwise the chosen saved account's server is selected. Say nothing is kept and login 1234
    // is saved on server S: adding R finds neither S nor the fallback, so the selection is cleared
    // to -1; adding S afterwards selects it.
    const SavedAccount *account = chosenAccount();
    if (!account)
        return;
    int index = m_form.serverBox->findText(account->serverName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        // The broker names its demo server with varying capitals; any spelling of the name counts.
        index = m_form.serverBox->findText(fallbackServerName(), Qt::MatchFixedString);
    m_form.serverBox->setCurrentIndex(index);
}

void LoginDialog::clearServers()
{
    // The current name is kept before clearing, so the addServer calls that follow can select it
    // again; an empty box leaves the earlier kept name alone.
    const QString current = m_form.serverBox->currentText();
    if (!current.isEmpty())
        m_keptServer = current;
    m_form.serverBox->clear();
}

bool LoginDialog::isSavePassword() const
{
    return m_form.saveCheckBox->isChecked();
}

void LoginDialog::reload()
{
    m_savedAccounts.clear();
    // The layout is <config>/<server>/<login>. Both levels list folders, hidden ones too, sorted
    // by name with case ignored, so the saved list comes out in that order.
    const QDir config(AccountPaths::configFolder());
    const QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    for (const QString &server : config.entryList(filters, order)) {
        const QDir serverDir(config.filePath(server));
        for (const QString &folder : serverDir.entryList(filters, order)) {
            // Folder "0123" reads as 123, which prints as "123", so it is skipped; "abc" gives 0
            // and is skipped too.
            const qint64 login = loginNumber(folder);
            // Only the folder names this program writes: a number it can form again.
            if (login == 0 || QString::number(login) != folder)
                continue;
            const std::optional<LoginFile::Content> content = LoginFile::read(serverDir.filePath(folder));
            // A login folder whose login file cannot be read is left out of the list.
            if (!content)
                continue;
            m_savedAccounts.append({login, content->password, server, content->serverAddress});
        }
    }
}

bool LoginDialog::removeSavedAccount(const QString &serverName, qint64 login)
{
    const auto matches = [&](const SavedAccount &a) {
        return a.login == login && a.serverName == serverName;
    };
    const int before = m_savedAccounts.size();
    // Every entry with this login and server is dropped. When none was there, the call returns
    // false and touches nothing on disk.
    m_savedAccounts.erase(std::remove_if(m_savedAccounts.begin(), m_savedAccounts.end(), matches),
                          m_savedAccounts.end());
    if (m_savedAccounts.size() == before)
        return false;
    // A folder path is built from the server name only when AccountPaths::checkSegment accepts it.
    if (AccountPaths::checkSegment(serverName, "server")) {
        QDir folder(AccountPaths::configFolder() + QLatin1Char('/') + serverName + QLatin1Char('/') +
                    QString::number(login));
        // A partial removal only logs a warning; the check at the end decides the result.
        if (folder.exists() && !folder.removeRecursively())
            qWarning() << "Could not remove the account folder" << folder.path() << "completely";
    }
    // Forgotten in ACCOUNTS too, or the next start would log in to it again
    // and recreate its folder.
    SavedAccountsFile().remove(login, serverName);
    const QString number = QString::number(login);
    // The loop walks from the end, so removing an entry does not shift the indexes still to be
    // visited.
    for (int i = m_form.loginBox->count() - 1; i >= 0; --i) {
        if (m_form.loginBox->itemText(i) == number &&
            m_form.loginBox->itemData(i, serverNameRole).toString() == serverName)
            m_form.loginBox->removeItem(i);
    }
    reload();
    // A folder that could not be removed shows up again: then the account is not forgotten.
    return !findSavedAccount(login, serverName);
}

QString LoginDialog::accountFolder() const
{
    const QString server = serverNameText();
    // An empty or rejected server name gives an empty path, which writeShownSymbols skips.
    if (server.isEmpty() || !AccountPaths::checkSegment(server, "server"))
        return QString();
    // This is the same <config>/<server>/<login> layout that reload reads.
    return AccountPaths::configFolder() + QLatin1Char('/') + server + QLatin1Char('/') +
           QString::number(currentLogin());
}

QStringList LoginDialog::readShownSymbols() const
{
    return ShownSymbolsFile::read(accountFolder());
}

void LoginDialog::writeShownSymbols(const QStringList &list)
{
    const QString folder = accountFolder();
    if (!folder.isEmpty())
        ShownSymbolsFile::write(folder, list);
}

void LoginDialog::onOk()
{
    // If any field is empty, the dialog stays open and shows no message.
    if (m_form.loginBox->currentText().isEmpty() || password().isEmpty() || serverNameText().isEmpty())
        return;
    accept();
}

void LoginDialog::on_loginBox_currentIndexChanged(int index)
{
    // An index of -1 arrives when the box is cleared or its current entry is removed.
    if (index < 0 || index >= m_form.loginBox->count())
        return;
    const qint64 login = loginNumber(m_form.loginBox->itemText(index));
    const QString server = m_form.loginBox->itemData(index, serverNameRole).toString();
    // The entry's server becomes both the account server and the kept server, so later server
    // refreshes select it.
    m_accountServer = server;
    m_keptServer = server;
    // Entries are matched by login and server, never by position: the login box
    // follows the ACCOUNTS file, the saved accounts the folders.
    if (const SavedAccount *account = findSavedAccount(login, server)) {
        setPassword(account->password);
        selectServerByName(account->serverName);
    } else {
        // Never leave another account's password in the box.
        m_form.passwordLineEdit->clear();
        selectServerByName(server);
    }
}

void LoginDialog::on_serverBox_activated(int index)
{
    // activated comes only from the user's own choice, not from setCurrentIndex, so only a server
    // the user picked is kept this way.
    m_keptServer = m_form.serverBox->itemText(index);
}

void LoginDialog::selectServerByName(const QString &name)
{
    // A name not in the box gives -1, which leaves no server selected.
    m_form.serverBox->setCurrentIndex(
        m_form.serverBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

const SavedAccount *LoginDialog::findSavedAccount(qint64 login, const QString &serverName) const
{
    for (const SavedAccount &account : m_savedAccounts) {
        // The returned pointer points into m_savedAccounts and is valid only until reload or
        // removeSavedAccount changes the vector.
        if (account.login == login && account.serverName == serverName)
            return &account;
    }
    return nullptr;
}

const SavedAccount *LoginDialog::chosenAccount() const
{
    const qint64 login = currentLogin();
    // A login of 0, meaning empty or not a number, has no saved account.
    if (login == 0)
        return nullptr;
    if (!m_accountServer.isEmpty())
        return findSavedAccount(login, m_accountServer);
    // A typed login with no server named yet: the first saved account with that number.
    for (const SavedAccount &account : m_savedAccounts) {
        if (account.login == login)
            return &account;
    }
    return nullptr;
}
