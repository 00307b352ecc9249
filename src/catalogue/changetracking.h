// Change tracking of stored pictures: a picture opened in its registered
// program is noted with the date the catalogue holds for it; the next time
// its thumbnail slot is drawn the file's date is compared with that note, and
// a changed file loses its stale thumbnail and gets its new date recorded.
#pragma once

#include <QDateTime>
#include <QString>

// The file's last-modified date and time, local time in whole seconds, read
// afresh from the file system.  Throws db::Error when the file is missing or
// its date cannot be read.
QDateTime FileLastModified(const QString &path);

// Notes a photo opened outside the program with the date the catalogue holds
// for it (an invalid date is noted as none, so any file date counts as a
// change).  A photo already pending keeps its first note.  Never fails.
void AddCheckPhoto(qint64 PhotoID, const QString &ImageType, const QDateTime &LastModifyDate);

// Examines a pending photo: when its file's date differs from the noted one,
// the thumbnail is deleted and the file's date written to the photo record
// (no date is written when the file's date cannot be read).  The note is
// removed in every case.  Nothing happens when no note exists.  Never fails.
void ProcessCheckPhoto(qint64 PhotoID);
