// The system's media player, briefly: a short WAV written here plays to its
// end, files that cannot be played count as ended without the play list
// going round for ever, and neither a corrupt file nor one that opens but
// never plays keeps the good track after it from playing.  Where the machine
// has no audio device the backend plays to a dummy sink in real time; the
// tests never reach a sound server.
#include "catalogue/globals.h"
#include "platform/media.h"
#include "show/music.h"
#include "support/fixture.h"

#include <QAudioOutput>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A mono 16-bit PCM WAV of a quiet tone.
QByteArray wav(int milliseconds)
{
    const int rate = 8000;
    const int samples = rate * milliseconds / 1000;
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        s << qint16((i / 10) % 2 ? 800 : -800);
    return data;
}

// An AIFF cut off after its header: 54 bytes that promise 2 s of 16-bit
// mono sound at 8000 Hz, and no sound.  The system either never starts it
// or, at times, plays the silence it promises: either way the good track
// after it comes within a few seconds.
QByteArray cutOffAiff()
{
    const quint32 frames = 8000 * 2;
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s.writeRawData("FORM", 4);
    s << quint32(4 + 8 + 18 + 8 + 8 + frames * 2);
    s.writeRawData("AIFFCOMM", 8);
    s << quint32(18) << quint16(1) << frames << quint16(16);
    s.writeRawData("\x40\x0B\xFA\x00\x00\x00\x00\x00\x00\x00", 10);  // 8000 as an 80-bit float
    s.writeRawData("SSND", 4);
    s << quint32(8 + frames * 2) << quint32(0) << quint32(0);
    return data;
}

// No sound comes out, even on a machine with a sound device: the player's
// output is muted as soon as it exists (the position advances all the same).
void silence(media::MediaPlayer &player)
{
    if (auto *output = player.findChild<QAudioOutput *>())
        output->setMuted(true);
}

using Change = QList<QVariant>;
Change change(int o, int n) { return {o, n}; }

// The music of a running show over the play list in folder, followed from
// track to track as the main window follows it, with its play-state
// changes recorded.
struct MusicRun {
    std::unique_ptr<media::MediaPlayer> player = media::createPlayer();
    QSignalSpy spy{player.get(), &media::MediaPlayer::playStateChanged};
    QMetaObject::Connection follow;

    MusicRun(const QString &folder, const QStringList &list)
    {
        gMusicDir = folder + "/";
        gMusicList = list;
        gMusicOn = true;
        gShowMode = 6;
        media::MediaPlayer *p = player.get();
        follow = QObject::connect(p, &media::MediaPlayer::playStateChanged, p,
                                  [p](int o, int n) { FollowMusicTrack(*p, o, n); });
        StartMusic(*p);
        silence(*p);
    }
    void stopFollowing() { QObject::disconnect(follow); }
};

}  // namespace

class tst_mediaplayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // The player chooses its backend before Qt's first player is made.
        media::createPlayer();
        QMediaPlayer probe;
        if (!probe.isAvailable())
            QSKIP("no media backend on this machine");
    }
    void init() { catalogue::resetGlobals(); }

    // The music folder holds a file that cannot be played and a good track
    // after it.  The bad file is skipped, whatever the system reports about
    // it and when; the good track plays (its position advances) and the
    // music never gives up.
    void badFileThenGoodTrack_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray noise(6000, Qt::Uninitialized);
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) % 251);
        QTest::newRow("corrupt mp3") << QStringLiteral("a0_corrupt.mp3") << noise;
        QTest::newRow("AIFF cut off after its header") << QStringLiteral("a0_cut.aiff") << cutOffAiff();
    }
    void badFileThenGoodTrack()
    {
        QFETCH(QString, bad);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(fixture::writeFile(dir.filePath(bad), bytes));
        QVERIFY(fixture::writeFile(dir.filePath("m1_long.wav"), wav(20000)));
        MusicRun run(dir.path(), {bad, QStringLiteral("m1_long.wav")});
        media::MediaPlayer *player = run.player.get();
        auto *qt = player->findChild<QMediaPlayer *>();
        QVERIFY(qt);
        const auto goodTrackHeard = [&] {
            return qt->source().fileName() == QLatin1String("m1_long.wav") && qt->position() >= 500;
        };
        QTRY_VERIFY_WITH_TIMEOUT(goodTrackHeard() || player->playState() == media::NoFile, 15000);
        run.stopFollowing();
        QVERIFY2(!run.spy.contains(change(media::Playing, media::NoFile)), "the music gave up");
        QCOMPARE(player->playState(), int(media::Playing));
        // The bad file once, then the good track: nothing else was opened.
        QCOMPARE(gMusicIndex, 2);
        player->stop();
    }

    void wavPlaysToItsEnd()
    {
        const QString path = m_dir.filePath("tone.wav");
        QVERIFY(fixture::writeFile(path, wav(300)));
        auto player = media::createPlayer();
        QSignalSpy spy(player.get(), &media::MediaPlayer::playStateChanged);
        QElapsedTimer clock;
        clock.start();
        player->open(path);
        silence(*player);
        QCOMPARE(player->playState(), int(media::Playing));
        QTRY_VERIFY_WITH_TIMEOUT(spy.contains(change(media::Playing, media::Stopped)), 10000);
        QCOMPARE(spy.first(), change(media::NoFile, media::Playing));
        QCOMPARE(spy.size(), 2);
        QCOMPARE(player->playState(), int(media::Stopped));
        // Played, not refused: the end came after the track's length.
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
    }

    // A play list of files that cannot be played (a missing one, one that is
    // no sound at all): each counts as ended and the next follows, and once
    // the list has gone round without a track heard the player reports that
    // no file is open, which asks for no further track.
    void unplayableFilesDoNotLoopForEver()
    {
        QVERIFY(fixture::writeFile(m_dir.filePath("broken.wav"), QByteArray(4000, 'x')));
        MusicRun run(m_dir.path(), {QStringLiteral("broken.wav"), QStringLiteral("gone.mp3")});
        media::MediaPlayer *player = run.player.get();
        QTRY_COMPARE_WITH_TIMEOUT(player->playState(), int(media::NoFile), 10000);
        run.stopFollowing();
        // broken.wav, gone.mp3, broken.wav again: then no further track.
        QCOMPARE(static_cast<QList<Change>>(run.spy), QList<Change>({change(6, 2), change(2, 0), change(0, 2), change(2, 0), change(0, 2), change(2, 6)}));
        QCOMPARE(gMusicIndex, 1);
        // The next start of the music tries again.
        StartMusic(*player);
        QCOMPARE(player->playState(), int(media::Playing));
        player->stop();
        QCOMPARE(player->playState(), int(media::Stopped));
    }
};

QTEST_GUILESS_MAIN(tst_mediaplayer)
#include "tst_mediaplayer.moc"
