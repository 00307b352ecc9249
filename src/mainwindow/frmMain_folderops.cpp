// frmMain: the Folder menu's commands (add, rename, delete, cut, copy,
// paste, undo cut), the end of a folder name edit and the folder search.
// The subtree work itself is plain code in catalogue/foldersubtree.h.
#include "mainwindow/frmMain.h"

#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/schema.h"
#include "catalogue/workdb.h"
#include "mainwindow/folderplace.h"
#include "platform/cursor.h"
#include "platform/db.h"
#include "platform/msgbox.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using mainwin::FolderPlace;

void frmMain::connectFolderCommands()
{
    connect(folderTree, &FolderTree::afterLabelEdit, this,
            [this](QTreeWidgetItem *node, const QString &newText, bool *cancel) {
                int Cancel = 0;
                QString NewString = newText;
                tvTreeView_AfterLabelEdit(node, Cancel, NewString);
                *cancel = Cancel != 0;
            });
    connect(bttnGo, &QPushButton::clicked, this, &frmMain::bttnGo_Click);
    // Enter in the search box searches as Go does.
    connect(txtFldrSearch, &QLineEdit::returnPressed, this, &frmMain::bttnGo_Click);
}

void frmMain::dropGoneClipboards()
{
    // A folder that was deleted or moved is gone from the tree with its
    // serial: a pending entry for it is dropped (its marks went with it).
    if (CutFolderIndex != 0 && !folderTree->nodeBySerial(CutFolderIndex))
        EndFolderCut();
    if (CopyFolderIndex != 0 && !folderTree->nodeBySerial(CopyFolderIndex))
        CopyFolderIndex = 0;
    if ((RecordCutIndex != 0 && !folderTree->nodeBySerial(RecordCutIndex))
        || (RecordCopyIndex != 0 && !folderTree->nodeBySerial(RecordCopyIndex)))
        ClearRecordClipboard();
}

void frmMain::EndFolderCut()
{
    // A folder that is gone took its marks with it.
    SetSubtreeForeColor(*folderTree, folderTree->nodeBySerial(CutFolderIndex), kNormalColour);
    CutFolderIndex = 0;
    FolderUndoCut->setVisible(false);
    FolderSep->setVisible(false);
}

void frmMain::FolderChanged()
{
    MsgBox(FolderChangedText(), vb::OKOnly | vb::Information, QStringLiteral("Error"));
    ReloadFolderTree();
}

void frmMain::ReloadFolderTree()
{
    FolderTree &tree = *folderTree;
    const FolderPlace selectedPlace(tree, tree.selected());
    const FolderPlace cut = FolderPlace::ofSerial(tree, CutFolderIndex),
                      copy = FolderPlace::ofSerial(tree, CopyFolderIndex),
                      recordCut = FolderPlace::ofSerial(tree, RecordCutIndex),
                      recordCopy = FolderPlace::ofSerial(tree, RecordCopyIndex);
    try {
        LoadFolderTree(tree);
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        if (!tree.root())
            tree.select(tree.add(nullptr, QStringLiteral("Photos")));
    }
    // Entries whose folder is there again follow it to its new node; the
    // others keep a serial no node has, and go below.
    CutFolderIndex = cut.serialIn(tree, CutFolderIndex);
    CopyFolderIndex = copy.serialIn(tree, CopyFolderIndex);
    RecordCutIndex = recordCut.serialIn(tree, RecordCutIndex);
    RecordCopyIndex = recordCopy.serialIn(tree, RecordCopyIndex);
    SetSubtreeForeColor(tree, tree.nodeBySerial(CutFolderIndex), kCutColour);
    dropGoneClipboards();

    const FolderTree::Node selected = selectedPlace.nearest(tree);
    for (FolderTree::Node n = tree.parent(selected); n; n = tree.parent(n))
        tree.setExpanded(n, true);
    tree.setExpanded(tree.root(), true);
    tree.select(selected);
    LoadedFolderIndex = -1;
    tvTreeView_NodeClick(selected);
}

void frmMain::FolderAdd_Click()
{
    const FolderTree::Node p = folderTree->selected();
    if (!p || !folderMenuState().add)
        return;
    // The row first: at the limits nothing is written and the message says
    // why; otherwise the nodes follow what committed.
    QString code;
    try {
        db::Database d = catalogue::openWorkDb();
        db::Transaction t(d);
        RequireSeenFolders(d, {SeenFolderOf(*folderTree, p)});
        code = AddFolderRecord(d, NodeLevel(*folderTree, p) + 1, kNewFolderName, folderTree->tag(p));
        if (code.isEmpty())
            return;
        t.commit();
    } catch (const FolderChangedError &) {
        FolderChanged();
        return;
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    FolderTree &tree = *folderTree;
    if (tree.children(p) == 0) {
        AddChildNode(tree);
        tree.setText(tree.selected(), kUnorganizedName);
        tree.setTag(tree.selected(), UnorganizedCode(tree.tag(p)));
        tree.select(p);
    }
    AddChildNode(tree);
    tree.setTag(tree.selected(), code);
    tree.setExpanded(p, true);
    StartRename(tree);
}

void frmMain::FolderRen_Click()
{
    if (folderMenuState().renDelCutCopy)
        StartRename(*folderTree);
}

void frmMain::FolderDel_Click()
{
    FolderTree &tree = *folderTree;
    const FolderTree::Node node = tree.selected();
    if (!node || tree.index(node) == 1 || !folderMenuState().renDelCutCopy)
        return;
    if (MsgBox(QStringLiteral("Are you sue to delete the folder ") + tree.text(node) + QStringLiteral("?"),
               vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Question"))
        != vb::Yes)
        return;
    const FolderTree::Node parent = tree.parent(node);
    try {
        HourglassCursor hourglass;
        db::Database d = catalogue::openWorkDb();
        DeleteFolder(d, tree, node);
    } catch (const FolderChangedError &) {
        FolderChanged();
        return;
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    tree.select(parent);
    dropGoneClipboards();
    LoadedFolderIndex = -1;
    tvTreeView_NodeClick(parent);
}

void frmMain::FolderCut_Click()
{
    FolderTree &tree = *folderTree;
    const FolderTree::Node s = tree.selected();
    if (!s || !folderMenuState().renDelCutCopy)
        return;
    if (CutFolderIndex > 0)
        SetSubtreeForeColor(tree, tree.nodeBySerial(CutFolderIndex), kNormalColour);
    CutFolderIndex = tree.serial(s);
    CopyFolderIndex = 0;
    SetSubtreeForeColor(tree, s, kCutColour);
    FolderUndoCut->setVisible(true);
    FolderSep->setVisible(true);
    UpdateFolderMenu();
}

void frmMain::FolderCopy_Click()
{
    FolderTree &tree = *folderTree;
    const FolderTree::Node s = tree.selected();
    if (!s || !folderMenuState().renDelCutCopy)
        return;
    if (CutFolderIndex > 0)
        EndFolderCut();
    CopyFolderIndex = tree.serial(s);
    FolderPaste->setEnabled(true);
}

void frmMain::FolderUndoCut_Click()
{
    if (CutFolderIndex == 0)
        return;
    EndFolderCut();
    UpdateFolderMenu();
}

void frmMain::FolderPaste_Click()
{
    FolderTree &tree = *folderTree;
    const bool cut = CutFolderIndex > 0;
    if (!cut && CopyFolderIndex == 0)
        return;
    const FolderTree::Node source = tree.nodeBySerial(cut ? CutFolderIndex : CopyFolderIndex);
    if (!source) {
        // The folder on the clipboard is gone: nothing to paste any more.
        dropGoneClipboards();
        UpdateFolderMenu();
        return;
    }
    const FolderTree::Node target = tree.selected();
    if (!target || !folderMenuState().paste)
        return;
    FolderPasteResult r;
    try {
        HourglassCursor hourglass;
        db::Database d = catalogue::openWorkDb();
        r = PasteFolder(d, tree, target, source, cut);
    } catch (const FolderChangedError &) {
        FolderChanged();
        return;
    } catch (const FolderNameTakenError &) {
        // The target has a sub-folder of that name that the tree did not
        // show: the new load shows it, and the clipboard stays.
        MsgBox(DuplicateFolderNameText(), vb::OKOnly | vb::Information, QStringLiteral("Error"));
        ReloadFolderTree();
        return;
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    if (r.refused != FolderLimit::None) {
        MsgBox(FolderPasteLimitText(r.refused), vb::OKOnly | vb::Information, QStringLiteral("Error"));
        return;
    }
    if (!r.node)
        return;
    const FolderTree::Node n = r.node;
    if (cut) {
        FolderPaste->setEnabled(false);
        FolderUndoCut->setVisible(false);
        FolderSep->setVisible(false);
    }
    CutFolderIndex = 0;
    CopyFolderIndex = 0;
    tree.setExpanded(target, true);
    tree.select(n);
    dropGoneClipboards();
    LoadedFolderIndex = -1;
    tvTreeView_NodeClick(n);
    // A moved folder whose name a new sibling already has: the user gives
    // it a name of its own.
    if (cut) {
        QString name;
        if (SiblingNameExists(tree, n, name)) {
            tree.select(n);
            StartRename(tree);
        }
    }
}

void frmMain::FolderRcdPaste_Click() { RecordPaste_Click(); }

void frmMain::tvTreeView_AfterLabelEdit(FolderTree::Node node, int &Cancel, QString &NewString)
{
    FolderTree &tree = *folderTree;
    if (!tree.contains(node) || tree.index(node) == 1)
        return;
    // An edit that ends without a name (emptied, or cancelled) keeps the
    // current name, which is tested like a new one.
    if (SiblingNameExists(tree, node, NewString)) {
        Cancel = 1;
        MsgBox(DuplicateFolderNameText(), vb::OKOnly | vb::Information, QStringLiteral("Error"));
        tree.select(node);
        StartRename(tree);
        return;
    }
    try {
        db::Database d = catalogue::openWorkDb();
        db::Transaction t(d);
        RequireSeenFolders(d, {SeenFolderOf(tree, node)});
        RequireNoHiddenSibling(d, tree, tree.parent(node), NewString);
        d.execute(QStringLiteral("UPDATE ") + catalogue::levelTable(NodeLevel(tree, node))
                      + QStringLiteral(" SET FolderName = ? WHERE IDNo = ?"),
                  {NewString, tree.tag(node)});
        t.commit();
    } catch (const FolderChangedError &) {
        Cancel = 1;
        // The tree is still ending the edit: the message and the new load
        // come once it has.
        QMetaObject::invokeMethod(this, &frmMain::FolderChanged, Qt::QueuedConnection);
        return;
    } catch (const FolderNameTakenError &) {
        Cancel = 1;
        // A sibling of that name the tree did not show: refused as one it
        // shows, once the edit has ended, with the tree loaded again so
        // that the sibling shows; then the edit starts again.
        const FolderPlace place(tree, node);
        QMetaObject::invokeMethod(
            this,
            [this, place] {
                MsgBox(DuplicateFolderNameText(), vb::OKOnly | vb::Information, QStringLiteral("Error"));
                ReloadFolderTree();
                if (const FolderTree::Node n = place.node(*folderTree)) {
                    folderTree->select(n);
                    StartRename(*folderTree);
                }
            },
            Qt::QueuedConnection);
        return;
    } catch (const db::Error &e) {
        Cancel = 1;
        ShowErrorCode(e.code(), e.message());
        return;
    }
    tree.setText(node, NewString);
    LoadedFolderIndex = -1;
    tvTreeView_NodeClick(node);
}

void frmMain::bttnGo_Click()
{
    const QString text = txtFldrSearch->text();
    if (text.isEmpty())
        return;
    const QString wanted = text.toLower();
    FolderTree &tree = *folderTree;
    for (int i = 1; i <= tree.count(); ++i) {
        const FolderTree::Node node = tree.item(i);
        if (tree.text(node).toLower() == wanted) {
            tree.select(node);
            tree.view()->scrollToItem(node);
            tvTreeView_NodeClick(node);
            return;
        }
    }
    MsgBox(QStringLiteral("The folder can't be found!"), vb::OKOnly | vb::Information, QStringLiteral("Folder Search"));
}
