/*
 * Works with folder codes and the level tables. It derives depth, parent and link codes from a
 * code by string arithmetic and builds the SQL that scans levels and subtrees. ReadFolder reads a
 * folder as the catalogue holds it now, and RequireSeenFolders compares that with what the tree
 * showed, throwing FolderChangedError on any difference. CheckNewFolder finds the next free
 * segment under a parent. AddFolderRecord then writes the parent's "!UNORGANIZED" row and the new
 * row under one savepoint.
 */
#include "foldercodes.h"

#include "helpers.h"
#include "schema.h"
#include "workdb.h"

#include "platform/db.h"
#include "platform/msgbox.h"

#include <QSet>

#include <algorithm>
#include <utility>

// Integer division, so "00010003" (8 characters) gives 2, and a length that is not a multiple of 4
// rounds down.
int CodeDepth(const QString &code) { return int(code.size()) / kSegmentWidth; }

QString ParentCode(const QString &code)
{
    // Any code of four or fewer characters gives the empty root code; "00010003" gives "0001".
    return code.size() <= kSegmentWidth ? QString() : code.left(code.size() - kSegmentWidth);
}

QString UnorganizedCode(const QString &parentCode) { return parentCode + kUnorganizedSegment; }

QString LinkCode(const QString &folderCode)
{
    if (folderCode.size() >= kLinkCodeLength)
        return folderCode;
    // "0001" becomes "0001" followed by 36 zeros; a code longer than 40 is returned whole, not
    // cut.
    return folderCode + QString(kLinkCodeLength - folderCode.size(), QLatin1Char('0'));
}

QString BuildLevelSql(int level, const QString &parentCode)
{
    const QString w = level == 1 ? QStringLiteral(" ")
                                 : QStringLiteral(" WHERE IDNo Like '") + parentCode + QStringLiteral("*' ");
    return QStringLiteral("SELECT IDNo, FolderName FROM tblLevel") + QString::number(level) + w
           + QStringLiteral("ORDER BY FolderName");
}

QString LevelScanSql(int level, bool belowParent)
{
    QString sql = QStringLiteral("SELECT IDNo, FolderName FROM ") + catalogue::levelTable(level);
    if (belowParent)
        sql += QStringLiteral(" WHERE substr(IDNo, 1, ?1) = ?2");
    return sql;
}

QString SubtreeCondition()
{
    // char(1114111) is the largest Unicode code point, so it bounds from above the strings that
    // begin with ?1; the substr test then keeps only true prefixes.
    return QStringLiteral("IDNo >= ?1 AND IDNo < ?1 || char(1114111) AND substr(IDNo, 1, length(?1)) = ?1");
}

SeenFolder ReadFolder(db::Database &d, const QString &code, bool withSubtree)
{
    // Read as the folder tree loads: a name is the row's text, and a row
    // without a name reads as the empty name the tree shows for it.
    SeenFolder f;
    f.withSubtree = withSubtree;
    // Capped because no level table exists past kMaxFolderLevel; the root code has depth 0, so its
    // way stays empty.
    const int depth = std::min(CodeDepth(code), kMaxFolderLevel);
    for (int level = 1; level <= depth; ++level) {
        const QString c = code.left(level * kSegmentWidth);
        db::Statement st = d.prepare(QStringLiteral("SELECT FolderName FROM ") + catalogue::levelTable(level)
                                     + QStringLiteral(" WHERE IDNo = ?"));
        st.bind(1, c);
        // The way ends at the first missing level, so it no longer equals a way the tree showed.
        if (!st.step())
            return f;
        f.way.append({c, st.text(0)});
    }
    if (withSubtree) {
        // Only rows the tree shows below the folder: each one's parent row
        // is there, all the way up.  A row whose parent is missing is left
        // out, as the tree leaves it out.
        QSet<QString> above{code};
        // Level by level: above holds the codes accepted one level up, and the loop ends early
        // once a level adds none. Under "0001", "00010002" is kept, and then "000100020001" is
        // kept because "00010002" is in above.
        for (int level = depth + 1; level <= kMaxFolderLevel && !above.isEmpty(); ++level) {
            QSet<QString> here;
            db::Statement st = d.prepare(QStringLiteral("SELECT IDNo, FolderName FROM ") + catalogue::levelTable(level)
                                         + QStringLiteral(" WHERE ") + SubtreeCondition());
            st.bind(1, code);
            while (st.step()) {
                const QString c = st.text(0);
                // The parent's code is the first (level - 1) x 4 characters of the row's code.
                if (!above.contains(c.left((level - 1) * kSegmentWidth)))
                    continue;
                f.subtree.append({c, st.text(1)});
                here.insert(c);
            }
            above = std::move(here);
        }
        // Sorted by code, then name, so the list compares equal to the sorted list SeenFolderOf
        // builds from the tree.
        std::sort(f.subtree.begin(), f.subtree.end());
    }
    return f;
}

FolderChangedError::FolderChangedError(const QString &folderCode)
    : db::Error(-1, FolderChangedText()), m_folderCode(folderCode)
{
}

void RequireSeenFolders(db::Database &d, const QList<SeenFolder> &folders)
{
    // The whole SeenFolder is compared: a missing or renamed row, or a changed subtree, throws,
    // naming the first folder that differs.
    for (const SeenFolder &seen : folders)
        if (ReadFolder(d, seen.code(), seen.withSubtree) != seen)
            throw FolderChangedError(seen.code());
}

QString FolderChangedText()
{
    return QStringLiteral("The folders were changed meanwhile, perhaps by another program. "
                          "The folder tree is loaded again.");
}

FolderNameTakenError::FolderNameTakenError() : db::Error(-1, DuplicateFolderNameText()) {}

QString DuplicateFolderNameText() { return QStringLiteral("Duplicate Folder Name!"); }

QString FolderLimitText(FolderLimit limit)
{
    switch (limit) {
    case FolderLimit::None: break;
    case FolderLimit::TooDeep:
        return QStringLiteral("Folders can be nested only %1 levels deep: this folder cannot hold sub-folders.")
            .arg(kMaxFolderLevel);
    case FolderLimit::ParentFull:
        return QStringLiteral("This folder cannot hold any more sub-folders.");
    }
    return QString();
}

FolderLimit CheckNewFolder(db::Database &d, int level, const QString &parentCode, int *next, bool *makeUnorganized)
{
    if (level < 1)
        throw db::Error(-1, QStringLiteral("A new folder needs a depth of 1 or more."));
    if (level > kMaxFolderLevel)
        return FolderLimit::TooDeep;
    // A parent code of the wrong length would put a code of the wrong depth
    // into the level table; such a call is a fault of the caller.
    const bool digits = std::all_of(parentCode.begin(), parentCode.end(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // A level 3 folder, for example, needs an 8-digit parent code.
    if (parentCode.size() != kSegmentWidth * (level - 1) || !digits)
        throw db::Error(-1, QStringLiteral("The folder code \"%1\" cannot be the parent of a level %2 folder.")
                                .arg(parentCode)
                                .arg(level));
    QString sql = QStringLiteral("SELECT Max(IDNo) AS ID FROM ") + catalogue::levelTable(level);
    QVariantList params;
    // Level 1 has no parent, so the maximum is taken over the whole table.
    if (level != 1) {
        sql += QStringLiteral(" WHERE substr(IDNo, 1, ?1) = ?2");
        params << parentCode.size() << parentCode;
    }
    const QVariant id = d.scalar(sql, params);
    int n = 1;
    // No row under the parent at all: the new folder gets segment 1, and the "!UNORGANIZED" row
    // must be made first. When only "0000" exists, the maximum still gives n = 1.
    const bool none = !id.isValid() || id.isNull();
    if (!none)
        n = id.toString().right(kSegmentWidth).toInt() + 1;
    // 9999 + 1 would need a fifth digit.
    if (n > kMaxSegment)
        return FolderLimit::ParentFull;
    if (next)
        *next = n;
    if (makeUnorganized)
        *makeUnorganized = none;
    return FolderLimit::None;
}

QString AddFolderRecord(db::Database &d, int level, const QString &name, const QString &parentCode)
{
    int n = 0;
    bool makeUnorganized = false;
    const FolderLimit limit = CheckNewFolder(d, level, parentCode, &n, &makeUnorganized);
    if (limit != FolderLimit::None) {
        MsgBox(FolderLimitText(limit), vb::OKOnly | vb::Information, QStringLiteral("Error"));
        return QString();
    }
    const QString insert = QStringLiteral("INSERT INTO ") + catalogue::levelTable(level)
                           + QStringLiteral(" (IDNo, FolderName) VALUES(?, ?)");
    const QString code = parentCode + PadLeftZeros(n, kSegmentWidth);
    // A savepoint nests inside a caller's transaction and acts as a transaction of its own when
    // none is running.
    d.exec(QStringLiteral("SAVEPOINT AddFolderRecord"));
    try {
        if (makeUnorganized)
            d.execute(insert, {UnorganizedCode(parentCode), kUnorganizedName});
        d.execute(insert, {code, name});
        d.exec(QStringLiteral("RELEASE AddFolderRecord"));
    } catch (...) {
        try {
            // Rolling back and releasing leaves no savepoint open; an error here is swallowed so
            // that the original exception is the one rethrown.
            d.exec(QStringLiteral("ROLLBACK TO AddFolderRecord; RELEASE AddFolderRecord"));
        } catch (const db::Error &) {
        }
        throw;
    }
    return code;
}

QString AddFolderRecord(int level, const QString &name, const QString &parentCode)
{
    db::Database d = catalogue::openWorkDb();
    return AddFolderRecord(d, level, name, parentCode);
}
