// frmMain: the add-new tab on tab 2, where new photos enter the catalogue.
#include "mainwindow/frmMain.h"

#include "catalogue/foldersubtree.h"
#include "mainwindow/addnew.h"
#include "mainwindow/thumbpage.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QFrame>

void frmMain::buildAddNew()
{
    addNew = new mainwin::AddNewPanel(TabPannel[2], this);
    // Save links to the folder selected in the tree at the moment it runs.
    addNew->selectedFolder = [this] {
        return SeenFolderOf(*folderTree, folderTree->selected());  // the root for none
    };
    // After Save the set is refreshed with its source unchanged (the
    // criteria stay) and the first new photo becomes current.
    addNew->refreshAfterSave = [this](qint64 firstId) {
        try {
            Recordset->requery();
        } catch (const db::Error &) {
            return;
        }
        // The Image view's scroll bar follows the new set, as after any
        // reload, and then the first new photo.
        thumbPage->SetupThumbScroll();
        const int id = Recordset->fieldIndex(QStringLiteral("PhotoID"));
        if (id >= 0)
            Recordset->findFirst([id, firstId](const db::Row &row) { return row.value(id).toLongLong() == firstId; });
        thumbPage->SyncThumbScroll();
    };
    addNew->folderChanged = [this] { FolderChanged(); };
}

void frmMain::InitAddNewSource() { addNew->InitAddNewSource(DefaultPictureFolder); }
