// Generated catalogues for the benchmarks.
#pragma once

#include <QString>

namespace bench {

// Makes a new catalogue in folder (with catalogue::makeCatalogue) and fills
// it in one transaction:
// - `folders` folders (not counting "!UNORGANIZED" rows) spread over ten
//   levels, more of them at the deeper levels; about half of the folders of
//   a level have sub-folders, and every folder with sub-folders (the root
//   too) also gets its "0000" "!UNORGANIZED" row;
// - `photos` photos in tblPhotos (PhotoID 1..photos), each linked to one of
//   the folders in tblPhotoLinks (to the root when there are no folders).
// Returns false (with *message) on failure.
bool makeCatalogue(const QString &folder, int photos, int folders, QString *message = nullptr);

// Makes a work database for the catalogue in folder, as start-up would
// (gMainDb, gSystemDb, gTmpDb and the engine user are set); workFile is
// created.  Returns false (with *message) on failure.
bool makeWorkDatabase(const QString &folder, const QString &workFile, QString *message = nullptr);

}  // namespace bench
