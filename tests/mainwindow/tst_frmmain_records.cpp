// The record commands of the main window: copy, cut and paste of records
// between folders (the links they leave), the cut marks and menu items,
// Delete Record and Remove From Folder with their confirmations, files and
// failures.
#include "mainwindow/frmMain.h"

#include "catalogue/FolderTree.h"
#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/recordclipboard.h"
#include "mainwindow/storephotos.h"
#include "mainwindow/thumbpage.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cerrno>
#include <memory>

namespace {

// Folders: the root's !UNORGANIZED, A (sub-folders A1, A2 and A's
// !UNORGANIZED) and B.
const QList<QPair<QString, QString>> kFolders = {{"0000", "!UNORGANIZED"}, {"0001", "A"},
                                                 {"00010000", "!UNORGANIZED"}, {"00010001", "A1"},
                                                 {"00010002", "A2"}, {"0002", "B"}};
// Links as "photo@folder code" (the code before its "0" filling; "" the root).
const QStringList kLinks = {"1@00010001", "2@00010001", "2@0002", "3@00010002", "4@0001",
                            "5@0002",     "6@",         "7@00010001", "7@00010002"};

// A folder by its path of names below the root ("A/A1", "A/!UNORGANIZED",
// "!UNORGANIZED" for the root's, "" for the root).
FolderTree::Node folderAt(FolderTree &tree, const QString &path)
{
    FolderTree::Node node = tree.root();
    if (path.isEmpty())
        return node;
    for (const QString &name : path.split('/')) {
        FolderTree::Node child = tree.child(node);
        while (child && tree.text(child) != name)
            child = tree.next(child);
        if (!child)
            qFatal("no folder %s", qPrintable(path));
        node = child;
    }
    return node;
}

}  // namespace

class tst_frmMainRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;

    // Fills the catalogue afresh: the folders, the photos with their links,
    // a picture and a thumbnail for each; the work tables empty.
    void fillCatalogue()
    {
        db::Database d(gMainDb);
        d.exec("DROP TRIGGER IF EXISTS refuse");
        fixture::clearCatalogue();
        db::Transaction t(d);
        d.exec("DELETE FROM tblLevel1; DELETE FROM tblLevel2");
        for (const auto &f : kFolders)
            fixture::addFolder(d, f.first, f.second);
        QSet<qint64> added;
        for (const QString &l : kLinks) {
            const qint64 id = l.section('@', 0, 0).toLongLong();
            const QString code = l.section('@', 1);
            if (added.contains(id)) {
                d.execute("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)", {fixture::linkCode(code), id});
            } else {
                fixture::addPhoto(d, {.id = id, .title = QString("Photo %1").arg(id)}, code);
                added.insert(id);
            }
        }
        t.commit();
        // Every photo has its picture and its thumbnail.
        for (qint64 id : added) {
            QVERIFY(fixture::writePicture(ImageFilePath(id, "jpg"), 40, 30));
            QVERIFY(fixture::writePicture(ThumbFilePath(id), 20, 15, "BMP"));
        }
    }

    // Every link of the catalogue, as kLinks writes them, sorted.
    static QStringList links()
    {
        QStringList out;
        db::Database d(gMainDb);
        db::Statement st = d.prepare("SELECT PhotoID, IDNo FROM tblPhotoLinks");
        while (st.step()) {
            QString code = st.value(1).toString();
            while (code.endsWith("0000"))
                code.chop(4);
            out << QString("%1@%2").arg(st.value(0).toLongLong()).arg(code);
        }
        out.sort();
        return out;
    }
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }
    // The catalogue's links are kLinks with the changes made: "-link" gone,
    // "+link" added.
    static void compareLinks(const QStringList &changes)
    {
        QStringList expected = kLinks;
        for (const QString &c : changes) {
            if (c.startsWith('-'))
                QVERIFY2(expected.removeOne(c.mid(1)), qPrintable(c));
            else
                expected << c.mid(1);
        }
        QCOMPARE(links(), sorted(expected));
    }
    static QList<qint64> photos()
    {
        QList<qint64> out;
        db::Database d(gMainDb);
        db::Statement st = d.prepare("SELECT PhotoID FROM tblPhotos ORDER BY PhotoID");
        while (st.step())
            out << st.value(0).toLongLong();
        return out;
    }
    static bool filesOf(qint64 id)
    {
        return QFile::exists(ImageFilePath(id, "jpg")) || QFile::exists(ThumbFilePath(id));
    }

    static void selectFolder(frmMain &w, const QString &path)
    {
        FolderTree::Node node = folderAt(*w.folderTree, path);
        w.folderTree->select(node);
        w.LoadedFolderIndex = -1;
        w.tvTreeView_NodeClick(node);
    }
    static int positionOf(frmMain &w, qint64 id)
    {
        for (int p = 0; p < w.Recordset->recordCount(); ++p)
            if (w.Recordset->bookmarkAt(p).key == id)
                return p;
        return -1;
    }
    // Selects the rows of these photos, in this order.
    static void selectRows(frmMain &w, const QList<qint64> &ids)
    {
        w.dataGrid->selection().clear();
        for (qint64 id : ids)
            QVERIFY2(w.dataGrid->selection().add(*w.Recordset, positionOf(w, id)), qPrintable(QString::number(id)));
    }
    static bool cutLook(frmMain &w)
    {
        return w.RecordUndoCut->isVisible() && w.RecordSep1->isVisible()
               && w.dataGrid->gridSelColor() == kCutColour && w.thumbPage->MarksAreCutColor();
    }
    static bool normalLook(frmMain &w)
    {
        return !w.RecordUndoCut->isVisible() && !w.RecordSep1->isVisible()
               && w.dataGrid->gridSelColor() == w.GridSelColor && !w.thumbPage->MarksAreCutColor();
    }

private slots:
    // One program folder for every case; each case starts from the same
    // catalogue.
    void initTestCase()
    {
        fixture::useFakePlayer(false);
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
    }
    void cleanupTestCase()
    {
        m_pf.reset();
        fixture::useSystemPlayer();
    }
    void init()
    {
        // The window's end throws its work database away: start up again.
        QVERIFY(m_pf->startUp());
        fillCatalogue();
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup() { m_box.reset(); }

    // (clipboard state, source, target) -> every link of the catalogue.
    void paste_data()
    {
        QTest::addColumn<QString>("command");  // copy, cut, none, copy-then-empty-copy
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("changes");  // "-link" goes, "+link" comes

        using L = QList<qint64>;
        QTest::newRow("copy to an unrelated folder, one already there")
            << "copy" << "A/A1" << L{1, 2} << "B" << QStringList{"+1@0002"};
        QTest::newRow("copy into A's !UNORGANIZED")
            << "copy" << "B" << L{5} << "A/!UNORGANIZED" << QStringList{"+5@0001"};
        QTest::newRow("copy into its own folder changes nothing")
            << "copy" << "A/A1" << L{1} << "A/A1" << QStringList{};
        QTest::newRow("cut to an unrelated folder")
            << "cut" << "A/A1" << L{1} << "B" << QStringList{"-1@00010001", "+1@0002"};
        QTest::newRow("cut to a sibling")
            << "cut" << "A/A2" << L{3} << "A/A1" << QStringList{"-3@00010002", "+3@00010001"};
        QTest::newRow("cut to a folder that has the photo already")
            << "cut" << "B" << L{2} << "A/A1" << QStringList{"-2@0002"};
        QTest::newRow("cut from A's !UNORGANIZED into A1")
            << "cut" << "A/!UNORGANIZED" << L{4} << "A/A1" << QStringList{"-4@0001", "+4@00010001"};
        QTest::newRow("cut into the parent's !UNORGANIZED collapses the links inside A")
            << "cut" << "A/A1" << L{1, 2, 7} << "A/!UNORGANIZED"
            << QStringList{"-1@00010001", "-2@00010001", "-7@00010001", "-7@00010002", "+1@0001", "+2@0001",
                           "+7@0001"};
        QTest::newRow("cut to the root leaves one link only")
            << "cut" << "A/A1" << L{2, 7} << ""
            << QStringList{"-2@00010001", "-2@0002", "-7@00010001", "-7@00010002", "+2@", "+7@"};
        QTest::newRow("cut to the root's !UNORGANIZED is the same")
            << "cut" << "A/A1" << L{2} << "!UNORGANIZED" << QStringList{"-2@00010001", "-2@0002", "+2@"};
        QTest::newRow("cut into its own folder changes nothing")
            << "cut" << "A/A1" << L{1} << "A/A1" << QStringList{};
        QTest::newRow("nothing pending") << "none" << "A/A1" << L{1} << "B" << QStringList{};
        QTest::newRow("copy without a selected row while a copy is pending")
            << "copy-then-empty-copy" << "A/A1" << L{1} << "B" << QStringList{};
    }
    void paste()
    {
        QFETCH(QString, command);
        QFETCH(QString, source);
        QFETCH(QList<qint64>, rows);
        QFETCH(QString, target);
        QFETCH(QStringList, changes);

        frmMain w;
        selectFolder(w, source);
        selectRows(w, rows);
        const int current = w.Recordset->absolutePosition();
        if (command == "copy" || command == "copy-then-empty-copy")
            w.RecordCopy_Click();
        else if (command == "cut")
            w.RecordCut_Click();
        // Copy and cut read the rows without moving the current record.
        QCOMPARE(w.Recordset->absolutePosition(), current);
        if (command == "copy-then-empty-copy") {
            w.dataGrid->selection().clear();
            w.RecordCopy_Click();
            QVERIFY(w.RecordCopyIndex > 0);  // still pending, with an empty clipboard
        }
        QCOMPARE(cutLook(w), command == "cut");

        selectFolder(w, target);
        w.RecordPaste_Click();

        compareLinks(changes);
        if (QTest::currentTestFailed())
            return;
        // Nothing pending afterwards, the marks normal, the clipboard empty.
        QCOMPARE(w.RecordCutIndex, 0u);
        QCOMPARE(w.RecordCopyIndex, 0u);
        QVERIFY(normalLook(w));
        QVERIFY(!w.RecordPaste->isEnabled());
        QVERIFY(!w.FolderRcdPaste->isEnabled());
        db::Database work = catalogue::openWorkDb();
        QVERIFY(mainwin::RecordClipboardPhotos(work).isEmpty());
        QCOMPARE(photos(), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
        QVERIFY(m_box->calls().isEmpty());
    }

    // A copy is pasted once: the second paste writes nothing.
    void pasteTwice()
    {
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {1});
        w.RecordCopy_Click();
        QVERIFY(w.RecordPaste->isEnabled() && w.FolderRcdPaste->isEnabled());
        selectFolder(w, "B");
        w.RecordPaste_Click();
        selectFolder(w, "A/A2");
        QVERIFY(!w.RecordPaste->isEnabled());
        w.RecordPaste_Click();
        QCOMPARE(links(), sorted(kLinks + QStringList{"1@0002"}));
        // The pasted photo shows in the target after the paste.
        selectFolder(w, "B");
        QVERIFY(positionOf(w, 1) >= 0);
    }

    // The marks and menu items through copy, cut, undo and a copy after a cut.
    void cutMarksAndMenu()
    {
        frmMain w;
        QVERIFY(normalLook(w));
        selectFolder(w, "A/A1");
        selectRows(w, {1, 2});
        w.RecordCut_Click();
        QVERIFY(cutLook(w));
        QVERIFY(w.RecordPaste->isEnabled());
        // Undo: nothing pending, no paste; the catalogue is untouched.
        w.RecordUndoCut_Click();
        QVERIFY(normalLook(w));
        QVERIFY(!w.RecordPaste->isEnabled() && !w.FolderRcdPaste->isEnabled());
        w.RecordPaste_Click();
        QCOMPARE(links(), sorted(kLinks));

        // A copy while a cut is pending cancels the cut with its marks.
        selectRows(w, {1, 2});
        w.RecordCut_Click();
        QVERIFY(cutLook(w));
        w.RecordCopy_Click();
        QVERIFY(normalLook(w));
        QCOMPARE(w.RecordCutIndex, 0u);
        QVERIFY(w.RecordCopyIndex > 0);

        // A cut shows the grey on a page of thumbnails as well.
        w.tbarToolBar_ButtonClick(2);
        w.RecordCut_Click();
        QVERIFY(w.thumbPage->MarksAreCutColor());
        QVERIFY(w.thumbPage->markShown(positionOf(w, 1)));
        QCOMPARE(w.thumbPage->markColor(positionOf(w, 1)), quint32(kCutColour));
    }

    // The clipboard is cleared when its source folder goes; a paste never
    // runs against a folder that is gone.
    void sourceFolderGone_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("clearedByFolderCommand");
        QTest::newRow("cut, cleared by the folder command") << true << true;
        QTest::newRow("copy, cleared by the folder command") << false << true;
        QTest::newRow("cut, found gone at the paste") << true << false;
        QTest::newRow("copy, found gone at the paste") << false << false;
    }
    void sourceFolderGone()
    {
        QFETCH(bool, cut);
        QFETCH(bool, clearedByFolderCommand);
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {1});
        cut ? w.RecordCut_Click() : w.RecordCopy_Click();
        w.folderTree->remove(folderAt(*w.folderTree, "A/A1"));
        selectFolder(w, "B");
        QVERIFY(!w.RecordPaste->isEnabled());
        if (clearedByFolderCommand) {
            w.ClearRecordClipboard();
            QVERIFY(normalLook(w));
            db::Database work = catalogue::openWorkDb();
            QVERIFY(mainwin::RecordClipboardPhotos(work).isEmpty());
        }
        w.RecordPaste_Click();
        QCOMPARE(links(), sorted(kLinks));
        QCOMPARE(w.RecordCutIndex, 0u);
        QCOMPARE(w.RecordCopyIndex, 0u);
        QVERIFY(normalLook(w));
    }

    // A folder moved in the catalogue under the same tree node (its code
    // changed) is not the source any more either.
    void sourceFolderRecoded()
    {
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {1});
        w.RecordCut_Click();
        w.folderTree->setTag(folderAt(*w.folderTree, "A/A1"), "00010003");
        selectFolder(w, "B");
        w.RecordPaste_Click();
        QCOMPARE(links(), sorted(kLinks));
        QVERIFY(normalLook(w));
    }

    // The confirmations, and No changes nothing.
    void confirmations_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("text");
        QTest::newRow("delete") << false
                                << "This option will delete the data and image(s) of selected record(s) from the "
                                   "database, can't be recovered!\rAre you sure to delete the selected record(s)?";
        QTest::newRow("remove")
            << true
            << "This option will remove the data and image(s) of selected record(s) from the current folder,\rbut "
               "it/they will not be deleted from the database. It/they could be in another folder or "
               "unorganized.\rAre you sure to remove the selected record(s) from the folder?";
    }
    void confirmations()
    {
        QFETCH(bool, remove);
        QFETCH(QString, text);
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {1, 2});
        remove ? w.RecordRmv_Click() : w.RecordDel_Click();  // the default button: No
        QCOMPARE(m_box->calls().size(), 1);
        const MsgBoxCall call = m_box->calls().first();
        QCOMPARE(call.text, text);
        QCOMPARE(call.title, QString("Delete Record(s)"));
        QCOMPARE(call.buttons, vb::YesNo | vb::Question | vb::DefaultButton2);
        QCOMPARE(links(), sorted(kLinks));
        QCOMPARE(photos(), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
        for (qint64 id = 1; id <= 7; ++id)
            QVERIFY(filesOf(id));
        QCOMPARE(w.Recordset->recordCount(), 3);
    }

    // Delete: the selected rows, or the current record alone in the Form
    // view; records, links, clipboard rows and files all go.
    void deleteRecords_data()
    {
        QTest::addColumn<bool>("formView");
        QTest::addColumn<QList<qint64>>("deleted");
        QTest::newRow("selected rows") << false << QList<qint64>{2, 7};
        QTest::newRow("form view: the current record only") << true << QList<qint64>{1};
    }
    void deleteRecords()
    {
        QFETCH(bool, formView);
        QFETCH(QList<qint64>, deleted);
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {2, 7});
        QVERIFY(w.Recordset->setAbsolutePosition(positionOf(w, 1)));
        w.RecordCopy_Click();
        if (formView)
            w.tbarToolBar_ButtonClick(4);
        m_box->answer(vb::Yes);
        w.RecordDel_Click();

        QList<qint64> left = {1, 2, 3, 4, 5, 6, 7};
        QStringList expected = kLinks;
        for (qint64 id : deleted) {
            left.removeOne(id);
            expected.removeIf([id](const QString &l) { return l.startsWith(QString("%1@").arg(id)); });
            QVERIFY(!filesOf(id));
        }
        QCOMPARE(photos(), left);
        QCOMPARE(links(), sorted(expected));
        for (qint64 id : left)
            QVERIFY(filesOf(id));
        // The record set shows what is left, the form view its first record.
        QCOMPARE(w.Recordset->recordCount(), 3 - deleted.size());
        if (formView)
            QCOMPARE(w.Recordset->bookmark().key, 2);
        // A deleted photo is not on the clipboard any more.
        db::Database work = catalogue::openWorkDb();
        QCOMPARE(mainwin::RecordClipboardPhotos(work), formView ? QList<qint64>({2, 7}) : QList<qint64>());
        QCOMPARE(m_box->calls().size(), 1);
    }

    // Delete Record after the user clicked in the grid and moved on with the
    // keyboard, stepping with Down or typing the start of a row's title: a
    // row picked by a plain click moves with the cursor, so the record on
    // screen goes; rows picked with Ctrl, Shift or the record selectors stay
    // picked, and they go.  Clicks name rows from 1, with "ctrl", "shift" or
    // "selector" before the row where it applies; keys are "Down" or text
    // typed as a keyboard types it, in the cursor's column.
    void deleteAfterKeys_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("shown");  // the row the cursor ends on, from 1
        QTest::addColumn<QList<qint64>>("deleted");
        const QStringList downTwice{"Down", "Down"};
        QTest::newRow("plain click, Down twice") << QStringList{"3"} << downTwice << 5 << QList<qint64>{5};
        QTest::newRow("plain click, a title typed")
            << QStringList{"2"} << QStringList{"Photo 6"} << 6 << QList<qint64>{6};
        QTest::newRow("Ctrl+click two rows, Down")
            << QStringList{"ctrl 2", "ctrl 4"} << QStringList{"Down"} << 5 << QList<qint64>{2, 4};
        QTest::newRow("Ctrl+click two rows, a title typed")
            << QStringList{"ctrl 2", "ctrl 4"} << QStringList{"Photo 6"} << 6 << QList<qint64>{2, 4};
        QTest::newRow("Shift+click a range, Down")
            << QStringList{"2", "shift 4"} << QStringList{"Down"} << 5 << QList<qint64>{2, 3, 4};
        QTest::newRow("record selector, Down twice") << QStringList{"selector 3"} << downTwice << 5 << QList<qint64>{3};
        // The selectors leave the cursor in the first column, the photo's ID.
        QTest::newRow("record selector, an ID typed") << QStringList{"selector 3"} << QStringList{"6"} << 6
                                                      << QList<qint64>{3};
    }
    void deleteAfterKeys()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, keys);
        QFETCH(int, shown);
        QFETCH(QList<qint64>, deleted);
        // Typed letters pick the row that starts with all of them, however
        // slowly this machine delivers the keys.
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(60000);
        const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTableView *grid = w.dataGrid->TDBGrid1;
        QCOMPARE(w.Recordset->recordCount(), 7);  // the root: photos 1 to 7 in rows 1 to 7
        for (const QString &click : clicks) {
            const int row = click.section(' ', -1).toInt() - 1;
            const QModelIndex cell = grid->model()->index(row, 2);
            if (click.startsWith("selector")) {
                const QHeaderView *selectors = grid->verticalHeader();
                const QPoint at(selectors->width() / 2,
                                selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
                QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, at);
            } else {
                const Qt::KeyboardModifiers mods = click.startsWith("ctrl")    ? Qt::ControlModifier
                                                   : click.startsWith("shift") ? Qt::ShiftModifier
                                                                               : Qt::NoModifier;
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, grid->visualRect(cell).center());
            }
            QCOMPARE(w.Recordset->absolutePosition(), row);
        }
        grid->setFocus();
        for (const QString &key : keys) {
            if (key == "Down")
                QTest::keyClick(grid, Qt::Key_Down);
            else
                for (const QChar c : key)
                    QTest::keyClick(grid, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(w.Recordset->absolutePosition(), shown - 1);
        QCOMPARE(w.dataGrid->Data1Caption(), QString("   %1 of 7").arg(shown));

        m_box->answer(vb::Yes);
        w.RecordDel_Click();
        QList<qint64> left = {1, 2, 3, 4, 5, 6, 7};
        for (qint64 id : deleted)
            left.removeOne(id);
        QCOMPARE(photos(), left);
        for (qint64 id : deleted)
            QVERIFY2(!filesOf(id), qPrintable(QString::number(id)));
        for (qint64 id : left)
            QVERIFY2(filesOf(id), qPrintable(QString::number(id)));
    }

    // Files already gone are passed over; the record and its links still go.
    void deleteWithFilesGone()
    {
        QVERIFY(QFile::remove(ImageFilePath(3, "jpg")));
        QVERIFY(QFile::remove(ThumbFilePath(3)));
        frmMain w;
        selectFolder(w, "A/A2");
        selectRows(w, {3});
        m_box->answer(vb::Yes);
        w.RecordDel_Click();
        QCOMPARE(photos(), QList<qint64>({1, 2, 4, 5, 6, 7}));
        QVERIFY(!links().contains("3@00010002"));
        QCOMPARE(m_box->calls().size(), 1);
    }

    // Files the system will not remove (a folder in the way, which no user
    // can unlink): the records still go, and one message says how many
    // files stay, names the first one and gives the system's reason.
    void deleteWithFilesThatCannotGo()
    {
        const QStringList stuck{ImageFilePath(2, "jpg"), ThumbFilePath(7)};
        const auto unstick = qScopeGuard([&] {
            for (const QString &f : stuck)
                QDir(f).removeRecursively();
        });
        for (const QString &f : stuck) {
            QVERIFY(QFile::remove(f));
            QVERIFY(QDir().mkpath(f + "/inside"));
        }
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {2, 7});
        m_box->answer(vb::Yes);
        w.RecordDel_Click();
        QCOMPARE(photos(), QList<qint64>({1, 3, 4, 5, 6}));
        QVERIFY(!QFileInfo::exists(ThumbFilePath(2)) && !QFileInfo::exists(ImageFilePath(7, "jpg")));
        QCOMPARE(w.Recordset->recordCount(), 1);
        QCOMPARE(m_box->calls().size(), 2);
        const QString text = m_box->calls().last().text;
        QVERIFY2(text.contains("2 file(s)") && text.contains(QDir::toNativeSeparators(stuck[0]))
                     && text.contains(SystemReason(EISDIR)) && !text.contains(QDir::toNativeSeparators(stuck[1])),
                 qPrintable(text));
    }

    // The highest number, freed by a delete, goes to the next stored photo,
    // and what shows for it is its own picture.
    void freedNumberReused()
    {
        QVERIFY(fixture::writePicture(ImageFilePath(7, "jpg"), 40, 30, nullptr, Qt::red));
        QVERIFY(fixture::writePicture(ThumbFilePath(7), 20, 15, "BMP", Qt::red));
        {
            frmMain w;
            selectFolder(w, "A/A2");
            selectRows(w, {7});
            m_box->answer(vb::Yes);
            w.RecordDel_Click();
        }
        QVERIFY(!filesOf(7));
        QVERIFY(m_pf->startUp());  // the window took its work database along
        const QString source = m_pf->path() + "/new.jpg";
        QVERIFY(fixture::writePicture(source, 40, 30, nullptr, Qt::blue));
        StoreRequest r;
        r.sources = {source};
        r.folder = fixture::seenFolder("0002");
        const StoreResult stored = StorePhotos(r);
        QCOMPARE(StoreFailureText(stored), QString());
        QCOMPARE(stored.storedIds, QList<qint64>({7}));

        frmMain w;
        selectFolder(w, "B");
        w.tbarToolBar_ButtonClick(2);  // the page draws (and makes) the thumbnail
        QTRY_VERIFY(!w.thumbPage->makingThumbnails());
        const QImage thumb(ThumbFilePath(7));
        QVERIFY(!thumb.isNull());
        const QColor c = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
        QVERIFY2(c.blue() > 200 && c.red() < 60, qPrintable(c.name()));
    }

    // Remove From Folder: the links below the folder go; a photo that leaves
    // the parent's subtree moves up into the parent.
    void removeFromFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QList<qint64>>("rows");
        QTest::addColumn<QStringList>("changes");
        using L = QList<qint64>;
        QTest::newRow("only here: moves up to the parent")
            << "A/A1" << L{1} << QStringList{"-1@00010001", "+1@0001"};
        QTest::newRow("also in a sibling: stays there, no link at the parent")
            << "A/A1" << L{7} << QStringList{"-7@00010001"};
        QTest::newRow("also outside the parent: moves up all the same")
            << "A/A1" << L{2} << QStringList{"-2@00010001", "+2@0001"};
        QTest::newRow("!UNORGANIZED, linked only there: stays")
            << "A/!UNORGANIZED" << L{4} << QStringList{};
        QTest::newRow("a top-level folder: to the root when nothing else holds it")
            << "B" << L{5, 2} << QStringList{"-5@0002", "+5@", "-2@0002"};
        QTest::newRow("a folder with sub-folders: everything below it")
            << "A" << L{7, 4} << QStringList{"-7@00010001", "-7@00010002", "-4@0001", "+7@", "+4@"};
    }
    void removeFromFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QList<qint64>, rows);
        QFETCH(QStringList, changes);
        frmMain w;
        selectFolder(w, folder);
        selectRows(w, rows);
        m_box->answer(vb::Yes);
        w.RecordRmv_Click();
        compareLinks(changes);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(photos(), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
        for (qint64 id = 1; id <= 7; ++id)
            QVERIFY(filesOf(id));
        QCOMPARE(m_box->calls().size(), 1);
    }

    // A failure in the middle of a delete leaves every row and file in place
    // and says why.
    void deleteFailureChangesNothing()
    {
        {
            db::Database d(gMainDb);
            d.exec("CREATE TRIGGER refuse BEFORE DELETE ON tblPhotos WHEN old.PhotoID = 2"
                   " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        frmMain w;
        selectFolder(w, "A/A1");
        selectRows(w, {1, 2, 7});
        m_box->answer(vb::Yes);
        w.RecordDel_Click();
        QCOMPARE(photos(), QList<qint64>({1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(links(), sorted(kLinks));
        for (qint64 id = 1; id <= 7; ++id)
            QVERIFY(filesOf(id));
        QCOMPARE(m_box->calls().size(), 2);
        QVERIFY(m_box->calls().last().text.startsWith("Error Code: "));
        QVERIFY(m_box->calls().last().text.contains("refused"));
        QCOMPARE(w.Recordset->recordCount(), 3);
    }

    // The procedures for one photo.
    void singlePhotoProcedures()
    {
        frmMain w;
        selectFolder(w, "A/A1");
        QVERIFY(w.RemovePhotoFromFolder(1));
        QVERIFY(w.DeletePhotoRecord(3, "jpg"));
        QStringList expected = kLinks;
        expected.removeOne("1@00010001");
        expected << "1@0001";
        expected.removeOne("3@00010002");
        QCOMPARE(links(), sorted(expected));
        QVERIFY(!filesOf(3));
        QCOMPARE(photos(), QList<qint64>({1, 2, 4, 5, 6, 7}));
    }
};

QTEST_MAIN(tst_frmMainRecords)
#include "tst_frmmain_records.moc"
