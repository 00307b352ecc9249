#include "show/showengine.h"

#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "platform/media.h"
#include "show/music.h"

#include <QScopedValueRollback>

namespace show {

namespace {

bool playing(int mode) { return mode == 4 || mode == 6; }

}  // namespace

ShowEngine::ShowEngine(const ShowParts &parts) : m_p(parts) {}

int ShowEngine::playState() const { return m_p.player.playState(); }

void ShowEngine::ButtonClick(int index)
{
    switch (index) {
    case PlayBackward: Play(4); break;
    case StopPlayButton: StopButton(); break;
    case PlayForward: Play(6); break;
    case StepBackward:
    case StepForward: Step(index); break;
    case PauseButton: Pause(); break;
    case PlayOnce:
    case PlayRepeat:
        gShowRepeat = index == PlayRepeat;
        UpdateShowToolbar(m_p.toolbar);
        break;
    case PlayFullScreen: FullScreenButton(); break;
    case MusicOnOff: MusicButton(); break;
    case SetupMusic: SetupMusicButton(); break;
    default: break;  // spacers and separators
    }
}

void ShowEngine::Play(int mode)
{
    gShowMode = mode;
    UpdateShowToolbar(m_p.toolbar);
    Tick();
    if (gMusicOn)
        MusicStart();
}

void ShowEngine::StopButton()
{
    gShowMode = 5;
    UpdateShowToolbar(m_p.toolbar);
    Stop();
    if (playState() != media::Stopped)
        m_p.player.stop();
}

void ShowEngine::Pause()
{
    StepBackToScreen(true);
    gShowMode = 9;
    UpdateShowToolbar(m_p.toolbar);
    m_p.timer.setEnabled(false);
    if (playState() == media::Playing)
        m_p.player.pause();
}

void ShowEngine::StepBackToScreen(bool alsoWhenNotPlaying)
{
    if (m_p.records.recordCount() == 0)
        return;
    if (gShowMode == 4)
        MoveOne(true);
    else if (gShowMode == 6 || alsoWhenNotPlaying)
        MoveOne(false);
}

void ShowEngine::MoveOne(bool forward)
{
    Records &r = m_p.records;
    if (forward) {
        r.moveNext();
        if (r.eof())
            r.moveLast();
    } else {
        r.movePrevious();
        if (r.bof())
            r.moveFirst();
    }
}

void ShowEngine::MusicStart() { StartMusic(m_p.player); }

void ShowEngine::ShowPicture()
{
    IgnoreErrors([&] {
        const QString path = m_p.records.picturePath();
        if (path.isEmpty())
            return;
        if (m_userMove)
            m_p.holders.showPictureLater(path);
        else if (m_ticking)
            m_p.holders.showPictureAhead(path);
        else
            m_p.holders.showPicture(path);
    });
}

QString ShowEngine::NextTickPicture() const
{
    const Records &r = m_p.records;
    const bool atEnd = r.eof();
    const bool atStart = r.bof();
    if (!atEnd && !atStart)
        return r.picturePath();
    // At an end Play Once stops; Play Repeat goes on from the other end.
    if (atEnd == atStart || !gShowRepeat)
        return {};
    return r.picturePathAt(atEnd ? 0 : r.recordCount() - 1);
}

void ShowEngine::Stop()
{
    m_p.timer.setEnabled(false);
    m_p.holders.hideBoth();
}

void ShowEngine::Step(int button)
{
    const QScopedValueRollback<bool> user(m_userMove, true);
    if (m_p.records.recordCount() > 0)
        MoveOne(button == StepForward);
    ShowPicture();
    m_p.slider.setValue(m_p.records.absolutePosition() + 1);
}

void ShowEngine::Tick()
{
    Records &r = m_p.records;
    m_p.timer.setEnabled(false);
    {
        const QScopedValueRollback<bool> ticking(m_ticking, true);
        BusyScope busy;
        bool atEnd = true;
        bool atStart = true;
        IgnoreErrors([&] {
            atEnd = r.eof();
            atStart = r.bof();
        });
        if (atEnd || atStart) {
            // Play Once stays at the end it reached, Play Repeat goes on
            // from the other end.
            const bool toLast = atEnd != gShowRepeat;
            IgnoreErrors([&] {
                if (toLast) {
                    r.moveLast();
                    m_p.slider.setValue(r.recordCount());
                } else {
                    r.moveFirst();
                    m_p.slider.setValue(0);
                }
            });
            if (!gShowRepeat) {
                EndOfPlayOnce();
                return;
            }
        }
        ShowPicture();
        IgnoreErrors([&] { m_p.slider.setValue(r.absolutePosition() + 1); });
        // Button 4 is disabled exactly while the show plays backward.
        IgnoreErrors([&] {
            if (m_p.toolbar.enabled(PlayBackward))
                r.moveNext();
            else
                r.movePrevious();
        });
        // While the show plays, the next tick's picture is decoded during
        // the interval, so that the tick only shows it.
        if (playing(gShowMode))
            IgnoreErrors([&] {
                const QString next = NextTickPicture();
                if (!next.isEmpty())
                    m_p.holders.decodeAhead(next);
            });
    }
    m_p.timer.setEnabled(true);
}

// ---------------------------------------------------------------------------
// The main window's show

WindowShow::WindowShow(const ShowParts &parts, Hooks hooks) : ShowEngine(parts), m_hooks(std::move(hooks)) {}

void WindowShow::FullScreenButton()
{
    // Play Full Screen.  The full-screen show starts from the picture on
    // this screen.
    StepBackToScreen(false);
    m_p.timer.setEnabled(false);
    if (m_hooks.openFullScreen)
        m_hooks.openFullScreen();
    // Back from full screen: resume in the mode the full-screen show ended
    // in, by pressing that mode's button.
    m_p.holders.hideBoth();
    if (gShowMode == 9)
        Tick();
    if (m_hooks.setMusicChecked)
        m_hooks.setMusicChecked(gMusicOn);
    ButtonClick(gShowMode);
}

void WindowShow::MusicButton()
{
    if (gMusicOn) {
        gMusicOn = false;
        if (m_hooks.setMusicChecked)
            m_hooks.setMusicChecked(false);
        if (playState() == media::Playing)
            m_p.player.pause();
    } else {
        gMusicOn = true;
        if (m_hooks.setMusicChecked)
            m_hooks.setMusicChecked(true);
        // While stopped or paused the music waits for the next Play.
        if (playing(gShowMode))
            MusicStart();
    }
    UpdateShowToolbar(m_p.toolbar);
}

void WindowShow::SetupMusicButton()
{
    if (playing(gShowMode))
        m_p.timer.setEnabled(false);
    const int before = playState();
    if (before == media::Playing)
        m_p.player.pause();
    if (m_hooks.musicDialog)
        m_hooks.musicDialog();
    if (before == media::Playing)
        m_p.player.play();
    if (playing(gShowMode))
        m_p.timer.setEnabled(true);
}

void WindowShow::EndOfPlayOnce() { ButtonClick(StopPlayButton); }

void WindowShow::SliderMouseDown()
{
    if (m_p.records.recordCount() != 0)
        m_p.timer.setEnabled(false);
}

void WindowShow::SliderMouseUp()
{
    Records &r = m_p.records;
    const int count = r.recordCount();
    if (count == 0)
        return;
    {
        // Straight to the record after the one the slider shows (past the
        // last record at the maximum).
        BusyScope busy;
        const int n = m_p.slider.value();
        r.moveTo(n < 0 ? 0 : (n > count ? count : n));
    }
    if (gShowMode != 5) {
        const QScopedValueRollback<bool> user(m_userMove, true);
        Tick();
    }
    if (gShowMode == 9)
        m_p.timer.setEnabled(false);
}

// ---------------------------------------------------------------------------
// The full-screen window's show

FullScreenShow::FullScreenShow(const ShowParts &parts, Hooks hooks)
    : ShowEngine(parts), m_hooks(std::move(hooks))
{
}

void FullScreenShow::Activate()
{
    if (gShowMode == 9)
        Tick();
    ButtonClick(gShowMode);
}

void FullScreenShow::FullScreenButton()
{
    // Play Window: back to the picture on the screen, so that the main
    // window shows it again as it resumes.
    StepBackToScreen(false);
    if (m_hooks.closeWindow)
        m_hooks.closeWindow();
    if (m_hooks.showMainWindow)
        m_hooks.showMainWindow();
}

void FullScreenShow::MusicButton()
{
    // The Music menu is the main window's: it takes gMusicOn up when the
    // full-screen show returns.
    if (gMusicOn) {
        gMusicOn = false;
        if (playState() == media::Playing)
            m_p.player.pause();
    } else {
        gMusicOn = true;
        MusicStart();  // at once, in any state
    }
    UpdateShowToolbar(m_p.toolbar);
}

void FullScreenShow::SetupMusicButton()
{
    if (playing(gShowMode))
        m_p.timer.setEnabled(false);
    if (playState() == media::Playing)
        m_p.player.pause();
    if (m_hooks.musicDialog)
        m_hooks.musicDialog();
    // A paused track resumes, unless the music has been turned off.
    if (playState() == media::Paused && gMusicOn)
        m_p.player.play();
    if (playing(gShowMode))
        m_p.timer.setEnabled(true);
    // Focus comes back from the dialog: the window takes up the show state.
    Activate();
}

void FullScreenShow::EndOfPlayOnce()
{
    ButtonClick(StopPlayButton);
    if (m_hooks.closeWindow)
        m_hooks.closeWindow();
}

}  // namespace show
