// frmMain: loading the selected folder's records and the folder menu's
// enabling.
#include "mainwindow/frmMain.h"

#include "platform/cursor.h"

#include <QAction>
#include <QFrame>
#include <QTabWidget>

using namespace mainwin;

void frmMain::tvTreeView_NodeClick(FolderTree::Node node)
{
    if (folderTree->index(node) == LoadedFolderIndex)
        return;
    HourglassCursor hourglass;
    ClearQuery();
    RefreshRecordSource();
    if (!ThumbPannel->isHidden()) {
        ShowThumbPage(AbsolutePosition());
        if (RecordCount() >= 1)
            FocusFirstThumb();
    } else if (SSTab1->currentIndex() == 1) {
        ShowFormRecord();
        ShowFormImage();
    }
    UpdateFolderMenu();
    UpdateRecordMenu();
}

void frmMain::UpdateFolderMenu()
{
    FolderMenuInput in;
    const FolderTree::Node s = folderTree->selected();
    if (s) {
        in.nodeIsRoot = folderTree->index(s) == 1;
        in.nodeIsUnorganized = folderTree->text(s) == QLatin1String("!UNORGANIZED");
        in.nodeIsCut = IsNodeCut(*folderTree, s);
    }
    in.clipboardPending = CutFolderIndex != 0 || CopyFolderIndex != 0;
    const FolderMenuEnables e = mainwin::UpdateFolderMenu(in);
    for (QAction *a : {FolderRen, FolderDel, FolderCut, FolderCopy})
        a->setEnabled(e.renDelCutCopy);
    FolderPaste->setEnabled(e.paste);
    FolderAdd->setEnabled(e.add);
}
