// The main window: what the load leaves, the view modes, the menus per kind
// of selected folder, the splitter, the minimum width, help, and the work
// database after the window has gone.
#include "mainwindow/frmMain.h"
#include "mainwindow/addnew.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/thumbpage.h"
#include "mainwindow/thumbpaging.h"

#include "catalogue/FolderTree.h"
#include "catalogue/globals.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/launch.h"
#include "catalogue/browser.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

// Every item whose enabled state the record menu rules set.
const QStringList kRecordRuleItems = {
    "RecordAdd", "RecordEdit", "RecordDel", "RecordRmv", "RecordCut", "RecordCopy", "RecordAll",
    "RecordQuery", "RecordSearch", "FileGet", "PhotoGet", "FileEmail", "PhotoEmail", "FileWeb",
    "PhotoWeb", "ReportList", "ReportGallery", "RecordPaste", "FolderRcdPaste"};

// Buttons and items whose visibility follows the view mode.
const QStringList kViewItems = {"RecordQuery", "RecordSearch", "RecordSep2", "PhotoMenu", "ReportMenu",
                                "FileGet", "FileEmail", "FileWeb", "PhotoWeb"};
const QList<int> kViewButtons = {12, 13, 15, 16, 17, 19, 20};

// Items enabled exactly when the record set has records, whatever the
// folder and tab.
const QStringList kNeedRecords = {"RecordQuery", "RecordSearch", "FileGet", "PhotoGet", "FileEmail",
                                  "PhotoEmail", "FileWeb", "PhotoWeb", "ReportList", "ReportGallery"};
// The record organisation items of a leaf folder on the list tab.
const QStringList kLeafItems = {"RecordAdd", "RecordEdit", "RecordDel", "RecordRmv",
                                "RecordCut", "RecordCopy", "RecordAll"};

}  // namespace

class tst_frmMain : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;

    // Folders: A (with sub-folder A1, so also A's !UNORGANIZED) and B, and
    // the root's !UNORGANIZED.  One photo in each folder without
    // sub-folders, so every folder lists records.
    void addFolders()
    {
        db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
        const QList<QPair<QString, QString>> folders = {{"0000", "!UNORGANIZED"}, {"0001", "A"}, {"0002", "B"},
                                                        {"00010000", "!UNORGANIZED"}, {"00010001", "A1"}};
        for (const auto &f : folders)
            fixture::addFolder(d, f.first, f.second);
        const QStringList linkedTo = {"0000", "00010000", "00010001", "0002"};
        for (int id = 1; id <= linkedTo.size(); ++id)
            fixture::addPhoto(d, {.id = id, .title = QString("Photo %1").arg(id)}, linkedTo[id - 1]);
    }

    // The items of the record rules that need no records among `enabled`,
    // in menu order, plus every item that needs records when there are.
    static QStringList recordItems(const QStringList &enabled, bool records)
    {
        QStringList l;
        for (const QString &n : kRecordRuleItems)
            if (enabled.contains(n) || (records && kNeedRecords.contains(n)))
                l << n;
        return l;
    }

    static QAction *item(frmMain &w, const QString &name)
    {
        if (name == "PhotoMenu")
            return w.PhotoMenu->menuAction();
        if (name == "ReportMenu")
            return w.ReportMenu->menuAction();
        auto *a = w.findChild<QAction *>(name);
        if (!a)
            qFatal("no action %s", qPrintable(name));
        return a;
    }

    // The Enabled state as the window set it.  A hidden action reports
    // itself disabled and gets its own state back when shown again, so a
    // hidden one is shown for the moment of the look.
    static bool enabledAsSet(QAction *a)
    {
        if (a->isVisible())
            return a->isEnabled();
        a->setVisible(true);
        const bool on = a->isEnabled();
        a->setVisible(false);
        return on;
    }

    static QStringList enabledOf(frmMain &w, const QStringList &names)
    {
        QStringList on;
        for (const QString &n : names)
            if (enabledAsSet(item(w, n)))
                on << n;
        return on;
    }

    static FolderTree::Node nodeNamed(frmMain &w, const QString &text, int nth = 1)
    {
        for (int i = 1; i <= w.folderTree->count(); ++i)
            if (w.folderTree->text(w.folderTree->item(i)) == text && --nth == 0)
                return w.folderTree->item(i);
        return nullptr;
    }

    static void selectFolder(frmMain &w, FolderTree::Node node)
    {
        w.folderTree->select(node);
        w.LoadedFolderIndex = -1;
        w.tvTreeView_NodeClick(node);
    }

private slots:
    // The windows here never ask the system for its sound outputs.
    void initTestCase() { fixture::useFakePlayer(false); }
    void cleanupTestCase() { fixture::useSystemPlayer(); }

    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup()
    {
        m_box.reset();
        m_pf.reset();
    }

    void afterLoad()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        QCOMPARE(w.windowTitle(), QString("Orlimbra"));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(w.SSTab1->count(), 4);
        QVERIFY(w.ThumbPannel->isHidden());
        QVERIFY(w.bttnFirst->isHidden());
        QCOMPARE(w.ViewMode, 1);
        QCOMPARE(w.LoadedFolderIndex, 1);  // the root is loaded
        QCOMPARE(gShowMode, 5);
        QCOMPARE(gShowRepeat, false);
        QCOMPARE(gBusy, false);
        QCOMPARE(w.folderTree->count(), 1);
        QCOMPARE(w.folderTree->text(w.folderTree->selected()), QString("Photos"));

        // View buttons and items: the Data view's are disabled.
        for (int b : {1, 2, 4, 5, 7})
            QCOMPARE(w.tbarButton(b)->isEnabled(), b != 1);
        QCOMPARE(enabledOf(w, {"MainData", "MainImage", "MainForm", "MainAdd", "MainPlay"}),
                 QStringList({"MainImage", "MainForm", "MainAdd", "MainPlay"}));
        // Every command button is shown and enabled, with its tooltip.
        for (int b = 1; b <= 22; ++b) {
            QAction *a = w.tbarButton(b);
            QVERIFY(a);
            QVERIFY(a->isVisible());
            if (!a->isSeparator() && b != 1)
                QVERIFY2(a->isEnabled(), qPrintable(QString::number(b)));
        }
        QCOMPARE(w.tbarButton(9)->toolTip(), QString("Exit Program"));
        QCOMPARE(w.tbarButton(22)->toolTip(), QString("Setup Music"));
        QVERIFY(w.tbarButton(3)->isSeparator() && w.tbarButton(21)->isSeparator());
        QVERIFY(!w.tbarButton(9)->icon().isNull());

        // An empty catalogue: only Add New Record of the record rules.
        QCOMPARE(enabledOf(w, kRecordRuleItems), QStringList({"RecordAdd"}));
        for (const QString &n : kViewItems)
            QVERIFY2(item(w, n)->isVisible(), qPrintable(n));
        // Hidden as designed.
        for (const char *n : {"FolderUndoCut", "FolderSep", "RecordUndoCut", "RecordSep1"})
            QVERIFY2(!item(w, n)->isVisible(), n);
        // Never disabled or hidden.
        for (const char *n : {"FileSetup", "FileExit", "MusicSetup", "HelpHelp", "HelpAbout"})
            QVERIFY2(item(w, n)->isEnabled() && item(w, n)->isVisible(), n);
        // The root: add a folder, nothing else.
        QCOMPARE(enabledOf(w, {"FolderAdd", "FolderRen", "FolderDel", "FolderCut", "FolderCopy", "FolderPaste"}),
                 QStringList({"FolderAdd"}));

        QVERIFY(m_box->calls().isEmpty());
    }

    // Play Music is checked when the machine has a sound output, and
    // unchecked and greyed when it has none.
    void musicFollowsSoundOutput_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound output") << true;
        QTest::newRow("no sound output") << false;
    }
    void musicFollowsSoundOutput()
    {
        QFETCH(bool, sound);
        QVERIFY(m_pf->startUp());
        gMusicOn = !sound;
        fixture::useFakePlayer(sound);
        frmMain w;
        fixture::useFakePlayer(false);
        QCOMPARE(gMusicOn, sound);
        QCOMPARE(w.MusicPlay->isChecked(), sound);
        QCOMPARE(w.MusicPlay->isEnabled(), sound);
        QVERIFY(w.MusicSetup->isEnabled());
    }

    void menuBar()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        QStringList menus;
        for (QAction *a : w.menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"&File", "&Main", "F&older", "&Record", "P&hoto", "Re&port", "M&usic", "&Help"}));
        auto captions = [](QMenu *m) {
            QStringList l;
            for (QAction *a : m->actions())
                l << (a->isSeparator() ? QString("-") : a->text());
            return l;
        };
        QCOMPARE(captions(w.FileMenu), QStringList({"&Get Photo(s)", "&E-Mail Photo(s)", "Make &Web Page(s)", "-",
                                                    "Program &Setup...", "-", "E&xit the Program"}));
        QCOMPARE(captions(w.MainMenu), QStringList({"&Data  View", "&Image View", "&Form View", "&Add New", "Image &Play"}));
        QCOMPARE(captions(w.FolderMenu),
                 QStringList({"&Undo Folder Cut", "-", "&Add New Folder", "&Rename Folder", "&Delete Folder", "-",
                              "Folder C&ut", "Folder &Copy", "Folder &Paste", "-", "&Record Paste (to Folder)"}));
        QCOMPARE(captions(w.RecordMenu),
                 QStringList({"&Add New Record", "&Edit Record", "&Delete Record", "&Remove From Folder", "-",
                              "&Undo Record Cut", "-", "Record C&ut", "Record &Copy", "Record &Paste (to Folder)", "-",
                              "&Query Database...", "&Search Record...", "-", "Select &All"}));
        QCOMPARE(captions(w.PhotoMenu), QStringList({"&Get Photo(s)...", "&E-Mail Photo(s)...", "Make &Web Page(s)..."}));
        QCOMPARE(captions(w.ReportMenu), QStringList({"Photo Image &List", "Photo Image Gallery"}));
        QCOMPARE(captions(w.MusicMenu), QStringList({"&Setup Music...", "&Play Music"}));
        QCOMPARE(captions(w.HelpMenu), QStringList({"&Help Contents", "-", "&About the Program"}));
        for (QAction *a : w.findChildren<QAction *>())
            QVERIFY2(a->shortcut().isEmpty(), qPrintable(a->text()));
    }

    // With leaf folder B selected (it has a record): which commands each
    // view shows, and how its tab narrows the record items.
    void viewModes_data()
    {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("thumbs");
        QTest::addColumn<QList<int>>("shownButtons");
        QTest::addColumn<QStringList>("shownItems");
        QTest::addColumn<QStringList>("enabledItems");  // of the record rules that need no records
        const QStringList all = kViewItems;
        QTest::newRow("Image view") << QList<int>{2} << 0 << true << kViewButtons << all << kLeafItems;
        QTest::newRow("Image then Data view") << QList<int>{2, 1} << 0 << false << kViewButtons << all << kLeafItems;
        QTest::newRow("Form view") << QList<int>{4} << 1 << false << QList<int>{12, 13, 15, 16}
                                   << QStringList{"RecordQuery", "RecordSearch", "RecordSep2", "PhotoMenu", "FileGet",
                                                  "FileEmail"}
                                   << QStringList{"RecordAdd", "RecordDel", "RecordRmv"};
        QTest::newRow("Add New") << QList<int>{5} << 2 << false << QList<int>{}
                                 << QStringList{"PhotoWeb"}  // unchanged from the Data view
                                 << QStringList{"RecordEdit"};
        QTest::newRow("Form view then Add New") << QList<int>{4, 5} << 2 << false << QList<int>{} << QStringList{}
                                                << QStringList{"RecordEdit"};
        QTest::newRow("Image Play") << QList<int>{7} << 3 << false << QList<int>{12}
                                    << QStringList{"RecordQuery", "PhotoWeb"} << QStringList{"RecordAdd", "RecordEdit"};
        QTest::newRow("Form view then Image Play") << QList<int>{4, 7} << 3 << false << QList<int>{12}
                                                   << QStringList{"RecordQuery"} << QStringList{"RecordAdd", "RecordEdit"};
        QTest::newRow("Image Play then Data view") << QList<int>{7, 1} << 0 << false << kViewButtons << all
                                                   << kLeafItems;
    }
    void viewModes()
    {
        QFETCH(QList<int>, presses);
        QFETCH(int, tab);
        QFETCH(bool, thumbs);
        QFETCH(QList<int>, shownButtons);
        QFETCH(QStringList, shownItems);
        QFETCH(QStringList, enabledItems);
        addFolders();
        QVERIFY(m_pf->startUp());
        frmMain w;
        selectFolder(w, nodeNamed(w, "B"));
        QCOMPARE(w.RecordCount(), 1L);
        for (int b : presses)
            w.tbarButton(b)->trigger();
        const int mode = presses.last();
        QCOMPARE(w.ViewMode, mode);
        QCOMPARE(w.SSTab1->currentIndex(), tab);
        QCOMPARE(!w.ThumbPannel->isHidden(), thumbs);
        QCOMPARE(!w.bttnLast->isHidden(), thumbs);
        for (int b : {1, 2, 4, 5, 7})
            QCOMPARE(w.tbarButton(b)->isEnabled(), b != mode);
        QCOMPARE(enabledOf(w, {"MainData", "MainImage", "MainForm", "MainAdd", "MainPlay"}).size(), 4);
        QVERIFY(!w.mainMenuItemOfMode(mode)->isEnabled());
        for (int b : kViewButtons)
            QCOMPARE(w.tbarButton(b)->isVisible(), shownButtons.contains(b));
        for (int b : {9, 22})
            QVERIFY(w.tbarButton(b)->isVisible() && w.tbarButton(b)->isEnabled());
        for (const QString &n : kViewItems)
            QVERIFY2(item(w, n)->isVisible() == shownItems.contains(n), qPrintable(n));
        QCOMPARE(enabledOf(w, kRecordRuleItems), recordItems(enabledItems, true));
        if (presses.contains(7) && mode != 7)
            QCOMPARE(gShowMode, 5);
        QVERIFY(m_box->calls().isEmpty());
    }

    // The record menus are set when the tab changes or a folder loads, not
    // when Reset (or a query) changes the record set.
    void menusStayUntilTabOrFolderChanges()
    {
        addFolders();
        QVERIFY(m_pf->startUp());
        frmMain w;
        selectFolder(w, nodeNamed(w, "B"));
        QCOMPARE(enabledOf(w, kRecordRuleItems), recordItems(kLeafItems, true));
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            d.exec("DELETE FROM tblPhotoLinks WHERE PhotoID = 4");
        }
        w.ResetBttn_Click();
        QCOMPARE(w.RecordCount(), 0L);
        QCOMPARE(enabledOf(w, kRecordRuleItems), recordItems(kLeafItems, true));
        // Image view shares the list tab: still as they were.
        w.tbarToolBar_ButtonClick(2);
        QCOMPARE(enabledOf(w, kRecordRuleItems), recordItems(kLeafItems, true));
        w.tbarToolBar_ButtonClick(4);
        QCOMPARE(enabledOf(w, kRecordRuleItems), QStringList({"RecordAdd"}));
    }

    void menuItemsPressButtons()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.MainForm->trigger();
        QCOMPARE(w.ViewMode, 4);
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QVERIFY(!w.MainForm->isEnabled());
        w.RecordAdd->trigger();
        QCOMPARE(w.ViewMode, 5);
        QCOMPARE(w.SSTab1->currentIndex(), 2);
        // Code presses a button whatever its state: the disabled Add New
        // button's action still runs.
        QVERIFY(!w.tbarButton(5)->isEnabled());
        w.SSTab1->setCurrentIndex(0);
        w.RecordAdd_Click();
        QCOMPARE(w.SSTab1->currentIndex(), 2);
        w.MainPlay->trigger();
        QCOMPARE(w.SSTab1->currentIndex(), 3);
        w.MainData->trigger();
        QCOMPARE(w.ViewMode, 1);
        QCOMPARE(w.SSTab1->currentIndex(), 0);
    }

    // The Folder menu and the record rules per kind of selected folder, with
    // and without a folder or record clipboard pending, on several tabs.
    // Every folder here lists records.
    void folderKinds_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("folderItems");
        QTest::addColumn<QStringList>("enabledItems");  // of the record rules that need no records
        const QStringList none;
        const QStringList addOnly = {"FolderAdd"};
        const QStringList allButPaste = {"FolderAdd", "FolderRen", "FolderDel", "FolderCut", "FolderCopy"};
        const QStringList paste = {"RecordPaste", "FolderRcdPaste"};
        const QStringList root = {"RecordAdd", "RecordEdit", "RecordDel", "RecordAll"};
        const QStringList withSubs = {"RecordAdd", "RecordEdit", "RecordDel", "RecordRmv", "RecordAll"};
        const QStringList rootUnorganized = {"RecordAdd", "RecordEdit", "RecordDel", "RecordCut", "RecordAll"};
        const QStringList deepUnorganized = {"RecordAdd", "RecordEdit", "RecordDel", "RecordRmv", "RecordCut",
                                             "RecordAll"};
        const QStringList leaf = kLeafItems;
        QTest::newRow("root") << "Photos" << 1 << "" << 0 << addOnly << root;
        QTest::newRow("folder with sub-folders") << "A" << 1 << "" << 0 << allButPaste << withSubs;
        QTest::newRow("leaf folder") << "B" << 1 << "" << 0 << allButPaste << leaf;
        QTest::newRow("root's !UNORGANIZED") << "!UNORGANIZED" << 1 << "" << 0 << none << rootUnorganized;
        QTest::newRow("A's !UNORGANIZED") << "!UNORGANIZED" << 2 << "" << 0 << none << deepUnorganized;
        QTest::newRow("folder cut: the cut folder") << "B" << 1 << "folder cut" << 0 << none << leaf;
        QTest::newRow("folder cut: another folder")
            << "A1" << 1 << "folder cut" << 0 << allButPaste + QStringList{"FolderPaste"} << leaf;
        QTest::newRow("folder cut: root") << "Photos" << 1 << "folder cut" << 0
                                          << QStringList{"FolderAdd", "FolderPaste"} << root;
        QTest::newRow("record cut: leaf") << "A1" << 1 << "record cut" << 0 << allButPaste << leaf + paste;
        QTest::newRow("record cut: leaf, show tab")
            << "A1" << 1 << "record cut" << 3 << allButPaste << QStringList{"RecordAdd", "RecordEdit"} + paste;
        QTest::newRow("record cut: A's !UNORGANIZED, add-new tab")
            << "!UNORGANIZED" << 2 << "record cut" << 2 << none << QStringList{"RecordEdit"} + paste;
        QTest::newRow("record cut: folder with sub-folders") << "A" << 1 << "record cut" << 0 << allButPaste << withSubs;
        QTest::newRow("record cut: root") << "Photos" << 1 << "record cut" << 0 << addOnly << root;
        QTest::newRow("record copy of A1: on A1") << "A1" << 1 << "record copy" << 0 << allButPaste << leaf + paste;
        QTest::newRow("record copy of A1: on A") << "A" << 1 << "record copy" << 0 << allButPaste << withSubs;
        QTest::newRow("record copy of A1: on A's !UNORGANIZED")
            << "!UNORGANIZED" << 2 << "record copy" << 0 << none << deepUnorganized;
        QTest::newRow("record copy of A1: on B, form tab")
            << "B" << 1 << "record copy" << 1 << allButPaste
            << QStringList{"RecordAdd", "RecordDel", "RecordRmv"} + paste;
        QTest::newRow("record copy of a removed folder") << "B" << 1 << "record copy gone" << 0 << allButPaste << leaf;
    }
    void folderKinds()
    {
        QFETCH(QString, folder);
        QFETCH(int, nth);
        QFETCH(QString, pending);
        QFETCH(int, tab);
        QFETCH(QStringList, folderItems);
        QFETCH(QStringList, enabledItems);
        addFolders();
        QVERIFY(m_pf->startUp());
        frmMain w;
        QCOMPARE(w.folderTree->count(), 6);
        FolderTree &t = *w.folderTree;
        if (pending == "folder cut") {
            w.CutFolderIndex = t.serial(nodeNamed(w, "B"));
            SetSubtreeForeColor(t, nodeNamed(w, "B"), kCutColour);
        } else if (pending == "record cut") {
            w.RecordCutIndex = t.serial(nodeNamed(w, "A1"));
        } else if (pending == "record copy") {
            w.RecordCopyIndex = t.serial(nodeNamed(w, "A1"));
        } else if (pending == "record copy gone") {
            w.RecordCopyIndex = 1000000;  // a folder that is gone
        }
        const int mode = tab == 0 ? 1 : tab == 1 ? 4 : tab == 2 ? 5 : 7;
        w.tbarToolBar_ButtonClick(mode);
        const FolderTree::Node node = nodeNamed(w, folder, nth);
        QVERIFY(node);
        selectFolder(w, node);
        QCOMPARE(w.SSTab1->currentIndex(), tab);
        QVERIFY(w.RecordCount() > 0);
        QCOMPARE(enabledOf(w, {"FolderAdd", "FolderRen", "FolderDel", "FolderCut", "FolderCopy", "FolderPaste"}),
                 folderItems);
        QCOMPARE(enabledOf(w, kRecordRuleItems), recordItems(enabledItems, true));
    }

    // A folder without records: only Add New Record, and the paste items
    // that a pending cut allows, whatever the tab.
    void emptyFolderWithCutPending()
    {
        addFolders();
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            d.execute("INSERT INTO tblLevel1 (IDNo, FolderName) VALUES ('0003', 'C')");
        }
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.RecordCutIndex = w.folderTree->serial(nodeNamed(w, "A1"));
        w.tbarToolBar_ButtonClick(7);
        selectFolder(w, nodeNamed(w, "C"));
        QCOMPARE(w.RecordCount(), 0L);
        QCOMPARE(enabledOf(w, kRecordRuleItems), QStringList({"RecordAdd", "RecordPaste", "FolderRcdPaste"}));
    }

    // Right click in the tree: the node under the mouse is selected and
    // loaded, and the Folder menu pops up; beside every node nothing
    // happens.  Print Report pops up the Report menu only over records.
    void popUpMenus()
    {
        addFolders();
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.FolderMenu->isVisible());
        QWidget *viewport = w.tvTreeView->viewport();
        const QPoint onB = w.tvTreeView->visualItemRect(nodeNamed(w, "B")).center();
        QTest::mouseClick(viewport, Qt::RightButton, {}, onB);
        QCOMPARE(w.folderTree->selected(), nodeNamed(w, "B"));
        QCOMPARE(w.RecordCount(), 1L);
        QCOMPARE(w.LoadedFolderIndex, w.folderTree->index(nodeNamed(w, "B")));  // the folder loaded
        QTRY_VERIFY(w.FolderMenu->isVisible());
        w.FolderMenu->hide();

        QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, viewport->height() - 5));
        QCOMPARE(w.folderTree->selected(), nodeNamed(w, "B"));
        QVERIFY(!w.FolderMenu->isVisible());

        w.PrintBttn_Click();
        QTRY_VERIFY(w.ReportMenu->isVisible());
        w.ReportMenu->hide();
        selectFolder(w, w.folderTree->root());
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            d.exec("DELETE FROM tblPhotoLinks");
            d.exec("DELETE FROM tblPhotos");
        }
        selectFolder(w, w.folderTree->root());
        QCOMPARE(w.RecordCount(), 0L);
        w.PrintBttn_Click();
        QVERIFY(!w.ReportMenu->isVisible());
    }

    void splitterDrag()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int innerTw = w.centralWidget()->width() * twipsPerPixel;
        QCOMPARE(w.m_layout.bttnSplitter.left, 2760);
        QCOMPARE(w.bttnSplitter->geometry(), twRect(2760, 600, 75, w.m_layout.pcMainWin.height));

        // A real drag with the mouse: 40 pixels to the right.
        QTest::mousePress(w.bttnSplitter, Qt::LeftButton, {}, QPoint(2, 10));
        QVERIFY(w.SplitterMoving);
        QVERIFY(w.picSplitter->isVisible());
        QCOMPARE(w.picSplitter->width(), tw(37));
        QMouseEvent move(QEvent::MouseMove, QPointF(42, 10), w.bttnSplitter->mapToGlobal(QPointF(42, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.bttnSplitter, &move);
        QCOMPARE(w.picSplitter->x(), tw(2760 + 42 * 15));
        QVERIFY(w.tvTreeView->width() == tw(2760));  // nothing else moves yet
        QTest::mouseRelease(w.bttnSplitter, Qt::LeftButton, {}, QPoint(42, 10));
        QVERIFY(!w.SplitterMoving);
        QVERIFY(w.picSplitter->isHidden());
        QCOMPARE(w.m_layout.bttnSplitter.left, 2760 + 42 * 15);
        QCOMPARE(w.tvTreeView->width(), tw(2760 + 42 * 15));
        QCOMPARE(w.pcMainWin->x(), tw(2760 + 42 * 15 + 40));

        // Dragged far left: the bar stops at 500, the splitter at 1500.
        w.bttnSplitter_MouseDown(1, 0, 0, 0);
        w.bttnSplitter_MouseMove(1, 0, 300 - w.m_layout.bttnSplitter.left, 0);
        QCOMPARE(w.m_dragBar.left, 500);
        w.bttnSplitter_MouseUp(1, 0, 0, 0);
        QCOMPARE(w.m_layout.bttnSplitter.left, 1500);

        // Dragged to 200 from the right: the splitter ends 1500 from the inner edge.
        const int outerTw = w.frameGeometry().width() * twipsPerPixel;
        w.bttnSplitter_MouseDown(1, 0, 0, 0);
        w.bttnSplitter_MouseMove(1, 0, outerTw - 200 - w.m_layout.bttnSplitter.left, 0);
        QCOMPARE(w.m_dragBar.left, outerTw - 500);
        w.bttnSplitter_MouseUp(1, 0, 0, 0);
        QCOMPARE(w.m_layout.bttnSplitter.left, innerTw - 1500);

        // A move without a drag does nothing.
        w.bttnSplitter_MouseMove(0, 0, 100, 0);
        QCOMPARE(w.m_dragBar.left, outerTw - 500);
    }

    void minimumWidth()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(60, 120);
        QTRY_VERIFY(w.frameGeometry().width() * twipsPerPixel >= 3000);
        QTRY_COMPARE(w.height(), 120);  // no minimum height
        // The narrow window: the right-hand limit wins.
        const int innerTw = w.centralWidget()->width() * twipsPerPixel;
        QCOMPARE(w.m_layout.bttnSplitter.left, innerTw - 1500);
    }

    // Closing the window from the Image view with a thumbnail focused and
    // photos in the grid and the tree: the views go down with their event
    // filters and the focused slot without touching what is already gone
    // (the sanitizer run of the test script checks this).
    void closeWithThumbnailFocused_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("closed") << true;
        QTest::newRow("deleted while shown") << false;
    }
    void closeWithThumbnailFocused()
    {
        QVERIFY(m_pf->startUp());
        {
            db::Database cat(gMainDb);
            for (int id = 1; id <= 20; ++id)
                fixture::addPhoto(cat, {.id = id});
        }
        auto *w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmMain> alive(w);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->MainImage_Click();
        QWidget *slot = w->thumbPage->picThumb(0);
        QTRY_VERIFY(slot->hasFocus());
        QFETCH(bool, closeFirst);
        if (closeFirst) {
            w->close();
            QTRY_VERIFY(alive.isNull());
        } else {
            delete w;  // still shown, the slot still focused
        }
    }

    // A keyboard user reaches the folder tree and the data grid from
    // start-up with Tab alone, and goes from the tree to the grid and back.
    // Every stop of the Tab cycle is a control that shows its focus.
    void tabReachesTreeAndGrid()
    {
        QVERIFY(m_pf->startUp());
        addFolders();
        frmMain w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTreeWidget *tree = w.tvTreeView;
        // The window opens with the focus in the tree.
        QTRY_COMPARE(QApplication::focusWidget(), tree);
        QWidget *grid = w.dataGrid->TDBGrid1;

        // The stops of one round of Tab from where the focus starts.
        auto round = [&](Qt::KeyboardModifiers mods) {
            QList<QWidget *> stops;
            QWidget *first = QApplication::focusWidget();
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
                QWidget *now = QApplication::focusWidget();
                if (!now || now == first || stops.contains(now))
                    break;
                stops << now;
            }
            stops.prepend(first);
            return stops;
        };
        auto names = [](const QList<QWidget *> &ws) {
            QStringList n;
            for (QWidget *x : ws)
                n << (x->objectName().isEmpty() ? QString::fromLatin1(x->metaObject()->className()) : x->objectName());
            return n.join(QLatin1String(", "));
        };
        const QList<QWidget *> stops = round(Qt::NoModifier);
        QVERIFY2(stops.contains(tree), qPrintable(names(stops)));
        QVERIFY2(stops.contains(grid), qPrintable(names(stops)));
        // Tab never stays inside the grid: it moves on to the next control.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != grid);
        // From the tree Tab reaches the grid, and from the grid back the tree.
        tree->setFocus(Qt::TabFocusReason);
        QCOMPARE(round(Qt::NoModifier), stops.mid(stops.indexOf(tree)) + stops.mid(0, stops.indexOf(tree)));
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(QApplication::focusWidget() != grid);
        // The Image view's thumbnail page lies over the grid: Tab from the
        // tree goes to the page instead.
        w.MainImage_Click();
        tree->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), tree);
        QTest::keyClick(tree, Qt::Key_Tab);
        QTRY_VERIFY(w.thumbPage->isAncestorOf(QApplication::focusWidget()));
        // Every stop of every view shows where the focus is: its look (with
        // a frame around it) changes with it.
        auto look = [](QWidget *stop) {
            QCoreApplication::processEvents();
            return stop->parentWidget()->grab(stop->geometry().adjusted(-4, -4, 4, 4)).toImage();
        };
        auto showsFocus = [&](QWidget *stop) {
            stop->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            const QImage focused = look(stop);
            w.txtFldrSearch->setFocus(Qt::TabFocusReason);
            if (stop == w.txtFldrSearch)
                w.bttnGo->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(QApplication::focusWidget() != stop);
            QVERIFY2(look(stop) != focused, qPrintable(names({stop})));
        };
        const QList<void (frmMain::*)()> views = {&frmMain::MainData_Click, &frmMain::MainImage_Click,
                                                  &frmMain::MainForm_Click, &frmMain::MainAdd_Click,
                                                  &frmMain::MainPlay_Click};
        for (auto view : views) {
            (w.*view)();
            tree->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), tree);
            for (QWidget *stop : round(Qt::NoModifier))
                showsFocus(stop);
        }
    }

    // After a Save the Image view's scroll bar covers the new set at once
    // and stands at the first new photo, as after any reload.
    void scrollBarFollowsSave()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.show();
        w.MainImage_Click();
        QVERIFY(!w.thumbPage->ThumbVScroll()->isEnabled());  // empty catalogue
        {
            db::Database cat(gMainDb);
            for (int id = 1; id <= 40; ++id)
                fixture::addPhoto(cat, {.id = id});
        }
        w.addNew->refreshAfterSave(31);
        QScrollBar *bar = w.thumbPage->ThumbVScroll();
        QVERIFY(bar->isEnabled());
        QCOMPARE(bar->maximum(), mainwin::ThumbScrollMaximum(40));
        QCOMPARE(w.Recordset->absolutePosition(), 30);
        QCOMPARE(bar->value(), mainwin::ThumbRowOf(30));
    }

    // A browser that cannot be started is reported, never passed over.
    void helpOpensWelcomePage_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("browser starts") << true;
        QTest::newRow("browser cannot start") << false;
    }
    void helpOpensWelcomePage()
    {
        QFETCH(bool, started);
        QVERIFY(m_pf->startUp());
        // A browser program whose path holds blanks: taken whole.
        const QString browser = m_pf->path() + "/my browser/run";
        QVERIFY(QDir().mkpath(m_pf->path() + "/my browser"));
        QVERIFY(fixture::writeFile(browser, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        gBrowser = browser;
        FakeLauncher launcher;
        launcher.setResult(started);
        FakeMsgBox box;
        frmMain w;
        w.HelpHelp->trigger();
        const QString page = m_pf->path() + "/help/welcome.htm";
        QCOMPARE(launcher.calls().size(), 1);
        QCOMPARE(launcher.calls()[0].program, browser);
        QCOMPARE(launcher.calls()[0].arguments, QStringList{page});
        if (started) {
            QVERIFY(box.calls().isEmpty());
        } else {
            QCOMPARE(box.texts(), QStringList{catalogue::browserFailedText(browser, page)});
            QVERIFY(box.texts()[0].contains(browser));
            QVERIFY(box.texts()[0].contains(page));
            QCOMPARE(box.calls()[0].buttons & 7, int(vb::OKOnly));
        }
    }

    void workDatabaseGoneAfterClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close";
        QTest::newRow("File Exit") << "exit";
        QTest::newRow("toolbar button 9") << "button";
    }
    void workDatabaseGoneAfterClose()
    {
        QFETCH(QString, how);
        QVERIFY(m_pf->startUp());
        QVERIFY(QFile::exists(gTmpDb));
        QPointer<frmMain> w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        w->Timer1.start();
        gMusicList = QStringList{"a.wav"};
        if (how == "close")
            w->close();
        else if (how == "exit")
            w->FileExit->trigger();
        else
            w->tbarButton(9)->trigger();
        QVERIFY(gMusicList.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QVERIFY(!QFile::exists(gTmpDb));
    }

    // Closed while thumbnails are being made, one stuck for good in its
    // read: the window is off the screen before the end waits for anything,
    // and the program ends, cleanly, all the same.
    void closeWithThumbnailsUnderWayEnds()
    {
        QProcess p;
        p.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("tst_closehelper"));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
        QVERIFY(p.waitForStarted());
        const bool ended = p.waitForFinished(30000);
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        QVERIFY2(ended, "the program does not end");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("shown at the end: 0"));
    }

    void unreadableCatalogueStillOpens()
    {
        QVERIFY(m_pf->startUp());
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            d.exec("DROP TABLE tblLevel1");
        }
        frmMain w;
        QCOMPARE(w.folderTree->count(), 1);
        QCOMPARE(w.folderTree->selected(), w.folderTree->root());
        QCOMPARE(m_box->calls().size(), 1);
        QVERIFY(m_box->calls()[0].text.startsWith("Error Code: "));
        QCOMPARE(m_box->calls()[0].title, QString("Error"));
    }
};

QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
