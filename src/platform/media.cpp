#include "media.h"

namespace media {

namespace {

// Stands in until a real player is built in: no file is ever open and
// nothing plays.
class SilentPlayer : public MediaPlayer {
public:
    using MediaPlayer::MediaPlayer;
    int playState() const override { return NoFile; }
    void open(const QString &) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    bool soundAvailable() const override { return false; }
};

std::function<std::unique_ptr<MediaPlayer>(QObject *)> &factory()
{
    static std::function<std::unique_ptr<MediaPlayer>(QObject *)> f;
    return f;
}

}  // namespace

std::unique_ptr<MediaPlayer> createPlayer(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return std::make_unique<SilentPlayer>(parent);
}

void setPlayerFactory(std::function<std::unique_ptr<MediaPlayer>(QObject *)> f) { factory() = std::move(f); }

void FakeMediaPlayer::setState(int state)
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
    if (m_state != Stopped && m_state != NoFile)
        setState(Stopped);
    setState(Playing);
}

void FakeMediaPlayer::play()
{
    calls.append(QStringLiteral("play"));
    if (m_state != NoFile)
        setState(Playing);
}

void FakeMediaPlayer::pause()
{
    calls.append(QStringLiteral("pause"));
    if (m_state == Playing)
        setState(Paused);
}

void FakeMediaPlayer::stop()
{
    calls.append(QStringLiteral("stop"));
    if (m_state != NoFile)
        setState(Stopped);
}

}  // namespace media
