// The record set behind the main window's data control: a keyset dynaset.
//
// Opening (or requerying) runs the source SELECT once and keeps only the
// ordered list of key values.  Rows are read on demand, by key, from the base
// table, a chunk of neighbours at a time, and kept in a small LRU page cache,
// so a set of 100,000 photos costs one vector of integers and moving to any
// position is O(1).  A record changed by someone else shows its new values
// when it is read again; a record deleted by someone else reads as deleted.
//
// Positions are 0-based.  Before-first (BOF) and after-last (EOF) are
// positions of their own; an empty set is both at once, and moving past
// either end stays there instead of failing.
//
// The record set owns its own connection: it stays open while every other
// action opens and closes the work database.
#pragma once

#include "platform/db.h"

struct sqlite3_value;

#include <QDateTime>
#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace db {

namespace detail {
struct Fields;
}

// One record of the set: its values in the source's column order.  A value
// type (cheap to copy); NULL is an invalid QVariant.  Dates stay ISO text:
// use dateTime() for a QDateTime.
class Row {
public:
    Row() = default;

    // False for the empty row read when there is no current record.
    bool isValid() const { return !m_values.isEmpty(); }
    // The record no longer exists in the base table: every value is NULL
    // except the key.
    bool isDeleted() const { return m_deleted; }

    int count() const;
    QString name(int i) const;
    // Index of a field by name, letter case ignored; -1 when there is none.
    int indexOf(const QString &field) const;

    // NULL for an index out of range.
    QVariant value(int i) const;
    // Throws db::Error when the record set has no field of that name.
    QVariant value(const QString &field) const;
    QDateTime dateTime(const QString &field) const { return fromDbDate(value(field)); }
    qint64 key() const { return m_key; }

private:
    friend class RecordSet;
    std::shared_ptr<const detail::Fields> m_fields;
    QVariantList m_values;
    qint64 m_key = 0;
    bool m_deleted = false;
};

// A bookmark: the record's key, tied to the load of the set that gave it.
// A requery makes every earlier bookmark stale.
struct Bookmark {
    qint64 key = 0;
    quint64 load = 0;  // 0: no bookmark
    bool isValid() const { return load != 0; }
    friend bool operator==(const Bookmark &, const Bookmark &) = default;
};

inline size_t qHash(const Bookmark &b, size_t seed = 0) noexcept
{
    return qHashMulti(seed, b.key, b.load);
}

// SQL text of a name (table, column): in double quotes, quotes in it doubled.
QString quotedName(const QString &name);
// "?, ?, ..." with n marks.
QString placeholders(int n);

class RowReader;

class RecordSet : public QObject {
    Q_OBJECT

public:
    struct Options {
        QString baseTable = QStringLiteral("tblPhotos");
        QString keyColumn = QStringLiteral("PhotoID");
        int chunkSize = 64;    // rows read per query, also the cache page
        int cachePages = 64;   // pages kept
    };

    enum EditMode { EditNone, EditInProgress, EditAdd };

    // Takes over an open connection.  The set starts empty (BOF and EOF)
    // until setSource().
    explicit RecordSet(Database connection, QObject *parent = nullptr);
    RecordSet(Database connection, Options options, QObject *parent = nullptr);
    ~RecordSet() override;

    Database &connection() { return m_db; }
    const Options &options() const { return m_opt; }

    // ----------------------------------------------------------- source
    // Replaces the source and requeries.  The source is a SELECT whose
    // columns are columns of the base table and include the key column; its
    // own order is ignored: records come in ascending key order.  On failure
    // (db::Error) the set keeps its previous source, keys and position.
    void setSource(const QString &sql, const QVariantList &params = {});
    QString source() const { return m_sql; }
    QVariantList sourceParams() const { return m_params; }

    // Runs the source again: new keys, new load (earlier bookmarks become
    // stale), cache dropped, current record = the first (or none).
    void requery();
    void refresh() { requery(); }

    QStringList fieldNames() const;
    int fieldCount() const;
    int fieldIndex(const QString &field) const;  // -1 when none

    // ------------------------------------------------------- navigation
    int recordCount() const { return int(m_keys.size()); }
    bool bof() const;
    bool eof() const;
    // A current record exists (not BOF/EOF, not just deleted by this set).
    bool hasCurrent() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Relative move; stops at BOF or EOF.
    void move(int rows);

    // 0-based; -1 at BOF/EOF, in an empty set and on a deleted record.
    int absolutePosition() const;
    // Moves to a position 0..recordCount()-1; anything else returns false
    // and leaves the current record as it was.
    bool setAbsolutePosition(int position);

    // ------------------------------------------------------- bookmarks
    // Invalid when there is no current record.
    Bookmark bookmark() const;
    Bookmark bookmarkAt(int position) const;  // invalid out of range
    bool isValidBookmark(const Bookmark &b) const { return positionOf(b) >= 0; }
    // Position of a bookmark of this load, -1 for a stale or unknown one.
    int positionOf(const Bookmark &b) const;
    // Makes the bookmarked record current.  A stale (earlier load), foreign
    // or unknown bookmark throws db::Error("Not a valid bookmark.") and the
    // current record stays: a caller that walks a selection must never act
    // on the wrong record.
    void setBookmark(const Bookmark &b);
    // The record last added or changed through update().
    Bookmark lastModified() const { return m_lastModified; }

    // ----------------------------------------------------------- values
    // The current record (the edit buffer while editing).  An invalid Row
    // when there is none.  Read fresh from the base table once per move.
    Row current() const;
    QVariant value(const QString &field) const { return current().value(field); }
    QVariant value(int i) const { return current().value(i); }
    QDateTime dateTime(const QString &field) const { return fromDbDate(value(field)); }
    // The record at a position without moving (for views); cached.
    Row rowAt(int position) const;

    // ------------------------------------------------------------ find
    using Predicate = std::function<bool(const Row &)>;
    // Move to the first / last / next / previous record that meets the
    // predicate; deleted records are skipped.  Without a match the current
    // record stays and noMatch() is true.  Returns !noMatch().
    bool findFirst(const Predicate &p);
    bool findLast(const Predicate &p);
    bool findNext(const Predicate &p);
    bool findPrevious(const Predicate &p);
    bool noMatch() const { return m_noMatch; }

    // ---------------------------------------------------------- editing
    // Starts editing the current record (throws db::Error without one).
    void edit();
    // Starts a new record: every field NULL.
    void addNew();
    EditMode editMode() const { return m_editMode; }
    // Sets a field of the edit buffer (throws db::Error outside edit/add,
    // for an unknown field, and for the key of an existing record).
    void setValue(const QString &field, const QVariant &v);
    void setValue(int i, const QVariant &v);
    // Writes the buffer with bound parameters.  Edit: changed fields only; a
    // record that no longer exists is an error ("Record is deleted.").  Add:
    // the new record is appended to the end of the set, the current record
    // stays the one before addNew() and lastModified() names the new one.
    // On failure (db::Error) nothing is written and editing goes on.
    void update();
    void cancelUpdate();
    // Deletes the current record from the base table.  The set then stands
    // on the deleted record (no current record, absolutePosition() -1) until
    // the next move; moveNext() goes to the record after it.
    void deleteRecord();

signals:
    // The current record changed (move, bookmark, find, requery, delete).
    // Emitted synchronously, before the call that moved returns.
    void repositioned();
    // The keys were (re)loaded: setSource() or requery().
    void reloaded();
    // Records were changed, added or deleted through this set (update(),
    // deleteRecord()): views re-read their rows and the count.
    void rowsChanged();

private:
    friend class RowReader;

    struct Page {
        std::vector<Row> rows;
        std::list<int>::iterator lru;
    };

    void loadKeys(const QString &sql, const QVariantList &params);
    void goTo(int pos, bool deleted = false);
    void dropEdit();
    void clearCache();
    std::vector<Row> fetch(const qint64 *keys, int n) const;
    Row fetchOne(qint64 key) const;
    const Row &cachedRow(int position) const;
    bool findFrom(int start, int step, const Predicate &p);
    Row emptyRow() const;
    // The row of key as read (values), or as deleted (values nullptr): every
    // value NULL but the key.
    Row makeRow(qint64 key, const QVariantList *values) const;
    void requireEditing() const;
    int resolveField(const QString &field) const;

    Database m_db;
    Options m_opt;
    QString m_sql;
    QVariantList m_params;
    std::shared_ptr<const detail::Fields> m_fields;
    std::vector<qint64> m_keys;
    int m_sortedCount = 0;   // keys[0, sortedCount) ascending; the rest added
    quint64 m_load = 0;
    quint64 m_keyChanges = 0;  // keys added or deleted through the set since the load
    int m_pos = -1;          // -1 BOF, size() EOF
    bool m_onDeleted = false;  // standing on a record just deleted; m_pos = the record after it
    bool m_noMatch = false;

    EditMode m_editMode = EditNone;
    Row m_buffer;
    std::vector<bool> m_changed;
    Bookmark m_lastModified;

    mutable Row m_currentRow;
    mutable bool m_currentFresh = false;
    mutable std::unordered_map<int, Page> m_pages;
    mutable std::list<int> m_lru;  // most recent first
    mutable Statement m_fetchChunk;
    mutable Statement m_fetchOne;
};

// Reads a record set's rows one after another, in position order, for a walk
// over many of them (a report, a search).  The set does not move.
//
// The rows come from one pass of the set's source in key order, over the
// set's own connection, matched to the set's keys.  A row that the pass
// cannot give is read through the set itself, afresh from the base table,
// so every row reads as the set would read it now: a record deleted or no
// longer in the source, one added through the set out of key order, every
// row once the set's keys changed (a requery, an add or a delete through
// the set), and any step back.  The pass holds a read on the database until
// release(), the end of the rows or destruction.
class RowReader {
public:
    // A test of a field's stored value (NULL included) as the engine holds
    // it.  The engine runs it on every row of the pass and hands over only
    // the rows that meet it (when the engine cannot take it, a statement
    // still running on the connection, the reader runs it on each row): a
    // value a user typed stays in the test and never enters SQL text.
    using ValueTest = std::function<bool(sqlite3_value *)>;

    // Reads from position `from` on.  `fields`: the fields the caller reads
    // (all of the set's when empty); `testField` and `test`: see met().
    explicit RowReader(const RecordSet &rs, int from = 0, const QStringList &fields = {},
                       const QString &testField = {}, ValueTest test = {});
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // Reads the row at a position; false outside 0..recordCount()-1.
    bool read(int position);
    // Reads the first row from position on that the test does not rule
    // out (one that meets it, or one read through the set) and returns its
    // position; -1 past the last row.
    int readNext(int position);
    // The row read: deleted, its key and a field's value by the set's field
    // index (NULL for -1, and for a row that does not meet the test).
    bool isDeleted() const;
    qint64 key() const;
    QVariant value(int field) const;
    // The test for the row read: 1 met, 0 not met (the row's values are not
    // read), -1 not known (no test, or a row read through the set: the
    // caller decides).
    int met() const;

    // Lets go of the pass; later rows are read through the set.
    void release();

private:
    struct Engine;
    bool fromPass(int position);
    bool stepPass();
    void openPass(int from, const QStringList &fields, const QString &testField);
    bool sameKeys() const;

    const RecordSet &m_rs;
    quint64 m_load = 0;           // the set's keys the pass was made for
    quint64 m_keyChanges = 0;
    ValueTest m_test;
    std::unique_ptr<Engine> m_engine;  // the test as the engine runs it; null: run here
    Statement m_pass;             // empty: no pass (any more)
    std::vector<int> m_column;    // the set's field index -> the pass's column, -1 for none
    int m_testColumn = -1;        // the tested value, when the test runs here
    qint64 m_behind = 0;          // keys up to this one are behind the pass
    qint64 m_rowKey = 0;          // the pass's row
    bool m_onRow = false;         // the pass stands on a row with an integer key
    bool m_ended = false;         // the pass read its last row
    qint64 m_key = 0;             // the row read
    int m_last = -1;              // its position
    int m_met = -1;
    bool m_inPass = false;        // the row read comes from the pass
    Row m_row;                    // else the row read through the set
};

}  // namespace db

Q_DECLARE_METATYPE(db::Bookmark)
