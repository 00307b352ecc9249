/*
 * Tests db::RecordSet, a set of rows from a SELECT over a catalogue file that can be moved
 * through, searched, bookmarked and edited, and db::RowReader, which reads the set's rows by
 * position. Each test builds a Catalogue whose second connection, other, both fills tblPhotos and
 * changes it behind the set's back. It then opens a set with Catalogue::open and drives it with
 * moves, bookmarks, finds and edits. The checks compare positions, BOF and EOF flags, field values
 * and signals. They also query the table through other to see what an edit really wrote to the
 * file.
 */
#include "catalogue/schema.h"
#include "catalogue/workdb.h"
#include "platform/recordset.h"
#include "support/fixture.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Every column of tblPhotos. Most tests open this source as it is, and some append a WHERE clause
// with bound parameters.
const QString kAll = QStringLiteral("SELECT tblPhotos.* FROM tblPhotos");

// A catalogue file with photos numbered 10, 20, 30 ...  `other` is a second
// connection: what it changes happens behind the record set's back.
struct Catalogue {
    QTemporaryDir dir;
    QString file;
    // A connection of its own to the catalogue, open for the Catalogue's whole life. Tests use it
    // to insert, update and delete rows the set has already read, and to see what the set wrote.
    db::Database other;

    explicit Catalogue(const QStringList &titles)
    {
        // The file lives inside this Catalogue's temporary folder, so each test starts from a
        // fresh catalogue.
        file = dir.filePath(QStringLiteral("Photos.mdb"));
        other = db::Database(file, db::Database::ReadWriteCreate);
        // The schema and all starting rows go in one transaction, committed before any set is
        // opened on the file.
        db::Transaction t(other);
        catalogue::createCatalogueSchema(other);
        // The title at index i gets key 10*(i+1). For example, titles c, a, b get keys 10, 20 and
        // 30, so a test can turn a position p in key order into key 10*(p+1).
        for (int i = 0; i < titles.size(); ++i)
            insert(10 * (i + 1), titles.at(i));
        t.commit();
    }
    explicit Catalogue(int n) : Catalogue(numbered(n)) {}

    // Titles Photo 0 to Photo n-1, so position p holds Photo p with key 10*(p+1).
    static QStringList numbered(int n)
    {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << QStringLiteral("Photo %1").arg(i);
        return t;
    }

    void insert(qint64 id, const QString &title)
    {
        // Values follow the table's column order. The CreateDate day is 1 + id % 27, zero-padded,
        // so key 10 gets 2003-02-11 14:05:09. MadeBy is always Ann, and the fixed last time is the
        // LastModifyDate that editAndUpdate expects to see unchanged.
        other.execute("INSERT INTO tblPhotos VALUES (?, 'jpg', ?, ?, 'Ann', NULL, '2001-01-01 08:00:00')",
                      {id, title, QStringLiteral("2003-02-%1 14:05:09").arg(1 + id % 27, 2, 10, QLatin1Char('0'))});
    }

    std::unique_ptr<db::RecordSet> open(const QString &sql = kAll, const QVariantList &params = {},
                                        db::RecordSet::Options opt = {})
    {
        // The set gets its own Database object for the file, not other, so what other changes is
        // unknown to the set until it reads again.
        auto rs = std::make_unique<db::RecordSet>(db::Database(file), opt);
        rs->setSource(sql, params);
        return rs;
    }
};

// Runs a script of moves: F first, L last, N next, P previous, M<n> move n,
// A<n> set absolute position n.
void runMoves(db::RecordSet &rs, const QString &script)
{
    // Empty parts are skipped, so the empty script of a data row makes no move at all.
    for (const QString &op : script.split(' ', Qt::SkipEmptyParts)) {
        switch (op.at(0).toLatin1()) {
        case 'F': rs.moveFirst(); break;
        case 'L': rs.moveLast(); break;
        case 'N': rs.moveNext(); break;
        case 'P': rs.movePrevious(); break;
        case 'M': rs.move(op.mid(1).toInt()); break;
        // The result is dropped; a refused position shows up in the position the test checks
        // afterwards.
        case 'A': (void)rs.setAbsolutePosition(op.mid(1).toInt()); break;
        default: QFAIL("bad move script");
        }
    }
}

// contains is case-sensitive here, so sea matches Rough sea and seaside but not Sea lion.
bool titleHas(const db::Row &r, const QString &s) { return r.value("Title").toString().contains(s); }

}  // namespace

class tst_recordset : public QObject {
    Q_OBJECT

private slots:
    void navigation_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::newRow("opens on first") << 3 << "" << 0 << false << false;
        // Position -1 means no current record. Passing the last record lands on EOF, not back on
        // the last record.
        QTest::newRow("next from last reaches EOF") << 3 << "L N" << -1 << false << true;
        QTest::newRow("EOF stays EOF") << 3 << "L N N N M3" << -1 << false << true;
        // From EOF a single step back reaches the last record, index 2 of 3, however many extra
        // moves forward were made.
        QTest::newRow("previous from EOF is last") << 3 << "L N N P" << 2 << false << false;
        QTest::newRow("previous from first reaches BOF") << 3 << "F P" << -1 << true << false;
        QTest::newRow("BOF stays BOF") << 3 << "F P P M-4" << -1 << true << false;
        QTest::newRow("next from BOF is first") << 3 << "F P P N" << 0 << false << false;
        // F M3 M-1 on five records: 0, then 3, then 2.
        QTest::newRow("move within") << 5 << "F M3 M-1" << 2 << false << false;
        // Moving ten from the first of five passes the end and lands on EOF rather than stopping
        // on the last record.
        QTest::newRow("move past end clamps") << 5 << "F M10" << -1 << false << true;
        QTest::newRow("move before start clamps") << 5 << "L M-10" << -1 << true << false;
        QTest::newRow("one record: next then previous") << 1 << "F N P" << 0 << false << false;
        QTest::newRow("absolute position set") << 5 << "A3" << 3 << false << false;
        // Position 5 on five records is out of range. setAbsolutePosition refuses it and the set
        // stays on 3.
        QTest::newRow("absolute position past end refused") << 5 << "A3 A5" << 3 << false << false;
        QTest::newRow("absolute position negative refused") << 5 << "A1 A-1" << 1 << false << false;
        // With no records, BOF and EOF are both true from the start, and no move changes that.
        QTest::newRow("empty: every move") << 0 << "F L N P M5 M-5 A0" << -1 << true << true;
    }
    void navigation()
    {
        QFETCH(int, records);
        QFETCH(QString, moves);
        Catalogue cat(records);
        auto rs = cat.open();
        runMoves(*rs, moves);
        QTEST(rs->absolutePosition(), "position");
        QTEST(rs->bof(), "bof");
        QTEST(rs->eof(), "eof");
        QCOMPARE(rs->recordCount(), records);
        const int pos = rs->absolutePosition();
        QCOMPARE(rs->hasCurrent(), pos >= 0);
        // The current record is the one at that position, or none.
        QCOMPARE(rs->value("PhotoID"), pos >= 0 ? QVariant(qlonglong(10 * (pos + 1))) : QVariant());
    }

    void emptySetIsNormal()
    {
        Catalogue cat(3);
        // The bound parameter matches no title, so the set has a source but no rows.
        auto rs = cat.open(kAll + " WHERE Title = ?", {"nothing"});
        QCOMPARE(rs->recordCount(), 0);
        QVERIFY(rs->bof() && rs->eof());
        QVERIFY(!rs->current().isValid());
        QVERIFY(!rs->value("Title").isValid());
        QVERIFY(!rs->dateTime("CreateDate").isValid());
        QVERIFY(!rs->bookmark().isValid());
        QVERIFY(!rs->rowAt(0).isValid());
        QVERIFY(!rs->findFirst([](const db::Row &) { return true; }));
        QVERIFY(rs->noMatch());
        // Editing, deleting and moving to a bookmark need a current record, so on the empty set
        // each throws db::Error.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->edit());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->deleteRecord());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setBookmark(rs->bookmark()));
        // A set without any source is empty too.
        db::RecordSet none{db::Database(cat.file)};
        QVERIFY(none.bof() && none.eof());
        none.moveNext();
        QCOMPARE(none.absolutePosition(), -1);
        QVERIFY(!none.value("Title").isValid());
    }

    void repositionedIsSynchronous()
    {
        Catalogue cat(4);
        auto rs = cat.open();
        QList<int> seen;
        // The lambda reads the position inside the handler, so the recorded numbers show the
        // signal arrives after the position changed and before the move returns.
        connect(rs.get(), &db::RecordSet::repositioned, this, [&] { seen << rs->absolutePosition(); });
        rs->moveNext();
        QCOMPARE(seen, QList<int>{1});
        rs->moveFirst();
        rs->moveFirst();   // no change, no signal
        rs->movePrevious();
        rs->movePrevious();  // stays at BOF
        // Only real changes emit: next to 1, first to 0, first again nothing, previous to BOF
        // (-1), previous again nothing.
        QCOMPARE(seen, (QList<int>{1, 0, -1}));
        const db::Bookmark b = rs->bookmarkAt(3);
        rs->setBookmark(b);
        QCOMPARE(seen.last(), 3);
        QSignalSpy reloaded(rs.get(), &db::RecordSet::reloaded);
        // requery emits reloaded once and puts the set back on the first record, which also emits
        // repositioned with 0.
        rs->requery();
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(seen.last(), 0);
    }

    void bookmarks()
    {
        Catalogue cat(6);
        auto rs = cat.open();
        QVERIFY(rs->setAbsolutePosition(4));
        const db::Bookmark b = rs->bookmark();
        QVERIFY(b.isValid());
        // Position 4 is the fifth photo, so its bookmark carries key 10*5 = 50.
        QCOMPARE(b.key, qint64(50));
        rs->moveFirst();
        rs->setBookmark(b);
        QCOMPARE(rs->absolutePosition(), 4);
        QCOMPARE(rs->value("Title").toString(), QString("Photo 4"));
        // bookmarkAt(4) equals the current bookmark, and positionOf maps it back to 4.
        QCOMPARE(rs->bookmarkAt(4), b);
        QCOMPARE(rs->positionOf(b), 4);

        // A requery makes the bookmark stale, even though the record is still there.
        rs->requery();
        rs->moveLast();
        // The key 50 is still in the set after requery, yet the old bookmark is refused, so a
        // bookmark is tied to one load of the set.
        QVERIFY(!rs->isValidBookmark(b));
        try {
            rs->setBookmark(b);
            QFAIL("stale bookmark accepted");
        } catch (const db::Error &e) {
            // A refused bookmark throws with exactly this message and leaves the set on the last
            // record, position 5.
            QCOMPARE(e.message(), QString("Not a valid bookmark."));
        }
        QCOMPARE(rs->absolutePosition(), 5);

        // Neither is a bookmark of another set, nor a made-up one.
        auto other = cat.open();
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setBookmark(other->bookmark()));
        // Key 999 paired with the set's current load belongs to no row, so it is refused too, and
        // the position stays.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setBookmark(db::Bookmark{999, rs->bookmark().load}));
        QCOMPARE(rs->absolutePosition(), 5);
    }

    void find()
    {
        // Positions 0 Dune, 1 Rough sea, 2 Forest, 3 seaside, 4 Hill, 5 Sea lion, with keys 10 to
        // 60.
        Catalogue cat({"Dune", "Rough sea", "Forest", "seaside", "Hill", "Sea lion"});
        auto rs = cat.open();
        const auto sea = [](const db::Row &r) { return titleHas(r, "sea"); };
        QVERIFY(rs->setAbsolutePosition(2));
        // findFirst searches from the first record, not from the current position 2, so it finds
        // Rough sea at 1.
        QVERIFY(rs->findFirst(sea));
        QCOMPARE(rs->absolutePosition(), 1);
        QVERIFY(rs->findNext(sea));
        QCOMPARE(rs->absolutePosition(), 3);
        QVERIFY(!rs->noMatch());
        // No more matches: the current record stays.
        QVERIFY(!rs->findNext(sea));
        QVERIFY(rs->noMatch());
        QCOMPARE(rs->absolutePosition(), 3);
        QVERIFY(rs->findPrevious(sea));
        QCOMPARE(rs->absolutePosition(), 1);
        QVERIFY(!rs->findPrevious(sea));
        QCOMPARE(rs->absolutePosition(), 1);
        // findLast searches back from the end: Sea lion at 5 has a lower-case e.
        QVERIFY(rs->findLast([](const db::Row &r) { return titleHas(r, "e"); }));
        QCOMPARE(rs->absolutePosition(), 5);
        // Nothing matches at all.
        QVERIFY(!rs->findFirst([](const db::Row &r) { return titleHas(r, "moon"); }));
        // A failed findFirst also keeps the current record, like a failed findNext.
        QCOMPARE(rs->absolutePosition(), 5);
        // From EOF there is no next, from BOF the search starts at the first.
        rs->moveNext();
        QVERIFY(!rs->findNext(sea));
        QVERIFY(rs->eof());
        rs->moveFirst();
        rs->movePrevious();
        QVERIFY(rs->findNext(sea));
        QCOMPARE(rs->absolutePosition(), 1);
        // A record deleted behind the set's back is skipped, a renamed one
        // found under its new title.
        cat.other.execute("DELETE FROM tblPhotos WHERE PhotoID = 40");
        cat.other.execute("UPDATE tblPhotos SET Title = 'Lone sea' WHERE PhotoID = 50");
        QVERIFY(rs->findFirst(sea));
        QCOMPARE(rs->absolutePosition(), 1);
        QVERIFY(rs->findNext(sea));
        QCOMPARE(rs->value("Title").toString(), QString("Lone sea"));
        QVERIFY(!rs->findNext(sea));
        // Sea lion still fails the case-sensitive test, so the set stays on the renamed record at
        // 4.
        QCOMPARE(rs->absolutePosition(), 4);
    }

    void editAndUpdate()
    {
        Catalogue cat(4);
        auto rs = cat.open();
        QVERIFY(rs->setAbsolutePosition(1));
        // The edit is on position 1, key 20, which the checks below read back through other.
        rs->edit();
        QCOMPARE(rs->editMode(), db::RecordSet::EditInProgress);
        rs->setValue("Title", "Harbour at dawn");
        rs->setValue("Description", QVariant());
        rs->setValue("madeby", "Kid's");  // field names ignore letter case
        QCOMPARE(rs->value("Title").toString(), QString("Harbour at dawn"));  // the buffer
        rs->update();
        QCOMPARE(rs->editMode(), db::RecordSet::EditNone);
        QCOMPARE(rs->absolutePosition(), 1);
        // After update the set stays on the edited record, and lastModified is that record's
        // bookmark.
        QCOMPARE(rs->lastModified(), rs->bookmark());
        QCOMPARE(cat.other.scalar("SELECT Title FROM tblPhotos WHERE PhotoID = 20").toString(),
                 QString("Harbour at dawn"));
        QCOMPARE(cat.other.scalar("SELECT MadeBy FROM tblPhotos WHERE PhotoID = 20").toString(), QString("Kid's"));
        // update leaves LastModifyDate as it was inserted.
        QCOMPARE(cat.other.scalar("SELECT LastModifyDate FROM tblPhotos WHERE PhotoID = 20").toString(),
                 QString("2001-01-01 08:00:00"));
        rs->refresh();
        QVERIFY(rs->findFirst([](const db::Row &r) { return r.value("PhotoID").toInt() == 20; }));
        QCOMPARE(rs->value("Title").toString(), QString("Harbour at dawn"));
        // After refresh, the record is found again by key, and rowAt(1) shows the stored MadeBy as
        // well.
        QCOMPARE(rs->rowAt(1).value("MadeBy").toString(), QString("Kid's"));

        // Cancel leaves the record as it was; a move cancels too.
        rs->edit();
        rs->setValue("Title", "Lost");
        rs->cancelUpdate();
        rs->edit();
        rs->setValue("Title", "Lost too");
        // Moving while editing ends the edit: moveNext goes to position 2, key 30, and editMode is
        // back to EditNone.
        rs->moveNext();
        QCOMPARE(rs->editMode(), db::RecordSet::EditNone);
        QCOMPARE(cat.other.scalar("SELECT count(*) FROM tblPhotos WHERE Title LIKE 'Lost*'").toInt(), 0);

        // What the engine refuses is not half written, and editing goes on.
        rs->edit();
        rs->setValue("Title", "ok");
        // ImageType holds at most three characters, so the engine refuses jpeg and update throws.
        rs->setValue("ImageType", "jpeg");  // longer than 3
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->update());
        QCOMPARE(rs->editMode(), db::RecordSet::EditInProgress);
        // The Title change on key 30 was valid but is not in the file either, and the edit stays
        // open for more changes or a cancel.
        QCOMPARE(cat.other.scalar("SELECT Title FROM tblPhotos WHERE PhotoID = 30").toString(), QString("Photo 2"));
        rs->cancelUpdate();

        // The key of a record stays; outside editing nothing can be set.
        rs->edit();
        // The key field cannot be changed in an edit, and an unknown field name throws.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setValue("PhotoID", 99));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setValue("NoSuchField", 1));
        rs->cancelUpdate();
        // After cancelUpdate there is no edit, so both setValue and update throw.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setValue("Title", "x"));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->update());
    }

    void updateOfVanishedRecordFails()
    {
        Catalogue cat(3);
        auto rs = cat.open();
        rs->moveLast();
        rs->edit();
        rs->setValue("Title", "Changed");
        // Key 30 is deleted through other after the edit began, so update finds no row to write.
        cat.other.execute("DELETE FROM tblPhotos WHERE PhotoID = 30");
        try {
            rs->update();
            QFAIL("update of a deleted record reported success");
        } catch (const db::Error &e) {
            QCOMPARE(e.message(), QString("Record is deleted."));
        }
        // No row is made in its place: two of the three rows remain.
        QCOMPARE(cat.other.scalar("SELECT count(*) FROM tblPhotos").toInt(), 2);
        // The same without any changed field.
        rs->cancelUpdate();
        rs->moveFirst();
        rs->edit();
        cat.other.execute("DELETE FROM tblPhotos WHERE PhotoID = 10");
        // update fails even with no changed field, so the check that the row exists does not
        // depend on having fields to write.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->update());
    }

    void addNew()
    {
        Catalogue cat(3);
        auto rs = cat.open();
        QVERIFY(rs->setAbsolutePosition(1));
        rs->addNew();
        QCOMPARE(rs->editMode(), db::RecordSet::EditAdd);
        // The buffer of a new record starts with invalid values.
        QVERIFY(!rs->value("Title").isValid());
        rs->setValue("PhotoID", 35);
        rs->setValue("Title", "New one");
        rs->setValue("CreateDate", QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
        rs->update();
        // The current record stays; the new one is at the end until a requery.
        QCOMPARE(rs->absolutePosition(), 1);
        QCOMPARE(rs->recordCount(), 4);
        QCOMPARE(rs->lastModified().key, qint64(35));
        rs->setBookmark(rs->lastModified());
        // The new row was appended at position 3, after the three rows already read.
        QCOMPARE(rs->absolutePosition(), 3);
        QCOMPARE(rs->value("Title").toString(), QString("New one"));
        // The QDateTime is stored as yyyy-MM-dd hh:mm:ss text, and dateTime turns it back into the
        // same QDateTime.
        QCOMPARE(rs->value("CreateDate").toString(), QString("2004-05-06 07:08:09"));
        QCOMPARE(rs->dateTime("CreateDate"), QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
        rs->requery();
        QVERIFY(rs->findFirst([](const db::Row &r) { return r.value("PhotoID").toInt() == 35; }));
        // Key 35 is the largest, so in key order after the requery it is still at 3.
        QCOMPARE(rs->absolutePosition(), 3);

        // Without a key the engine numbers it.
        rs->moveLast();
        // From EOF the added record does not become current, and the set stays on EOF.
        rs->moveNext();
        rs->addNew();
        rs->setValue("Title", "Numbered");
        rs->update();
        QVERIFY(rs->eof());
        // With no PhotoID set, the engine picks the key after the largest one, 35, which gives 36.
        QCOMPARE(rs->lastModified().key, qint64(36));
        rs->setBookmark(rs->lastModified());
        QCOMPARE(rs->value("Title").toString(), QString("Numbered"));

        // A duplicate key is refused and nothing changes.
        rs->addNew();
        rs->setValue("PhotoID", 10);
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->update());
        rs->cancelUpdate();
        // Key 10 already exists, so the insert fails. After cancelUpdate both the set and the file
        // still count five rows.
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(cat.other.scalar("SELECT count(*) FROM tblPhotos").toInt(), 5);
    }

    void deleteRecord()
    {
        Catalogue cat(4);
        auto rs = cat.open();
        QVERIFY(rs->setAbsolutePosition(1));
        // Deletes key 20 at position 1 through the set.
        rs->deleteRecord();
        // The set stands on the deleted record until a move.
        QVERIFY(!rs->hasCurrent());
        QVERIFY(!rs->bof() && !rs->eof());
        QCOMPARE(rs->absolutePosition(), -1);
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(cat.other.scalar("SELECT count(*) FROM tblPhotos WHERE PhotoID = 20").toInt(), 0);
        rs->moveNext();
        // moveNext from the deleted record goes to the row after it, key 30, now at position 1 of
        // keys 10, 30 and 40.
        QCOMPARE(rs->value("PhotoID").toInt(), 30);
        rs->deleteRecord();
        rs->movePrevious();
        // Deleting 30 and moving back lands on key 10.
        QCOMPARE(rs->value("PhotoID").toInt(), 10);
        // Deleting the last record, then moving on, reaches EOF.
        rs->moveLast();
        rs->deleteRecord();
        rs->moveNext();
        QVERIFY(rs->eof());
        // Deleting the only record left empties the set.
        rs->moveFirst();
        rs->deleteRecord();
        rs->moveFirst();
        // Keys 10 and 40 were left; deleting 40 and then 10 leaves the set with BOF and EOF both
        // true.
        QVERIFY(rs->bof() && rs->eof());
        rs->refresh();
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(cat.other.scalar("SELECT count(*) FROM tblPhotos").toInt(), 0);
    }

    void deletedBehindTheBack()
    {
        Catalogue cat(5);
        auto rs = cat.open();
        QCOMPARE(rs->rowAt(0).value("Title").toString(), QString("Photo 0"));  // rows read before
        cat.other.execute("DELETE FROM tblPhotos WHERE PhotoID = 30");
        cat.other.execute("UPDATE tblPhotos SET Title = 'Renamed' WHERE PhotoID = 40");
        // Position 2 is key 30, deleted through other, yet the set can still stand on it.
        QVERIFY(rs->setAbsolutePosition(2));
        const db::Row r = rs->current();
        QVERIFY(r.isValid());
        QVERIFY(r.isDeleted());
        QCOMPARE(r.value("PhotoID").toInt(), 30);  // the key stays known
        // Its other fields read invalid, and edit and deleteRecord both throw on it.
        QVERIFY(!r.value("Title").isValid());
        QVERIFY(rs->rowAt(2).isDeleted());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->edit());
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->deleteRecord());
        QCOMPARE(rs->recordCount(), 5);  // until the next requery
        // A changed record shows its new values when it becomes current.
        rs->moveNext();
        // Key 40, renamed through other, shows its new title when the set moves onto it.
        QCOMPARE(rs->value("Title").toString(), QString("Renamed"));
        rs->requery();
        QCOMPARE(rs->recordCount(), 4);
    }

    void sourceColumnsAndOrder()
    {
        Catalogue cat({"c", "a", "b"});
        // The view joins the table with itself, and DISTINCT folds the copies back to one row per
        // photo with all seven columns.
        cat.other.exec("CREATE VIEW vPhotos AS SELECT DISTINCT p.* FROM tblPhotos p, tblPhotos q");
        // Records come in key order whatever the source's own order is.
        auto rs = cat.open("SELECT Title, PhotoID, CreateDate FROM tblPhotos ORDER BY Title DESC");
        QCOMPARE(rs->fieldNames(), (QStringList{"Title", "PhotoID", "CreateDate"}));
        QCOMPARE(rs->fieldIndex("photoid"), 1);
        // The keys are c 10, a 20, b 30. ORDER BY would give c, b, a, but key order puts c first
        // at value(0) with key 10.
        QCOMPARE(rs->value(0).toString(), QString("c"));
        QCOMPARE(rs->value(1).toInt(), 10);
        // Key 10 got day 1 + 10 % 27 = 11.
        QCOMPARE(rs->dateTime("CreateDate"), QDateTime(QDate(2003, 2, 11), QTime(14, 5, 9)));
        // A column the source does not select throws rather than being read from the table.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->value("Description"));
        // Bound parameters, and a source that is a view over joined rows.
        rs->setSource("SELECT vPhotos.* FROM vPhotos WHERE Title <> ?", {"a"});
        // Excluding a leaves c and b, keys 10 and 30, so the last record is key 30.
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(rs->fieldCount(), 7);
        rs->moveLast();
        QCOMPARE(rs->value("PhotoID").toInt(), 30);
        // A source the engine refuses keeps the set as it was.
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setSource("SELECT Title FROM tblPhotos"));
        QVERIFY_THROWS_EXCEPTION(db::Error, rs->setSource("SELECT * FROM nowhere"));
        QCOMPARE(rs->source(), QString("SELECT vPhotos.* FROM vPhotos WHERE Title <> ?"));
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(rs->absolutePosition(), 1);
        QCOMPARE(rs->value("Title").toString(), QString("b"));
    }

    void rowsAcrossCachePages()
    {
        // Small pages and a cache of two pages: random reads evict all the time.
        Catalogue cat(203);
        db::RecordSet::Options opt;
        opt.chunkSize = 8;
        opt.cachePages = 2;
        auto rs = cat.open(kAll + " WHERE PhotoID % 20 <> 0", {}, opt);
        const int n = rs->recordCount();
        // The WHERE keeps keys that are odd multiples of 10. Of the 203 keys 10 to 2030, the 101
        // multiples of 20 go, and 102 remain.
        QCOMPARE(n, 203 - 101);
        QList<int> expected;  // the PhotoIDs left: 10, 30, 50, ...
        for (int id = 10; id <= 2030; id += 20)
            expected << id;
        auto *rng = QRandomGenerator::global();
        for (int k = 0; k < 500; ++k) {
            const int p = int(rng->bounded(n));
            const db::Row r = rs->rowAt(p);
            QCOMPARE(r.value("PhotoID").toInt(), expected.at(p));
            // Position p holds key 10 + 20p, and key k has title Photo k/10 - 1; for example,
            // position 1 is key 30, Photo 2.
            QCOMPARE(r.value("Title").toString(), QString("Photo %1").arg(expected.at(p) / 10 - 1));
        }
        QVERIFY(rs->setAbsolutePosition(n - 1));
        QCOMPARE(rs->value("PhotoID").toInt(), expected.last());
        // positionOf maps the last record's bookmark back to n - 1 = 101.
        QCOMPARE(rs->positionOf(rs->bookmark()), n - 1);
    }

    // The row reader: rows from one pass of the source, and through the set
    // what the pass cannot give.  met() tells them apart: the engine runs the
    // test on the pass's rows (1, or 0 for a row it passed over), a row read
    // through the set leaves it unknown (-1).
    void rowReader_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("rows");  // "<key> <title> <met>"; "-" for a row not read
        // Under the test notPhoto2, key 30 fails, so it reads as - with met 0, while the others
        // pass with met 1.
        const QStringList inOrder{"10 Photo 0 1", "20 Photo 1 1", "30 - 0", "40 Photo 3 1", "50 Photo 4 1"};
        QTest::newRow("in order") << "" << QList<int>{0, 1, 2, 3, 4} << inOrder;
        QTest::newRow("from a position") << "" << QList<int>{3, 4} << inOrder.mid(3);
        // A row deleted through other reads as deleted with met -1, but the reader still gives its
        // key.
        QTest::newRow("deleted behind the back")
            << "delete 20" << QList<int>{0, 1, 2, 3} << QStringList{"10 Photo 0 1", "20 deleted -1", "30 - 0", "40 Photo 3 1"};
        // Key 40 moved to MadeBy Bob falls out of the source's WHERE. The pass no longer gives it,
        // so it comes through the set with its new title and met -1.
        QTest::newRow("changed out of the source")
            << "move 40 out" << QList<int>{2, 3, 4} << QStringList{"30 - 0", "40 Moved -1", "50 Photo 4 1"};
        // Key 5, added through the set, sits at the end at position 5 though it sorts first by
        // key, so it too is read through the set.
        QTest::newRow("added out of order")
            << "add 5" << QList<int>{0, 4, 5} << QStringList{"10 Photo 0 1", "50 Photo 4 1", "5 Early -1"};
        // The requery happens inside the loop before the third read. From then on the deleted key
        // 20 and the later rows come through the set with met -1.
        QTest::newRow("requery") << "requery" << QList<int>{0, 1, 2, 3}
                                 << QStringList{"10 Photo 0 1", "20 deleted -1", "40 Photo 3 -1", "50 Photo 4 -1"};
        // A step back to 2 and 1 is read through the set, where key 30 now shows Photo 2 with met
        // -1. Position 4 afterwards comes from the pass again.
        QTest::newRow("step back") << "" << QList<int>{0, 1, 2, 3, 2, 1, 4}
                                   << QStringList{"10 Photo 0 1", "20 Photo 1 1", "30 - 0", "40 Photo 3 1",
                                                  "30 Photo 2 -1", "20 Photo 1 -1", "50 Photo 4 1"};
        // A statement still running on the set's connection: the engine
        // cannot take the test, the reader runs it on the pass's rows.
        QTest::newRow("connection busy") << "busy" << QList<int>{1, 2, 3}
                                         << QStringList{"20 Photo 1 1", "30 - 0", "40 Photo 3 1"};
    }

    void rowReader()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, rows);
        Catalogue cat(5);
        // The WHERE keeps all five rows; MadeBy is the column the move-out row changes to take a
        // row out of the source.
        auto rs = cat.open(kAll + " WHERE MadeBy = 'Ann'");
        if (change == "delete 20" || change == "requery")
            cat.other.execute("DELETE FROM tblPhotos WHERE PhotoID = 20");
        if (change == "move 40 out")
            cat.other.execute("UPDATE tblPhotos SET Title = 'Moved', MadeBy = 'Bob' WHERE PhotoID = 40");
        if (change == "add 5") {
            rs->addNew();
            rs->setValue("PhotoID", 5);
            rs->setValue("Title", "Early");
            rs->setValue("MadeBy", "Ann");
            rs->update();
        }
        db::Statement busy;
        if (change == "busy") {
            // busy is stepped once and kept alive to the end of the test, so a statement is still
            // running on the set's connection while the reader works.
            busy = rs->connection().prepare("SELECT 1 UNION ALL SELECT 2");
            QVERIFY(busy.step());
        }
        const int title = rs->fieldIndex("Title");
        // The SQLite value callback is true unless the text is exactly Photo 2.
        const auto notPhoto2 = [](sqlite3_value *v) {
            return QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v))) != "Photo 2";
        };
        // The reader gets the first position to read, the fields to read, and the column and
        // callback for its test.
        db::RowReader reader(*rs, positions.first(), {"Title"}, "Title", notPhoto2);
        QStringList seen;
        for (const int p : positions) {
            if (seen.size() == 2 && change == "requery")
                rs->requery();
            QVERIFY(reader.read(p));
            const QString shown = reader.isDeleted()   ? QStringLiteral("deleted")
                                  : reader.met() == 0 ? QStringLiteral("-")
                                                      : reader.value(title).toString();
            seen << QStringLiteral("%1 %2 %3").arg(reader.key()).arg(shown).arg(reader.met());
        }
        QCOMPARE(seen, rows);
        // Positions at or past the record count, and below zero, make read return false.
        QVERIFY(!reader.read(rs->recordCount()));
        QVERIFY(!reader.read(-1));

        // Walking to the rows the test does not rule out: the same rows
        // less those known to fail it.
        if (change == "requery")
            return;
        db::RowReader walker(*rs, positions.first(), {"Title"}, "Title", notPhoto2);
        QList<int> expected, walked;
        // A position is expected if its row did not fail the test (met 0) and it lies forward of
        // the one before, so stepped-back positions are left out.
        for (int i = 0; i < positions.size(); ++i)
            if (!rows.at(i).endsWith(" 0") && (i == 0 || positions.at(i) > positions.at(i - 1)))
                expected << positions.at(i);
        // readNext(p) gives the next position from p on that the test does not rule out, or a
        // negative value. The loop stops past the last listed position.
        for (int p = walker.readNext(positions.first()); p >= 0 && p <= positions.last(); p = walker.readNext(p + 1))
            if (positions.contains(p))
                walked << p;
        QCOMPARE(walked, expected);
    }

    void rowReaderOverAnySource()
    {
        // Fields by the set's index, whatever the source's column order, its
        // parameters and its own order; every field when none is named.
        Catalogue cat({"c", "a", "b"});
        auto rs = cat.open("SELECT Title, PhotoID FROM tblPhotos WHERE Title <> ? ORDER BY Title", {"a"});
        for (const QStringList &fields : {QStringList(), QStringList{"Title"}}) {
            // An empty field list means every field of the set.
            db::RowReader reader(*rs, 0, fields);
            QStringList seen;
            for (int p = 0; reader.read(p); ++p)
                seen << reader.value(1).toString() + reader.value(0).toString() + QString::number(reader.met());
            QCOMPARE(seen, (QStringList{"10c-1", "30b-1"}));
        }
    }

    void folderSourceThroughWorkDatabase()
    {
        // The set as the main window opens it: on the work database, over
        // qryPhotos, while other connections change the catalogue.
        fixture::ProgramFolder folder;
        QVERIFY(folder.startUp());
        {
            db::Database w = catalogue::openWorkDb();
            db::Transaction t(w);
            for (int id = 1; id <= 5; ++id) {
                w.execute("INSERT INTO tblPhotos (PhotoID, ImageType, Title) VALUES (?, 'jpg', ?)",
                          {id, QStringLiteral("Photo %1").arg(id)});
                // Odd keys are linked to one folder ID and even keys to another; the strings are
                // used as they stand.
                w.execute("INSERT INTO tblPhotoLinks VALUES (?, ?)",
                          {id % 2 ? "0001000000000000000000000000000000000000" : "0002000000000000000000000000000000000000",
                           id});
            }
            // ActFolder's IDNo and Length choose which links qryPhotos follows; with 0001 the
            // query gives the three odd keys 1, 3 and 5.
            w.execute("UPDATE ActFolder SET IDNo = ?, Length = ?", {"0001", 4});
            t.commit();
        }
        db::RecordSet rs{catalogue::openWorkDb()};
        rs.setSource("SELECT qryPhotos.* FROM qryPhotos WHERE Title Like ?", {"*Photo*"});
        QCOMPARE(rs.recordCount(), 3);
        rs.moveLast();
        QCOMPARE(rs.value("PhotoID").toInt(), 5);
        rs.edit();
        rs.setValue("Title", "Five");
        // The update through the set's work connection is seen by a second work connection opened
        // after it.
        rs.update();
        {
            db::Database w = catalogue::openWorkDb();
            QCOMPARE(w.scalar("SELECT Title FROM tblPhotos WHERE PhotoID = 5").toString(), QString("Five"));
            w.execute("DELETE FROM tblPhotos WHERE PhotoID = 3");
            // Key 3 is deleted and the folder switched to 0002, so after the requery the set holds
            // the even keys 2 and 4 and stands on 2.
            w.execute("UPDATE ActFolder SET IDNo = ?, Length = ?", {"0002", 4});
        }
        rs.requery();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value("PhotoID").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_recordset)
#include "tst_recordset.moc"
