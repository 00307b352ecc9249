// Record organisation without a window: what a paste does for each kind of
// target, the clipboard kept apart from the catalogue's locks, and the
// corners of delete and remove that the window cannot reach.
#include "mainwindow/recordclipboard.h"

#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace mainwin;
using Unlink = RecordPastePlan::Unlink;

Q_DECLARE_METATYPE(RecordPastePlan)

class tst_recordclipboard : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;

    static QStringList linksOf(qint64 id)
    {
        QStringList out;
        db::Database d(gMainDb);
        db::Statement st = d.prepare("SELECT IDNo FROM tblPhotoLinks WHERE PhotoID = ? ORDER BY IDNo");
        st.bind(1, id);
        while (st.step())
            out << st.value(0).toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
    }
    void cleanupTestCase() { m_pf.reset(); }
    void init()
    {
        fixture::clearCatalogue();
        catalogue::openWorkDb().exec("DELETE FROM ActPhotoLinks");
    }

    void planRecordPaste_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isRoot");
        QTest::addColumn<bool>("isUnorganized");
        QTest::addColumn<bool>("covers");
        QTest::addColumn<RecordPastePlan>("plan");
        const QString zeros(40, '0');
        QTest::newRow("copy to a folder") << false << "0002" << false << false << false
                                          << RecordPastePlan{Unlink::None, {}, LinkCode("0002"), "0002"};
        QTest::newRow("copy to an !UNORGANIZED folder: its parent's link code")
            << false << "00010000" << false << true << false << RecordPastePlan{Unlink::None, {}, LinkCode("0001"), "00010000"};
        QTest::newRow("copy to the root") << false << "" << true << false << true
                                          << RecordPastePlan{Unlink::None, {}, zeros, ""};
        QTest::newRow("cut to an unrelated folder") << true << "0002" << false << false << false
                                                    << RecordPastePlan{Unlink::ClipboardLinks, {}, LinkCode("0002"), "0002"};
        QTest::newRow("cut to an ancestor") << true << "0001" << false << false << true
                                            << RecordPastePlan{Unlink::Subtree, "0001", LinkCode("0001"), "0001"};
        QTest::newRow("cut to an ancestor's !UNORGANIZED")
            << true << "00010000" << false << true << true
            << RecordPastePlan{Unlink::Subtree, "0001", LinkCode("0001"), "00010000"};
        QTest::newRow("cut to an unrelated !UNORGANIZED")
            << true << "00020000" << false << true << false
            << RecordPastePlan{Unlink::ClipboardLinks, {}, LinkCode("0002"), "00020000"};
        QTest::newRow("cut to the root") << true << "" << true << false << true
                                         << RecordPastePlan{Unlink::Everywhere, {}, zeros, ""};
        QTest::newRow("cut to the root's !UNORGANIZED") << true << "0000" << false << true << true
                                                        << RecordPastePlan{Unlink::Everywhere, {}, zeros, "0000"};
    }
    void planRecordPaste()
    {
        QFETCH(bool, cut);
        QFETCH(QString, code);
        QFETCH(bool, isRoot);
        QFETCH(bool, isUnorganized);
        QFETCH(bool, covers);
        QFETCH(RecordPastePlan, plan);
        const RecordPastePlan got = PlanRecordPaste(cut, {code, isRoot, isUnorganized, covers});
        QCOMPARE(int(got.unlink), int(plan.unlink));
        QCOMPARE(got.subtreeCode, plan.subtreeCode);
        QCOMPARE(got.targetLinkCode, plan.targetLinkCode);
        QCOMPARE(got.targetFolder, plan.targetFolder);
    }

    // A photo deleted since it was copied (here or by another user of the
    // catalogue) gets no link: nothing would show it, and a new photo that
    // takes its number later must not turn up in the folder.
    void pasteSkipsPhotosGoneMeanwhile()
    {
        {
            db::Database d(gMainDb);
            fixture::addPhoto(d, {.id = 1}, "0001");
            fixture::addPhoto(d, {.id = 2}, "0001");
            d.exec("INSERT OR IGNORE INTO tblLevel1 (IDNo, FolderName) VALUES ('0002', 'B')");
        }
        db::Database work = catalogue::openWorkDb();
        FillRecordClipboard(work, LinkCode("0001"), {1, 2, 2});
        QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({1, 2}));
        QCOMPARE(RecordClipboardLinkCode(work), LinkCode("0001"));
        db::Database(gMainDb).exec("DELETE FROM tblPhotoLinks WHERE PhotoID = 2; DELETE FROM tblPhotos WHERE PhotoID = 2");
        QCOMPARE(PasteRecordClipboard(work, PlanRecordPaste(false, {"0002", false, false, false})), 1);
        QCOMPARE(linksOf(1), QStringList({LinkCode("0001"), LinkCode("0002")}));
        QVERIFY(linksOf(2).isEmpty());
        QVERIFY(RecordClipboardPhotos(work).isEmpty());
    }

    // Another program, on its own connection to the catalogue file, deletes
    // the target folder (or its parent) after the records were copied or
    // cut: the paste writes nothing and keeps the clipboard.
    void pasteIntoAFolderDeletedMeanwhile_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("isUnorganized");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("gone");
        QTest::newRow("copy to the folder") << false << "0002" << false << "0002" << true;
        QTest::newRow("cut to the folder") << true << "0002" << false << "0002" << true;
        QTest::newRow("copy to a sub-folder, parent deleted") << false << "00020001" << false << "0002" << true;
        QTest::newRow("cut to an !UNORGANIZED, parent deleted") << true << "00020000" << true << "0002" << true;
        QTest::newRow("copy to another folder") << false << "0003" << false << "0002" << false;
        QTest::newRow("cut to the root") << true << "" << false << "0002" << false;
    }
    void pasteIntoAFolderDeletedMeanwhile()
    {
        QFETCH(bool, cut);
        QFETCH(QString, target);
        QFETCH(bool, isUnorganized);
        QFETCH(QString, deleted);
        QFETCH(bool, gone);
        {
            db::Database d(gMainDb);
            d.exec("DELETE FROM tblLevel1; DELETE FROM tblLevel2");
            for (const char *f : {"0001 A", "0002 B", "0003 C", "00020000 !UNORGANIZED", "00020001 B1"})
                fixture::addFolder(d, QString(f).section(' ', 0, 0), QString(f).section(' ', 1));
            fixture::addPhoto(d, {.id = 1}, "0001");
            fixture::addPhoto(d, {.id = 2}, "0001");
        }
        db::Database work = catalogue::openWorkDb();
        FillRecordClipboard(work, LinkCode("0001"), {1, 2});
        {
            db::Database other(gMainDb);
            other.execute("DELETE FROM tblLevel1 WHERE IDNo = ?", {deleted});
            other.execute("DELETE FROM tblLevel2 WHERE substr(IDNo, 1, 4) = ?", {deleted});
        }
        const RecordPastePlan plan = PlanRecordPaste(cut, {target, target.isEmpty(), isUnorganized, target.isEmpty()});
        if (gone) {
            QVERIFY_THROWS_EXCEPTION(FolderGoneError, PasteRecordClipboard(work, plan));
            QCOMPARE(linksOf(1), QStringList{LinkCode("0001")});
            QCOMPARE(linksOf(2), QStringList{LinkCode("0001")});
            QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({1, 2}));
        } else {
            QCOMPARE(PasteRecordClipboard(work, plan), 2);
            QVERIFY(linksOf(1).contains(LinkCode(target)));
        }
    }

    // Copy and cut write the work table alone: they go through while
    // someone else holds the catalogue's write lock.
    void clipboardNeedsNoCatalogueLock()
    {
        db::Database other(gMainDb);
        other.exec("BEGIN IMMEDIATE");
        db::Database work = catalogue::openWorkDb();
        FillRecordClipboard(work, LinkCode("0001"), {5, 6});
        QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({5, 6}));
        EmptyRecordClipboard(work);
        QVERIFY(RecordClipboardPhotos(work).isEmpty());
        other.exec("ROLLBACK");
    }

    // Remove touches only the photos that are in the folder: a stale row
    // of the caller gets no link at the parent.
    void removeTouchesOnlyPhotosInTheFolder()
    {
        {
            db::Database d(gMainDb);
            fixture::addPhoto(d, {.id = 1}, "00010001");
            fixture::addPhoto(d, {.id = 2}, "0002");
        }
        db::Database work = catalogue::openWorkDb();
        RemovePhotosFromFolder(work, "00010001", "0001", {1, 2});
        QCOMPARE(linksOf(1), QStringList({LinkCode("0001")}));
        QCOMPARE(linksOf(2), QStringList({LinkCode("0002")}));
        QVERIFY_THROWS_EXCEPTION(db::Error, RemovePhotosFromFolder(work, "", "", {1}));
    }

    // Delete reads the image types before anything goes, leaves out numbers
    // that name no photo, and takes the photos' work rows along.
    void deleteRows()
    {
        {
            db::Database d(gMainDb);
            fixture::addPhoto(d, {.id = 1, .imageType = "gif"}, "0001");
            fixture::addPhoto(d, {.id = 2, .imageType = "bmp"}, "0002");
            fixture::addPhoto(d, {.id = 3}, "0002");
        }
        db::Database work = catalogue::openWorkDb();
        work.exec("INSERT INTO CheckPhotos (PhotoID, ImageType) VALUES (1, 'gif'), (3, 'jpg')");
        FillRecordClipboard(work, LinkCode("0001"), {1, 3});
        const QList<PhotoRef> deleted = DeletePhotoRows(work, {2, 1, 42});
        QCOMPARE(deleted, QList<PhotoRef>({{1, "gif"}, {2, "bmp"}}));
        QVERIFY(linksOf(1).isEmpty() && linksOf(2).isEmpty());
        QCOMPARE(linksOf(3), QStringList({LinkCode("0002")}));
        QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({3}));
        QCOMPARE(work.scalar("SELECT group_concat(PhotoID) FROM CheckPhotos").toString(), QString("3"));
    }

    // File deletion: both files of each photo, missing ones passed over; an
    // image type that cannot name a file leaves the picture alone.
    void deleteFiles()
    {
        QVERIFY(fixture::writeFile(ImageFilePath(1, "gif"), "x"));
        QVERIFY(fixture::writeFile(ThumbFilePath(1), "x"));
        QVERIFY(fixture::writeFile(ThumbFilePath(2), "x"));
        DeletePhotoFiles({{1, "gif"}, {2, "../x"}, {3, "jpg"}});
        QVERIFY(!QFile::exists(ImageFilePath(1, "gif")));
        QVERIFY(!QFile::exists(ThumbFilePath(1)));
        QVERIFY(!QFile::exists(ThumbFilePath(2)));
    }
};

QTEST_GUILESS_MAIN(tst_recordclipboard)
#include "tst_recordclipboard.moc"
