// The main window's rules without the window: view modes and their tabs,
// the main toolbar's buttons, which commands each view shows, how the
// record and folder menus are enabled, the splitter and layout arithmetic
// (all lengths in twips) and the window's place on the screen (in pixels).
// frmMain gathers the inputs, calls these and applies the results.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

namespace mainwin {

// ---------------------------------------------------------------- view modes

// Numbered as the toolbar button that selects each mode.
enum ViewModeId : int { DataView = 1, ImageView = 2, FormView = 4, AddNewView = 5, ImagePlayView = 7 };

bool IsViewMode(int mode);
// Tab of SSTab1 a mode shows: 0 list, 1 form, 2 add new, 3 show; -1 for no mode.
int TabOfViewMode(int mode);

// What shows the current record set to the user: the list tab's grid or its
// thumbnail page, the form, or nothing (the add-new and show tabs).
enum class ShownView { Grid, Thumbnails, Form, None };

// Decided by SSTab1's tab first, then, on the list tab, by the view mode.
// Never by the thumbnail panel's hidden flag: the panel keeps it while
// another tab is in front.
ShownView ShownViewOf(int tab, int viewMode);

// ------------------------------------------------------------- main toolbar

inline constexpr int kMainToolbarButtons = 22;

struct ToolbarButtonDef {
    int index;            // 1-based
    const char *tooltip;  // nullptr for a separator
    int picture;          // entry of the toolbar's picture list, 0 for a separator
};

// The 22 buttons in order (element i holds button i + 1).
const std::array<ToolbarButtonDef, kMainToolbarButtons> &MainToolbarButtons();

// ------------------------------------------------------ commands of a view

// The toolbar buttons and menu items whose visibility follows the view mode,
// in the order they are set.
enum class ViewCommand {
    Button12, Button13, Button15, Button16, Button17, Button19, Button20,
    RecordQuery, RecordSearch, RecordSep2, PhotoMenu, ReportMenu,
    FileGet, FileEmail, FileWeb, PhotoWeb,
};
inline constexpr int kViewCommandCount = 16;

struct VisibleChange {
    ViewCommand command;
    bool visible;
};

// The changes a mode makes, in table order; entries the mode leaves as they
// are do not appear.  Any value that is no view mode changes nothing.
std::vector<VisibleChange> ShowViewCommands(int mode);

// ------------------------------------------------------------- record menu

enum class RecordItem {
    RecordAdd, RecordEdit, RecordDel, RecordRmv, RecordCut, RecordCopy, RecordAll,
    RecordQuery, RecordSearch,
    FileGet, PhotoGet, FileEmail, PhotoEmail, FileWeb, PhotoWeb, ReportList, ReportGallery,
    RecordPaste, FolderRcdPaste,
};
inline constexpr int kRecordItemCount = 19;

struct RecordMenuInput {
    long recordCount = 0;
    // The folder tree's selected node.
    bool nodeIsRoot = true;
    bool nodeHasChildren = false;
    bool nodeIsUnorganized = false;   // its text is exactly "!UNORGANIZED"
    bool parentIsRoot = false;
    // The record clipboard.
    bool recordCutPending = false;    // RecordCutIndex > 0
    bool recordCopyPending = false;   // RecordCopyIndex > 0
    bool copyCoversNode = false;      // FolderCovers(node, copied folder)
    int tab = 0;                      // SSTab1's current tab
};

using RecordMenuEnables = std::array<bool, kRecordItemCount>;

// Enabled state of every item that the record menu rules set.
RecordMenuEnables UpdateRecordMenu(const RecordMenuInput &in);
inline bool enabled(const RecordMenuEnables &e, RecordItem item) { return e[static_cast<int>(item)]; }

// ------------------------------------------------------------- folder menu

struct FolderMenuInput {
    bool nodeIsRoot = true;
    bool nodeIsUnorganized = false;
    bool nodeIsCut = false;
    bool clipboardPending = false;    // CutFolderIndex or CopyFolderIndex set
};

struct FolderMenuEnables {
    bool renDelCutCopy;   // FolderRen, FolderDel, FolderCut, FolderCopy
    bool paste;           // FolderPaste
    bool add;             // FolderAdd
};

FolderMenuEnables UpdateFolderMenu(const FolderMenuInput &in);

// ------------------------------------------------------ layout and splitter

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect &) const = default;
};

// The geometry that the layout routine moves, in twips.
struct MainLayout {
    TwipRect picHeader{0, 0, 15255, 615};
    TwipRect tbarToolBar{2880, 60, 8172, 336};
    TwipRect tvTreeView{0, 600, 2805, 9600};
    TwipRect bttnSplitter{2760, 1440, 75, 5415};
    TwipRect pcMainWin{2880, 600, 12375, 9800};
    int SSTab1Height = 9800;
    std::array<int, 4> TabPannelHeight{9800, 9795, 9795, 9795};
    // Heights of the list tab's grid, thumbnail panel and its scroll bar.
    int TDBGrid1Height = 9800;
    int ThumbPannelHeight = 9800;
    int ThumbVScrollHeight = 9615;
};

inline constexpr int kSplitterMinTree = 1500;   // layout limit from either edge
inline constexpr int kSplitterDragMargin = 500; // drag limit from either edge
inline constexpr int kMinWindowWidth = 3000;
inline constexpr int kSplitterGap = 40;         // work area starts this far right of the splitter

// Clamps a wanted splitter position: first to 1500, then to inner width
// - 1500 (so the right-hand limit wins on a narrow window).
void ClampSplitter(int &pos, int innerWidth);

// Lays the window out for splitter position pos (clamped in place) and an
// inner (client) size.  A length that would come out negative leaves the
// control's old length, as the window system would refuse it.
void LayoutMain(int &pos, int innerWidth, int innerHeight, MainLayout &layout);

// Left of the grey drag bar for a mouse at x inside the splitter whose left
// edge is splitterLeft: within 500 of either edge of the outer width.
int SplitterDragLeft(int splitterLeft, int x, int outerWidth);

// The grey bar when a drag starts: at the splitter, half its width, 20
// lower than the splitter.
TwipRect SplitterDragBar(const TwipRect &splitter);

// Window Left that centres an outer width on the screen; may be negative.
int CentredLeft(int screenWidth, int windowWidth);

// Where the main window goes when it loads, in the screen's logical pixels:
// centred across the screen's available area (without the panels and
// docks) and at its top, so that the title bar and the menu bar are on the
// screen whatever its size and scale.  A window wider or taller than the
// area is made as wide or as tall as the area; otherwise it keeps its size.
struct WindowPlace {
    QPoint topLeft;  // of the window's frame
    QSize frame;     // the frame's size
};
WindowPlace PlaceMainWindow(QSize frame, const QRect &available);

}  // namespace mainwin
