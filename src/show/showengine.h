// The picture show's rules: the show toolbar's actions, the tick, single
// steps, pausing, the slider seek and the music start rule, over small
// interfaces for the record set, the two picture holders, the timer, the
// slider and the player.  The shared show state is gShowMode, gShowRepeat
// and gMusicOn (catalogue/globals.h).
//
// Two sets of rules use the same engine: WindowShow for the main window's
// Image Play tab and FullScreenShow for the full-screen window.  They differ
// in buttons 15, 17 and 19 and at the end of a Play Once show; each of those
// is written out in its own class rather than merged.
#pragma once

#include "show/showtoolbar.h"

#include <QString>

#include <functional>

namespace media {
class MediaPlayer;
}

namespace show {

// The record set the show walks.  Positions are 0-based; BOF and EOF are the
// positions before the first and after the last record (an empty set is at
// both).
class Records {
public:
    virtual ~Records() = default;
    virtual int recordCount() const = 0;
    virtual bool bof() const = 0;
    virtual bool eof() const = 0;
    // -1 without a current record.
    virtual int absolutePosition() const = 0;
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    // 0 to recordCount() - 1; recordCount() or more: past the last record.
    virtual void moveTo(int position) = 0;
    // The stored picture of the current record; empty without one.
    virtual QString picturePath() const = 0;
    // The stored picture of the record at a position, without moving;
    // empty without one.
    virtual QString picturePathAt(int position) const = 0;
};

// The two alternating picture holders of a show screen.
class PictureHolders {
public:
    virtual ~PictureHolders() = default;
    // Loads the picture into the next holder, fits it into the screen and
    // shows it, then hides the holder of the previous picture.  False when
    // it does not load: nothing changes on the screen.
    virtual bool showPicture(const QString &path) = 0;
    // As showPicture, with the picture decoded off the window's thread: the
    // screen changes when it is ready; a later showPicture or hideBoth
    // drops it.  For the user's own moves, which must not wait.
    virtual void showPictureLater(const QString &path) { showPicture(path); }
    // Decodes a picture off the window's thread for a showPictureAhead to
    // come; a later showPicture, showPictureLater or hideBoth drops it.
    virtual void decodeAhead(const QString &path) { (void)path; }
    // Shows the picture decoded ahead: at once when it is ready, when its
    // decode ends when it is not; any other picture as showPictureLater.
    // For the timed show, whose tick must not wait.
    virtual void showPictureAhead(const QString &path) { showPicture(path); }
    virtual void hideBoth() = 0;
};

class Timer {
public:
    virtual ~Timer() = default;
    // Enabling (re)starts the interval.
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
};

class Slider {
public:
    virtual ~Slider() = default;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

// What one show (main window or full screen) works with.
struct ShowParts {
    Records &records;
    PictureHolders &holders;
    Timer &timer;
    Slider &slider;
    media::MediaPlayer &player;
    Toolbar &toolbar;
};

class ShowEngine {
public:
    explicit ShowEngine(const ShowParts &parts);
    virtual ~ShowEngine() = default;
    ShowEngine(const ShowEngine &) = delete;
    ShowEngine &operator=(const ShowEngine &) = delete;

    // The toolbar's button-click handler; also pressed by code, which runs
    // the action whatever the button's enabled state.
    void ButtonClick(int index);
    // One show tick: the timer's, also run directly as one show tick.
    void Tick();
    // Shows the current record's picture; a picture that does not load
    // leaves the previous one on the screen.  Within a move the user makes
    // (a step, a slider release) it is decoded off the window's thread;
    // within a tick it is the picture decoded ahead during the interval.
    void ShowPicture();
    // Timer off, both pictures hidden.
    void Stop();
    // One record back (button 8) or on (button 10), shown at once.
    void Step(int button);
    // The music start rule: resume a paused track, open the next one when
    // none plays, leave a playing one alone.
    void MusicStart();

    const ShowParts &parts() const { return m_p; }

protected:
    // Where the two shows differ.
    virtual void FullScreenButton() = 0;  // button 15
    virtual void MusicButton() = 0;       // button 17
    virtual void SetupMusicButton() = 0;  // button 19
    // The tick reached the end of a Play Once show (record and slider
    // already at the end); gBusy is still set.
    virtual void EndOfPlayOnce() = 0;

    // The record moves of Pause and Play Full Screen/Window: back to the
    // picture on the screen, which the current record is one ahead of while
    // a show plays.  Nothing moves in an empty record set.
    void StepBackToScreen(bool alsoWhenNotPlaying);
    int playState() const;

    ShowParts m_p;
    // Set while a move the user made shows its picture.
    bool m_userMove = false;

private:
    // The picture the next tick will show, by the tick's rules, as the
    // record set stands; empty when it will show none.
    QString NextTickPicture() const;

    // One record on or back, staying on the last or first record.
    void MoveOne(bool forward);
    void Play(int mode);
    void StopButton();
    void Pause();

    // Set while a tick shows its picture.
    bool m_ticking = false;
};

// The main window's show (the Image Play tab).
class WindowShow : public ShowEngine {
public:
    struct Hooks {
        // Shows the full-screen window modally and returns when it closed.
        std::function<void()> openFullScreen;
        // The Music menu's check mark.
        std::function<void(bool)> setMusicChecked;
        // The music dialog, modal over the main window.
        std::function<void()> musicDialog;
    };
    WindowShow(const ShowParts &parts, Hooks hooks);

    // The slider's mouse events.
    void SliderMouseDown();
    void SliderMouseUp();

protected:
    void FullScreenButton() override;
    void MusicButton() override;
    void SetupMusicButton() override;
    void EndOfPlayOnce() override;

private:
    Hooks m_hooks;
};

// The full-screen window's show.
class FullScreenShow : public ShowEngine {
public:
    struct Hooks {
        // Closes the full-screen window.
        std::function<void()> closeWindow;
        // After Play Window: brings the main window back to the front.
        std::function<void()> showMainWindow;
        // The music dialog, modal over the full-screen window.
        std::function<void()> musicDialog;
    };
    FullScreenShow(const ShowParts &parts, Hooks hooks);

    // The window became the active window of the program (first shown, or
    // back from one of the program's dialogs): takes up gShowMode.
    void Activate();

protected:
    void FullScreenButton() override;
    void MusicButton() override;
    void SetupMusicButton() override;
    void EndOfPlayOnce() override;

private:
    Hooks m_hooks;
};

}  // namespace show
