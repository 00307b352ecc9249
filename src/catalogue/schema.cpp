/*
 * Writes the catalogue's tables into an empty database: tblPhotos, tblPhotoLinks with an index on
 * PhotoID, and ten level tables named by levelTable.
 */
#include "schema.h"

#include "platform/db.h"

namespace catalogue {

QString levelTable(int depth) { return QStringLiteral("tblLevel%1").arg(depth); }

void createCatalogueSchema(db::Database &d)
{
    d.exec(QStringLiteral(
        "CREATE TABLE tblPhotos ("
        " PhotoID INTEGER NOT NULL PRIMARY KEY,"
        " ImageType TEXT CHECK (length(ImageType) <= 3),"
        " Title TEXT CHECK (length(Title) <= 60),"
        " CreateDate TEXT,"
        " MadeBy TEXT CHECK (length(MadeBy) <= 26),"
        " Description TEXT CHECK (length(Description) <= 255),"
        " LastModifyDate TEXT);"
        "CREATE TABLE tblPhotoLinks ("
        " IDNo TEXT NOT NULL CHECK (length(IDNo) <= 40),"
        " PhotoID INTEGER NOT NULL,"
        " PRIMARY KEY (IDNo, PhotoID));"
        "CREATE INDEX tblPhotoLinks_PhotoID ON tblPhotoLinks (PhotoID);"));
    // Each depth adds four characters to IDNo: tblLevel1 takes IDNo of exactly 4 characters,
    // tblLevel3 of 12 and tblLevel10 of 40, which fits the 40-character limit on
    // tblPhotoLinks.IDNo.
    for (int k = 1; k <= 10; ++k) {
        d.exec(QStringLiteral("CREATE TABLE %1 ("
                              " IDNo TEXT NOT NULL PRIMARY KEY CHECK (length(IDNo) = %2),"
                              " FolderName TEXT CHECK (length(FolderName) <= 255));")
                   .arg(levelTable(k))
                   .arg(4 * k));
    }
}

}  // namespace catalogue
