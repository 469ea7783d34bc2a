#pragma once

#include <QMetaType>
#include <QString>

// One price alert of an account: a level on one side of a symbol's quote and what
// to do when a tick reaches it.
struct PriceAlert
{
    enum Condition
    {
        BidAtOrAbove = 0,
        BidAtOrBelow = 1,
        AskAtOrAbove = 2,
        AskAtOrBelow = 3,
        ConditionCount
    };

    enum State
    {
        Active = 0,
        Triggered = 1,
        Expired = 2
    };

    qint64 id = 0;
    QString symbol;
    int condition = BidAtOrAbove;
    double price = 0.0;
    int digits = 5;        // the symbol's, for showing the price
    QString sound;         // a sound's name (SoundEffects), empty for none
    bool notify = true;    // a notice in the window and on the desktop
    qint64 expiryMs = 0;   // UTC milliseconds; 0: never
    bool repeat = false;   // fires again after its pause while the level holds
    int pauseSeconds = 60; // of a repeating alert
    QString comment;
    bool enabled = true;
    int state = Active;
    qint64 triggeredMs = 0; // the last firing
    double triggeredPrice = 0.0;

    bool onAsk() const { return condition == AskAtOrAbove || condition == AskAtOrBelow; }
    bool above() const { return condition == BidAtOrAbove || condition == AskAtOrAbove; }
    // "Bid >=", "Ask <=": the same in every language.
    static QString conditionText(int condition);
    // "EURUSD Bid >= 1.08500", for the log.
    QString describe() const;
    // "EURUSD Bid >= 1.08500 reached at 1.08503".
    QString reachedText(double at) const;
};

Q_DECLARE_METATYPE(PriceAlert)
