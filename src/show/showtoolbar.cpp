/*
 * Holds the show toolbar's fixed button table, a per-slot enabled flag and picture number, and the
 * rule that sets those from the shared show state. ToolbarState starts every slot enabled with its
 * table picture. UpdateShowToolbar, which the show rules call after changing gShowMode,
 * gShowRepeat or gMusicOn, rewrites the six play buttons, the repeat pair and the music picture on
 * any Toolbar. Indexes are 1-based; out-of-range ones are ignored on writes and read as disabled
 * with picture 0.
 */
#include "show/showtoolbar.h"

#include "catalogue/globals.h"

namespace show {

namespace {

constexpr ShowButtonDef spacer(int i) { return {i, ButtonKind::Spacer, nullptr, nullptr, nullptr, 0}; }
constexpr ShowButtonDef separator(int i) { return {i, ButtonKind::Separator, nullptr, nullptr, nullptr, 0}; }

// Each entry's index must equal its 1-based place in the array, because the constructor stores its
// picture at d.index - 1. Spacers and separators carry picture 0.
constexpr std::array<ShowButtonDef, kShowButtons> kButtons = {{
    spacer(1),
    spacer(2),
    spacer(3),
    {4, ButtonKind::Button, "PlayBackward", "Play Backward", "Play Backward", 1},
    {5, ButtonKind::Button, "StopPlayButton", "Stop Play", "Stop Play", 2},
    {6, ButtonKind::Button, "PlayForward", "Play Forward", "Play Forward", 3},
    separator(7),
    {8, ButtonKind::Button, "StepBackward", "Step Backward", "Step Backward", 4},
    {9, ButtonKind::Button, "PauseButton", "Pause", "Pause", 5},
    {10, ButtonKind::Button, "StepForward", "Step Forward", "Step Forward", 6},
    separator(11),
    {12, ButtonKind::Button, "PlayOnce", "Play Once", "Play Once", 7},
    {13, ButtonKind::Button, "PlayRepeat", "Play Repeat", "Play Repeat", 8},
    separator(14),
    {15, ButtonKind::Button, "PlayFullScreen", "Play Full Screen", "Play Window", 9},
    separator(16),
    {17, ButtonKind::Button, "MusicOnOff", "Music On/Off", "Music On/Off", kMusicOnPicture},
    separator(18),
    {19, ButtonKind::Button, "SetupMusic", "Setup Music", nullptr, 12},
    separator(20),
}};

bool inRange(int index) { return index >= 1 && index <= kShowButtons; }

// Enabled state of the play buttons per show mode: 1 on, 0 off, -1 as it
// was.
struct ModeRow {
    int mode;
    signed char b4, b5, b6, b8, b9, b10;
};
// A mode with no row leaves the six play buttons as they are. For example, mode 9 enables 4, 6, 8
// and 10, disables 9, and leaves Stop (5) unchanged.
constexpr ModeRow kModeRows[] = {
    {4, 0, 1, 1, 0, 1, 0},
    {5, 1, 0, 1, 0, 0, 0},
    {6, 1, 1, 0, 0, 1, 0},
    {9, 1, -1, 1, 1, 0, 1},
};

}  // namespace

const std::array<ShowButtonDef, kShowButtons> &ShowToolbarButtons() { return kButtons; }

ToolbarState::ToolbarState()
{
    m_enabled.fill(true);
    for (const ShowButtonDef &d : kButtons)
        m_picture[size_t(d.index - 1)] = d.picture;
}

bool ToolbarState::enabled(int index) const { return inRange(index) && m_enabled[size_t(index - 1)]; }

void ToolbarState::setEnabled(int index, bool on)
{
    if (inRange(index))
        m_enabled[size_t(index - 1)] = on;
}

int ToolbarState::picture(int index) const { return inRange(index) ? m_picture[size_t(index - 1)] : 0; }

void ToolbarState::setPicture(int index, int picture)
{
    if (inRange(index))
        m_picture[size_t(index - 1)] = picture;
}

}  // namespace show

void UpdateShowToolbar(show::Toolbar &toolbar)
{
    using namespace show;
    // Every row is scanned, so a mode listed twice would apply both rows, the later one winning.
    for (const ModeRow &row : kModeRows) {
        if (row.mode != gShowMode)
            continue;
        const std::pair<int, signed char> cells[] = {{PlayBackward, row.b4}, {StopPlayButton, row.b5},
                                                     {PlayForward, row.b6},  {StepBackward, row.b8},
                                                     {PauseButton, row.b9},  {StepForward, row.b10}};
        for (const auto &[button, on] : cells)
            if (on >= 0)
                toolbar.setEnabled(button, on == 1);
    }
    // The button of the repeat mode in force is the disabled one.
    toolbar.setEnabled(PlayRepeat, !gShowRepeat);
    toolbar.setEnabled(PlayOnce, gShowRepeat);
    // The music button's picture is rewritten on every call, whatever the mode row did.
    toolbar.setPicture(MusicOnOff, gMusicOn ? kMusicOnPicture : kMusicOffPicture);
}
