/*
 * Derives the main window's state from plain inputs and returns results for the caller to apply.
 * The central step is TabOfViewMode, which maps a view mode to one of SSTab1's tabs. IsViewMode
 * and ShowViewCommands build on it, and the tab it returns is also the column read in kViewTable.
 * The record and folder menu rules turn node and clipboard flags into enabled states. The layout
 * helpers do the splitter and control arithmetic in twips, and PlaceMainWindow places the window
 * in pixels. No function keeps state, except the toolbar table, which is built once.
 */
#include "viewcommands.h"

namespace mainwin {

// DataView and ImageView share tab 0. Any other number, such as 3 (a separator's index), gives -1,
// so adding a mode here also makes IsViewMode accept it.
int TabOfViewMode(int mode)
{
    switch (mode) {
    case DataView:
    case ImageView: return 0;
    case FormView: return 1;
    case AddNewView: return 2;
    case ImagePlayView: return 3;
    default: return -1;
    }
}

bool IsViewMode(int mode) { return TabOfViewMode(mode) >= 0; }

ShownView ShownViewOf(int tab, int viewMode)
{
    switch (tab) {
    // On tab 0, only ImageView gives thumbnails; every other value, including one that is no mode,
    // gives the grid.
    case 0: return viewMode == ImageView ? ShownView::Thumbnails : ShownView::Grid;
    case 1: return ShownView::Form;
    // Tabs 2, 3 and any unknown tab show no record set.
    default: return ShownView::None;
    }
}

const std::array<ToolbarButtonDef, kMainToolbarButtons> &MainToolbarButtons()
{
    // This is a function-local static, built on the first call and returned by reference. Picture
    // numbers run 1 to 14 over the non-separator buttons in order, matching the range
    // mainToolbarIcon accepts.
    static const std::array<ToolbarButtonDef, kMainToolbarButtons> buttons{{
        {1, "Data View", 1},
        {2, "Image View", 2},
        {3, nullptr, 0},
        {4, "Form View", 3},
        {5, "Add New", 4},
        {6, nullptr, 0},
        {7, "Image Play", 5},
        {8, nullptr, 0},
        {9, "Exit Program", 6},
        {10, nullptr, 0},
        {11, nullptr, 0},
        {12, "Query Database", 7},
        {13, "Find Record", 8},
        {14, nullptr, 0},
        {15, "Get Photo(s)", 9},
        {16, "E-Mail Photo(s)", 10},
        {17, "Make Web Page(s)", 11},
        {18, nullptr, 0},
        {19, "Photo Image List", 12},
        {20, "Photo Image Gallery", 13},
        {21, nullptr, 0},
        {22, "Setup Music", 14},
    }};
    return buttons;
}

// ---------------------------------------------------------------------------

namespace {
// 'S' shown, 'H' hidden, '-' unchanged; a column for each tab the modes
// show (TabOfViewMode): modes 1 and 2, 4, 5, 7.
struct ViewRow {
    ViewCommand command;
    char states[4];
};
// Rows are emitted in this order. For example, mode 5 (column 2) yields 15 changes, all hidden,
// and PhotoWeb is omitted because its cell is '-'.
constexpr ViewRow kViewTable[kViewCommandCount] = {
    {ViewCommand::Button12, {'S', 'S', 'H', 'S'}},
    {ViewCommand::Button13, {'S', 'S', 'H', 'H'}},
    {ViewCommand::Button15, {'S', 'S', 'H', 'H'}},
    {ViewCommand::Button16, {'S', 'S', 'H', 'H'}},
    {ViewCommand::Button17, {'S', 'H', 'H', 'H'}},
    {ViewCommand::Button19, {'S', 'H', 'H', 'H'}},
    {ViewCommand::Button20, {'S', 'H', 'H', 'H'}},
    {ViewCommand::RecordQuery, {'S', 'S', 'H', 'S'}},
    {ViewCommand::RecordSearch, {'S', 'S', 'H', 'H'}},
    {ViewCommand::RecordSep2, {'S', 'S', 'H', 'H'}},
    {ViewCommand::PhotoMenu, {'S', 'S', 'H', 'H'}},
    {ViewCommand::ReportMenu, {'S', 'H', 'H', 'H'}},
    {ViewCommand::FileGet, {'S', 'S', 'H', 'H'}},
    {ViewCommand::FileEmail, {'S', 'S', 'H', 'H'}},
    {ViewCommand::FileWeb, {'S', 'H', 'H', 'H'}},
    {ViewCommand::PhotoWeb, {'S', 'H', '-', '-'}},
};
}  // namespace

std::vector<VisibleChange> ShowViewCommands(int mode)
{
    std::vector<VisibleChange> changes;
    const int col = TabOfViewMode(mode);
    // A value that is no view mode returns an empty list, so the caller changes nothing.
    if (col < 0)
        return changes;
    for (const ViewRow &row : kViewTable) {
        const char s = row.states[col];
        if (s != '-')
            changes.push_back({row.command, s == 'S'});
    }
    return changes;
}

// ---------------------------------------------------------------------------

RecordMenuEnables UpdateRecordMenu(const RecordMenuInput &in)
{
    // Zero-initialised, so any item the rules below don't set stays disabled.
    RecordMenuEnables e{};
    auto set = [&e](RecordItem item, bool on) { e[static_cast<int>(item)] = on; };
    using R = RecordItem;
    static constexpr R kNeedRecords[] = {R::RecordQuery, R::RecordSearch, R::FileGet,    R::PhotoGet,
                                         R::FileEmail,   R::PhotoEmail,   R::FileWeb,    R::PhotoWeb,
                                         R::ReportList,  R::ReportGallery};

    // 1.
    set(R::RecordAdd, true);
    // With records, Rmv is off at the root or at an "!UNORGANIZED" node directly under it. Copy is
    // also off for any node with children.
    if (in.recordCount > 0) {
        // 2.
        set(R::RecordEdit, true);
        set(R::RecordDel, true);
        set(R::RecordAll, true);
        set(R::RecordRmv, !(in.nodeIsRoot || (in.nodeIsUnorganized && in.parentIsRoot)));
        set(R::RecordCut, !in.nodeIsRoot && !in.nodeHasChildren);
        set(R::RecordCopy, !(in.nodeIsUnorganized || in.nodeHasChildren || in.nodeIsRoot));
        // The query, file, photo and report items need at least one record; the else branch turns
        // the same list off.
        for (R item : kNeedRecords)
            set(item, true);
    } else {
        // 3.
        for (R item : {R::RecordEdit, R::RecordDel, R::RecordRmv, R::RecordCut, R::RecordCopy, R::RecordAll})
            set(item, false);
        for (R item : kNeedRecords)
            set(item, false);
    }
    // 4. Both paste items alike.
    bool paste = false;
    // A pending cut takes precedence over a pending copy. Paste ignores recordCount and, below,
    // the tab.
    if (in.recordCutPending)
        paste = !in.nodeHasChildren;
    else if (in.recordCopyPending)
        paste = !in.copyCoversNode;
    set(R::RecordPaste, paste);
    set(R::FolderRcdPaste, paste);
    // 5. The tab has the last word.
    if (in.tab != 0) {
        set(R::RecordAll, false);
        set(R::RecordCut, false);
        set(R::RecordCopy, false);
        // Tab 0 keeps every result above. For example, tab 2 turns off Add, Del, Rmv, All, Cut and
        // Copy but leaves Edit as the record rules set it.
        if (in.tab == 1) {
            set(R::RecordEdit, false);
        } else if (in.tab == 2) {
            set(R::RecordAdd, false);
            set(R::RecordDel, false);
            set(R::RecordRmv, false);
        } else if (in.tab == 3) {
            set(R::RecordDel, false);
            set(R::RecordRmv, false);
        }
    }
    return e;
}

FolderMenuEnables UpdateFolderMenu(const FolderMenuInput &in)
{
    // The root check comes first, so the root keeps Add enabled even if the unorganized or cut
    // flags are set.
    if (in.nodeIsRoot)
        return {false, in.clipboardPending, true};
    if (in.nodeIsUnorganized || in.nodeIsCut)
        return {false, false, false};
    return {true, in.clipboardPending, true};
}

// ---------------------------------------------------------------------------

void ClampSplitter(int &pos, int innerWidth)
{
    // For example, with innerWidth 2000, pos 1200 becomes 1500 and then 500.
    if (pos < kSplitterMinTree)
        pos = kSplitterMinTree;
    if (pos > innerWidth - kSplitterMinTree)
        pos = innerWidth - kSplitterMinTree;
}

namespace {
// A width or height below zero is refused; the old value stays.
void setLength(int &target, int value)
{
    if (value >= 0)
        target = value;
}
}  // namespace

void LayoutMain(int &pos, int innerWidth, int innerHeight, MainLayout &l)
{
    // pos is clamped in place, so the caller keeps the position actually used.
    ClampSplitter(pos, innerWidth);
    setLength(l.picHeader.width, innerWidth);
    setLength(l.tbarToolBar.width, l.picHeader.width - l.tbarToolBar.left);
    setLength(l.tvTreeView.width, pos);
    l.bttnSplitter.left = pos;
    l.pcMainWin.left = pos + kSplitterGap;
    // For example, with innerWidth 15255 and pos 2805, the work area starts at 2845 and is 12410
    // wide.
    setLength(l.pcMainWin.width, innerWidth - (l.tvTreeView.width + kSplitterGap));
    setLength(l.pcMainWin.height, innerHeight - l.pcMainWin.top);
    // Every panel height copies the work area's height, including an old height that setLength
    // kept.
    const int h = l.pcMainWin.height;
    l.tvTreeView.height = h;
    l.SSTab1Height = h;
    for (int &panel : l.TabPannelHeight)
        panel = h;
    l.TDBGrid1Height = h;
    l.ThumbPannelHeight = h;
    l.ThumbVScrollHeight = h;
    l.bttnSplitter.top = l.pcMainWin.top;
    l.bttnSplitter.height = h;
}

int SplitterDragLeft(int splitterLeft, int x, int outerWidth)
{
    // x is relative to the splitter. For example, with splitterLeft 9400, x 300 and outerWidth
    // 10000, p is 9700, which is clamped to 9500.
    const int p = splitterLeft + x;
    if (p < kSplitterDragMargin)
        return kSplitterDragMargin;
    if (p > outerWidth - kSplitterDragMargin)
        return outerWidth - kSplitterDragMargin;
    return p;
}

TwipRect SplitterDragBar(const TwipRect &splitter)
{
    // Integer halving: a width of 75 gives a bar 37 wide.
    return {splitter.left, splitter.top, splitter.width / 2, splitter.height - 20};
}

int CentredLeft(int screenWidth, int windowWidth)
{
    // Integer division drops the fraction toward zero, as the old "\" did.
    return (screenWidth - windowWidth) / 2;
}

WindowPlace PlaceMainWindow(QSize frame, const QRect &available)
{
    // boundedTo shrinks width and height independently, each only if it exceeds the area.
    const QSize fitted = frame.boundedTo(available.size());
    // For example, an available area at (0, 25) of 1920×1055 and a 1000×700 frame give a top-left
    // of (460, 25).
    return {QPoint(available.left() + CentredLeft(available.width(), fitted.width()), available.top()), fitted};
}

}  // namespace mainwin
