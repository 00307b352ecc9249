// The show toolbar: its 20 buttons and the rule that sets their enabled
// state and the music picture from the show state.  No window is needed:
// the toolbar is seen through a small interface that the toolbar widget and
// the tests both implement.
#pragma once

#include <array>

namespace show {

constexpr int kShowButtons = 20;

// Button indices (1-based, as the toolbar numbers them).
enum ShowButton : int {
    PlayBackward = 4,
    StopPlayButton = 5,
    PlayForward = 6,
    StepBackward = 8,
    PauseButton = 9,
    StepForward = 10,
    PlayOnce = 12,
    PlayRepeat = 13,
    PlayFullScreen = 15,  // "Play Window" on the full-screen toolbar
    MusicOnOff = 17,
    SetupMusic = 19,
};

// Pictures of button 17.
constexpr int kMusicOnPicture = 10;
constexpr int kMusicOffPicture = 11;

enum class ButtonKind { Spacer, Separator, Button };

struct ShowButtonDef {
    int index;
    ButtonKind kind;
    const char *name;         // nullptr for spacers and separators
    const char *tipMain;      // tooltip on the main window's toolbar
    const char *tipFullScreen;  // tooltip on the full-screen toolbar (nullptr: none)
    int picture;              // 0: none
};

// The 20 buttons, in index order.
const std::array<ShowButtonDef, kShowButtons> &ShowToolbarButtons();

// A show toolbar as the rules see it: enabled state and picture per button.
class Toolbar {
public:
    virtual ~Toolbar() = default;
    virtual bool enabled(int index) const = 0;
    virtual void setEnabled(int index, bool on) = 0;
    virtual int picture(int index) const = 0;
    virtual void setPicture(int index, int picture) = 0;
};

// A toolbar that is only its state: every button enabled, pictures as
// designed.
class ToolbarState : public Toolbar {
public:
    ToolbarState();
    bool enabled(int index) const override;
    void setEnabled(int index, bool on) override;
    int picture(int index) const override;
    void setPicture(int index, int picture) override;

private:
    std::array<bool, kShowButtons> m_enabled{};
    std::array<int, kShowButtons> m_picture{};
};

}  // namespace show

// Sets buttons 4, 5, 6, 8, 9 and 10 from gShowMode, 12 and 13 from
// gShowRepeat and the picture of 17 from gMusicOn; no other button changes.
void UpdateShowToolbar(show::Toolbar &toolbar);
