// The web folder of the make-web-pages dialog: which names may be used, and
// the replacing of an existing web folder.
#pragma once

#include <QString>

namespace publish {

// Whether a web name may name a web folder inside the chosen directory: not
// empty (nor only blanks), not "." or "..", and without a folder separator.
bool IsValidWebName(const QString &name);

// The message for a refused web name.
QString InvalidWebNameText();

// Empties an existing web folder for a new web: deletes the plain files
// directly inside webPath, webPath/Images and webPath/Thumbnails, then
// removes the Thumbnails folder when it is empty.  No symbolic link is
// followed or deleted, sub-folders and their files are left alone, and
// failures are skipped.
void ClearWebFolder(const QString &webPath);

// Makes webPath and its Images folder, and for galleries its Thumbnails
// folder; folders that exist are left as they are.  Failures are skipped
// (the run reports them when it cannot write).  Temporary copies of
// pictures and thumbnails that a killed run left in Images and Thumbnails
// are removed (RemoveLeftoverCopies).
void MakeWebFolders(const QString &webPath, bool gallery);

// Removes from folder the temporary copies of pictures named <n>.<type>
// that a killed run left there (RemoveLeftoverCopies).
void RemoveLeftoverPictureCopies(const QString &folder);

// The first of the folders a web run writes into (the web folder itself,
// its Images folder and, for galleries, its Thumbnails folder) that is a
// symbolic link, or "" when none is.
QString LinkedWebFolder(const QString &webPath, bool gallery);

// The message for a web whose folder is a symbolic link.
QString LinkedWebFolderText(const QString &folder);

}  // namespace publish
