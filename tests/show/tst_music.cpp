#include "catalogue/globals.h"
#include "platform/media.h"
#include "show/music.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using media::FakeMediaPlayer;

class tst_music : public QObject {
    Q_OBJECT

    // A player wired as the main window wires its own: every play-state
    // change goes through the follow rule.
    struct WiredPlayer {
        FakeMediaPlayer player;
        WiredPlayer()
        {
            QObject::connect(&player, &media::MediaPlayer::playStateChanged, &player,
                             [this](int o, int n) { FollowMusicTrack(player, o, n); });
        }
        QString opened() const { return QFileInfo(player.openedFile).fileName(); }
    };

    static QString musicPath(const QString &name) { return QDir(gMusicDir).filePath(name); }

private slots:
    void init()
    {
        catalogue::resetGlobals();
        gMusicDir = QStringLiteral("/music/");
        gMusicOn = true;
        gShowMode = 6;
    }

    void nextMusicFile_cycles()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.mp3")};
        gMusicIndex = 0;
        QCOMPARE(NextMusicFile(), QStringLiteral("a.wav"));
        QCOMPARE(NextMusicFile(), QStringLiteral("b.mp3"));
        QCOMPARE(NextMusicFile(), QStringLiteral("a.wav"));
    }

    void nextMusicFile_listShrankPastIndex()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav")};
        gMusicIndex = 0;
        NextMusicFile();
        NextMusicFile();
        NextMusicFile();  // the index now stands at 3
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("c.wav")};
        QCOMPARE(NextMusicFile(), QStringLiteral("a.wav"));
        QCOMPARE(gMusicIndex, 1);
    }

    // The index stands inside the shortened list: it goes on from there.
    void nextMusicFile_listShrankBeforeIndex()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.wav"), QStringLiteral("c.wav"), QStringLiteral("d.wav")};
        gMusicIndex = 2;
        gMusicList.removeAt(0);  // b, c, d
        QCOMPARE(NextMusicFile(), QStringLiteral("d.wav"));
        QCOMPARE(NextMusicFile(), QStringLiteral("b.wav"));
    }

    void nextMusicFile_emptyList()
    {
        gMusicList.clear();
        gMusicIndex = 4;
        QCOMPARE(NextMusicFile(), QString());
        QCOMPARE(gMusicIndex, 4);
    }

    // The play list: audio files only, whatever the letter case of their
    // ending, sorted by name; folders and other files are not tracks.
    void refreshMusicList_audioFilesByName()
    {
        QTemporaryDir dir;
        for (const char *n : {"b.MP3", "a.wav", "C.aiff", "notes.txt", "cover.jpg", "d.snd"})
            QVERIFY(fixture::writeFile(dir.filePath(n), "x"));
        QVERIFY(QDir(dir.path()).mkdir("e.wav"));
        gMusicDir = dir.path() + "/";
        RefreshMusicList();
        QCOMPARE(gMusicList, QStringList({"a.wav", "b.MP3", "C.aiff", "d.snd"}));
        gMusicDir = dir.filePath("missing") + "/";
        RefreshMusicList();
        QVERIFY(gMusicList.isEmpty());
    }

    // The play-state-change rule: only a track that ends while the music is
    // on and a show plays opens the next track.
    void followMusicTrack_data()
    {
        QTest::addColumn<bool>("musicOn");
        QTest::addColumn<int>("showMode");
        QTest::addColumn<int>("oldState");
        QTest::addColumn<int>("newState");
        QTest::addColumn<bool>("opens");
        QTest::newRow("forward, track ended") << true << 6 << 2 << 0 << true;
        QTest::newRow("backward, track ended") << true << 4 << 2 << 0 << true;
        QTest::newRow("music off") << false << 6 << 2 << 0 << false;
        QTest::newRow("show stopped (Stop Play)") << true << 5 << 2 << 0 << false;
        QTest::newRow("show paused") << true << 9 << 2 << 0 << false;
        QTest::newRow("paused track") << true << 6 << 2 << 1 << false;
        QTest::newRow("paused track stopped") << true << 6 << 1 << 0 << false;
        QTest::newRow("track opened") << true << 6 << 0 << 2 << false;
        QTest::newRow("first open") << true << 6 << 6 << 2 << false;
        QTest::newRow("player gave up") << true << 6 << 2 << 6 << false;
    }
    void followMusicTrack()
    {
        QFETCH(bool, musicOn);
        QFETCH(int, showMode);
        QFETCH(int, oldState);
        QFETCH(int, newState);
        QFETCH(bool, opens);
        gMusicOn = musicOn;
        gShowMode = showMode;
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.wav")};
        gMusicIndex = 1;
        FakeMediaPlayer player;
        FollowMusicTrack(player, oldState, newState);
        QCOMPARE(player.calls, opens ? QStringList({"open " + musicPath("b.wav")}) : QStringList());
        QCOMPARE(gMusicIndex, opens ? 2 : 1);
    }

    // With the music on and a show playing, each track that ends is
    // followed by the next; after the last the first plays again.
    void tracksFollowInTurn()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.mp3"), QStringLiteral("c.au")};
        WiredPlayer w;
        StartMusic(w.player);
        QCOMPARE(w.player.openedFile, musicPath("a.wav"));
        QStringList heard{w.opened()};
        for (int i = 0; i < 4; ++i) {
            w.player.finishTrack();
            QCOMPARE(w.player.playState(), int(media::Playing));
            heard << w.opened();
        }
        QCOMPARE(heard, QStringList({"a.wav", "b.mp3", "c.au", "a.wav", "b.mp3"}));
    }

    // Stop Play stops the track without opening another; the next Play
    // opens the next file rather than the stopped one.
    void stopPlayThenPlay()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.wav")};
        WiredPlayer w;
        StartMusic(w.player);
        gShowMode = 5;
        w.player.stop();
        QCOMPARE(w.player.calls, QStringList({"open " + musicPath("a.wav"), "stop"}));
        gShowMode = 6;
        StartMusic(w.player);
        QCOMPARE(w.player.calls.last(), "open " + musicPath("b.wav"));
    }

    // Music Off pauses the track; Music On (or the next Play) resumes that
    // same track; a playing track is left alone.
    void pauseThenResumeSameTrack()
    {
        gMusicList = {QStringLiteral("a.wav"), QStringLiteral("b.wav")};
        WiredPlayer w;
        StartMusic(w.player);
        gMusicOn = false;
        w.player.pause();
        gMusicOn = true;
        StartMusic(w.player);
        StartMusic(w.player);
        QCOMPARE(w.player.calls, QStringList({"open " + musicPath("a.wav"), "pause", "play"}));
        QCOMPARE(w.player.playState(), int(media::Playing));
    }

    // An empty play list opens nothing: neither at the start of the music
    // nor at the end of a track.
    void emptyPlayListOpensNothing()
    {
        gMusicList.clear();
        WiredPlayer w;
        StartMusic(w.player);
        QVERIFY(w.player.calls.isEmpty());
        QCOMPARE(w.player.playState(), int(media::NoFile));
        w.player.setState(media::Playing);
        w.player.finishTrack();
        QVERIFY(w.player.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_music)
#include "tst_music.moc"
