/*
 * Builds the e-mail and the folder copy for stored pictures. PlanEmail cuts the targets down to
 * the current record or to at most kMaxEmailPictures selected ones, makes the body with
 * EmailNoteText, then sorts each picture taken into the attachments or the missing list by whether
 * ImageFilePath names an existing file. CopyPictures first clears leftover temporary copies from
 * the folder, then copies the names in order and stops at the first one that fails.
 */
#include "publish/sharing.h"

#include "catalogue/photofiles.h"
#include "platform/filecopy.h"
#include "publish/webfolder.h"

#include <QDir>
#include <QFileInfo>

namespace publish {

QString PictureRef::fileName() const { return QString::number(photoId) + QLatin1Char('.') + imageType; }

QString EmailLimitText()
{
    return QStringLiteral("The max of ") + QString::number(kMaxEmailPictures) +
           QStringLiteral(" photo images can be attached per e-mail!");
}

QString EmailNoteText(int count, bool fromSelection)
{
    // The break is line feed then carriage return, in that order.
    const QString breakText = QStringLiteral("\n\r");
    if (!fromSelection)
        return QStringLiteral(" ") + breakText + QStringLiteral("1 Photo image attached");
    // For a count of 3 this gives three blanks, LF, CR, then "3 Photo image(s) attached".
    return QString(count, QLatin1Char(' ')) + breakText + QString::number(count) +
           QStringLiteral(" Photo image(s) attached");
}

EmailPlan PlanEmail(const QList<PictureRef> &targets, bool fromSelection)
{
    EmailPlan plan;
    QList<PictureRef> taken = targets;
    // Outside a selection only the first target is taken, and the limit message is never set,
    // however many targets come in.
    if (!fromSelection) {
        taken = targets.mid(0, 1);
    } else if (taken.size() > kMaxEmailPictures) {
        plan.limitMessage = true;
        taken = taken.mid(0, kMaxEmailPictures);
    }
    // The count is taken before the files are checked, so a missing picture is still counted in
    // the body.
    plan.mail.body = EmailNoteText(int(taken.size()), fromSelection);
    for (const PictureRef &p : taken) {
        const QString path = ImageFilePath(p.photoId, p.imageType);
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            // With no path from ImageFilePath the bare file name is listed; the picture is not
            // attached either way.
            plan.missingFiles.append(path.isEmpty() ? p.fileName() : QDir::toNativeSeparators(path));
            continue;
        }
        plan.mail.attachments.append({p.fileName(), path});
    }
    return plan;
}

CopyOutcome CopyPictures(const QStringList &names, const QString &imagesDir, const QString &folder)
{
    CopyOutcome out;
    RemoveLeftoverPictureCopies(folder);
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        const QString source = QDir(imagesDir).filePath(name);
        const QString target = QDir(folder).filePath(name);
        QString why;
        bool ok = false;
        // A missing source gets its own reason and CopyFileReplacing is never called for it.
        if (!QFileInfo(source).isFile())
            why = QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(source));
        else
            ok = CopyFileReplacing(source, target, &why) && QFileInfo(target).isFile();
        if (!ok) {
            // failedIndex indexes names; copied equals failedIndex here because each earlier name
            // counted one success.
            out.failedIndex = i;
            out.reason = why;
            return out;
        }
        ++out.copied;
    }
    return out;
}

}  // namespace publish
