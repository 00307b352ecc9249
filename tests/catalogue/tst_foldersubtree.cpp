// Subtrees: copy with new codes, link re-homing, deletion, and the Delete
// and Paste commands built from them, all or nothing.
#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QTest>
#include <QTreeWidget>

#include <memory>

using Node = FolderTree::Node;

namespace {

// Folders of the started-up catalogue: "code name" lines.
// Root: !UNORGANIZED, Family { !UNORGANIZED, Kids { !UNORGANIZED, Anna, Ben }, Pets }, Trips.
const QStringList kFolders{
    "0000 !UNORGANIZED",     "0001 Family",    "00010000 !UNORGANIZED", "00010001 Kids",
    "000100010000 !UNORGANIZED", "000100010001 Anna", "000100010002 Ben", "00010002 Pets",
    "0002 Trips"};

// "code name" of every folder row, and "code-without-trailing-zeros photo"
// of every link, both sorted.
using fixture::folderRows;
QStringList links(db::Database &d) { return fixture::linkRows(d); }

QString lc(const QString &code) { return LinkCode(code); }

// "text tag" of every node, depth first from the root.
QStringList shape(const FolderTree &t, Node n = nullptr, int depth = 0)
{
    if (!n)
        n = t.root();
    QStringList out{QString(depth * 2, ' ') + t.text(n) + ' ' + t.tag(n)};
    for (Node c = t.child(n); c; c = t.next(c))
        out += shape(t, c, depth + 1);
    return out;
}

}  // namespace

class tst_foldersubtree : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    QByteArray m_pristine;
    std::unique_ptr<FakeMsgBox> m_box;
    std::unique_ptr<QTreeWidget> m_view;
    std::unique_ptr<FolderTree> m_tree;

    Node nodeOf(const QString &code) const
    {
        for (int i = 1; i <= m_tree->count(); ++i)
            if (m_tree->tag(m_tree->item(i)) == code)
                return m_tree->item(i);
        return nullptr;
    }

    // The folder as the tree shows it, first compared with the catalogue as
    // it is (the same), then after another program's change (same or not).
    // A failed comparison fails the case (QTest::currentTestFailed).
    SeenFolder comparedAfter(db::Database &d, const QString &code, bool withSubtree, const QString &change, bool same)
    {
        const SeenFolder seen = SeenFolderOf(*m_tree, code.isEmpty() ? m_tree->root() : nodeOf(code), withSubtree);
        [&] {
            QCOMPARE(seen.code(), code);
            QVERIFY(ReadFolder(d, code, withSubtree) == seen);
            if (!change.isEmpty())
                db::Database(gMainDb).exec(change);
            QCOMPARE(ReadFolder(d, code, withSubtree) == seen, same);
        }();
        return seen;
    }

    void load()
    {
        m_tree->clear();
        LoadFolderTree(*m_tree);
    }

private slots:
    // One program folder for every case; each case starts from a copy of
    // the catalogue as it was made.
    void initTestCase()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
        for (const QString &f : kFolders)
            fixture::addFolder(f.section(' ', 0, 0), f.section(' ', 1));
        m_pristine = fixture::readFile(gMainDb);
        QVERIFY(!m_pristine.isEmpty());
    }
    void cleanupTestCase() { m_pf.reset(); }

    void init()
    {
        QVERIFY(fixture::writeFile(gMainDb, m_pristine));
        catalogue::openWorkDb().exec("DELETE FROM ActPhotoLinks");
        m_box = std::make_unique<FakeMsgBox>();
        m_view = std::make_unique<QTreeWidget>();
        m_tree = std::make_unique<FolderTree>(m_view.get());
        load();
    }
    void cleanup()
    {
        m_tree.reset();
        m_view.reset();
        m_box.reset();
    }

    // Re-homing: which links a photo has after its folder's subtree goes.
    // Codes are folder codes; the links are written as link codes.
    void rehomeFolderLinks_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("only in the folder") << "00010002" << QStringList{"00010002"} << QStringList{"0001"};
        QTest::newRow("also in a sibling") << "00010002" << QStringList{"00010002", "00010003"}
                                           << QStringList{"00010003"};
        QTest::newRow("in two sub-folders of the folder")
            << "00010002" << QStringList{"000100020001", "000100020002"} << QStringList{"0001"};
        QTest::newRow("also in the parent") << "00010002" << QStringList{"00010002", "0001"} << QStringList{"0001"};
        QTest::newRow("in the folder and its sub-folder")
            << "00010002" << QStringList{"00010002", "000100020001"} << QStringList{"0001"};
        QTest::newRow("elsewhere only: untouched") << "00010002" << QStringList{"0002", "00010003"}
                                                   << QStringList{"0002", "00010003"};
        QTest::newRow("top level: forty zeros") << "0001" << QStringList{"0001"} << QStringList{""};
        QTest::newRow("top level, also in another top-level folder")
            << "0001" << QStringList{"00010001", "0002"} << QStringList{"", "0002"};
        QTest::newRow("top level, also filed in the root") << "0001" << QStringList{"0001", ""} << QStringList{""};
        QTest::newRow("deep folder") << "000100010002" << QStringList{"000100010002"} << QStringList{"00010001"};
    }
    void rehomeFolderLinks()
    {
        QFETCH(QString, removed);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        db::Database d = catalogue::openWorkDb();
        fixture::addPhoto(d, {.id = 7});
        for (const QString &code : before)
            d.execute("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, 7)", {lc(code)});
        // A second photo filed in the removed folder only, and the record
        // clipboard holding a row of its own.
        fixture::addPhoto(d, {.id = 8}, removed);
        d.execute("INSERT INTO ActPhotoLinks (IDNo, PhotoID) VALUES (?, 99)", {lc("0002")});

        RehomeFolderLinks(d, removed);

        QStringList expected;
        for (const QString &code : after)
            expected << lc(code) + " 7";
        expected << lc(ParentCode(removed).isEmpty() ? QString() : ParentCode(removed)) + " 8";
        expected.sort();
        QCOMPARE(links(d), expected);
        QCOMPARE(d.scalar("SELECT count(*) FROM ActPhotoLinks WHERE PhotoID = 99 AND IDNo = ?", {lc("0002")}).toInt(), 1);
        QCOMPARE(d.scalar("SELECT count(*) FROM ActPhotoLinks").toInt(), 1);
    }

    // Paste of a copy: new codes in child order ("!UNORGANIZED" skipped),
    // one "!UNORGANIZED" row per copied folder with sub-folders, names only
    // (no photos), the normal colour; a name already under the target gets
    // "Copy of " once.
    void pasteCopy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("newRows");
        QTest::addColumn<QString>("topName");
        QTest::newRow("Family into Trips (first sub-folder)")
            << "0001" << "0002"
            << QStringList{"00020000 !UNORGANIZED", "00020001 Family", "000200010000 !UNORGANIZED",
                           "000200010001 Kids", "000200010002 Pets", "0002000100010000 !UNORGANIZED",
                           "0002000100010001 Anna", "0002000100010002 Ben"}
            << "Family";
        QTest::newRow("Kids under Family: Copy of") << "00010001" << "0001"
                                                    << QStringList{"00010003 Copy of Kids",
                                                                   "000100030000 !UNORGANIZED",
                                                                   "000100030001 Anna", "000100030002 Ben"}
                                                    << "Copy of Kids";
        QTest::newRow("Family into its own Kids: a snapshot")
            << "0001" << "00010001"
            << QStringList{"000100010003 Family", "0001000100030000 !UNORGANIZED", "0001000100030001 Kids",
                           "0001000100030002 Pets", "00010001000300010000 !UNORGANIZED",
                           "00010001000300010001 Anna", "00010001000300010002 Ben"}
            << "Family";
        // Pets gets its "!UNORGANIZED" for the paste: its copy stays empty.
        QTest::newRow("Family into its own empty Pets: as it was before the paste")
            << "0001" << "00010002"
            << QStringList{"000100020000 !UNORGANIZED", "000100020001 Family", "0001000200010000 !UNORGANIZED",
                           "0001000200010001 Kids", "0001000200010002 Pets", "00010002000100010000 !UNORGANIZED",
                           "00010002000100010001 Anna", "00010002000100010002 Ben"}
            << "Family";
    }
    void pasteCopy()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QStringList, newRows);
        QFETCH(QString, topName);
        db::Database d = catalogue::openWorkDb();
        fixture::addPhoto(d, {.id = 1}, "000100010001");
        SetSubtreeForeColor(*m_tree, nodeOf(source), kCutColour);
        const QStringList rowsBefore = folderRows(d);
        const QStringList linksBefore = links(d);

        const FolderPasteResult r = PasteFolder(d, *m_tree, nodeOf(target), nodeOf(source), false);
        QVERIFY(r.node);
        QCOMPARE(r.refused, FolderLimit::None);
        QCOMPARE(m_tree->text(r.node), topName);
        QCOMPARE(m_tree->parent(r.node), nodeOf(target));
        QCOMPARE(m_tree->lastSibling(r.node), r.node);
        QStringList expected = rowsBefore + newRows;
        expected.sort();
        QCOMPARE(folderRows(d), expected);
        QCOMPARE(links(d), linksBefore);
        // The tree now shows what a fresh load shows (apart from order).
        QStringList tags;
        for (int i = 1; i <= m_tree->count(); ++i) {
            tags << m_tree->tag(m_tree->item(i)) + ' ' + m_tree->text(m_tree->item(i));
            if (InSubtree(*m_tree, m_tree->item(i), r.node))
                QVERIFY(!IsNodeCut(*m_tree, m_tree->item(i)));
        }
        tags.removeAll(" Photos");
        tags.sort();
        QCOMPARE(tags, expected);
    }

    void secondCopyGetsTheSamePrefixedName()
    {
        db::Database d = catalogue::openWorkDb();
        const Node family = nodeOf("0001");
        const Node pets = nodeOf("00010002");
        PasteFolder(d, *m_tree, family, pets, false);
        const FolderPasteResult second = PasteFolder(d, *m_tree, family, pets, false);
        QCOMPARE(m_tree->text(second.node), QString("Copy of Pets"));
        QCOMPARE(m_tree->tag(second.node), QString("00010004"));
        QCOMPARE(d.scalar("SELECT count(*) FROM tblLevel2 WHERE FolderName = 'Copy of Pets'").toInt(), 2);
    }

    // Paste of a cut: the folders move with new codes, the photos stay in
    // the old parent; the old parent's "!UNORGANIZED" goes with its last
    // real sub-folder.
    void pasteCut()
    {
        db::Database d = catalogue::openWorkDb();
        fixture::addPhoto(d, {.id = 1}, "000100010001");           // Anna
        fixture::addPhoto(d, {.id = 2}, "000100010002");           // Ben
        d.execute("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, 2)", {lc("00010002")});  // and Pets
        const Node kids = nodeOf("00010001");
        const quint64 kidsSerial = m_tree->serial(kids);
        FolderPasteResult r = PasteFolder(d, *m_tree, nodeOf("0002"), nodeOf("000100010002"), true);  // Ben to Trips
        QCOMPARE(m_tree->tag(r.node), QString("00020001"));
        r = PasteFolder(d, *m_tree, nodeOf("0002"), nodeOf("000100010001"), true);  // Anna to Trips
        QCOMPARE(m_tree->tag(r.node), QString("00020002"));
        // Kids lost its last real sub-folder: its "!UNORGANIZED" row and node are gone.
        QCOMPARE(m_tree->children(kids), 0);
        QCOMPARE(m_tree->nodeBySerial(kidsSerial), kids);
        // Ben's photo is also in Pets, which is not under Kids: it gets a Kids link too.
        QCOMPARE(links(d), QStringList({lc("00010001") + " 1", lc("00010001") + " 2", lc("00010002") + " 2"}));
        QStringList expected{"0000 !UNORGANIZED", "0001 Family", "00010000 !UNORGANIZED", "00010001 Kids",
                             "00010002 Pets", "0002 Trips", "00020000 !UNORGANIZED", "00020001 Ben",
                             "00020002 Anna"};
        QCOMPARE(folderRows(d), expected);
        // A cut into its own subtree does nothing.
        r = PasteFolder(d, *m_tree, nodeOf("00010001"), nodeOf("0001"), true);
        QCOMPARE(r.node, Node(nullptr));
        QCOMPARE(folderRows(d), expected);
    }

    // Delete: links up to the parent, every row of the subtree (its
    // "!UNORGANIZED" ones too), and the parent's "!UNORGANIZED" when it is
    // left alone.
    void deleteFolder_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("rowsLeft");
        QTest::addColumn<QStringList>("linksLeft");
        QTest::newRow("Kids (holds an !UNORGANIZED)")
            << "00010001"
            << QStringList{"0000 !UNORGANIZED", "0001 Family", "00010000 !UNORGANIZED", "00010002 Pets", "0002 Trips"}
            << QStringList{lc("0001") + " 1", lc("0001") + " 2"};
        QTest::newRow("Ben, then Anna: last real sub-folder") << "000100010002 000100010001"
            << QStringList{"0000 !UNORGANIZED", "0001 Family", "00010000 !UNORGANIZED", "00010001 Kids",
                           "00010002 Pets", "0002 Trips"}
            << QStringList{lc("00010001") + " 1", lc("00010001") + " 2"};
        QTest::newRow("Family: top level") << "0001" << QStringList{"0000 !UNORGANIZED", "0002 Trips"}
                                           << QStringList{lc("") + " 1", lc("") + " 2"};
        QTest::newRow("Family, then Trips: the root's !UNORGANIZED too")
            << "0001 0002" << QStringList{} << QStringList{lc("") + " 1", lc("") + " 2"};
    }
    void deleteFolder()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, rowsLeft);
        QFETCH(QStringList, linksLeft);
        db::Database d = catalogue::openWorkDb();
        fixture::addPhoto(d, {.id = 1}, "000100010001");
        fixture::addPhoto(d, {.id = 2}, "000100010002");
        d.execute("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, 2)", {lc("000100010001")});
        for (const QString &c : code.split(' '))
            QVERIFY(DeleteFolder(d, *m_tree, nodeOf(c)));
        QCOMPARE(folderRows(d), rowsLeft);
        QCOMPARE(links(d), linksLeft);
        const QStringList shown = shape(*m_tree);
        load();
        QCOMPARE(shown.size(), shape(*m_tree).size());
        // Neither the root nor an "!UNORGANIZED" folder is deleted.
        QVERIFY(!DeleteFolder(d, *m_tree, m_tree->root()));
        if (Node u = nodeOf("0000"))
            QVERIFY(!DeleteFolder(d, *m_tree, u));
        QCOMPARE(folderRows(d), rowsLeft);
    }

    // The parent's "!UNORGANIZED" goes with its last real sub-folder only
    // when the catalogue agrees: a sub-folder that another program gave the
    // parent meanwhile keeps it, row and node.
    void deleteKeepsTheUnorganizedOfAParentExtendedMeanwhile()
    {
        db::Database d = catalogue::openWorkDb();
        QVERIFY(DeleteFolder(d, *m_tree, nodeOf("000100010002")));  // Ben: Kids keeps Anna alone
        db::Database(gMainDb).exec("INSERT INTO tblLevel3 (IDNo, FolderName) VALUES ('000100010003', 'Carl')");
        QVERIFY(DeleteFolder(d, *m_tree, nodeOf("000100010001")));  // Anna
        QVERIFY(nodeOf("000100010000"));
        QVERIFY(folderRows(d).contains("000100010000 !UNORGANIZED"));
        QVERIFY(folderRows(d).contains("000100010003 Carl"));
    }

    // Limits: refused before anything is written.
    void pasteLimits_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("limit");
        QTest::newRow("below depth 10") << "deep" << int(FolderLimit::TooDeep);
        QTest::newRow("no segment left") << "full" << int(FolderLimit::ParentFull);
    }
    void pasteLimits()
    {
        QFETCH(QString, what);
        QFETCH(int, limit);
        db::Database d = catalogue::openWorkDb();
        Node target = nullptr;
        if (what == "deep") {
            // Trips gets a chain down to depth 8; Family spans three levels.
            QString parent = "0002";
            for (int level = 2; level <= 8; ++level)
                parent = AddFolderRecord(d, level, QStringLiteral("L%1").arg(level), parent);
            load();
            target = nodeOf(parent);
        } else {
            fixture::addFolder("00029999", "Last");
            load();
            target = nodeOf("0002");
        }
        QVERIFY(target);
        const QStringList rows = folderRows(d);
        const int nodes = m_tree->count();
        const FolderPasteResult r = PasteFolder(d, *m_tree, target, nodeOf("0001"), false);
        QCOMPARE(int(r.refused), limit);
        QCOMPARE(r.node, Node(nullptr));
        QCOMPARE(folderRows(d), rows);
        QCOMPARE(m_tree->count(), nodes);
        QVERIFY(m_box->calls().isEmpty());  // the caller tells the user
        // One level less fits.
        if (what == "deep")
            QVERIFY(PasteFolder(d, *m_tree, m_tree->parent(target), nodeOf("0001"), false).node);
    }

    // A folder as the tree shows it against the catalogue after another
    // program changed it: the same code, name and parent all the way up,
    // and for a subtree the same folders below it.
    void seenFolderAgainstTheCatalogue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withSubtree");
        QTest::addColumn<QString>("change");  // SQL run by the other program
        QTest::addColumn<bool>("same");
        const QString renameKids = "UPDATE tblLevel2 SET FolderName = '%1' WHERE IDNo = '00010001'";
        QTest::newRow("nothing changed") << "00010001" << true << "" << true;
        QTest::newRow("an !UNORGANIZED folder") << "00010000" << false << "" << true;
        QTest::newRow("renamed") << "00010001" << false << renameKids.arg("Children") << false;
        QTest::newRow("renamed in letter case only") << "00010001" << false << renameKids.arg("kids") << false;
        QTest::newRow("its parent renamed") << "000100010001" << false
                                            << "UPDATE tblLevel1 SET FolderName = 'Kin' WHERE IDNo = '0001'" << false;
        QTest::newRow("deleted") << "00010002" << false << "DELETE FROM tblLevel2 WHERE IDNo = '00010002'" << false;
        QTest::newRow("deleted, its code given to a new folder")
            << "00010002" << false
            << "DELETE FROM tblLevel2 WHERE IDNo = '00010002';"
               "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('00010002', 'Taxes')"
            << false;
        const QString addCarl = "INSERT INTO tblLevel3 (IDNo, FolderName) VALUES ('000100010003', 'Carl')";
        QTest::newRow("a sub-folder added, the folder alone seen") << "00010001" << false << addCarl << true;
        QTest::newRow("a sub-folder added") << "00010001" << true << addCarl << false;
        QTest::newRow("a sub-folder added further down")
            << "0001" << true << "INSERT INTO tblLevel4 (IDNo, FolderName) VALUES ('0001000100010001', 'Toys')"
            << false;
        QTest::newRow("a sub-folder deleted")
            << "00010001" << true << "DELETE FROM tblLevel3 WHERE IDNo = '000100010002'" << false;
        QTest::newRow("a sub-folder renamed")
            << "0001" << true << "UPDATE tblLevel3 SET FolderName = 'Ann' WHERE IDNo = '000100010001'" << false;
        QTest::newRow("a sibling added") << "00010001" << true
                                         << "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('00010003', 'Home')"
                                         << true;
        QTest::newRow("the root: always there") << "" << false << "DELETE FROM tblLevel1 WHERE IDNo = '0002'" << true;
        QTest::newRow("the root with the whole tree")
            << "" << true << "DELETE FROM tblLevel1 WHERE IDNo = '0002'" << false;
    }
    void seenFolderAgainstTheCatalogue()
    {
        QFETCH(QString, code);
        QFETCH(bool, withSubtree);
        QFETCH(QString, change);
        QFETCH(bool, same);
        db::Database d = catalogue::openWorkDb();
        const SeenFolder seen = comparedAfter(d, code, withSubtree, change, same);
        if (QTest::currentTestFailed())
            return;
        if (same) {
            RequireSeenFolders(d, {seen});
        } else {
            QVERIFY_THROWS_EXCEPTION(FolderChangedError, RequireSeenFolders(d, {SeenFolderOf(*m_tree, nullptr), seen}));
        }
    }

    // Rows other tools write: a folder without a name (the tree shows ""),
    // a row whose parent row is missing (the tree leaves it out).  Read as
    // the tree shows them, such folders are the same as long as nobody
    // changes them.
    void seenFolderWithRowsOfOtherTools_data()
    {
        QTest::addColumn<QString>("written");  // SQL run before the tree is loaded
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withSubtree");
        QTest::addColumn<QString>("change");  // SQL run by another program afterwards
        QTest::addColumn<bool>("same");
        const QString nameless = "UPDATE tblLevel2 SET FolderName = NULL WHERE IDNo = '00010001'";
        const QString kids = "UPDATE tblLevel2 SET FolderName = %1 WHERE IDNo = '00010001'";
        QTest::newRow("a folder without a name") << nameless << "00010001" << false << "" << true;
        QTest::newRow("below a folder without a name") << nameless << "000100010001" << false << "" << true;
        QTest::newRow("a subtree with a folder without a name") << nameless << "0001" << true << "" << true;
        QTest::newRow("no name, then the empty name") << nameless << "00010001" << false << kids.arg("''") << true;
        QTest::newRow("the empty name, then no name") << kids.arg("''") << "00010001" << false << nameless << true;
        QTest::newRow("no name, then named") << nameless << "00010001" << false << kids.arg("'Kids'") << false;
        QTest::newRow("no name, then deleted")
            << nameless << "00010001" << false << "DELETE FROM tblLevel2 WHERE IDNo = '00010001'" << false;
        const QString lost = "INSERT INTO tblLevel3 (IDNo, FolderName) VALUES ('000100050001', 'Lost')";
        const QString lostDeeper = "INSERT INTO tblLevel4 (IDNo, FolderName) VALUES ('0001000100070001', 'Lost')";
        const QString lostTop = "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('00090001', 'Lost')";
        QTest::newRow("a row without its parent in the subtree") << lost << "0001" << true << "" << true;
        QTest::newRow("a row without its parent further down") << lostDeeper << "0001" << true << "" << true;
        QTest::newRow("the whole tree with rows without parents")
            << lost + ";" + lostDeeper + ";" + lostTop << "" << true << "" << true;
        QTest::newRow("a row without its parent, the parent added")
            << lost << "0001" << true << "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('00010005', 'Found')"
            << false;
    }
    void seenFolderWithRowsOfOtherTools()
    {
        QFETCH(QString, written);
        QFETCH(QString, code);
        QFETCH(bool, withSubtree);
        QFETCH(QString, change);
        QFETCH(bool, same);
        db::Database(gMainDb).exec(written);
        load();
        db::Database d = catalogue::openWorkDb();
        comparedAfter(d, code, withSubtree, change, same);
    }

    // Another program gave the target a sub-folder of the pasted folder's
    // name after the tree was loaded: the paste writes nothing and leaves
    // the tree as it was.  Names compare as the tree compares them: letter
    // case counts.  A name the tree shows already follows the tree's rules
    // (a copy is named "Copy of ...").
    void pasteWhereTheNameIsTakenMeanwhile_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("added");  // the name another program gives a sub-folder of Trips
        QTest::addColumn<bool>("taken");
        QTest::newRow("copy") << false << "Pets" << true;
        QTest::newRow("cut") << true << "Pets" << true;
        QTest::newRow("copy, another letter case") << false << "pets" << false;
        QTest::newRow("cut, another letter case") << true << "PETS" << false;
        QTest::newRow("copy, the name the copy would get") << false << "Copy of Pets" << true;
    }
    void pasteWhereTheNameIsTakenMeanwhile()
    {
        QFETCH(bool, cut);
        QFETCH(QString, added);
        QFETCH(bool, taken);
        db::Database d = catalogue::openWorkDb();
        if (added.startsWith("Copy of ")) {
            // Trips shows a "Pets" already: the copy is to be "Copy of Pets".
            QVERIFY(!AddFolderRecord(d, 2, "Pets", "0002").isEmpty());
            load();
        }
        {
            db::Database other(gMainDb);
            QVERIFY(!AddFolderRecord(other, 2, added, "0002").isEmpty());
        }
        const QStringList rows = folderRows(d);
        const QStringList tree = shape(*m_tree);
        if (!taken) {
            const FolderPasteResult r = PasteFolder(d, *m_tree, nodeOf("0002"), nodeOf("00010002"), cut);
            QVERIFY(r.node);
            QCOMPARE(m_tree->text(r.node), QString("Pets"));
            QVERIFY(folderRows(d).contains(m_tree->tag(r.node) + " Pets"));
            return;
        }
        QVERIFY_THROWS_EXCEPTION(FolderNameTakenError,
                                 PasteFolder(d, *m_tree, nodeOf("0002"), nodeOf("00010002"), cut));
        QCOMPARE(folderRows(d), rows);
        QCOMPARE(shape(*m_tree), tree);
        d.exec("BEGIN; COMMIT;");
    }

    // Another program, on a connection of its own to the catalogue file,
    // deleted the target (or a cut's source) after the tree was loaded:
    // the paste writes nothing and leaves the tree as it was.
    void pasteWhereAFolderIsGone_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("copy into a deleted folder") << "00010001" << "0002" << false << "0002";
        QTest::newRow("cut into a deleted folder") << "00010001" << "0002" << true << "0002";
        QTest::newRow("copy into a folder whose parent was deleted") << "0002" << "000100010001" << false << "0001";
        QTest::newRow("cut of a deleted folder") << "00010002" << "0002" << true << "00010002";
    }
    void pasteWhereAFolderIsGone()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, cut);
        QFETCH(QString, deleted);
        {
            db::Database other(gMainDb);
            fixture::addPhoto(other, {.id = 1}, "00010002");
            db::Transaction t(other);
            RehomeFolderLinks(other, deleted);
            DeleteFolderRows(other, deleted);
            t.commit();
        }
        db::Database d = catalogue::openWorkDb();
        const QStringList rows = folderRows(d);
        const QStringList linkRows = links(d);
        const QStringList tree = shape(*m_tree);
        QVERIFY_THROWS_EXCEPTION(FolderChangedError, PasteFolder(d, *m_tree, nodeOf(target), nodeOf(source), cut));
        QCOMPARE(folderRows(d), rows);
        QCOMPARE(links(d), linkRows);
        QCOMPARE(shape(*m_tree), tree);
        d.exec("BEGIN; COMMIT;");
    }

    // A statement that fails in the middle of a command leaves catalogue
    // and tree as they were.
    void failureInTheMiddle_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("delete: third level table")
            << "delete" << "CREATE TRIGGER fail BEFORE DELETE ON tblLevel3 BEGIN SELECT RAISE(ABORT, 'injected'); END";
        QTest::newRow("copy paste: third folder row")
            << "copy" << "CREATE TRIGGER fail BEFORE INSERT ON tblLevel3 WHEN NEW.FolderName = 'Anna' "
                         "BEGIN SELECT RAISE(ABORT, 'injected'); END";
        QTest::newRow("cut paste: the source's rows")
            << "cut" << "CREATE TRIGGER fail BEFORE DELETE ON tblLevel3 BEGIN SELECT RAISE(ABORT, 'injected'); END";
        QTest::newRow("cut paste: re-homed links")
            << "cut" << "CREATE TRIGGER fail BEFORE INSERT ON tblPhotoLinks BEGIN SELECT RAISE(ABORT, 'injected'); END";
    }
    void failureInTheMiddle()
    {
        QFETCH(QString, command);
        QFETCH(QString, trigger);
        {
            db::Database d = catalogue::openWorkDb();
            fixture::addPhoto(d, {.id = 1}, "000100010001");
            fixture::addPhoto(d, {.id = 2}, "00010001");
        }
        db::Database(gMainDb).exec(trigger);
        db::Database d = catalogue::openWorkDb();
        const QStringList rows = folderRows(d);
        const QStringList linkRows = links(d);
        const QStringList tree = shape(*m_tree);
        bool failed = false;
        try {
            if (command == "delete")
                DeleteFolder(d, *m_tree, nodeOf("00010001"));
            else
                PasteFolder(d, *m_tree, nodeOf("0002"), nodeOf("00010001"), command == "cut");
        } catch (const db::Error &e) {
            failed = e.message().contains("injected");
        }
        QVERIFY(failed);
        QCOMPARE(folderRows(d), rows);
        QCOMPARE(links(d), linkRows);
        QCOMPARE(shape(*m_tree), tree);
        // The connection is usable again: no transaction is left open.
        d.exec("BEGIN; COMMIT;");
    }
};

QTEST_MAIN(tst_foldersubtree)
#include "tst_foldersubtree.moc"
