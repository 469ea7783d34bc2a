#pragma once

#include <QObject>

class QMediaPlayer;

// The four sound effects, each always played from its start.
class SoundEffects : public QObject
{
    Q_OBJECT
public:
    enum Sound
    {
        Login,
        Disconnected,
        Trade,
        Error
    };
    Q_ENUM(Sound)

    explicit SoundEffects(QObject *parent = nullptr);

    void play(Sound sound);
    QMediaPlayer *player(Sound sound) const { return m_players[sound]; }
    static QString mediaUrl(Sound sound);
    // The names alerts keep in their file: "login", "disconnected", "trade", "error".
    static QString name(Sound sound);
    // The sound of a name; false for any other text.
    static bool fromName(const QString &name, Sound *sound);

signals:
    // Every play request, before the player starts.
    void playRequested(SoundEffects::Sound sound);

private:
    QMediaPlayer *m_players[4];
};
