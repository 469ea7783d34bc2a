/*
 * Lets the logged-in user replace the main or the read-only password by posting a JSON update to
 * the account service on the trade server's host. The constructor builds the widgets and wires OK
 * and Cancel. onOK checks the form against the trade client's current password, records what it
 * sends, starts a single-shot timer and posts. Whichever of onfinish or requestTimeout comes first
 * ends the request: both go through m_reply, which holds the one pending reply, so the later one
 * finds nothing to act on. On success passwordChanged is emitted before the user is told.
 */
#include "accounts/ChangePasswordDlg.h"

#include "BuildConfig.h"
#include "net/MessageLimits.h"
#include "net/TradeClient.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTimer>

ChangePasswordDlg::ChangePasswordDlg(TradeClient *tradeClient, QWidget *parent)
    : QDialog(parent), m_tradeClient(tradeClient), m_requestTimer(new QTimer(this)),
      m_accountPort(BuildConfig::accountPort)
{
    // setupForm must run before retranslateUi, which writes texts into the widgets and combo
    // entries that setupForm creates.
    setupForm();
    retranslateUi();
    m_requestTimer->setObjectName(QStringLiteral("requestTimer"));
    m_requestTimer->setSingleShot(true);
    // A request may wait requestTimeoutMs, 10000 ms, before requestTimeout abandons it.
    m_requestTimer->setInterval(requestTimeoutMs);
    connect(m_requestTimer, &QTimer::timeout, this, &ChangePasswordDlg::requestTimeout);
    connect(m_ui.btnOK, &QPushButton::clicked, this, &ChangePasswordDlg::onOK);
    connect(m_ui.btnCancel, &QPushButton::clicked, this, &ChangePasswordDlg::onCancel);
}

void ChangePasswordDlg::setupForm()
{
    setObjectName(QStringLiteral("ChangePasswordDlg"));
    setFixedSize(356, 200);

    m_ui.cmbPasswordType = new QComboBox(this);
    m_ui.cmbPasswordType->setObjectName(QStringLiteral("cmbPasswordType"));
    // Two entries, main then read-only; their words are set with the other texts.
    m_ui.cmbPasswordType->addItems({QString(), QString()});
    m_ui.cmbPasswordType->setCurrentIndex(0);
    // Passwords are never shown on screen.
    auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    m_ui.txtMain = makeEdit("txtMain");
    m_ui.txtNew1 = makeEdit("txtNew1");
    m_ui.txtNew2 = makeEdit("txtNew2");
    m_ui.btnOK = new QPushButton(this);
    m_ui.btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is triggered by Enter in any of the password fields.
    m_ui.btnOK->setDefault(true);
    m_ui.btnCancel = new QPushButton(this);
    m_ui.btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *form = new QFormLayout(this);
    form->addRow(m_ui.cmbPasswordType);
    m_ui.mainCaption = new QLabel(this);
    m_ui.newCaption = new QLabel(this);
    m_ui.confirmCaption = new QLabel(this);
    form->addRow(m_ui.mainCaption, m_ui.txtMain);
    form->addRow(m_ui.newCaption, m_ui.txtNew1);
    form->addRow(m_ui.confirmCaption, m_ui.txtNew2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ui.btnOK);
    buttons->addWidget(m_ui.btnCancel);
    form->addRow(buttons);
}

void ChangePasswordDlg::retranslateUi()
{
    setWindowTitle(tr("Change Password"));
    // Index 0 must stay the main password: onOK takes currentIndex() == 0 to mean main.
    m_ui.cmbPasswordType->setItemText(0, tr("Main Password"));
    m_ui.cmbPasswordType->setItemText(1, tr("Read-Only Password"));
    m_ui.mainCaption->setText(tr("Main Password:"));
    m_ui.newCaption->setText(tr("New Password:"));
    m_ui.confirmCaption->setText(tr("Confirm Password:"));
    m_ui.btnOK->setText(tr("OK"));
    m_ui.btnCancel->setText(tr("Cancel"));
}

void ChangePasswordDlg::changeEvent(QEvent *event)
{
    // Every text is rebuilt when the application language changes; the base class still gets the
    // event afterwards.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void ChangePasswordDlg::clearFields()
{
    m_ui.txtMain->clear();
    m_ui.txtNew1->clear();
    m_ui.txtNew2->clear();
}

QUrl ChangePasswordDlg::updateUrl(const QString &tradeServerUrl, int port)
{
    QString host = tradeServerUrl;
    host.remove(QStringLiteral("ws://"));
    host = host.section(QLatin1Char(':'), 0, 0);
    return QUrl(QStringLiteral("http://%1:%2/account/update").arg(host).arg(port));
}

QByteArray ChangePasswordDlg::requestBody(bool mainPassword, const QString &newPassword, qint64 login)
{
    QJsonObject body;
    // Only one of the two password keys is sent, chosen by mainPassword; dealer carries the login
    // and manager_login is a fixed value.
    body.insert(mainPassword ? QStringLiteral("master_password") : QStringLiteral("investor_password"),
                newPassword);
    body.insert(QStringLiteral("dealer"), login);
    body.insert(QStringLiteral("manager_login"), 1000);
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

void ChangePasswordDlg::box(bool critical, const QString &title, const QString &text)
{
    // Static message boxes with no parent: each call blocks in its own event loop until the user
    // closes it.
    if (critical)
        QMessageBox::critical(nullptr, title, text);
    else
        QMessageBox::information(nullptr, title, text);
}

void ChangePasswordDlg::onOK()
{
    // A request is still pending, so a second click must not start another one.
    if (!m_reply.isNull())
        return;
    const QString current = m_ui.txtMain->text();
    const QString newPassword = m_ui.txtNew1->text();
    const QString confirmation = m_ui.txtNew2->text();
    const bool mainPassword = m_ui.cmbPasswordType->currentIndex() == 0;
    // The current main password must match what the trade client holds, whichever password type is
    // being changed.
    if (current != m_tradeClient->password()) {
        box(true, tr("Change Password"), tr("Main password is not correct!"));
        return;
    }
    // The checks run in order and stop at the first failure. With the main password right and both
    // new fields empty, the two fields still match, so it is the empty check that refuses them.
    if (newPassword != confirmation) {
        box(true, tr("Change Password"), tr("New password does not match!"));
        return;
    }
    if (newPassword.isEmpty()) {
        box(true, tr("Change Password"), tr("New password can not be empty!"));
        return;
    }
    // The login file separates its fields with ";" and keeps one line: a password holding
    // either could be changed at the server but never saved, and the next login would fail.
    if (newPassword.contains(QLatin1Char(';')) || newPassword.contains(QLatin1Char('\n')) ||
        newPassword.contains(QLatin1Char('\r'))) {
        box(true, tr("Change Password"), tr("New password can not contain \";\" or line breaks!"));
        return;
    }

    // Each manager serves one request.
    auto *manager = new QNetworkAccessManager(this);
    connect(manager, &QNetworkAccessManager::finished, this, &ChangePasswordDlg::onfinish);
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkRequest request(updateUrl(m_tradeClient->url().toString(), m_accountPort));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Saved for onfinish, so the signal reports what was sent even if the type or the fields are
    // edited while waiting.
    m_sentMain = mainPassword;
    m_sentPassword = newPassword;
    // The timer starts and OK is disabled before the post, so the form stays locked for the whole
    // time a reply can arrive.
    m_requestTimer->start();
    m_ui.btnOK->setEnabled(false);
    m_reply = manager->post(request, requestBody(mainPassword, newPassword, qint64(m_tradeClient->login())));
    // The reply gets the account reply byte limit right after post, before control returns to the
    // event loop and any data can be read.
    MessageLimits::limitReply(m_reply.data(), MessageLimits::accountReplyBytes);
}

void ChangePasswordDlg::onCancel()
{
    // Only hides the dialog: a pending request keeps running, and its result still reaches
    // onfinish with the fields as they were left.
    hide();
}

void ChangePasswordDlg::requestTimeout()
{
    m_requestTimer->stop();
    if (QNetworkReply *reply = m_reply.data()) {
        // m_reply is cleared before abort because abort emits finished at once. onfinish then sees
        // a reply that is no longer m_reply and returns without a second message.
        m_reply.clear();
        reply->abort();
    }
    m_ui.btnOK->setEnabled(true);
    box(true, tr("Demo Account"), tr("Server is not unreachable"));
}

void ChangePasswordDlg::onfinish(QNetworkReply *rep)
{
    // The reply is deleted later on every path, including the abandoned one.
    rep->deleteLater();
    if (rep != m_reply.data())
        return; // abandoned after a time-out
    m_reply.clear();
    m_requestTimer->stop();
    m_ui.btnOK->setEnabled(true);
    // Any network error, or an HTTP error status, gives the same message and leaves the typed
    // passwords in place for another try.
    if (rep->error() != QNetworkReply::NoError) {
        box(true, tr("Change Password"), tr("Error occured!"));
        return;
    }
    // Before the box: what remembers the password must not wait on the user, and the
    // passwords leave the form before anyone reads the news.
    emit passwordChanged(m_sentMain, m_sentPassword);
    // The copy of the password is dropped once it has been delivered, so the dialog keeps no new
    // password after success.
    m_sentPassword.clear();
    clearFields();
    box(false, tr("Change Password"), tr("Password changed successfully!"));
    // Nothing is left to do in the form once the news is read.
    hide();
}
