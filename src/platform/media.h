// The media player that plays the show's background music.  The program
// compares its play state only with these four values; opening a file
// starts playback by itself, and a track that plays to its end is reported
// as a change from Playing to Stopped.  The system's player reports a file
// it cannot play (missing, or in a format it cannot decode) the same way,
// so that the next track follows; when a file fails again before any track
// was heard since, it reports Playing -> NoFile instead, which asks for no
// further track.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace media {

enum PlayState : int { Stopped = 0, Paused = 1, Playing = 2, NoFile = 6 };

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~MediaPlayer() override = default;

    int playState() const { return m_state; }
    // Opens the file and starts playing it.
    virtual void open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Whether the machine has a sound output.
    virtual bool soundAvailable() const = 0;

signals:
    void playStateChanged(int oldState, int newState);

protected:
    // Sets the state and reports the change (no report when unchanged).
    void setState(int state);

private:
    int m_state = NoFile;
};

// The player the program uses (the system's, unless a test installed a
// factory of its own).
std::unique_ptr<MediaPlayer> createPlayer(QObject *parent = nullptr);
void setPlayerFactory(std::function<std::unique_ptr<MediaPlayer>(QObject *)> factory);

// Test fake: records every call, changes state as a player would, and lets
// the test end the track or change the state.
class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit FakeMediaPlayer(QObject *parent = nullptr, bool sound = true)
        : MediaPlayer(parent), m_sound(sound) {}

    void open(const QString &path) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool soundAvailable() const override { return m_sound; }

    // "open <path>", "play", "pause", "stop", in order.
    QList<QString> calls;
    QString openedFile;
    void setSoundAvailable(bool sound) { m_sound = sound; }
    // Sets the state and reports the change (no report when unchanged).
    using MediaPlayer::setState;
    // The open track plays to its end: Playing -> Stopped.
    void finishTrack() { setState(Stopped); }

private:
    bool m_sound = true;
};

}  // namespace media
