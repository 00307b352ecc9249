#include "storephotos.h"

#include "catalogue/changetracking.h"
#include "catalogue/photofiles.h"
#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/helpers.h"
#include "catalogue/storejournal.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/picture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QMap>

#include <optional>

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

bool StoreFileLayer::canRead(const QString &path, QString *error)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

bool StoreFileLayer::isLoadablePicture(const QString &path) { return PictureSize(path).isValid(); }

bool StoreFileLayer::copyFile(const QString &src, const QString &dst, QString *error)
{
    return CopyFileContents(src, dst, error);
}

bool StoreFileLayer::renameFile(const QString &from, const QString &to, QString *error)
{
    return RenameReplacing(from, to, error);
}

bool StoreFileLayer::removeFile(const QString &path) { return QFile::remove(path); }

void StoreFileLayer::reached(StoreStep) {}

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

    // Failures by list index, so the message names them in list order.
    QMap<int, StoreFailure> failures;
    const auto fail = [&](int i, const QString &reason) { failures.insert(i, {request.sources[i], reason}); };
    const auto finish = [&] {
        result.failures = failures.values();
        return result;
    };

    // What a store killed earlier left behind is finished first.
    catalogue::FinishInterruptedChanges();

    catalogue::StoreJournal journal;
    QString journalError;
    if (!journal.open(&journalError)) {
        for (int i = 0; i < request.sources.size(); ++i)
            fail(i, QStringLiteral("the image folder cannot be written (%1)").arg(journalError));
        return finish();
    }

    // 1. Each file checked and copied into the scratch folder, with no lock
    // on the catalogue: the copies may take long.
    struct Item {
        int index;
        QString src;
        QString imageType;
        bool picture;
        QString part;
        QDateTime modified;
    };
    QList<Item> items;
    for (int i = 0; i < request.sources.size(); ++i) {
        const QString &src = request.sources[i];
        QString imageType = FileExtension(fileName(src));
        if (!IsSafeImageType(imageType)) {
            fail(i, QStringLiteral("its file type \"%1\" is not 1 to 3 letters or digits").arg(imageType));
            continue;
        }
        if (!QFileInfo(src).isFile()) {
            fail(i, QStringLiteral("the file is not there"));
            continue;
        }
        QString error;
        if (!files.canRead(src, &error)) {
            fail(i, QStringLiteral("it could not be read (%1)").arg(error));
            continue;
        }
        QDateTime modified;
        try {
            modified = FileLastModified(src);
        } catch (const db::Error &e) {
            fail(i, QStringLiteral("it could not be read (%1)").arg(e.message()));
            continue;
        }
        const bool picture = files.isLoadablePicture(src);
        QString part;
        if (picture) {
            part = journal.partPath(i);
            if (!files.copyFile(src, part, &error)) {
                files.removeFile(part);
                fail(i, QStringLiteral("it could not be copied to the image folder (%1)").arg(error));
                continue;
            }
            files.reached(StoreStep::Copied);
        } else {
            imageType = QStringLiteral("jpg");
        }
        items.append({i, src, imageType, picture, part, modified});
    }
    if (items.isEmpty())
        return finish();

    const QString link = LinkCode(request.folder.code());
    const auto textOrNull = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    const QVariant title = textOrNull(request.title);
    const QVariant description = textOrNull(request.description);
    const QVariant madeBy = textOrNull(request.madeBy);

    // 2. One short write transaction: the next number is taken inside it,
    // so two programs storing into one catalogue never take the same one.
    // A file whose rows fail is rolled back alone (savepoint per file).
    QList<catalogue::StoreJournalEntry> entries;
    QList<const Item *> stored;
    std::optional<db::Database> work;  // kept for the look after the renames
    try {
        db::Database &d = work.emplace(catalogue::openWorkDb());
        db::Statement addPhoto = d.prepare(QStringLiteral(
            "INSERT INTO tblPhotos (PhotoID, ImageType, Title, Description, MadeBy, CreateDate, LastModifyDate)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"));
        db::Statement addLink = d.prepare(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"));
        db::Transaction t(d);
        RequireSeenFolders(d, {request.folder});
        const QVariant max = d.scalar(QStringLiteral("SELECT Max(PhotoID) FROM tblPhotos"));
        qint64 id = max.isValid() ? max.toLongLong() + 1 : 1;
        result.firstId = id;
        for (const Item &item : items) {
            const QString date = db::toDbDate(item.modified);
            d.exec(QStringLiteral("SAVEPOINT store_one"));
            try {
                addPhoto.reset();
                addPhoto.bindAll({id, item.imageType, title, description, madeBy, date, date});
                addPhoto.run();
                addLink.reset();
                addLink.bindAll({link, id});
                addLink.run();
                d.exec(QStringLiteral("RELEASE store_one"));
            } catch (const db::Error &e) {
                fail(item.index, QStringLiteral("it could not be added to the catalogue (%1)").arg(e.message()));
                d.exec(QStringLiteral("ROLLBACK TO store_one; RELEASE store_one"));
                continue;
            }
            entries.append({id, item.imageType, item.picture, item.part, date});
            stored.append(&item);
            ++id;
        }
        files.reached(StoreStep::RowsWritten);
        if (!entries.isEmpty()) {
            QString error;
            if (!journal.write(entries, &error))
                throw db::Error(-1, QStringLiteral("the store's journal could not be written: %1").arg(error));
            files.reached(StoreStep::JournalWritten);
            t.commit();
        }
    } catch (const FolderChangedError &) {
        journal.clear();
        result.folderChanged = true;
        return finish();
    } catch (const db::Error &e) {
        // Nothing of this run reached the catalogue; the journal takes the
        // copies with it.
        journal.clear();
        for (const Item &item : items)
            if (!failures.contains(item.index))
                fail(item.index, QStringLiteral("it could not be added to the catalogue (%1)").arg(e.message()));
        return finish();
    }
    if (entries.isEmpty())
        return finish();
    files.reached(StoreStep::Committed);

    // 3. Committed: the copies take their names, and the files that belong
    // to the numbers from earlier photos go (a thumbnail or an image left
    // over from an earlier photo of the same number would otherwise be
    // shown for the new one).
    QStringList catalogueFolders;  // canonical, looked up once per run
    for (const QString &folder : {gImagesDir, gThumbsDir})
        if (const QString f = QFileInfo(folder).canonicalFilePath(); !f.isEmpty())
            catalogueFolders << f;
    for (int k = 0; k < entries.size(); ++k) {
        const catalogue::StoreJournalEntry &e = entries[k];
        const Item &item = *stored[k];
        const QString target = ImageFilePath(e.id, e.imageType);
        bool inPlace = false;
        if (e.picture) {
            QString error;
            inPlace = files.renameFile(e.part, target, &error);
            if (!inPlace)
                fail(item.index, QStringLiteral("its record was added, but its image could not be put in the image "
                                                "folder (%1)").arg(error));
            files.reached(StoreStep::Renamed);
        } else if (QFileInfo::exists(target) && !sameFile(target, item.src)) {
            files.removeFile(target);
        }
        // The thumbnail goes after the picture is in place: one that a
        // maker places of the old picture later is removed by the maker
        // itself (MakeThumbnailFile), so none of it stays.
        const QString thumb = ThumbFilePath(e.id);
        if (QFileInfo::exists(thumb) && !sameFile(thumb, item.src))
            files.removeFile(thumb);
        if (request.removeAfterStored && inPlace && !isInFolder(item.src, catalogueFolders))
            files.removeFile(item.src);
        result.storedIds.append(e.id);
    }
    // Another program's delete between the commit and the renames found no
    // file to remove: the photos it deleted lose their files now, by the
    // delete's own rule (a file goes only when its record is really gone).
    QList<catalogue::DeletedPhoto> placed;
    for (const catalogue::StoreJournalEntry &e : entries)
        placed.append({e.id, e.imageType});
    try {
        catalogue::DeleteFilesOfGonePhotos(*work, placed);
    } catch (const db::Error &) {
        journal.keep();  // the next start or store does it
    }
    return finish();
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
