#include "workdb.h"

#include "globals.h"
#include "schema.h"

namespace catalogue {

QStringList linkedTableNames()
{
    QStringList names{QStringLiteral("tblPhotos"), QStringLiteral("tblPhotoLinks")};
    for (int k = 1; k <= 10; ++k)
        names << levelTable(k);
    return names;
}

QString qryPhotosSql()
{
    // Every photo with a link at or below the folder ActFolder names, once.
    // The range on IDNo lets the engine walk the links' key for the folder's
    // codes only; the prefix test keeps the meaning exact.
    return QStringLiteral(
        "SELECT tblPhotos.PhotoID, tblPhotos.ImageType, tblPhotos.Title, tblPhotos.CreateDate, "
        "tblPhotos.MadeBy, tblPhotos.Description, tblPhotos.LastModifyDate "
        "FROM tblPhotos WHERE tblPhotos.PhotoID IN ("
        "SELECT tblPhotoLinks.PhotoID FROM ActFolder, tblPhotoLinks "
        "WHERE tblPhotoLinks.IDNo >= ActFolder.IDNo AND tblPhotoLinks.IDNo < ActFolder.IDNo || char(1114111) "
        "AND substr(tblPhotoLinks.IDNo, 1, ActFolder.Length) = ActFolder.IDNo)");
}

void checkCatalogueLinks(db::Database &d)
{
    const QString schema = QString::fromLatin1(kCatalogueSchema);
    const QStringList photoFields{QStringLiteral("PhotoID"), QStringLiteral("ImageType"), QStringLiteral("Title"),
                                  QStringLiteral("CreateDate"), QStringLiteral("MadeBy"),
                                  QStringLiteral("Description"), QStringLiteral("LastModifyDate")};
    for (const QString &table : linkedTableNames()) {
        const QStringList cols = d.columns(table, schema);
        if (cols.isEmpty())
            throw db::Error(-1, QStringLiteral("Could not find table '%1'.").arg(table));
        QStringList need;
        if (table == QLatin1String("tblPhotos"))
            need = photoFields;
        else if (table == QLatin1String("tblPhotoLinks")) {
            if (cols != QStringList{QStringLiteral("IDNo"), QStringLiteral("PhotoID")})
                throw db::Error(-1, QStringLiteral("Table 'tblPhotoLinks' must hold exactly IDNo, PhotoID."));
        } else
            need = {QStringLiteral("IDNo"), QStringLiteral("FolderName")};
        for (const QString &f : need)
            if (!cols.contains(f, Qt::CaseInsensitive))
                throw db::Error(-1, QStringLiteral("Field '%1' missing in table '%2'.").arg(f, table));
    }
}

db::Database openWorkDb(const QString &workDbFile)
{
    db::Database d(workDbFile, db::Database::ReadWrite);
    // The work database is private and thrown away at exit: no disk syncs
    // and its journal in memory.  The attached catalogue keeps the engine's
    // full durability (these settings name the main schema only).
    d.exec(QStringLiteral("PRAGMA main.synchronous = OFF; PRAGMA main.journal_mode = MEMORY"));
    const QVariant connect = d.scalar(QStringLiteral("SELECT Connect FROM MSysLinks LIMIT 1"));
    const QString prefix = QStringLiteral(";DATABASE=");
    const QString c = connect.toString();
    if (!c.startsWith(prefix))
        throw db::Error(-1, QStringLiteral("The work database holds no linked tables."));
    d.attach(c.mid(prefix.size()), QString::fromLatin1(kCatalogueSchema));
    // A folder's photos lie all over the catalogue: a page cache that holds
    // the pages of a large catalogue (up to 32 MB, taken only as used) keeps
    // every later click from reading them from the file again.
    d.exec(QStringLiteral("PRAGMA %1.cache_size = -32768").arg(QString::fromLatin1(kCatalogueSchema)));
    // On a local disk the catalogue is read through a memory map: no copy of
    // every page read, which is most of the time of listing all the photos.
    d.mapForReading(QString::fromLatin1(kCatalogueSchema), qint64(1) << 30);
    const QString query = d.scalar(QStringLiteral("SELECT SQL FROM MSysQueries WHERE Name = 'qryPhotos'")).toString();
    if (query.isEmpty())
        throw db::Error(-1, QStringLiteral("The work database holds no query 'qryPhotos'."));
    d.exec(QStringLiteral("CREATE TEMP VIEW qryPhotos AS ") + query);
    return d;
}

db::Database openWorkDb() { return openWorkDb(gTmpDb); }

}  // namespace catalogue
