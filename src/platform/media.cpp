#include "media.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QTimer>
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

// The system's engine: Qt Multimedia's player with an audio output.  Qt
// reports on its own time, from the backend's message bus; each report is
// tagged with the source Qt holds as it is delivered.
class QtEngine : public Engine {
public:
    using Engine::Engine;

    bool isAvailable() override
    {
        ensurePlayer();
        return m_player->isAvailable();
    }

    bool soundAvailable() const override
    {
        chooseBackend();
        return !QMediaDevices::audioOutputs().isEmpty();
    }

    void setSource(const QString &path) override
    {
        ensurePlayer();
        m_path = path;
        m_url = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
        m_player->setSource(m_url);
    }

    void play() override
    {
        if (m_player)
            m_player->play();
    }
    void pause() override
    {
        if (m_player)
            m_player->pause();
    }
    void stop() override
    {
        if (m_player)
            m_player->stop();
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
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                emit ended(source());
            else if (status == QMediaPlayer::InvalidMedia)
                emit failed(source());
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &) {
            if (error != QMediaPlayer::NoError)
                emit failed(source());
        });
        connect(m_player, &QMediaPlayer::positionChanged, this,
                [this](qint64 position) { emit progressed(source(), position); });
    }

    QString source() const { return m_player->source() == m_url ? m_path : m_player->source().toLocalFile(); }

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QString m_path;
    QUrl m_url;
};

class QtWatchdog : public Watchdog {
public:
    explicit QtWatchdog(QObject *parent = nullptr) : Watchdog(parent)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Watchdog::expired);
    }
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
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
    return std::make_unique<TrackPlayer>(new QtEngine, new QtWatchdog, parent);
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

// ---------------------------------------------------------------------------
// TrackPlayer

TrackPlayer::TrackPlayer(Engine *engine, Watchdog *watchdog, QObject *parent)
    : MediaPlayer(parent), m_engine(engine), m_watchdog(watchdog)
{
    m_engine->setParent(this);
    m_watchdog->setParent(this);
    connect(m_engine, &Engine::progressed, this, &TrackPlayer::onProgress);
    connect(m_engine, &Engine::ended, this, &TrackPlayer::onEnded);
    connect(m_engine, &Engine::failed, this, &TrackPlayer::onFailed);
    connect(m_watchdog, &Watchdog::expired, this, &TrackPlayer::onStalled);
}

void TrackPlayer::open(const QString &path)
{
    // Let go of the track before; what the engine still says about it is
    // not about this one.
    ++m_generation;
    m_path = path;
    m_started = false;
    m_position = 0;
    m_waitingAfterError = false;
    m_playedAgain = false;
    letGo(true);
    const quint64 generation = m_generation;
    setState(Playing);
    if (generation != m_generation)
        return;  // the change's handler opened another track
    if (!QFileInfo(path).isFile() || !m_engine->isAvailable()) {
        reportFailure(generation);
        return;
    }
    m_engine->setSource(path);
    if (generation == m_generation && playState() == Playing) {
        m_engine->play();
        m_watchdog->start(kStallMs);
    }
}

void TrackPlayer::play()
{
    if (playState() == NoFile || playState() == Playing)
        return;
    m_engine->play();
    m_position = 0;
    m_watchdog->start(kStallMs);
    setState(Playing);
}

void TrackPlayer::pause()
{
    if (playState() != Playing)
        return;
    m_engine->pause();
    m_watchdog->stop();
    setState(Paused);
}

void TrackPlayer::stop()
{
    if (playState() != Playing && playState() != Paused)
        return;
    m_engine->stop();
    m_watchdog->stop();
    setState(Stopped);
}

void TrackPlayer::letGo(bool clearSource)
{
    m_switching = true;
    m_watchdog->stop();
    m_engine->stop();
    if (clearSource)
        m_engine->setSource(QString());
    m_switching = false;
}

bool TrackPlayer::isAboutOpenTrack(const QString &source) const { return !m_switching && source == m_path; }

void TrackPlayer::onProgress(const QString &source, qint64 position)
{
    if (!isAboutOpenTrack(source) || playState() != Playing || position <= 0 || position == m_position)
        return;
    m_position = position;
    m_started = true;
    m_waitingAfterError = false;
    m_failed.clear();  // this track is heard
    m_watchdog->start(kStallMs);
}

void TrackPlayer::onEnded(const QString &source)
{
    if (!isAboutOpenTrack(source))
        return;
    if (m_started) {
        reportEnd(m_generation);
        return;
    }
    // An end before the track started is the engine's leftover of the
    // track before, but it has stopped the engine: play the track once more.
    if (m_playedAgain)
        return;
    m_playedAgain = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation && playState() == Playing)
                m_engine->play();
        },
        Qt::QueuedConnection);
}

void TrackPlayer::onFailed(const QString &source)
{
    if (!isAboutOpenTrack(source))
        return;
    if (m_started) {
        reportFailure(m_generation);
        return;
    }
    // Perhaps the track before speaking: the track gets a short while to
    // start, and cannot be played when it does not.
    if (!m_waitingAfterError && playState() == Playing) {
        m_waitingAfterError = true;
        m_watchdog->start(kStartAfterErrorMs);
    }
}

void TrackPlayer::onStalled()
{
    if (playState() == Playing)
        trackFailed(m_generation);
}

// Both reports reach the program from the event loop, never from inside a
// call into the player or into the engine, so that the program may open
// the next track in its handler.
void TrackPlayer::reportEnd(quint64 generation)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == m_generation && playState() == Playing) {
                m_watchdog->stop();
                m_failed.clear();
                setState(Stopped);
            }
        },
        Qt::QueuedConnection);
}

void TrackPlayer::reportFailure(quint64 generation)
{
    if (m_failureReported == generation)
        return;
    m_failureReported = generation;
    QMetaObject::invokeMethod(this, [this, generation] { trackFailed(generation); }, Qt::QueuedConnection);
}

void TrackPlayer::trackFailed(quint64 generation)
{
    if (generation != m_generation)
        return;
    m_failureReported = generation;
    letGo(false);
    if (playState() == Paused) {
        setState(Stopped);
        return;
    }
    if (playState() != Playing)
        return;
    if (m_failed.contains(m_path)) {
        // Round the whole list without a track heard: stop asking.
        m_failed.clear();
        letGo(true);
        setState(NoFile);
        return;
    }
    m_failed.insert(m_path);
    setState(Stopped);
}

// ---------------------------------------------------------------------------
// FakeMediaPlayer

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
