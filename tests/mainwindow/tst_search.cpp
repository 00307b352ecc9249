// Finding a record: the criterion each kind of field gets from the typed
// value, what it matches (anywhere in a text, a calendar day, a number
// exactly, quotes and SQL wildcards as plain text), Find and Find Next over
// the record set in its order, and both ways of reading the records.
#include "mainwindow/search.h"

#include "catalogue/schema.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace search;

namespace {

const QString kAll = QStringLiteral("SELECT tblPhotos.* FROM tblPhotos");

struct Photo {
    qint64 id;
    const char *title;
    const char *created;  // nullptr: NULL
};

// Titles and dates the cases below look for; PhotoIDs leave gaps, so
// positions and keys differ.
const Photo kPhotos[] = {
    {10, "Rough sea", "2002-05-01 08:00:00"},
    {20, "Hills", "2002-05-01 23:59:59"},
    {30, "seaside", "2002-05-02 00:00:00"},
    {40, "Kid's 100% sure_thing", "2003-01-02 10:00:00"},
    {50, nullptr, nullptr},
    {60, "Kids 100x surely", "2003-01-02 11:00:00"},
    {70, "SEA wall", "2004-07-08 09:00:00"},
    {80, "Caf\xc3\xa9 at noon", "2004-07-09 09:00:00"},
};

struct Catalogue {
    QTemporaryDir dir;
    QString file;
    db::Database other;  // changes behind the record set's back

    Catalogue()
    {
        file = dir.filePath(QStringLiteral("Photos.mdb"));
        other = db::Database(file, db::Database::ReadWriteCreate);
        db::Transaction t(other);
        catalogue::createCatalogueSchema(other);
        for (const Photo &p : kPhotos)
            other.execute(QStringLiteral("INSERT INTO tblPhotos (PhotoID, ImageType, Title, CreateDate) "
                                         "VALUES (?, 'jpg', ?, ?)"),
                          {p.id, p.title ? QVariant(QString::fromUtf8(p.title)) : QVariant(),
                           p.created ? QVariant(QString::fromLatin1(p.created)) : QVariant()});
        t.commit();
    }

    std::unique_ptr<db::RecordSet> open(const QString &sql = kAll)
    {
        auto rs = std::make_unique<db::RecordSet>(db::Database(file));
        rs->setSource(sql);
        return rs;
    }
};

qint64 currentId(const db::RecordSet &rs) { return rs.hasCurrent() ? rs.bookmark().key : -1; }

const ReadPath kPaths[] = {ReadPath::Auto, ReadPath::Scan, ReadPath::ByKey};

}  // namespace

class tst_search : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void criterionText_data();
    void criterionText();
    void find_data();
    void find();
    void unreadableValueOrField_data();
    void unreadableValueOrField();
    void findNextWalksEveryMatchThenStays();
    void emptySetFindsNothing();
    void addedAndDeletedRecords();
    void sparseSetReadByKey();
    void findWhileConnectionBusy();
};

void tst_search::criterionText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "Title" << "sea" << "[Title] LIKE '*sea*'";
    QTest::newRow("quote doubled") << "Title" << "Kid's" << "[Title] LIKE '*Kid''s*'";
    QTest::newRow("date") << "CreateDate" << "5/1/2002" << "DateValue([CreateDate]) = #5/1/2002#";
    QTest::newRow("number") << "PhotoID" << "42" << "[PhotoID] = 42";
}

void tst_search::criterionText()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, text);
    Catalogue cat;
    auto rs = cat.open();
    QCOMPARE(BuildCriterion(*rs, field, value).text, text);
}

void tst_search::find_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("next");
    QTest::addColumn<qint64>("from");   // current record before the find
    QTest::addColumn<qint64>("found");  // -1: none (the current record stays)

    // Text anywhere, letter case aside.
    QTest::newRow("sea first: Rough sea") << "Title" << "sea" << false << qint64(70) << qint64(10);
    QTest::newRow("sea next: seaside") << "Title" << "sea" << true << qint64(10) << qint64(30);
    QTest::newRow("sea next: SEA wall") << "Title" << "sea" << true << qint64(30) << qint64(70);
    QTest::newRow("sea after the last match") << "Title" << "sea" << true << qint64(70) << qint64(-1);
    QTest::newRow("field name in any case") << "title" << "HILL" << false << qint64(10) << qint64(20);
    QTest::newRow("no match") << "Title" << "forest" << false << qint64(20) << qint64(-1);
    // What SQL would take as its own is plain text.
    QTest::newRow("quote") << "Title" << "Kid's" << false << qint64(10) << qint64(40);
    QTest::newRow("percent") << "Title" << "100%" << false << qint64(10) << qint64(40);
    QTest::newRow("percent not a wildcard") << "Title" << "100%" << true << qint64(40) << qint64(-1);
    QTest::newRow("underscore") << "Title" << "e_t" << false << qint64(10) << qint64(40);
    QTest::newRow("SQL text") << "Title" << "' OR 1=1 --" << false << qint64(10) << qint64(-1);
    // The program's Like wildcards work as in the query dialog.
    QTest::newRow("? wildcard") << "Title" << "S?A W" << false << qint64(10) << qint64(70);
    QTest::newRow("# wildcard") << "Title" << "1#0x" << false << qint64(10) << qint64(60);
    // Letters beyond ASCII, letter case aside.
    QTest::newRow("accented") << "Title" << QString::fromUtf8("CAF\xc3\x89") << false << qint64(10) << qint64(80);
    QTest::newRow("ascii in accented text") << "Title" << "at no" << false << qint64(10) << qint64(80);
    // Dates by calendar day, read as the user's dates are.
    QTest::newRow("day first") << "CreateDate" << "5/1/2002" << false << qint64(80) << qint64(10);
    QTest::newRow("day next, late that day") << "CreateDate" << "5/1/2002" << true << qint64(10) << qint64(20);
    QTest::newRow("day next, none") << "CreateDate" << "05/01/02" << true << qint64(20) << qint64(-1);
    QTest::newRow("ISO day") << "CreateDate" << "2002-05-02" << false << qint64(10) << qint64(30);
    QTest::newRow("a time is no day") << "CreateDate" << "5/1/2002 8:00" << false << qint64(30) << qint64(-1);
    // Numbers exactly.
    QTest::newRow("number") << "PhotoID" << "60" << false << qint64(10) << qint64(60);
    QTest::newRow("field name with a blank") << " PhotoID" << "60" << false << qint64(10) << qint64(-2);
    QTest::newRow("number written 60.0") << "PhotoID" << " 60.0 " << false << qint64(10) << qint64(60);
    QTest::newRow("no such number") << "PhotoID" << "60.5" << false << qint64(10) << qint64(-1);
    QTest::newRow("number next") << "PhotoID" << "60" << true << qint64(60) << qint64(-1);
}

void tst_search::find()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, next);
    QFETCH(qint64, from);
    QFETCH(qint64, found);
    Catalogue cat;
    auto rs = cat.open();
    for (const ReadPath path : kPaths) {
        rs->setBookmark({from, rs->bookmarkAt(0).load});
        if (found == -2) {  // the field is not one of the set's
            QVERIFY_THROWS_EXCEPTION(db::Error, BuildCriterion(*rs, field, value));
            return;
        }
        const Criterion c = BuildCriterion(*rs, field, value);
        const bool hit = FindRecord(*rs, c, next ? Direction::Next : Direction::First, path);
        QCOMPARE(hit, found >= 0);
        QCOMPARE(currentId(*rs), found >= 0 ? found : from);
    }
}

void tst_search::unreadableValueOrField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("PhotoID abc") << "PhotoID" << "abc" << kErrTypeMismatch;
    QTest::newRow("PhotoID with SQL") << "PhotoID" << "1 OR 1=1" << kErrTypeMismatch;
    QTest::newRow("blank number") << "PhotoID" << " " << kErrTypeMismatch;
    QTest::newRow("no date") << "CreateDate" << "13/45/2002" << kErrTypeMismatch;
    QTest::newRow("date as text") << "LastModifyDate" << "yesterday" << kErrTypeMismatch;
    QTest::newRow("grid caption, not a field") << "ID No." << "1" << kErrItemNotFound;
    QTest::newRow("no field") << "" << "1" << kErrItemNotFound;
}

void tst_search::unreadableValueOrField()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, code);
    Catalogue cat;
    auto rs = cat.open();
    try {
        BuildCriterion(*rs, field, value);
        QFAIL("no error");
    } catch (const db::Error &e) {
        QCOMPARE(e.code(), code);
    }
}

void tst_search::findNextWalksEveryMatchThenStays()
{
    Catalogue cat;
    auto rs = cat.open();
    const Criterion c = BuildCriterion(*rs, QStringLiteral("Title"), QStringLiteral("S"));
    QVERIFY(FindRecord(*rs, c, Direction::First));
    QList<qint64> seen{currentId(*rs)};
    while (FindRecord(*rs, c, Direction::Next))
        seen << currentId(*rs);
    // Every title with an s, once, in set order; the NULL title never.
    QCOMPARE(seen, (QList<qint64>{10, 20, 30, 40, 60, 70}));
    QCOMPARE(currentId(*rs), qint64(70));

    // From before the first record, Find Next starts at the first.
    rs->moveFirst();
    rs->movePrevious();
    QVERIFY(rs->bof());
    QVERIFY(FindRecord(*rs, c, Direction::Next));
    QCOMPARE(currentId(*rs), qint64(10));
    // After the last, there is nothing next.
    rs->moveLast();
    rs->moveNext();
    QVERIFY(rs->eof());
    QVERIFY(!FindRecord(*rs, c, Direction::Next));
}

void tst_search::emptySetFindsNothing()
{
    Catalogue cat;
    auto rs = cat.open(kAll + QStringLiteral(" WHERE PhotoID > 1000"));
    QCOMPARE(rs->recordCount(), 0);
    const Criterion c = BuildCriterion(*rs, QStringLiteral("Title"), QStringLiteral("sea"));
    for (const ReadPath path : kPaths) {
        QVERIFY(!FindRecord(*rs, c, Direction::First, path));
        QVERIFY(!FindRecord(*rs, c, Direction::Next, path));
    }
}

void tst_search::addedAndDeletedRecords()
{
    Catalogue cat;
    auto rs = cat.open();
    // A record added through the set comes after the others, whatever its key.
    rs->addNew();
    rs->setValue(QStringLiteral("PhotoID"), 5);
    rs->setValue(QStringLiteral("Title"), QStringLiteral("sea again"));
    rs->update();
    // One deleted behind the set's back is passed over.
    cat.other.execute(QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID = 30"));
    const Criterion c = BuildCriterion(*rs, QStringLiteral("Title"), QStringLiteral("sea"));
    for (const ReadPath path : kPaths) {
        QVERIFY(FindRecord(*rs, c, Direction::First, path));
        QList<qint64> seen{currentId(*rs)};
        while (FindRecord(*rs, c, Direction::Next, path))
            seen << currentId(*rs);
        QCOMPARE(seen, (QList<qint64>{10, 70, 5}));
    }

    // Standing on a record this set just deleted, Find Next goes on after it.
    rs->setBookmark({10, rs->bookmarkAt(0).load});
    rs->deleteRecord();
    QVERIFY(!rs->hasCurrent());
    QVERIFY(FindRecord(*rs, c, Direction::Next));
    QCOMPARE(currentId(*rs), qint64(70));
}

void tst_search::sparseSetReadByKey()
{
    // A few records spread over a large range of keys, as a folder of a big
    // catalogue lists them.
    Catalogue cat;
    {
        db::Transaction t(cat.other);
        for (int id = 100; id < 3000; ++id)
            cat.other.execute(QStringLiteral("INSERT INTO tblPhotos (PhotoID, Title) VALUES (?, ?)"),
                              {id, QStringLiteral("Photo %1").arg(id)});
        t.commit();
    }
    auto rs = cat.open(kAll + QStringLiteral(" WHERE PhotoID % 700 = 0 OR PhotoID = 10"));
    QCOMPARE(rs->recordCount(), 5);  // 10, 700, 1400, 2100, 2800
    const Criterion c = BuildCriterion(*rs, QStringLiteral("Title"), QStringLiteral("photo"));
    for (const ReadPath path : kPaths) {
        rs->moveFirst();
        QList<qint64> seen;
        while (FindRecord(*rs, c, Direction::Next, path))
            seen << currentId(*rs);
        QCOMPARE(seen, (QList<qint64>{700, 1400, 2100, 2800}));
    }
}

void tst_search::findWhileConnectionBusy()
{
    // A statement still running on the set's connection: the search then
    // matches the rows itself instead of in the engine; the result is the
    // same, and afterwards the engine matches again.
    Catalogue cat;
    auto rs = cat.open();
    const Criterion c = BuildCriterion(*rs, QStringLiteral("Title"), QStringLiteral("sea"));
    auto walk = [&] {
        QList<qint64> seen;
        rs->moveFirst();
        rs->movePrevious();
        while (FindRecord(*rs, c, Direction::Next, ReadPath::Scan))
            seen << currentId(*rs);
        return seen;
    };
    const QList<qint64> expected{10, 30, 70};
    {
        db::Statement busy = rs->connection().prepare(QStringLiteral("SELECT 1 UNION ALL SELECT 2"));
        QVERIFY(busy.step());
        for (int pass = 0; pass < 2; ++pass)
            QCOMPARE(walk(), expected);
    }
    QCOMPARE(walk(), expected);
}

QTEST_GUILESS_MAIN(tst_search)
#include "tst_search.moc"
