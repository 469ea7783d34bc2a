#pragma once

#include <QString>

// The trader's choices about trading that outlive a session, in the program's settings:
// whether the trade table asks before closing, the one-click notice, and the
// one-click volume of each account and symbol.
class TradeSettings
{
public:
    // On unless the trader turned it off.
    static bool askBeforeClosing();
    static void setAskBeforeClosing(bool ask);

    // Whether the trader asked never to see the one-click notice again for this account.
    static bool oneClickNoticeDismissed(quint64 login);
    static void setOneClickNoticeDismissed(quint64 login, bool dismissed);

    // The last one-click volume of an account and symbol; 0 when none was kept.
    static double oneClickVolume(quint64 login, const QString &symbol);
    static void setOneClickVolume(quint64 login, const QString &symbol, double lots);
};
