// The media player that plays the show's background music.  The program
// compares its play state only with these four values; opening a file
// starts playback by itself, and a track that plays to its end is reported
// as a change from Playing to Stopped.  The system's player reports a file
// it cannot play (missing, in a format it cannot decode, or one that opens
// but never plays) the same way, so that the next track follows; when a
// file fails again before any track was heard since, it reports
// Playing -> NoFile instead, which asks for no further track.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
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

// The engine that plays one track at a time: the system's player, or a
// test's fake.  It reports, each about the source it was playing when it
// spoke: the position advanced, the track ended, the track failed.  Such a
// report may come late, after the next source was set.
class Engine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the engine can play at all.
    virtual bool isAvailable() = 0;
    virtual bool soundAvailable() const = 0;
    // Takes the file as its source; "" lets go of the source.
    virtual void setSource(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;

signals:
    void progressed(const QString &source, qint64 position);
    void ended(const QString &source);
    void failed(const QString &source);
};

// Goes off once, a given time after it was last started, unless it is
// stopped first.
class Watchdog : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;

signals:
    void expired();
};

// The player over an engine.  The play state is kept here rather than read
// from the engine, so that the program sees exactly the four states it
// knows and one change per action: open 6/0/1/2 -> 2, pause 2 -> 1,
// play 1/0 -> 2, stop -> 0, and a track that ends 2 -> 0.
//
// Each report of the engine belongs to the track it came from.  A report
// about another source than the open track is ignored, and so is an error
// or an end reported before the open track has started (its position
// advanced): the engine still carries reports of the track before at that
// time.  A track whose position does not advance for kStallMs while it
// should be playing cannot be played; after an error reported before it
// started, it gets kStartAfterErrorMs to start.  An end reported before it
// started makes the engine play it once more.
class TrackPlayer : public MediaPlayer {
    Q_OBJECT
public:
    static constexpr int kStallMs = 3000;
    static constexpr int kStartAfterErrorMs = 1000;

    // Takes both as its children.
    TrackPlayer(Engine *engine, Watchdog *watchdog, QObject *parent = nullptr);

    void open(const QString &path) override;
    void play() override;
    void pause() override;
    void stop() override;
    bool soundAvailable() const override { return m_engine->soundAvailable(); }

private:
    // A report of the engine about the open track, not one made while the
    // player lets go of the track before.
    bool isAboutOpenTrack(const QString &source) const;
    void onProgress(const QString &source, qint64 position);
    void onEnded(const QString &source);
    void onFailed(const QString &source);
    void onStalled();
    void reportEnd(quint64 generation);
    void reportFailure(quint64 generation);
    void trackFailed(quint64 generation);
    // Calls into the engine whose own reports are not about the track.
    void letGo(bool clearSource);

    Engine *m_engine;
    Watchdog *m_watchdog;
    QString m_path;
    quint64 m_generation = 0;
    quint64 m_failureReported = 0;
    bool m_switching = false;
    // The open track's position advanced: its reports are its own.
    bool m_started = false;
    qint64 m_position = 0;
    bool m_waitingAfterError = false;
    bool m_playedAgain = false;
    // Tracks that failed since a track was last heard.
    QSet<QString> m_failed;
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

// Test fakes of a TrackPlayer's parts.  The test has the engine report
// (emit progressed, ended, failed) and lets the watchdog go off.
class FakeEngine : public Engine {
    Q_OBJECT
public:
    using Engine::Engine;
    bool isAvailable() override { return true; }
    bool soundAvailable() const override { return true; }
    void setSource(const QString &path) override { calls.append(QStringLiteral("source ") + path); }
    void play() override { calls.append(QStringLiteral("play")); }
    void pause() override { calls.append(QStringLiteral("pause")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    // "source <path>", "play", "pause", "stop", in order.
    QList<QString> calls;
};

class FakeWatchdog : public Watchdog {
    Q_OBJECT
public:
    using Watchdog::Watchdog;
    void start(int milliseconds) override
    {
        active = true;
        interval = milliseconds;
    }
    void stop() override { active = false; }
    // The time has come: goes off when it is running.
    void expire()
    {
        if (!active)
            return;
        active = false;
        emit expired();
    }
    bool active = false;
    int interval = 0;
};

}  // namespace media
