// frmMain: the menu bar, the main toolbar, the view modes, the tab handler
// and the handlers that forward a menu item or button to its command.
#include "mainwindow/frmMain.h"

#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "mainwindow/menuletters.h"
#include "mainwindow/toolbaricons.h"
#include "platform/launch.h"
#include "catalogue/browser.h"
#include "platform/media.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

using namespace mainwin;

// --------------------------------------------------------------------------
// Building

void frmMain::buildToolbar()
{
    // Each entry becomes a separator when its picture is 0, otherwise an icon button. Either way
    // it is stored in slot def.index - 1, so button numbers count from 1 and tbarButton also
    // returns separators.
    for (const ToolbarButtonDef &def : MainToolbarButtons()) {
        QAction *a = nullptr;
        if (def.picture == 0) {
            a = tbarToolBar->addSeparator();
        } else {
            a = tbarToolBar->addAction(mainToolbarIcon(def.picture), QString());
            a->setToolTip(QString::fromLatin1(def.tooltip));
            const int index = def.index;
            // The index is copied into the lambda so that each button reports its own number after
            // the loop has moved on.
            connect(a, &QAction::triggered, this, [this, index] { tbarToolBar_ButtonClick(index); });
        }
        a->setObjectName(QStringLiteral("tbarButton%1").arg(def.index));
        m_buttons[def.index - 1] = a;
    }
}

// Returns null for a number outside 1..kMainToolbarButtons. SetViewMode and setViewCommandVisible
// test for null, so a mode or command with no button is skipped.
QAction *frmMain::tbarButton(int index) const
{
    if (index < 1 || index > kMainToolbarButtons)
        return nullptr;
    return m_buttons[index - 1];
}

// An item with a null handler is still added but is left unconnected.
QAction *frmMain::addItem(QMenu *menu, const QString &caption, void (frmMain::*handler)())
{
    QAction *a = menu->addAction(caption);
    if (handler)
        connect(a, &QAction::triggered, this, handler);
    return a;
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto named = [](QAction *a, const char *name) {
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // Names both the menu and its menu-bar action, so either can be found by the same object name.
    auto menu = [bar](const QString &caption, const char *name) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // Separators get names too, so they can be hidden and shown later like items.
    auto separator = [&named](QMenu *m, const char *name) { return named(m->addSeparator(), name); };

// The item Name of a menu: the member Name, named "Name", handled by Name_Click.
#define MENU_ITEM(menu, Name, caption) \
    Name = named(addItem(menu, QStringLiteral(caption), &frmMain::Name##_Click), #Name)

    // MENU_ITEM needs a member and a Name_Click handler for every item it names. Each menu's items
    // are added in the order listed, which is the order shown.
    FileMenu = menu(QStringLiteral("&File"), "FileMenu");
    MENU_ITEM(FileMenu, FileGet, "&Get Photo(s)");
    MENU_ITEM(FileMenu, FileEmail, "&E-Mail Photo(s)");
    MENU_ITEM(FileMenu, FileWeb, "Make &Web Page(s)");
    FileSep = separator(FileMenu, "FileSep");
    MENU_ITEM(FileMenu, FileSetup, "Program &Setup...");
    FileSep1 = separator(FileMenu, "FileSep1");
    MENU_ITEM(FileMenu, FileExit, "E&xit the Program");

    MainMenu = menu(QStringLiteral("&Main"), "MainMenu");
    MENU_ITEM(MainMenu, MainData, "&Data  View");
    MENU_ITEM(MainMenu, MainImage, "&Image View");
    MENU_ITEM(MainMenu, MainForm, "&Form View");
    MENU_ITEM(MainMenu, MainAdd, "&Add New");
    MENU_ITEM(MainMenu, MainPlay, "Image &Play");

    FolderMenu = menu(QStringLiteral("F&older"), "FolderMenu");
    MENU_ITEM(FolderMenu, FolderUndoCut, "&Undo Folder Cut");
    FolderSep = separator(FolderMenu, "FolderSep");
    MENU_ITEM(FolderMenu, FolderAdd, "&Add New Folder");
    MENU_ITEM(FolderMenu, FolderRen, "&Rename Folder");
    MENU_ITEM(FolderMenu, FolderDel, "&Delete Folder");
    FolderSep1 = separator(FolderMenu, "FolderSep1");
    MENU_ITEM(FolderMenu, FolderCut, "Folder C&ut");
    MENU_ITEM(FolderMenu, FolderCopy, "Folder &Copy");
    MENU_ITEM(FolderMenu, FolderPaste, "Folder &Paste");
    FolderSep2 = separator(FolderMenu, "FolderSep2");
    MENU_ITEM(FolderMenu, FolderRcdPaste, "&Record Paste (to Folder)");
    // The folder undo item and its separator start hidden.
    FolderUndoCut->setVisible(false);
    FolderSep->setVisible(false);

    RecordMenu = menu(QStringLiteral("&Record"), "RecordMenu");
    MENU_ITEM(RecordMenu, RecordAdd, "&Add New Record");
    MENU_ITEM(RecordMenu, RecordEdit, "&Edit Record");
    MENU_ITEM(RecordMenu, RecordDel, "&Delete Record");
    MENU_ITEM(RecordMenu, RecordRmv, "&Remove From Folder");
    RecordSep = separator(RecordMenu, "RecordSep");
    MENU_ITEM(RecordMenu, RecordUndoCut, "&Undo Record Cut");
    RecordSep1 = separator(RecordMenu, "RecordSep1");
    MENU_ITEM(RecordMenu, RecordCut, "Record C&ut");
    MENU_ITEM(RecordMenu, RecordCopy, "Record &Copy");
    MENU_ITEM(RecordMenu, RecordPaste, "Record &Paste (to Folder)");
    RecordSep2 = separator(RecordMenu, "RecordSep2");
    MENU_ITEM(RecordMenu, RecordQuery, "&Query Database...");
    MENU_ITEM(RecordMenu, RecordSearch, "&Search Record...");
    RecordSep3 = separator(RecordMenu, "RecordSep3");
    MENU_ITEM(RecordMenu, RecordAll, "Select &All");
    // The record undo item and its separator start hidden; SetRecordCutLook shows them while a cut
    // is pending.
    RecordUndoCut->setVisible(false);
    RecordSep1->setVisible(false);

    PhotoMenu = menu(QStringLiteral("P&hoto"), "PhotoMenu");
    MENU_ITEM(PhotoMenu, PhotoGet, "&Get Photo(s)...");
    MENU_ITEM(PhotoMenu, PhotoEmail, "&E-Mail Photo(s)...");
    MENU_ITEM(PhotoMenu, PhotoWeb, "Make &Web Page(s)...");

    ReportMenu = menu(QStringLiteral("Re&port"), "ReportMenu");
    MENU_ITEM(ReportMenu, ReportList, "Photo Image &List");
    MENU_ITEM(ReportMenu, ReportGallery, "Photo Image Gallery");

    MusicMenu = menu(QStringLiteral("M&usic"), "MusicMenu");
    MENU_ITEM(MusicMenu, MusicSetup, "&Setup Music...");
    MENU_ITEM(MusicMenu, MusicPlay, "&Play Music");
    // Checkable, so each click also flips its check mark.
    MusicPlay->setCheckable(true);

    HelpMenu = menu(QStringLiteral("&Help"), "HelpMenu");
    MENU_ITEM(HelpMenu, HelpHelp, "&Help Contents");
    HelpSep = separator(HelpMenu, "HelpSep");
    MENU_ITEM(HelpMenu, HelpAbout, "&About the Program");
#undef MENU_ITEM

    // Alt and a title's letter opens its menu, whatever button of the
    // window underlines the same letter.
    new MenuLetters(bar);
}

// --------------------------------------------------------------------------
// View modes

QAction *frmMain::mainMenuItemOfMode(int mode) const
{
    // Maps a view mode to its Main menu item; any other mode has none.
    switch (mode) {
    case DataView: return MainData;
    case ImageView: return MainImage;
    case mainwin::FormView: return MainForm;
    case AddNewView: return MainAdd;
    case ImagePlayView: return MainPlay;
    default: return nullptr;
    }
}

// Re-enables the outgoing mode's menu item and button before ViewMode is overwritten, then
// disables the incoming mode's pair. The current mode's item and button are therefore the only
// disabled ones among them. The toolbar button with the same number as the mode stands for it.
void frmMain::SetViewMode(int &NewMode)
{
    if (QAction *item = mainMenuItemOfMode(ViewMode))
        item->setEnabled(true);
    if (QAction *b = tbarButton(ViewMode))
        b->setEnabled(true);
    ViewMode = NewMode;
    if (QAction *b = tbarButton(ViewMode))
        b->setEnabled(false);
    if (QAction *item = mainMenuItemOfMode(ViewMode))
        item->setEnabled(false);
    ShowViewCommands(ViewMode);
}

// Buttons are found by number and menus by their bar action. A target that resolves to null is
// left alone.
void frmMain::setViewCommandVisible(ViewCommand command, bool visible)
{
    QAction *target = nullptr;
    switch (command) {
    case ViewCommand::Button12: target = tbarButton(12); break;
    case ViewCommand::Button13: target = tbarButton(13); break;
    case ViewCommand::Button15: target = tbarButton(15); break;
    case ViewCommand::Button16: target = tbarButton(16); break;
    case ViewCommand::Button17: target = tbarButton(17); break;
    case ViewCommand::Button19: target = tbarButton(19); break;
    case ViewCommand::Button20: target = tbarButton(20); break;
    case ViewCommand::RecordQuery: target = RecordQuery; break;
    case ViewCommand::RecordSearch: target = RecordSearch; break;
    case ViewCommand::RecordSep2: target = RecordSep2; break;
    case ViewCommand::PhotoMenu: target = PhotoMenu->menuAction(); break;
    case ViewCommand::ReportMenu: target = ReportMenu->menuAction(); break;
    case ViewCommand::FileGet: target = FileGet; break;
    case ViewCommand::FileEmail: target = FileEmail; break;
    case ViewCommand::FileWeb: target = FileWeb; break;
    case ViewCommand::PhotoWeb: target = PhotoWeb; break;
    }
    if (target)
        target->setVisible(visible);
}

// Applies, in order, each visibility change that mainwin::ShowViewCommands lists for Mode.
void frmMain::ShowViewCommands(int &Mode)
{
    for (const VisibleChange &c : mainwin::ShowViewCommands(Mode))
        setViewCommandVisible(c.command, c.visible);
}

// --------------------------------------------------------------------------
// Record menu enabling

void frmMain::UpdateRecordMenu()
{
    // Gathers the facts the Record menu rules need. Tree index 1 marks the root, and the node
    // fields stay at their defaults when no folder is selected.
    RecordMenuInput in;
    in.recordCount = RecordCount();
    const FolderTree::Node node = folderTree->selected();
    if (node) {
        const FolderTree::Node parent = folderTree->parent(node);
        in.nodeIsRoot = folderTree->index(node) == 1;
        in.nodeHasChildren = folderTree->children(node) > 0;
        in.nodeIsUnorganized = folderTree->text(node) == kUnorganizedName;
        in.parentIsRoot = parent && folderTree->index(parent) == 1;
    }
    // A cut whose folder is gone offers no paste.
    in.recordCutPending = RecordCutIndex > 0 && folderTree->nodeBySerial(RecordCutIndex);
    in.recordCopyPending = RecordCopyIndex > 0;
    if (in.recordCopyPending) {
        // A copied folder that is gone offers no paste.
        const FolderTree::Node source = folderTree->nodeBySerial(RecordCopyIndex);
        // Also true when the copied folder is gone or nothing is selected.
        in.copyCoversNode = !source || !node || FolderCovers(*folderTree, node, source);
    }
    // The tab is part of the input, so SSTab1_Click calls this after every tab change.
    in.tab = SSTab1->currentIndex();

    const RecordMenuEnables e = mainwin::UpdateRecordMenu(in);
    using R = RecordItem;
    // Pairs each rule result with its action; every listed action is enabled or disabled from the
    // same result.
    const std::pair<R, QAction *> items[] = {
        {R::RecordAdd, RecordAdd},       {R::RecordEdit, RecordEdit},       {R::RecordDel, RecordDel},
        {R::RecordRmv, RecordRmv},       {R::RecordCut, RecordCut},         {R::RecordCopy, RecordCopy},
        {R::RecordAll, RecordAll},       {R::RecordQuery, RecordQuery},     {R::RecordSearch, RecordSearch},
        {R::FileGet, FileGet},           {R::PhotoGet, PhotoGet},           {R::FileEmail, FileEmail},
        {R::PhotoEmail, PhotoEmail},     {R::FileWeb, FileWeb},             {R::PhotoWeb, PhotoWeb},
        {R::ReportList, ReportList},     {R::ReportGallery, ReportGallery}, {R::RecordPaste, RecordPaste},
        {R::FolderRcdPaste, FolderRcdPaste},
    };
    for (const auto &[item, action] : items)
        action->setEnabled(enabled(e, item));
}

// --------------------------------------------------------------------------
// Toolbar and tabs

void frmMain::tbarToolBar_ButtonClick(int index)
{
    // Errors are passed over: each step that fails ends, the next one runs.
    // A view button sets the mode and shows the mode's tab.
    if (IsViewMode(index)) {
        // SetViewMode takes its argument by reference, so it gets a copy rather than index.
        int mode = index;
        // Run separately so that the tab still changes even when setting the mode fails.
        IgnoreErrors([&] { SetViewMode(mode); });
        IgnoreErrors([&] { SSTab1->setCurrentIndex(TabOfViewMode(index)); });
    }
    auto showPageButtons = [this](bool on) {
        for (QPushButton *b : {bttnFirst, bttnPrevious, bttnNext, bttnLast})
            b->setVisible(on);
    };
    // View buttons then adjust the list tab: Data hides the thumbnail panel and paging buttons;
    // Image shows them, rebuilds the selection positions and draws the page from the current
    // record.
    switch (index) {
    case DataView:
        ThumbPannel->hide();
        showPageButtons(false);
        break;
    case ImageView:
        ThumbPannel->show();
        showPageButtons(true);
        IgnoreErrors([&] { RebuildSelPositions(); });
        IgnoreErrors([&] { ShowThumbPage(AbsolutePosition()); });
        IgnoreErrors([&] {
            // Focusing a thumb needs at least one record on the page.
            if (RecordCount() > 0)
                FocusFirstThumb();
        });
        break;
    // Button 9 closes the window, the same as File Exit.
    case 9: close(); break;
    case 12: IgnoreErrors([&] { RecordQuery_Click(); }); break;
    case 13: IgnoreErrors([&] { SearchBttn_Click(SSTab1->currentIndex()); }); break;
    case 15: IgnoreErrors([&] { GetPhotos(); }); break;
    case 16: IgnoreErrors([&] { EmailPhotos(); }); break;
    case 17: IgnoreErrors([&] { WebBttn_Click(); }); break;
    case 19: IgnoreErrors([&] { ReportList_Click(); }); break;
    case 20: IgnoreErrors([&] { ReportGallery_Click(); }); break;
    // Forwards show-toolbar button 19, the same one MusicSetup_Click presses.
    case 22: IgnoreErrors([&] { tbarShow_ButtonClick(19); }); break;
    default: break;
    }
}

void frmMain::onTabChanged(int tab)
{
    // The previous tab is saved before m_shownTab is updated, because SSTab1_Click needs the tab
    // being left.
    const int previous = m_shownTab;
    m_shownTab = tab;
    SSTab1_Click(previous);
}

void frmMain::SSTab1_Click(int PreviousTab)
{
    // Leaving tab 3 presses show button 5 before the new tab is set up.
    if (PreviousTab == 3)
        tbarShow_ButtonClick(5);  // leaving the show stops it
    // Refreshes only the tab now shown: 0 repositions the grid, 1 shows the current record, 2
    // prepares the add-new source.
    switch (SSTab1->currentIndex()) {
    case 0: Data1_Reposition(); break;
    case 1: ShowCurrentRecord(); break;
    case 2: InitAddNewSource(); break;
    default: break;
    }
    UpdateRecordMenu();
}

// What is on screen depends on both the tab and the view mode.
ShownView frmMain::shownView() const { return ShownViewOf(SSTab1->currentIndex(), ViewMode); }

void frmMain::ShowCurrentRecord(bool focusThumb)
{
    // On thumbnails the page is redrawn from the current position; on the form, the record's
    // fields come before its image.
    switch (shownView()) {
    case ShownView::Thumbnails:
        ShowThumbPage(AbsolutePosition());
        if (focusThumb && RecordCount() > 0)
            FocusFirstThumb();
        break;
    case ShownView::Form:
        ShowFormRecord();
        ShowFormImage();
        break;
    case ShownView::Grid:  // the grid follows the record set
    case ShownView::None:  // the add-new and show tabs show no record of it
        break;
    }
}

// --------------------------------------------------------------------------
// Dialogs with the show paused

int frmMain::MediaPlayState() const { return Media->playState(); }
void frmMain::MediaPlay() { Media->play(); }
void frmMain::MediaPause() { Media->pause(); }

frmMain::ShowPause frmMain::pauseShowForDialog()
{
    ShowPause p;
    // Only the show tab is paused; on any other tab the default ShowPause is returned, and resume
    // ignores it.
    p.onShowTab = SSTab1->currentIndex() == 3;
    if (p.onShowTab) {
        // Timer1 runs only in show modes 4 and 6, so it is stopped only then.
        if (gShowMode == 4 || gShowMode == 6)
            Timer1.stop();
        // The play state is remembered, and only a state of 2 leads to a pause here and to play
        // again on resume.
        p.playState = MediaPlayState();
        if (p.playState == 2)
            MediaPause();
    }
    return p;
}

void frmMain::resumeShowAfterDialog(const ShowPause &pause)
{
    // Nothing resumes unless the show tab is current after the dialog.
    if (SSTab1->currentIndex() == 3) {
        if (pause.onShowTab && pause.playState == 2)
            MediaPlay();
        // The timer restarts whenever the show mode is 4 or 6. It does not check whether the timer
        // was stopped.
        if (gShowMode == 4 || gShowMode == 6)
            Timer1.start();
    }
}

void frmMain::FileSetup_Click()
{
    // The pause and resume bracket the dialog, so the show is held while it is open.
    const ShowPause p = pauseShowForDialog();
    ShowSetupDialog();
    resumeShowAfterDialog(p);
}

void frmMain::RecordQuery_Click()
{
    const ShowPause p = pauseShowForDialog();
    QueryBttn_Click();
    resumeShowAfterDialog(p);
}

// --------------------------------------------------------------------------
// Help, report button and forwarders

void frmMain::HelpHelp_Click()
{
    // The help page is found from the program folder, not the current directory.
    const QString page = QDir(catalogue::programFolder()).filePath(QStringLiteral("help/welcome.htm"));
    OpenPageInBrowser(page, this);
}

void frmMain::HelpAbout_Click() { ShowAboutBox(); }

void frmMain::PrintBttn_Click()
{
    // With no records the report menu is not offered.
    if (RecordCount() != 0)
        ReportMenu->popup(QCursor::pos());
}

// Menu items, list-tab buttons and toolbar buttons for the same command share one handler.
void frmMain::FileGet_Click() { GetPhotos(); }
void frmMain::PhotoGet_Click() { GetPhotos(); }
void frmMain::GetMBttn_Click() { GetPhotos(); }
void frmMain::GetSBttn_Click() { GetPhotos(); }
void frmMain::FileEmail_Click() { EmailPhotos(); }
void frmMain::PhotoEmail_Click() { EmailPhotos(); }
void frmMain::EmailMBttn_Click() { EmailPhotos(); }
void frmMain::EmailSBttn_Click() { EmailPhotos(); }
void frmMain::FileWeb_Click() { WebBttn_Click(); }
void frmMain::PhotoWeb_Click() { WebBttn_Click(); }
// Main menu view items press the toolbar button of their mode, so the mode, tab and panel changes
// follow the toolbar path.
void frmMain::MainData_Click() { pressToolbarButton(1); }
void frmMain::MainImage_Click() { pressToolbarButton(2); }
void frmMain::MainForm_Click() { pressToolbarButton(4); }
void frmMain::MainAdd_Click() { pressToolbarButton(5); }
void frmMain::MainPlay_Click() { pressToolbarButton(7); }
void frmMain::RecordAdd_Click() { pressToolbarButton(5); }
void frmMain::RecordEdit_Click() { pressToolbarButton(4); }
// Searches the tab that is current when the item is clicked.
void frmMain::RecordSearch_Click() { SearchBttn_Click(SSTab1->currentIndex()); }
void frmMain::FileExit_Click() { close(); }
