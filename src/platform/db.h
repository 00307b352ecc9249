// Thin RAII layer over the SQLite C API: connection, prepared statement and
// transaction.  Every value that comes from outside the program is bound as
// a parameter; SQL text only ever holds the program's own words.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Raised by every failing call.  code() is the SQLite result code (or -1 for
// errors of this layer); what() holds the engine's message.
class Error : public std::runtime_error {
public:
    Error(int code, const QString &message);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

class Statement;

// How long every connection waits for a lock another connection holds.
inline constexpr int kBusyTimeoutMs = 5000;

class Database {
public:
    enum OpenMode { ReadWrite, ReadWriteCreate, ReadOnly };

    Database() = default;
    // Opens (a plain file path, or a "file:" URI).  Registers the Jet text
    // rules on the connection: the "JET" collation (Unicode, case-blind) and
    // like() with Jet wildcards, plus DateValue(x).
    explicit Database(const QString &path, OpenMode mode = ReadWrite);
    ~Database();
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    void close();
    QString path() const { return m_path; }

    // Runs one or more statements without parameters.
    void exec(const QString &sql);
    // Runs one statement with bound positional parameters (?); returns the
    // number of rows changed.
    int execute(const QString &sql, const QVariantList &params = {});
    Statement prepare(const QString &sql) const;
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // ATTACH a database file under a schema name, read-write, never creating
    // it: a missing file is an error.
    void attach(const QString &file, const QString &schema);
    // Lets the engine read the file of a schema through a memory map of up
    // to `bytes` (no copy of each page into the page cache).  Only for a
    // file on a local disk: a read error of a file shared over the network
    // would end the program instead of failing a statement.  Returns
    // whether the map is on.
    bool mapForReading(const QString &schema, qint64 bytes);

    bool tableExists(const QString &table, const QString &schema = QStringLiteral("main"));
    // Column names of a table in declaration order (empty when no table).
    QStringList columns(const QString &table, const QString &schema = QStringLiteral("main"));

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3 *handle() const { return m_db; }

    [[noreturn]] void raise(int rc) const;

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
};

// A prepared statement.  Values: null QVariant -> NULL, integers -> INTEGER,
// double -> REAL, QString -> TEXT, QByteArray -> BLOB, QDateTime/QDate ->
// ISO text "YYYY-MM-DD HH:MM:SS" (whole seconds).
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index1, const QVariant &value);  // 1-based
    Statement &bindAll(const QVariantList &values);
    // Steps once: true while a row is available.
    bool step();
    // Steps to the end (for statements that return no rows).
    void run();
    void reset();  // also clears bindings

    int columnCount() const;
    QString columnName(int i) const;
    // Column value: NULL -> invalid QVariant, INTEGER -> qlonglong,
    // REAL -> double, TEXT -> QString, BLOB -> QByteArray.
    QVariant value(int i) const;
    bool isNull(int i) const;
    // Column value as text, without a QVariant in between ("" for NULL).
    QString text(int i) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Begins on construction; rolls back unless commit() was called.
// Immediate (the default) takes the write lock of every attached database at
// once: for changes of the catalogue.  Deferred locks only what its
// statements touch: for reads and for writes of the work tables alone, so
// the catalogue is never write-locked by them.
class Transaction {
public:
    enum Kind { Immediate, Deferred };
    explicit Transaction(Database &db, Kind kind = Immediate);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};

// Dates in the engine: ISO text, local time, whole seconds.
QString toDbDate(const QDateTime &dt);
// The moment a stored date stands for in local time: "yyyy-MM-dd HH:mm:ss";
// a text that only begins with a valid date (the date alone, a time out of
// range or one the clock skips) gives the start of that day; anything else,
// NULL included, an invalid QDateTime.  Read as the C library reads local
// time (TZ empty is UTC), the result carrying the distance from UTC in force
// at that moment; a change of the system's zone is followed within a second,
// a change of TZ at once.
QDateTime fromDbDate(const QVariant &v);
// The stored form "yyyy-MM-dd HH:mm:ss" (or the date alone) read as written,
// without any time-zone work; false for any other text.
bool splitDbDate(QStringView text, QDate *date, QTime *time);

// The clock the zone is checked again by, in milliseconds of a steady clock;
// nullptr puts the system's back.  For tests, which move it on by hand.
void setZoneClock(qint64 (*clock)());

// Registers the JET collation, like() and DateValue() on a raw connection
// (called by the Database constructor).
void registerJetFunctions(sqlite3 *db);

// Jet "Like": * any run, ? one character, # one digit, [abc] / [!a-z] a
// class; letter case ignored.
bool jetLike(const QString &pattern, const QString &text);
// Case-blind Unicode comparison used by the JET collation (<0, 0, >0).
int jetCompare(const QString &a, const QString &b);
// The JET collation itself, on UTF-8 texts as the engine hands them over:
// the order of jetCompare without a copy of either text in the common case.
int jetCompareUtf8(const char *a, int la, const char *b, int lb);

}  // namespace db
