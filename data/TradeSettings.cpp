/*
 * Reads and writes the trader's lasting trade choices through a QSettings store that is built
 * afresh on each call from the program's organisation and application names. Keys sit under
 * "trade/" for the one choice shared by all accounts and under "oneClick/<login>/" for choices of
 * one account, with the symbol hex-encoded as the last part of a volume key. One-click volumes are
 * checked both when written and when read, so a missing, non-finite or non-positive value reads
 * back as 0.
 */
#include "data/TradeSettings.h"

#include "data/AccountPaths.h"

#include <QSettings>

#include <cmath>

namespace {

QSettings store()
{
    return QSettings(AccountPaths::organisationName(), AccountPaths::applicationName());
}

// Symbol names come from the server: keep them from forming a group path.
QString symbolKey(const QString &symbol)
{
    // Each UTF-8 byte becomes two hex digits, so "EUR/USD" gives "4555522f555344" and a '/' in a
    // name can never add a key level.
    return QString::fromLatin1(symbol.toUtf8().toHex());
}

} // namespace

bool TradeSettings::askBeforeClosing()
{
    return store().value(QStringLiteral("trade/askBeforeClosing"), true).toBool();
}

void TradeSettings::setAskBeforeClosing(bool ask)
{
    store().setValue(QStringLiteral("trade/askBeforeClosing"), ask);
}

bool TradeSettings::oneClickNoticeDismissed(quint64 login)
{
    return store().value(QStringLiteral("oneClick/%1/noticeDismissed").arg(login), false).toBool();
}

void TradeSettings::setOneClickNoticeDismissed(quint64 login, bool dismissed)
{
    store().setValue(QStringLiteral("oneClick/%1/noticeDismissed").arg(login), dismissed);
}

double TradeSettings::oneClickVolume(quint64 login, const QString &symbol)
{
    // Login 0 or an empty symbol can never have been written, since the setter refuses them too.
    if (login == 0 || symbol.isEmpty())
        return 0.0;
    const double lots =
        store().value(QStringLiteral("oneClick/%1/volume/%2").arg(login).arg(symbolKey(symbol)), 0.0).toDouble();
    // A stored value that is not finite or not above zero reads as 0, the "none kept" answer.
    return std::isfinite(lots) && lots > 0 ? lots : 0.0;
}

void TradeSettings::setOneClickVolume(quint64 login, const QString &symbol, double lots)
{
    if (login == 0 || symbol.isEmpty() || !std::isfinite(lots) || lots <= 0)
        return;
    store().setValue(QStringLiteral("oneClick/%1/volume/%2").arg(login).arg(symbolKey(symbol)), lots);
}
