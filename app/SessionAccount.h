#pragma once

#include <QMetaType>
#include <QString>

// The account a session is about: what the panels show and key their files by.
struct SessionAccount
{
    qint64 login = 0;
    QString name;
    QString server;
    QString group;
    bool investor = false;
    QString currency; // the login answer's; empty when it names none

    bool isKnown() const { return login > 0 && !server.isEmpty(); }
};

Q_DECLARE_METATYPE(SessionAccount)
