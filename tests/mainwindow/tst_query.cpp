// Query criteria: the WHERE text, and what the bound query finds in a small
// catalogue (root and folder listings).
#include "mainwindow/query.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <set>

using IdSet = std::set<qint64>;
Q_DECLARE_METATYPE(QueryCriteria)
Q_DECLARE_METATYPE(IdSet)

namespace {

// Builds criteria from name/value pairs; names other than the six checked here set nothing, and
// "date0"/"date1" fill qCrtDate0/qCrtDate1. cmp0 and cmp1 are the comparison codes, which the data
// rows below expect as 0 "=", 1 "<", 2 "<=", 3 ">", 4 ">=".
QueryCriteria crit(std::initializer_list<std::pair<const char *, QString>> fields, int cmp0 = 0, int cmp1 = 0)
{
    QueryCriteria c;
    for (const auto &[name, value] : fields) {
        const QByteArray n(name);
        if (n == "image") c.qImage = value;
        else if (n == "title") c.qTitle = value;
        else if (n == "description") c.qDescription = value;
        else if (n == "madeBy") c.qMadeBy = value;
        else if (n == "date0") c.qCrtDate0 = value;
        else if (n == "date1") c.qCrtDate1 = value;
    }
    c.qCmpDate0 = cmp0;
    c.qCmpDate1 = cmp1;
    return c;
}

// Runs the bound query and collects column 0 as photo ids. A std::set makes the comparison ignore
// row order and duplicate rows.
IdSet run(db::Database &d, const BoundSql &source)
{
    IdSet ids;
    db::Statement s = d.prepare(source.sql);
    s.bindAll(source.params);
    while (s.step())
        ids.insert(s.value(0).toLongLong());
    return ids;
}

}  // namespace

class tst_query : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void clearQuery();
    void buildQueryWhere_data();
    void buildQueryWhere();
    void recordSourceWithoutCriteria();

    void queryResults_data();
    void queryResults();
    void datesFollowMachineOrder();
    void datesAsShown();
    void actFolderPointsAtFolder();
    void unreadableDateFailsWithoutChange();

private:
    std::unique_ptr<fixture::ProgramFolder> m_prog;
};

// Sets US English first, so the month-first date strings in the data rows (5/2/2002 is 2 May) are
// read that way.
void tst_query::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_prog = std::make_unique<fixture::ProgramFolder>();
    QVERIFY(m_prog->startUp());

    // Six photos: 1, 2 filed in folder 0001; 3 in its sub-folder 0001 0003;
    // 4, 5, 6 in the root's unorganized folder.
    db::Database d(gMainDb);
    const QVariant null;
    // Photos 5 and 6 carry default QVariants for some fields. Photo 6 has no creation date, and no
    // date row below expects it.
    struct P { int id; QString type; QVariant title, created, madeBy, description; QString folder; };
    const P photos[] = {
        {1, QStringLiteral("jpg"), QStringLiteral("Sea view"), QStringLiteral("2002-05-01 08:30:00"),
         QStringLiteral("Kid's"), QStringLiteral("Beach at dawn"), QStringLiteral("0001")},
        {2, QStringLiteral("JPG"), QStringLiteral("sunset at sea"), QStringLiteral("2002-05-03 23:59:59"),
         QStringLiteral("kid's"), null, QStringLiteral("0001")},
        {3, QStringLiteral("bmp"), QStringLiteral("Seaside"), QStringLiteral("2002-05-02 12:00:00"),
         QStringLiteral("Ann"), QStringLiteral("the sea"), QStringLiteral("00010003")},
        {4, QStringLiteral("jpg"), QStringLiteral("Mountain"), QStringLiteral("2000-01-01 00:00:00"),
         QStringLiteral("O'Brien"), QStringLiteral("snow"), QString()},
        {5, QStringLiteral("gif"), null, QStringLiteral("2001-01-01 10:00:00"), null, null, QString()},
        {6, QStringLiteral("jpg"), QStringLiteral("Lake"), null, QStringLiteral("Kids"), null, QString()},
    };
    // lastModifyDate copies the creation time, so each photo's two dates agree.
    for (const P &p : photos)
        fixture::addPhoto(d,
                          {.id = p.id,
                           .imageType = p.type,
                           .title = p.title,
                           .createDate = p.created,
                           .madeBy = p.madeBy,
                           .description = p.description,
                           .lastModifyDate = p.created},
                          p.folder);
}

// Drops the fixture before putting the system locale back, which undoes initTestCase in reverse
// order.
void tst_query::cleanupTestCase()
{
    m_prog.reset();
    QLocale::setDefault(QLocale::system());
}

void tst_query::clearQuery()
{
    // Every text field and both comparison codes are set to non-default values. Comparing with
    // QueryCriteria() then shows that ClearQuery resets each one.
    QueryCriteria c = crit({{"image", "jpg"}, {"title", "a"}, {"description", "b"}, {"madeBy", "c"},
                            {"date0", "1/1/2001"}, {"date1", "1/2/2001"}}, 3, 4);
    ClearQuery(c);
    QCOMPARE(c, QueryCriteria());
    // Empty criteria give an empty string, not a bare " WHERE".
    QCOMPARE(BuildQueryWhere(c), QString());
}

void tst_query::buildQueryWhere_data()
{
    QTest::addColumn<QueryCriteria>("criteria");
    QTest::addColumn<QString>("where");

    QTest::newRow("none") << QueryCriteria() << QString();
    QTest::newRow("image and title") << crit({{"image", "jpg"}, {"title", "sea"}})
                                     << " WHERE ImageType = 'jpg' AND Title Like '*sea*'";
    // The apostrophe is doubled inside the quoted SQL literal.
    QTest::newRow("maker with apostrophe") << crit({{"madeBy", "Kid's"}}) << " WHERE MadeBy = 'Kid''s'";
    // With both codes 3 the two clauses join with AND and form a range: the creation day lies
    // after 1/1/2000 and before 1/1/2001.
    QTest::newRow("both after") << crit({{"date0", "1/1/2001"}, {"date1", "1/1/2000"}}, 3, 3)
                                << " WHERE (#1/1/2001# > DateValue(CreateDate) AND DateValue(CreateDate) > #1/1/2000#)";
    QTest::newRow("both equal") << crit({{"date0", "5/1/2002"}, {"date1", "5/3/2002"}}, 0, 0)
                                << " WHERE (#5/1/2002# = DateValue(CreateDate) OR DateValue(CreateDate) = #5/3/2002#)";
    // A first date alone is still wrapped in parentheses. A second date alone (next row) is not.
    QTest::newRow("first only") << crit({{"date0", "1/1/2001"}}, 2)
                                << " WHERE (#1/1/2001# <= DateValue(CreateDate))";
    QTest::newRow("second only") << crit({{"date1", "1/1/2001"}}, 0, 4)
                                 << " WHERE DateValue(CreateDate) >= #1/1/2001#";
    QTest::newRow(">= and < join with OR")
        << crit({{"date0", "1/1/2001"}, {"date1", "1/1/2003"}}, 4, 1)
        << " WHERE (#1/1/2001# >= DateValue(CreateDate) OR DateValue(CreateDate) < #1/1/2003#)";
    QTest::newRow("< and <= join with AND")
        << crit({{"date0", "1/1/2001"}, {"date1", "1/1/2003"}}, 1, 2)
        << " WHERE (#1/1/2001# < DateValue(CreateDate) AND DateValue(CreateDate) <= #1/1/2003#)";
    // A single blank is kept, not trimmed away, and becomes a '* *' pattern.
    QTest::newRow("title of one blank") << crit({{"title", " "}}) << " WHERE Title Like '* *'";
    // The fields are given out of order, but the text comes out as ImageType, Title, Description,
    // MadeBy, then the date. ImageType and MadeBy compare with "=", while Title and Description
    // use Like with '*' on both sides.
    QTest::newRow("all texts in order")
        << crit({{"madeBy", "Ann"}, {"description", "O'Neil"}, {"title", "x"}, {"image", "b'p"}, {"date1", "2/2/2002"}},
                0, 1)
        << " WHERE ImageType = 'b''p' AND Title Like '*x*' AND Description Like '*O''Neil*' AND MadeBy = 'Ann'"
           " AND DateValue(CreateDate) < #2/2/2002#";
}

void tst_query::buildQueryWhere()
{
    QFETCH(QueryCriteria, criteria);
    QFETCH(QString, where);
    QCOMPARE(BuildQueryWhere(criteria), where);
}

// With no criteria the root reads tblPhotos and a folder reads qryPhotos, and neither binds any
// parameter.
void tst_query::recordSourceWithoutCriteria()
{
    const QueryCriteria none;
    QCOMPARE(RecordSourceFor(QString(), none).sql, QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
    QCOMPARE(RecordSourceFor(QStringLiteral("0001"), none).sql, QStringLiteral("SELECT qryPhotos.* FROM qryPhotos"));
    QVERIFY(RecordSourceFor(QStringLiteral("0001"), none).params.isEmpty());
}

void tst_query::queryResults_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QueryCriteria>("criteria");
    QTest::addColumn<IdSet>("expected");

    QTest::newRow("root, none") << QString() << QueryCriteria() << IdSet{1, 2, 3, 4, 5, 6};
    // "jpg" matches photo 2's "JPG", so the image type is compared without regard to case.
    QTest::newRow("image type, any case") << QString() << crit({{"image", "jpg"}}) << IdSet{1, 2, 4, 6};
    QTest::newRow("image type and title part") << QString() << crit({{"image", "jpg"}, {"title", "sea"}})
                                               << IdSet{1, 2};
    // "SEA" finds photos 1, 2 and 3 ("Sea view", "sunset at sea", "Seaside"). The title match is a
    // case-blind part match.
    QTest::newRow("title part") << QString() << crit({{"title", "SEA"}}) << IdSet{1, 2, 3};
    QTest::newRow("description part") << QString() << crit({{"description", "sea"}}) << IdSet{3};
    QTest::newRow("maker with apostrophe") << QString() << crit({{"madeBy", "Kid's"}}) << IdSet{1, 2};
    QTest::newRow("maker O'Brien") << QString() << crit({{"madeBy", "o'brien"}}) << IdSet{4};
    // MadeBy must match the whole text: "Kid" finds neither "Kid's" nor photo 6's "Kids".
    QTest::newRow("maker is whole text") << QString() << crit({{"madeBy", "Kid"}}) << IdSet{};
    QTest::newRow("= on both: either day, any time")
        << QString() << crit({{"date0", "5/1/2002"}, {"date1", "5/3/2002"}}, 0, 0) << IdSet{1, 2};
    QTest::newRow("first =") << QString() << crit({{"date0", "5/2/2002"}}, 0) << IdSet{3};
    QTest::newRow("first <") << QString() << crit({{"date0", "5/2/2002"}}, 1) << IdSet{2};
    QTest::newRow("first <=") << QString() << crit({{"date0", "5/2/2002"}}, 2) << IdSet{2, 3};
    // Code 3 reads 5/2/2002 > creation day. That matches photo 1 (1 May 2002), photo 4 (2000) and
    // photo 5 (2001), but not photo 2 (3 May) or photo 6 (no date).
    QTest::newRow("first >") << QString() << crit({{"date0", "5/2/2002"}}, 3) << IdSet{1, 4, 5};
    QTest::newRow("first >=") << QString() << crit({{"date0", "5/2/2002"}}, 4) << IdSet{1, 3, 4, 5};
    QTest::newRow("second =") << QString() << crit({{"date1", "1/1/2001"}}, 0, 0) << IdSet{5};
    QTest::newRow("second <") << QString() << crit({{"date1", "1/1/2001"}}, 0, 1) << IdSet{4};
    QTest::newRow("second <=") << QString() << crit({{"date1", "1/1/2001"}}, 0, 2) << IdSet{4, 5};
    QTest::newRow("second >") << QString() << crit({{"date1", "5/2/2002"}}, 0, 3) << IdSet{2};
    QTest::newRow("second >=") << QString() << crit({{"date1", "5/2/2002"}}, 0, 4) << IdSet{2, 3};
    // Codes 4 and 4 give 5/2/2002 >= day AND day >= 1/1/2001, so photos 5, 1 and 3 fall inside,
    // both ends included.
    QTest::newRow("between, inclusive")
        << QString() << crit({{"date0", "5/2/2002"}, {"date1", "1/1/2001"}}, 4, 4) << IdSet{1, 3, 5};
    // Codes 2 and 0 join with OR: day on or after 2 May 2002 (photos 2, 3) or exactly 1 Jan 2001
    // (photo 5).
    QTest::newRow("opposite ways join with OR")
        << QString() << crit({{"date0", "5/2/2002"}, {"date1", "1/1/2001"}}, 2, 0) << IdSet{2, 3, 5};
    // Photo 1, created at 08:30 on 1 May, is expected even though the typed time is 10:00 that
    // day.
    QTest::newRow("typed time after the day itself")
        << QString() << crit({{"date0", "5/1/2002 10:00"}}, 3) << IdSet{1, 4, 5};
    QTest::newRow("ISO date") << QString() << crit({{"date0", "2002-05-03"}}, 0) << IdSet{2};

    // A folder code lists photos of its sub-folders too (3 sits in 00010003). The !UNORGANIZED
    // child 00010000 lists only the folder's direct photos.
    QTest::newRow("folder lists its subtree") << QStringLiteral("0001") << QueryCriteria() << IdSet{1, 2, 3};
    QTest::newRow("unorganized child: direct photos") << QStringLiteral("00010000") << QueryCriteria() << IdSet{1, 2};
    QTest::newRow("root's unorganized folder") << QStringLiteral("0000") << QueryCriteria() << IdSet{4, 5, 6};
    QTest::newRow("folder with criteria") << QStringLiteral("0001") << crit({{"image", "JPG"}}) << IdSet{1, 2};
    QTest::newRow("sub-folder with date") << QStringLiteral("00010003") << crit({{"date1", "5/2/2002"}}, 0, 0)
                                          << IdSet{3};
}

// Opens the work database and builds the source on that connection. It checks the table the SQL
// reads from, then runs it with its bound parameters.
void tst_query::queryResults()
{
    QFETCH(QString, folder);
    QFETCH(QueryCriteria, criteria);
    QFETCH(IdSet, expected);

    db::Database d = catalogue::openWorkDb();
    const BoundSql source = PrepareRecordSource(d, folder, criteria);
    QCOMPARE(source.sql.startsWith(folder.isEmpty() ? QStringLiteral("SELECT tblPhotos.* FROM tblPhotos")
                                                    : QStringLiteral("SELECT qryPhotos.* FROM qryPhotos")),
             true);
    QCOMPARE(run(d, source), expected);
}

// Switches to a day-first locale. The scope guard restores US English even when a QCOMPARE returns
// early.
void tst_query::datesFollowMachineOrder()
{
    // A day-first machine reads 3/5/2002 as 3 May.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    db::Database d = catalogue::openWorkDb();
    // "3.5.2002" is 3 May (photo 2) and "1/5/2002" is 1 May (photo 1), the reverse of the US
    // reading.
    QCOMPARE(run(d, PrepareRecordSource(d, QString(), crit({{"date0", "3.5.2002"}}, 0))), (IdSet{2}));
    QCOMPARE(run(d, PrepareRecordSource(d, QString(), crit({{"date0", "1/5/2002"}}, 0))), (IdSet{1}));
}

void tst_query::datesAsShown()
{
    // Under the C locale the grid shows "2 May 2002"; typed so, it is that day.
    QLocale::setDefault(QLocale::c());
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    db::Database d = catalogue::openWorkDb();
    QCOMPARE(run(d, PrepareRecordSource(d, QString(), crit({{"date0", "2 May 2002"}}, 0))), (IdSet{3}));
    // cmp1 keeps its default 0, so this is "=" on the second date and finds photo 1.
    QCOMPARE(run(d, PrepareRecordSource(d, QString(), crit({{"date1", "2002-05-01"}}, 0))), (IdSet{1}));
    // 13 cannot be a month: the day comes first.
    QCOMPARE(run(d, PrepareRecordSource(d, QString(), crit({{"date1", "13/01/2000"}}, 0, 1))), (IdSet{4}));
}

// A folder reload writes the folder into ActFolder; a root reload leaves it.
void tst_query::actFolderPointsAtFolder()
{
    db::Database d = catalogue::openWorkDb();
    // This overload takes no Database. Reading ActFolder through d afterwards shows that its write
    // is visible to another connection.
    PrepareRecordSource(QStringLiteral("00010003"), QueryCriteria());  // its own connection
    auto row = [&d] {
        // The third column counts the rows, so the expected "1" proves ActFolder holds exactly one
        // row; Length 8 is the length of "00010003".
        db::Statement s = d.prepare(QStringLiteral("SELECT IDNo, Length, (SELECT count(*) FROM ActFolder) FROM ActFolder"));
        s.step();
        return QStringList{s.value(0).toString(), s.value(1).toString(), s.value(2).toString()};
    };
    QCOMPARE(row(), (QStringList{"00010003", "8", "1"}));
    // The root's reload leaves ActFolder as it was.
    PrepareRecordSource(QString(), QueryCriteria());
    QCOMPARE(row(), (QStringList{"00010003", "8", "1"}));
}

// A date that cannot be read either way (month 31) throws db::Error. ActFolder keeps the "0001"
// set before the call instead of taking "0000".
void tst_query::unreadableDateFailsWithoutChange()
{
    db::Database d = catalogue::openWorkDb();
    SetActFolder(d, QStringLiteral("0001"));
    bool failed = false;
    try {
        PrepareRecordSource(d, QStringLiteral("0000"), crit({{"date1", "31/31/2000"}}));
    } catch (const db::Error &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(d.scalar(QStringLiteral("SELECT IDNo FROM ActFolder")).toString(), QStringLiteral("0001"));
}

QTEST_MAIN(tst_query)
#include "tst_query.moc"
