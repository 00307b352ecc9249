// The work database: a fresh copy of the empty template in the private temp
// folder, with the catalogue attached in place of the linked tables, the
// work tables and the stored query qryPhotos.
#pragma once

#include "platform/db.h"

#include <QString>
#include <QStringList>

namespace catalogue {

// Schema name under which the catalogue is attached.
inline constexpr const char *kCatalogueSchema = "cat";

// The twelve catalogue tables the work database links, in link order.
QStringList linkedTableNames();

// The text of the stored query qryPhotos as the engine runs it.
QString qryPhotosSql();

// Opens the work database gTmpDb for one action: the catalogue named by the
// stored links is attached and qryPhotos is defined as a view.  Throws
// db::Error when anything is missing.
db::Database openWorkDb();

// Same, for a given work database file (tests, benchmarks).
db::Database openWorkDb(const QString &workDbFile);

// Checks that the attached catalogue holds the twelve tables with the
// fields the program relies on; throws db::Error naming the first fault.
void checkCatalogueLinks(db::Database &d);

}  // namespace catalogue
