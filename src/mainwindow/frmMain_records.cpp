// frmMain: the record clipboard (Record Copy, Record Cut, Undo Record Cut,
// Record Paste), Delete Record and Remove From Folder, with the cut marks on
// the grid and the thumbnail page.  The work on the catalogue is in
// recordclipboard.h; here the window gathers the records and the folders and
// shows the outcome.
#include "mainwindow/frmMain.h"

#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/recordclipboard.h"
#include "mainwindow/selection.h"
#include "mainwindow/thumbpage.h"
#include "platform/cursor.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"

#include <QAction>
#include <QTabWidget>

#include <functional>

using namespace mainwin;

namespace {

bool confirmed(const QString &question)
{
    return MsgBox(question, vb::YesNo | vb::Question | vb::DefaultButton2, kDeleteRecordTitle) == vb::Yes;
}

// Deletes the photos; false, with the reason shown, when nothing was
// deleted.  Files that could not go are named in one message.
bool deleteAndTell(const QList<qint64> &ids)
{
    catalogue::FilesNotRemoved left;
    try {
        db::Database work = catalogue::openWorkDb();
        DeletePhotos(work, ids, {}, &left);
    } catch (const db::Error &e) {
        frmMain::ShowErrorCode(e.code(), e.message());
        return false;
    }
    if (!left.isEmpty())
        MsgBox(FilesNotRemovedText(left), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
    return true;
}

// The photo numbers of the bookmarks whose records are still in the set.
QList<qint64> liveKeys(const db::RecordSet &rs, const QList<db::Bookmark> &marks)
{
    QList<qint64> ids;
    for (const db::Bookmark &b : marks)
        if (rs.isValidBookmark(b))
            ids.append(b.key);
    return ids;
}

// Removes the photos from the folder node (not the root); false after the
// "Error" message when the catalogue was not changed (folderChanged tells
// of folders changed meanwhile).
bool removeFromFolder(const FolderTree &tree, FolderTree::Node node, const QList<qint64> &ids,
                      const std::function<void()> &folderChanged)
{
    try {
        db::Database work = catalogue::openWorkDb();
        RemovePhotosFromFolder(work, SeenFolderOf(tree, node, true), ids);
    } catch (const FolderChangedError &) {
        folderChanged();
        return false;
    } catch (const db::Error &e) {
        frmMain::ShowErrorCode(e.code(), e.message());
        return false;
    }
    return true;
}

}  // namespace

// --------------------------------------------------------------------------
// Shared steps

void frmMain::SetRecordCutLook(bool cut)
{
    dataGrid->SetGridSelColor(cut ? kCutColour : GridSelColor);
    thumbPage->SetMarkColor(cut ? kCutColour : thumbPage->MarkColor());
    RecordSep1->setVisible(cut);
    RecordUndoCut->setVisible(cut);
}

void frmMain::SetRecordPasteEnabled(bool on)
{
    RecordPaste->setEnabled(on);
    FolderRcdPaste->setEnabled(on);
}

QList<db::Bookmark> frmMain::TargetBookmarks() const
{
    return TargetRecords(dataGrid->selection(), *Recordset, SSTab1->currentIndex() == 1);
}

QList<qint64> frmMain::TargetPhotoIDs() const { return liveKeys(*Recordset, TargetBookmarks()); }

void frmMain::RefreshAfterRecordChange()
{
    RefreshRecordSource();
    ShowCurrentRecord();
}

// --------------------------------------------------------------------------
// Copy, cut, undo

void frmMain::RecordCopy_Click() { RecordCopyOrCut(false); }
void frmMain::RecordCut_Click() { RecordCopyOrCut(true); }

void frmMain::RecordCopyOrCut(bool cut)
{
    HourglassCursor hourglass;
    const FolderTree::Node node = folderTree->selected();
    if (!node)
        return;
    // The selected rows' photos, read from their bookmarks: the current
    // record stays where it is.
    const QList<qint64> ids = liveKeys(*Recordset, dataGrid->selection().items());
    try {
        db::Database work = catalogue::openWorkDb();
        FillRecordClipboard(work, LinkCode(folderTree->tag(node)), ids);
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    // Without a selected row the clipboard is now empty and nothing else
    // changes.
    if (ids.isEmpty())
        return;
    const quint64 source = folderTree->serial(node);
    if (cut) {
        RecordCopyIndex = 0;
        RecordCutIndex = source;
    } else {
        RecordCutIndex = 0;
        RecordCopyIndex = source;
    }
    SetRecordCutLook(cut);
    SetRecordPasteEnabled(true);
}

void frmMain::RecordUndoCut_Click()
{
    if (RecordCutIndex == 0)
        return;
    RecordCutIndex = 0;
    SetRecordCutLook(false);
    SetRecordPasteEnabled(false);
}

void frmMain::ClearRecordClipboard()
{
    RecordCutIndex = 0;
    RecordCopyIndex = 0;
    try {
        db::Database work = catalogue::openWorkDb();
        EmptyRecordClipboard(work);
    } catch (const db::Error &) {
        // Without a source nothing pastes the rows left behind; the next
        // copy or cut replaces them.
    }
    SetRecordCutLook(false);
    UpdateRecordMenu();
}

// --------------------------------------------------------------------------
// Paste

void frmMain::RecordPaste_Click()
{
    HourglassCursor hourglass;
    const RecordClipState state = RecordClipStateOf(RecordCutIndex, RecordCopyIndex);
    if (state == RecordClipState::Nothing)
        return;
    const bool cut = state == RecordClipState::CutPending;
    const FolderTree::Node target = folderTree->selected();
    if (!target)
        return;
    const FolderTree::Node source = folderTree->nodeBySerial(cut ? RecordCutIndex : RecordCopyIndex);
    try {
        db::Database work = catalogue::openWorkDb();
        // The source folder must still be the one the records came from: a
        // folder deleted or moved since then takes its clipboard with it.
        const QString clipCode = RecordClipboardLinkCode(work);
        if (!source || (!clipCode.isEmpty() && clipCode != LinkCode(folderTree->tag(source)))) {
            work.close();
            ClearRecordClipboard();
            return;
        }
        PasteTarget t;
        t.isRoot = folderTree->index(target) == 1;
        t.code = folderTree->tag(target);
        t.isUnorganized = folderTree->text(target) == kUnorganizedName;
        t.coversSource = cut && FolderCovers(*folderTree, target, source);
        const RecordPastePlan plan = PlanRecordPaste(cut, t);
        PasteRecordClipboard(work, plan, RecordPasteFolders(*folderTree, target, source, plan));
    } catch (const FolderChangedError &) {
        // Nothing was written: the clipboard stays for another folder.
        FolderChanged();
        return;
    } catch (const db::Error &e) {
        // Nothing was written: the clipboard stays as it was.
        ShowErrorCode(e.code(), e.message());
        return;
    }
    SetRecordCutLook(false);
    RecordCutIndex = 0;
    RecordCopyIndex = 0;
    RefreshAfterRecordChange();
    UpdateRecordMenu();
}

// --------------------------------------------------------------------------
// Delete and remove

void frmMain::RecordDel_Click()
{
    const QList<qint64> ids = TargetPhotoIDs();
    if (ids.isEmpty())
        return;
    if (!confirmed(DeleteRecordQuestion()))
        return;
    if (deleteAndTell(ids))
        RefreshAfterRecordChange();
}

void frmMain::RecordRmv_Click()
{
    const FolderTree::Node node = folderTree->selected();
    if (!node || folderTree->index(node) == 1)
        return;
    const QList<qint64> ids = TargetPhotoIDs();
    if (ids.isEmpty())
        return;
    if (!confirmed(RemoveRecordQuestion()))
        return;
    if (removeFromFolder(*folderTree, node, ids, [this] { FolderChanged(); }))
        RefreshAfterRecordChange();
}

bool frmMain::DeletePhotoRecord(qint64 PhotoID, const QString & /*ImageType*/)
{
    // The image type of the files is the record's own, read as it goes.
    return deleteAndTell({PhotoID});
}

bool frmMain::RemovePhotoFromFolder(qint64 PhotoID)
{
    const FolderTree::Node node = folderTree->selected();
    if (!node || folderTree->index(node) == 1)
        return false;
    return removeFromFolder(*folderTree, node, {PhotoID}, [this] { FolderChanged(); });
}
