// Storing new photos: each chosen picture file is copied into the image
// folder under the next photo number and gets its photo record and its link
// to the chosen folder.  No window is involved; the add-new tab gathers the
// inputs and shows the outcome.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct StoreRequest {
    QStringList sources;   // full paths of the selected files, in list order
    QString title;         // empty texts are stored as Null
    QString description;
    QString madeBy;
    QString folderCode;    // code of the folder selected in the tree; "" = root
    bool removeAfterStored = false;  // delete each stored source file
};

struct StoreFailure {
    QString source;   // full path
    QString reason;
};

struct StoreResult {
    qint64 firstId = 0;             // the first number handed out (NextPhotoID); 0 when none was taken
    QList<qint64> storedIds;        // numbers of the photos stored, in list order
    QList<StoreFailure> failures;   // files not stored, in list order
};

// What storing does to files and how it tells a picture.  The real layer
// copies, deletes and reads picture headers; tests put in a layer that fails
// where they want.
class StoreFileLayer {
public:
    virtual ~StoreFileLayer();
    // True when the file reads as a picture: its header is that of a
    // picture format the loader reads and gives a valid size.  The pixels
    // are not decoded (that would cost far more than the copy).
    virtual bool isLoadablePicture(const QString &path);
    // Copies src to dst byte for byte, replacing a file of that name; dst
    // only ever holds the whole copy or what it held before.
    virtual bool copyFile(const QString &src, const QString &dst, QString *error);
    virtual bool removeFile(const QString &path);
};

// Stores the files.  Numbers count up from NextPhotoID in list order; a file
// that is not stored uses no number.  Each file is stored all or nothing:
// its copy, its photo record and its link all exist or none does (one
// savepoint per file inside one transaction for the run, so the catalogue
// is written to disk once).  A file that does not read as a picture is
// stored as a "jpg" record without an image file.  Sources are deleted
// (when asked) only after the run has been committed, never when they were
// not copied, and never from the catalogue's own image and thumbnail
// folders.  When the final commit fails nothing is stored and every file is
// named in the failures.
StoreResult StorePhotos(const StoreRequest &request, StoreFileLayer &files);
StoreResult StorePhotos(const StoreRequest &request);

// The text of the "Error" message that names the files not stored; empty
// when every file was stored.
QString StoreFailureText(const StoreResult &result);
