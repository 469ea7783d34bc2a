/*
 * Registers a demo account. The form collects name, e-mail, phone, leverage and deposit;
 * on_Register turns them into a Registration with two generated passwords and posts it as JSON to
 * the account service on the chosen server's host. As in the password dialog, m_reply holds the
 * single pending reply and a single-shot timer abandons it; onfinish and requestTimeout both clear
 * m_reply, so only the first of them acts. A successful answer fills the details panel and the
 * clipboard text, and on_Logout hands the new login to relogin listeners. prepareForm resets the
 * form with a fresh server list.
 */
#include "accounts/OpenDemoDlg.h"

#include "BuildConfig.h"
#include "base/JsonText.h"
#include "net/MessageLimits.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// prepareForm preselects this entry when the server list holds one with exactly this name and
// case.
const char *kDemoServer = "Zelvant Demo Server 2";
} // namespace

OpenDemoDlg::OpenDemoDlg(QWidget *parent)
    : QDialog(parent), m_requestTimer(new QTimer(this)), m_accountPort(BuildConfig::accountPort)
{
    setupForm();
    retranslateUi();
    m_requestTimer->setObjectName(QStringLiteral("requestTimer"));
    m_requestTimer->setSingleShot(true);
    m_requestTimer->setInterval(requestTimeoutMs);
    connect(m_requestTimer, &QTimer::timeout, this, &OpenDemoDlg::requestTimeout);
    connect(m_ui.btnRegister, &QPushButton::clicked, this, &OpenDemoDlg::on_Register);
    connect(m_ui.btnCopy, &QPushButton::clicked, this, &OpenDemoDlg::on_Copy);
    connect(m_ui.btnLogout, &QPushButton::clicked, this, &OpenDemoDlg::on_Logout);
    // The form starts with an empty server list; the servers arrive through a later prepareForm
    // call.
    prepareForm({});
}

void OpenDemoDlg::setupForm()
{
    setObjectName(QStringLiteral("OpenDemoDlg"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Screens wider than 1920 pixels get a height of 650, others 700; the width is 500 either way.
    setFixedSize(500, screen && screen->geometry().width() > 1920 ? 650 : 700);

    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    m_ui.iconLabel_2 = new QLabel(this);
    named(m_ui.iconLabel_2, "iconLabel_2");
    m_ui.iconLabel_2->setFixedSize(64, 64);
    m_ui.iconLabel_2->setStyleSheet(QStringLiteral("border-image: url(:/icon/zelvant.ico);"));
    auto *title = m_ui.title = new QLabel(this);
    QFont titleFont = title->font();
    titleFont.setPointSize(11);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    m_ui.cbServer = new QComboBox(this);
    named(m_ui.cbServer, "cbServer");
    m_ui.txtFirstName = new QLineEdit(this);
    named(m_ui.txtFirstName, "txtFirstName");
    m_ui.txtLastName = new QLineEdit(this);
    named(m_ui.txtLastName, "txtLastName");
    m_ui.txtEmail = new QLineEdit(this);
    named(m_ui.txtEmail, "txtEmail");
    m_ui.txtPhoneNumber = new QLineEdit(this);
    named(m_ui.txtPhoneNumber, "txtPhoneNumber");
    m_ui.cbLeverage = new QComboBox(this);
    named(m_ui.cbLeverage, "cbLeverage");
    // leverageOf reads the number after the colon, so these items must keep the "1:N" form.
    m_ui.cbLeverage->addItems({"1:100", "1:200", "1:300", "1:400", "1:500"});
    m_ui.cbDeposit = new QComboBox(this);
    named(m_ui.cbDeposit, "cbDeposit");
    // depositOf removes "USD" and reads the rest, so these items must keep the "N USD" form.
    m_ui.cbDeposit->addItems({"5000 USD", "10000 USD", "25000 USD", "50000 USD", "100000 USD"});
    m_ui.chk_Agree = new QCheckBox(this);
    named(m_ui.chk_Agree, "chk_Agree");
    auto *agreeText = m_ui.agreeText = new QLabel(this);
    agreeText->setWordWrap(true);
    m_ui.btnRegister = new QPushButton(this);
    named(m_ui.btnRegister, "btnRegister");
    m_ui.txtWait = new QLabel(this);
    named(m_ui.txtWait, "txtWait");
    m_ui.txtWait->setAlignment(Qt::AlignCenter);

    m_ui.grpDetails = new QFrame(this);
    named(m_ui.grpDetails, "grpDetails");
    m_ui.grpDetails->setFrameShape(QFrame::StyledPanel);
    m_ui.lblLogin = new QLabel(m_ui.grpDetails);
    named(m_ui.lblLogin, "lblLogin");
    m_ui.lblPassword = new QLabel(m_ui.grpDetails);
    named(m_ui.lblPassword, "lblPassword");
    m_ui.lblPassword1 = new QLabel(m_ui.grpDetails);
    named(m_ui.lblPassword1, "lblPassword1");
    m_ui.lblServerName = new QLabel(m_ui.grpDetails);
    named(m_ui.lblServerName, "lblServerName");
    for (QLabel *value : {m_ui.lblLogin, m_ui.lblPassword, m_ui.lblPassword1, m_ui.lblServerName}) {
        value->setTextFormat(Qt::PlainText); // the servers' texts
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    auto *details = new QFormLayout(m_ui.grpDetails);
    const auto caption = [](QWidget *parent) { return new QLabel(parent); };
    details->addRow(m_ui.loginCaption = caption(m_ui.grpDetails), m_ui.lblLogin);
    details->addRow(m_ui.passwordCaption = caption(m_ui.grpDetails), m_ui.lblPassword);
    details->addRow(m_ui.readOnlyPasswordCaption = caption(m_ui.grpDetails), m_ui.lblPassword1);
    details->addRow(m_ui.serverNameCaption = caption(m_ui.grpDetails), m_ui.lblServerName);
    m_ui.btnCopy = new QPushButton(this);
    named(m_ui.btnCopy, "btnCopy");
    m_ui.btnLogout = new QPushButton(this);
    named(m_ui.btnLogout, "btnLogout");

    auto *fields = new QFormLayout;
    fields->addRow(m_ui.cbServer);
    fields->addRow(m_ui.firstNameCaption = caption(this), m_ui.txtFirstName);
    fields->addRow(m_ui.lastNameCaption = caption(this), m_ui.txtLastName);
    fields->addRow(m_ui.emailCaption = caption(this), m_ui.txtEmail);
    fields->addRow(m_ui.phoneCaption = caption(this), m_ui.txtPhoneNumber);
    fields->addRow(m_ui.leverageCaption = caption(this), m_ui.cbLeverage);
    fields->addRow(m_ui.depositCaption = caption(this), m_ui.cbDeposit);
    auto *agree = new QHBoxLayout;
    agree->addWidget(m_ui.chk_Agree);
    agree->addWidget(agreeText, 1);
    fields->addRow(m_ui.acceptCaption = caption(this), agree);

    auto *resultButtons = new QHBoxLayout;
    resultButtons->addWidget(m_ui.btnCopy);
    resultButtons->addWidget(m_ui.btnLogout);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ui.iconLabel_2, 0, Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addLayout(fields);
    layout->addWidget(m_ui.btnRegister);
    layout->addWidget(m_ui.txtWait);
    layout->addWidget(m_ui.grpDetails);
    layout->addLayout(resultButtons);
    layout->addStretch(1);
}

void OpenDemoDlg::retranslateUi()
{
    setWindowTitle(tr("Open demo account"));
    m_ui.title->setText(tr("Create a Demo Account"));
    m_ui.firstNameCaption->setText(tr("First Name:"));
    m_ui.lastNameCaption->setText(tr("LastName:"));
    m_ui.emailCaption->setText(tr("Email:"));
    m_ui.phoneCaption->setText(tr("Phone Number:"));
    m_ui.leverageCaption->setText(tr("Leverage:"));
    m_ui.depositCaption->setText(tr("Deposit:"));
    m_ui.acceptCaption->setText(tr("Accept"));
    m_ui.agreeText->setText(tr("I accept Terms & Conditions for Opening This Demo Account"));
    m_ui.btnRegister->setText(tr("Register"));
    m_ui.loginCaption->setText(tr("Login:"));
    m_ui.passwordCaption->setText(tr("Main Password:"));
    m_ui.readOnlyPasswordCaption->setText(tr("Read-Only Password:"));
    m_ui.serverNameCaption->setText(tr("ServerName:"));
    m_ui.btnCopy->setText(tr("Copy To Clipboard"));
    m_ui.btnLogout->setText(tr("Proceed to Login"));
    // The wait text depends on the state, so it is set again here in the new language.
    setWaitState(m_waitState);
}

void OpenDemoDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void OpenDemoDlg::setWaitState(WaitState state)
{
    m_waitState = state;
    // Processing and Failed show a message and Cleared empties the label; showing or hiding the
    // label is left to the callers.
    switch (state) {
    case WaitState::Processing:
        m_ui.txtWait->setText(tr("Please waitting while processing..."));
        break;
    case WaitState::Failed:
        m_ui.txtWait->setText(tr("Can not create demo account!"));
        break;
    case WaitState::Cleared:
        m_ui.txtWait->clear();
        break;
    }
}

void OpenDemoDlg::prepareForm(const BrokerServerList &servers)
{
    m_ui.cbServer->clear();
    // Each server entry carries its address as data, which on_Register reads as the target of the
    // request.
    for (const BrokerServer &server : servers)
        m_ui.cbServer->addItem(server.name, server.address);
    const int demo =
        m_ui.cbServer->findText(QLatin1String(kDemoServer), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (demo >= 0)
        m_ui.cbServer->setCurrentIndex(demo);
    // Index 0 selects 5000 USD and 1:100.
    m_ui.cbDeposit->setCurrentIndex(0);
    m_ui.cbLeverage->setCurrentIndex(0);
    for (QLineEdit *edit : {m_ui.txtFirstName, m_ui.txtLastName, m_ui.txtEmail, m_ui.txtPhoneNumber})
        edit->clear();
    m_ui.chk_Agree->setChecked(false);
    // The result panel and its buttons stay hidden until onfinish shows them; only Register is
    // visible.
    m_ui.grpDetails->hide();
    m_ui.txtWait->hide();
    m_ui.btnCopy->hide();
    m_ui.btnLogout->hide();
    m_ui.btnRegister->show();
}

QUrl OpenDemoDlg::createUrl(const QString &serverAddress, int port)
{
    // Keeps the text before the first colon: an address "h:443" gives host h, and the request goes
    // to the account port instead.
    const QString host = serverAddress.section(QLatin1Char(':'), 0, 0);
    return QUrl(QStringLiteral("http://%1:%2/account/create").arg(host).arg(port));
}

QByteArray OpenDemoDlg::requestBody(const Registration &registration)
{
    QJsonObject body;
    // The two names are joined by one space into a single field; the texts are sent as typed, not
    // trimmed.
    body.insert(QStringLiteral("name"),
                QString(registration.firstName + QLatin1Char(' ') + registration.lastName));
    body.insert(QStringLiteral("email"), registration.email);
    body.insert(QStringLiteral("phone"), registration.phone);
    body.insert(QStringLiteral("leverage"), registration.leverage);
    body.insert(QStringLiteral("master_password"), registration.mainPassword);
    body.insert(QStringLiteral("investor_password"), registration.readOnlyPassword);
    body.insert(QStringLiteral("amount"), registration.amount);
    body.insert(QStringLiteral("group"), QStringLiteral("demo"));
    body.insert(QStringLiteral("manager_login"), 1000);
    // leverage and amount are sent as numbers; group and manager_login are the same for every demo
    // request.
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QString OpenDemoDlg::generatePassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString password;
    // Builds five characters, each picked from the 62 letters and digits by the generator's value
    // modulo 62. For example, a value of 65 gives index 3, which is "D".
    for (int i = 0; i < 5; ++i)
        password.append(alphabet.at(int(QRandomGenerator::global()->generate() % 62)));
    return password;
}

int OpenDemoDlg::leverageOf(const QString &choice)
{
    // "1:300" gives 300; text without a colon gives an empty section and so 0.
    return choice.section(QLatin1Char(':'), 1).toInt();
}

int OpenDemoDlg::depositOf(const QString &choice)
{
    QString amount = choice;
    // For "25000 USD", removing "USD" leaves "25000 ", which is trimmed to "25000" and gives
    // 25000.
    return amount.remove(QStringLiteral("USD")).simplified().toInt();
}

void OpenDemoDlg::refuse(const QString &text)
{
    QMessageBox::critical(nullptr, tr("Demo Account"), text);
}

void OpenDemoDlg::on_Register()
{
    // While a request is pending, further clicks are ignored.
    if (!m_reply.isNull())
        return;
    // The checks run in this order and stop at the first failure, which refuse reports in a
    // critical box.
    if (m_ui.cbServer->currentIndex() < 0)
        return refuse(tr("Server is not available"));
    if (m_ui.cbDeposit->currentIndex() < 0)
        return refuse(tr("Deposit is not available"));
    if (m_ui.cbLeverage->currentIndex() < 0)
        return refuse(tr("Leverage is not available"));
    if (!m_ui.chk_Agree->isChecked())
        return refuse(tr("Please check accept button"));
    // simplified() makes a field holding only spaces count as empty.
    if (m_ui.txtFirstName->text().simplified().isEmpty())
        return refuse(tr("Please input first name correctly"));
    if (m_ui.txtLastName->text().simplified().isEmpty())
        return refuse(tr("Please input last name correctly"));
    if (m_ui.txtEmail->text().simplified().isEmpty())
        return refuse(tr("Please input email correctly"));
    if (m_ui.txtPhoneNumber->text().simplified().isEmpty())
        return refuse(tr("Please input phone number correctly"));

    m_registration.firstName = m_ui.txtFirstName->text();
    m_registration.lastName = m_ui.txtLastName->text();
    m_registration.email = m_ui.txtEmail->text();
    m_registration.phone = m_ui.txtPhoneNumber->text();
    m_registration.leverage = leverageOf(m_ui.cbLeverage->currentText());
    m_registration.amount = depositOf(m_ui.cbDeposit->currentText());
    // The server name is kept for the details panel and for relogin; the address is the current
    // entry's data.
    m_serverName = m_ui.cbServer->currentText();
    m_serverAddress = m_ui.cbServer->currentData().toString();
    // Both passwords are made here and sent; what the details panel shows comes from the server's
    // answer.
    m_registration.mainPassword = generatePassword();
    m_registration.readOnlyPassword = generatePassword();

    setWaitState(WaitState::Processing);
    m_ui.txtWait->show();
    // Register stays hidden while waiting; requestTimeout shows it again.
    m_ui.btnRegister->hide();

    auto *manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &OpenDemoDlg::onfinish);
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkRequest request(createUrl(m_serverAddress, m_accountPort));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The timer starts just before the post, so every request is bounded by requestTimeoutMs.
    m_requestTimer->start();
    m_reply = manager->post(request, requestBody(m_registration));
    MessageLimits::limitReply(m_reply.data(), MessageLimits::accountReplyBytes);
}

void OpenDemoDlg::onfinish(QNetworkReply *rep)
{
    // The reply is deleted later on every path, including replies abandoned by requestTimeout.
    rep->deleteLater();
    if (rep != m_reply.data())
        return; // abandoned after a time-out
    m_reply.clear();
    m_requestTimer->stop();
    // The body is read before the error check, so m_answerText holds the server's text even for a
    // failed request.
    m_answerText = QString::fromUtf8(rep->readAll());
    if (rep->error() != QNetworkReply::NoError) {
        // On failure only the wait text changes; the Register button stays hidden.
        setWaitState(WaitState::Failed);
        return;
    }
    m_ui.txtWait->hide();
    m_ui.btnCopy->show();
    m_ui.btnLogout->show();
    m_ui.grpDetails->show();

    QString error;
    const QJsonDocument document = JsonText::parse(m_answerText.toUtf8(), &error);
    if (error.isEmpty() && !document.isObject())
        return;
    const QJsonObject answer = document.object();
    // A missing field shows as 0 or an empty string in the panel.
    m_login = answer.value(QLatin1String("login")).toInt();
    m_mainPassword = answer.value(QLatin1String("master_password")).toString();
    m_readOnlyPassword = answer.value(QLatin1String("investor_password")).toString();
    m_ui.lblLogin->setText(QString::number(m_login));
    m_ui.lblPassword->setText(m_mainPassword);
    m_ui.lblPassword1->setText(m_readOnlyPassword);
    m_ui.lblServerName->setText(m_serverName);
    // Both passwords go into one multi-argument arg, which fills %2 and %3 in a single pass, so a
    // "%" inside the first password is not replaced again. Login 123 with passwords a and b gives
    // "{Login: 123, Main Password: a, Investor Password: b}".
    m_copyText = QStringLiteral("{Login: %1, Main Password: %2, Investor Password: %3}")
                     .arg(m_login)
                     .arg(m_mainPassword, m_readOnlyPassword);
}

void OpenDemoDlg::requestTimeout()
{
    m_requestTimer->stop();
    if (QNetworkReply *reply = m_reply.data()) {
        // m_reply is cleared before abort because abort emits finished at once, and onfinish must
        // then find nothing to act on.
        m_reply.clear();
        reply->abort();
    }
    setWaitState(WaitState::Cleared);
    // Register comes back so the user can try again.
    m_ui.btnRegister->show();
    QMessageBox::critical(nullptr, tr("Demo Account"), tr("No connection with Server"));
}

void OpenDemoDlg::on_Copy()
{
    // With no clipboard, nothing is copied; before a successful answer the copied text is empty.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_copyText);
}

void OpenDemoDlg::on_Logout()
{
    // relogin is emitted only while the server the account was made on is still in the server
    // list; otherwise the click does nothing.
    if (m_ui.cbServer->findText(m_serverName, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        emit relogin(m_login, m_mainPassword, m_serverName);
}
