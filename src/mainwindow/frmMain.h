// The program's main window: folder tree, header with the folder search and
// the main toolbar, the four-tab work area, the menu bar, and the state the
// main-window commands share.
//
// One class over several files, by concern:
//   frmMain.cpp          lifecycle, layout, splitter
//   frmMain_menus.cpp    menus, toolbar, view modes, tab handler, forwarders
//   frmMain_folders.cpp  folder tree selection and the folder menu's enabling
//   frmMain_folderops.cpp the Folder menu's commands, name edit, folder search
//   frmMain_query.cpp    record source, query criteria, Query and Reset
//   frmMain_list.cpp     the list tab's Data and Image views
//   frmMain_form.cpp     the form view
//   frmMain_addnew.cpp   the add-new tab
//   frmMain_records.cpp  record copy, cut, paste, delete, remove from folder
//   frmMain_music.cpp    the music player's events and the Music menu
//   frmMain_show.cpp     the Image Play tab: the in-window picture show
//   frmMain_search.cpp   record search, opening a picture in its program
//   frmMain_setup.cpp    the setup and about boxes
//   frmMain_publish.cpp  web pages and reports
// The rules that need no window live in viewcommands.h.
#pragma once

#include "catalogue/FolderTree.h"
#include "mainwindow/query.h"
#include "mainwindow/viewcommands.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class ThumbPage;
class ShowToolbar;
class ShowSlider;
class StretchImage;
class FormView;
class frmProg;
class frmWeb;
namespace db { class RecordSet; }
namespace db { struct Bookmark; }
namespace media { class MediaPlayer; }
namespace publish { struct PictureRef; class PhotoRecords; }
class frmGet;
namespace mainwin { class DataGrid; class AddNewPanel; }

class frmMain : public QMainWindow {
    Q_OBJECT
    friend class tst_frmMain;
    friend class tst_recordsource;
    friend class tst_frmMainRecords;
    friend class tst_folderops;
    friend class tst_shownview;

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // ------------------------------------------------------ public variables
    // Query criteria (qCrtDate0 ... qMadeBy), written by the query dialog.
    QueryCriteria Criteria;
    // Field and value of the last record search.
    QString FldName;
    QString MatchVal;

    // ------------------------------------------------------------- controls
    // Header.
    QWidget *picHeader = nullptr;
    QLabel *lblFldrSearch = nullptr;
    QLineEdit *txtFldrSearch = nullptr;
    QPushButton *bttnGo = nullptr;
    QToolBar *tbarToolBar = nullptr;
    // Folder tree and splitter.
    QTreeWidget *tvTreeView = nullptr;
    FolderTree *folderTree = nullptr;
    QPushButton *bttnSplitter = nullptr;
    QWidget *picSplitter = nullptr;
    // Work area: one panel per tab of SSTab1 (0 list, 1 form, 2 add new, 3 show).
    QWidget *pcMainWin = nullptr;
    QTabWidget *SSTab1 = nullptr;
    std::array<QFrame *, 4> TabPannel{};
    // List tab: the thumbnail panel over the grid and the page buttons.
    QFrame *ThumbPannel = nullptr;
    QPushButton *bttnFirst = nullptr;
    QPushButton *bttnPrevious = nullptr;
    QPushButton *bttnNext = nullptr;
    QPushButton *bttnLast = nullptr;
    // The current record set (the data control Data1's), over the work
    // database; every view reads and moves this one set.
    db::RecordSet *Recordset = nullptr;
    // The list tab's Data view (Data1, TDBGrid1, the preview) and Image view
    // (ThumbPannel is thumbPage), the form view on tab 1.
    mainwin::DataGrid *dataGrid = nullptr;
    ThumbPage *thumbPage = nullptr;
    FormView *formView = nullptr;
    // The add-new tab (tab 2), where new photos are stored.
    mainwin::AddNewPanel *addNew = nullptr;
    // The list tab's command buttons.
    QPushButton *ViewBttn = nullptr, *QueryBttn = nullptr, *ResetBttn = nullptr, *SearchBttn0 = nullptr,
                *RefreshBttn0 = nullptr, *PrintBttn = nullptr, *GetMBttn = nullptr, *EmailMBttn = nullptr,
                *WebBttn = nullptr;
    // In-window show timer (3 s, off at start).
    QTimer Timer1;
    // The media player that plays the show's music (owned by the window).
    media::MediaPlayer *Media = nullptr;

    // The main toolbar's button collection: 1 to 22, nullptr outside.
    QAction *tbarButton(int index) const;

    // ---------------------------------------------------------------- menus
    QMenu *FileMenu = nullptr;
    QAction *FileGet = nullptr, *FileEmail = nullptr, *FileWeb = nullptr, *FileSep = nullptr,
            *FileSetup = nullptr, *FileSep1 = nullptr, *FileExit = nullptr;
    QMenu *MainMenu = nullptr;
    QAction *MainData = nullptr, *MainImage = nullptr, *MainForm = nullptr, *MainAdd = nullptr,
            *MainPlay = nullptr;
    QMenu *FolderMenu = nullptr;
    QAction *FolderUndoCut = nullptr, *FolderSep = nullptr, *FolderAdd = nullptr, *FolderRen = nullptr,
            *FolderDel = nullptr, *FolderSep1 = nullptr, *FolderCut = nullptr, *FolderCopy = nullptr,
            *FolderPaste = nullptr, *FolderSep2 = nullptr, *FolderRcdPaste = nullptr;
    QMenu *RecordMenu = nullptr;
    QAction *RecordAdd = nullptr, *RecordEdit = nullptr, *RecordDel = nullptr, *RecordRmv = nullptr,
            *RecordSep = nullptr, *RecordUndoCut = nullptr, *RecordSep1 = nullptr, *RecordCut = nullptr,
            *RecordCopy = nullptr, *RecordPaste = nullptr, *RecordSep2 = nullptr, *RecordQuery = nullptr,
            *RecordSearch = nullptr, *RecordSep3 = nullptr, *RecordAll = nullptr;
    QMenu *PhotoMenu = nullptr;
    QAction *PhotoGet = nullptr, *PhotoEmail = nullptr, *PhotoWeb = nullptr;
    QMenu *ReportMenu = nullptr;
    QAction *ReportList = nullptr, *ReportGallery = nullptr;
    QMenu *MusicMenu = nullptr;
    QAction *MusicSetup = nullptr, *MusicPlay = nullptr;
    QMenu *HelpMenu = nullptr;
    QAction *HelpHelp = nullptr, *HelpSep = nullptr, *HelpAbout = nullptr;

    // ------------------------------------------------------- shared routines
    void SetViewMode(int &NewMode);
    void ShowViewCommands(int &Mode);
    void UpdateRecordMenu();
    void UpdateFolderMenu();
    void ClearQuery();
    void RefreshRecordSource();
    // Makes <PhotoID>t.bmp from the stored picture when it does not exist.
    void CreateThumbnail(qint64 PhotoID, const QString &ImageType);

    // ------------------------------------------------------------- handlers
    // Lifecycle and splitter.
    void Form_Load();
    void Form_Resize();
    void Form_Unload(bool &Cancel);
    void Form_Terminate();
    void bttnSplitter_MouseDown(int Button, int Shift, int X, int Y);
    void bttnSplitter_MouseMove(int Button, int Shift, int X, int Y);
    void bttnSplitter_MouseUp(int Button, int Shift, int X, int Y);

    // Toolbar and tabs.
    void tbarToolBar_ButtonClick(int index);
    void SSTab1_Click(int PreviousTab);

    // File menu.
    void FileGet_Click();
    void FileEmail_Click();
    void FileWeb_Click();
    void FileSetup_Click();
    void FileExit_Click();
    // Main menu.
    void MainData_Click();
    void MainImage_Click();
    void MainForm_Click();
    void MainAdd_Click();
    void MainPlay_Click();
    // Folder menu.
    void FolderUndoCut_Click();
    void FolderAdd_Click();
    void FolderRen_Click();
    void FolderDel_Click();
    void FolderCut_Click();
    void FolderCopy_Click();
    void FolderPaste_Click();
    void FolderRcdPaste_Click();
    // Record menu.
    void RecordAdd_Click();
    void RecordEdit_Click();
    void RecordDel_Click();
    void RecordRmv_Click();
    void RecordUndoCut_Click();
    void RecordCut_Click();
    void RecordCopy_Click();
    void RecordPaste_Click();
    void RecordQuery_Click();
    void RecordSearch_Click();
    void RecordAll_Click();
    // Photo, Report, Music and Help menus.
    void PhotoGet_Click();
    void PhotoEmail_Click();
    void PhotoWeb_Click();
    void ReportList_Click();
    void ReportGallery_Click();
    void MusicSetup_Click();
    void MusicPlay_Click();
    void HelpHelp_Click();
    void HelpAbout_Click();
    // Buttons of the tabs that forward to shared commands.
    void GetMBttn_Click();
    void GetSBttn_Click();
    void EmailMBttn_Click();
    void EmailSBttn_Click();
    void PrintBttn_Click();
    void WebBttn_Click();
    void QueryBttn_Click();
    void ResetBttn_Click();
    void ViewBttn_Click();
    void SearchBttn0_Click() { SearchBttn_Click(0); }
    void RefreshBttn0_Click() { RefreshBttn_Click(0); }
    void RefreshBttn_Click(int Index);
    void SearchBttn_Click(int Index);
    void PreviewOption_Click(int Index);
    // Folder tree.
    void tvTreeView_NodeClick(FolderTree::Node node);
    void tvTreeView_MouseDown(int Button, int Shift, int x, int y);
    void tvTreeView_KeyUp(int KeyCode, int Shift);
    // Show toolbar.
    void tbarShow_ButtonClick(int index);
    // Folder name edit and folder search (frmMain_folderops.cpp).  The
    // edited node comes with the edit: the selection may already have moved.
    void tvTreeView_AfterLabelEdit(FolderTree::Node node, int &Cancel, QString &NewString);
    void bttnGo_Click();
    // Music (frmMain_music.cpp): the player's play-state-change event.
    void Media_PlayStateChange(int OldState, int NewState);

    // ------------------------------------- the Image Play tab (frmMain_show.cpp)
    // tbarShow, the show screen picScreen with the two picture holders,
    // the position slider and the title labels, on TabPannel(3).  The show's
    // rules are show::WindowShow; these handlers run them.
    ShowToolbar *tbarShow = nullptr;
    QWidget *picScreen = nullptr;
    ShowSlider *Slider1 = nullptr;
    std::array<QLabel *, 2> lblShow{};
    StretchImage *PictureShow(int index) const;
    void Timer1_Timer();
    void ShowPlayImage();
    void StopPlay();
    void StepPlay(int &button);
    void Slider1_MouseDown(int Button, int Shift, int X, int Y);
    void Slider1_MouseUp(int Button, int Shift, int X, int Y);

private:
    void buildShowTab();
    struct ShowTab;  // the show's rules and their links to these widgets
    std::shared_ptr<ShowTab> m_showTab;

public:

    // Record search and opening a picture in its registered program.
    // SearchRecord shows the find dialog and finds: -1 nothing done, 0 not
    // found, 1 found (the found record is current).
    int SearchRecord();
    void ImgPreview_DblClick();
    void FormImage_DblClick(int Index);
    // The help shown when no program opens a picture: nine lines joined by
    // a carriage return.
    static QString FileTypeHelpText();

    // Commands shared by several menus and buttons.
    // The "Error Code: <n> <description>" box of a failed command.
    static void ShowErrorCode(int code, const QString &description);
    void GetPhotos();
    void EmailPhotos();
    // The copy-to-disk dialog, made on first use and kept for the run.
    frmGet *GetDialog = nullptr;
    // Empties the record clipboard: no pending cut or copy, the cut marks
    // back to their normal colours, the Record menu updated.  Called when
    // the clipboard's source folder is gone.
    void ClearRecordClipboard();

    // Record organisation (frmMain_records.cpp).
    // Deletes one photo: its links and its record in one transaction, then
    // its thumbnail and stored picture.  When the catalogue cannot be
    // changed the "Error" message tells why, no file is touched and the
    // result is false.
    bool DeletePhotoRecord(qint64 PhotoID, const QString &ImageType);
    // Removes one photo from the folder selected in the tree; it moves up to
    // the parent folder when no other link keeps it in the parent's subtree.
    // False (after the "Error" message) when the catalogue was not changed.
    bool RemovePhotoFromFolder(qint64 PhotoID);
    // ------------------------------------------ web pages and reports
    // (frmMain_publish.cpp)
    // Opens page 1 of a run in the browser when it was written: folder ends
    // with a separator, gallery non-zero for gallery pages.
    void OpenWebReport(const QString &folder, int gallery);
    // The selected folder's path from the root, names joined by "\".
    QString SelectedFolderPath() const;
    // The make-web-pages and progress dialogs, made at first use; they keep
    // their settings for the rest of the run.
    frmWeb *webDialog();
    frmProg *progDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building the window.
    void buildHeader(QWidget *client);
    void buildTreeAndSplitter(QWidget *client);
    void buildWorkArea(QWidget *client);
    void buildAddNew();
    void buildToolbar();
    void buildMenus();
    QAction *addItem(QMenu *menu, const QString &caption, void (frmMain::*handler)());
    void LayoutMain(int &pos);
    void applyLayout();
    void onTabChanged(int tab);
    void pressToolbarButton(int index) { tbarToolBar_ButtonClick(index); }
    void setViewCommandVisible(mainwin::ViewCommand command, bool visible);
    QAction *mainMenuItemOfMode(int mode) const;
    int innerWidthTwips() const;
    int innerHeightTwips() const;
    int outerWidthTwips() const;
    // Around the setup and query dialogs on the show tab.
    struct ShowPause {
        bool onShowTab = false;
        int playState = 0;
    };
    ShowPause pauseShowForDialog();
    void resumeShowAfterDialog(const ShowPause &pause);

    // Steps of other concerns used by the view switching.
    long RecordCount() const;
    long AbsolutePosition() const;
    void RebuildSelPositions();
    void ShowThumbPage(long position);
    void FocusFirstThumb();
    void Data1_Reposition();
    void ShowFormRecord();
    void ShowFormImage();
    void InitAddNewSource();
    bool MediaSoundAvailable() const;
    // The stored pictures of the target records, read without moving the
    // current record; fromSelection tells which rule gave them.
    QList<publish::PictureRef> TargetPictures(bool *fromSelection) const;
    int MediaPlayState() const;
    void MediaPlay();
    void MediaPause();
    void ShowSetupDialog();
    void ShowAboutBox();
    // Record organisation (frmMain_records.cpp).
    void RecordCopyOrCut(bool cut);
    void SetRecordCutLook(bool cut);
    void SetRecordPasteEnabled(bool on);
    // Reloads the record set and brings the shown tab's view up to date
    // (after a query, a paste, a delete or a remove).
    void RefreshAfterRecordChange();
    // The view in front of the user, from the tab and the view mode.
    mainwin::ShownView shownView() const;
    // After the record set or its current record changed: the view in front
    // shows the current record.  The thumbnail page is drawn from it (slot 0
    // focused when asked and there are records), the form is filled; the
    // grid follows the record set by itself.
    void ShowCurrentRecord(bool focusThumb = true);
    QList<qint64> TargetPhotoIDs() const;
    // The records a command on "the selected photos" works on: the current
    // record in the Form view or with nothing selected, else the selection.
    QList<db::Bookmark> TargetBookmarks() const;
    // Folder commands (frmMain_folderops.cpp): their signal connections, the
    // Folder menu's table for the selected folder, and the clearing of
    // clipboard entries whose folder is gone.
    void connectFolderCommands();
    mainwin::FolderMenuEnables folderMenuState() const;
    void dropGoneClipboards();
    // Ends a pending folder cut: its marks back to normal, Undo Cut hidden.
    void EndFolderCut();
    // A command found its folders changed meanwhile (another program shares
    // the catalogue) and wrote nothing: the "Error" message, then the tree
    // is loaded again (ReloadFolderTree).
    void FolderChanged();
    // Loads the folder tree again from the catalogue.  The selection stays
    // on its folder, or goes to the nearest ancestor still there; a pending
    // clipboard entry stays only when its folder is there with the same
    // codes and names all the way from the root; then the selected folder's
    // records are loaded.
    void ReloadFolderTree();
    // Whether the last RefreshRecordSource kept the previous records
    // because the new ones could not be loaded.
    bool m_recordSourceFailed = false;

    // ---------------------------------------------------------- private state
    // The clipboards' source folders, by the tree node's serial (never
    // reused, so a folder deleted or moved is never mistaken for another);
    // 0 when nothing is pending.
    quint64 CutFolderIndex = 0;
    quint64 CopyFolderIndex = 0;
    quint64 RecordCutIndex = 0;
    quint64 RecordCopyIndex = 0;
    bool SplitterMoving = false;
    // The grid's selected-row colour at load, restored after a record cut.
    // The rest of the state the views share has one owner each: the record
    // source is Recordset->source(), the current thumbnail slot and scroll
    // row are thumbPage's, the selected positions dataGrid's selection, and
    // the marks' normal colour ThumbPage::MarkColor().
    quint32 GridSelColor = 0;
    int ImageBufferIndex = 0;
    int ViewMode = 1;
    int LoadedFolderIndex = -1;
    QString DefaultPictureFolder;

    // Geometry in twips as the layout routine keeps it.
    mainwin::MainLayout m_layout;
    mainwin::TwipRect m_dragBar{2040, 1440, 72, 5400};
    int m_shownTab = 0;                 // SSTab1's tab before a change
    bool m_resizing = false;
    std::array<QAction *, mainwin::kMainToolbarButtons> m_buttons{};

    // Web pages and reports.
    void runReport(int flag);
    // Writes the records' pages in the progress dialog set up by the
    // caller, tells a failure and opens page 1 from pagesFolder.
    void runProgress(const publish::PhotoRecords &records, const QString &pagesFolder, int gallery);
    frmWeb *m_frmWeb = nullptr;
    frmProg *m_frmProg = nullptr;
};
