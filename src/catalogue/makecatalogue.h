// Making a new, empty catalogue folder and the empty work-database template.
#pragma once

#include <QString>

namespace catalogue {

enum class MakeResult { Made, Exists, Failed };

// Makes FOLDER/Photos.mdb, FOLDER/Vistarell.MDW, FOLDER/Images/,
// FOLDER/Images/Thumbnails/ and FOLDER/Music/.  Refuses (Exists) when the
// folder already holds a catalogue database or workgroup file, also one
// that another program places there while this one is made: the files are
// placed without replacing, and those of this run go again.  On failure
// the database files it began are removed (the folders stay), so a second
// try starts clean.
MakeResult makeCatalogue(const QString &folder, const QString &user, const QString &password,
                         QString *message = nullptr);

// Writes an empty database file for the work-database template, placed
// without replacing: Exists when a file is at its name, also one placed
// there while this one is made.
MakeResult makeWorkTemplate(const QString &file, QString *message = nullptr);

}  // namespace catalogue
