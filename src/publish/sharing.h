// Sharing stored pictures: the e-mail that carries them and the copy to a
// folder of the user's.  Plain rules over the target records; the windows
// gather the records and show the messages.
#pragma once

#include "platform/mail.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace publish {

// A stored picture: <PhotoID>.<ImageType> in the image folder.
struct PictureRef {
    qint64 photoId = 0;
    QString imageType;
    // "<PhotoID>.<ImageType>", the stored file's name and its copy's.
    QString fileName() const;
};

// ---------------------------------------------------------------- e-mail
constexpr int kMaxEmailPictures = 10;

// "The max of 10 photo images can be attached per e-mail!"
QString EmailLimitText();

// The message body.  For the current record alone: " " LF CR "1 Photo image
// attached"; for n pictures of a selection: n blanks, LF, CR, n and " Photo
// image(s) attached" (line feed before carriage return, as it always was).
QString EmailNoteText(int count, bool fromSelection);

struct EmailPlan {
    bool limitMessage = false;   // more than ten: say so first
    MailRequest mail;            // body and attachments, in target order
    QStringList missingFiles;    // stored pictures that are not there
};

// The e-mail for the target records: the current record alone, or the
// selected records in selection order (at most ten).
EmailPlan PlanEmail(const QList<PictureRef> &targets, bool fromSelection);

// -------------------------------------------------------- copy to disk
struct CopyOutcome {
    int copied = 0;
    int failedIndex = -1;  // the name that could not be copied, -1 when all were
    QString reason;
    bool ok() const { return failedIndex < 0; }
};

// Copies <image folder>/<name> to <folder>/<name> for each name in turn,
// replacing a file of that name only once the new copy is complete, and
// stops at the first that fails: a missing stored picture, a copy onto
// itself, a folder that cannot be written, a full disk.  Copies made before
// stay.  First removes from folder the temporary copies of stored pictures
// that a killed copy left (RemoveLeftoverPictureCopies).
CopyOutcome CopyPictures(const QStringList &names, const QString &imagesDir, const QString &folder);

}  // namespace publish
