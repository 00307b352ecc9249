/*
 * Tests FolderTree, a numbered collection of nodes kept on a QTreeWidget, together with the free
 * functions that load catalogue folders into it, walk and mark nodes, check sibling names and
 * drive renaming. Some tests start a program folder fixture, write folder records and call
 * LoadFolderTree; the others build a tree in memory with Tree from "key parent text" lines and
 * then look nodes up by key. describe flattens a whole tree into strings in index order, so one
 * comparison checks the entire shape. The GUI tests show the view, wait until it is exposed and
 * then process events, because edits, clicks and painting arrive through the event loop.
 */
#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QHash>
#include <QLineEdit>
#include <QSignalSpy>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <memory>

using Node = FolderTree::Node;

namespace {

// A tree made in memory from lines "key parentKey text" (parent "-" = none).
struct Tree {
    // The view is declared before the tree because members are built in declaration order, and the
    // tree is built from the view's address.
    QTreeWidget view;
    FolderTree tree{&view};
    // Maps each key to its node. A parent key not yet added makes at.value return a null Node,
    // which add takes as "no parent", so lines must list parents before their children.
    QHash<QString, Node> at;

    explicit Tree(const QStringList &lines)
    {
        for (const QString &line : lines) {
            // f[0] is the key and f[1] the parent key; everything after that is joined back with
            // single spaces, so a text such as "Holidays at the seaside" stays whole.
            const QStringList f = line.split(QLatin1Char(' '));
            Node n = tree.add(f[1] == "-" ? nullptr : at.value(f[1]), f.mid(2).join(' '));
            at.insert(f[0], n);
        }
        // Selecting the root leaves the in-memory tree in the same state a loaded tree starts in.
        tree.select(tree.root());
    }
};

// Root with unorganized U0; A { B { C, UB }, UA, D }; E { UE, F }.
const QStringList kShape{"root - Photos", "U0 root !UNORGANIZED", "A root A",  "B A B",
                         "C B C",         "UB B !UNORGANIZED",    "UA A !UNORGANIZED", "D A D",
                         "E root E",      "UE E !UNORGANIZED",    "F E F"};

// "index text tag level" for every node in index order.
QStringList describe(const FolderTree &t)
{
    QStringList out;
    // Indexes run from 1 to count() inclusive; item(0) is null.
    for (int i = 1; i <= t.count(); ++i) {
        Node n = t.item(i);
        // A node with an empty tag gives two spaces in a row, for example "1 Photos  0" for the
        // root.
        out << QStringLiteral("%1 %2 %3 %4").arg(i).arg(t.text(n), t.tag(n)).arg(NodeLevel(t, n));
    }
    return out;
}

// Returns the first visible line edit under the view, or null when no name edit is open; the
// rename tests use null to show that an edit was refused.
QLineEdit *openEditor(QTreeWidget &view)
{
    for (QLineEdit *e : view.findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that its partner slot
// reads with QFETCH.
class tst_foldertree : public QObject {
    Q_OBJECT

private slots:
    void emptyCatalogueLoadsTheRootAlone()
    {
        fixture::ProgramFolder program;
        QVERIFY(program.startUp());
        QTreeWidget view;
        FolderTree tree(&view);
        LoadFolderTree(tree);
        // Index 1, text Photos, an empty tag and level 0. With no folders, the root gets no
        // unorganized child.
        QCOMPARE(describe(tree), QStringList({"1 Photos  0"}));
        QCOMPARE(tree.selected(), tree.root());
        QCOMPARE(tree.children(tree.root()), 0);
    }

    // Depth first, each level in case-blind name order, codes as tags; rows
    // without a parent folder stay out; ten levels deep and no further.
    void smallCatalogueLoadsInNameOrder()
    {
        fixture::ProgramFolder program;
        QVERIFY(program.startUp());
        // Level-1 codes are four digits given in order of addition; a level-2 code is its parent's
        // code followed by four more digits, so "beach" under 0001 becomes 00010001.
        QCOMPARE(AddFolderRecord(1, "Trips", ""), QString("0001"));
        QCOMPARE(AddFolderRecord(1, "family", ""), QString("0002"));
        QCOMPARE(AddFolderRecord(1, "Zoo", ""), QString("0003"));
        QCOMPARE(AddFolderRecord(2, "beach", "0001"), QString("00010001"));
        QCOMPARE(AddFolderRecord(2, "Alps", "0001"), QString("00010002"));
        // Its parent code 0009 matches no folder, so this row must be missing from the tree below.
        fixture::addFolder("00090001", "Orphan");

        QTreeWidget view;
        FolderTree tree(&view);
        LoadFolderTree(tree);
        // Ordering is case-blind, so "family" sorts before "Trips" and "Alps" before "beach". Each
        // parent that has sub-folders, the root included, gets a first child "!UNORGANIZED" whose
        // code is the parent's code followed by "0000".
        QCOMPARE(describe(tree), QStringList({"1 Photos  0", "2 !UNORGANIZED 0000 1", "3 family 0002 1",
                                              "4 Trips 0001 1", "5 !UNORGANIZED 00010000 2",
                                              "6 Alps 00010002 2", "7 beach 00010001 2", "8 Zoo 0003 1"}));
        QCOMPARE(tree.selected(), tree.root());
        // Loading leaves every node collapsed.
        for (int i = 1; i <= tree.count(); ++i)
            QVERIFY(!tree.isExpanded(tree.item(i)));
    }

    // Siblings come in the engine's own order of FolderName (its JET
    // collation), names it takes for equal in the order of their rows, at
    // every level; the same when a subtree alone is loaded.
    void siblingsInTheEnginesNameOrder()
    {
        fixture::ProgramFolder program;
        QVERIFY(program.startUp());
        // Mixes case, accents, digits, punctuation, other scripts, "A" twice and an empty name, so
        // that the comparison reaches into every corner of the collation.
        const QStringList names{"b",      "A",     "a",      "Ärger",   "arger",  "Zoë",  "zoe",   "Øl",
                                "Ol",     "10",    "9",      "Émile",   "emile",  "Ωmega", "日本",  "a b",
                                "a-b",    "ab",    "_x",     "Straße",  "strasse", "ǅ",    "A",     ""};
        db::Database d = catalogue::openWorkDb();
        fixture::addFolder(d, "0500", "Parent");
        for (int i = 0; i < names.size(); ++i) {
            // i = 0 gives "0001". Level-2 children under 0500 get names in reverse order, so their
            // row order differs from level 1.
            const QString n = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            fixture::addFolder(d, n, names[i]);
            fixture::addFolder(d, "0500" + n, names[names.size() - 1 - i]);
        }
        // Names the collation takes for equal ("A" and "a", twice "A") in
        // the order of their rows.
        const auto engineOrder = [&d](const QString &table, const QString &where) {
            QStringList out;
            // Sorting on rowid after the name puts names the collation holds equal in row order,
            // which is the order the tree must show.
            db::Statement st = d.prepare(QStringLiteral("SELECT FolderName FROM cat.%1 %2 ORDER BY FolderName "
                                                        "COLLATE JET, rowid")
                                             .arg(table, where));
            while (st.step())
                out << st.text(0);
            return out;
        };
        // Walks the direct children through child and next, which yields the tree's own sibling
        // order.
        const auto childNames = [](const FolderTree &t, Node parent) {
            QStringList out;
            for (Node c = t.child(parent); c; c = t.next(c))
                out << t.text(c);
            return out;
        };

        QTreeWidget view;
        FolderTree tree(&view);
        LoadFolderTree(tree);
        QCOMPARE(childNames(tree, tree.root()), engineOrder("tblLevel1", ""));
        Node parent = nullptr;
        for (Node c = tree.child(tree.root()); c; c = tree.next(c))
            if (tree.tag(c) == "0500")
                parent = c;
        QVERIFY(parent);
        const QStringList second = engineOrder("tblLevel2", "WHERE IDNo LIKE '0500*'");
        // There are 24 names; this size check makes sure the filter picked up every child of 0500.
        QCOMPARE(second.size(), names.size());
        QCOMPARE(childNames(tree, parent), second);

        // The subtree alone, loaded again below its folder.
        while (Node c = tree.child(parent))
            tree.remove(c);
        // Reloads only the sub-folders of parent from the open database d.
        LoadChildFolders(d, tree, parent);
        QCOMPARE(childNames(tree, parent), second);
    }

    void tenLevelsLoad()
    {
        fixture::ProgramFolder program;
        QVERIFY(program.startUp());
        QString parent;
        // Each record takes the previous code as its parent, so the code grows by four digits per
        // level: ten levels give 40 characters.
        for (int level = 1; level <= 10; ++level)
            parent = AddFolderRecord(level, QStringLiteral("Level %1").arg(level), parent);
        QCOMPARE(parent.size(), 40);

        QTreeWidget view;
        FolderTree tree(&view);
        LoadFolderTree(tree);
        // The root, ten folders, and one unorganized child for the root and for each of levels 1
        // to 9 (level 10 has no sub-folders): 1 + 10 + 10.
        QCOMPARE(tree.count(), 1 + 2 * 10);  // each level: its folder and its parent's unorganized folder
        Node deepest = nullptr;
        // The deepest folder is found by its tag, because its position in index order is left
        // unchecked.
        for (int i = 1; i <= tree.count(); ++i)
            if (tree.tag(tree.item(i)) == parent)
                deepest = tree.item(i);
        QVERIFY(deepest);
        QCOMPARE(NodeLevel(tree, deepest), 10);
        QCOMPARE(tree.text(deepest), QString("Level 10"));
    }

    // Index: 1-based in order of addition, gaps closed on removal; serials
    // stay with their node and are never reused.
    void collectionIndexAndSerial()
    {
        Tree t(kShape);
        FolderTree &tree = t.tree;
        QCOMPARE(tree.count(), kShape.size());
        // Index order follows kShape: root 1, U0 2, A 3, B 4, C 5, UB 6, UA 7, D 8, E 9, UE 10, F
        // 11.
        QCOMPARE(tree.index(t.at["E"]), 9);
        QCOMPARE(tree.item(0), Node(nullptr));
        QCOMPARE(tree.item(tree.count() + 1), Node(nullptr));
        QCOMPARE(tree.index(nullptr), 0);

        const quint64 serialB = tree.serial(t.at["B"]);
        const quint64 serialE = tree.serial(t.at["E"]);
        // B's subtree holds indexes 4 to 6, so each later index drops by three: UA goes from 7 to
        // 4 and E from 9 to 6.
        tree.remove(t.at["B"]);  // B, C, UB
        QCOMPARE(tree.count(), kShape.size() - 3);
        QCOMPARE(tree.index(t.at["UA"]), 4);
        QCOMPARE(tree.index(t.at["E"]), 6);
        QCOMPARE(tree.item(6), t.at["E"]);
        // The serial of a removed node no longer resolves, while E's serial still finds E.
        QCOMPARE(tree.nodeBySerial(serialB), Node(nullptr));
        QCOMPARE(tree.nodeBySerial(serialE), t.at["E"]);

        // The new node is appended, so its index equals count(); under A it follows UA and D,
        // which makes it the last sibling.
        Node added = tree.add(t.at["A"], "New");
        QCOMPARE(tree.index(added), tree.count());
        QVERIFY(tree.serial(added) > serialE);
        QCOMPARE(tree.lastSibling(t.at["UA"]), added);
    }

    void nodeWalking()
    {
        Tree t(kShape);
        FolderTree &tree = t.tree;
        // A's children come in order of addition: B, UA, D.
        QCOMPARE(tree.child(t.at["A"]), t.at["B"]);
        QCOMPARE(tree.next(t.at["B"]), t.at["UA"]);
        QCOMPARE(tree.previous(t.at["B"]), Node(nullptr));
        QCOMPARE(tree.firstSibling(t.at["D"]), t.at["B"]);
        QCOMPARE(tree.lastSibling(t.at["B"]), t.at["D"]);
        QCOMPARE(tree.children(t.at["A"]), 3);
        QCOMPARE(tree.parent(t.at["A"]), tree.root());
        // The root has no parent and no other siblings, so it is its own first sibling and next
        // gives null.
        QCOMPARE(tree.parent(tree.root()), Node(nullptr));
        QCOMPARE(tree.firstSibling(tree.root()), tree.root());
        QCOMPARE(tree.next(tree.root()), Node(nullptr));
        QCOMPARE(NodeLevel(tree, tree.root()), 0);
        QCOMPARE(NodeLevel(tree, t.at["U0"]), 1);
        // The level counts the steps from the root: C sits under B, which sits under A, giving
        // level 3.
        QCOMPARE(NodeLevel(tree, t.at["C"]), 3);
    }

    void addChildNodeAppendsAndSelects()
    {
        Tree t(kShape);
        t.tree.select(t.at["A"]);
        // Appends a "New Folder" node with an empty tag as the last child of the selected node,
        // then selects it.
        AddChildNode(t.tree);
        Node n = t.tree.selected();
        QCOMPARE(t.tree.text(n), QString("New Folder"));
        QCOMPARE(t.tree.tag(n), QString());
        QCOMPARE(t.tree.parent(n), t.at["A"]);
        QCOMPARE(t.tree.lastSibling(t.at["B"]), n);
    }

    void cutMarkCoversTheSubtree()
    {
        Tree t(kShape);
        // Colours A and all its descendants; IsNodeCut reads the mark back from that colour, and
        // nodes outside A keep theirs.
        SetSubtreeForeColor(t.tree, t.at["A"], kCutColour);
        for (const char *key : {"A", "B", "C", "UB", "UA", "D"})
            QVERIFY2(IsNodeCut(t.tree, t.at[key]), key);
        for (const char *key : {"root", "U0", "E", "F"})
            QVERIFY2(!IsNodeCut(t.tree, t.at[key]), key);
        QCOMPARE(t.at["C"]->foreground(0).color(), QColor(128, 128, 128));
        // Setting the normal colour over the same subtree removes the cut mark.
        SetSubtreeForeColor(t.tree, t.at["A"], kNormalColour);
        QVERIFY(!IsNodeCut(t.tree, t.at["C"]));
        QCOMPARE(t.tree.foreColor(t.at["C"]), kNormalColour);
    }

    void siblingNameExists_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("nameAfter");
        // An empty name stands for the node's own name and is filled in with it. The check is
        // case-sensitive, leaves the node itself out, and looks only at siblings: "Deep" is a
        // child of beta2, so for alpha1 it is a cousin. The root has no siblings.
        QTest::newRow("empty name: own name, unique") << "alpha1" << "" << false << "Alpha";
        QTest::newRow("empty name: own name, twice") << "beta1" << "" << true << "Beta";
        QTest::newRow("case differs") << "alpha1" << "ALPHA" << false << "ALPHA";
        QTest::newRow("other sibling's name") << "alpha1" << "Beta" << true << "Beta";
        QTest::newRow("own name is no clash") << "alpha2" << "alpha" << false << "alpha";
        QTest::newRow("cousin's name") << "alpha1" << "Deep" << false << "Deep";
        QTest::newRow("root") << "root" << "" << false << "Photos";
    }
    void siblingNameExists()
    {
        QFETCH(QString, node);
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(QString, nameAfter);
        Tree t({"root - Photos", "alpha1 root Alpha", "alpha2 root alpha", "beta1 root Beta", "beta2 root Beta",
                "deep beta2 Deep"});
        QCOMPARE(SiblingNameExists(t.tree, t.at[node], name), exists);
        // name is passed by reference and an empty one is replaced, which is what nameAfter
        // checks.
        QCOMPARE(name, nameAfter);
    }

    void findUnorganizedChild_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<int>("found");  // position among the children, -1 none
        QTest::newRow("first") << QStringList{"!UNORGANIZED", "A", "B"} << 0;
        QTest::newRow("middle") << QStringList{"A", "!UNORGANIZED", "B"} << 1;
        QTest::newRow("last") << QStringList{"A", "B", "!UNORGANIZED"} << 2;
        // Only the exact upper-case name counts as the unorganized folder.
        QTest::newRow("case counts") << QStringList{"A", "!unorganized"} << -1;
        QTest::newRow("no children") << QStringList{} << -1;
    }
    void findUnorganizedChild()
    {
        QFETCH(QStringList, children);
        QFETCH(int, found);
        QTreeWidget view;
        FolderTree tree(&view);
        Node root = tree.add(nullptr, "Photos");
        for (const QString &c : children)
            tree.add(root, c);
        Node child = nullptr;
        // child is set only when a match exists; QTreeWidgetItem::child(found) picks the expected
        // child by position.
        QCOMPARE(FindUnorganizedChild(tree, root, child), found >= 0);
        if (found >= 0)
            QCOMPARE(child, root->child(found));
    }

    void folderCovers_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("covers");
        // Going by these rows, a target covers the source when it is the root, a proper ancestor
        // of the source, or the unorganized child of the source or of one of its ancestors. The
        // source itself, its sub-folders and anything off its line up to the root are not covered.
        QTest::newRow("root, any source") << "root" << "C" << true;
        QTest::newRow("root, root") << "root" << "root" << true;
        QTest::newRow("source itself") << "B" << "B" << false;
        QTest::newRow("parent") << "A" << "B" << true;
        QTest::newRow("grandparent") << "A" << "C" << true;
        QTest::newRow("source's unorganized (last child)") << "UB" << "B" << true;
        QTest::newRow("parent's unorganized") << "UA" << "B" << true;
        QTest::newRow("root's unorganized") << "U0" << "C" << true;
        QTest::newRow("root's unorganized, root source") << "U0" << "root" << true;
        QTest::newRow("sub-folder of source") << "C" << "B" << false;
        QTest::newRow("sibling") << "D" << "B" << false;
        QTest::newRow("off the way up") << "E" << "B" << false;
        QTest::newRow("unorganized off the way up") << "UE" << "B" << false;
        QTest::newRow("folder, root source") << "A" << "root" << false;
    }
    void folderCovers()
    {
        QFETCH(QString, target);
        QFETCH(QString, source);
        QFETCH(bool, covers);
        Tree t(kShape);
        QCOMPARE(FolderCovers(t.tree, t.at[target], t.at[source]), covers);
    }

    // The name edit hands its result to afterLabelEdit, which may cancel it
    // or start a new edit; Escape reports an empty text; the root is never
    // edited.
    void labelEditing()
    {
        Tree t(kShape);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        QSignalSpy spy(&t.tree, &FolderTree::afterLabelEdit);

        // Tree selected the root, and the root never opens an editor.
        StartRename(t.tree);  // root selected
        QVERIFY(!openEditor(t.view));

        t.tree.select(t.at["D"]);
        StartRename(t.tree);
        QLineEdit *editor = openEditor(t.view);
        QVERIFY(editor);
        editor->setText("Renamed");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits Enter through a queued call
        // The signal carries the item, the text and a cancel flag.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<QTreeWidgetItem *>(), t.at["D"]);
        QCOMPARE(spy.at(0).at(1).toString(), QString("Renamed"));
        QCOMPARE(t.tree.text(t.at["D"]), QString("Renamed"));

        StartRename(t.tree);
        editor = openEditor(t.view);
        QVERIFY(editor);
        editor->setText("Thrown away");
        // Escape reports an empty text, and the name stays as it was.
        QTest::keyClick(editor, Qt::Key_Escape);
        // Escape's report is already counted without processing events.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(1).toString(), QString());
        QCOMPARE(t.tree.text(t.at["D"]), QString("Renamed"));

        // A handler that refuses the name and starts again.
        int refusals = 0;
        // Connected after the spy. The first report is cancelled and a new edit is started from
        // inside the handler; later reports pass.
        connect(&t.tree, &FolderTree::afterLabelEdit, this, [&](QTreeWidgetItem *, const QString &, bool *cancel) {
            if (refusals++ == 0) {
                *cancel = true;
                StartRename(t.tree);
            }
        });
        StartRename(t.tree);
        editor = openEditor(t.view);
        QVERIFY(editor);
        editor->setText("B");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The cancelled "B" left the name unchanged, while the new editor is already open.
        QCOMPARE(t.tree.text(t.at["D"]), QString("Renamed"));
        QLineEdit *again = openEditor(t.view);
        QVERIFY(again);
        again->setText("Final");
        QTest::keyClick(again, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(t.tree.text(t.at["D"]), QString("Final"));
        // Rename, Escape, the refused "B" and "Final" give four reports.
        QCOMPARE(spy.size(), 4);
    }

    // A user click reports the node; mouseDown comes before the selection
    // moves; selection by code reports nothing.
    // The view and the tree may end in either order.  A tree whose view has
    // gone holds no nodes; a view whose tree has gone still paints.
    void viewAndTreeEndInEitherOrder()
    {
        // The view lives on the heap so that it can be deleted while the tree still exists.
        auto *view = new QTreeWidget;
        auto tree = std::make_unique<FolderTree>(view);
        QSignalSpy clicks(tree.get(), &FolderTree::nodeClick);
        tree->select(tree->add(nullptr, "Photos"));
        tree->add(tree->root(), "A");
        // Once the view is gone, the tree reports no nodes and add gives null; select, clear and
        // the tree's own end are still called on it.
        delete view;
        QCOMPARE(tree->count(), 0);
        QCOMPARE(tree->root(), Node(nullptr));
        QCOMPARE(tree->selected(), Node(nullptr));
        QCOMPARE(tree->add(nullptr, "Photos"), Node(nullptr));
        tree->select(nullptr);
        tree->clear();
        tree.reset();
        // Neither selection by code nor teardown reports a click.
        QCOMPARE(clicks.size(), 0);

        QTreeWidget outliving;
        {
            // Here the tree ends first; the view keeps its items and delegate, and it must still
            // paint.
            FolderTree shortLived(&outliving);
            shortLived.select(shortLived.add(nullptr, "Photos"));
        }
        QVERIFY(outliving.itemDelegate());
        outliving.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outliving));
        outliving.repaint();
        QCOMPARE(outliving.topLevelItem(0)->text(0), QString("Photos"));
    }

    void clicksAndSelection()
    {
        Tree t(kShape);
        t.view.expandAll();
        t.view.resize(300, 600);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        QSignalSpy clicks(&t.tree, &FolderTree::nodeClick);
        Node selectedAtMouseDown = nullptr;
        // Button 1 is the left button. At press time the hit node is E, and the selection is
        // recorded before it moves.
        connect(&t.tree, &FolderTree::mouseDown, this,
                [&](int button, const QPoint &pos) {
                    QCOMPARE(button, 1);
                    QCOMPARE(t.tree.hitTest(pos), t.at["E"]);
                    selectedAtMouseDown = t.tree.selected();
                });

        t.tree.select(t.at["A"]);
        QCOMPARE(clicks.size(), 0);

        // The centre of E's row in viewport coordinates, valid because expandAll made every row
        // visible.
        const QPoint at = t.view.visualItemRect(t.at["E"]).center();
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, at);
        // The selection still held A when mouseDown fired.
        QCOMPARE(selectedAtMouseDown, t.at["A"]);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks.at(0).at(0).value<QTreeWidgetItem *>(), t.at["E"]);
        QCOMPARE(t.tree.selected(), t.at["E"]);

        // Clicking the selected node again reports it again.
        QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicks.size(), 2);
        // A point near the bottom of a 600-pixel viewport lies below all eleven rows and hits
        // nothing.
        QCOMPARE(t.tree.hitTest(QPoint(5, t.view.viewport()->height() - 2)), Node(nullptr));
    }

    void pictures()
    {
        Tree t(kShape);
        // The icons are compared through cacheKey, which is the same only for the same icon.
        const QIcon closed = t.at["A"]->icon(0);
        QVERIFY(!closed.isNull());
        t.tree.setExpanded(t.at["A"], true);
        const QIcon open = t.at["A"]->icon(0);
        QVERIFY(open.cacheKey() != closed.cacheKey());
        t.tree.setExpanded(t.at["A"], false);
        QCOMPARE(t.at["A"]->icon(0).cacheKey(), closed.cacheKey());
        // The closed icon yields a full 16 by 16 pixmap.
        QCOMPARE(FolderTree::closedFolderIcon().pixmap(16, 16).size(), QSize(16, 16));
    }

    // What the view paints follows the expansion however it came about,
    // expandAll() (which reports no single node) included.
    void picturesAsPainted()
    {
        Tree t(kShape);
        t.view.resize(300, 600);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        // Expanding the root makes E's row visible.
        t.tree.setExpanded(t.tree.root(), true);
        const Node e = t.at["E"];
        // Processes pending paint events first, then grabs only E's row, so the images compare
        // just that row.
        auto row = [&] {
            QCoreApplication::processEvents();
            return t.view.viewport()->grab(t.view.visualItemRect(e)).toImage();
        };
        const QImage closed = row();
        t.tree.setExpanded(e, true);
        const QImage open = row();
        QVERIFY(open != closed);
        t.tree.setExpanded(e, false);
        QCOMPARE(row(), closed);
        // expandAll reports no single node, yet E's row must paint as open.
        t.view.expandAll();
        QCOMPARE(row(), open);
        t.view.collapseAll();
        t.tree.setExpanded(t.tree.root(), true);
        // collapseAll closes E; re-expanding the root alone shows E closed again.
        QCOMPARE(row(), closed);
    }

    // A folder that loses its last sub-folder while open shows the closed
    // picture, as a folder without sub-folders does.
    void lastSubFolderGoneShowsClosedPicture()
    {
        Tree t({"root - Photos", "A root A", "B A B"});
        t.view.resize(300, 200);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        t.tree.setExpanded(t.tree.root(), true);
        const Node a = t.at["A"];
        auto row = [&] {
            QCoreApplication::processEvents();
            return t.view.viewport()->grab(t.view.visualItemRect(a)).toImage();
        };
        const QImage closed = row();
        const qint64 closedKey = a->icon(0).cacheKey();
        t.tree.setExpanded(a, true);
        QVERIFY(row() != closed);
        // Removing B while A is expanded leaves A with no children, so it must fall back to the
        // closed icon and the closed pixels.
        t.tree.remove(t.at["B"]);
        QCOMPARE(t.tree.children(a), 0);
        QCOMPARE(a->icon(0).cacheKey(), closedKey);
        QCOMPARE(row(), closed);
        // A new sub-folder of the still expanded folder opens it again.
        const Node c = t.tree.add(a, QStringLiteral("C"));
        // A gains a child again and is expanded, so its icon must differ from the closed one.
        t.tree.setExpanded(a, true);
        QVERIFY(c);
        QVERIFY(a->icon(0).cacheKey() != closedKey);
    }

    // A name cut off by the panel's width shows whole as the tooltip; a
    // name that fits has none.
    void cutOffNameShowsAsTooltip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tip");
        QTest::newRow("fits") << QStringLiteral("Sea") << false;
        QTest::newRow("cut off") << QStringLiteral("Holidays at the seaside with the whole family, summer 2003") << true;
    }
    void cutOffNameShowsAsTooltip()
    {
        QFETCH(QString, name);
        QFETCH(bool, tip);
        // Tree joins the words back with spaces, so the long name arrives whole.
        Tree t({"root - Photos", "A root " + name});
        // At 160 pixels wide the long name is cut off and the short one fits.
        t.view.resize(160, 200);
        t.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.view));
        t.tree.setExpanded(t.tree.root(), true);
        QCoreApplication::processEvents();
        const QPoint at = t.view.visualItemRect(t.at["A"]).center();
        QCOMPARE(t.tree.hitTest(at), t.at["A"]);
        // Any earlier tip is hidden first; QTRY_VERIFY polls until it is gone.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // Sends the help event a hover would produce, at the centre of A's row, straight to the
        // viewport.
        QHelpEvent help(QEvent::ToolTip, at, t.view.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(t.view.viewport(), &help);
        QCOMPARE(QToolTip::isVisible(), tip);
        if (tip) {
            QCOMPARE(QToolTip::text(), name);
            // Made wide enough, the same name has no tooltip.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
            // At 2000 pixels wide the same name fits, so no tip may appear.
            t.view.resize(2000, 200);
            QCoreApplication::processEvents();
            const QPoint wide = t.view.visualItemRect(t.at["A"]).center();
            QHelpEvent again(QEvent::ToolTip, wide, t.view.viewport()->mapToGlobal(wide));
            QCoreApplication::sendEvent(t.view.viewport(), &again);
            QVERIFY(!QToolTip::isVisible());
        }
    }
};

// QTEST_MAIN creates the application and runs each slot; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(tst_foldertree)
#include "tst_foldertree.moc"
