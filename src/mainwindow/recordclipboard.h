// Record organisation without a window: the record clipboard (copy, cut,
// paste of photo links), deleting photos and removing photos from a folder.
//
// A photo belongs to a folder only through its links (link code, PhotoID),
// so copy, cut and paste move and add links and never touch photo records
// or files.  The clipboard is the work table ActPhotoLinks: one row per
// copied or cut photo, all carrying the link code of the source folder.
//
// Every change of the catalogue runs as one transaction, set-based: the
// number of statements does not grow with the number of photos.  Files are
// deleted only after the commit they belong to, crash-safe (DeletePhotos).
// All functions work on an open work database (catalogue attached) and
// throw db::Error with nothing changed when the engine fails.
#pragma once

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/storejournal.h"

#include <QList>
#include <QString>

#include <functional>

namespace db { class Database; }

namespace mainwin {

// The clipboard's states; at most one of the two source serials is set.
enum class RecordClipState { Nothing, CopyPending, CutPending };
RecordClipState RecordClipStateOf(quint64 cutSource, quint64 copySource);

// ----------------------------------------------------------- copy and cut

// Empties the clipboard and, when photoIds is not empty, puts every photo
// on it with the source folder's link code.  Writes the work table alone
// (a deferred transaction: the catalogue is not locked).
void FillRecordClipboard(db::Database &work, const QString &sourceLinkCode, const QList<qint64> &photoIds);

// The link code the clipboard rows carry; empty when the clipboard is empty.
QString RecordClipboardLinkCode(db::Database &work);

// The photos on the clipboard, in PhotoID order.
QList<qint64> RecordClipboardPhotos(db::Database &work);

// Empties the clipboard table.
void EmptyRecordClipboard(db::Database &work);

// ------------------------------------------------------------------ paste

// The folder selected as the paste target.
struct PasteTarget {
    QString code;               // the folder code ("" for the root)
    bool isRoot = false;
    bool isUnorganized = false;  // an "!UNORGANIZED" folder
    bool coversSource = false;   // FolderCovers(target, source) for a cut
};

// What a paste does to the links of the clipboard's photos.
struct RecordPastePlan {
    enum class Unlink {
        None,            // a copy: the photos keep every link
        ClipboardLinks,  // a cut to an unrelated folder: the links at the source go
        Subtree,         // a cut along the source's own path: every link below subtreeCode goes
        Everywhere,      // a cut to the root (or its "!UNORGANIZED"): every link goes
    };
    Unlink unlink = Unlink::None;
    QString subtreeCode;     // for Subtree
    QString targetLinkCode;  // where each photo gets its one new link
    friend bool operator==(const RecordPastePlan &, const RecordPastePlan &) = default;
};

RecordPastePlan PlanRecordPaste(bool cut, const PasteTarget &target);

// The folders a paste of the plan acts on, as the tree shows them: the
// target, a cut's source, and for a cut along the source's own path the
// folder in whose subtree the photos lose their links, with its subtree
// (the whole tree for the root).
QList<SeenFolder> RecordPasteFolders(const FolderTree &tree, FolderTree::Node target, FolderTree::Node source,
                                     const RecordPastePlan &plan);

// Runs the plan in one transaction: the unlinking, then the photos' links
// at the target go (so none is doubled) and each photo on the clipboard
// that still exists gets one link there; the clipboard is emptied.
// Returns the number of links written.  Throws FolderChangedError, with
// nothing written and the clipboard kept, when the catalogue does not
// hold the folders as seen (RecordPasteFolders).
int PasteRecordClipboard(db::Database &work, const RecordPastePlan &plan, const QList<SeenFolder> &folders);

// ------------------------------------------------------------------ delete

// A deleted photo: its number and image type, as the delete's journal
// names it.
using PhotoRef = catalogue::DeletedPhoto;

// The steps of a delete, in order, at which a caller hears of its progress
// (tests stop a delete there to see what a kill leaves behind).
enum class DeleteStep {
    RowsDeleted,     // the records deleted, inside the write transaction
    JournalWritten,  // the journal names the photos; the commit comes next
    Committed,       // the records are gone from the catalogue
    FileDeleted,     // one picture or thumbnail deleted
};

// Deletes the photos: their records with every link, their clipboard rows
// and their pending change checks in one transaction (the image types are
// read in it, before anything goes), then their stored pictures and
// thumbnails; a file that is not there is passed over.  Returns the photos
// that were deleted (ids that name no photo are left out).
//
// Crash-safe: the photos are written to a delete journal before the
// commit, and what a killed delete (or store) left is finished first (see
// catalogue/storejournal.h).  A file goes only when its record is really
// gone.  Throws db::Error with nothing changed when the journal cannot be
// made or the engine fails; when the files cannot be deleted after the
// commit, the journal stays for the next start, store or delete.  Files
// that cannot be removed (the system refuses) are put in *notRemoved, when
// given, and a journal of their photos stays, so the next start, store or
// delete tries them again.
QList<PhotoRef> DeletePhotos(db::Database &work, const QList<qint64> &photoIds,
                             const std::function<void(DeleteStep)> &reached = {},
                             catalogue::FilesNotRemoved *notRemoved = nullptr);

// ------------------------------------------------------------------ remove

// Removes the photos from the folder: every link of theirs in its subtree
// goes, and a photo that thereby leaves the parent's subtree (for a
// top-level folder the root's, where that means no link at all is left)
// is linked to the parent, where the parent's "!UNORGANIZED" folder shows
// it.  Only photos that had a link below the folder are touched.  One
// transaction; throws FolderChangedError, with nothing written, when the
// catalogue does not hold the folder and its subtree as seen (the folder is
// taken with its subtree).  The folder must not be the root (which holds
// everything).
void RemovePhotosFromFolder(db::Database &work, const SeenFolder &folder, const QList<qint64> &photoIds);

// ---------------------------------------------------------------- messages

// The confirmations of Delete Record and Remove From Folder, and their title.
QString DeleteRecordQuestion();
QString RemoveRecordQuestion();
// The one message after a delete that had to leave files: how many, the
// first one and the system's reason.
QString FilesNotRemovedText(const catalogue::FilesNotRemoved &left);
inline const QString kDeleteRecordTitle = QStringLiteral("Delete Record(s)");

}  // namespace mainwin
