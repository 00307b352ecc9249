/*
 * Tests the database layer on Linux: Jet-style LIKE and the JET collation through SQLite, date
 * text read and written in the local zone as the C library's mktime reads it, transactions,
 * attaching and memory-mapped reading of catalogues, and errors on bad SQL. ZoneSetting and
 * SystemZone change TZ and, inside a private mount namespace, /etc/localtime, and undo both when
 * they go out of scope. cLibraryReads is the reference that the date tests compare against. The
 * zone tests install fakeNow through db::setZoneClock, advance g_fakeNowMs by 1000 after each zone
 * change, and restore the real clock with a scope guard.
 */
#include "platform/db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// TZ as a test sets it (nullopt: unset); the old value comes back at the end.
class ZoneSetting {
public:
    // Reads whether TZ is set, and its value, before set changes it. Both are kept because an
    // unset TZ and an empty one read differently: the system's zone versus UTC.
    explicit ZoneSetting(const std::optional<QByteArray> &tz)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        set(tz);
    }
    // Puts TZ back exactly, removing it when it was unset rather than leaving it empty.
    ~ZoneSetting() { m_had ? qputenv("TZ", m_old) : qunsetenv("TZ"); }
    static void set(const std::optional<QByteArray> &tz) { tz ? qputenv("TZ", *tz) : qunsetenv("TZ"); }
    // Not copyable, since each copy's destructor would restore TZ again.
    ZoneSetting(const ZoneSetting &) = delete;
    ZoneSetting &operator=(const ZoneSetting &) = delete;

private:
    // Whether TZ was set at construction; m_old alone can't tell unset from empty.
    bool m_had;
    QByteArray m_old;
};

// The moment the C library's mktime reads a local date and time as, and its
// distance from UTC in seconds.
std::pair<qint64, int> cLibraryReads(QDate date, QTime time)
{
    // Fills a broken-down local time from the date and time; years count from 1900 and months from
    // 0.
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_hour = time.hour();
    tm.tm_min = time.minute();
    tm.tm_sec = time.second();
    // -1 lets mktime work out whether summer time applies to this date and time, instead of being
    // told.
    tm.tm_isdst = -1;
    // mktime reads TZ as it stands and normalises tm; on glibc it also fills tm_gmtoff with the
    // offset it chose, which becomes the second member.
    const std::time_t t = std::mktime(&tm);
    return {qint64(t), int(tm.tm_gmtoff)};
}

// The system's zone as a test sets it: in a private mount namespace of the
// test, /etc is a folder of the test's whose "localtime" points to a zone
// file, or is one, and is replaced by a rename as a time-zone setting does.
class SystemZone {
public:
    // unshare gives the process its own mount table, and remounting / recursively private keeps
    // the later bind on /etc from spreading to other namespaces. If either call fails, canStandIn
    // reports false and the zone tests skip.
    SystemZone()
    {
        m_private = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }
    // Lazily detaches the bind on /etc. This runs before m_etc's folder is removed, because
    // members are destroyed after the destructor's body.
    ~SystemZone()
    {
        if (m_mounted)
            umount2("/etc", MNT_DETACH);
    }
    SystemZone(const SystemZone &) = delete;
    SystemZone &operator=(const SystemZone &) = delete;

    bool canStandIn() const { return m_private; }
    // Points localtime to a zone of the system's zone files, or puts a copy
    // of it there; the first call puts the folder in place of /etc.
    bool set(const QString &zone, bool asCopy)
    {
        // The new link or copy is made under a temporary name and renamed over localtime, so
        // localtime is replaced in one step rather than removed and recreated. The remove clears
        // any leftover, since QFile::copy and QFile::link fail when the target exists.
        const QString next = m_etc.filePath(QStringLiteral("localtime.new"));
        const QString source = QStringLiteral("/usr/share/zoneinfo/") + zone;
        QFile::remove(next);
        if (!(asCopy ? QFile::copy(source, next) : QFile::link(source, next)))
            return false;
        if (std::rename(QFile::encodeName(next).constData(),
                        QFile::encodeName(m_etc.filePath(QStringLiteral("localtime"))).constData())
            != 0)
            return false;
        // The bind is made only once, after localtime first exists; later calls change the file
        // inside the folder already bound, which /etc then shows.
        if (!m_mounted)
            m_mounted = mount(QFile::encodeName(m_etc.path()).constData(), "/etc", nullptr, MS_BIND, nullptr) == 0;
        return m_mounted;
    }

private:
    // Bound over /etc by set, so it must outlive the mount.
    QTemporaryDir m_etc;
    bool m_private = false;
    bool m_mounted = false;
};

// The zone clock of the tests: moved on by hand, never by waiting.
qint64 g_fakeNowMs = 0;
// Handed to db::setZoneClock; returns g_fakeNowMs, which the tests advance by 1000 after each zone
// change.
qint64 fakeNow()
{
    return g_fakeNowMs;
}

}  // namespace

// tmp is created with the test object and shared by every test function, so the tests use distinct
// file names or remove a file before copying it.
class tst_db : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
    // Jet wildcards: * matches any run, ? one character, # one digit, [..] a class, [!..] its
    // negation and [a-f] a range. % and _ are plain characters, matching ignores case beyond ASCII
    // too, and a [ with no ] is literal. In 'stars around classes', [0-9] takes 1, * takes ' of '
    // and # takes 2.
    void jetLike_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("match");
        QTest::newRow("star middle") << "*sun*" << "Sunset over sea" << true;
        QTest::newRow("star none") << "*moon*" << "Sunset" << false;
        QTest::newRow("case blind") << "BEACH" << "beach" << true;
        QTest::newRow("umlaut case blind") << "*ÖL*" << "Sonnenöl" << true;
        QTest::newRow("question one char") << "b?t" << "bat" << true;
        QTest::newRow("question needs one") << "b?t" << "bt" << false;
        QTest::newRow("hash digit") << "IMG_##" << "IMG_42" << true;
        QTest::newRow("hash not letter") << "IMG_##" << "IMG_4x" << false;
        QTest::newRow("class") << "[bc]at" << "Cat" << true;
        QTest::newRow("negated class") << "[!bc]at" << "cat" << false;
        QTest::newRow("range") << "[a-f]*" << "dune" << true;
        QTest::newRow("percent literal") << "100%" << "100%" << true;
        QTest::newRow("percent not wildcard") << "1%" << "100" << false;
        QTest::newRow("underscore literal") << "a_b" << "axb" << false;
        QTest::newRow("apostrophe") << "*O'Brien*" << "by O'Brien" << true;
        QTest::newRow("empty pattern") << "" << "" << true;
        QTest::newRow("star needs backtracking") << "*ab" << "aab" << true;
        QTest::newRow("stars around classes") << "*[0-9]*#" << "IMG 1 of 2" << true;
        QTest::newRow("stars only") << "**" << "" << true;
        QTest::newRow("star and one char") << "*?" << "" << false;
        QTest::newRow("unclosed class literal") << "*[ab" << "x[ab" << true;
        // Many stars against a long text that almost matches: answered at
        // once, not after trying every way to split the text.
        QTest::newRow("many stars") << "*a*a*a*a*a*a*a*a*a*a*a*a*b" << QString(250, QLatin1Char('a')) << false;
    }
    void jetLike()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, match);
        QCOMPARE(db::jetLike(pattern, text), match);
        // The same through the engine's Like operator.
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        // The engine's LIKE takes the text first and the pattern second, and must agree with
        // jetLike, as 1 or 0.
        QCOMPARE(d.scalar("SELECT ? LIKE ?", {text, pattern}).toLongLong(), match ? 1 : 0);
    }

    // JET equality ignores case and accents: 'alpha' matches Alpha but not ALPHA2, and 'ÄLG'
    // matches älg. In the expected order älg comes first, as it would if read as alg, since g
    // sorts before p.
    void collationAndNulls()
    {
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE t (n TEXT)");
        for (const char *s : {"beta", "Alpha", "älg", "ALPHA2", "Zulu"})
            d.execute("INSERT INTO t VALUES (?)", {QString::fromUtf8(s)});
        QCOMPARE(d.scalar("SELECT count(*) FROM t WHERE n = ? COLLATE JET", {"alpha"}).toInt(), 1);
        QCOMPARE(d.scalar("SELECT count(*) FROM t WHERE n = ? COLLATE JET", {QString::fromUtf8("ÄLG")}).toInt(), 1);
        db::Statement st = d.prepare("SELECT n FROM t ORDER BY n COLLATE JET");
        QStringList order;
        while (st.step())
            order << st.value(0).toString();
        QCOMPARE(order, QStringList({QString::fromUtf8("älg"), "Alpha", "ALPHA2", "beta", "Zulu"}));
        // A NULL operand gives NULL, and a query with no row gives nothing; both come back as an
        // invalid QVariant.
        QVERIFY(!d.scalar("SELECT NULL LIKE 'a'").isValid());
        QVERIFY(!d.scalar("SELECT n FROM t WHERE 0").isValid());
    }

    // The engine's collation agrees with jetCompare for every pair: plain
    // ASCII (compared without a copy) and texts with accents alike.
    void collationAgreesWithJetCompare()
    {
        const QStringList texts{"", "a", "A", "ab", "aB", "abc", "b", "B", "Zulu", "zulu ", "a1", "a_", "a[",
                                "Alpha", "ALPHA2", QString::fromUtf8("älg"), QString::fromUtf8("Älg"),
                                QString::fromUtf8("alg"), QString::fromUtf8("école"), "ecole", "Ecolf",
                                QString::fromUtf8("abé"), "abf", QString::fromUtf8("Straße"), "strasse",
                                QString::fromUtf8("Łódź"), "lodz", QString::fromUtf8("Łodz"), QString::fromUtf8("Ærø"),
                                "aero", QString::fromUtf8("ﬁle"), "file", QString::fromUtf8("日本"),
                                QString::fromUtf8("Čech"), "cech", QString::fromUtf8("Cêch")};
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        // (a > b) - (a < b) under JET yields -1, 0 or 1. sign reduces jetCompare's result to that
        // range, so only the direction is compared.
        db::Statement st = d.prepare("SELECT (?1 COLLATE JET > ?2) - (?1 COLLATE JET < ?2)");
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        for (const QString &a : texts) {
            for (const QString &b : texts) {
                // One prepared statement serves every ordered pair, diagonal included; reset
                // readies it for new bindings and another step.
                st.reset();
                st.bind(1, a).bind(2, b);
                QVERIFY(st.step());
                QVERIFY2(st.value(0).toInt() == sign(db::jetCompare(a, b)), qPrintable(a + " / " + b));
            }
        }
    }

    void datesRoundTrip()
    {
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE t (d TEXT)");
        // The 700 milliseconds are lost on the way in, since the stored text holds whole seconds;
        // DateValue keeps only the date part.
        const QDateTime when(QDate(2003, 2, 3), QTime(14, 5, 9, 700));
        d.execute("INSERT INTO t VALUES (?)", {when});
        const QVariant v = d.scalar("SELECT d FROM t");
        QCOMPARE(v.toString(), QString("2003-02-03 14:05:09"));
        QCOMPARE(db::fromDbDate(v), QDateTime(QDate(2003, 2, 3), QTime(14, 5, 9)));
        QCOMPARE(d.scalar("SELECT DateValue(d) FROM t").toString(), QString("2003-02-03"));
        // A NULL value reads back as an invalid QDateTime.
        QVERIFY(!db::fromDbDate(QVariant()).isValid());
    }

    // Stored dates read in the zone TZ names, switched per row.
    void readsStoredDates_data()
    {
        // asWritten says whether splitDbDate accepts the text exactly as stored. fromDbDate is
        // more lenient: it trims blanks, and when the date is good but the rest is not, it gives
        // that day's start. In Sao Paulo on 2018-11-04 that start is 01:00 at -7200, because
        // midnight was skipped.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("asWritten");  // the exact stored form
        QTest::addColumn<QString>("local");   // what the result reads as ("" invalid)
        QTest::addColumn<int>("offset");      // its distance from UTC in seconds
        const QByteArray berlin("Europe/Berlin");
        QTest::newRow("date and time") << berlin << QVariant("2003-02-03 14:05:09") << true
                                       << "2003-02-03 14:05:09" << 3600;
        QTest::newRow("summer time") << berlin << QVariant("2021-07-01 12:00:00") << true << "2021-07-01 12:00:00"
                                     << 7200;
        QTest::newRow("blanks around") << berlin << QVariant("  2003-02-03 14:05:09 ") << false
                                       << "2003-02-03 14:05:09" << 3600;
        QTest::newRow("date alone") << berlin << QVariant("2003-02-03") << true << "2003-02-03 00:00:00" << 3600;
        QTest::newRow("leap day") << berlin << QVariant("2004-02-29 23:59:59") << true << "2004-02-29 23:59:59"
                                  << 3600;
        // The hour the clock is set back comes twice: the first is meant.
        QTest::newRow("clock set back") << berlin << QVariant("2021-10-31 02:30:00") << true
                                        << "2021-10-31 02:30:00" << 7200;
        QTest::newRow("after the clock was set back") << berlin << QVariant("2021-10-31 03:00:00") << true
                                                      << "2021-10-31 03:00:00" << 3600;
        // A time the clock skips, or one out of range: the start of its day.
        QTest::newRow("hour skipped") << berlin << QVariant("2021-03-28 02:30:00") << true << "2021-03-28 00:00:00"
                                      << 3600;
        QTest::newRow("midnight skipped") << QByteArray("America/Sao_Paulo") << QVariant("2018-11-04 00:30:00")
                                          << true << "2018-11-04 01:00:00" << -7200;
        QTest::newRow("hour 24") << berlin << QVariant("2003-02-03 24:00:00") << false << "2003-02-03 00:00:00"
                                 << 3600;
        QTest::newRow("second 60") << berlin << QVariant("2003-02-03 14:05:60") << false << "2003-02-03 00:00:00"
                                   << 3600;
        QTest::newRow("one-digit hour") << berlin << QVariant("2003-02-03 4:05:09") << false
                                        << "2003-02-03 00:00:00" << 3600;
        QTest::newRow("T between") << berlin << QVariant("2003-02-03T14:05:09") << false << "2003-02-03 00:00:00"
                                   << 3600;
        QTest::newRow("text after") << berlin << QVariant("2003-02-03 14:05:09 x") << false
                                    << "2003-02-03 00:00:00" << 3600;
        // No date at the start: nothing.
        QTest::newRow("no such day") << berlin << QVariant("2003-02-30 10:00:00") << false << "" << 0;
        QTest::newRow("month 13") << berlin << QVariant("2003-13-01") << false << "" << 0;
        QTest::newRow("year 0") << berlin << QVariant("0000-01-01 00:00:00") << false << "" << 0;
        QTest::newRow("letter in year") << berlin << QVariant("x003-02-03 14:05:09") << false << "" << 0;
        QTest::newRow("signed year") << berlin << QVariant("-003-02-03") << false << "" << 0;
        QTest::newRow("one-digit month") << berlin << QVariant("2003-2-03 14:05:09") << false << "" << 0;
        QTest::newRow("no separators") << berlin << QVariant("20030203") << false << "" << 0;
        QTest::newRow("empty") << berlin << QVariant("") << false << "" << 0;
        QTest::newRow("NULL") << berlin << QVariant() << false << "" << 0;
        QTest::newRow("UTC") << QByteArray("UTC") << QVariant("2021-10-31 02:30:00") << true
                             << "2021-10-31 02:30:00" << 0;
    }
    void readsStoredDates()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QVariant, stored);
        QFETCH(bool, asWritten);
        QFETCH(QString, local);
        QFETCH(int, offset);
        // Set per row and put back by the guard, even when a QCOMPARE returns early.
        const QByteArray oldZone = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const auto restore = qScopeGuard([&] { hadZone ? qputenv("TZ", oldZone) : qunsetenv("TZ"); });

        const QDateTime dt = db::fromDbDate(stored);
        // An empty expected text marks the rows that must give an invalid result.
        QCOMPARE(dt.isValid(), !local.isEmpty());
        if (dt.isValid()) {
            QCOMPARE(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), local);
            QCOMPARE(dt.offsetFromUtc(), offset);
            // The same moment as the C library's local time reads it.
            QCOMPARE(dt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), local);
            // Writing back gives the normalised text; for 'date alone', 2003-02-03 becomes
            // 2003-02-03 00:00:00.
            QCOMPARE(db::toDbDate(dt), local);
        }
        QDate date;
        QTime time;
        // When splitDbDate accepts the text, the date and time it fills in must print back to the
        // same text.
        QCOMPARE(db::splitDbDate(stored.toString(), &date, &time), asWritten);
        if (asWritten) {
            QString written = date.toString(QStringLiteral("yyyy-MM-dd"));
            // Ten characters is a date alone (yyyy-MM-dd); anything longer had a time.
            if (stored.toString().size() > 10)
                written += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
            QCOMPARE(written, stored.toString());
        }
    }

    // Every way TZ can name a zone reads as the C library reads it: the same
    // moment, the same distance from UTC, and back to the same text.
    void readsAsTheCLibrary_data()
    {
        // nullopt leaves TZ unset, which differs from an empty TZ.
        QTest::addColumn<std::optional<QByteArray>>("zone");
        // A copy of a zone file in tmp lets TZ name a file by path, with and without a leading
        // colon. Any old copy is removed first because QFile::copy won't overwrite.
        const QString file = tmp.filePath(QStringLiteral("zone-file"));
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/zoneinfo/America/Sao_Paulo"), file));
        QTest::newRow("TZ unset: the system's zone") << std::optional<QByteArray>();
        QTest::newRow("TZ empty: UTC") << std::optional<QByteArray>("");
        QTest::newRow("zone name") << std::optional<QByteArray>("Europe/Berlin");
        QTest::newRow("zone name after a colon") << std::optional<QByteArray>(":Australia/Lord_Howe");
        QTest::newRow("rule") << std::optional<QByteArray>("CET-1CEST,M3.5.0,M10.5.0/3");
        // POSIX offsets count west as positive, so -3:30 is three and a half hours east of UTC.
        QTest::newRow("offset alone") << std::optional<QByteArray>("<+0330>-3:30");
        QTest::newRow("file after a colon") << std::optional<QByteArray>(":" + file.toLocal8Bit());
        QTest::newRow("file") << std::optional<QByteArray>(file.toLocal8Bit());
        QTest::newRow("unknown name: UTC") << std::optional<QByteArray>("Nowhere/Atlantis");
    }
    void readsAsTheCLibrary()
    {
        QFETCH(std::optional<QByteArray>, zone);
        // Sets TZ for this row and restores it when the function returns.
        const ZoneSetting setting(zone);
        // Dates before 1970, at the epoch and past 2038, one on a day European clocks were set
        // back, and one without a time.
        const QStringList stored = {"2003-02-03 14:05:09", "2021-07-01 12:00:00", "1850-06-01 12:00:00",
                                    "1970-01-01 00:00:00", "1999-12-31 23:59:59", "2040-08-15 08:30:00",
                                    "2021-10-31 04:30:00", "2003-02-03"};
        for (const QString &text : stored) {
            QDate date;
            QTime time;
            QVERIFY(db::splitDbDate(text, &date, &time));
            // The C library's reading of this local time under the same TZ is the reference for
            // both the moment and the offset.
            const auto [secs, offset] = cLibraryReads(date, time);
            const QDateTime dt = db::fromDbDate(text);
            QVERIFY2(dt.isValid(), qPrintable(text));
            QCOMPARE(dt.toSecsSinceEpoch(), secs);
            QCOMPARE(dt.offsetFromUtc(), offset);
            QCOMPARE(dt.date(), date);
            QCOMPARE(dt.time(), time);
            // A date alone comes back with 00:00:00 appended; the other texts come back unchanged.
            QCOMPARE(db::toDbDate(dt), text.size() == 10 ? text + " 00:00:00" : text);
        }
    }

    // The system's zone changes while the program runs (TZ unset, the zone
    // file replaced or re-pointed, as a time-zone setting does): dates read a
    // second later, on this thread as on a new one, follow it.
    void followsTheSystemZone()
    {
        SystemZone system;
        // Without a private mount namespace /etc can't be replaced, so the test is skipped rather
        // than failed.
        if (!system.canStandIn())
            QSKIP("a private mount namespace is needed to stand in for the system's zone file");
        // Berlin is put in place before TZ is unset, so the first reading already sees it.
        QVERIFY(system.set(QStringLiteral("Europe/Berlin"), false));
        const ZoneSetting setting(std::nullopt);
        // The zone clock starts at 1000000 ms, and the guard returns db to its real clock even
        // when a check fails.
        g_fakeNowMs = 1000000;
        db::setZoneClock(fakeNow);
        const auto realClock = qScopeGuard([] { db::setZoneClock(nullptr); });

        const QString stored = QStringLiteral("2021-07-01 12:00:00");
        // Checks the offset, the moment against mktime and the written-back text. It then repeats
        // the read on a fresh thread, which wait joins before that thread's result is compared.
        const auto readsAs = [&](int offset) {
            const QDateTime dt = db::fromDbDate(stored);
            QCOMPARE(dt.offsetFromUtc(), offset);
            QCOMPARE(dt.toSecsSinceEpoch(), cLibraryReads(dt.date(), dt.time()).first);
            QCOMPARE(db::toDbDate(dt), stored);
            QDateTime onOtherThread;
            const std::unique_ptr<QThread> thread(QThread::create([&] { onOtherThread = db::fromDbDate(stored); }));
            thread->start();
            thread->wait();
            QCOMPARE(onOtherThread.offsetFromUtc(), offset);
        };
        readsAs(7200);
        // A failing QCOMPARE inside readsAs returns only from the lambda, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // Re-pointed to another zone.
        QVERIFY(system.set(QStringLiteral("America/Sao_Paulo"), false));
        // Advances the zone clock a second past the change before reading again; July in Sao Paulo
        // is three hours west of UTC.
        g_fakeNowMs += 1000;
        readsAs(-3 * 3600);
        if (QTest::currentTestFailed())
            return;
        // Replaced by a copy of another zone.
        QVERIFY(system.set(QStringLiteral("Asia/Tokyo"), true));
        g_fakeNowMs += 1000;
        // Tokyo is nine hours east, and this time a copy replaces the link.
        readsAs(9 * 3600);
    }

    // TZ set but empty is UTC, as the C library reads it, whatever the
    // system's zone.
    void emptyTzIsUtc()
    {
        SystemZone system;
        if (!system.canStandIn())
            QSKIP("a private mount namespace is needed to stand in for the system's zone file");
        QVERIFY(system.set(QStringLiteral("Europe/Berlin"), false));
        // TZ is empty while /etc/localtime points at Berlin. July would read at +7200 under the
        // system's zone, yet must read at 0.
        const ZoneSetting setting(QByteArray(""));
        const QString stored = QStringLiteral("2021-07-01 12:00:00");
        const QDateTime dt = db::fromDbDate(stored);
        QCOMPARE(dt.offsetFromUtc(), 0);
        QCOMPARE(dt.toSecsSinceEpoch(), cLibraryReads(dt.date(), dt.time()).first);
        QCOMPARE(db::toDbDate(dt), stored);
    }

    // A file TZ names is read as the C library reads it: once while TZ
    // stays the same, so that a date read and written back, and a file's
    // time, keep agreeing when the file is replaced.
    void fileTzNamesReadsAsTheCLibrary()
    {
        // TZ names a copy of Berlin's file, with a leading colon, and the file is then replaced by
        // Tokyo's through a rename. The later reading is compared with mktime rather than a fixed
        // offset, so the test holds whichever of the two zones the C library uses.
        const QString file = tmp.filePath(QStringLiteral("named-zone"));
        const QString next = tmp.filePath(QStringLiteral("named-zone.new"));
        QFile::remove(file);
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"), file));
        const ZoneSetting setting(":" + QFile::encodeName(file));
        g_fakeNowMs = 5000000;
        db::setZoneClock(fakeNow);
        const auto realClock = qScopeGuard([] { db::setZoneClock(nullptr); });
        const QString stored = QStringLiteral("2021-07-01 12:00:00");
        // Before the replacement, July in Berlin reads at +7200.
        QCOMPARE(db::fromDbDate(stored).offsetFromUtc(), 7200);

        QFile::remove(next);
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), next));
        QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()) == 0);
        g_fakeNowMs += 1000;
        const QDateTime dt = db::fromDbDate(stored);
        const auto [secs, offset] = cLibraryReads(dt.date(), dt.time());
        QCOMPARE(dt.toSecsSinceEpoch(), secs);
        QCOMPARE(dt.offsetFromUtc(), offset);
        QCOMPARE(db::toDbDate(dt), stored);
    }

    void transactionRollsBackUnlessCommitted()
    {
        db::Database d(tmp.filePath("t.db"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
        {
            // A Transaction left without commit is rolled back when it goes out of scope.
            db::Transaction t(d);
            d.execute("INSERT INTO t VALUES (1)");
        }
        QCOMPARE(d.scalar("SELECT count(*) FROM t").toInt(), 0);
        try {
            db::Transaction t(d);
            d.execute("INSERT INTO t VALUES (2)");
            // The second insert fails on the primary key and throws, so commit is never reached;
            // unwinding rolls back the first insert of 2 as well, leaving 0 rows.
            d.execute("INSERT INTO t VALUES (2)");  // duplicate key
            t.commit();
            QFAIL("no error");
        } catch (const db::Error &e) {
            QVERIFY(e.code() > 0);
        }
        QCOMPARE(d.scalar("SELECT count(*) FROM t").toInt(), 0);
        {
            db::Transaction t(d);
            d.execute("INSERT INTO t VALUES (3)");
            t.commit();
        }
        // Only the committed row 3 remains.
        QCOMPARE(d.scalar("SELECT count(*) FROM t").toInt(), 1);
    }

    void attachNeverCreates()
    {
        db::Database d(tmp.filePath("w.db"), db::Database::ReadWriteCreate);
        // A missing file makes attach throw, and the file must not be created.
        const QString missing = tmp.filePath("no such.mdb");
        QVERIFY_THROWS_EXCEPTION(db::Error, d.attach(missing, "cat"));
        QVERIFY(!QFile::exists(missing));
        {
            // The name holds a space and an apostrophe. The inner scope closes this connection
            // before the file is attached.
            db::Database c(tmp.filePath("a b's.mdb"), db::Database::ReadWriteCreate);
            c.exec("CREATE TABLE x (IDNo TEXT, PhotoID INTEGER)");
        }
        d.attach(tmp.filePath("a b's.mdb"), "cat");
        QVERIFY(d.tableExists("x", "cat"));
        // The columns come back in declaration order.
        QCOMPARE(d.columns("x", "cat"), QStringList({"IDNo", "PhotoID"}));
    }

    // A catalogue read through the memory map sees every change another
    // connection makes, a file that shrinks under it included.
    void mappedCatalogueFollowsAnotherWriter()
    {
        const QString file = tmp.filePath("mapped.mdb");
        db::Database writer(file, db::Database::ReadWriteCreate);
        writer.exec("CREATE TABLE t (a INTEGER PRIMARY KEY, b TEXT)");
        db::Database d(tmp.filePath("w2.db"), db::Database::ReadWriteCreate);
        d.attach(file, "cat");
        // A map of 1 << 30 bytes is asked for the attached file; the temp schema has no file, so
        // mapping it is refused.
        QVERIFY(d.mapForReading("cat", qint64(1) << 30));
        QVERIFY(d.scalar("PRAGMA cat.mmap_size").toLongLong() > 0);
        QVERIFY(!d.mapForReading("temp", qint64(1) << 30));  // no file to map

        // Inserts rows of 200 copies of one letter, cycling a to z, in one transaction per call.
        const auto fill = [&writer](int rows) {
            db::Transaction t(writer);
            for (int i = 0; i < rows; ++i)
                writer.execute("INSERT INTO t (b) VALUES (?)", {QString(200, QChar('a' + i % 26))});
            t.commit();
        };
        fill(5000);
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 5000);
        QCOMPARE(d.scalar("SELECT sum(length(b)) FROM cat.t").toLongLong(), 5000LL * 200);
        // Deleting all but ten rows and vacuuming shrinks the file under the map. The reader must
        // then see 10 rows with max 10, and 310 once the file grows again.
        writer.exec("DELETE FROM t WHERE a > 10; VACUUM");
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 10);
        QCOMPARE(d.scalar("SELECT max(a) FROM cat.t").toInt(), 10);
        fill(300);
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 310);
    }

    void badSqlThrows()
    {
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        // SQLite has no LEFT function, and SELEC fails at prepare time; both throw db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, d.exec("SELECT LEFT('abc', 1)"));
        QVERIFY_THROWS_EXCEPTION(db::Error, d.prepare("SELEC 1"));
    }
};

// Runs the tests under a QCoreApplication; the .moc include builds the meta-object code of tst_db.
QTEST_GUILESS_MAIN(tst_db)
#include "tst_db.moc"
