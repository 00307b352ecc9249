#include "storephotos.h"

#include "catalogue/changetracking.h"
#include "catalogue/photofiles.h"
#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/picture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// True when path lies directly in one of the folders, given in canonical
// form (so links and ".." do not fool it).
bool isInFolder(const QString &path, const QStringList &canonicalFolders)
{
    const QString dir = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !dir.isEmpty() && canonicalFolders.contains(dir);
}

QString fileName(const QString &path) { return QFileInfo(path).fileName(); }

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

StoreFileLayer::~StoreFileLayer() = default;

bool StoreFileLayer::isLoadablePicture(const QString &path) { return PictureSize(path).isValid(); }

bool StoreFileLayer::copyFile(const QString &src, const QString &dst, QString *error)
{
    return CopyFileReplacing(src, dst, error);
}

bool StoreFileLayer::removeFile(const QString &path) { return QFile::remove(path); }

StoreResult StorePhotos(const StoreRequest &request)
{
    StoreFileLayer real;
    return StorePhotos(request, real);
}

StoreResult StorePhotos(const StoreRequest &request, StoreFileLayer &files)
{
    StoreResult result;
    if (request.sources.isEmpty())
        return result;

    const auto failAll = [&](int from, const QString &reason) {
        for (int i = from; i < request.sources.size(); ++i)
            result.failures.append({request.sources[i], reason});
    };

    db::Database d;
    db::Statement addPhoto, addLink;
    qint64 id = 0;
    try {
        id = NextPhotoID();
        d = catalogue::openWorkDb();
        addPhoto = d.prepare(QStringLiteral(
            "INSERT INTO tblPhotos (PhotoID, ImageType, Title, Description, MadeBy, CreateDate, LastModifyDate)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        addLink = d.prepare(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"));
    } catch (const db::Error &e) {
        failAll(0, QStringLiteral("the catalogue could not be opened (%1)").arg(e.message()));
        return result;
    }
    result.firstId = id;

    const QString link = LinkCode(request.folderCode);
    const auto textOrNull = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    const QVariant title = textOrNull(request.title);
    const QVariant description = textOrNull(request.description);
    const QVariant madeBy = textOrNull(request.madeBy);

    // One transaction over the whole run, one savepoint per file: a file
    // whose copy or rows fail is rolled back alone, the others stay, and the
    // catalogue is written to disk once instead of once per file.
    struct Stored {
        qint64 id;
        QString src;
        QString target;
        bool picture;
    };
    QList<Stored> stored;
    try {
        db::Transaction t(d);
        for (const QString &src : request.sources) {
            QString imageType = FileExtension(fileName(src));
            if (!IsSafeImageType(imageType)) {
                result.failures.append(
                    {src, QStringLiteral("its file type \"%1\" is not 1 to 3 letters or digits").arg(imageType)});
                continue;
            }
            if (!QFileInfo(src).isFile()) {
                result.failures.append({src, QStringLiteral("the file is not there")});
                continue;
            }

            const bool picture = files.isLoadablePicture(src);
            if (!picture)
                imageType = QStringLiteral("jpg");
            const QString target = ImageFilePath(id, imageType);

            d.exec(QStringLiteral("SAVEPOINT store_one"));
            bool copied = false;
            try {
                const QDateTime modified = FileLastModified(src);
                addPhoto.reset();
                addPhoto.bindAll({id, imageType, title, description, madeBy, modified, modified});
                addPhoto.run();
                addLink.reset();
                addLink.bindAll({link, id});
                addLink.run();
                if (picture) {
                    QString error;
                    if (!files.copyFile(src, target, &error)) {
                        result.failures.append(
                            {src, QStringLiteral("it could not be copied to the image folder (%1)").arg(error)});
                        d.exec(QStringLiteral("ROLLBACK TO store_one; RELEASE store_one"));
                        continue;
                    }
                    copied = true;
                }
                d.exec(QStringLiteral("RELEASE store_one"));
            } catch (const db::Error &e) {
                result.failures.append(
                    {src, QStringLiteral("it could not be added to the catalogue (%1)").arg(e.message())});
                if (copied)
                    files.removeFile(target);
                d.exec(QStringLiteral("ROLLBACK TO store_one; RELEASE store_one"));
                continue;
            }
            stored.append({id, src, target, picture});
            ++id;
        }
        t.commit();
    } catch (const db::Error &e) {
        // Nothing of this run reached the catalogue: take the copies back
        // and name every file, in list order.
        for (const Stored &s : stored)
            if (s.picture)
                files.removeFile(s.target);
        QList<StoreFailure> all;
        for (const QString &src : request.sources) {
            const auto named = std::find_if(result.failures.cbegin(), result.failures.cend(),
                                            [&](const StoreFailure &f) { return f.source == src; });
            all.append(named != result.failures.cend()
                           ? *named
                           : StoreFailure{src, QStringLiteral("it could not be added to the catalogue (%1)")
                                                   .arg(e.message())});
        }
        result.failures = all;
        return result;
    }

    // Committed: now the files that belong to the numbers can go.  A
    // thumbnail or an image left over from an earlier photo of the same
    // number would otherwise be shown for the new one.
    QStringList catalogueFolders;  // canonical, looked up once per run
    for (const QString &folder : {gImagesDir, gThumbsDir})
        if (const QString f = QFileInfo(folder).canonicalFilePath(); !f.isEmpty())
            catalogueFolders << f;
    for (const Stored &s : stored) {
        const QString thumb = ThumbFilePath(s.id);
        if (QFileInfo::exists(thumb) && !sameFile(thumb, s.src))
            files.removeFile(thumb);
        if (!s.picture && QFileInfo::exists(s.target) && !sameFile(s.target, s.src))
            files.removeFile(s.target);
        if (request.removeAfterStored && s.picture && !isInFolder(s.src, catalogueFolders))
            files.removeFile(s.src);
        result.storedIds.append(s.id);
    }
    return result;
}

QString StoreFailureText(const StoreResult &result)
{
    if (result.failures.isEmpty())
        return QString();
    constexpr int shown = 20;
    QString text = QStringLiteral("These file(s) were not stored:");
    for (int i = 0; i < result.failures.size() && i < shown; ++i) {
        const StoreFailure &f = result.failures[i];
        text += QStringLiteral("\n%1: %2").arg(QDir::toNativeSeparators(f.source), f.reason);
    }
    if (result.failures.size() > shown)
        text += QStringLiteral("\n... and %1 more.").arg(result.failures.size() - shown);
    return text;
}
