// The layout of a catalogue database (Photos.mdb) and of its workgroup file
// (Vistarell.MDW).  The catalogue maker, the benchmarks' generators and the
// test fixtures all write catalogues through these functions.
#pragma once

#include <QString>

namespace db { class Database; }

namespace catalogue {

// Writes tblPhotos, tblPhotoLinks and tblLevel1..tblLevel10 into an empty
// database.  Text widths are enforced by CHECK constraints.
void createCatalogueSchema(db::Database &d);

// Name of the level table of a depth (1..10): "tblLevel" + depth.
QString levelTable(int depth);

}  // namespace catalogue
