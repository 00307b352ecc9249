// The Folder menu's commands in the main window: add with the name edit,
// delete, cut / copy / paste with the clipboard's states and marks, the
// folder search, failures, and the clipboards across a delete.
#include "mainwindow/frmMain.h"

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/addnew.h"
#include "mainwindow/folderplace.h"
#include "mainwindow/recordclipboard.h"
#include "platform/db.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using Node = FolderTree::Node;

namespace {

// Root: !UNORGANIZED, A { !UNORGANIZED, A1 }, B.  Photo 1 in A1, 2 in B,
// 3 in A directly.
const QStringList kFolders{"0000 !UNORGANIZED", "0001 A", "00010000 !UNORGANIZED", "00010001 A1", "0002 B"};

QStringList folderRows()
{
    db::Database d = catalogue::openWorkDb();
    return fixture::folderRows(d);
}

QStringList links()
{
    db::Database d = catalogue::openWorkDb();
    return fixture::linkRows(d);
}

// The number of photos a folder lists (every photo for the root).
int photosIn(const QString &code)
{
    return catalogue::openWorkDb()
        .scalar("SELECT count(DISTINCT PhotoID) FROM tblPhotoLinks WHERE substr(IDNo, 1, length(?1)) = ?1", {code})
        .toInt();
}

QLineEdit *openEditor(QTreeWidget *view)
{
    for (QLineEdit *e : view->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// "text tag" of every node in index order.
QStringList nodes(const FolderTree &t)
{
    QStringList out;
    for (int i = 1; i <= t.count(); ++i)
        out << t.text(t.item(i)) + ' ' + t.tag(t.item(i));
    return out;
}

}  // namespace

class tst_folderops : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;
    QByteArray m_pristine;
    QByteArray m_work;

    static Node named(frmMain &w, const QString &text, int nth = 1)
    {
        for (int i = 1; i <= w.folderTree->count(); ++i)
            if (w.folderTree->text(w.folderTree->item(i)) == text && --nth == 0)
                return w.folderTree->item(i);
        return nullptr;
    }

    static void selectFolder(frmMain &w, Node node)
    {
        w.folderTree->select(node);
        w.LoadedFolderIndex = -1;
        w.tvTreeView_NodeClick(node);
    }

    static QStringList folderItems(frmMain &w)
    {
        QStringList on;
        for (QAction *a : {w.FolderAdd, w.FolderRen, w.FolderDel, w.FolderCut, w.FolderCopy, w.FolderPaste})
            if (a->isEnabled())
                on << a->objectName();
        return on;
    }

private slots:
    void initTestCase()
    {
        fixture::useFakePlayer(false);
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
        db::Database d = catalogue::openWorkDb();
        for (const QString &f : kFolders)
            fixture::addFolder(d, f.section(' ', 0, 0), f.section(' ', 1));
        fixture::addPhoto(d, {.id = 1}, "00010001");
        fixture::addPhoto(d, {.id = 2}, "0002");
        fixture::addPhoto(d, {.id = 3}, "0001");
        d.close();
        m_pristine = fixture::readFile(gMainDb);
        m_work = fixture::readFile(gTmpDb);
    }
    void cleanupTestCase()
    {
        m_pf.reset();
        fixture::useSystemPlayer();
    }
    void init()
    {
        // The window takes the work database with it when it closes.
        QVERIFY(fixture::writeFile(gMainDb, m_pristine));
        QVERIFY(fixture::writeFile(gTmpDb, m_work));
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup() { m_box.reset(); }

    // Add: the first sub-folder brings "!UNORGANIZED" (node and row); the
    // name edit starts on "New Folder", and its end stores the name and
    // loads the folder.
    void addStartsTheNameEdit_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("newNodes");
        QTest::addColumn<QStringList>("newRows");
        QTest::newRow("first sub-folder of B") << "B" << QStringList{"!UNORGANIZED 00020000", "New Folder 00020001"}
                                               << QStringList{"00020000 !UNORGANIZED", "00020001 New Folder"};
        QTest::newRow("A has sub-folders") << "A" << QStringList{"New Folder 00010002"}
                                           << QStringList{"00010002 New Folder"};
        QTest::newRow("root") << "Photos" << QStringList{"New Folder 0003"} << QStringList{"0003 New Folder"};
    }
    void addStartsTheNameEdit()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, newNodes);
        QFETCH(QStringList, newRows);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        selectFolder(w, named(w, parent));
        const QStringList before = nodes(*w.folderTree);
        const QStringList rowsBefore = folderRows();
        w.FolderAdd->trigger();
        QCOMPARE(nodes(*w.folderTree), before + newNodes);
        QStringList rows = rowsBefore + newRows;
        rows.sort();
        QCOMPARE(folderRows(), rows);
        const Node n = w.folderTree->selected();
        QCOMPARE(w.folderTree->text(n), QString("New Folder"));
        QCOMPARE(w.folderTree->parent(n), named(w, parent));
        QLineEdit *editor = openEditor(w.tvTreeView);
        QVERIFY(editor);
        editor->setText("Bob's");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w.folderTree->text(n), QString("Bob's"));
        QVERIFY(folderRows().contains(w.folderTree->tag(n) + " Bob's"));
        QCOMPARE(w.RecordCount(), 0L);  // the new folder is loaded
        QVERIFY(m_box->calls().isEmpty());
    }

    // A name a sibling has is refused, by Enter and by Esc (which keeps the
    // current name and tests it), and the edit starts again.
    void duplicateName_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void duplicateName()
    {
        QFETCH(int, key);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        selectFolder(w, named(w, "A"));
        w.FolderAdd_Click();
        QTest::keyClick(openEditor(w.tvTreeView), Qt::Key_Return);  // "New Folder" is free
        QCoreApplication::processEvents();
        selectFolder(w, named(w, "A"));
        w.FolderAdd_Click();
        const Node second = w.folderTree->selected();
        QLineEdit *editor = openEditor(w.tvTreeView);
        QVERIFY(editor);
        if (key == Qt::Key_Return)
            editor->setText("A1");
        QTest::keyClick(editor, Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(m_box->texts(), QStringList{"Duplicate Folder Name!"});
        QCOMPARE(m_box->calls()[0].title, QString("Error"));
        QCOMPARE(m_box->calls()[0].buttons, vb::OKOnly | vb::Information);
        QCOMPARE(w.folderTree->text(second), QString("New Folder"));
        editor = openEditor(w.tvTreeView);
        QVERIFY(editor);
        editor->setText("A2");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(w.folderTree->text(second), QString("A2"));
        QVERIFY(folderRows().contains("00010003 A2"));
        QCOMPARE(m_box->calls().size(), 1);
    }

    // Delete asks first; its photos go to the parent; the last real
    // sub-folder takes the parent's "!UNORGANIZED" with it.
    void deleteAsksAndRehomes()
    {
        frmMain w;
        selectFolder(w, named(w, "A1"));
        const QStringList rows = folderRows();
        w.FolderDel_Click();  // the default answer: No
        QCOMPARE(m_box->texts(), QStringList{"Are you sue to delete the folder A1?"});
        QCOMPARE(m_box->calls()[0].title, QString("Question"));
        QCOMPARE(m_box->calls()[0].buttons, vb::YesNo | vb::Question | vb::DefaultButton2);
        QCOMPARE(folderRows(), rows);

        m_box->answer(vb::Yes);
        w.FolderDel_Click();
        const Node a = named(w, "A");
        QCOMPARE(w.folderTree->children(a), 0);
        QCOMPARE(w.folderTree->selected(), a);
        QCOMPARE(folderRows(), QStringList({"0000 !UNORGANIZED", "0001 A", "0002 B"}));
        QCOMPARE(w.RecordCount(), 2L);  // photos 1 and 3 in A
        QCOMPARE(w.LoadedFolderIndex, w.folderTree->index(a));

        // A top-level folder: its photos are filed in the root.
        m_box->answer(vb::Yes);
        w.FolderDel_Click();
        QVERIFY(links().contains(LinkCode("") + " 1"));
        QVERIFY(links().contains(LinkCode("") + " 3"));
        QCOMPARE(w.folderTree->selected(), w.folderTree->root());
    }

    // The folder clipboard's states: marks, Undo Folder Cut and Paste.
    void clipboardStates()
    {
        frmMain w;
        FolderTree &t = *w.folderTree;
        const Node a = named(w, "A"), b = named(w, "B"), a1 = named(w, "A1");
        selectFolder(w, a);
        w.FolderCut_Click();
        QCOMPARE(w.CutFolderIndex, t.serial(a));
        QVERIFY(IsNodeCut(t, a) && IsNodeCut(t, a1) && !IsNodeCut(t, b));
        QVERIFY(w.FolderUndoCut->isVisible() && w.FolderSep->isVisible());
        QCOMPARE(folderItems(w), QStringList{});  // the cut folder offers nothing
        selectFolder(w, a1);
        QCOMPARE(folderItems(w), QStringList{});
        selectFolder(w, w.folderTree->root());
        QCOMPARE(folderItems(w), QStringList({"FolderAdd", "FolderPaste"}));
        selectFolder(w, named(w, "!UNORGANIZED"));
        QCOMPARE(folderItems(w), QStringList{});

        // Cut on B: A's mark goes first.
        selectFolder(w, b);
        QCOMPARE(folderItems(w),
                 QStringList({"FolderAdd", "FolderRen", "FolderDel", "FolderCut", "FolderCopy", "FolderPaste"}));
        w.FolderCut_Click();
        QVERIFY(!IsNodeCut(t, a) && !IsNodeCut(t, a1) && IsNodeCut(t, b));
        // Copy on A clears the cut.
        selectFolder(w, a);
        w.FolderCopy_Click();
        QCOMPARE(w.CutFolderIndex, quint64(0));
        QCOMPARE(w.CopyFolderIndex, t.serial(a));
        QVERIFY(!IsNodeCut(t, b));
        QVERIFY(!w.FolderUndoCut->isVisible() && !w.FolderSep->isVisible());
        QVERIFY(w.FolderPaste->isEnabled());
        // Cut again, then undo.
        w.FolderCut_Click();
        QCOMPARE(w.CopyFolderIndex, quint64(0));
        w.FolderUndoCut_Click();
        QCOMPARE(w.CutFolderIndex, quint64(0));
        QVERIFY(!IsNodeCut(t, a));
        QVERIFY(!w.FolderUndoCut->isVisible());
        QVERIFY(!w.FolderPaste->isEnabled());

        // Copy and paste under the parent: "Copy of A", empty; the clipboard empties.
        w.FolderCopy_Click();
        selectFolder(w, w.folderTree->root());
        w.FolderPaste_Click();
        const Node copy = t.selected();
        QCOMPARE(t.text(copy), QString("Copy of A"));
        QCOMPARE(t.tag(copy), QString("0003"));
        QCOMPARE(w.RecordCount(), 0L);
        QCOMPARE(w.CopyFolderIndex, quint64(0));
        QVERIFY(!w.FolderPaste->isEnabled());
        QVERIFY(m_box->calls().isEmpty());
    }

    // A cut pasted into a folder that has a child of its name: the name
    // edit starts on the pasted folder.  The photos stay in the old parent.
    void cutIntoSameNameStartsTheEdit()
    {
        {
            db::Database d = catalogue::openWorkDb();
            fixture::addFolder(d, "00020000", "!UNORGANIZED");
            fixture::addFolder(d, "00020001", "A1");
        }
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        selectFolder(w, named(w, "A1"));
        w.FolderCut_Click();
        selectFolder(w, named(w, "B"));
        w.FolderPaste_Click();
        const Node moved = w.folderTree->selected();
        QCOMPARE(w.folderTree->text(moved), QString("A1"));
        QCOMPARE(w.folderTree->tag(moved), QString("00020002"));
        QVERIFY(openEditor(w.tvTreeView));
        QVERIFY(!w.FolderUndoCut->isVisible());
        QCOMPARE(w.CutFolderIndex, quint64(0));
        QCOMPARE(links(), QStringList({LinkCode("0001") + " 1", LinkCode("0001") + " 3", LinkCode("0002") + " 2"}));
        QCOMPARE(w.folderTree->children(named(w, "A")), 0);
        openEditor(w.tvTreeView)->setText("A1 moved");
        QTest::keyClick(openEditor(w.tvTreeView), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(folderRows().contains("00020002 A1 moved"));
    }

    void folderSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");  // "text tag", empty: not found
        QTest::newRow("root, any case") << "pHoToS" << "Photos ";
        QTest::newRow("first of two with a name") << "!unorganized" << "!UNORGANIZED 0000";
        QTest::newRow("whole name only") << "A" << "A 0001";
        QTest::newRow("no partial match") << "A " << "";
        QTest::newRow("not there") << "Zoo" << "";
    }
    void folderSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, found);
        frmMain w;
        selectFolder(w, named(w, "B"));
        w.txtFldrSearch->setText(text);
        w.bttnGo->click();
        const Node s = w.folderTree->selected();
        if (found.isEmpty()) {
            QCOMPARE(m_box->texts(), QStringList{"The folder can't be found!"});
            QCOMPARE(m_box->calls()[0].title, QString("Folder Search"));
            QCOMPARE(w.folderTree->text(s), QString("B"));
        } else {
            QCOMPARE(w.folderTree->text(s) + ' ' + w.folderTree->tag(s), found);
            QVERIFY(m_box->calls().isEmpty());
            QCOMPARE(w.RecordCount(), found == "A 0001" ? 2L : found == "Photos " ? 3L : 0L);
        }
    }

    // Clicks and keys in the tree: another folder loads, the loaded one
    // does not load again.
    void selectingLoads()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.folderTree->setExpanded(named(w, "A"), true);
        QWidget *viewport = w.tvTreeView->viewport();
        auto click = [&](const QString &name) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, w.tvTreeView->visualItemRect(named(w, name)).center());
        };
        click("B");
        QCOMPARE(w.RecordCount(), 1L);
        db::Database(gMainDb).execute("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, 1)", {LinkCode("0002")});
        click("B");
        QCOMPARE(w.RecordCount(), 1L);  // not loaded again
        click("A1");
        QCOMPARE(w.RecordCount(), 1L);
        QTest::keyClick(w.tvTreeView, Qt::Key_Down);  // to B
        QCOMPARE(w.folderTree->text(w.folderTree->selected()), QString("B"));
        QCOMPARE(w.RecordCount(), 2L);
        click("B");
        QCOMPARE(w.RecordCount(), 2L);
    }

    // A failure in the middle of a paste or a delete: the "Error Code: "
    // message, and catalogue and tree as they were.
    void failureLeavesAllAsItWas_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("delete") << "delete";
        QTest::newRow("copy paste") << "copy";
        QTest::newRow("cut paste") << "cut";
    }
    void failureLeavesAllAsItWas()
    {
        QFETCH(QString, command);
        db::Database(gMainDb).exec("CREATE TRIGGER fail BEFORE DELETE ON tblLevel2 BEGIN SELECT RAISE(ABORT, 'injected'); END;"
                                   "CREATE TRIGGER fail2 BEFORE INSERT ON tblLevel3 WHEN NEW.FolderName = 'A1'"
                                   " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
        frmMain w;
        const QStringList tree = nodes(*w.folderTree);
        const QStringList rows = folderRows();
        const QStringList linkRows = links();
        selectFolder(w, named(w, "A"));
        if (command == "delete") {
            m_box->answer(vb::Yes);
            w.FolderDel_Click();
        } else {
            if (command == "cut")
                w.FolderCut_Click();
            else
                w.FolderCopy_Click();
            selectFolder(w, named(w, "B"));
            w.FolderPaste_Click();
        }
        QCOMPARE(m_box->calls().size(), command == "delete" ? 2 : 1);
        QVERIFY(m_box->calls().last().text.startsWith("Error Code: "));
        QVERIFY(m_box->calls().last().text.contains("injected"));
        QCOMPARE(m_box->calls().last().title, QString("Error"));
        QCOMPARE(nodes(*w.folderTree), tree);
        QCOMPARE(folderRows(), rows);
        QCOMPARE(links(), linkRows);
        // A failed paste keeps its clipboard.
        if (command != "delete")
            QVERIFY(w.CutFolderIndex + w.CopyFolderIndex != 0);
    }

    // Limits: Add under a depth-10 folder is refused with nothing written.
    void addBelowDepthTenRefused()
    {
        QString parent = "0002";
        for (int level = 2; level <= 10; ++level)
            parent = AddFolderRecord(level, QStringLiteral("L%1").arg(level), parent);
        frmMain w;
        Node deepest = nullptr;
        for (int i = 1; i <= w.folderTree->count(); ++i)
            if (w.folderTree->tag(w.folderTree->item(i)) == parent)
                deepest = w.folderTree->item(i);
        QVERIFY(deepest);
        selectFolder(w, deepest);
        const QStringList rows = folderRows();
        const int count = w.folderTree->count();
        w.FolderAdd_Click();
        QCOMPARE(m_box->calls().size(), 1);
        QCOMPARE(m_box->calls()[0].title, QString("Error"));
        QCOMPARE(folderRows(), rows);
        QCOMPARE(w.folderTree->count(), count);
    }

    // Another program, on its own connection to the catalogue file, changes
    // a folder while this window still shows it as it was: deletes it (and
    // may give its code to a new folder), renames it, or adds or deletes a
    // sub-folder.  A command that would write under, rename, move, copy or
    // delete a folder that is no longer the one shown writes nothing, says
    // so, and loads the tree again; the selection goes to the nearest folder
    // still there, and a clipboard whose folder is still there stays.
    void commandOnAFolderChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("source");   // the folder on the clipboard
        QTest::addColumn<QString>("target");   // the folder selected for the command
        QTest::addColumn<QString>("change");   // what the other program does ...
        QTest::addColumn<QString>("changed");  // ... to the folder with this code
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<bool>("clipboardKept");
        const QString a = "0001", a1 = "00010001";
        struct Row {
            const char *command, *source, *target;
        };
        // Commands on A1 (the last folder under A, so its code is given out
        // again), with the folder selected afterwards.
        const Row onA1[] = {
            {"store", "", "A1"},          {"record paste", "B", "A1"}, {"record cut", "A1", "B"},
            {"remove", "", "A1"},         {"add", "", "A1"},           {"rename", "", "A1"},
            {"delete", "", "A1"},         {"copy", "A1", "B"},         {"cut", "A1", "B"},
            {"copy", "B", "A1"},          {"cut", "B", "A1"},
        };
        for (const char *change : {"deleted", "reused", "renamed"}) {
            for (const Row &r : onA1) {
                const bool onSource = QString(r.source) == "A1";
                const QString what = *r.source ? QString("%1 %2 into").arg(r.command, r.source) : r.command;
                QTest::addRow("%s: A1 %s", qPrintable(what), change)
                    << r.command << r.source << r.target << change << a1 << (onSource ? "B" : "A") << !onSource;
            }
        }
        // The parent deleted: the nearest folder left is the root.
        QTest::newRow("add: its parent deleted") << "add" << "" << "A1" << "deleted" << a << "Photos" << false;
        QTest::newRow("cut B into: its parent deleted") << "cut" << "B" << "A1" << "deleted" << a << "Photos" << true;
        QTest::newRow("record paste B into: its parent deleted")
            << "record paste" << "B" << "A1" << "deleted" << a << "Photos" << true;
        QTest::newRow("record paste B into an !UNORGANIZED: its parent deleted")
            << "record paste" << "B" << "!UNORGANIZED 2" << "deleted" << a << "Photos" << true;
        // Commands on A's whole subtree.
        for (const char *change : {"sub-folder added", "sub-folder deleted"}) {
            QTest::addRow("delete: A's %s", change) << "delete" << "" << "A" << change << a << "A" << false;
            QTest::addRow("copy A into B: A's %s", change) << "copy" << "A" << "B" << change << a << "B" << true;
            QTest::addRow("cut A into B: A's %s", change) << "cut" << "A" << "B" << change << a << "B" << true;
            QTest::addRow("remove: A's %s", change) << "remove" << "" << "A" << change << a << "A" << false;
            // A record cut along the source's path unlinks in the target's
            // subtree, in the whole tree for the root.
            QTest::addRow("record cut B into the root: A's %s", change)
                << "record cut" << "B" << "Photos" << change << a << "Photos" << true;
        }
        QTest::newRow("record cut A1 into A: A's sub-folder added")
            << "record cut" << "A1" << "A" << "sub-folder added" << a << "A" << true;
    }
    void commandOnAFolderChangedMeanwhile()
    {
        QFETCH(QString, command);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, change);
        QFETCH(QString, changed);
        QFETCH(QString, selectedAfter);
        QFETCH(bool, clipboardKept);
        QTemporaryDir pictures;
        QVERIFY(fixture::writePicture(pictures.filePath("p.jpg"), 8, 6));
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FolderTree &t = *w.folderTree;
        // "!UNORGANIZED 2" is A's.
        const auto folder = [&w](const QString &name) {
            return name.endsWith(" 2") ? named(w, name.section(' ', 0, 0), 2) : named(w, name);
        };
        const QHash<QString, int> photoIn{{"A1", 1}, {"B", 2}, {"A", 3}};
        if (command == "copy" || command == "cut") {
            selectFolder(w, folder(source));
            command == "copy" ? w.FolderCopy_Click() : w.FolderCut_Click();
        } else if (command.startsWith("record")) {
            (command == "record cut" ? w.RecordCutIndex : w.RecordCopyIndex) = t.serial(folder(source));
            catalogue::openWorkDb().execute("INSERT INTO ActPhotoLinks (IDNo, PhotoID) VALUES (?, ?)",
                                            {LinkCode(t.tag(folder(source))), photoIn[source]});
        }
        selectFolder(w, target == "Photos" ? t.root() : folder(target));
        if (command == "store") {
            w.addNew->InitAddNewSource(pictures.path());
            QCOMPARE(w.addNew->FileToSel->listCount(), 1);
            w.addNew->FileToSel->setSelected(0, true);
            w.addNew->FileToSel->setListIndex(0);
            w.addNew->ImgFolder_DragDrop(w.addNew->picNew);
        }
        QVERIFY(fixture::changeFolderElsewhere(change, changed));
        const QStringList rows = folderRows();
        const QStringList linkRows = links();
        const int photos = catalogue::openWorkDb().scalar("SELECT count(*) FROM tblPhotos").toInt();

        QStringList questions;
        if (command == "add") {
            w.FolderAdd_Click();
        } else if (command == "copy" || command == "cut") {
            w.FolderPaste_Click();
        } else if (command == "rename") {
            w.FolderRen_Click();
            QLineEdit *editor = openEditor(w.tvTreeView);
            QVERIFY(editor);
            editor->setText("Renamed");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();  // the edit ends
            QCOMPARE(t.text(named(w, "A1")), QString("A1"));
            QCoreApplication::processEvents();  // then the message and the new load
        } else if (command == "delete") {
            m_box->answer(vb::Yes);
            questions << "Are you sue to delete the folder " + target + "?";
            w.FolderDel_Click();
        } else if (command == "remove") {
            m_box->answer(vb::Yes);
            questions << mainwin::RemoveRecordQuestion();
            w.RecordRmv_Click();
        } else if (command.startsWith("record")) {
            w.RecordPaste_Click();
        } else {
            w.addNew->newSaveBttn_Click();
        }

        QCOMPARE(folderRows(), rows);
        QCOMPARE(links(), linkRows);
        QCOMPARE(catalogue::openWorkDb().scalar("SELECT count(*) FROM tblPhotos").toInt(), photos);
        QCOMPARE(m_box->texts(), questions << FolderChangedText());
        QCOMPARE(m_box->calls().last().title, QString("Error"));
        // The tree shows the catalogue as it is now.
        const QStringList shown = nodes(t);
        {
            QTreeWidget view;
            FolderTree fresh(&view);
            LoadFolderTree(fresh);
            QCOMPARE(shown, nodes(fresh));
        }
        const Node selected = t.selected();
        QCOMPARE(t.text(selected), selectedAfter);
        QCOMPARE(w.RecordCount(), long(photosIn(t.tag(selected))));
        // What was on a clipboard from a folder still there stays there.
        const Node newSource = clipboardKept ? folder(source) : nullptr;
        const quint64 kept = clipboardKept ? t.serial(newSource) : 0;
        QCOMPARE(w.CopyFolderIndex, command == "copy" ? kept : 0);
        QCOMPARE(w.CutFolderIndex, command == "cut" ? kept : 0);
        QCOMPARE(w.FolderUndoCut->isVisible(), command == "cut" && clipboardKept);
        if (command == "cut" && clipboardKept)
            QVERIFY(IsNodeCut(t, newSource));
        QCOMPARE(w.RecordCopyIndex, command == "record paste" ? kept : 0);
        QCOMPARE(w.RecordCutIndex, command == "record cut" ? kept : 0);
        if (command.startsWith("record"))
            QCOMPARE(catalogue::openWorkDb().scalar("SELECT count(*) FROM ActPhotoLinks").toInt(), clipboardKept ? 1 : 0);
        if (command == "store")
            QVERIFY(w.addNew->isEntering());  // nothing stored: the same files can go elsewhere
    }
    // Rows that other tools write and that nobody changes afterwards: a
    // folder without a name (the tree shows ""), rows whose parent row is
    // missing (the tree leaves them out).  Commands on such a folder, below
    // it or beside such rows work as on any other.
    void commandsBesideRowsOfOtherTools_data()
    {
        QTest::addColumn<QString>("written");  // SQL run before the window opens
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");  // "+row" a folder row or link there, "-code" no row of the code
        const QString a1Nameless = "UPDATE tblLevel2 SET FolderName = NULL WHERE IDNo = '00010001'";
        const QString aNameless = "UPDATE tblLevel1 SET FolderName = NULL WHERE IDNo = '0001'";
        const QString lost = "INSERT INTO tblLevel3 (IDNo, FolderName) VALUES ('000100050001', 'Lost');"
                             "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('00090001', 'Lost')";
        // A1 shows without a name.
        QTest::newRow("rename a folder without a name") << a1Nameless << "rename" << "" << "" << "+00010001 Named";
        QTest::newRow("add below a folder without a name")
            << a1Nameless << "add" << "" << "" << "+000100010001 Named";
        QTest::newRow("delete a folder without a name") << a1Nameless << "delete" << "" << "" << "-00010001";
        QTest::newRow("store into a folder without a name")
            << a1Nameless << "store" << "" << "" << "+" + LinkCode("00010001") + " 4";
        QTest::newRow("copy B into a folder without a name")
            << a1Nameless << "copy" << "B" << "" << "+000100010001 B";
        QTest::newRow("cut a folder without a name into B") << a1Nameless << "cut" << "" << "B" << "+00020001 ";
        QTest::newRow("record paste B into a folder without a name")
            << a1Nameless << "record paste" << "B" << "" << "+" + LinkCode("00010001") + " 2";
        QTest::newRow("delete above a folder without a name") << a1Nameless << "delete" << "" << "A" << "-0001";
        QTest::newRow("rename below a folder without a name")
            << aNameless << "rename" << "" << "A1" << "+00010001 Named";
        QTest::newRow("delete beside rows without parents") << lost << "delete" << "" << "A" << "-0001";
        QTest::newRow("copy beside rows without parents") << lost << "copy" << "A" << "B" << "+00020001 A";
        QTest::newRow("cut beside rows without parents") << lost << "cut" << "A" << "B" << "+00020001 A";
        QTest::newRow("record cut B into the root beside rows without parents")
            << lost << "record cut" << "B" << "Photos" << "+" + LinkCode("") + " 2";
    }
    void commandsBesideRowsOfOtherTools()
    {
        QFETCH(QString, written);
        QFETCH(QString, command);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        db::Database(gMainDb).exec(written);
        QTemporaryDir pictures;
        QVERIFY(fixture::writePicture(pictures.filePath("p.jpg"), 8, 6));
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FolderTree &t = *w.folderTree;
        const QHash<QString, int> photoIn{{"", 1}, {"B", 2}};
        if (command == "copy" || command == "cut") {
            selectFolder(w, named(w, source));
            command == "copy" ? w.FolderCopy_Click() : w.FolderCut_Click();
        } else if (command.startsWith("record")) {
            (command == "record cut" ? w.RecordCutIndex : w.RecordCopyIndex) = t.serial(named(w, source));
            catalogue::openWorkDb().execute("INSERT INTO ActPhotoLinks (IDNo, PhotoID) VALUES (?, ?)",
                                            {LinkCode(t.tag(named(w, source))), photoIn[source]});
        }
        const Node targetNode = target == "Photos" ? t.root() : named(w, target);
        QVERIFY(targetNode);
        selectFolder(w, targetNode);

        QStringList questions;
        if (command == "rename" || command == "add") {
            command == "add" ? w.FolderAdd_Click() : w.FolderRen_Click();
            QLineEdit *editor = openEditor(w.tvTreeView);
            QVERIFY(editor);
            editor->setText("Named");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        } else if (command == "delete") {
            m_box->answer(vb::Yes);
            questions << "Are you sue to delete the folder " + target + "?";
            w.FolderDel_Click();
        } else if (command == "store") {
            w.addNew->InitAddNewSource(pictures.path());
            w.addNew->FileToSel->setSelected(0, true);
            w.addNew->FileToSel->setListIndex(0);
            w.addNew->ImgFolder_DragDrop(w.addNew->picNew);
            w.addNew->newSaveBttn_Click();
        } else if (command.startsWith("record")) {
            w.RecordPaste_Click();
        } else {
            w.FolderPaste_Click();
        }

        QCOMPARE(m_box->texts(), questions);
        const QStringList rows = folderRows();
        if (expected.startsWith('-')) {
            for (const QString &row : rows)
                QVERIFY2(!row.startsWith(expected.mid(1)), qPrintable(row));
        } else {
            QVERIFY2(rows.contains(expected.mid(1)) || links().contains(expected.mid(1)),
                     qPrintable(rows.join(", ") + " | " + links().join(", ")));
        }
    }

    // Another program gives A a sub-folder "Taken" while this window shows
    // A without it.  A name given here is checked against the catalogue
    // too, with the same rule as against the tree (letter case counts):
    // renaming a folder "Taken" (after an Add too) or pasting a folder
    // "Taken" into A says "Duplicate Folder Name!", writes nothing and
    // loads the tree again, so that the other folder shows; a name edit
    // starts again, and the clipboard stays.
    void nameTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("added");  // the sub-folder of A another program adds
        QTest::addColumn<bool>("taken");
        QTest::newRow("rename") << "rename" << "Taken" << true;
        QTest::newRow("add") << "add" << "Taken" << true;
        QTest::newRow("copy paste") << "copy" << "Taken" << true;
        QTest::newRow("cut paste") << "cut" << "Taken" << true;
        QTest::newRow("rename, another letter case") << "rename" << "taken" << false;
        QTest::newRow("add, another letter case") << "add" << "TAKEN" << false;
        QTest::newRow("copy paste, another letter case") << "copy" << "taken" << false;
        QTest::newRow("cut paste, another letter case") << "cut" << "taKen" << false;
    }
    void nameTakenMeanwhile()
    {
        QFETCH(QString, command);
        QFETCH(QString, added);
        QFETCH(bool, taken);
        fixture::addFolder("0003", "Taken");  // what is pasted
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        FolderTree &t = *w.folderTree;
        if (command == "copy" || command == "cut") {
            selectFolder(w, named(w, "Taken"));
            command == "copy" ? w.FolderCopy_Click() : w.FolderCut_Click();
        }
        selectFolder(w, named(w, command == "rename" ? "A1" : "A"));
        QString renamed;  // the code of the folder whose name is edited
        if (command == "add") {
            w.FolderAdd_Click();
            renamed = t.tag(t.selected());
        } else if (command == "rename") {
            w.FolderRen_Click();
            renamed = "00010001";
        }
        {
            db::Database other(gMainDb);
            const QString next = command == "add" ? "00010003" : "00010002";
            QCOMPARE(AddFolderRecord(other, 2, added, "0001"), next);
        }
        const QStringList rows = folderRows();

        if (command == "copy" || command == "cut") {
            w.FolderPaste_Click();
        } else {
            QLineEdit *editor = openEditor(w.tvTreeView);
            QVERIFY(editor);
            editor->setText("Taken");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();  // the edit ends
            QCoreApplication::processEvents();  // then the message and the new load
        }

        if (!taken) {
            QVERIFY(m_box->calls().isEmpty());
            QCOMPARE(folderRows().filter(QRegularExpression("^0001\\d{4} Taken$")).size(), 1);
            return;
        }
        QCOMPARE(m_box->texts(), QStringList{"Duplicate Folder Name!"});
        QCOMPARE(m_box->calls()[0].title, QString("Error"));
        QCOMPARE(m_box->calls()[0].buttons, vb::OKOnly | vb::Information);
        QCOMPARE(folderRows(), rows);
        // The tree shows the catalogue as it is now: A's new sub-folder too.
        const auto takenIn = [&t](const QString &parent) {
            for (int i = 1; i <= t.count(); ++i)
                if (t.text(t.item(i)) == "Taken" && t.text(t.parent(t.item(i))) == parent)
                    return t.item(i);
            return Node(nullptr);
        };
        QVERIFY(takenIn("A"));
        if (command == "copy" || command == "cut") {
            const quint64 kept = t.serial(takenIn("Photos"));
            QCOMPARE(command == "copy" ? w.CopyFolderIndex : w.CutFolderIndex, kept);
            QVERIFY(w.FolderPaste->isEnabled());
        } else {
            // The name edit starts again on the same folder.
            QCOMPARE(t.tag(t.selected()), renamed);
            QLineEdit *editor = openEditor(w.tvTreeView);
            QVERIFY(editor);
            editor->setText("Free");
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QVERIFY(folderRows().contains(renamed + " Free"));
            QCOMPARE(m_box->calls().size(), 1);
        }
    }

    // After a new load a folder is found again by the codes and names on
    // its way from the top: one renamed or deleted meanwhile is not there,
    // and the nearest folder still there is the deepest one on the way.
    void folderPlaceAfterANewLoad_data()
    {
        QTest::addColumn<QString>("change");  // what another program changed
        QTest::addColumn<QString>("found");   // the node found ("" for none)
        QTest::addColumn<QString>("nearest");
        QTest::newRow("nothing") << "" << "X1" << "X1";
        QTest::newRow("its parent renamed") << "rename X" << "" << "Photos";
        QTest::newRow("the folder deleted") << "delete X1" << "" << "X";
    }
    void folderPlaceAfterANewLoad()
    {
        QFETCH(QString, change);
        QFETCH(QString, found);
        QFETCH(QString, nearest);
        QTreeWidget view;
        FolderTree tree(&view);
        const auto load = [&tree](const QString &change) {
            tree.clear();
            const Node x = tree.add(tree.add(nullptr, "Photos", ""), change == "rename X" ? "Y" : "X", "0001");
            return change == "delete X1" ? x : tree.add(x, "X1", "00010001");
        };
        const Node x1 = load("");
        const mainwin::FolderPlace place(tree, x1);
        const mainwin::FolderPlace bySerial = mainwin::FolderPlace::ofSerial(tree, tree.serial(x1));
        const quint64 oldSerial = tree.serial(x1);
        load(change);
        for (const mainwin::FolderPlace &p : {place, bySerial}) {
            const Node n = p.node(tree);
            QCOMPARE(n ? tree.text(n) : QString(), found);
            QCOMPARE(tree.text(p.nearest(tree)), nearest);
            QCOMPARE(p.serialIn(tree, oldSerial), n ? tree.serial(n) : oldSerial);
        }
        QVERIFY(!mainwin::FolderPlace::ofSerial(tree, 0).node(tree));
        QCOMPARE(mainwin::FolderPlace().nearest(tree), tree.root());
    }

    // A paste that would reach below the tenth level says so, and writes
    // nothing.
    void pasteBelowDepthTenSaysWhy()
    {
        QString parent = "0002";
        for (int level = 2; level <= 9; ++level)
            parent = AddFolderRecord(level, QStringLiteral("L%1").arg(level), parent);
        frmMain w;
        selectFolder(w, named(w, "A"));  // two levels: A and A1
        w.FolderCopy_Click();
        selectFolder(w, named(w, "L9"));
        const QStringList rows = folderRows();
        const int count = w.folderTree->count();
        w.FolderPaste_Click();
        QCOMPARE(m_box->texts(), QStringList{"The pasted folders would lie deeper than 10 levels: folders can be "
                                             "nested only 10 levels deep."});
        QCOMPARE(m_box->calls()[0].title, QString("Error"));
        QCOMPARE(folderRows(), rows);
        QCOMPARE(w.folderTree->count(), count);
        // One level up it fits.
        selectFolder(w, named(w, "L8"));
        w.FolderPaste_Click();
        QCOMPARE(m_box->calls().size(), 1);
        QCOMPARE(w.folderTree->count(), count + 3);
    }

    // Clipboards name folders: a pending record copy stays across the
    // delete of another folder (its rows too), and goes with its folder;
    // a folder copy whose folder is deleted goes as well.
    void clipboardsAcrossDelete()
    {
        frmMain w;
        FolderTree &t = *w.folderTree;
        w.RecordCopyIndex = t.serial(named(w, "A1"));
        catalogue::openWorkDb().execute("INSERT INTO ActPhotoLinks (IDNo, PhotoID) VALUES (?, 1)", {LinkCode("00010001")});
        selectFolder(w, named(w, "B"));
        w.FolderCopy_Click();
        m_box->answer(vb::Yes);
        w.FolderDel_Click();  // B
        QCOMPARE(w.CopyFolderIndex, quint64(0));
        QVERIFY(!w.FolderPaste->isEnabled());
        QCOMPARE(w.RecordCopyIndex, t.serial(named(w, "A1")));
        QCOMPARE(catalogue::openWorkDb().scalar("SELECT count(*) FROM ActPhotoLinks").toInt(), 1);
        // The record copy's folder moves away: cut A and paste it into the root.
        selectFolder(w, named(w, "A"));
        w.FolderCut_Click();
        selectFolder(w, t.root());
        w.FolderPaste_Click();
        QCOMPARE(w.RecordCopyIndex, quint64(0));
        QVERIFY(t.nodeBySerial(0) == nullptr);
    }
};

QTEST_MAIN(tst_folderops)
#include "tst_folderops.moc"
