/*
 * Implements a keyset record set over SQLite. loadKeys runs the source once to collect its integer
 * keys in ascending order and prepares two readers on the base table, one for a chunk of keys and
 * one for a single key. Moving only changes m_pos, with m_onDeleted marking the place of a record
 * just deleted. current() reads its record afresh once per move, while rowAt() and the finds go
 * through an LRU cache of chunk-sized pages. Editing fills m_buffer, and update() writes only the
 * fields flagged in m_changed. RowReader walks positions through a second, key-ordered pass over
 * the source and falls back to the set's fetchOne whenever the pass cannot answer, including after
 * the set's load or key count changes.
 */
#include "recordset.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <limits>

namespace db {

namespace detail {
// The source's column names in order, plus the key column's index. Rows share it through a
// shared_ptr, so a row keeps its names after the set reloads.
struct Fields {
    QStringList names;
    // Stays -1 until loadKeys finds a column that matches Options::keyColumn, ignoring case;
    // loadKeys throws before it publishes a Fields still holding -1.
    int keyIndex = -1;
};
}  // namespace detail

QString quotedName(const QString &name)
{
    QString n = name;
    // Embedded quotes are doubled, so a name like a"b becomes "a""b" and cannot end the identifier
    // early.
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// n of 0 or less gives an empty string; n = 3 gives "?, ?, ?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1String(", "));
}

namespace {

// Shared by every set in the process. Each successful load takes the next value starting at 1, so
// bookmarks from an earlier load or another set do not match, and 0 stays free to mean "no
// bookmark".
std::atomic<quint64> gLoadSerial{0};

// Resets a statement (releasing its read lock) on every way out.
struct ResetOnExit {
    Statement &st;
    ~ResetOnExit() { st.reset(); }
};

// The source is later wrapped as "(sql\n)" in a subquery, where a trailing semicolon would not
// parse; for example "SELECT * FROM t ; ;" becomes "SELECT * FROM t".
QString withoutTrailingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

// The values of the statement's current row, first cols columns.
QVariantList rowValues(const Statement &st, int cols)
{
    QVariantList values;
    values.reserve(cols);
    for (int c = 0; c < cols; ++c)
        values << st.value(c);
    return values;
}

Error noCurrentRecord() { return Error(-1, QStringLiteral("No current record.")); }
Error recordIsDeleted() { return Error(-1, QStringLiteral("Record is deleted.")); }

}  // namespace

// --------------------------------------------------------------------- Row

int Row::count() const { return m_fields ? int(m_fields->names.size()) : 0; }

QString Row::name(int i) const
{
    return m_fields && i >= 0 && i < m_fields->names.size() ? m_fields->names.at(i) : QString();
}

// A linear search that ignores case; when two columns differ only in case, the first one wins.
int Row::indexOf(const QString &field) const
{
    if (!m_fields)
        return -1;
    const QStringList &names = m_fields->names;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(int i) const
{
    return i >= 0 && i < m_values.size() ? m_values.at(i) : QVariant();
}

// A default Row has no fields and returns NULL here; only a Row that has fields throws for an
// unknown name.
QVariant Row::value(const QString &field) const
{
    if (!m_fields)
        return {};
    const int i = indexOf(field);
    if (i < 0)
        throw Error(-1, QStringLiteral("Field '%1' is not in the record set.").arg(field));
    return value(i);
}

// --------------------------------------------------------------- RecordSet

RecordSet::RecordSet(Database connection, QObject *parent) : RecordSet(std::move(connection), Options(), parent) {}

RecordSet::RecordSet(Database connection, Options options, QObject *parent)
    : QObject(parent), m_db(std::move(connection)), m_opt(std::move(options))
{
    // chunkSize is both the number of IN placeholders and the page size; for example 0 becomes 1
    // and 1000 becomes 500.
    m_opt.chunkSize = std::clamp(m_opt.chunkSize, 1, 500);
    m_opt.cachePages = std::max(m_opt.cachePages, 2);
}

RecordSet::~RecordSet() = default;

QStringList RecordSet::fieldNames() const { return m_fields ? m_fields->names : QStringList(); }
int RecordSet::fieldCount() const { return m_fields ? int(m_fields->names.size()) : 0; }

// Borrows Row::indexOf by handing it the set's fields on a throwaway Row.
int RecordSet::fieldIndex(const QString &field) const
{
    Row r;
    r.m_fields = m_fields;
    return r.indexOf(field);
}

// ------------------------------------------------------------------ source

void RecordSet::setSource(const QString &sql, const QVariantList &params)
{
    loadKeys(withoutTrailingSemicolons(sql), params);
}

// m_sql was already stripped of semicolons when setSource stored it.
void RecordSet::requery() { loadKeys(m_sql, m_params); }

// Everything is built in locals first. A throw from prepare, a non-integer key or a missing key
// column leaves every member as it was, because the members are only assigned once all steps have
// succeeded.
void RecordSet::loadKeys(const QString &sql, const QVariantList &params)
{
    // Starts from the current fields, so when the column names are unchanged the existing shared
    // Fields object stays in use.
    std::shared_ptr<const detail::Fields> fields = m_fields;
    std::vector<qint64> keys;
    Statement fetchChunk;
    Statement fetchOne;

    if (!sql.isEmpty()) {
        // The source's columns, in its order.
        auto f = std::make_shared<detail::Fields>();
        {
            // Only prepared to learn the column names; it is never stepped, and its scope ends
            // before the key query runs.
            Statement src = m_db.prepare(sql);
            const int n = src.columnCount();
            if (n == 0)
                throw Error(-1, QStringLiteral("The record source returns no fields."));
            for (int i = 0; i < n; ++i) {
                f->names << src.columnName(i);
                if (f->keyIndex < 0 && f->names.last().compare(m_opt.keyColumn, Qt::CaseInsensitive) == 0)
                    f->keyIndex = i;
            }
        }
        if (f->keyIndex < 0)
            throw Error(-1, QStringLiteral("The record source has no field '%1'.").arg(m_opt.keyColumn));
        const QString key = quotedName(f->names.at(f->keyIndex));

        // The keys, ascending.
        Statement st = m_db.prepare(QStringLiteral("SELECT %1 FROM (%2\n) ORDER BY 1").arg(key, sql));
        {
            // Resets st even when the type check below throws in the middle of the loop.
            ResetOnExit guard{st};
            st.bindAll(params);
            sqlite3_stmt *h = st.handle();
            while (st.step()) {
                switch (sqlite3_column_type(h, 0)) {
                case SQLITE_INTEGER: keys.push_back(sqlite3_column_int64(h, 0)); break;
                // A record with a NULL key gets no position.
                case SQLITE_NULL: break;
                default:
                    throw Error(-1, QStringLiteral("The key field '%1' must hold whole numbers.").arg(m_opt.keyColumn));
                }
            }
        }
        // The keys are already sorted, so unique drops repeats: a join that returns key 7 twice
        // turns [3,7,7,9] into [3,7,9], and each key keeps one position.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

        // Row readers on the base table.
        QStringList cols;
        for (const QString &c : f->names)
            cols << quotedName(c);
        // Rows are read from the base table by key rather than through the source. The column list
        // keeps the source's order, so the values line up with f->names.
        const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ").arg(cols.join(QLatin1String(", ")),
                                                                                quotedName(m_opt.baseTable), key);
        // The chunk statement always has chunkSize placeholders; fetch binds NULL to the ones it
        // does not use, and an IN comparison with NULL matches no row.
        fetchChunk = m_db.prepare(select + QStringLiteral("IN (%1)").arg(placeholders(m_opt.chunkSize)));
        fetchOne = m_db.prepare(select + QStringLiteral("= ?"));

        if (!m_fields || m_fields->names != f->names)
            fields = std::move(f);
    } else {
        // An empty source clears the fields, keys and statements, which leaves the set at both BOF
        // and EOF.
        fields.reset();
    }

    // Nothing has failed: take the new load.
    dropEdit();
    m_sql = sql;
    m_params = params;
    m_fields = std::move(fields);
    m_keys = std::move(keys);
    // Every loaded key is sorted; only keys appended later by update() fall outside [0,
    // m_sortedCount).
    m_sortedCount = int(m_keys.size());
    m_fetchChunk = std::move(fetchChunk);
    m_fetchOne = std::move(fetchOne);
    // A new serial makes every bookmark from an earlier load stale.
    m_load = ++gLoadSerial;
    m_lastModified = {};
    m_noMatch = false;
    clearCache();
    m_onDeleted = false;
    // Stands on the first record, or at -1 when there is none.
    m_pos = m_keys.empty() ? -1 : 0;
    m_currentFresh = false;
    emit reloaded();
    emit repositioned();
}

// -------------------------------------------------------------- navigation

bool RecordSet::bof() const { return m_keys.empty() || (!m_onDeleted && m_pos < 0); }

bool RecordSet::eof() const { return m_keys.empty() || (!m_onDeleted && m_pos >= recordCount()); }

bool RecordSet::hasCurrent() const { return !m_onDeleted && m_pos >= 0 && m_pos < recordCount(); }

// A normal position is clamped to -1..n, and to -1 in an empty set; a deleted spot is clamped to
// 0..n. For example, with n = 5, pos 9 becomes 5 (EOF) and pos -3 becomes -1 (BOF). The record is
// only marked stale and the signal only sent when the place actually changes.
void RecordSet::goTo(int pos, bool deleted)
{
    const int n = recordCount();
    if (deleted)
        pos = std::clamp(pos, 0, n);
    else
        pos = n == 0 ? -1 : std::clamp(pos, -1, n);
    // Any move, even to the same place, drops the edit buffer without writing it.
    if (m_editMode != EditNone)
        dropEdit();
    const bool changed = pos != m_pos || deleted != m_onDeleted;
    m_pos = pos;
    m_onDeleted = deleted;
    if (changed) {
        m_currentFresh = false;
        emit repositioned();
    }
}

void RecordSet::moveFirst() { goTo(0); }

// In an empty set this is goTo(-1), which stays at -1.
void RecordSet::moveLast() { goTo(recordCount() - 1); }

void RecordSet::moveNext()
{
    // After a delete, m_pos already names the following record. goTo clears m_onDeleted and stands
    // on it, or at EOF (n) when the deleted record was the last.
    if (m_onDeleted)
        goTo(m_pos);  // the record after the deleted one, or EOF
    else if (m_pos < recordCount())
        goTo(m_pos + 1);
}

void RecordSet::movePrevious()
{
    // From a deleted spot, m_pos - 1 is the record before the deleted one; at BOF nothing happens.
    if (m_onDeleted || m_pos >= 0)
        goTo(m_pos - 1);
}

void RecordSet::move(int rows)
{
    // move(0) rereads the record: it drops any edit and marks the current record stale, so the
    // next current() fetches it again, but no signal is sent.
    if (rows == 0) {
        dropEdit();
        m_currentFresh = false;
        return;
    }
    // Computed in 64 bits so that m_pos plus a huge rows value cannot overflow int before the
    // clamp.
    qint64 target = m_pos;
    // For example, after deleting the record at 4, m_pos is 4; move(1) lands on 4, the record
    // after the deleted one, and move(-1) lands on 3.
    if (m_onDeleted && rows > 0)
        target -= 1;  // m_pos already stands on the record after the deleted one
    target += rows;
    goTo(int(std::clamp<qint64>(target, -1, recordCount())));
}

int RecordSet::absolutePosition() const { return hasCurrent() ? m_pos : -1; }

bool RecordSet::setAbsolutePosition(int position)
{
    if (position < 0 || position >= recordCount())
        return false;
    goTo(position);
    return true;
}

// --------------------------------------------------------------- bookmarks

Bookmark RecordSet::bookmark() const { return bookmarkAt(absolutePosition()); }

Bookmark RecordSet::bookmarkAt(int position) const
{
    if (position < 0 || position >= recordCount())
        return {};
    return {m_keys[size_t(position)], m_load};
}

// The sorted prefix is searched by binary search and the appended tail by a linear scan. With keys
// [2,5,9,4] and m_sortedCount 3, key 4 misses lower_bound over [2,5,9] and is found at position 3
// by find.
int RecordSet::positionOf(const Bookmark &b) const
{
    if (!b.isValid() || b.load != m_load)
        return -1;
    const auto sortedEnd = m_keys.begin() + m_sortedCount;
    const auto it = std::lower_bound(m_keys.begin(), sortedEnd, b.key);
    if (it != sortedEnd && *it == b.key)
        return int(it - m_keys.begin());
    const auto tail = std::find(sortedEnd, m_keys.end(), b.key);
    return tail != m_keys.end() ? int(tail - m_keys.begin()) : -1;
}

void RecordSet::setBookmark(const Bookmark &b)
{
    const int p = positionOf(b);
    // Throws before goTo, so the current record and any edit stay as they were.
    if (p < 0)
        throw Error(-1, QStringLiteral("Not a valid bookmark."));
    goTo(p);
}

// ------------------------------------------------------------------ values

Row RecordSet::emptyRow() const
{
    // Has fields but no values, so isValid() is false.
    Row r;
    r.m_fields = m_fields;
    return r;
}

// The deleted form indexes m_fields->keyIndex, so it needs a loaded source; all callers run only
// when keys exist.
Row RecordSet::makeRow(qint64 key, const QVariantList *values) const
{
    Row r = emptyRow();
    r.m_key = key;
    if (values) {
        r.m_values = *values;
    } else {
        r.m_deleted = true;
        r.m_values = QVariantList(fieldCount());
        r.m_values[m_fields->keyIndex] = key;
    }
    return r;
}

// Reads up to chunkSize keys with a single query. Results are collected by key because IN returns
// rows in the engine's order and leaves out keys no longer in the table; those keys come back as
// deleted rows, in the caller's order.
std::vector<Row> RecordSet::fetch(const qint64 *keys, int n) const
{
    QHash<qint64, QVariantList> found;
    found.reserve(n);
    {
        ResetOnExit guard{m_fetchChunk};
        // Every placeholder is bound on each call, so keys bound for an earlier, larger chunk
        // cannot match again.
        for (int i = 0; i < m_opt.chunkSize; ++i)
            m_fetchChunk.bind(i + 1, i < n ? QVariant(keys[i]) : QVariant());
        while (m_fetchChunk.step()) {
            QVariantList values = rowValues(m_fetchChunk, fieldCount());
            // The key is read back from the key column, which sits at keyIndex because the select
            // list follows f->names.
            const qint64 key = values.at(m_fields->keyIndex).toLongLong();
            found.insert(key, std::move(values));
        }
    }
    std::vector<Row> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto it = found.constFind(keys[i]);
        rows.push_back(makeRow(keys[i], it != found.constEnd() ? &it.value() : nullptr));
    }
    return rows;
}

Row RecordSet::fetchOne(qint64 key) const
{
    ResetOnExit guard{m_fetchOne};
    m_fetchOne.bind(1, key);
    // No row means the record is gone from the base table, and it reads as deleted.
    if (!m_fetchOne.step())
        return makeRow(key, nullptr);
    const QVariantList values = rowValues(m_fetchOne, fieldCount());
    return makeRow(key, &values);
}

void RecordSet::clearCache()
{
    m_pages.clear();
    m_lru.clear();
    // The fresh copy of the current record goes too, so the next current() reads it again.
    m_currentFresh = false;
}

// page = position / chunkSize; for chunk 64, position 130 is index 2 of page 2, which holds rows
// 128..191, and with 150 records that page holds 22 rows. A hit moves the page to the front of
// m_lru; a miss fetches the page, puts it at the front and evicts from the back. The returned
// reference is only valid until the cache next changes.
const Row &RecordSet::cachedRow(int position) const
{
    const int chunk = m_opt.chunkSize;
    const int page = position / chunk;
    auto it = m_pages.find(page);
    if (it != m_pages.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second.lru);
    } else {
        const int first = page * chunk;
        const int n = std::min(chunk, recordCount() - first);
        Page p;
        p.rows = fetch(m_keys.data() + first, n);
        m_lru.push_front(page);
        p.lru = m_lru.begin();
        it = m_pages.emplace(page, std::move(p)).first;
        while (int(m_lru.size()) > m_opt.cachePages) {
            m_pages.erase(m_lru.back());
            m_lru.pop_back();
        }
    }
    return it->second.rows[size_t(position - page * chunk)];
}

Row RecordSet::rowAt(int position) const
{
    if (position < 0 || position >= recordCount())
        return emptyRow();
    // Gives views the same copy that current() read, instead of a possibly older cached one.
    if (position == m_pos && m_currentFresh && !m_onDeleted)
        return m_currentRow;
    return cachedRow(position);
}

Row RecordSet::current() const
{
    // While editing, the buffer is the record, including values set but not yet written.
    if (m_editMode != EditNone)
        return m_buffer;
    if (!hasCurrent())
        return emptyRow();
    if (!m_currentFresh) {
        m_currentRow = fetchOne(m_keys[size_t(m_pos)]);
        m_currentFresh = true;
        // Let views see what the current record read.
        const auto it = m_pages.find(m_pos / m_opt.chunkSize);
        if (it != m_pages.end())
            it->second.rows[size_t(m_pos % m_opt.chunkSize)] = m_currentRow;
    }
    return m_currentRow;
}

// -------------------------------------------------------------------- find

bool RecordSet::findFrom(int start, int step, const Predicate &p)
{
    // A search reads every page it passes afresh, so it sees what others
    // changed or deleted since the page was cached.
    const int n = recordCount();
    // -1 matches no page, so the page of the first position visited is always dropped and read
    // afresh.
    int page = -1;
    for (int i = start; i >= 0 && i < n; i += step) {
        // On entering each new page, the cached copy is dropped so cachedRow refetches it; for
        // example, with chunk 64 and start 70, page 1 is dropped at i = 70 and page 2 at i = 128.
        if (i / m_opt.chunkSize != page) {
            page = i / m_opt.chunkSize;
            const auto it = m_pages.find(page);
            if (it != m_pages.end()) {
                m_lru.erase(it->second.lru);
                m_pages.erase(it);
            }
        }
        // The reference is used before the next cachedRow call can evict its page.
        const Row &r = cachedRow(i);
        if (!r.isDeleted() && p(r)) {
            m_noMatch = false;
            goTo(i);
            return true;
        }
    }
    // Without a match goTo is not called, so the position and any edit stay; the pages passed over
    // stay cached, freshly read.
    m_noMatch = true;
    return false;
}

bool RecordSet::findFirst(const Predicate &p) { return findFrom(0, 1, p); }

// An empty set starts at -1, so the loop does not run and there is no match.
bool RecordSet::findLast(const Predicate &p) { return findFrom(recordCount() - 1, -1, p); }

// After a delete, m_pos already names the following record, so the search starts there; from BOF
// (-1) it starts at 0.
bool RecordSet::findNext(const Predicate &p) { return findFrom(m_onDeleted ? m_pos : m_pos + 1, 1, p); }

// From EOF (m_pos = n) this starts at n - 1; from a deleted spot, at the record before the deleted
// one.
bool RecordSet::findPrevious(const Predicate &p) { return findFrom(m_pos - 1, -1, p); }

// ----------------------------------------------------------------- editing

void RecordSet::dropEdit()
{
    m_editMode = EditNone;
    m_buffer = Row();
    m_changed.clear();
}

void RecordSet::requireEditing() const
{
    if (m_editMode == EditNone)
        throw Error(-1, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
}

int RecordSet::resolveField(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(-1, QStringLiteral("Field '%1' is not in the record set.").arg(field));
    return i;
}

void RecordSet::edit()
{
    if (!hasCurrent())
        throw noCurrentRecord();
    // The old edit is dropped first, so current() does not return the buffer, and the copy is
    // marked stale so the record is read afresh before editing starts.
    dropEdit();
    m_currentFresh = false;
    const Row r = current();
    // A record removed by someone else throws, and the edit mode stays EditNone.
    if (r.isDeleted())
        throw recordIsDeleted();
    m_buffer = r;
    // Flags which fields setValue touches; update() writes only those.
    m_changed.assign(size_t(fieldCount()), false);
    m_editMode = EditInProgress;
}

void RecordSet::addNew()
{
    if (!m_fields)
        throw Error(-1, QStringLiteral("The record set has no record source."));
    dropEdit();
    // All fields start NULL, with key 0; update() does not use m_key when adding.
    m_buffer = emptyRow();
    m_buffer.m_values = QVariantList(fieldCount());
    m_changed.assign(size_t(fieldCount()), false);
    m_editMode = EditAdd;
}

void RecordSet::setValue(const QString &field, const QVariant &v)
{
    requireEditing();
    setValue(resolveField(field), v);
}

void RecordSet::setValue(int i, const QVariant &v)
{
    requireEditing();
    if (i < 0 || i >= fieldCount())
        throw Error(-1, QStringLiteral("Field %1 is not in the record set.").arg(i));
    // Setting the same key value is allowed and marks the field changed; a different value is
    // refused. The comparison uses QVariant's operator!=.
    if (m_editMode == EditInProgress && i == m_fields->keyIndex && v != m_buffer.m_values.at(i))
        throw Error(-1, QStringLiteral("The key of an existing record cannot be changed."));
    m_buffer.m_values[i] = v;
    m_changed[size_t(i)] = true;
}

void RecordSet::update()
{
    requireEditing();
    const QString table = quotedName(m_opt.baseTable);
    const QString keyCol = quotedName(m_fields->names.at(m_fields->keyIndex));
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_changed[size_t(i)]) {
            cols << quotedName(m_fields->names.at(i));
            values << m_buffer.m_values.at(i);
        }
    }

    if (m_editMode == EditInProgress) {
        const qint64 key = m_buffer.m_key;
        // Nothing changed: only checks that the record still exists, taking an invalid scalar
        // result as no row.
        if (cols.isEmpty()) {
            if (!m_db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, keyCol), {key}).isValid())
                throw recordIsDeleted();
        } else {
            QStringList sets;
            for (const QString &c : cols)
                sets << c + QStringLiteral(" = ?");
            // The key is bound last, matching the WHERE placeholder after the SET placeholders.
            values << key;
            const int n = m_db.execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QLatin1String(", ")), keyCol),
                values);
            // No row was updated, so the record was removed by someone else.
            if (n == 0)
                throw recordIsDeleted();
        }
        m_lastModified = {key, m_load};
    } else {
        if (cols.isEmpty()) {
            // No field was set, so the table's defaults fill the row.
            m_db.execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
        } else {
            m_db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, cols.join(QLatin1String(", ")), placeholders(int(cols.size()))),
                         values);
        }
        // The key is read back through the rowid of the row just inserted on this connection,
        // because the key column may be a different column.
        const QVariant k =
            m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(keyCol, table), {m_db.lastInsertRowId()});
        const qint64 key = k.toLongLong();
        // A dynaset shows its added records at its end until the next requery.
        const Bookmark b{key, m_load};
        // The key is appended only when this load does not already hold it. An invalid k appends
        // nothing and leaves lastModified invalid.
        if (k.isValid() && positionOf(b) < 0) {
            const int oldCount = recordCount();
            // The prefix grows only while it covers every key and the new key exceeds the last
            // one. With [3,7] and m_sortedCount 2, adding 9 makes it 3; adding 5 keeps it at 2,
            // and 5 is then found by linear search.
            const bool sorted = m_sortedCount == oldCount && (oldCount == 0 || m_keys.back() < key);
            m_keys.push_back(key);
            // RowReader compares this counter to know that its pass no longer matches the keys.
            ++m_keyChanges;
            if (sorted)
                ++m_sortedCount;
            // At EOF with 5 records m_pos is 5, which would now name the new record, so it becomes
            // 6.
            if (!m_onDeleted && m_pos == oldCount && oldCount > 0)
                m_pos = recordCount();  // stays after the last record
        }
        m_lastModified = k.isValid() ? b : Bookmark();
    }
    // Reached only after every write has succeeded; a throw above leaves the edit in progress.
    dropEdit();
    clearCache();
    emit rowsChanged();
}

void RecordSet::cancelUpdate()
{
    requireEditing();
    dropEdit();
}

void RecordSet::deleteRecord()
{
    if (m_editMode == EditAdd)
        throw Error(-1, QStringLiteral("Delete is not possible while a new record is being added."));
    if (!hasCurrent())
        throw noCurrentRecord();
    dropEdit();
    // The key comes from the key list rather than from a read row, so no fetch is needed first.
    const qint64 key = m_keys[size_t(m_pos)];
    const int n = m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                   .arg(quotedName(m_opt.baseTable), quotedName(m_fields->names.at(m_fields->keyIndex))),
                               {key});
    // No row was deleted, so someone else removed the record first.
    if (n == 0)
        throw recordIsDeleted();
    m_keys.erase(m_keys.begin() + m_pos);
    ++m_keyChanges;
    // Keeps [0, m_sortedCount) covering exactly the sorted keys after the erase shifts the tail
    // down.
    if (m_pos < m_sortedCount)
        --m_sortedCount;
    clearCache();
    m_onDeleted = true;  // m_pos now names the record after the deleted one
    emit rowsChanged();
    emit repositioned();
}

// --------------------------------------------------------------- RowReader

// The value test as an SQL function of one reader.  The engine calls it with
// each row's key and tested value; it notes which of the set's positions the
// source still holds (so a position the pass passes over is known not to
// meet the test, not to be gone) and answers the test.
struct RowReader::Engine {
    sqlite3 *db = nullptr;
    QByteArray name;
    const ValueTest *test = nullptr;
    const qint64 *keys = nullptr;  // the set's ordered keys, as they stand for the pass
    // Only the sorted prefix is tracked; keys appended out of order never count as seen.
    int sorted = 0;
    // 1 where the function saw that position's key while the pass ran.
    std::vector<char> inSource;    // by position
    int hint = 0;                  // where the next key is likely to stand

    // Pass rows arrive in ascending key order, so the next key usually stands at hint. Otherwise
    // it is found by binary search, and a key the set does not hold is ignored. For example, with
    // keys [2,5,9], hint 1 and key 5, p = 1 at once and hint becomes 2.
    void note(qint64 key)
    {
        int p = hint;
        if (p >= sorted || keys[p] != key) {
            const qint64 *it = std::lower_bound(keys, keys + sorted, key);
            p = it != keys + sorted && *it == key ? int(it - keys) : -1;
        }
        if (p >= 0) {
            inSource[size_t(p)] = 1;
            hint = p + 1;
        }
    }

    // argv[0] is the row's key and argv[1] the tested value. Exceptions must not cross into
    // SQLite, so a throwing test becomes an SQL error of the statement.
    static void call(sqlite3_context *ctx, int, sqlite3_value **argv)
    {
        auto *e = static_cast<Engine *>(sqlite3_user_data(ctx));
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
            e->note(sqlite3_value_int64(argv[0]));
        try {
            sqlite3_result_int(ctx, (*e->test)(argv[1]) ? 1 : 0);
        } catch (...) {
            sqlite3_result_error(ctx, "the value test failed", -1);
        }
    }

    // Registers the function; false when the engine refuses (a statement
    // still runs on the connection): the test then runs in the reader.
    bool add()
    {
        // A new name for each engine, so two readers on one connection do not replace each other's
        // function.
        static std::atomic<quint64> serial{0};
        name = "orl_row_reader_" + QByteArray::number(++serial);
        return db && sqlite3_create_function(db, name.constData(), 2, SQLITE_UTF8, this, call, nullptr, nullptr)
                         == SQLITE_OK;
    }
    // Registering the name with no function removes it from the connection.
    ~Engine()
    {
        if (db)
            sqlite3_create_function(db, name.constData(), 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    }
};

// Snapshots the set's load and key-change count; sameKeys compares against them later.
RowReader::RowReader(const RecordSet &rs, int from, const QStringList &fields, const QString &testField,
                     ValueTest test)
    : m_rs(rs), m_load(rs.m_load), m_keyChanges(rs.m_keyChanges), m_test(std::move(test))
{
    try {
        openPass(from, fields, testField);
    } catch (const Error &) {
        // The source cannot be read this way: every row through the set.
        release();
    }
}

RowReader::~RowReader()
{
    m_pass = Statement();  // before the function it may call
}

void RowReader::openPass(int from, const QStringList &fields, const QString &testField)
{
    // Nothing is opened here, so m_pass stays empty and fromPass always declines.
    if (!m_rs.m_fields || from < 0 || from >= m_rs.recordCount())
        return;
    const QStringList &names = m_rs.m_fields->names;
    const int keyIndex = m_rs.m_fields->keyIndex;
    const int tested = m_test ? m_rs.fieldIndex(testField) : -1;
    if (m_test && tested < 0)
        throw Error(-1, QStringLiteral("Field '%1' is not in the record set.").arg(testField));
    // Maps each set field to its pass column. The key always takes column 0, which stepPass reads
    // as the key. With no fields named, all fields follow in order; unknown names are skipped and
    // repeats are added once.
    m_column.assign(size_t(names.size()), -1);
    QStringList cols;
    const auto add = [&](int field) {
        if (field >= 0 && m_column[size_t(field)] < 0) {
            m_column[size_t(field)] = int(cols.size());
            cols << quotedName(names.at(field));
        }
    };
    add(keyIndex);
    for (int i = 0; i < names.size(); ++i)
        add(fields.isEmpty() ? i : -1);
    for (const QString &f : fields)
        add(m_rs.fieldIndex(f));
    const QString key = quotedName(names.at(keyIndex));
    // Rows with keys below the one at `from` are left out of the pass.
    QString where = key + QStringLiteral(" >= ?");
    if (m_test) {
        // With the engine, the test runs inside the WHERE, so rows that fail are never returned,
        // and the engine notes every key it evaluates.
        auto engine = std::make_unique<Engine>();
        engine->db = m_rs.m_db.handle();
        engine->test = &m_test;
        engine->keys = m_rs.m_keys.data();
        engine->sorted = m_rs.m_sortedCount;
        engine->inSource.assign(size_t(m_rs.m_sortedCount), 0);
        engine->hint = from;
        if (engine->add()) {
            where += QStringLiteral(" AND %1(%2, %3)")
                         .arg(QString::fromLatin1(engine->name), key, quotedName(names.at(tested)));
            m_engine = std::move(engine);
        } else {
            // Without the engine, the tested value becomes a column of the pass and fromPass runs
            // the test.
            add(tested);
            m_testColumn = m_column[size_t(tested)];
        }
    }
    // The pass reads through the source rather than the base table, so it reflects which records
    // the source holds now.
    Statement st = m_rs.m_db.prepare(QStringLiteral("SELECT %1 FROM (%2\n) WHERE %3 ORDER BY %4")
                                         .arg(cols.join(QLatin1String(", ")), m_rs.m_sql, where, key));
    st.bindAll(m_rs.m_params);
    // The bound on the key is the statement's last parameter.
    const qint64 first = m_rs.m_keys[size_t(from)];
    // The source's parameters come first in the text, so the key bound is the last parameter.
    st.bind(sqlite3_bind_parameter_count(st.handle()), first);
    // Keys below `first` count as already behind the pass; at the minimum value, 1 is not
    // subtracted, so it cannot wrap.
    m_behind = first == std::numeric_limits<qint64>::min() ? first : first - 1;
    m_pass = std::move(st);
}

void RowReader::release()
{
    // The statement goes before the engine, whose function it may still call.
    m_pass = Statement();
    m_engine.reset();
    m_onRow = false;
    m_ended = false;
}

bool RowReader::sameKeys() const { return m_rs.m_load == m_load && m_rs.m_keyChanges == m_keyChanges; }

// Steps the pass to its next row; false at its end, which ends the read.
bool RowReader::stepPass()
{
    if (m_onRow)
        m_behind = m_rowKey;
    m_onRow = false;
    if (!m_pass.step()) {
        m_pass.reset();
        m_ended = true;
        return false;
    }
    sqlite3_stmt *h = m_pass.handle();
    m_onRow = sqlite3_column_type(h, 0) == SQLITE_INTEGER;
    m_rowKey = m_onRow ? sqlite3_column_int64(h, 0) : 0;
    return true;
}

bool RowReader::fromPass(int position)
{
    // Only the sorted prefix appears in the pass's key order; appended keys are read through the
    // set.
    if (!m_pass.handle() || position >= m_rs.m_sortedCount)
        return false;
    if (!sameKeys()) {  // the pass was made for other keys
        release();
        return false;
    }
    const qint64 key = m_rs.m_keys[size_t(position)];
    // For example, with keys [3,5,8], when the engine passes rows 3 and 8 but rejects 5: read(0)
    // matches row 3; read(1) steps to 8, misses key 5, but inSource[1] is set, so met is 0;
    // read(2) matches row 8.
    if (position < m_last || key <= m_behind)  // a step back, or a row the pass left behind
        return false;
    try {
        while (!m_ended && (!m_onRow || m_rowKey < key))
            if (!stepPass())
                break;
    } catch (const Error &) {
        release();
        return false;
    }
    if (m_onRow && m_rowKey == key) {
        // Without the engine or a test column, m_met stays -1: there is no test to report.
        if (m_engine)
            m_met = 1;
        else if (m_testColumn >= 0)
            m_met = m_test(sqlite3_column_value(m_pass.handle(), m_testColumn)) ? 1 : 0;
        return true;
    }
    // Passed over: with the engine's test, a row that the source holds did
    // not meet it.
    if (m_engine && m_engine->inSource[size_t(position)]) {
        m_met = 0;
        return true;
    }
    // The source did not show this key, so it is read through the set, which may find it deleted
    // or changed.
    return false;
}

bool RowReader::read(int position)
{
    m_inPass = false;
    m_met = -1;
    // Only the row read through the set is kept in m_row; a pass row is read from m_pass.
    if (m_row.isValid())
        m_row = Row();
    if (position < 0 || position >= m_rs.recordCount())
        return false;
    m_key = m_rs.m_keys[size_t(position)];
    m_inPass = fromPass(position);
    // Set after fromPass, which compares the new position against the previous one.
    m_last = position;
    if (!m_inPass)
        m_row = m_rs.fetchOne(m_key);
    return true;
}

int RowReader::readNext(int position)
{
    // Returns the first position whose met is 1 or -1.
    for (int p = std::max(position, 0); read(p); ++p) {
        if (m_met != 0)
            return p;
        // The positions up to the pass's row that the engine saw fail the
        // test, without a read each.
        const int sorted = m_rs.m_sortedCount;
        // Each following position the engine evaluated, with a key below the pass's row (or any
        // key once the pass has ended), failed the test. For example, with keys [3,5,6,8] and the
        // pass on 8, a miss at position 1 also skips position 2.
        while (m_engine && p + 1 < sorted && m_engine->inSource[size_t(p + 1)]
               && (m_ended || m_rs.m_keys[size_t(p + 1)] < m_rowKey))
            ++p;
        // Recording the skipped position keeps read()'s step-back check correct.
        m_last = p;
    }
    return -1;
}

// A row from the pass was just returned by the source, so it exists.
bool RowReader::isDeleted() const { return !m_inPass && m_row.isDeleted(); }

qint64 RowReader::key() const { return m_key; }

QVariant RowReader::value(int field) const
{
    if (!m_inPass)
        return m_row.value(field);
    // A row that failed the test has no values read, and a field missing from the pass has no
    // column; both give NULL.
    const int c = m_met != 0 && field >= 0 && size_t(field) < m_column.size() ? m_column[size_t(field)] : -1;
    return c >= 0 ? m_pass.value(c) : QVariant();
}

int RowReader::met() const { return m_met; }

}  // namespace db
