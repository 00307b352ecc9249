#include "catalogue/globals.h"
#include "show/music.h"

#include <QTest>

class tst_music : public QObject {
    Q_OBJECT
private slots:
    void init() { catalogue::resetGlobals(); }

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

    void nextMusicFile_emptyList()
    {
        gMusicList.clear();
        gMusicIndex = 4;
        QCOMPARE(NextMusicFile(), QString());
        QCOMPARE(gMusicIndex, 4);
    }
};

QTEST_GUILESS_MAIN(tst_music)
#include "tst_music.moc"
