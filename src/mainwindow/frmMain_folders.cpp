// frmMain: loading the selected folder's records and the folder menu's
// enabling.
#include "mainwindow/frmMain.h"

#include "catalogue/foldercodes.h"
#include "platform/cursor.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QTreeWidget>

using namespace mainwin;

void frmMain::tvTreeView_NodeClick(FolderTree::Node node)
{
    if (folderTree->index(node) == LoadedFolderIndex)
        return;
    HourglassCursor hourglass;
    ClearQuery();
    RefreshRecordSource();
    ShowCurrentRecord();
    UpdateFolderMenu();
    UpdateRecordMenu();
    // The folder whose records now show.  Recorded here, where the load
    // happens: a press or key that moves the selection comes before its
    // node click, so recording there would let a later selection of the
    // folder loaded before be taken for the one loaded now.
    // A load that failed left the previous records: the next selection
    // of this folder tries again.
    LoadedFolderIndex = m_recordSourceFailed ? -1 : folderTree->index(folderTree->selected());
}

FolderMenuEnables frmMain::folderMenuState() const
{
    FolderMenuInput in;
    const FolderTree::Node s = folderTree->selected();
    if (s) {
        in.nodeIsRoot = folderTree->index(s) == 1;
        in.nodeIsUnorganized = folderTree->text(s) == kUnorganizedName;
        in.nodeIsCut = IsNodeCut(*folderTree, s);
    }
    in.clipboardPending = CutFolderIndex != 0 || CopyFolderIndex != 0;
    return mainwin::UpdateFolderMenu(in);
}

void frmMain::UpdateFolderMenu()
{
    const FolderMenuEnables e = folderMenuState();
    for (QAction *a : {FolderRen, FolderDel, FolderCut, FolderCopy})
        a->setEnabled(e.renDelCutCopy);
    FolderPaste->setEnabled(e.paste);
    FolderAdd->setEnabled(e.add);
}

void frmMain::tvTreeView_KeyUp(int, int)
{
    // The node click has recorded the folder it loaded.
}

void frmMain::tvTreeView_MouseDown(int Button, int, int x, int y)
{
    // The node click records the folder it loads: a click on the loaded
    // folder again reloads nothing, a click on any other loads it.
    if (Button != 2)
        return;
    // A right click selects the node under the mouse, loads it and pops up
    // the Folder menu; beside every node nothing happens.
    const QPoint at(x, y);
    const FolderTree::Node node = folderTree->hitTest(at);
    if (!node)
        return;
    folderTree->select(node);
    tvTreeView_NodeClick(node);
    FolderMenu->popup(tvTreeView->viewport()->mapToGlobal(at));
}
