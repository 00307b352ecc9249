#include "query.h"

#include "catalogue/helpers.h"
#include "catalogue/workdb.h"
#include "platform/db.h"

#include <QDateTime>

namespace {

// Both operators point the same way: both "<"/"<=" or both ">"/">=".
bool sameDirection(int code0, int code1)
{
    const bool less0 = code0 == 1 || code0 == 2, less1 = code1 == 1 || code1 == 2;
    const bool more0 = code0 == 3 || code0 == 4, more1 = code1 == 3 || code1 == 4;
    return (less0 && less1) || (more0 && more1);
}

QString joiner(int code0, int code1)
{
    return sameDirection(code0, code1) ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
}

// The typed date as it compares with DateValue(CreateDate), the calendar day
// "yyyy-MM-dd": a date alone (or at midnight) is that day; a date with a
// time of day sorts after the day itself, as it did in the old engine.
QString boundDate(const QString &typed)
{
    const QDateTime dt = ParseUserDate(typed);
    if (!dt.isValid())
        throw db::Error(-1, QStringLiteral("Invalid date value: %1").arg(typed));
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return db::toDbDate(dt);
}

QString checkedOperator(int code)
{
    const QString op = OperatorText(code);
    if (op.isEmpty())
        throw db::Error(-1, QStringLiteral("Invalid comparison code: %1").arg(code));
    return op;
}

}  // namespace

void ClearQuery(QueryCriteria &c)
{
    c.qCrtDate0.clear();
    c.qCrtDate1.clear();
    c.qCmpDate0 = 0;
    c.qCmpDate1 = 0;
    c.qImage.clear();
    c.qTitle.clear();
    c.qDescription.clear();
    c.qMadeBy.clear();
}

QString BuildQueryWhere(const QueryCriteria &c)
{
    int cmp0 = c.qCmpDate0, cmp1 = c.qCmpDate1;
    QString w;
    if (!c.qImage.isEmpty())
        w += QStringLiteral(" AND ImageType = '") + EscapeQuotes(c.qImage) + QLatin1Char('\'');
    if (!c.qTitle.isEmpty())
        w += QStringLiteral(" AND Title Like '*") + EscapeQuotes(c.qTitle) + QStringLiteral("*'");
    if (!c.qDescription.isEmpty())
        w += QStringLiteral(" AND Description Like '*") + EscapeQuotes(c.qDescription) + QStringLiteral("*'");
    if (!c.qMadeBy.isEmpty())
        w += QStringLiteral(" AND MadeBy = '") + EscapeQuotes(c.qMadeBy) + QLatin1Char('\'');
    if (!c.qCrtDate0.isEmpty()) {
        w += QStringLiteral(" AND (#") + c.qCrtDate0 + QStringLiteral("# ") + OperatorText(cmp0)
             + QStringLiteral(" DateValue(CreateDate)");
        if (!c.qCrtDate1.isEmpty()) {
            const QString op1 = OperatorText(cmp1);
            w += joiner(cmp0, cmp1) + QStringLiteral("DateValue(CreateDate) ") + op1 + QStringLiteral(" #")
                 + c.qCrtDate1 + QStringLiteral("#)");
        } else {
            w += QLatin1Char(')');
        }
    } else if (!c.qCrtDate1.isEmpty()) {
        w += QStringLiteral(" AND DateValue(CreateDate) ") + OperatorText(cmp1) + QStringLiteral(" #") + c.qCrtDate1
             + QLatin1Char('#');
    }
    return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.mid(5);
}

BoundSql BuildQueryWhereSql(const QueryCriteria &c)
{
    BoundSql r;
    QString w;
    if (!c.qImage.isEmpty()) {
        w += QStringLiteral(" AND ImageType = ? COLLATE JET");
        r.params << c.qImage;
    }
    if (!c.qTitle.isEmpty()) {
        w += QStringLiteral(" AND Title LIKE ?");
        r.params << QStringLiteral("*") + c.qTitle + QStringLiteral("*");
    }
    if (!c.qDescription.isEmpty()) {
        w += QStringLiteral(" AND Description LIKE ?");
        r.params << QStringLiteral("*") + c.qDescription + QStringLiteral("*");
    }
    if (!c.qMadeBy.isEmpty()) {
        w += QStringLiteral(" AND MadeBy = ? COLLATE JET");
        r.params << c.qMadeBy;
    }
    if (!c.qCrtDate0.isEmpty()) {
        w += QStringLiteral(" AND (? ") + checkedOperator(c.qCmpDate0) + QStringLiteral(" DateValue(CreateDate)");
        r.params << boundDate(c.qCrtDate0);
        if (!c.qCrtDate1.isEmpty()) {
            int cmp0 = c.qCmpDate0, cmp1 = c.qCmpDate1;
            OperatorText(cmp0);
            OperatorText(cmp1);
            w += joiner(cmp0, cmp1) + QStringLiteral("DateValue(CreateDate) ") + checkedOperator(c.qCmpDate1)
                 + QStringLiteral(" ?)");
            r.params << boundDate(c.qCrtDate1);
        } else {
            w += QLatin1Char(')');
        }
    } else if (!c.qCrtDate1.isEmpty()) {
        w += QStringLiteral(" AND DateValue(CreateDate) ") + checkedOperator(c.qCmpDate1) + QStringLiteral(" ?");
        r.params << boundDate(c.qCrtDate1);
    }
    if (!w.isEmpty())
        r.sql = QStringLiteral(" WHERE ") + w.mid(5);
    return r;
}

BoundSql RecordSourceFor(const QString &folderCode, const QueryCriteria &c)
{
    BoundSql where = BuildQueryWhereSql(c);
    const QString base = folderCode.isEmpty() ? QStringLiteral("SELECT tblPhotos.* FROM tblPhotos")
                                              : QStringLiteral("SELECT qryPhotos.* FROM qryPhotos");
    return {base + where.sql, where.params};
}

void SetActFolder(db::Database &workDb, const QString &folderCode)
{
    workDb.execute(QStringLiteral("UPDATE ActFolder SET IDNo = ?, Length = ?"),
                   {folderCode, qlonglong(folderCode.size())});
}

BoundSql PrepareRecordSource(db::Database &workDb, const QString &folderCode, const QueryCriteria &c)
{
    BoundSql source = RecordSourceFor(folderCode, c);  // a bad criterion fails before anything changes
    if (!folderCode.isEmpty())
        SetActFolder(workDb, folderCode);
    return source;
}

BoundSql PrepareRecordSource(const QString &folderCode, const QueryCriteria &c)
{
    if (folderCode.isEmpty())
        return RecordSourceFor(folderCode, c);
    db::Database d = catalogue::openWorkDb();
    return PrepareRecordSource(d, folderCode, c);
}
