// Crash safety of storing photos.
//
// A store copies each picture into a scratch folder inside the image folder
// (same file system, so the final step is a rename), under names only the
// program makes.  Once the photo numbers are known, inside the write
// transaction and before its commit, the store writes its journal: which
// scratch file becomes which photo, with the photo's record.  After the
// commit the copies are renamed into place and the journal is removed.
//
// A store that is killed leaves its journal and scratch files behind.
// FinishInterruptedChanges, run at start-up and before every store, looks at
// what a store that is no longer running left (a running store holds a
// lock on its journal): when the catalogue holds the journal's records
// (known by number, image type and creation date, which no edit changes),
// the copies are renamed into place; otherwise they are removed, unless a
// record of that number and type has no picture, which then gets the copy.
// A copy renamed into place whose record another program deleted before
// the store ended goes as the delete would have taken it.  So the image
// folder never keeps a file the catalogue does not know, and no record
// loses its file.
//
// A record delete works the same way: inside its write transaction, before
// the commit, it writes its journal (the numbers and image types of the
// photos it deletes) into the same scratch folder; after the commit the
// photos' files go and then the journal.  A delete that is killed leaves
// its journal, and the next start, store or delete removes the files of
// each photo whose record is really gone.  A file that cannot be removed
// keeps a journal of its photo, and the next run tries again.
//
// The scratch folder and its journals are read only when they are the
// program's own: a folder that is not a link, journals that are regular
// files (opened without following links) no larger than a journal of the
// program can be, named exactly as the program names them (a random token
// and the writer's computer tag, see FileNameSafeComputerName; a name is
// never read as a pattern).  Anything else is left alone; a store or
// delete refuses to write into a scratch folder that is a link.
//
// On a network share the locks of one computer may not reach another: a
// journal of another computer is finished only once neither it nor a copy
// of its store was written for a day, as its temporary copies are treated.
// Journals of older runs name no computer and are taken for this one's.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QJsonArray;

namespace db {
class Database;
}

namespace catalogue {

// The scratch folder of stores: gImagesDir + ".orlimbra-store".
QString storeScratchFolder();

// One photo of a store as its journal names it.
struct StoreJournalEntry {
    qint64 id = 0;
    QString imageType;
    bool picture = true;  // false: a record without an image file
    QString part;         // scratch file name (no folder); empty when not a picture
    QVariant createDate;  // the record's CreateDate as written
};

// A journal file in the scratch folder, locked while its writer runs.
class LockedJournal {
public:
    LockedJournal(const LockedJournal &) = delete;
    LockedJournal &operator=(const LockedJournal &) = delete;

    // Creates the scratch folder when needed (one made meanwhile by another
    // program serves) and the locked journal.  Refuses a scratch folder
    // that is a link.
    bool open(QString *error);
    bool isOpen() const { return m_fd >= 0; }
    // Empties the journal again (the change was not committed).
    void clear();

protected:
    explicit LockedJournal(QString suffix);
    ~LockedJournal();
    // Replaces the journal's content with the entries and flushes it to
    // the disk.
    bool writeJournal(const QJsonArray &entries, QString *error);
    // Removes the journal file (still locked) and closes it.
    void removeJournal();
    // Closes the journal, leaving the file for the next run.
    void closeJournal();

    QString m_suffix;
    QString m_token;
    QString m_file;
    int m_fd = -1;
};

// The journal of one running store.  Opening creates it (empty: "nothing
// committed") and locks it for the life of the object; the destructor
// removes it with every scratch file of the store still there.
class StoreJournal : public LockedJournal {
public:
    StoreJournal();
    ~StoreJournal();

    // Full path of the n-th scratch file of this store.
    QString partPath(int n) const;
    // Writes the entries and flushes them to the disk: after this returns
    // true, a commit of the records is never lost with its files.
    bool write(const QList<StoreJournalEntry> &entries, QString *error);
    // Leaves the journal and the copies still there for the next start or
    // store to finish (the store could not end its work).
    void keep() { m_keep = true; }

private:
    bool m_keep = false;
};

// One photo of a record delete: its picture and thumbnail go once its
// record is gone.
struct DeletedPhoto {
    qint64 id = 0;
    QString imageType;
    friend bool operator==(const DeletedPhoto &, const DeletedPhoto &) = default;
};

// The journal of one running record delete.  Opening creates it, empty and
// locked.  The destructor removes it unless it names photos whose files
// are still to go (written, and neither cleared nor finished): those a
// later run deletes.
class DeleteJournal : public LockedJournal {
public:
    DeleteJournal();
    ~DeleteJournal();

    // Writes the photos and flushes them to the disk; done before the
    // commit of their deletion.
    bool write(const QList<DeletedPhoto> &photos, QString *error);
    // The records were not deleted: nothing is to be done.
    void cancel();
    // The files are gone: the journal goes with the object.
    void finished() { m_pending = false; }
    // Only these photos' files are still to go: a journal of them stays
    // for a later run, and this one goes.
    void keepOnly(const QList<DeletedPhoto> &photos);

private:
    bool m_pending = false;
};

// The files that a deletion had to leave: how many, the first one and the
// system's reason for it.
struct FilesNotRemoved {
    QList<DeletedPhoto> photos;  // the photos that keep a file
    int count = 0;               // the files left
    QString first;               // full path of the first file left
    QString reason;              // why it could not be removed
    bool isEmpty() const { return count == 0; }
};

// Deletes the picture, then the thumbnail, of each photo whose record the
// catalogue no longer holds; a photo whose number has a record again
// (another program stored it meanwhile) keeps its files.  Runs under the
// catalogue's write lock, so no store can take a number between the look
// and the deletion, and only unlinks there: it waits for no thumbnail
// maker (one that places a thumbnail of the deleted picture later removes
// it itself).  afterFile, when set, is called after each file
// deleted.  A file that is not there counts as deleted; one that cannot be
// removed is reported.  Throws db::Error, with no file deleted, when the
// catalogue cannot be read or locked.
FilesNotRemoved DeleteFilesOfGonePhotos(db::Database &d, const QList<DeletedPhoto> &photos,
                                        const std::function<void()> &afterFile = {});

// Finishes or removes what killed stores and record deletes left in the
// scratch folder (see above).  Stores and deletes still running are left
// alone.  Uses the work database (gTmpDb) to read the catalogue; when it
// cannot be read, journals that name photos are kept for the next time.
// Never throws.
void FinishInterruptedChanges();
// Same, with an open connection that reaches tblPhotos.
void FinishInterruptedChanges(db::Database &d);

}  // namespace catalogue
