#include "search.h"

#include "catalogue/helpers.h"
#include "mainwindow/photomodel.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace search {

namespace {

db::Error itemNotFound() { return db::Error(kErrItemNotFound, QStringLiteral("Item not found in this collection.")); }
db::Error typeMismatch()
{
    return db::Error(kErrTypeMismatch, QStringLiteral("Data type mismatch in criteria expression."));
}

// A typed number: whole numbers exactly, others as a double.  False when the
// text is not a number.
bool readNumber(const QString &typed, bool &integral, qint64 &whole, double &number)
{
    const QString t = typed.trimmed();
    bool ok = false;
    whole = t.toLongLong(&ok);
    if (ok) {
        integral = true;
        number = double(whole);
        return true;
    }
    number = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(number))
        return false;
    integral = std::floor(number) == number && std::fabs(number) < 9.2e18;
    whole = integral ? qint64(number) : 0;
    return true;
}

bool numberEquals(const Criterion &c, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
        return c.integral && v.toLongLong() == c.whole;
    case QMetaType::Double:
        return v.toDouble() == c.number;
    default: {
        bool integral = false;
        qint64 whole = 0;
        double number = 0;
        if (!readNumber(v.toString(), integral, whole, number))
            return false;
        return integral && c.integral ? whole == c.whole : number == c.number;
    }
    }
}

// What a row's raw column is compared with.  The Like pattern "*value*" of a
// value without wildcards, in plain ASCII, is matched against ASCII text byte
// by byte with letter case ignored; what it cannot decide goes to jetLike.
class FastText {
public:
    explicit FastText(const Criterion &c) : m_day(c.day.toLatin1())
    {
        if (c.kind != FieldKind::Text || c.pattern.size() < 2)
            return;
        const QString value = c.pattern.mid(1, c.pattern.size() - 2);
        for (const QChar ch : value) {
            const char16_t u = ch.unicode();
            if (u >= 0x80 || u == u'*' || u == u'?' || u == u'#' || u == u'[')
                return;
        }
        m_needle = value.toLatin1().toLower();
        m_usable = true;
    }
    bool usable() const { return m_usable; }

    // 1 match, 0 no match, -1 undecided.  A match found in the bytes is one
    // (matched bytes are ASCII, so never part of a longer character); without
    // one, a text that is not plain ASCII is left to jetLike, since letters
    // beyond ASCII may fold to ASCII ones.
    int match(const unsigned char *text, int n) const
    {
        const int m = int(m_needle.size());
        if (m == 0)
            return 1;
        const auto *needle = reinterpret_cast<const unsigned char *>(m_needle.constData());
        const unsigned char first = needle[0];
        unsigned char high = 0;
        int i = 0;
        for (; i + m <= n; ++i) {
            const unsigned char b = text[i];
            high |= b;
            if (lower(b) != first)
                continue;
            int k = 1;
            while (k < m && lower(text[i + k]) == needle[k])
                ++k;
            if (k == m)
                return 1;
        }
        for (; i < n; ++i)
            high |= text[i];
        return high & 0x80 ? -1 : 0;
    }

    // A date criterion's day as bytes ("yyyy-MM-dd").
    const QByteArray &day() const { return m_day; }

private:
    static unsigned char lower(unsigned char b) { return b >= 'A' && b <= 'Z' ? b + 32 : b; }
    QByteArray m_day;
    QByteArray m_needle;
    bool m_usable = false;
};

// A value as the record set would read it.
QVariant toVariant(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(t, sqlite3_value_bytes(v));
    }
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_value_blob(v));
        return QByteArray(b, sqlite3_value_bytes(v));
    }
    default: return {};
    }
}

// A stored value meets the criterion: the common cases straight from the
// engine's bytes, the rest as Matches() decides.
bool valueMatches(const Criterion &c, const FastText &fast, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return false;
    switch (c.kind) {
    case FieldKind::Text:
        if (fast.usable()) {
            const auto *t = sqlite3_value_text(v);
            const int r = fast.match(t, sqlite3_value_bytes(v));
            if (r >= 0)
                return r == 1;
        }
        break;
    case FieldKind::Date: {
        if (c.day.isEmpty())
            return false;
        const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        bool ascii = true;
        for (int i = 0; i < std::min(n, 10); ++i)
            ascii = ascii && static_cast<unsigned char>(t[i]) < 0x80;
        if (ascii)
            return n >= 10 && std::memcmp(t, fast.day().constData(), 10) == 0;
        break;
    }
    case FieldKind::Number:
        if (type == SQLITE_INTEGER)
            return c.integral && sqlite3_value_int64(v) == c.whole;
        break;
    }
    return Matches(c, toVariant(v));
}

// The position of the first record from position start on that meets the
// criterion, -1 for none.  The set's RowReader reads the records: the engine
// runs the criterion on the rows of its pass (the value never enters SQL
// text), and the records it reads through the set are matched here.
int findFrom(db::RecordSet &rs, int start, const Criterion &c)
{
    const FastText fast(c);
    const int field = rs.fieldIndex(c.field);
    db::RowReader reader(rs, start, {c.field}, c.field,
                         [&](sqlite3_value *v) { return valueMatches(c, fast, v); });
    for (int i = reader.readNext(start); i >= 0; i = reader.readNext(i + 1))
        if (reader.met() == 1 || (!reader.isDeleted() && Matches(c, reader.value(field))))
            return i;
    return -1;
}

// A number searched in the key field: the set knows where that key stands,
// and the base table whether the record still exists.
int findKey(db::RecordSet &rs, int start, const Criterion &c)
{
    if (!c.integral)
        return -1;
    const int p = rs.positionOf({c.whole, rs.bookmarkAt(0).load});
    if (p < start)
        return -1;
    const QVariant exists = rs.connection().scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                                       .arg(db::quotedName(rs.options().baseTable),
                                                            db::quotedName(rs.options().keyColumn)),
                                                   {c.whole});
    return exists.isValid() ? p : -1;
}

}  // namespace

QStringList SearchFieldNames()
{
    QStringList names;
    for (int i = 0; i < mainwin::PhotoModel::kColumnCount; ++i)
        names << mainwin::PhotoModel::columnField(i);
    return names;
}

FieldKind KindOfField(const QString &field)
{
    static const struct {
        const char *name;
        FieldKind kind;
    } kinds[] = {{"PhotoID", FieldKind::Number},
                 {"CreateDate", FieldKind::Date},
                 {"LastModifyDate", FieldKind::Date}};
    for (const auto &k : kinds)
        if (field.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.kind;
    return FieldKind::Text;
}

Criterion BuildCriterion(const db::RecordSet &rs, const QString &field, const QString &value)
{
    const int index = field.isEmpty() ? -1 : rs.fieldIndex(field);
    if (index < 0)
        throw itemNotFound();
    Criterion c;
    c.field = rs.fieldNames().at(index);
    c.kind = KindOfField(c.field);
    const QString bracketed = QLatin1Char('[') + field + QLatin1Char(']');
    switch (c.kind) {
    case FieldKind::Text:
        c.pattern = QLatin1Char('*') + value + QLatin1Char('*');
        c.text = bracketed + QStringLiteral(" LIKE '") + EscapeQuotes(c.pattern) + QLatin1Char('\'');
        break;
    case FieldKind::Date: {
        const QDateTime dt = ParseUserDate(value);
        if (!dt.isValid())
            throw typeMismatch();
        // DateValue() of a stored date has no time of day: a typed time
        // other than midnight meets no record.
        if (dt.time() == QTime(0, 0))
            c.day = dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        c.text = QStringLiteral("DateValue(") + bracketed + QStringLiteral(") = #") + value + QLatin1Char('#');
        break;
    }
    case FieldKind::Number:
        if (!readNumber(value, c.integral, c.whole, c.number))
            throw typeMismatch();
        c.text = bracketed + QStringLiteral(" = ") + value;
        break;
    }
    return c;
}

bool Matches(const Criterion &c, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (c.kind) {
    case FieldKind::Text: return db::jetLike(c.pattern, value.toString());
    case FieldKind::Date: return !c.day.isEmpty() && value.toString().left(10) == c.day;
    case FieldKind::Number: return numberEquals(c, value);
    }
    return false;
}

bool FindRecord(db::RecordSet &rs, const Criterion &c, Direction direction, ReadPath path)
{
    if (rs.recordCount() == 0)
        return false;
    int start = 0;
    bool bySet = path == ReadPath::ByKey;
    if (direction == Direction::Next) {
        if (rs.hasCurrent()) {
            start = rs.absolutePosition() + 1;
        } else if (!rs.bof()) {
            if (rs.eof())
                return false;
            // Standing on a record just deleted: the set knows which record
            // follows it.
            bySet = true;
        }
    }
    if (bySet) {
        const int index = rs.fieldIndex(c.field);
        const auto meets = [&](const db::Row &r) { return Matches(c, r.value(index)); };
        return direction == Direction::First ? rs.findFirst(meets) : rs.findNext(meets);
    }
    const int p = c.kind == FieldKind::Number && path == ReadPath::Auto
                          && c.field.compare(rs.options().keyColumn, Qt::CaseInsensitive) == 0
                      ? findKey(rs, start, c)
                      : findFrom(rs, start, c);
    if (p < 0)
        return false;
    rs.setAbsolutePosition(p);
    return true;
}

}  // namespace search
