#include "media.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QSet>
#include <QUrl>

namespace media {

namespace {

// Qt's FFmpeg media backend crashes on a machine without an audio device;
// the GStreamer one plays to a dummy sink there.  The backend is chosen
// once, when Qt Multimedia first starts, so this must run before anything
// asks it for a player or for the audio devices.
void chooseBackend()
{
    static const bool done = [] {
        const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
        if (backend.isEmpty() || backend == "ffmpeg")
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        return true;
    }();
    (void)done;
}

// The system's player: Qt Multimedia's player with an audio output.
//
// The play state is kept here rather than read from Qt, so that the program
// sees exactly the four states it knows and one change per action:
// open 6/0/1/2 -> 2, pause 2 -> 1, play 1/0 -> 2, stop -> 0, and a track
// that ends 2 -> 0.  A track that cannot be played (a missing file, one
// whose format the system cannot decode) counts as ended, so that the next
// track follows.  When every track fails (a file that failed already fails
// again before any track was heard) the player gives up and reports
// 2 -> 6 (no file open), which never asks for the next track; the next
// start of the music tries the list once more.
class SystemPlayer : public MediaPlayer {
public:
    explicit SystemPlayer(QObject *parent) : MediaPlayer(parent) {}

    void open(const QString &path) override
    {
        ensurePlayer();
        // Let go of the track before without reports for it.
        ++m_generation;
        m_switching = true;
        m_player->stop();
        m_player->setSource(QUrl());
        m_switching = false;
        ++m_generation;
        m_path = path;
        const quint64 generation = m_generation;
        setState(Playing);
        if (!QFileInfo(path).isFile() || !m_player->isAvailable()) {
            reportFailure(generation);
            return;
        }
        m_player->setSource(QUrl::fromLocalFile(path));
        if (generation == m_generation && playState() == Playing)
            m_player->play();
    }

    void play() override
    {
        if (playState() == NoFile || playState() == Playing)
            return;
        m_player->play();
        setState(Playing);
    }

    void pause() override
    {
        if (playState() != Playing)
            return;
        m_player->pause();
        setState(Paused);
    }

    void stop() override
    {
        if (playState() != Playing && playState() != Paused)
            return;
        m_player->stop();
        setState(Stopped);
    }

    bool soundAvailable() const override
    {
        chooseBackend();
        return !QMediaDevices::audioOutputs().isEmpty();
    }

private:
    // The Qt player is made on first use: starting the media backend takes a
    // while, and a run without music never needs it.
    void ensurePlayer()
    {
        if (m_player)
            return;
        chooseBackend();
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(m_player);
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &SystemPlayer::onMediaStatus);
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError)
                reportFailure(m_generation);
        });
        connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (position > 0 && !m_switching)
                m_failed.clear();  // this track is heard
        });
    }

    void onMediaStatus(QMediaPlayer::MediaStatus status)
    {
        if (m_switching)
            return;
        switch (status) {
        case QMediaPlayer::EndOfMedia:
            m_failed.clear();
            reportEnd(m_generation);
            break;
        case QMediaPlayer::InvalidMedia:
            reportFailure(m_generation);
            break;
        default:
            break;
        }
    }

    // Both reports reach the program from the event loop, never from inside
    // a call into the player or into Qt's player, so that the program may
    // open the next track in its handler.
    void reportEnd(quint64 generation)
    {
        if (m_switching)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation && playState() == Playing)
                    setState(Stopped);
            },
            Qt::QueuedConnection);
    }

    void reportFailure(quint64 generation)
    {
        if (m_switching || m_failureReported == generation)
            return;
        m_failureReported = generation;
        QMetaObject::invokeMethod(this, [this, generation] { trackFailed(generation); }, Qt::QueuedConnection);
    }

    void trackFailed(quint64 generation)
    {
        if (generation != m_generation)
            return;
        m_switching = true;
        m_player->stop();
        m_switching = false;
        if (playState() == Paused) {
            setState(Stopped);
            return;
        }
        if (playState() != Playing)
            return;
        if (m_failed.contains(m_path)) {
            // Round the whole list without a track heard: stop asking.
            m_failed.clear();
            m_switching = true;
            m_player->setSource(QUrl());
            m_switching = false;
            setState(NoFile);
            return;
        }
        m_failed.insert(m_path);
        setState(Stopped);
    }

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QString m_path;
    quint64 m_generation = 0;
    quint64 m_failureReported = 0;
    bool m_switching = false;
    // Tracks that failed since a track was last heard.
    QSet<QString> m_failed;
};

std::function<std::unique_ptr<MediaPlayer>(QObject *)> &factory()
{
    static std::function<std::unique_ptr<MediaPlayer>(QObject *)> f;
    return f;
}

}  // namespace

std::unique_ptr<MediaPlayer> createPlayer(QObject *parent)
{
    chooseBackend();
    if (factory())
        return factory()(parent);
    return std::make_unique<SystemPlayer>(parent);
}

void setPlayerFactory(std::function<std::unique_ptr<MediaPlayer>(QObject *)> f) { factory() = std::move(f); }

void MediaPlayer::setState(int state)
{
    const int old = m_state;
    if (old == state)
        return;
    m_state = state;
    emit playStateChanged(old, state);
}

void FakeMediaPlayer::open(const QString &path)
{
    calls.append(QStringLiteral("open ") + path);
    openedFile = path;
    if (playState() != Stopped && playState() != NoFile)
        setState(Stopped);
    setState(Playing);
}

void FakeMediaPlayer::play()
{
    calls.append(QStringLiteral("play"));
    if (playState() != NoFile)
        setState(Playing);
}

void FakeMediaPlayer::pause()
{
    calls.append(QStringLiteral("pause"));
    if (playState() == Playing)
        setState(Paused);
}

void FakeMediaPlayer::stop()
{
    calls.append(QStringLiteral("stop"));
    if (playState() != NoFile)
        setState(Stopped);
}

}  // namespace media
