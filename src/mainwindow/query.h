// Query criteria of the main window and the record source built from them.
//
// The main window owns one QueryCriteria; the query dialog edits it.  Two
// forms of the WHERE clause exist: BuildQueryWhere gives the clause as text in
// the old engine's dialect (what the window shows and what tests compare),
// BuildQueryWhereSql gives the same condition as SQLite SQL with every typed
// value bound.  Both come from one walk over the criteria, so they cannot
// drift apart.  Only the bound form ever runs.
#pragma once

#include <QString>
#include <QVariantList>

namespace db { class Database; }

struct QueryCriteria {
    QString qCrtDate0;     // first creation-date bound, as typed
    QString qCrtDate1;     // second creation-date bound, as typed
    int qCmpDate0 = 0;     // comparison codes: 0 "=", 1 "<", 2 "<=", 3 ">", 4 ">="
    int qCmpDate1 = 0;
    QString qImage;        // image type, matched exactly (letter case aside)
    QString qTitle;        // text the title must contain
    QString qDescription;  // text the description must contain
    QString qMadeBy;       // maker, matched exactly (letter case aside)

    bool operator==(const QueryCriteria &) const = default;
};

// SQL text with its positional (?) parameters, in order.
struct BoundSql {
    QString sql;
    QVariantList params;
};

// Sets the six texts to "" and both comparison codes to 0.
void ClearQuery(QueryCriteria &c);

// The WHERE clause of the criteria as text, with a leading blank, or "" when
// no criterion is set.  Dates stand between "#" signs exactly as typed.
QString BuildQueryWhere(const QueryCriteria &c);

// The same condition as SQLite SQL: " WHERE ..." with "?" placeholders and
// the values to bind, or an empty text when no criterion is set.  Text
// comparisons ignore letter case; Like uses the Jet wildcards.  Dates are read
// with ParseUserDate and compared with the calendar day of CreateDate.
// Throws db::Error for a date text that cannot be read or an operator code
// outside 0..4 (once reduced modulo 5).
BoundSql BuildQueryWhereSql(const QueryCriteria &c);

// The record source for a folder: "SELECT tblPhotos.* FROM tblPhotos" for the
// root (empty folder code), "SELECT qryPhotos.* FROM qryPhotos" for any other
// folder, followed by the bound WHERE clause.  Throws as BuildQueryWhereSql.
BoundSql RecordSourceFor(const QString &folderCode, const QueryCriteria &c);

// Points the work table ActFolder at a folder: its code and the code's length.
void SetActFolder(db::Database &workDb, const QString &folderCode);

// The core of RefreshRecordSource: builds the new source for the selected
// folder and, for a folder other than the root, points ActFolder at it
// first (on the given work database, or on one opened for the call).
// Returns the source to load; throws db::Error and then changes nothing, so
// the window can keep its previous record set and report the error.
BoundSql PrepareRecordSource(db::Database &workDb, const QString &folderCode, const QueryCriteria &c);
BoundSql PrepareRecordSource(const QString &folderCode, const QueryCriteria &c);
