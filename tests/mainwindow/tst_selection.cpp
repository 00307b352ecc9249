#include "mainwindow/selection.h"

#include "platform/db.h"
#include "platform/recordset.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using mainwin::Selection;

// A record set over an in-memory table of photos with the keys given.
static std::unique_ptr<db::RecordSet> photoSet(const QList<int> &ids)
{
    db::Database d(QStringLiteral(":memory:"), db::Database::ReadWriteCreate);
    d.exec(QStringLiteral("CREATE TABLE tblPhotos (PhotoID INTEGER PRIMARY KEY, Title TEXT)"));
    for (int id : ids)
        d.execute(QStringLiteral("INSERT INTO tblPhotos (PhotoID, Title) VALUES (?, ?)"),
                  {id, QStringLiteral("Photo %1").arg(id)});
    auto rs = std::make_unique<db::RecordSet>(std::move(d));
    rs->setSource(QStringLiteral("SELECT * FROM tblPhotos"));
    return rs;
}

static QList<qint64> keys(const Selection &s)
{
    QList<qint64> k;
    for (const db::Bookmark &b : s.items())
        k << b.key;
    return k;
}

static std::vector<int> positionsOf(const Selection &s, const db::RecordSet &rs)
{
    std::vector<int> p;
    for (const db::Bookmark &b : s.items())
        p.push_back(rs.positionOf(b));
    return p;
}

class tst_selection : public QObject {
    Q_OBJECT

private slots:
    void counterCaption_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty set") << -1 << 0 << "   No Record";
        QTest::newRow("fifth of 17") << 4 << 17 << "   5 of 17";
        QTest::newRow("only record") << 0 << 1 << "   1 of 1";
        QTest::newRow("last of 100000") << 99999 << 100000 << "   100000 of 100000";
        QTest::newRow("no current record") << -1 << 17 << "   0 of 17";
    }
    void counterCaption()
    {
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(QString, caption);
        QCOMPARE(mainwin::RecordCounterCaption(position, count), caption);
    }

    // Records join the selection in click order, and SelPositions follows.
    void clickOrderIsKept()
    {
        auto rs = photoSet({10, 20, 30, 40, 50});
        Selection s;
        QSignalSpy changed(&s, &Selection::changed);
        QVERIFY(s.toggle(*rs, 3));  // B
        QVERIFY(s.toggle(*rs, 1));  // then A
        QCOMPARE(keys(s), (QList<qint64>{40, 20}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{3, 1}));
        QCOMPARE(s.item(0).key, 40);
        QVERIFY(!s.item(2).isValid());
        QVERIFY(!s.item(-1).isValid());
        QVERIFY(s.isSelectedAt(*rs, 1));
        QVERIFY(!s.isSelectedAt(*rs, 0));

        // Ctrl+click on B again takes it out; A stays.
        QVERIFY(!s.toggle(*rs, 3));
        QCOMPARE(keys(s), (QList<qint64>{20}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{1}));
        QCOMPARE(changed.count(), 3);

        // A plain click: that record alone.
        s.selectOnly(*rs, 4);
        QCOMPARE(keys(s), (QList<qint64>{50}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{4}));

        // Shift+click from row 4 up to row 1 adds 1..3 in record-set order.
        s.extend(*rs, 4, 1);
        QCOMPARE(keys(s), (QList<qint64>{50, 20, 30, 40}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{4, 1, 2, 3}));
    }

    void addAndRemoveCurrent()
    {
        auto rs = photoSet({1, 2, 3, 4, 5, 6});
        Selection s;
        rs->setAbsolutePosition(3);
        QVERIFY(s.AddCurrentToSelection(*rs));
        rs->setAbsolutePosition(1);
        QVERIFY(s.AddCurrentToSelection(*rs));
        QVERIFY(!s.AddCurrentToSelection(*rs));  // held already: no second entry
        QCOMPARE(s.SelPositions(), (std::vector<int>{3, 1}));

        rs->setAbsolutePosition(5);
        QVERIFY(!s.RemoveCurrentFromSelection(*rs));  // not selected: nothing changes
        QCOMPARE(s.count(), 2);

        rs->setAbsolutePosition(3);
        QVERIFY(s.RemoveCurrentFromSelection(*rs));
        QCOMPARE(keys(s), (QList<qint64>{2}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{1}));
        QCOMPARE(rs->absolutePosition(), 3);  // the current record stays

        // The last one out: the selection is empty, and so is its mirror.
        rs->setAbsolutePosition(1);
        QVERIFY(s.RemoveCurrentFromSelection(*rs));
        QVERIFY(s.isEmpty());
        QVERIFY(s.SelPositions().empty());
    }

    // Select All with two rows selected: they keep their places, every other
    // record follows in record-set order, and the current record stays.
    void selectAllAfterTwo()
    {
        auto rs = photoSet({5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
        Selection s;
        s.toggle(*rs, 7);
        s.toggle(*rs, 2);
        rs->setAbsolutePosition(4);
        QSignalSpy moved(rs.get(), &db::RecordSet::repositioned);
        QCOMPARE(s.SelectAll(*rs), 8);
        QCOMPARE(moved.count(), 0);
        QCOMPARE(rs->absolutePosition(), 4);
        QCOMPARE(keys(s), (QList<qint64>{12, 7, 5, 6, 8, 9, 10, 11, 13, 14}));
        QCOMPARE(s.SelPositions(), positionsOf(s, *rs));
        QCOMPARE(s.SelectAll(*rs), 0);  // everything is selected already
        QCOMPARE(s.count(), 10);
    }

    // The user steps the cursor to row 4: a selection made by a plain click
    // moves there; one built row by row stays where it is.
    void plainClickFollowsTheCursor_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QList<qint64>>("after");
        QTest::newRow("plain click") << "plain 1" << QList<qint64>{50};
        QTest::newRow("plain click on the only selected row") << "ctrl 1,plain 1" << QList<qint64>{50};
        QTest::newRow("Ctrl+click two rows") << "ctrl 1,ctrl 2" << QList<qint64>{20, 30};
        QTest::newRow("plain click, then Ctrl+click") << "plain 1,ctrl 2" << QList<qint64>{20, 30};
        QTest::newRow("plain click, Ctrl+click it out") << "plain 1,ctrl 1" << QList<qint64>{};
        QTest::newRow("Shift+click") << "plain 1,shift 2" << QList<qint64>{20, 30};
        QTest::newRow("current record added") << "add 1" << QList<qint64>{20};
        QTest::newRow("Select All") << "plain 1,all" << QList<qint64>{20, 10, 30, 40, 50};
    }
    void plainClickFollowsTheCursor()
    {
        QFETCH(QString, made);
        QFETCH(QList<qint64>, after);
        auto rs = photoSet({10, 20, 30, 40, 50});
        Selection s;
        for (const QString &step : made.split(',')) {
            const int row = step.section(' ', 1).toInt();
            if (step.startsWith("plain"))
                s.selectOnly(*rs, row);
            else if (step.startsWith("ctrl"))
                s.toggle(*rs, row);
            else if (step.startsWith("shift"))
                s.extend(*rs, 1, row);
            else if (step.startsWith("add"))
                QVERIFY(rs->setAbsolutePosition(row) && s.AddCurrentToSelection(*rs));
            else
                s.SelectAll(*rs);
        }
        const QList<qint64> before = keys(s);
        QSignalSpy changed(&s, &Selection::changed);
        QCOMPARE(s.followCursor(*rs, 4), after != before);
        QCOMPARE(keys(s), after);
        QCOMPARE(s.SelPositions(), positionsOf(s, *rs));
        QCOMPARE(changed.count(), after != before ? 1 : 0);
        // Nowhere to go: the selection stays.
        QVERIFY(!s.followCursor(*rs, 5));
        QCOMPARE(keys(s), after);
    }

    // Every routine treats an empty record set as a normal state.
    void emptySet()
    {
        auto rs = photoSet({});
        Selection s;
        QSignalSpy changed(&s, &Selection::changed);
        QCOMPARE(s.SelectAll(*rs), 0);
        QVERIFY(!s.AddCurrentToSelection(*rs));
        QVERIFY(!s.RemoveCurrentFromSelection(*rs));
        QVERIFY(!s.toggle(*rs, 0));
        QVERIFY(!s.add(*rs, 0));
        s.selectOnly(*rs, 0);
        s.extend(*rs, 0, 5);
        s.RebuildSelPositions(*rs);
        s.removeAt(0);
        s.clear();
        QVERIFY(s.isEmpty());
        QVERIFY(s.SelPositions().empty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(mainwin::RecordCounterCaption(rs->absolutePosition(), rs->recordCount()), "   No Record");
    }

    // A record deleted through the set leaves the selection at the rebuild,
    // and the positions of the records after it move up; bookmarks of an
    // earlier load are never used for another record.
    void rebuildDropsWhatIsGone()
    {
        auto rs = photoSet({1, 2, 3, 4, 5});
        Selection s;
        s.toggle(*rs, 4);
        s.toggle(*rs, 1);
        s.toggle(*rs, 2);
        rs->setAbsolutePosition(1);
        rs->deleteRecord();
        s.RebuildSelPositions(*rs);
        QCOMPARE(keys(s), (QList<qint64>{5, 3}));
        QCOMPARE(s.SelPositions(), (std::vector<int>{3, 1}));

        rs->requery();
        QSignalSpy changed(&s, &Selection::changed);
        s.RebuildSelPositions(*rs);
        QVERIFY(s.isEmpty());
        QCOMPARE(changed.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_selection)
#include "tst_selection.moc"
