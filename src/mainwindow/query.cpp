#include "query.h"

#include "catalogue/helpers.h"
#include "catalogue/workdb.h"
#include "platform/db.h"

#include <QDateTime>

#include <functional>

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

// How one form of the clause writes the criteria's values and operators.
// Each writer returns what stands in the clause for the value; the bound form
// collects the values to bind as it goes.
struct WhereForm {
    std::function<QString(const QString &)> text;     // compared whole, letter case aside
    std::function<QString(const QString &)> pattern;  // a Like pattern
    std::function<QString(const QString &)> date;     // a typed date
    std::function<QString(int)> op;                   // a comparison code
    QString like;                                     // the Like keyword
};

// The criteria in clause order, each only when set; " WHERE ..." or "".
QString buildWhere(const QueryCriteria &c, const WhereForm &f)
{
    QString w;
    if (!c.qImage.isEmpty())
        w += QStringLiteral(" AND ImageType = ") + f.text(c.qImage);
    if (!c.qTitle.isEmpty())
        w += QStringLiteral(" AND Title ") + f.like + QLatin1Char(' ')
             + f.pattern(QLatin1Char('*') + c.qTitle + QLatin1Char('*'));
    if (!c.qDescription.isEmpty())
        w += QStringLiteral(" AND Description ") + f.like + QLatin1Char(' ')
             + f.pattern(QLatin1Char('*') + c.qDescription + QLatin1Char('*'));
    if (!c.qMadeBy.isEmpty())
        w += QStringLiteral(" AND MadeBy = ") + f.text(c.qMadeBy);
    if (!c.qCrtDate0.isEmpty()) {
        // One writer call per statement: the bound values keep their order.
        const QString op0 = f.op(c.qCmpDate0);
        const QString date0 = f.date(c.qCrtDate0);
        w += QStringLiteral(" AND (") + date0 + QLatin1Char(' ') + op0 + QStringLiteral(" DateValue(CreateDate)");
        if (!c.qCrtDate1.isEmpty()) {
            int cmp0 = c.qCmpDate0, cmp1 = c.qCmpDate1;
            OperatorText(cmp0);
            OperatorText(cmp1);
            const QString op1 = f.op(c.qCmpDate1);
            const QString date1 = f.date(c.qCrtDate1);
            w += joiner(cmp0, cmp1) + QStringLiteral("DateValue(CreateDate) ") + op1 + QLatin1Char(' ') + date1
                 + QLatin1Char(')');
        } else {
            w += QLatin1Char(')');
        }
    } else if (!c.qCrtDate1.isEmpty()) {
        const QString op1 = f.op(c.qCmpDate1);
        const QString date1 = f.date(c.qCrtDate1);
        w += QStringLiteral(" AND DateValue(CreateDate) ") + op1 + QLatin1Char(' ') + date1;
    }
    return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.mid(5);
}

QString quoted(const QString &text) { return QLatin1Char('\'') + EscapeQuotes(text) + QLatin1Char('\''); }

}  // namespace

void ClearQuery(QueryCriteria &c) { c = QueryCriteria(); }

QString BuildQueryWhere(const QueryCriteria &c)
{
    return buildWhere(c, {.text = quoted,
                          .pattern = quoted,
                          .date = [](const QString &typed) { return QLatin1Char('#') + typed + QLatin1Char('#'); },
                          .op = [](int code) { return OperatorText(code); },
                          .like = QStringLiteral("Like")});
}

BoundSql BuildQueryWhereSql(const QueryCriteria &c)
{
    BoundSql r;
    auto bind = [&r](const QVariant &value) {
        r.params << value;
        return QStringLiteral("?");
    };
    r.sql = buildWhere(c, {.text = [&](const QString &text) { return bind(text) + QStringLiteral(" COLLATE JET"); },
                           .pattern = bind,
                           .date = [&](const QString &typed) { return bind(boundDate(typed)); },
                           .op = checkedOperator,
                           .like = QStringLiteral("LIKE")});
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
