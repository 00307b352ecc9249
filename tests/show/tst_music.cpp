#include "catalogue/globals.h"
#include "platform/media.h"
#include "show/music.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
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

    // The system's player logic over a fake engine and watchdog, wired the
    // same way, on a music folder of real (tiny) files.
    struct WiredTrackPlayer {
        QTemporaryDir dir;
        media::FakeEngine *engine = new media::FakeEngine;
        media::FakeWatchdog *watchdog = new media::FakeWatchdog;
        media::TrackPlayer player{engine, watchdog};
        QList<QList<int>> changes;
        explicit WiredTrackPlayer(const QStringList &files)
        {
            for (const QString &f : files)
                fixture::writeFile(dir.filePath(f), "x");
            gMusicDir = dir.path() + "/";
            gMusicList = files;
            gMusicIndex = 0;
            QObject::connect(&player, &media::MediaPlayer::playStateChanged, &player, [this](int o, int n) {
                changes.append({o, n});
                FollowMusicTrack(player, o, n);
            });
        }
        // The file the engine was last given.
        QString current() const
        {
            for (auto it = engine->calls.crbegin(); it != engine->calls.crend(); ++it)
                if (it->startsWith("source ") && it->size() > 7)
                    return QFileInfo(it->mid(7)).fileName();
            return {};
        }
        QString path(const QString &name) const { return dir.filePath(name); }
        // Delivers the reports the player has posted to itself.
        static void settle() { QCoreApplication::sendPostedEvents(); }
    };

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

    // Each report of the engine belongs to the track it came from.  A
    // corrupt a0 fails before it ever started, and after a short wait for
    // it to start, m1 follows.  Then the engine still speaks of a0, or
    // reports an error or an end of m1 before m1 has started (leftovers of
    // a0): m1 stays the open track.  Only what m1 reports after its
    // position advanced ends it.
    void reportsBelongToTheirTrack_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("about");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("next");       // the track opened after the report
        QTest::addColumn<int>("watchdog");       // its time while m1 stays open
        QTest::addColumn<bool>("playedAgain");   // the engine was asked to play m1 again
        const int stall = media::TrackPlayer::kStallMs;
        const int toStart = media::TrackPlayer::kStartAfterErrorMs;
        QTest::newRow("error of the track before") << "error" << "a0.mp3" << false << "" << stall << false;
        QTest::newRow("end of the track before") << "end" << "a0.mp3" << false << "" << stall << false;
        QTest::newRow("error of the track before, m1 started") << "error" << "a0.mp3" << true << "" << stall << false;
        QTest::newRow("end of the track before, m1 started") << "end" << "a0.mp3" << true << "" << stall << false;
        QTest::newRow("error before m1 started") << "error" << "m1.wav" << false << "" << toStart << false;
        QTest::newRow("end before m1 started") << "end" << "m1.wav" << false << "" << stall << true;
        QTest::newRow("error after m1 started") << "error" << "m1.wav" << true << "a0.mp3" << 0 << false;
        QTest::newRow("end after m1 started") << "end" << "m1.wav" << true << "a0.mp3" << 0 << false;
    }
    void reportsBelongToTheirTrack()
    {
        QFETCH(QString, report);
        QFETCH(QString, about);
        QFETCH(bool, started);
        QFETCH(QString, next);
        QFETCH(int, watchdog);
        QFETCH(bool, playedAgain);
        WiredTrackPlayer w({QStringLiteral("a0.mp3"), QStringLiteral("m1.wav")});
        StartMusic(w.player);
        QCOMPARE(w.current(), QStringLiteral("a0.mp3"));
        emit w.engine->failed(w.path("a0.mp3"));
        w.settle();
        QCOMPARE(w.player.playState(), int(media::Playing));
        QCOMPARE(w.watchdog->interval, media::TrackPlayer::kStartAfterErrorMs);
        w.watchdog->expire();
        QCOMPARE(w.current(), QStringLiteral("m1.wav"));
        if (started)
            emit w.engine->progressed(w.path("m1.wav"), 120);
        w.changes.clear();
        w.engine->calls.clear();

        if (report == "error")
            emit w.engine->failed(w.path(about));
        else
            emit w.engine->ended(w.path(about));
        w.settle();
        QCOMPARE(w.player.playState(), int(media::Playing));
        if (next.isEmpty()) {
            QCOMPARE(w.current(), QString());  // nothing opened
            QVERIFY(w.changes.isEmpty());
            QVERIFY(w.watchdog->active);
            QCOMPARE(w.watchdog->interval, watchdog);
            QCOMPARE(w.engine->calls, playedAgain ? QStringList{"play"} : QStringList());
        } else {
            QCOMPARE(w.current(), next);
            QCOMPARE(w.changes, QList<QList<int>>({{2, 0}, {0, 2}}));
        }
    }

    // A track that opens but never plays (no error, no end, no progress),
    // or stops advancing halfway, is skipped once the watchdog goes off; a
    // track that was heard in between keeps the music from giving up.  A
    // paused track is not watched.
    void stalledTrackIsSkipped()
    {
        WiredTrackPlayer w({QStringLiteral("c0_cut.aiff"), QStringLiteral("m1.wav")});
        StartMusic(w.player);
        QCOMPARE(w.current(), QStringLiteral("c0_cut.aiff"));
        QVERIFY(w.watchdog->active);
        QCOMPARE(w.watchdog->interval, media::TrackPlayer::kStallMs);
        emit w.engine->progressed(w.path("c0_cut.aiff"), 0);  // no advance
        w.watchdog->expire();
        QCOMPARE(w.current(), QStringLiteral("m1.wav"));
        QCOMPARE(w.player.playState(), int(media::Playing));

        // m1 plays, is paused (not watched meanwhile), resumes, then stalls.
        emit w.engine->progressed(w.path("m1.wav"), 100);
        emit w.engine->progressed(w.path("m1.wav"), 200);
        w.player.pause();
        QVERIFY(!w.watchdog->active);
        w.watchdog->expire();
        QCOMPARE(w.player.playState(), int(media::Paused));
        StartMusic(w.player);
        QVERIFY(w.watchdog->active);
        QCOMPARE(w.watchdog->interval, media::TrackPlayer::kStallMs);
        emit w.engine->progressed(w.path("m1.wav"), 300);
        w.watchdog->expire();
        QCOMPARE(w.current(), QStringLiteral("c0_cut.aiff"));

        // c0 again: m1 was heard since, so the list is tried again.
        w.watchdog->expire();
        QCOMPARE(w.current(), QStringLiteral("m1.wav"));
        QCOMPARE(w.player.playState(), int(media::Playing));
        QVERIFY(!w.changes.contains(QList<int>({2, 6})));

        // Stopped by Stop Play: nothing is watched.
        gShowMode = 5;
        w.player.stop();
        QVERIFY(!w.watchdog->active);
        QCOMPARE(w.player.playState(), int(media::Stopped));
    }

    // When no file of the list plays, the music gives up (Playing -> no
    // file) until it is started again.
    void noFilePlaysGivesUp()
    {
        WiredTrackPlayer w({QStringLiteral("a0.mp3"), QStringLiteral("c0_cut.aiff")});
        StartMusic(w.player);
        w.watchdog->expire();  // a0
        w.watchdog->expire();  // c0
        w.watchdog->expire();  // a0 once more
        QCOMPARE(w.changes, QList<QList<int>>({{6, 2}, {2, 0}, {0, 2}, {2, 0}, {0, 2}, {2, 6}}));
        QVERIFY(!w.watchdog->active);
        StartMusic(w.player);
        QCOMPARE(w.current(), QStringLiteral("c0_cut.aiff"));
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
