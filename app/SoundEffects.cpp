/*
 * Owns one media player per sound, each loaded once in the constructor with its resource file.
 * play rewinds that player and starts it again. name and fromName map between the enum and fixed
 * names, walking the same 0 to 3 range the constructor uses.
 */
#include "app/SoundEffects.h"

#include <QMediaPlayer>
#include <QUrl>

SoundEffects::SoundEffects(QObject *parent) : QObject(parent)
{
    // Registered so the Sound argument of playRequested can travel through queued connections.
    qRegisterMetaType<SoundEffects::Sound>();
    for (int i = 0; i < 4; ++i) {
        m_players[i] = new QMediaPlayer(this);
        m_players[i]->setMedia(QUrl(mediaUrl(static_cast<Sound>(i))));
        m_players[i]->setVolume(100);
    }
}

QString SoundEffects::mediaUrl(Sound sound)
{
    switch (sound) {
    case Login:
        return QStringLiteral("qrc:/sound/login.wav");
    case Disconnected:
        return QStringLiteral("qrc:/sound/disconnected.wav");
    case Trade:
        return QStringLiteral("qrc:/sound/trade.wav");
    case Error:
        return QStringLiteral("qrc:/sound/error.wav");
    }
    return QString();
}

QString SoundEffects::name(Sound sound)
{
    switch (sound) {
    case Login:
        return QStringLiteral("login");
    case Disconnected:
        return QStringLiteral("disconnected");
    case Trade:
        return QStringLiteral("trade");
    case Error:
        return QStringLiteral("error");
    }
    return QString();
}

bool SoundEffects::fromName(const QString &text, Sound *sound)
{
    for (int i = 0; i < 4; ++i) {
        if (text == name(static_cast<Sound>(i))) {
            *sound = static_cast<Sound>(i);
            return true;
        }
    }
    return false;
}

void SoundEffects::play(Sound sound)
{
    emit playRequested(sound);
    QMediaPlayer *player = m_players[sound];
    // Stopping and seeking to 0 makes a sound that is still playing start again from its
    // beginning.
    player->stop();
    player->setPosition(0);
    player->play();
}
