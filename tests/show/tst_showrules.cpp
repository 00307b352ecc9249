// The picture show's rules without windows: the toolbar table, the button
// actions as a state table, the tick's ends, steps, missing pictures, the
// slider seek, the music start rule and the hand-over between the main
// window's show and the full-screen show.  The tick is called directly.
#include "show/showengine.h"
#include "show/showtoolbar.h"

#include "catalogue/globals.h"
#include "platform/media.h"

#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// A record set of n records named "p0" ... whose moves behave as the
// program's record set: BOF and EOF are positions of their own, an empty
// set is at both, and moves past either end stay there.
class FakeRecords : public show::Records {
public:
    // Number of records; positions 0..count-1 are records.
    int count = 0;
    int pos = -1;  // -1 BOF, count EOF
    int recordCount() const override { return count; }
    bool bof() const override { return count == 0 || pos < 0; }
    bool eof() const override { return count == 0 || pos >= count; }
    // Returns -1 at BOF, at EOF and in an empty set, so no end is mistaken for a record.
    int absolutePosition() const override { return count > 0 && pos >= 0 && pos < count ? pos : -1; }
    // In an empty set this leaves -1, which reads as both BOF and EOF.
    void moveFirst() override { pos = count > 0 ? 0 : -1; }
    void moveLast() override { pos = count > 0 ? count - 1 : -1; }
    // Stops at count, so with count 3 a move from 3 stays at 3 (EOF) instead of running on.
    void moveNext() override
    {
        if (count > 0 && pos < count)
            ++pos;
    }
    // Stops at -1, so a move back from BOF stays at BOF.
    void movePrevious() override
    {
        if (count > 0 && pos >= 0)
            --pos;
    }
    // Clamps to 0..count, so EOF can be reached but BOF cannot; with count 0 the result is 0,
    // which bof() and eof() still report as both ends.
    void moveTo(int position) override { pos = qBound(0, position, count); }
    QString picturePath() const override { return picturePathAt(pos); }
    // Gives an empty path outside 0..count-1, so BOF and EOF have no picture.
    QString picturePathAt(int position) const override
    {
        return position >= 0 && position < count ? QStringLiteral("p%1").arg(position) : QString();
    }
};

// Records the pictures put on screen instead of drawing them; a path in missing fails to show and
// leaves the previous picture up.
class FakeHolders : public show::PictureHolders {
public:
    QSet<QString> missing;
    QStringList shown;  // every picture put on the screen, in order
    bool visible = false;
    // Empty when hidden or before any picture, so a test expecting "" accepts either.
    QString onScreen() const { return visible && !shown.isEmpty() ? shown.last() : QString(); }
    bool showPicture(const QString &path) override
    {
        // Any shown picture uses up the ahead decode, so only the next showPictureAhead for that
        // same path counts as on time.
        decodedAhead.clear();
        // A missing picture changes neither shown nor visible, so onScreen still gives the
        // previous one.
        if (missing.contains(path))
            return false;
        shown << path;
        visible = true;
        return true;
    }
    // The pictures of the user's own moves, decoded off the window's thread
    // in the program; shown at once here.
    QStringList later;
    // Shows at once, so a test can read the screen right after a step or slider release.
    void showPictureLater(const QString &path) override
    {
        later << path;
        showPicture(path);
    }
    // The pictures the timed show asks to be decoded ahead; the ticks'
    // pictures that were not.
    QStringList ahead;
    QStringList late;
    QString decodedAhead;  // until another picture is shown
    void decodeAhead(const QString &path) override
    {
        ahead << path;
        decodedAhead = path;
    }
    // A tick's picture that differs from the last decodeAhead is listed in late before it is
    // shown.
    void showPictureAhead(const QString &path) override
    {
        if (path != decodedAhead)
            late << path;
        showPicture(path);
    }
    // Also drops the ahead decode, so a picture decoded before hiding does not count for the next
    // tick.
    void hideBoth() override
    {
        decodedAhead.clear();
        visible = false;
    }
};

// Only a flag: nothing fires, and the tests call Tick themselves when the timer is on.
class FakeTimer : public show::Timer {
public:
    bool on = false;
    void setEnabled(bool e) override { on = e; }
    bool isEnabled() const override { return on; }
};

class FakeSlider : public show::Slider {
public:
    int v = 0;
    int value() const override { return v; }
    void setValue(int value) override { v = value; }
};

// One show screen: what either window has of its own.
struct Screen {
    // Each window's own screen, so the main and full-screen shows can be checked apart.
    FakeHolders holders;
    FakeTimer timer;
    show::ToolbarState toolbar;
};

// The main window's show and, when opened, the full-screen show over the
// same record set, slider and player.
struct Shows {
    // Shared by both shows, so a record move in full screen is seen by the main window afterwards.
    FakeRecords records;
    FakeSlider slider;
    media::FakeMediaPlayer player;
    Screen main;
    Screen full;
    // The menu's check mark as set through the setMusicChecked hook.
    bool musicChecked = true;
    // Counts music dialogs opened by either window.
    int dialogs = 0;
    int fullScreenOpened = 0;
    int fullScreenClosed = 0;
    int mainRaised = 0;
    // -2 is not a FakeRecords position (BOF is -1), so it shows when full screen was never opened.
    int positionAtOpen = -2;
    // What the user does in the full-screen window, after its activation.
    std::function<void(show::FullScreenShow &)> inFullScreen;
    std::function<void()> inDialog;
    // The main window's show; its hooks capture this, so a Shows object must stay where it was
    // built.
    std::unique_ptr<show::WindowShow> rules;

    // With count 0 the pos argument is ignored and the set sits at BOF/EOF.
    explicit Shows(int count, int mode = 5, int pos = 0)
    {
        records.count = count;
        records.pos = count > 0 ? pos : -1;
        // Set before the WindowShow is built and the toolbar updated, so both start from this
        // mode.
        gShowMode = mode;
        show::WindowShow::Hooks hooks;
        hooks.openFullScreen = [this] { openFullScreen(); };
        hooks.setMusicChecked = [this](bool on) { musicChecked = on; };
        hooks.musicDialog = [this] {
            ++dialogs;
            if (inDialog)
                inDialog();
        };
        rules = std::make_unique<show::WindowShow>(
            show::ShowParts{records, main.holders, main.timer, slider, player, main.toolbar}, std::move(hooks));
        // Brings the main toolbar in line with the starting mode before the first press.
        UpdateShowToolbar(main.toolbar);
    }

    // Runs inside the main show's hook and returns only when the full-screen show is over; that
    // show shares records, slider and player but has its own holders, timer and toolbar.
    void openFullScreen()
    {
        ++fullScreenOpened;
        // The position handed over, taken before Activate can move it.
        positionAtOpen = records.pos;
        bool closed = false;
        show::FullScreenShow::Hooks hooks;
        // Captures closed by reference, which holds because fs ends within this call.
        hooks.closeWindow = [&] {
            closed = true;
            ++fullScreenClosed;
        };
        hooks.showMainWindow = [this] { ++mainRaised; };
        hooks.musicDialog = [this] { ++dialogs; };
        show::FullScreenShow fs(show::ShowParts{records, full.holders, full.timer, slider, player, full.toolbar},
                                std::move(hooks));
        UpdateShowToolbar(full.toolbar);
        // Activated first, as the real window is, before any user action.
        fs.Activate();
        if (inFullScreen)
            inFullScreen(fs);
        // A show that did not close itself is still counted as closed once.
        if (!closed)
            ++fullScreenClosed;  // Esc or a double click: no record moves
        // The window's timer stops with it; fullStopped in fullScreenHandOver reads it before this
        // line.
        full.timer.on = false;
    }

    // Goes through ButtonClick just as a toolbar button does.
    void press(int button) { rules->ButtonClick(button); }
    void tick() { rules->Tick(); }
};

}  // namespace

class tst_ShowRules : public QObject {
    Q_OBJECT

private slots:
    // Resets every global the show reads or writes, so one test's leftovers never reach the next.
    void init()
    {
        gShowMode = 5;
        gShowRepeat = false;
        gMusicOn = true;
        // With gMusicIndex 0 this directory and the first list entry give the "open /music/a.mp3"
        // calls expected below.
        gMusicDir = QStringLiteral("/music/");
        gMusicList = QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")};
        gMusicIndex = 0;
        gBusy = false;
    }

    // Every button starts at before, so a button the update leaves alone keeps that value;
    // picture17 is 10 with music on and 11 with it off in these rows.
    void toolbarTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("music");
        QTest::addColumn<bool>("before");    // every button's state before
        QTest::addColumn<QString>("enabled");  // of 4 5 6 8 9 10 12 13
        QTest::addColumn<int>("picture17");
        // Repeat off here enables 12 and disables 13; in the backward row, with repeat on, they
        // are the other way round.
        QTest::newRow("stopped, once, music") << 5 << false << true << true << "1 0 1 0 0 0 0 1" << 10;
        QTest::newRow("forward") << 6 << false << true << false << "1 1 0 0 1 0 0 1" << 10;
        QTest::newRow("backward, repeat") << 4 << true << false << true << "0 1 1 0 1 0 1 0" << 11;
        // In these two paused rows button 5 keeps before (1 then 0) while the rest match, so
        // pausing leaves Stop as it was.
        QTest::newRow("paused keeps Stop on") << 9 << false << true << true << "1 1 1 1 0 1 0 1" << 10;
        QTest::newRow("paused keeps Stop off") << 9 << false << true << false << "1 0 1 1 0 1 0 1" << 10;
        // Mode 7 leaves the play buttons at before (0); only 12 and 13 still follow the repeat
        // flag.
        QTest::newRow("other mode changes no play button") << 7 << false << true << false << "0 0 0 0 0 0 0 1"
                                                            << 10;
    }
    void toolbarTable()
    {
        QFETCH(int, mode);
        QFETCH(bool, repeat);
        QFETCH(bool, music);
        QFETCH(bool, before);
        QFETCH(QString, enabled);
        QFETCH(int, picture17);
        show::ToolbarState tb;
        // Sets every button, so any the update touches shows up in the final loop.
        for (int i = 1; i <= show::kShowButtons; ++i)
            tb.setEnabled(i, before);
        gShowMode = mode;
        gShowRepeat = repeat;
        gMusicOn = music;
        UpdateShowToolbar(tb);
        QStringList got;
        for (int b : {4, 5, 6, 8, 9, 10, 12, 13})
            got << (tb.enabled(b) ? "1" : "0");
        QCOMPARE(got.join(' '), enabled);
        QCOMPARE(tb.picture(17), picture17);
        // Nothing else is touched.
        for (int b : {1, 2, 3, 7, 11, 14, 15, 16, 17, 18, 19, 20})
            QCOMPARE(tb.enabled(b), before);
    }

    // (state, button) -> (state, timer, current record, player calls).
    // Five records p0..p4.  While a show plays the current record is one
    // ahead of the screen.
    void buttonActions_data()
    {
        // Pos is the current record before the press; screen is what onScreen gives afterwards,
        // empty when nothing was shown.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("playState");
        QTest::addColumn<bool>("music");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<bool>("timer");
        QTest::addColumn<int>("newPos");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("calls");
        const QStringList none;
        // Example: stopped at record 2, Play Forward shows p2 and moves to record 3, one ahead of
        // the screen.
        QTest::newRow("stopped, Play Forward opens a track") << 5 << 2 << 6 << true << 6 << 6 << true << 3 << "p2"
                                                             << QStringList{"open /music/a.mp3"};
        // Backward leaves the current record one behind the screen: p2 shown, record 1.
        QTest::newRow("stopped, Play Backward") << 5 << 2 << 0 << true << 4 << 4 << true << 1 << "p2"
                                                << QStringList{"open /music/a.mp3"};
        QTest::newRow("no track in the music folder") << 5 << 2 << 6 << true << 6 << 6 << true << 3 << "p2" << none;
        QTest::newRow("music off plays silently") << 5 << 2 << 6 << false << 6 << 6 << true << 3 << "p2" << none;
        QTest::newRow("paused, Play resumes the track") << 9 << 2 << 1 << true << 6 << 6 << true << 3 << "p2"
                                                        << QStringList{"play"};
        QTest::newRow("backward to forward, track plays on") << 4 << 1 << 2 << true << 6 << 6 << true << 2 << "p1"
                                                             << none;
        // Playing forward at 3 means p2 is on the screen; Pause moves back to 2 so the current
        // record is the one last shown, and nothing new is drawn.
        QTest::newRow("forward, Pause steps back") << 6 << 3 << 2 << true << 9 << 9 << false << 2 << ""
                                                   << QStringList{"pause"};
        QTest::newRow("backward, Pause steps on") << 4 << 1 << 2 << true << 9 << 9 << false << 2 << ""
                                                  << QStringList{"pause"};
        // At EOF (5 of 5) Pause lands on the last record, 4.
        QTest::newRow("forward past the end, Pause") << 6 << 5 << 2 << true << 9 << 9 << false << 4 << ""
                                                     << QStringList{"pause"};
        QTest::newRow("Pause pressed again while paused") << 9 << 2 << 1 << true << 9 << 9 << false << 1 << ""
                                                          << none;
        QTest::newRow("Pause by code while stopped") << 5 << 0 << 0 << true << 9 << 9 << false << 0 << "" << none;
        QTest::newRow("forward, Stop") << 6 << 3 << 2 << true << 5 << 5 << false << 3 << ""
                                       << QStringList{"stop"};
        QTest::newRow("Stop with the player stopped") << 9 << 3 << 0 << true << 5 << 5 << false << 3 << "" << none;
        // Paused steps show the next or previous record at once and move to it, leaving the mode
        // at 9.
        QTest::newRow("paused, Step Forward") << 9 << 2 << 1 << true << 10 << 9 << false << 3 << "p3" << none;
        QTest::newRow("paused, Step Backward") << 9 << 2 << 1 << true << 8 << 9 << false << 1 << "p1" << none;
        // A step while stopped shows and moves but does not change the mode.
        QTest::newRow("Step by code while stopped") << 5 << 2 << 0 << true << 10 << 5 << false << 3 << "p3"
                                                    << none;
        // Play Repeat and a separator change neither mode, timer nor record.
        QTest::newRow("Play Repeat leaves the show alone") << 6 << 3 << 2 << true << 13 << 6 << true << 3 << ""
                                                           << none;
        QTest::newRow("a separator does nothing") << 6 << 3 << 2 << true << 7 << 6 << true << 3 << "" << none;
    }
    void buttonActions()
    {
        QFETCH(int, mode);
        QFETCH(int, pos);
        QFETCH(int, playState);
        QFETCH(bool, music);
        QFETCH(int, button);
        gMusicOn = music;
        // The no-track row is picked by its tag prefix; with an empty list Play finds no track and
        // the player gets no call.
        if (QByteArray(QTest::currentDataTag()).startsWith("no track"))
            gMusicList.clear();
        Shows s(5, mode, pos);
        // The timer is on only in the two playing modes, as the show itself would leave it.
        s.main.timer.on = mode == 4 || mode == 6;
        s.player.setState(playState);
        s.press(button);
        QTEST(gShowMode, "newMode");
        QTEST(s.main.timer.on, "timer");
        QTEST(s.records.pos, "newPos");
        QTEST(s.main.holders.onScreen(), "screen");
        QTEST(QStringList(s.player.calls), "calls");
        // No action may leave the busy flag set.
        QCOMPARE(gBusy, false);
    }

    void playOnceAndRepeat()
    {
        // Play Once is pressed while already chosen: the flag stays off and 12 stays disabled.
        Shows s(5);
        s.press(12);
        QCOMPARE(gShowRepeat, false);
        QVERIFY(!s.main.toolbar.enabled(12));
        QVERIFY(s.main.toolbar.enabled(13));
        // Play Repeat sets the flag and swaps which of the two buttons is enabled, touching
        // neither mode nor timer.
        s.press(13);
        QCOMPARE(gShowRepeat, true);
        QVERIFY(s.main.toolbar.enabled(12));
        QVERIFY(!s.main.toolbar.enabled(13));
        QCOMPARE(gShowMode, 5);
        QVERIFY(!s.main.timer.on);
    }

    // A show of three records from one end to the other, then one more tick.
    void tickEnds_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("slider");
        QTest::addColumn<bool>("visible");
        // The picture of each next tick, decoded during the interval.
        QTest::addColumn<QStringList>("ahead");
        // Forward once: Play shows p0 (record 1), ticks show p1 and p2 (record 3 is EOF), and the
        // third tick ends the show at record 2 with the screen hidden; p2 is the last picture
        // decoded ahead.
        QTest::newRow("forward, once") << 6 << false << QStringList{"p0", "p1", "p2"} << 5 << 2 << 3 << false
                                       << QStringList{"p1", "p2"};
        // With repeat the third tick wraps to p0, leaves record 1 current and decodes p1 for the
        // tick that follows.
        QTest::newRow("forward, repeat") << 6 << true << QStringList{"p0", "p1", "p2", "p0"} << 6 << 1 << 1 << true
                                         << QStringList{"p1", "p2", "p0", "p1"};
        QTest::newRow("backward, once") << 4 << false << QStringList{"p2", "p1", "p0"} << 5 << 0 << 0 << false
                                        << QStringList{"p1", "p0"};
        // Backward repeat wraps from p0 to p2, the last record.
        QTest::newRow("backward, repeat") << 4 << true << QStringList{"p2", "p1", "p0", "p2"} << 4 << 1 << 3 << true
                                          << QStringList{"p1", "p0", "p2", "p1"};
    }
    void tickEnds()
    {
        QFETCH(int, direction);
        QFETCH(bool, repeat);
        gShowRepeat = repeat;
        gMusicOn = false;
        // Forward starts on the first of the three records, backward on the last.
        Shows s(3, 5, direction == 6 ? 0 : 2);
        s.press(direction);
        // Play shows the first picture, two ticks show the rest, and the third reaches the end.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(s.main.timer.on);
            s.tick();
        }
        QTEST(s.main.holders.shown, "shown");
        QTEST(gShowMode, "mode");
        QTEST(s.records.pos, "pos");
        QTEST(s.slider.v, "slider");
        QTEST(s.main.holders.visible, "visible");
        QTEST(s.main.holders.ahead, "ahead");
        // Only Play's picture was not decoded ahead.
        QCOMPARE(s.main.holders.late, s.main.holders.shown.mid(0, 1));
        // The timer stays on only when the show wraps round.
        QCOMPARE(s.main.timer.on, repeat);
        QCOMPARE(gBusy, false);
    }

    void oneRecordShow()
    {
        gMusicOn = false;
        // One record: Play shows p0 and at once moves to EOF.
        Shows s(1);
        s.press(6);
        QCOMPARE(s.main.holders.onScreen(), QString("p0"));
        QVERIFY(s.records.eof());
        // The first tick ends the show and moves back to record 0, with the slider at 1.
        s.tick();
        QCOMPARE(s.records.pos, 0);
        QCOMPARE(s.slider.v, 1);
        QCOMPARE(gShowMode, 5);
        QVERIFY(!s.main.holders.visible);
        QVERIFY(!s.main.timer.on);
    }

    void stepAtEnds_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("slider");
        // A step past either end shows the same picture again and leaves the record where it was.
        QTest::newRow("Step Forward on the last") << 3 << 10 << "p3" << 4;
        QTest::newRow("Step Backward on the first") << 0 << 8 << "p0" << 1;
    }
    void stepAtEnds()
    {
        QFETCH(int, pos);
        QFETCH(int, button);
        Shows s(4, 9, pos);
        s.press(button);
        QTEST(s.main.holders.onScreen(), "screen");
        QTEST(s.slider.v, "slider");
        QCOMPARE(s.records.pos, pos);
    }

    // Record 1's picture is missing: the tick leaves p0 up but still moves on to record 2, and the
    // next tick shows p2.
    void missingPictureKeepsThePrevious()
    {
        gMusicOn = false;
        Shows s(4);
        s.main.holders.missing = {"p1"};
        s.press(6);
        s.tick();
        QCOMPARE(s.main.holders.onScreen(), QString("p0"));
        QCOMPARE(s.records.pos, 2);  // the show went on
        QCOMPARE(s.slider.v, 2);
        s.tick();
        QCOMPARE(s.main.holders.onScreen(), QString("p2"));
    }

    void emptyRecordSet()
    {
        gMusicOn = false;
        // Play Repeat keeps ticking without a picture; Pause and the steps
        // move nothing.
        gShowRepeat = true;
        // Empty set: the record position stays -1 whatever is pressed.
        Shows s(0);
        s.press(6);
        s.tick();
        // With repeat on, Play and a tick keep the show running with the slider at 0 and nothing
        // shown.
        QCOMPARE(gShowMode, 6);
        QVERIFY(s.main.timer.on);
        QCOMPARE(s.slider.v, 0);
        QVERIFY(s.main.holders.shown.isEmpty());
        s.press(9);
        s.press(10);
        s.press(8);
        s.press(15);
        QCOMPARE(s.records.pos, -1);
        QVERIFY(s.main.holders.shown.isEmpty());
        // Play Once stops at the first tick.
        gShowRepeat = false;
        // Pressing Play again with repeat off stops the show and its timer at once.
        s.press(6);
        QCOMPARE(gShowMode, 5);
        QVERIFY(!s.main.timer.on);
    }

    void sliderSeek_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("timer");
        // Paused at 0 shows p0 and leaves record 1 current; at the maximum, 5, the show stops at
        // record 4 with nothing shown.
        QTest::newRow("paused, at 0") << 9 << 0 << 9 << 1 << 1 << "p0" << false;
        QTest::newRow("paused, at the maximum") << 9 << 5 << 5 << 4 << 5 << "" << false;
        // Playing at 3 shows p3, moves to 4, and the timer comes back on.
        QTest::newRow("playing, in the middle") << 6 << 3 << 6 << 4 << 4 << "p3" << true;
        // Stopped, the release only moves to the record.
        QTest::newRow("stopped: moves only") << 5 << 3 << 5 << 3 << 3 << "" << false;
    }
    void sliderSeek()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        gMusicOn = false;
        Shows s(5, mode, 1);
        s.main.timer.on = mode == 6;
        // Pressing the slider stops the timer even while playing, so no tick can run during the
        // drag.
        s.rules->SliderMouseDown();
        QVERIFY(!s.main.timer.on);
        s.slider.v = value;
        s.rules->SliderMouseUp();
        QTEST(gShowMode, "newMode");
        QTEST(s.records.pos, "pos");
        QTEST(s.slider.v, "slider");
        QTEST(s.main.holders.onScreen(), "screen");
        QTEST(s.main.timer.on, "timer");
    }

    // The steps and the slider are the user's moves: their picture is not
    // waited for.  The timed show shows each picture at its tick, decoded
    // during the interval before it; nothing is decoded ahead for a show
    // that does not go on.
    void userMovesDoNotWaitForThePicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<QStringList>("ahead");
        // Paused at record 1: Step Forward shows p2 through showPictureLater and decodes nothing
        // ahead.
        QTest::newRow("Step Forward") << 9 << "step 10" << QStringList{"p2"} << QStringList{};
        QTest::newRow("Step Backward") << 9 << "step 8" << QStringList{"p0"} << QStringList{};
        QTest::newRow("slider released while paused") << 9 << "slider" << QStringList{"p3"} << QStringList{};
        // Released at 3 while playing: p3 is shown at once and p4 is decoded for the coming tick.
        QTest::newRow("slider released while playing") << 6 << "slider" << QStringList{"p3"} << QStringList{"p4"};
        // Play and a tick at record 1 show p1 and decode p2 for the next tick.
        QTest::newRow("Play") << 5 << "play" << QStringList{} << QStringList{"p2"};
        QTest::newRow("timer tick") << 6 << "tick" << QStringList{} << QStringList{"p2"};
    }
    void userMovesDoNotWaitForThePicture()
    {
        QFETCH(int, mode);
        QFETCH(QString, action);
        gMusicOn = false;
        Shows s(5, mode, 1);
        if (action == "step 10" || action == "step 8") {
            // "step 10" and "step 8" carry the button number after the first five characters.
            s.press(action.mid(5).toInt());
        } else if (action == "slider") {
            s.rules->SliderMouseDown();
            s.slider.v = 3;
            s.rules->SliderMouseUp();
        } else if (action == "play") {
            s.press(6);
        } else {
            s.tick();
        }
        QVERIFY(!s.main.holders.shown.isEmpty());
        QTEST(s.main.holders.later, "later");
        QTEST(s.main.holders.ahead, "ahead");
        // Cleared so the next tick is judged only on what it does itself.
        s.main.holders.later.clear();
        s.main.holders.late.clear();
        if (gShowMode == 6) {
            s.tick();  // the show goes on at its pace, with the picture decoded ahead
            QVERIFY(s.main.holders.later.isEmpty());
            QVERIFY(s.main.holders.late.isEmpty());
        }
    }

    void sliderDoesNothingWithoutRecords()
    {
        // Empty set while playing forward: pressing and releasing the slider neither stops the
        // timer nor shows anything.
        Shows s(0, 6);
        s.main.timer.on = true;
        s.rules->SliderMouseDown();
        s.rules->SliderMouseUp();
        QVERIFY(s.main.timer.on);
        QVERIFY(s.main.holders.shown.isEmpty());
    }

    // Music On/Off in the main window waits for the next Play; in full
    // screen it starts at once.
    void musicOnOff()
    {
        Shows s(5, 6, 3);
        // Opens a track first so that switching music off has something to pause.
        s.player.open("/music/a.mp3");
        s.player.calls.clear();
        // Music off while playing pauses the track, clears the check mark and gives picture 11.
        s.press(17);
        QCOMPARE(gMusicOn, false);
        QCOMPARE(s.musicChecked, false);
        QCOMPARE(s.main.toolbar.picture(17), 11);
        QCOMPARE(s.player.calls, QStringList{"pause"});
        // Paused first, so switching music on afterwards only sets the flag.
        s.press(9);
        s.press(17);  // on again while paused: only the flag
        QCOMPARE(gMusicOn, true);
        QCOMPARE(s.musicChecked, true);
        QCOMPARE(s.player.calls, QStringList{"pause"});
        // Play resumes the paused track with play, not a new open.
        s.press(6);  // the same track resumes
        QCOMPARE(s.player.calls, (QStringList{"pause", "play"}));

        // Full screen, stopped: on starts the music at once; the menu's
        // check mark is the main window's business.
        Shows f(5);
        // Turned off after building f, so only the full-screen show starts with music off.
        gMusicOn = false;
        int stateInFullScreen = -1;
        f.inFullScreen = [&](show::FullScreenShow &fs) {
            // The player state is read inside, while full screen is open, to show the track starts
            // at once.
            fs.ButtonClick(17);
            stateInFullScreen = f.player.playState();
        };
        f.musicChecked = false;
        f.press(15);
        QCOMPARE(gMusicOn, true);
        QVERIFY(f.player.calls.contains("open /music/a.mp3"));
        QCOMPARE(stateInFullScreen, int(media::Playing));
        QCOMPARE(f.full.toolbar.picture(17), 10);
        // The check mark is set after the full-screen show returns, not during it.
        QCOMPARE(f.musicChecked, true);  // copied in when the show returned
    }

    void setupMusic_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("playState");
        QTest::addColumn<bool>("timerAfter");
        QTest::addColumn<QStringList>("calls");
        // Playing: the timer is off while the dialog is open, then comes back, and the track is
        // paused and played again.
        QTest::newRow("playing") << 6 << 2 << true << QStringList{"pause", "play"};
        // Paused or stopped shows make no player call and leave the timer off.
        QTest::newRow("paused show, paused track") << 9 << 1 << false << QStringList{};
        QTest::newRow("stopped") << 5 << 0 << false << QStringList{};
    }
    void setupMusic()
    {
        QFETCH(int, mode);
        QFETCH(int, playState);
        Shows s(5, mode, 2);
        s.main.timer.on = mode == 6;
        s.player.setState(playState);
        bool timerDuringDialog = true;
        // Reads the timer while the dialog is open.
        s.inDialog = [&] { timerDuringDialog = s.main.timer.on; };
        s.press(19);
        QCOMPARE(s.dialogs, 1);
        QVERIFY(!timerDuringDialog);
        QTEST(s.main.timer.on, "timerAfter");
        QTEST(QStringList(s.player.calls), "calls");
        QCOMPARE(gShowMode, mode);
    }

    // Full screen: the music resumes after its dialog only when it is on,
    // and the window then takes the show state up again.
    void setupMusicInFullScreen()
    {
        Shows s(5, 6, 3);
        s.player.open("/music/a.mp3");
        // Music is switched off before the dialog, so the dialog must not start the track again.
        s.inFullScreen = [](show::FullScreenShow &fs) {
            fs.ButtonClick(17);  // off: the track pauses
            fs.ButtonClick(19);
        };
        s.player.calls.clear();
        s.press(15);
        QCOMPARE(s.dialogs, 1);
        QVERIFY(!s.player.calls.contains("play"));
        QCOMPARE(s.player.playState(), int(media::Paused));
        // Activated again after the dialog: the show went on playing.
        QCOMPARE(gShowMode, 6);
    }

    void fullScreenHandOver_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("posAtOpen");
        QTest::addColumn<QStringList>("fullShown");
        QTest::addColumn<int>("newMode");
        QTest::addColumn<QString>("mainScreen");
        QTest::addColumn<int>("raised");
        // Playing forward with p2 on the screen (current record p3).
        QTest::newRow("forward, Esc") << 6 << "esc" << 2 << QStringList{"p2", "p3"} << 6 << "p4" << 0;
        // Play Window hands back with p3 up and raises the main window.
        QTest::newRow("forward, Play Window") << 6 << "window" << 2 << QStringList{"p2", "p3"} << 6 << "p3" << 1;
        QTest::newRow("backward, Play Window") << 4 << "window" << 2 << QStringList{"p2", "p1"} << 4 << "p1" << 1;
        // Two ticks show p3 and p4, the third ends the Play Once show, so the main screen is
        // hidden and the mode is 5.
        QTest::newRow("forward, end of Play Once") << 6 << "end" << 2 << QStringList{"p2", "p3", "p4"} << 5 << ""
                                                   << 0;
        QTest::newRow("stopped: black screen") << 5 << "esc" << 3 << QStringList{} << 5 << "" << 0;
        // Space presses Pause, which moves to record 2 without showing; Play then shows p2, and
        // Play Window brings the show back to the main window playing.
        QTest::newRow("stopped, Space then Play") << 5 << "space-play" << 3 << QStringList{"p2"} << 6 << "p2" << 1;
        QTest::newRow("paused: the same picture") << 9 << "esc" << 2 << QStringList{"p2"} << 9 << "p2" << 0;
    }
    void fullScreenHandOver()
    {
        QFETCH(int, mode);
        QFETCH(QString, action);
        gMusicOn = false;
        // The main screen: forward p2 shown (record p3), backward p2 shown
        // (record p1), stopped at p3, paused on p2.
        const int pos = mode == 6 ? 3 : mode == 4 ? 1 : mode == 5 ? 3 : 2;
        Shows s(5, mode, pos);
        if (mode == 4 || mode == 6)
            s.main.timer.on = true;
        // p2 is put on the main screen by hand; a stopped screen is left hidden.
        s.main.holders.shown << "p2";
        s.main.holders.visible = mode != 5;
        bool fullStopped = false;
        s.inFullScreen = [&](show::FullScreenShow &fs) {
            if (action == "window" || action == "esc") {
                // A tick only while the show is playing in full screen.
                if (gShowMode == 4 || gShowMode == 6)
                    fs.Tick();  // one more picture in full screen
                if (action == "window")
                    fs.ButtonClick(15);
            } else if (action == "end") {
                fs.Tick();
                fs.Tick();
                fs.Tick();  // past p4: the end of a Play Once show
                // Checked inside, before openFullScreen switches the full timer off.
                fullStopped = gShowMode == 5 && !s.full.timer.on && !s.full.holders.visible;
            } else if (action == "space-play") {
                fs.ButtonClick(9);  // Space presses Pause, also while disabled
                QCOMPARE(s.records.pos, 2);
                QVERIFY(s.full.holders.shown.isEmpty());
                fs.ButtonClick(6);
                fs.ButtonClick(15);
            }
        };
        s.press(15);
        QCOMPARE(s.fullScreenOpened, 1);
        QCOMPARE(s.fullScreenClosed, 1);
        QTEST(s.positionAtOpen, "posAtOpen");
        QTEST(s.full.holders.shown, "fullShown");
        QTEST(gShowMode, "newMode");
        QTEST(s.main.holders.onScreen(), "mainScreen");
        QTEST(s.mainRaised, "raised");
        if (action == "end")
            QVERIFY(fullStopped);
        // After the hand-over the main timer runs only when the mode is a playing one.
        QCOMPARE(s.main.timer.on, gShowMode == 4 || gShowMode == 6);
        QCOMPARE(gBusy, false);
    }
};

// Runs without a window system, as the tests call the rules directly.
QTEST_GUILESS_MAIN(tst_ShowRules)
#include "tst_showrules.moc"
