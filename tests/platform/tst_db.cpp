#include "platform/db.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

class tst_db : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;

private slots:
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
        QCOMPARE(d.scalar("SELECT ? LIKE ?", {text, pattern}).toLongLong(), match ? 1 : 0);
    }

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
        db::Statement st = d.prepare("SELECT (?1 COLLATE JET > ?2) - (?1 COLLATE JET < ?2)");
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        for (const QString &a : texts) {
            for (const QString &b : texts) {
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
        const QDateTime when(QDate(2003, 2, 3), QTime(14, 5, 9, 700));
        d.execute("INSERT INTO t VALUES (?)", {when});
        const QVariant v = d.scalar("SELECT d FROM t");
        QCOMPARE(v.toString(), QString("2003-02-03 14:05:09"));
        QCOMPARE(db::fromDbDate(v), QDateTime(QDate(2003, 2, 3), QTime(14, 5, 9)));
        QCOMPARE(d.scalar("SELECT DateValue(d) FROM t").toString(), QString("2003-02-03"));
        QVERIFY(!db::fromDbDate(QVariant()).isValid());
    }

    void transactionRollsBackUnlessCommitted()
    {
        db::Database d(tmp.filePath("t.db"), db::Database::ReadWriteCreate);
        d.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
        {
            db::Transaction t(d);
            d.execute("INSERT INTO t VALUES (1)");
        }
        QCOMPARE(d.scalar("SELECT count(*) FROM t").toInt(), 0);
        try {
            db::Transaction t(d);
            d.execute("INSERT INTO t VALUES (2)");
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
        QCOMPARE(d.scalar("SELECT count(*) FROM t").toInt(), 1);
    }

    void attachNeverCreates()
    {
        db::Database d(tmp.filePath("w.db"), db::Database::ReadWriteCreate);
        const QString missing = tmp.filePath("no such.mdb");
        QVERIFY_THROWS_EXCEPTION(db::Error, d.attach(missing, "cat"));
        QVERIFY(!QFile::exists(missing));
        {
            db::Database c(tmp.filePath("a b's.mdb"), db::Database::ReadWriteCreate);
            c.exec("CREATE TABLE x (IDNo TEXT, PhotoID INTEGER)");
        }
        d.attach(tmp.filePath("a b's.mdb"), "cat");
        QVERIFY(d.tableExists("x", "cat"));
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
        QVERIFY(d.mapForReading("cat", qint64(1) << 30));
        QVERIFY(d.scalar("PRAGMA cat.mmap_size").toLongLong() > 0);
        QVERIFY(!d.mapForReading("temp", qint64(1) << 30));  // no file to map

        const auto fill = [&writer](int rows) {
            db::Transaction t(writer);
            for (int i = 0; i < rows; ++i)
                writer.execute("INSERT INTO t (b) VALUES (?)", {QString(200, QChar('a' + i % 26))});
            t.commit();
        };
        fill(5000);
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 5000);
        QCOMPARE(d.scalar("SELECT sum(length(b)) FROM cat.t").toLongLong(), 5000LL * 200);
        writer.exec("DELETE FROM t WHERE a > 10; VACUUM");
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 10);
        QCOMPARE(d.scalar("SELECT max(a) FROM cat.t").toInt(), 10);
        fill(300);
        QCOMPARE(d.scalar("SELECT count(*) FROM cat.t").toInt(), 310);
    }

    void badSqlThrows()
    {
        db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
        QVERIFY_THROWS_EXCEPTION(db::Error, d.exec("SELECT LEFT('abc', 1)"));
        QVERIFY_THROWS_EXCEPTION(db::Error, d.prepare("SELEC 1"));
    }
};

QTEST_GUILESS_MAIN(tst_db)
#include "tst_db.moc"
