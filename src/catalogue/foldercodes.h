// Folder codes, level tables and link codes.
//
// A folder code spells the folder's path from the root, four decimal digits
// per level ("0001", "00010003"); the root's code is empty.  Folders of
// depth k are rows (IDNo, FolderName) of tblLevel<k>.  Under one parent the
// segment "0000" is the parent's "!UNORGANIZED" folder, real sub-folders get
// "0001", "0002", ... (the highest segment present plus one).  A photo link
// carries the folder code filled up with "0" to 40 characters.
#pragma once

#include "platform/db.h"

#include <QList>
#include <QString>
#include <QStringView>

inline constexpr int kMaxFolderLevel = 10;     // depths 1..10, tblLevel1..tblLevel10
inline constexpr int kSegmentWidth = 4;
inline constexpr int kMaxSegment = 9999;       // highest segment that stays four digits wide
inline constexpr int kLinkCodeLength = 40;
inline const QString kUnorganizedName = QStringLiteral("!UNORGANIZED");
inline const QString kUnorganizedSegment = QStringLiteral("0000");
inline const QString kNewFolderName = QStringLiteral("New Folder");

// Depth of a code: length / 4 (0 for the root).
int CodeDepth(const QString &code);
// The parent's code: the code without its last segment ("" for depth 1).
QString ParentCode(const QString &code);
// The code of a parent's "!UNORGANIZED" folder: parent code + "0000".
QString UnorganizedCode(const QString &parentCode);
// The link code of a folder: its code followed by "0" up to 40 characters.
// The root and the root's "!UNORGANIZED" folder both give 40 zeros; a
// depth-10 code comes back unchanged.
QString LinkCode(const QString &folderCode);

// The SQL text that lists the folders of one level below a parent, in the
// text order of FolderName:
//   "SELECT IDNo, FolderName FROM tblLevel<level> ORDER BY FolderName" (level 1)
//   "SELECT IDNo, FolderName FROM tblLevel<level> WHERE IDNo Like '<parent>*' ORDER BY FolderName"
// Touches no database.  The program runs LevelRowsSql() with bound values.
QString BuildLevelSql(int level, const QString &parentCode);

// The rows of one level as the folder tree reads them, in table order (the
// tree sorts each folder's children by FolderName itself, with the engine's
// JET collation): every row of the level, or with belowParent the rows under
// a parent code bound twice, as ?1 (its length) and ?2 (the code):
// WHERE substr(IDNo, 1, ?1) = ?2.
QString LevelScanSql(int level, bool belowParent);

// The condition on IDNo that holds for the code bound as ?1 and for every
// code below it: the key's range (so the engine walks the primary key) with
// the exact prefix test.  The empty code holds for every row.
QString SubtreeCondition();

// One folder row: its code and its name.
struct FolderRow {
    QString code;
    QString name;
    friend bool operator==(const FolderRow &, const FolderRow &) = default;
    friend bool operator<(const FolderRow &a, const FolderRow &b)
    {
        return a.code != b.code ? a.code < b.code : a.name < b.name;
    }
};

// A folder as the folder tree shows it to the user.  Codes are given out
// again after a delete, and another program that shares the catalogue may
// delete, rename or extend folders at any time, so a code alone does not
// name the folder the user chose: a command takes the folders it acts on
// from the tree (SeenFolderOf, foldersubtree.h) and, inside its own write
// transaction, before it writes anything, requires that the catalogue
// still reads the same (RequireSeenFolders).  The answer holds until it
// commits.
struct SeenFolder {
    // Each folder from the top level down to the folder itself, the folder
    // last: the same code, name and parent all the way up.  Empty for the
    // root, which is always there.
    QList<FolderRow> way;
    // For a command that copies, moves or deletes the folder's subtree (or
    // the links in it): every folder below it counts too, "!UNORGANIZED"
    // ones included, listed in code order.
    bool withSubtree = false;
    QList<FolderRow> subtree;

    QString code() const { return way.isEmpty() ? QString() : way.constLast().code; }
    friend bool operator==(const SeenFolder &, const SeenFolder &) = default;
};

// The folder with this code as the catalogue holds it now: the rows on its
// way from the top level (the way ends before the first one missing) and,
// with withSubtree, every row below it.  Reads only.
SeenFolder ReadFolder(db::Database &d, const QString &code, bool withSubtree = false);

// Thrown, inside the command's transaction, when a folder a command acts on
// is no longer the one the tree shows: nothing has been written.  It is a
// db::Error, so a caller that does not look for it still ends cleanly.
class FolderChangedError : public db::Error {
public:
    explicit FolderChangedError(const QString &folderCode);
    QString folderCode() const { return m_folderCode; }

private:
    QString m_folderCode;
};

// Throws FolderChangedError unless the catalogue reads each folder as seen.
void RequireSeenFolders(db::Database &d, const QList<SeenFolder> &folders);

// The message for a command whose folders were changed meanwhile (title
// "Error"); the tree is loaded again after it.
QString FolderChangedText();

// Thrown, inside the command's transaction, when the catalogue holds a
// folder of the name a command is about to give under a parent, which the
// tree does not show there (another program added or renamed it): nothing
// has been written.  Its message is the one for a duplicate name.
class FolderNameTakenError : public db::Error {
public:
    FolderNameTakenError();
};

// The message for a name a sibling has (title "Error").
QString DuplicateFolderNameText();

// Why a new folder cannot be made.
enum class FolderLimit {
    None,          // it can be made
    TooDeep,       // below a depth-10 folder: no level table to hold it
    ParentFull,    // the parent's highest segment is 9999: no four-digit segment left
};

// The message shown for a refused new folder (empty for None).
QString FolderLimitText(FolderLimit limit);

// Checks whether a folder of the given depth can be added under the parent
// and, when it can, gives the segment number it would get (*next) and
// whether the parent's "!UNORGANIZED" row must be made first (*makeUnorganized).
// Reads only.  Throws db::Error on an engine error, and when the parent
// code is not 4 x (level - 1) digits.
FolderLimit CheckNewFolder(db::Database &d, int level, const QString &parentCode, int *next = nullptr,
                           bool *makeUnorganized = nullptr);

// Allocates the next folder code under the parent and inserts the folder
// row (level = depth of the new folder); when the parent has no row at all
// at that level, its "!UNORGANIZED" row (parent code + "0000") is inserted
// first.  Both inserts happen together or not at all.  Returns the new code.
// At the limits (depth above 10, or no four-digit segment left under the
// parent) nothing is written: the "Error" message box tells why and the
// result is empty.  Throws db::Error on an engine error.
//
// This form opens the work database itself.
QString AddFolderRecord(int level, const QString &name, const QString &parentCode);
// This form works on an open work database, inside the caller's transaction
// if one is running (it uses a savepoint of its own).
QString AddFolderRecord(db::Database &d, int level, const QString &name, const QString &parentCode);
