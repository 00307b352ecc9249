/*
 * Implements the record clipboard, paste, delete and remove-from-folder on the work database.
 * Photo id lists travel as one bound JSON array opened with json_each, and subtree tests use a
 * bound prefix comparison, so each step costs a fixed number of statements. Copy and cut fill
 * ActPhotoLinks. PlanRecordPaste turns the target into an unlink mode, RecordPasteFolders lists
 * the folders to check, and PasteRecordClipboard checks them with RequireSeenFolders inside its
 * transaction before it rewrites tblPhotoLinks. DeletePhotos finishes interrupted changes,
 * journals the photos before committing the row deletions, and removes files only after the
 * commit.
 */
#include "mainwindow/recordclipboard.h"

#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/storejournal.h"
#include "platform/db.h"

#include <QByteArray>
#include <QDir>

namespace mainwin {

namespace {

// A list of photo numbers as one bound value: a JSON array that the
// statements open with json_each(), so a set of any size costs one
// statement and no SQL text is built from it.
QString idList(const QList<qint64> &ids)
{
    // For example, {3, 17} gives "[3,17]" and an empty list gives "[]". The reserve call is only a
    // size estimate.
    QByteArray json;
    json.reserve(ids.size() * 8 + 2);
    json.append('[');
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            json.append(',');
        json.append(QByteArray::number(ids.at(i)));
    }
    json.append(']');
    // The text holds only digits, commas and brackets, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(json);
}

// A link code or folder code prefix test that takes the code once, bound.
// substr(x, 1, 0) is "", so the empty code (the root) matches every link.
const char *const kBelow = "substr(%1, 1, length(%2)) = %2";

// below("IDNo", "?1") gives "substr(IDNo, 1, length(?1)) = ?1"; the numbered parameter appears
// twice but binds a single value.
QString below(const char *column, const char *param)
{
    return QString::fromLatin1(kBelow).arg(QLatin1String(column), QLatin1String(param));
}

}  // namespace

RecordClipState RecordClipStateOf(quint64 cutSource, quint64 copySource)
{
    // The cut serial is checked first, so if both serials were set the state would be CutPending.
    if (cutSource > 0)
        return RecordClipState::CutPending;
    if (copySource > 0)
        return RecordClipState::CopyPending;
    return RecordClipState::Nothing;
}

// ------------------------------------------------------------- copy and cut

void FillRecordClipboard(db::Database &work, const QString &sourceLinkCode, const QList<qint64> &photoIds)
{
    // Emptying and refilling the clipboard commit together.
    db::Transaction t(work, db::Transaction::Deferred);
    work.exec(QStringLiteral("DELETE FROM ActPhotoLinks"));
    // An empty id list leaves the clipboard empty, so copying nothing clears it.
    if (!photoIds.isEmpty())
        work.execute(QStringLiteral("INSERT OR IGNORE INTO ActPhotoLinks (IDNo, PhotoID)"
                                    " SELECT ?1, value FROM json_each(?2)"),
                     {sourceLinkCode, idList(photoIds)});
    t.commit();
}

QString RecordClipboardLinkCode(db::Database &work)
{
    // FillRecordClipboard writes one link code for all its rows, so the first row is enough.
    return work.scalar(QStringLiteral("SELECT IDNo FROM ActPhotoLinks LIMIT 1")).toString();
}

QList<qint64> RecordClipboardPhotos(db::Database &work)
{
    QList<qint64> ids;
    // DISTINCT keeps each photo once even if several rows carry it.
    db::Statement st = work.prepare(QStringLiteral("SELECT DISTINCT PhotoID FROM ActPhotoLinks ORDER BY PhotoID"));
    while (st.step())
        ids.append(st.value(0).toLongLong());
    return ids;
}

void EmptyRecordClipboard(db::Database &work)
{
    db::Transaction t(work, db::Transaction::Deferred);
    work.exec(QStringLiteral("DELETE FROM ActPhotoLinks"));
    t.commit();
}

// -------------------------------------------------------------------- paste

RecordPastePlan PlanRecordPaste(bool cut, const PasteTarget &target)
{
    RecordPastePlan plan;
    // A root target always uses the empty code, whatever target.code holds.
    QString code = target.isRoot ? QString() : target.code;
    if (cut) {
        if (target.coversSource) {
            // Along the source's own path the cut collapses the photos'
            // links: an "!UNORGANIZED" target stands for its parent.
            if (target.isUnorganized)
                code = ParentCode(code);
            // An empty code, meaning the root or an unorganized folder whose parent is the root,
            // unlinks the photos everywhere; any other code unlinks them only below that code.
            plan.unlink = code.isEmpty() ? RecordPastePlan::Unlink::Everywhere : RecordPastePlan::Unlink::Subtree;
            plan.subtreeCode = code;
        } else {
            // Only the exact (IDNo, PhotoID) pairs held on the clipboard are unlinked.
            plan.unlink = RecordPastePlan::Unlink::ClipboardLinks;
        }
    }
    // Built from the adjusted code, so a cut along the source's path onto an "!UNORGANIZED" folder
    // links the photos at its parent.
    plan.targetLinkCode = LinkCode(code);
    return plan;
}

QList<SeenFolder> RecordPasteFolders(const FolderTree &tree, FolderTree::Node target, FolderTree::Node source,
                                     const RecordPastePlan &plan)
{
    // The target comes first and is always listed; a copy lists nothing else.
    QList<SeenFolder> folders{SeenFolderOf(tree, target)};
    if (plan.unlink != RecordPastePlan::Unlink::None)
        folders << SeenFolderOf(tree, source);
    if (plan.unlink == RecordPastePlan::Unlink::Subtree || plan.unlink == RecordPastePlan::Unlink::Everywhere) {
        // The target, or the ancestor it stands for (the root for everywhere).
        FolderTree::Node top = target;
        // Climbs from the target to the folder tagged with subtreeCode, stopping at the root for
        // Everywhere.
        while (top && top != tree.root() && tree.tag(top) != plan.subtreeCode)
            top = tree.parent(top);
        folders << SeenFolderOf(tree, top, true);
    }
    return folders;
}

int PasteRecordClipboard(db::Database &work, const RecordPastePlan &plan, const QList<SeenFolder> &folders)
{
    db::Transaction t(work);
    // The check comes before any write, so a changed tree throws with nothing written and the
    // clipboard kept.
    RequireSeenFolders(work, folders);
    switch (plan.unlink) {
    case RecordPastePlan::Unlink::None:
        break;
    case RecordPastePlan::Unlink::ClipboardLinks:
        // The pair comparison removes a photo's link only at the folder it was cut from.
        work.exec(QStringLiteral("DELETE FROM tblPhotoLinks"
                                 " WHERE (IDNo, PhotoID) IN (SELECT IDNo, PhotoID FROM ActPhotoLinks)"));
        break;
    case RecordPastePlan::Unlink::Subtree:
        // Every link of the clipboard's photos at or below subtreeCode goes.
        work.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE ") + below("IDNo", "?1")
                         + QStringLiteral(" AND PhotoID IN (SELECT PhotoID FROM ActPhotoLinks)"),
                     {plan.subtreeCode});
        break;
    case RecordPastePlan::Unlink::Everywhere:
        work.exec(QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID IN (SELECT PhotoID FROM ActPhotoLinks)"));
        break;
    }
    // Links the photos have at the target already go first: none is doubled.
    work.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE IDNo = ?1"
                                " AND PhotoID IN (SELECT PhotoID FROM ActPhotoLinks)"),
                 {plan.targetLinkCode});
    // A photo deleted since it was copied gets no link.
    const int written = work.execute(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID)"
                                                    " SELECT DISTINCT ?1, PhotoID FROM ActPhotoLinks"
                                                    " WHERE PhotoID IN (SELECT PhotoID FROM tblPhotos)"),
                                     {plan.targetLinkCode});
    // A copy is pasted once.
    work.exec(QStringLiteral("DELETE FROM ActPhotoLinks"));
    // The unlinking, the new links and the emptied clipboard all commit together.
    t.commit();
    // Counts only inserted links; for example, 5 photos on the clipboard with 1 deleted since
    // gives 4.
    return written;
}

// ------------------------------------------------------------------- delete

QList<PhotoRef> DeletePhotos(db::Database &work, const QList<qint64> &photoIds,
                             const std::function<void(DeleteStep)> &reached, catalogue::FilesNotRemoved *notRemoved)
{
    // reached may be empty, so every progress report goes through this check.
    const auto step = [&reached](DeleteStep s) {
        if (reached)
            reached(s);
    };
    QList<PhotoRef> deleted;
    // An empty list returns before the journal or the catalogue is touched.
    if (photoIds.isEmpty())
        return deleted;
    // What a delete or store killed earlier left behind is finished first.
    catalogue::FinishInterruptedChanges(work);

    catalogue::DeleteJournal journal;
    QString error;
    // The journal is opened before the transaction, so failing here changes nothing.
    if (!journal.open(&error))
        throw db::Error(-1, QStringLiteral("the image folder cannot be written (%1)").arg(error));
    const QString ids = idList(photoIds);
    {
        db::Transaction t(work);
        {
            // Image types are read before the rows go, because the journal and the file deletion
            // need them. Ids that name no photo drop out here.
            db::Statement st = work.prepare(QStringLiteral(
                "SELECT PhotoID, ImageType FROM tblPhotos WHERE PhotoID IN (SELECT value FROM json_each(?1))"
                " ORDER BY PhotoID"));
            st.bind(1, ids);
            while (st.step())
                deleted.append({st.value(0).toLongLong(), st.value(1).toString()});
        }
        // One statement per table removes the photos' links, records, clipboard rows and pending
        // checks.
        for (const char *table : {"tblPhotoLinks", "tblPhotos", "ActPhotoLinks", "CheckPhotos"})
            work.execute(QStringLiteral("DELETE FROM %1 WHERE PhotoID IN (SELECT value FROM json_each(?1))")
                             .arg(QLatin1String(table)),
                         {ids});
        step(DeleteStep::RowsDeleted);
        // The journal names the photos before the commit, so a kill after the commit still leaves
        // their files known for FinishInterruptedChanges.
        if (!journal.write(deleted, &error))
            throw db::Error(-1, QStringLiteral("the delete's journal could not be written: %1").arg(error));
        step(DeleteStep::JournalWritten);
        try {
            t.commit();
        } catch (const db::Error &) {
            // If the commit fails the records still exist, so the journal must not name them.
            journal.cancel();
            throw;
        }
    }
    step(DeleteStep::Committed);
    try {
        const catalogue::FilesNotRemoved left =
            catalogue::DeleteFilesOfGonePhotos(work, deleted, [&] { step(DeleteStep::FileDeleted); });
        // When every file is gone, the journal is finished; otherwise it keeps only the photos
        // whose files remain.
        if (left.isEmpty())
            journal.finished();
        else
            journal.keepOnly(left.photos);
        // Set only when the file step returns; if it throws, *notRemoved is left untouched.
        if (notRemoved)
            *notRemoved = left;
    } catch (const db::Error &) {
        // The records are gone; their files go at the next start, store or
        // delete, when the catalogue can tell again.
    }
    // The deleted photos are returned even when the file step threw.
    return deleted;
}

// ------------------------------------------------------------------- remove

void RemovePhotosFromFolder(db::Database &work, const SeenFolder &folder, const QList<qint64> &photoIds)
{
    const QString folderCode = folder.code();
    // The root is refused before the empty-list check, so a root folder throws even with no ids.
    if (folderCode.isEmpty())
        throw db::Error(-1, QStringLiteral("no folder to remove from"));
    if (photoIds.isEmpty())
        return;
    const QString parentCode = ParentCode(folderCode);  // "" for the root
    db::Transaction t(work);
    SeenFolder seen = folder;
    seen.withSubtree = true;  // the links go from the whole subtree
    // Checked inside the transaction, with the whole subtree, before anything is written.
    RequireSeenFolders(work, {seen});
    // The photos that are in the folder at all.
    QList<qint64> inFolder;
    {
        // Narrows the ids to photos that have a link somewhere in the folder's subtree; the others
        // are not touched.
        db::Statement st = work.prepare(QStringLiteral("SELECT DISTINCT PhotoID FROM tblPhotoLinks WHERE ")
                                        + below("IDNo", "?1")
                                        + QStringLiteral(" AND PhotoID IN (SELECT value FROM json_each(?2))"));
        st.bind(1, folderCode).bind(2, idList(photoIds));
        while (st.step())
            inFolder.append(st.value(0).toLongLong());
    }
    // Returning without a commit leaves the transaction unwritten.
    if (inFolder.isEmpty())
        return;  // nothing to change: the transaction ends unwritten
    const QString ids = idList(inFolder);
    // Removes every link of those photos at or below the folder.
    work.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE ") + below("IDNo", "?1")
                     + QStringLiteral(" AND PhotoID IN (SELECT value FROM json_each(?2))"),
                 {folderCode, ids});
    // A photo with no link left in the parent's subtree moves up into it.
    work.execute(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID)"
                                " SELECT ?1, j.value FROM json_each(?2) AS j"
                                " WHERE j.value IN (SELECT PhotoID FROM tblPhotos)"
                                " AND NOT EXISTS (SELECT 1 FROM tblPhotoLinks AS l"
                                " WHERE l.PhotoID = j.value AND ")
                     + below("l.IDNo", "?3") + QStringLiteral(")"),
                 {LinkCode(parentCode), ids, parentCode});
    // The removal and the links up to the parent commit together.
    t.commit();
}

// ----------------------------------------------------------------- messages

QString DeleteRecordQuestion()
{
    // QChar(13), a carriage return, separates the lines of the message.
    return QStringLiteral("This option will delete the data and image(s) of selected record(s) from the database, "
                          "can't be recovered!")
           + QChar(13) + QStringLiteral("Are you sure to delete the selected record(s)?");
}

QString FilesNotRemovedText(const catalogue::FilesNotRemoved &left)
{
    // Fills in the count, the first file in the platform's separators, and the reason.
    return QStringLiteral("The record(s) were deleted, but %1 file(s) of theirs could not be removed, the first "
                          "one %2: %3.\nThe program tries again at its next start.")
        .arg(QString::number(left.count), QDir::toNativeSeparators(left.first), left.reason);
}

QString RemoveRecordQuestion()
{
    return QStringLiteral("This option will remove the data and image(s) of selected record(s) from the current "
                          "folder,")
           + QChar(13)
           + QStringLiteral("but it/they will not be deleted from the database. It/they could be in another folder "
                            "or unorganized.")
           + QChar(13) + QStringLiteral("Are you sure to remove the selected record(s) from the folder?");
}

}  // namespace mainwin
