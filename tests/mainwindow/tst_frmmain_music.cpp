// The main window and its music player: the load asks the player for a
// sound output, and the player's play-state changes reach the window.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "platform/media.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QAction>
#include <QDir>
#include <QTest>

#include <memory>

class tst_frmmain_music : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;
    media::FakeMediaPlayer *m_player = nullptr;
    bool m_sound = true;

private slots:
    void initTestCase()
    {
        media::setPlayerFactory([this](QObject *parent) {
            auto p = std::make_unique<media::FakeMediaPlayer>(parent, m_sound);
            m_player = p.get();
            return std::unique_ptr<media::MediaPlayer>(std::move(p));
        });
    }
    void cleanupTestCase() { media::setPlayerFactory(nullptr); }
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        m_box = std::make_unique<FakeMsgBox>();
        QVERIFY(m_pf->startUp());
    }
    void cleanup()
    {
        m_box.reset();
        m_pf.reset();
    }

    // The load takes the music state from the window's player.
    void soundOutputFromPlayer_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound output") << true;
        QTest::newRow("no sound output") << false;
    }
    void soundOutputFromPlayer()
    {
        QFETCH(bool, sound);
        m_sound = sound;
        gMusicOn = !sound;
        frmMain w;
        QCOMPARE(gMusicOn, sound);
        QCOMPARE(w.MusicPlay->isChecked(), sound);
        QCOMPARE(w.MusicPlay->isEnabled(), sound);
        QVERIFY(w.MusicSetup->isEnabled());
    }

    // A track that ends while a show plays is followed by the next file of
    // the music folder; once the show stops, an end opens nothing.
    void trackEndOpensNext()
    {
        for (const char *n : {"b.mp3", "a.wav"})
            QVERIFY(fixture::writeFile(QDir(gMusicDir).filePath(n), "x"));
        m_sound = true;
        frmMain w;
        QCOMPARE(gMusicList, QStringList({"a.wav", "b.mp3"}));
        gShowMode = 6;
        m_player->setState(media::Playing);
        m_player->finishTrack();
        QCOMPARE(m_player->calls, QStringList({"open " + QDir(gMusicDir).filePath("a.wav")}));
        gShowMode = 5;
        m_player->finishTrack();
        QCOMPARE(m_player->calls.size(), 1);
    }
};

QTEST_MAIN(tst_frmmain_music)
#include "tst_frmmain_music.moc"
