// Whole subtrees of the folder tree: copying a subtree's names, giving a
// copy its codes and rows, moving a subtree's photo links up to its parent,
// and deleting a subtree; and the folder commands built from them (Delete
// and Paste), each all or nothing in one catalogue transaction.
#pragma once

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"

#include <QString>

namespace db { class Database; }

// The folder as the tree shows it (the root for nullptr), with withSubtree
// every folder below it as well.
SeenFolder SeenFolderOf(const FolderTree &tree, FolderTree::Node node, bool withSubtree = false);

// Throws FolderNameTakenError when the catalogue holds a sub-folder of
// parent named `name` that the tree does not show there under that name:
// another program added or renamed it after the tree was loaded.  Names
// compare as the tree compares them (SiblingNameExists): exactly, letter
// case counting; a row without a name has the empty name.  Reads only;
// meant for the command's write transaction, before it writes a name.
void RequireNoHiddenSibling(db::Database &d, const FolderTree &tree, FolderTree::Node parent, const QString &name);

// Number of levels the node's subtree spans (1 for a node without children).
int SubtreeHeight(const FolderTree &tree, FolderTree::Node node);

// True when node lies in the subtree of top (top itself included).
bool InSubtree(const FolderTree &tree, FolderTree::Node node, FolderTree::Node top);

// Adds a copy of the source's subtree (names only: no tags, the normal
// colour) as the target's last child, children in the source's order at
// every level; the selection does not change.  The source subtree is read
// in full before anything is added, so a target inside it gets the subtree
// as it was.  Returns the copy's top node (nullptr when either node is gone).
FolderTree::Node CopyNodeSubtree(FolderTree &tree, FolderTree::Node target, FolderTree::Node source);

// The node has just got its new code (no row exists below it): every folder
// below it gets its code and row, depth first, each folder before its own
// children.  Under each folder the real sub-folders get "0001", "0002" ...
// in child order, "!UNORGANIZED" is skipped in the count and gets the
// folder's code followed by "0000"; its row comes with the first real
// sub-folder (AddFolderRecord), or on its own when it is the only child.
// Throws db::Error on an engine error or a refused new folder.
void AssignFolderCodes(db::Database &d, FolderTree &tree, FolderTree::Node node);

// Moves the photo links of the folder with this code and its subtree up to
// the folder's parent (the root's "!UNORGANIZED" folder, "0000", for a
// top-level folder), p being the parent's code: every photo of the subtree
// that has no other link beginning with p gets exactly one link to the
// parent, then the subtree's links go.  No other link changes.  Works in a
// scratch table of its own; set-based (a fixed number of statements).
// Nothing happens for the empty code (the root).
void RehomeFolderLinks(db::Database &d, const QString &code);

// Deletes the rows of the folder with this code and of every folder below
// it, "!UNORGANIZED" rows included; photo links are not touched.  One
// statement per level table.
void DeleteFolderRows(db::Database &d, const QString &code);

// Folder Delete: re-homes the subtree's links to the parent, deletes the
// subtree, and, when the parent is left with "!UNORGANIZED" alone, deletes
// that as well.  Inside the transaction, before anything is written, the
// folder and its subtree must be in the catalogue as the tree shows them
// (FolderChangedError otherwise).  The catalogue changes in one
// transaction; the tree changes only after it committed.  Throws db::Error
// with catalogue and tree as they were.  Nothing happens for the root or an
// "!UNORGANIZED" folder.  Returns true when the folder was deleted.
bool DeleteFolder(db::Database &d, FolderTree &tree, FolderTree::Node node);

// Folder Paste of source under target.
struct FolderPasteResult {
    FolderLimit refused = FolderLimit::None;  // when not None, nothing was done
    FolderTree::Node node = nullptr;          // the pasted copy's top node
};

// Why a paste of source under target cannot be made: the copy would reach
// below depth 10, or the target has no four-digit segment left.  Reads only.
FolderLimit CheckFolderPaste(db::Database &d, const FolderTree &tree, FolderTree::Node target,
                             FolderTree::Node source);

// The message for a refused paste: a paste that would reach below depth 10
// says that the pasted folders would lie too deep.
QString FolderPasteLimitText(FolderLimit limit);

// Folder Paste: gives the target its "!UNORGANIZED" folder when it has no
// children, adds a copy of the source subtree as the target's last child
// (a copy only: named "Copy of ..." when a sibling has the name already),
// codes and rows for the copy; for a cut, then moves the source's links up
// to its old parent, deletes the source subtree and the old parent's
// "!UNORGANIZED" when it is left alone.  The source is read as it was
// before the paste began, so a target inside it gets the subtree as it
// was.  Inside the transaction, before anything is written, the target and
// the source with its subtree must be in the catalogue as the tree shows
// them (FolderChangedError otherwise), the limits are checked, and no
// sub-folder of the target that the tree does not show may have the name
// the pasted folder gets (FolderNameTakenError otherwise).  The
// catalogue changes in one transaction; on an error the tree is put back
// as it was and db::Error passes on.  A cut into its own subtree, or a source or target that is
// not in the tree, does nothing.
FolderPasteResult PasteFolder(db::Database &d, FolderTree &tree, FolderTree::Node target, FolderTree::Node source,
                              bool cut);
