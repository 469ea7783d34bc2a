/*
 * Serves two HTTP JSON endpoints, one that opens a demo account and one that changes an account's
 * passwords. Each handler parses and checks the request body itself, answering 400 with a message
 * for the first bad value. Only then does it hand the registry work to MainThreadBridge::call,
 * answering 503 when call returns false. Results come back through shared_ptr captures, because
 * the lambda is copied into the bridge. The handler reads them right after call returns, so it
 * relies on call having run the lambda by then.
 */
#include "server/AccountService.h"

#include "server/AccountRegistry.h"
#include "server/HttpJson.h"
#include "server/JsonFields.h"
#include "server/MainThreadBridge.h"

#include <QDebug>
#include <QJsonArray>
#include <cmath>
#include <memory>

using JsonFields::Presence;

namespace {

// Text someone can read and type: no control or format characters (zero-width ones among them),
// no line or paragraph separators, no lone halves of a surrogate pair, nothing unassigned or
// private. Spaces are fine.
bool printable(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        uint code = text.at(i).unicode();
        // A valid surrogate pair is combined into one code point, so characters outside the BMP
        // are judged by their own category; an unpaired surrogate fails at once.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(code)) {
            return false;
        }
        // Only these categories are refused; letters, marks, digits, punctuation, symbols and
        // space separators all pass.
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

// A password the account store can keep and a login dialog can type.
bool acceptablePassword(const QString &password)
{
    // Length counts UTF-16 units, so a character outside the BMP uses two of kMaxPasswordLength.
    // Passwords are not simplified, so leading and inner spaces are kept as typed.
    return !password.isEmpty() && password.size() <= AccountService::kMaxPasswordLength &&
           printable(password);
}

// An optional text field; the error names the field when it is not short printable text.
bool optionalText(const QJsonObject &body, const QString &key, int maxLength, QString &value, QString &error)
{
    const Presence presence = JsonFields::text(body, key, value);
    // Printability is checked on the raw text, so a tab inside the value fails even though
    // simplified() would turn it into a space. The length limit applies after simplification: "  a
    // b " counts as 3 characters and is stored as "a b".
    if (presence == Presence::Invalid || !printable(value) || value.simplified().size() > maxLength) {
        error =
            QStringLiteral("\"%1\" must be printable text of at most %2 characters").arg(key).arg(maxLength);
        return false;
    }
    value = value.simplified();
    return true;
}

} // namespace

AccountService::AccountService(AccountRegistry &registry, MainThreadBridge &bridge)
    : m_registry(registry), m_bridge(bridge)
{
    // Both routes accept POST only; each lambda forwards to the member of the same name with this
    // captured.
    m_http.server().Post(
        "/account/create",
        [this](const httplib::Request &request, httplib::Response &response) { create(request, response); });
    m_http.server().Post(
        "/account/update",
        [this](const httplib::Request &request, httplib::Response &response) { update(request, response); });
}

void AccountService::create(const httplib::Request &request, httplib::Response &response)
{
    QJsonObject body;
    QString error;
    if (!HttpJson::parseObject(request.body, false, body, error)) {
        HttpJson::replyError(response, 400, error);
        return;
    }
    AccountRegistry::NewAccount account;
    // Both passwords are required; presence and type are checked first, then content. One message
    // covers both fields whichever of them failed.
    if (JsonFields::text(body, QStringLiteral("master_password"), account.masterPassword) !=
            Presence::Valid ||
        JsonFields::text(body, QStringLiteral("investor_password"), account.investorPassword) !=
            Presence::Valid ||
        !acceptablePassword(account.masterPassword) || !acceptablePassword(account.investorPassword)) {
        HttpJson::replyError(
            response, 400,
            QStringLiteral("\"master_password\" and \"investor_password\" must be strings of 1 to "
                           "%1 printable characters")
                .arg(kMaxPasswordLength));
        return;
    }
    // Evaluation stops at the first bad optional field, so error names only that field.
    if (!optionalText(body, QStringLiteral("name"), 128, account.name, error) ||
        !optionalText(body, QStringLiteral("email"), 128, account.email, error) ||
        !optionalText(body, QStringLiteral("phone"), 64, account.phone, error)) {
        HttpJson::replyError(response, 400, error);
        return;
    }
    qint64 leverage = 100;
    // A missing leverage keeps the default 100; a present value must be a whole number from 1 to
    // 1000.
    if (JsonFields::integer(body, QStringLiteral("leverage"), leverage) == Presence::Invalid ||
        leverage < 1 || leverage > 1000) {
        HttpJson::replyError(response, 400,
                             QStringLiteral("\"leverage\" must be a whole number from 1 to 1000"));
        return;
    }
    // Checked in cents, as the balance is kept: 0.001 would open an account with nothing on it.
    double amount = 10000.0;
    // The cent check refuses amounts that round to zero cents: 0.004 gives 0.4 cents, rounded to
    // 0, and fails. 0.006 gives 0.6, rounded to 1, and passes as 0.01.
    if (JsonFields::number(body, QStringLiteral("amount"), amount) == Presence::Invalid ||
        !(amount > 0 && amount <= kMaxDeposit) || std::round(amount * 100.0) < 1.0) {
        HttpJson::replyError(
            response, 400,
            QStringLiteral("\"amount\" must be a deposit of at least 0.01 and at most 10000000"));
        return;
    }
    account.leverage = static_cast<int>(leverage);
    // The deposit is stored as whole cents: 12.347 becomes 1234.7 cents, rounded to 1235, so
    // 12.35.
    account.deposit = std::round(amount * 100.0) / 100.0;
    // Accounts opened here always go to the demo group, whatever the request says.
    account.group = QStringLiteral("demo");

    // Shared so the copy of the lambda held by the bridge and this handler see the same result.
    auto login = std::make_shared<qint64>(0);
    auto failure = std::make_shared<QString>();
    AccountRegistry *registry = &m_registry;
    if (!m_bridge.call(
            [registry, account, login, failure] { *login = registry->createAccount(account, *failure); })) {
        HttpJson::replyError(response, 503, QStringLiteral("the server is shutting down"));
        return;
    }
    // A login of 0 marks a failed createAccount; its reason in failure becomes the 500 body.
    if (*login == 0) {
        HttpJson::replyError(response, 500, *failure);
        return;
    }
    // The reply echoes both passwords to the caller alongside the new login, group, leverage and
    // rounded balance.
    HttpJson::reply(response, 200,
                    QJsonObject{{QStringLiteral("login"), *login},
                                {QStringLiteral("master_password"), account.masterPassword},
                                {QStringLiteral("investor_password"), account.investorPassword},
                                {QStringLiteral("name"), account.name},
                                {QStringLiteral("group"), account.group},
                                {QStringLiteral("leverage"), account.leverage},
                                {QStringLiteral("balance"), account.deposit},
                                {QStringLiteral("currency"), QStringLiteral("USD")}});
}

void AccountService::update(const httplib::Request &request, httplib::Response &response)
{
    QJsonObject body;
    QString error;
    if (!HttpJson::parseObject(request.body, false, body, error)) {
        HttpJson::replyError(response, 400, error);
        return;
    }
    qint64 dealer = 0;
    // dealer names the account whose passwords change and must be a positive whole number.
    if (JsonFields::integer(body, QStringLiteral("dealer"), dealer) != Presence::Valid || dealer <= 0) {
        HttpJson::replyError(response, 400, QStringLiteral("\"dealer\" must be the account's login number"));
        return;
    }
    QString master, investor;
    const Presence masterField = JsonFields::text(body, QStringLiteral("master_password"), master);
    const Presence investorField = JsonFields::text(body, QStringLiteral("investor_password"), investor);
    // Each password is optional, but at least one must be given, and any that is given must pass
    // the same checks as at creation.
    if (masterField == Presence::Invalid || investorField == Presence::Invalid ||
        (masterField == Presence::Missing && investorField == Presence::Missing) ||
        (masterField == Presence::Valid && !acceptablePassword(master)) ||
        (investorField == Presence::Valid && !acceptablePassword(investor))) {
        HttpJson::replyError(
            response, 400,
            QStringLiteral("give \"master_password\" or \"investor_password\", a string of 1 to %1 "
                           "printable characters")
                .arg(kMaxPasswordLength));
        return;
    }
    auto ok = std::make_shared<bool>(false);
    auto failure = std::make_shared<QString>();
    AccountRegistry *registry = &m_registry;
    if (!m_bridge.call([registry, dealer, master, investor, ok, failure] {
            *ok = registry->changePasswords(dealer, master, investor, *failure);
        })) {
        HttpJson::replyError(response, 503, QStringLiteral("the server is shutting down"));
        return;
    }
    if (!*ok) {
        // A failure text starting with "unknown" maps to 404; every other failure is 500.
        HttpJson::replyError(response, failure->startsWith(QLatin1String("unknown")) ? 404 : 500, *failure);
        return;
    }
    // changed lists the fields the request carried, not a comparison with the stored values.
    QJsonArray changed;
    if (masterField == Presence::Valid)
        changed.append(QStringLiteral("master_password"));
    if (investorField == Presence::Valid)
        changed.append(QStringLiteral("investor_password"));
    // Only the login is logged, never the passwords.
    qInfo().noquote() << "account service: password change for" << dealer;
    HttpJson::reply(response, 200,
                    QJsonObject{{QStringLiteral("login"), dealer}, {QStringLiteral("changed"), changed}});
}
