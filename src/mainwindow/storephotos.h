// Storing new photos: each chosen picture file is copied into the image
// folder under the next photo number and gets its photo record and its link
// to the chosen folder.  No window is involved; the add-new tab gathers the
// inputs and shows the outcome.
#pragma once

#include "catalogue/foldercodes.h"

#include <QList>
#include <QString>
#include <QStringList>

struct StoreRequest {
    QStringList sources;   // full paths of the selected files, in list order
    QString title;         // empty texts are stored as Null
    QString description;
    QString madeBy;
    SeenFolder folder;     // the folder selected in the tree, as it shows it (the root by default)
    bool removeAfterStored = false;  // delete each stored source file
};

struct StoreFailure {
    QString source;   // full path
    QString reason;
};

struct StoreResult {
    qint64 firstId = 0;             // the first number handed out; 0 when none was taken
    QList<qint64> storedIds;        // numbers of the photos stored, in list order
    QList<StoreFailure> failures;   // files not stored, in list order
    bool folderChanged = false;     // the folder is no longer the one seen: nothing was stored
};

// The steps of a store, in order, at which a file layer hears of its
// progress (tests stop a store there to see what a kill leaves behind).
enum class StoreStep {
    Copied,         // one file copied into the scratch folder (no lock held)
    RowsWritten,    // the records written, inside the write transaction
    JournalWritten, // the journal names the numbers; the commit comes next
    Committed,      // the records are in the catalogue
    Renamed,        // one copy renamed into place
};

// What storing does to files and how it tells a picture.  The real layer
// copies, deletes and reads picture headers; tests put in a layer that fails
// where they want.
class StoreFileLayer {
public:
    virtual ~StoreFileLayer();
    // True when the file can be opened for reading; otherwise *error says
    // why (permission denied, gone).
    virtual bool canRead(const QString &path, QString *error);
    // True when the file reads as a picture: its header is that of a
    // picture format the loader reads and gives a valid size.  The pixels
    // are not decoded (that would cost far more than the copy).
    virtual bool isLoadablePicture(const QString &path);
    // Copies src to dst (a scratch name of the store) byte for byte.
    virtual bool copyFile(const QString &src, const QString &dst, QString *error);
    // Renames a scratch copy to its final name, replacing a file there.
    virtual bool renameFile(const QString &from, const QString &to, QString *error);
    virtual bool removeFile(const QString &path);
    // Called at each step; does nothing.
    virtual void reached(StoreStep step);
};

// Stores the files.  Numbers count up from the next free photo number in
// list order; a file that is not stored uses no number.
//
// First, with no lock held, each file is checked (a file that cannot be
// read is not stored and is named in the failures) and, when it reads as a
// picture, copied into the scratch folder of the image folder.  Then one
// short write transaction takes the next number and adds the records and
// links (a savepoint per file: a file whose rows fail is taken back alone),
// writes the store's journal and commits.  Only then are the copies renamed
// to <PhotoID>.<ImageType>.  A kill at any point leaves either nothing or a
// journal that FinishInterruptedChanges (start-up, the next store) finishes.
// A file that reads but is not a picture is stored as a "jpg" record
// without an image file.  Sources are deleted (when asked) only after their
// copy is in place, never when they were not copied, and never from the
// catalogue's own image and thumbnail folders.  When the transaction fails
// nothing is stored and every file is named in the failures.  When the
// folder is no longer the one seen (another program deleted, renamed or
// replaced it), which is checked inside the transaction, nothing is stored
// either, no number is taken, and folderChanged is set instead.
StoreResult StorePhotos(const StoreRequest &request, StoreFileLayer &files);
StoreResult StorePhotos(const StoreRequest &request);

// The text of the "Error" message that names the files not stored; empty
// when every file was stored.
QString StoreFailureText(const StoreResult &result);
