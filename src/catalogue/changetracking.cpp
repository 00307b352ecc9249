#include "changetracking.h"

#include "globals.h"
#include "photofiles.h"
#include "workdb.h"

#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QDateTime FileLastModified(const QString &path)
{
    QFileInfo info(path);  // a fresh object: nothing cached from an earlier look
    if (path.isEmpty() || !info.exists())
        throw db::Error(-1, QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path)));
    QDateTime dt = info.lastModified();
    if (!dt.isValid())
        throw db::Error(-1, QStringLiteral("Cannot read the date of %1").arg(QDir::toNativeSeparators(path)));
    dt = dt.toLocalTime();
    return dt.addMSecs(-dt.time().msec());
}

void AddCheckPhoto(qint64 PhotoID, const QString &ImageType, const QDateTime &LastModifyDate)
{
    try {
        catalogue::openWorkDb().execute(
            QStringLiteral("INSERT INTO CheckPhotos (PhotoID, ImageType, LastModifyDate) VALUES (?, ?, ?)"),
            {PhotoID, ImageType, LastModifyDate.isValid() ? QVariant(LastModifyDate) : QVariant()});
    } catch (const db::Error &) {
        // Already pending (the first note stays), or no usable work database.
    }
}

void ProcessCheckPhoto(qint64 PhotoID)
{
    db::Database d;
    try {
        d = catalogue::openWorkDb();
    } catch (const db::Error &) {
        return;
    }

    bool found = false;
    QString imageType;
    QDateTime noted;
    try {
        db::Statement s =
            d.prepare(QStringLiteral("SELECT ImageType, LastModifyDate FROM CheckPhotos WHERE PhotoID = ?"));
        s.bind(1, PhotoID);
        if (s.step()) {
            found = true;
            imageType = s.value(0).toString();
            noted = db::fromDbDate(s.value(1));
        }
    } catch (const db::Error &) {
    }
    if (!found)
        return;

    QDateTime fileDate;
    try {
        fileDate = FileLastModified(ImageFilePath(PhotoID, imageType));
    } catch (const db::Error &) {
        // Unreadable: counts as changed, but no date is written.
    }
    if (!fileDate.isValid() || !noted.isValid() || noted != fileDate) {
        // Found changed, the picture's thumbnail goes; one being made of
        // the old picture meanwhile goes by its maker's own look.
        QFile::remove(ThumbFilePath(PhotoID));
        if (fileDate.isValid()) {
            try {
                d.execute(QStringLiteral("UPDATE tblPhotos SET LastModifyDate = ? WHERE PhotoID = ?"),
                           {fileDate, PhotoID});
            } catch (const db::Error &) {
            }
        }
    }
    try {
        d.execute(QStringLiteral("DELETE FROM CheckPhotos WHERE PhotoID = ?"), {PhotoID});
    } catch (const db::Error &) {
    }
}
