/*
 * Tests the folder codes of the catalogue: a folder at level k has a code of k four-digit segments
 * and a row in that level's table, "0000" marks a parent's "!UNORGANIZED" folder and link codes
 * are padded to 40 digits. The cases cover the SQL that lists a level, the code helpers, how
 * AddFolderRecord allocates codes and adds the unorganized row, its refusals at the limits, and
 * that a failed insert leaves nothing behind. Each case gets a fresh program folder from init, and
 * FakeMsgBox captures message boxes so their title, buttons and text can be checked.
 */
#include "catalogue/foldercodes.h"
#include "catalogue/schema.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QTest>

#include <memory>

namespace {

// Every folder row of the catalogue, "IDNo FolderName", level by level in
// code order.
QStringList folderRows()
{
    db::Database d = catalogue::openWorkDb();
    QStringList rows;
    // Levels 1 to 10 in turn, so rows come grouped by level and then in code order; the expected
    // lists rely on this ("0003 Bob's" before "00020000 !UNORGANIZED").
    for (int k = 1; k <= 10; ++k) {
        db::Statement st =
            d.prepare(QStringLiteral("SELECT IDNo, FolderName FROM %1 ORDER BY IDNo").arg(catalogue::levelTable(k)));
        while (st.step())
            rows << st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString();
    }
    return rows;
}

void deleteRow(const QString &code)
{
    db::Database d = catalogue::openWorkDb();
    // The table follows from the code's length: "00020001" has 8 digits, 8 / 4 = level 2.
    d.execute(QStringLiteral("DELETE FROM %1 WHERE IDNo = ?").arg(catalogue::levelTable(int(code.size()) / 4)),
              {code});
}

}  // namespace

class tst_foldercodes : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_program;

private slots:
    void init()
    {
        // Made in init rather than initTestCase, so every case starts from an empty catalogue.
        m_program = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_program->startUp());
    }
    void cleanup() { m_program.reset(); }

    void buildLevelSql_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("expected");
        // Level 1 has no parent filter; deeper levels keep codes starting with the parent, using
        // the '*' wildcard, and all order by name.
        QTest::newRow("level 1") << 1 << "" << "SELECT IDNo, FolderName FROM tblLevel1 ORDER BY FolderName";
        QTest::newRow("level 2") << 2 << "0001"
                                 << "SELECT IDNo, FolderName FROM tblLevel2 WHERE IDNo Like '0001*' ORDER BY FolderName";
        QTest::newRow("level 10") << 10 << "000100020003000400050006000700080009"
                                  << "SELECT IDNo, FolderName FROM tblLevel10 WHERE IDNo Like "
                                     "'000100020003000400050006000700080009*' ORDER BY FolderName";
    }
    void buildLevelSql()
    {
        QFETCH(int, level);
        QFETCH(QString, parent);
        QFETCH(QString, expected);
        QCOMPARE(BuildLevelSql(level, parent), expected);
    }

    void codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("parent");
        // Link codes are 40 digits: the code padded with zeros, a trailing "0000" segment dropped
        // first ("0000" gives the root's forty zeros, "00010000" gives "0001" padded). Depth is
        // digits / 4; the parent drops the last segment, and a 40-digit code stays as it is.
        const QString zeros(40, QLatin1Char('0'));
        const QString deepest = QStringLiteral("0001000200030004000500060007000800090010");
        QTest::newRow("root") << "" << zeros << 0 << "";
        QTest::newRow("root's unorganized") << "0000" << zeros << 1 << "";
        QTest::newRow("top level") << "0001" << "0001" + zeros.left(36) << 1 << "";
        QTest::newRow("sub-folder") << "00010003" << "00010003" + zeros.left(32) << 2 << "0001";
        QTest::newRow("unorganized of 0001") << "00010000" << "0001" + zeros.left(36) << 2 << "0001";
        QTest::newRow("depth 10 unchanged") << deepest << deepest << 10 << deepest.left(36);
    }
    void codes()
    {
        QFETCH(QString, code);
        QFETCH(QString, link);
        QFETCH(int, depth);
        QFETCH(QString, parent);
        QCOMPARE(LinkCode(code), link);
        QCOMPARE(CodeDepth(code), depth);
        QCOMPARE(ParentCode(code), parent);
        // The unorganized code appends "0000": "0001" gives "00010000", the root "" gives "0000".
        QCOMPARE(UnorganizedCode(parent), parent + "0000");
    }

    // The sequence of an empty catalogue: first child brings the
    // unorganized row, Max + 1 allocation, names stored as typed.
    void addFolderRecordOnEmptyCatalogue()
    {
        FakeMsgBox box;
        // The first child of a parent also writes that parent's "0000" row named "!UNORGANIZED".
        QCOMPARE(AddFolderRecord(1, "Family", ""), QString("0001"));
        QCOMPARE(folderRows(), QStringList({"0000 !UNORGANIZED", "0001 Family"}));
        QCOMPARE(AddFolderRecord(1, "Trips", ""), QString("0002"));
        // Trips' first sub-folder brings "00020000" as well as "00020001".
        QCOMPARE(AddFolderRecord(2, "New Folder", "0002"), QString("00020001"));
        // A name with an apostrophe is stored as typed.
        QCOMPARE(AddFolderRecord(1, "Bob's", ""), QString("0003"));
        QCOMPARE(folderRows(), QStringList({"0000 !UNORGANIZED", "0001 Family", "0002 Trips", "0003 Bob's",
                                            "00020000 !UNORGANIZED", "00020001 New Folder"}));
        // Success shows no message box.
        QVERIFY(box.calls().isEmpty());
    }

    void addFolderRecordReusesOnlyTheHighestCode()
    {
        QCOMPARE(AddFolderRecord(1, "A", ""), QString("0001"));
        QCOMPARE(AddFolderRecord(1, "B", ""), QString("0002"));
        QCOMPARE(AddFolderRecord(1, "C", ""), QString("0003"));
        // The next code is the highest + 1: with 0001 and 0002 left, 0003 is given again.
        deleteRow("0003");
        QCOMPARE(AddFolderRecord(1, "D", ""), QString("0003"));  // the highest is given again
        deleteRow("0001");
        // With 0002 and 0003 left the highest is 0003, so 0004; the gap at 0001 is not filled.
        QCOMPARE(AddFolderRecord(1, "E", ""), QString("0004"));  // a lower gap stays

        // A parent left with only its unorganized row: next is 0001, and the
        // unorganized row is not made twice.
        QCOMPARE(AddFolderRecord(2, "Sub", "0002"), QString("00020001"));
        deleteRow("00020001");
        // Only 00020000 is left under 0002, so 00020001 is given again and no second unorganized
        // row appears.
        QCOMPARE(AddFolderRecord(2, "Sub again", "0002"), QString("00020001"));
        QCOMPARE(folderRows().filter("0002000").size(), 2);  // 00020000 and 00020001

        // Other parents' codes do not count.
        QCOMPARE(AddFolderRecord(2, "Under D", "0003"), QString("00030001"));
    }

    // At the limits nothing is written and the user is told why.
    void limitsAreRefused_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("existing");
        const QString depth10 = QStringLiteral("0001000100010001000100010001000100010001");
        QStringList chain;
        for (int k = 1; k <= 10; ++k)
            chain << depth10.left(4 * k);
        // A full chain of ten levels exists, so level 11 is refused.
        QTest::newRow("below depth 10") << 11 << depth10 << chain;
        // 9999 is the highest four-digit segment; 9999 + 1 would not fit.
        QTest::newRow("top level full") << 1 << "" << QStringList{"0000", "9999"};
        QTest::newRow("sub-folder full") << 2 << "0001" << QStringList{"0001", "00010000", "00019999"};
    }
    void limitsAreRefused()
    {
        QFETCH(int, level);
        QFETCH(QString, parent);
        QFETCH(QStringList, existing);
        for (const QString &code : existing)
            fixture::addFolder(code, "Folder " + code);
        const QStringList before = folderRows();

        FakeMsgBox box;
        // A refusal returns an empty code and shows one "Error" box with OK and the information
        // icon.
        QCOMPARE(AddFolderRecord(level, "New Folder", parent), QString());
        QCOMPARE(box.calls().size(), 1);
        QCOMPARE(box.calls().first().title, QString("Error"));
        QCOMPARE(box.calls().first().buttons, int(vb::OKOnly | vb::Information));
        QVERIFY(!box.calls().first().text.isEmpty());
        QCOMPARE(folderRows(), before);
    }

    void lastFourDigitSegmentIsStillGiven()
    {
        fixture::addFolder("0001", "A");
        fixture::addFolder("00010000", "!UNORGANIZED");
        fixture::addFolder("00019998", "Z");
        FakeMsgBox box;
        // 9998 + 1 = 9999 is still given; only the step beyond is refused.
        QCOMPARE(AddFolderRecord(2, "Last", "0001"), QString("00019999"));
        QVERIFY(box.calls().isEmpty());
    }

    // The unorganized row and the folder row go in together or not at all.
    void failedInsertLeavesNoUnorganizedRow()
    {
        // 256 characters fail the insert; the unorganized row written for the same call is undone
        // with it, so no row is left.
        const QString tooLong(256, QLatin1Char('x'));  // beyond the name's width
        QVERIFY_THROWS_EXCEPTION(db::Error, AddFolderRecord(1, tooLong, ""));
        QVERIFY(folderRows().isEmpty());

        // Inside a caller's transaction the caller decides.
        db::Database d = catalogue::openWorkDb();
        {
            db::Transaction t(d);
            QCOMPARE(AddFolderRecord(d, 1, "Kept", ""), QString("0001"));
            // Only the failed call's own writes (its row and 00010000) are undone; the first
            // call's rows stay and the caller's commit keeps them.
            QVERIFY_THROWS_EXCEPTION(db::Error, AddFolderRecord(d, 2, tooLong, "0001"));
            t.commit();
        }
        QCOMPARE(folderRows(), QStringList({"0000 !UNORGANIZED", "0001 Kept"}));
    }

    void checkNewFolderReadsOnly()
    {
        db::Database d = catalogue::openWorkDb();
        int next = 0;
        bool unorganized = false;
        // On an empty catalogue the next segment is 1 and the unorganized row is still needed.
        QCOMPARE(CheckNewFolder(d, 1, "", &next, &unorganized), FolderLimit::None);
        QCOMPARE(next, 1);
        QVERIFY(unorganized);
        // The out-parameters may be left out; depth 11 is reported as TooDeep.
        QCOMPARE(CheckNewFolder(d, 11, QString(40, QLatin1Char('1'))), FolderLimit::TooDeep);
        // CheckNewFolder only reads: no rows appear.
        QVERIFY(folderRows().isEmpty());
    }

    // A parent code that does not fit the level is refused, not written as a
    // code of the wrong depth.
    void parentCodeMustFitTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("parent");
        // Each row pairs a level with a parent of the wrong length, or one that is not digits.
        QTest::newRow("top level with a parent") << 1 << "0001";
        QTest::newRow("level 3 under a depth-1 code") << 3 << "0001";
        QTest::newRow("level 2 under the root") << 2 << "";
        QTest::newRow("not digits") << 2 << "00'1";
    }
    void parentCodeMustFitTheLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, parent);
        fixture::addFolder("0001", "A");
        const QStringList before = folderRows();
        // Such a parent throws db::Error and the folder rows stay as they were.
        QVERIFY_THROWS_EXCEPTION(db::Error, AddFolderRecord(level, "New Folder", parent));
        QCOMPARE(folderRows(), before);
    }
};

QTEST_GUILESS_MAIN(tst_foldercodes)
#include "tst_foldercodes.moc"
