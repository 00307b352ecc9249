// Test fixtures: a program folder with its work-database template and a
// catalogue, made at run time in a temporary folder.
#pragma once

#include "catalogue/foldercodes.h"
#include "platform/db.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVariant>

#include <memory>

class QImage;
class QMimeData;

namespace fixture {

// A program folder laid out as the build lays it out: Ini/, Database/ with
// TmpPhotos.mdb and an empty catalogue (Photos.mdb, Vistarell.MDW, Images/,
// Images/Thumbnails/, Music/).  TMPDIR points into it, so the private temp
// folder is the fixture's own.  Globals are reset on construction.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString catalogue() const { return m_dir.path() + QStringLiteral("/Database"); }
    QString ini() const { return m_dir.path() + QStringLiteral("/Ini/Vistarell.ini"); }

    // Runs InitApp; true on success.
    bool startUp();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
};

// Makes an empty catalogue in a folder; false on failure.
bool makeCatalogue(const QString &folder);

// Empties the started-up catalogue for the next case: no photos, no links,
// no pending checks, and no files in the Images and Thumbnails folders.
// Folders stay.
void clearCatalogue();

// A photo row; fields left unset are stored as Null.
struct Photo {
    qint64 id = 0;
    QString imageType = QStringLiteral("jpg");
    QVariant title = {}, createDate = {}, madeBy = {}, description = {}, lastModifyDate = {};
};

// The 40-character link code of a folder code (the root: "").
QString linkCode(const QString &folderCode);

// Inserts a folder row into the level table its code's length names.
void addFolder(db::Database &d, const QString &code, const QString &name);
// Same, in the started-up catalogue.
void addFolder(const QString &code, const QString &name);

// Inserts the photo into tblPhotos.
void addPhoto(db::Database &d, const Photo &photo);
// Same, and files it in the folder with that code.
void addPhoto(db::Database &d, const Photo &photo, const QString &folderCode);

// Writes a picture of one colour; format nullptr takes it from the file
// name's ending.  False when it cannot be written.
bool writePicture(const QString &path, int width, int height, const char *format = nullptr,
                  const QColor &colour = Qt::darkCyan);

// Writes a camera's JPEG: width by height pixels as stored, the left half
// red and the right half blue, with an Exif block whose Orientation tag
// (1 to 8) tells how the picture is to be turned to be seen upright.  Seen
// upright, the red half is on the left for 1, the right for 3, the top for
// 6 and the bottom for 8.  False when it cannot be written.
bool writeOrientedJpeg(const QString &path, int width, int height, int orientation);

// The side of a picture that holds the red half of a writeOrientedJpeg
// picture ("left", "top", "right", "bottom"), or "" when no side does.
QString redSide(const QImage &seen);

// Writes a file with these bytes; false when it cannot be written.
bool writeFile(const QString &path, const QByteArray &content);

// The bytes of a file, empty when it cannot be read.
QByteArray readFile(const QString &path);

// While it lives, this process may write files only up to that size: a
// write beyond fails as on a full disk, with the system's own reason
// ("File too large").
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_old = 0;
    void (*m_signal)(int) = nullptr;
};

// The id of a process that has ended (the writer of a leftover file).
qint64 endedProcessId();

// Sets a file's modification time; false on failure.
bool setModified(const QString &path, const QDateTime &when);

// The folder with this code as the started-up catalogue holds it now, as a
// folder tree loaded now would show it.
SeenFolder seenFolder(const QString &code, bool withSubtree = false);

// "code name" of every folder row (tblLevel1 to tblLevel10), sorted.
QStringList folderRows(db::Database &d);
// "link code PhotoID" of every row of tblPhotoLinks, sorted.
QStringList linkRows(db::Database &d);

// Another program, on a connection of its own to the started-up catalogue
// file, deletes the folder with every folder below it in one transaction;
// with rehomeLinks its photos' links move up first, as Delete does.
void deleteFolderElsewhere(const QString &code, bool rehomeLinks = false);

// Another program, on a connection of its own to the started-up catalogue
// file, changes the folder with this code in one transaction:
//   "deleted"             it goes with its subtree, its photos' links moved
//                         up first, as Delete does;
//   "reused"              the same, then a new folder "Taxes" under the same
//                         parent takes its code (it was the last one there);
//   "renamed"             it is renamed "Renamed elsewhere";
//   "sub-folder added"    it gets a new last sub-folder "Added elsewhere"
//                         (with its "!UNORGANIZED" when it had none) and a
//                         new photo filed there;
//   "sub-folder deleted"  its last sub-folder goes as Delete does, with its
//                         "!UNORGANIZED" when that is left alone.
// False when the change cannot be made so.
bool changeFolderElsewhere(const QString &change, const QString &code);

// Main windows made from here on get a fake media player that reports the
// given sound output and plays nothing; useSystemPlayer() puts the
// system's player back.
void useFakePlayer(bool soundOutput);
void useSystemPlayer();

// Clipboard data as other programs leave it, for paste tests: "plain:TEXT"
// (plain text only), "html" (rich text with its plain form "bold text"),
// "markdown" (markdown offered before its plain form "**bold**"),
// "htmlOnly", "image" (no plain text), "empty" (no formats at all, as when
// the clipboard's owner has gone) and "vanishing" (plain text offered but
// gone when fetched).  The caller owns the result.
QMimeData *clipboardData(const QString &kind);

// Sends the program's standard error (file descriptor 2, also that of the
// programs it starts) into a temporary file while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture();
    ~StandardErrorCapture();
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;
    bool isValid() const { return m_saved >= 0; }
    // Everything written so far; standard error is back afterwards.
    QByteArray written();

private:
    void restore();
    QTemporaryFile m_file;
    int m_saved = -1;
};

}  // namespace fixture
