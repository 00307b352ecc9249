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
// FinishInterruptedStores, run at start-up and before every store, looks at
// what a store that is no longer running left (a running store holds a
// lock on its journal): when the catalogue holds the journal's records, the
// copies are renamed into place; otherwise they are removed.  So the image
// folder never keeps a file the catalogue does not know, and no record
// loses its file.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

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
    // The record as written: Title, Description, MadeBy, CreateDate,
    // LastModifyDate (null = Null).
    QVariant title, description, madeBy, createDate, lastModifyDate;
};

// The journal of one running store.  Opening creates it (empty: "nothing
// committed") and locks it for the life of the object; the destructor
// removes it with every scratch file of the store still there.
class StoreJournal {
public:
    StoreJournal();
    ~StoreJournal();
    StoreJournal(const StoreJournal &) = delete;
    StoreJournal &operator=(const StoreJournal &) = delete;

    // Creates the scratch folder when needed and the locked journal.
    bool open(QString *error);
    bool isOpen() const { return m_fd >= 0; }
    // Full path of the n-th scratch file of this store.
    QString partPath(int n) const;
    // Writes the entries and flushes them to the disk: after this returns
    // true, a commit of the records is never lost with its files.
    bool write(const QList<StoreJournalEntry> &entries, QString *error);
    // Empties the journal again (the records were not committed).
    void clear();

private:
    QString m_token;
    QString m_file;
    int m_fd = -1;
};

// Finishes or removes what killed stores left in the scratch folder (see
// above).  Stores still running are left alone.  Uses the work database
// (gTmpDb) to read the catalogue; when it cannot be read, journals that
// name photos are kept for the next time.  Never throws.
void FinishInterruptedStores();
// Same, with an open connection that reaches tblPhotos.
void FinishInterruptedStores(db::Database &d);

}  // namespace catalogue
