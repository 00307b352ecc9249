#include "db.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <sqlite3.h>
#include <sys/vfs.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace db {

Error::Error(int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

// ---------------------------------------------------------------- Database

Database::Database(const QString &path, OpenMode mode) : m_path(path)
{
    int flags = SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const QByteArray p = path.toUtf8();
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(p.constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close(h);
        throw Error(rc, msg);
    }
    m_db = h;
    sqlite3_extended_result_codes(m_db, 0);
    // A database another program writes is waited for a few seconds
    // before a statement reports it locked.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    registerJetFunctions(m_db);
}

Database::~Database() { close(); }

Database::Database(Database &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_path(std::move(other.m_path))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::raise(int rc) const
{
    throw Error(rc, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open"));
}

void Database::exec(const QString &sql)
{
    if (!m_db)
        throw Error(-1, QStringLiteral("database not open"));
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw Error(rc, msg);
    }
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    st.run();
    return sqlite3_changes(m_db);
}

Statement Database::prepare(const QString &sql) const
{
    if (!m_db)
        throw Error(-1, QStringLiteral("database not open"));
    return Statement(m_db, sql);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st = prepare(sql);
    st.bindAll(params);
    if (st.step())
        return st.value(0);
    return {};
}

void Database::attach(const QString &file, const QString &schema)
{
    // A URI with mode=rw: a missing file fails instead of being created.
    QUrl url = QUrl::fromLocalFile(file);
    const QString uri = QStringLiteral("file:") + QString::fromUtf8(url.toEncoded(QUrl::RemoveScheme))
                        + QStringLiteral("?mode=rw");
    execute(QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema), {uri});
}

namespace {

// Whether the file lies on a disk of this machine rather than on a file
// system shared over the network (or served by a user program).
bool onLocalDisk(const QString &file)
{
    struct statfs fs {};
    if (statfs(QFile::encodeName(file).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x01021997UL:  // 9P
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x6B414653UL:  // kAFS
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
    case 0x01161970UL:  // GFS2
    case 0x7461636FUL:  // OCFS2
        return false;
    default:
        return true;
    }
}

}  // namespace

bool Database::mapForReading(const QString &schema, qint64 bytes)
{
    const char *file = sqlite3_db_filename(m_db, schema.toUtf8().constData());
    if (!file || !*file || !onLocalDisk(QString::fromUtf8(file)))
        return false;
    exec(QStringLiteral("PRAGMA \"%1\".mmap_size = %2").arg(schema).arg(bytes));
    return scalar(QStringLiteral("PRAGMA \"%1\".mmap_size").arg(schema)).toLongLong() > 0;
}

bool Database::tableExists(const QString &table, const QString &schema)
{
    const QVariant v = scalar(QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master "
                                             "WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
                                  .arg(schema),
                              {table});
    return v.toLongLong() > 0;
}

QStringList Database::columns(const QString &table, const QString &schema)
{
    QStringList out;
    Statement st = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"));
    st.bind(1, table).bind(2, schema);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

qint64 Database::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }

// --------------------------------------------------------------- Statement

Statement::Statement(sqlite3 *dbh, const QString &sql) : m_db(dbh)
{
    const QByteArray s = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, s.constData(), int(s.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(rc, msg);
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement &Statement::bind(int i, const QVariant &v)
{
    if (!m_stmt)
        throw Error(-1, QStringLiteral("statement not prepared"));
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = toDbDate(v.toDateTime()).toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = toDbDate(v.toDate().startOfDay()).toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw Error(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::step()
{
    if (!m_stmt)
        throw Error(-1, QStringLiteral("statement not prepared"));
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw Error(rc, msg);
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

QString Statement::columnName(int i) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, i)) : QString();
}

bool Statement::isNull(int i) const { return !m_stmt || sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

QString Statement::text(int i) const
{
    if (!m_stmt)
        return {};
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::value(int i) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT: {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
        return QVariant(QByteArray(b, sqlite3_column_bytes(m_stmt, i)));
    }
    default: return {};
    }
}

// ------------------------------------------------------------- Transaction

Transaction::Transaction(Database &d, Kind kind) : m_db(d)
{
    m_db.exec(kind == Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (const Error &) {
            // The engine may already have rolled back on its own.
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}

// ------------------------------------------------------------------- dates

QString toDbDate(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    return dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// Digits of text from pos, n of them; -1 when one is not a digit.
int digitsAt(QStringView text, qsizetype pos, int n)
{
    int v = 0;
    for (qsizetype i = pos; i < pos + n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<qint64 (*)()> g_zoneClock{steadyMs};

// Has the C library look at the zone again: at once when TZ changed, and
// otherwise at most once a second per thread.  With TZ unset that looks at
// the system's zone file, which a time-zone setting replaces or re-points
// while the program runs; a file TZ names is read once, as the C library
// reads it.  Between the looks dates are read in the zone the C library
// holds, which any other look (each local time of Qt's takes one) brings up
// to date for every thread.
void refreshZone()
{
    struct Seen {
        bool known = false;
        bool tzSet = false;
        std::string tz;
        qint64 at = 0;
    };
    thread_local Seen seen;
    const char *tz = std::getenv("TZ");
    const qint64 now = g_zoneClock.load(std::memory_order_relaxed)();
    if (seen.known && seen.tzSet == (tz != nullptr) && (!tz || seen.tz == tz) && now >= seen.at
        && now - seen.at < 1000)
        return;
    tzset();
    seen.known = true;
    seen.tzSet = tz != nullptr;
    seen.tz = tz ? tz : "";
    seen.at = now;
}

// The distance from UTC the C library gives at a moment, in seconds.
std::optional<int> offsetAt(qint64 secs)
{
    const std::time_t t = secs;
    std::tm tm;
    if (!localtime_r(&t, &tm))
        return std::nullopt;
    return int(tm.tm_gmtoff);
}

// A local date and time as seconds counted as if it were UTC.
qint64 wallSeconds(QDate date, QTime time)
{
    constexpr qint64 kEpochDay = 2440588;  // 1970-01-01
    return (date.toJulianDay() - kEpochDay) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// The offsets in force within the widest reach of any zone's offset from a
// local date and time: a change of the clock near it lies between them.
constexpr qint64 kReach = 14 * 3600;

// The moment a local date and time (as wallSeconds) stands for, as the C
// library reads it: in the hour a clock is set back the first of the two,
// none (invalid) in the hour it skips.
QDateTime localMoment(qint64 wall)
{
    const std::optional<int> before = offsetAt(wall - kReach);
    const std::optional<int> after = offsetAt(wall + kReach);
    if (!before || !after)
        return {};
    qint64 first = 0;
    std::optional<int> firstOffset;
    for (const int offset : {*before, *after}) {
        const qint64 at = wall - offset;
        if (offsetAt(at) == offset && (!firstOffset || at < first)) {
            first = at;
            firstOffset = offset;
        }
        if (*before == *after)
            break;
    }
    return firstOffset ? QDateTime::fromSecsSinceEpoch(first, Qt::OffsetFromUTC, *firstOffset) : QDateTime();
}

QDateTime localStartOfDay(QDate date)
{
    const qint64 midnight = wallSeconds(date, QTime(0, 0));
    const QDateTime dt = localMoment(midnight);
    if (dt.isValid())
        return dt;
    // The clock skips midnight: the day begins when it moves on, which lies
    // after the moment the later offset would read as midnight and no later
    // than the one the earlier offset would.
    const std::optional<int> before = offsetAt(midnight - kReach);
    const std::optional<int> after = offsetAt(midnight + kReach);
    if (!before || !after || *after <= *before)
        return date.startOfDay();
    qint64 lo = midnight - *after;
    qint64 hi = midnight - *before;
    while (hi - lo > 1) {
        const qint64 mid = lo + (hi - lo) / 2;
        (offsetAt(mid) == *before ? lo : hi) = mid;
    }
    return QDateTime::fromSecsSinceEpoch(hi, Qt::OffsetFromUTC, *after);
}

}  // namespace

void setZoneClock(qint64 (*clock)())
{
    g_zoneClock.store(clock ? clock : steadyMs, std::memory_order_relaxed);
}

bool splitDbDate(QStringView text, QDate *date, QTime *time)
{
    if (text.size() != 10 && text.size() != 19)
        return false;
    if (text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = digitsAt(text, 0, 4);
    if (year < 0)
        return false;
    *date = QDate(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    *time = QTime(0, 0);
    if (text.size() == 19) {
        if (text[10] != u' ' || text[13] != u':' || text[16] != u':')
            return false;
        *time = QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    }
    return date->isValid() && time->isValid();
}

QDateTime fromDbDate(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    const QString s = v.toString().trimmed();
    QDate date;
    QTime time;
    refreshZone();
    if (s.size() == 19 && splitDbDate(s, &date, &time)) {
        const QDateTime dt = localMoment(wallSeconds(date, time));
        if (dt.isValid())
            return dt;
    }
    if (s.size() >= 10 && splitDbDate(QStringView(s).left(10), &date, &time))
        return localStartOfDay(date);
    return {};
}

// -------------------------------------------------------- Jet text rules

namespace {
// Sort key of a text: letters without their accents, case folded, so that
// "älg" sorts beside "alg" and not after "z".
QString baseLetters(const QString &s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}

bool isAscii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}
}  // namespace

int jetCompare(const QString &a, const QString &b)
{
    // Plain ASCII needs no decomposition: its base letters are the folded
    // text, so the first comparison below decides.
    if (!isAscii(a) || !isAscii(b)) {
        const int primary = QString::compare(baseLetters(a), baseLetters(b));
        if (primary != 0)
            return primary;
    }
    return QString::compare(a.toCaseFolded(), b.toCaseFolded());
}

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

// Matches a [...] class starting at pattern[pi] (just after '[').  Sets
// next to the index after ']'.  Returns false in *ok when the class is not
// closed (then '[' is taken literally).
bool matchClass(const QString &p, int pi, QChar c, int &next, bool &closed)
{
    int i = pi;
    bool negate = false;
    if (i < p.size() && p[i] == QLatin1Char('!')) {
        negate = true;
        ++i;
    }
    bool hit = false;
    bool first = true;
    while (i < p.size() && (p[i] != QLatin1Char(']') || first)) {
        first = false;
        QChar lo = p[i];
        if (i + 2 < p.size() && p[i + 1] == QLatin1Char('-') && p[i + 2] != QLatin1Char(']')) {
            QChar hi = p[i + 2];
            const QChar cf = c.toCaseFolded();
            if ((cf >= lo.toCaseFolded() && cf <= hi.toCaseFolded()) || (c >= lo && c <= hi))
                hit = true;
            i += 3;
        } else {
            if (sameLetter(lo, c))
                hit = true;
            ++i;
        }
    }
    if (i >= p.size()) {
        closed = false;
        return false;
    }
    closed = true;
    next = i + 1;
    return hit != negate;
}

// Matches the one-character token at p[pi] (anything but '*') against c;
// sets next to the index after the token.
bool matchOne(const QString &p, int pi, QChar c, int &next)
{
    const QChar pc = p[pi];
    next = pi + 1;
    if (pc == QLatin1Char('?'))
        return true;
    if (pc == QLatin1Char('#'))
        return c.isDigit();
    if (pc == QLatin1Char('[')) {
        bool closed = true;
        int after = 0;
        const bool hit = matchClass(p, pi + 1, c, after, closed);
        if (closed) {
            next = after;
            return hit;
        }
        // An unclosed '[' stands for itself.
    }
    return sameLetter(pc, c);
}

// The JET order without a copy of either text, for texts made of ASCII and
// the Latin letters up to U+017F (accented letters of the western and central
// European languages): each character is read straight from the UTF-8 bytes
// and looked up in a table of its base letter (accents dropped, case folded)
// and its case-folded form, the two keys jetCompare compares in turn.  The
// table is made once, from jetCompare's own rules, so both always agree.
// Returns false for any other character: jetCompare decides then.
struct LatinKeys {
    char16_t base[0x180];    // 0: not covered
    char16_t folded[0x180];
    LatinKeys()
    {
        for (int c = 0; c < 0x180; ++c) {
            base[c] = folded[c] = 0;
            const QString one{QChar(char16_t(c))};
            const QString b = baseLetters(one);
            const QString f = one.toCaseFolded();
            if (b.size() == 1 && f.size() == 1 && b[0].unicode() < 0x180) {
                base[c] = b[0].unicode();
                folded[c] = f[0].unicode();
            }
        }
    }
};

const LatinKeys &latinKeys()
{
    static const LatinKeys keys;
    return keys;
}

// Reads one character of up to two UTF-8 bytes (U+0000 to U+07FF) at *i;
// -1 for anything longer or broken.
inline int nextLatin(const unsigned char *s, int n, int *i)
{
    const unsigned char c = s[*i];
    if (c < 0x80) {
        ++*i;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && *i + 1 < n && (s[*i + 1] & 0xC0) == 0x80) {
        const int cp = ((c & 0x1F) << 6) | (s[*i + 1] & 0x3F);
        *i += 2;
        return cp >= 0x80 ? cp : -1;
    }
    return -1;
}

bool compareLatin(const unsigned char *a, int la, const unsigned char *b, int lb, int *result)
{
    const LatinKeys &k = latinKeys();
    // A common beginning of plain ASCII (folder names often share their
    // first word) has the same keys in both texts: skipped byte by byte.
    const int common = la < lb ? la : lb;
    int ia = 0;
    while (ia < common && a[ia] == b[ia] && a[ia] < 0x80)
        ++ia;
    int ib = ia;
    // Whether the rest of a text, from i, holds covered characters only.
    const auto restCovered = [&k](const unsigned char *s, int n, int i) {
        for (int c; i < n;)
            if ((c = nextLatin(s, n, &i)) < 0 || c >= 0x180 || !k.base[c])
                return false;
        return true;
    };
    int firstFolded = 0;  // the first difference of the folded texts
    // Every covered character maps to one base letter and one folded
    // character, so both keys advance together.
    while (ia < la && ib < lb) {
        const int ca = nextLatin(a, la, &ia);
        const int cb = nextLatin(b, lb, &ib);
        if (ca < 0 || cb < 0 || ca >= 0x180 || cb >= 0x180 || !k.base[ca] || !k.base[cb])
            return false;
        if (k.base[ca] != k.base[cb]) {
            // Decided, once the rest is known to be covered too.
            if (!restCovered(a, la, ia) || !restCovered(b, lb, ib))
                return false;
            *result = int(k.base[ca]) - int(k.base[cb]);
            return true;
        }
        if (!firstFolded && k.folded[ca] != k.folded[cb])
            firstFolded = int(k.folded[ca]) - int(k.folded[cb]);
    }
    // One text begins with the other: the shorter first (once the rest of
    // the longer is known to be covered); same letters: the folded texts.
    const bool aLonger = ia < la;
    const bool bLonger = ib < lb;
    if (!restCovered(a, la, ia) || !restCovered(b, lb, ib))
        return false;
    *result = aLonger ? 1 : bLonger ? -1 : firstFolded;
    return true;
}

int collateJet(void *, int la, const void *a, int lb, const void *b)
{
    return jetCompareUtf8(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
}

void sqlLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text[, escape]): NULL in, NULL out.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    (void)argc;
    const auto *pa = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString pat = QString::fromUtf8(pa, sqlite3_value_bytes(argv[0]));
    const auto *ta = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const QString txt = QString::fromUtf8(ta, sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, jetLike(pat, txt) ? 1 : 0);
}

void sqlDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *ta = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    sqlite3_result_text(ctx, ta, n < 10 ? n : 10, SQLITE_TRANSIENT);
}

}  // namespace

int jetCompareUtf8(const char *a, int la, const char *b, int lb)
{
    int r = 0;
    if (compareLatin(reinterpret_cast<const unsigned char *>(a), la, reinterpret_cast<const unsigned char *>(b), lb, &r))
        return r;
    return jetCompare(QString::fromUtf8(a, la), QString::fromUtf8(b, lb));
}

bool jetLike(const QString &p, const QString &t)
{
    // Every token but '*' takes exactly one character, so on a mismatch it
    // is enough to let the last '*' take one more character: at worst
    // pattern length times text length, however many stars there are.
    int pi = 0;
    int ti = 0;
    int starP = -1;  // pattern index after the last '*' seen
    int starT = 0;   // text index that '*' was last tried up to
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            starP = ++pi;
            starT = ti;
            continue;
        }
        int next = 0;
        if (pi < p.size() && matchOne(p, pi, t[ti], next)) {
            pi = next;
            ++ti;
            continue;
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

void registerJetFunctions(sqlite3 *h)
{
    sqlite3_create_collation(h, "JET", SQLITE_UTF8, nullptr, collateJet);
    const int f = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "like", 2, f, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(h, "DateValue", 1, f, nullptr, sqlDateValue, nullptr, nullptr);
}

}  // namespace db
