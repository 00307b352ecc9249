// Record organisation without a window: what a paste does for each kind of
// target, the clipboard kept apart from the catalogue's locks, and the
// corners of delete and remove that the window cannot reach.
#include "mainwindow/recordclipboard.h"

#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/storejournal.h"
#include "catalogue/workdb.h"
#include "mainwindow/storephotos.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace mainwin;
using Unlink = RecordPastePlan::Unlink;

Q_DECLARE_METATYPE(RecordPastePlan)

class tst_recordclipboard : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;

    static QStringList imageFiles() { return QDir(gImagesDir).entryList(QDir::Files, QDir::Name); }
    static QStringList thumbFiles() { return QDir(gThumbsDir).entryList(QDir::Files, QDir::Name); }
    static QStringList scratchFiles()
    {
        return QDir(catalogue::storeScratchFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QList<qint64> photoIds()
    {
        QList<qint64> ids;
        db::Database d(gMainDb);
        db::Statement st = d.prepare("SELECT PhotoID FROM tblPhotos ORDER BY PhotoID");
        while (st.step())
            ids << st.value(0).toLongLong();
        return ids;
    }
    // Photos 1 to n, each with its picture and its thumbnail.
    static void addPhotosWithFiles(int n)
    {
        db::Database d(gMainDb);
        for (int id = 1; id <= n; ++id) {
            fixture::addPhoto(d, {.id = id}, "0001");
            QVERIFY(fixture::writeFile(ImageFilePath(id, "jpg"), "picture"));
            QVERIFY(fixture::writeFile(ThumbFilePath(id), "thumbnail"));
        }
    }
    // Runs the delete helper program on the numbers; returns it finished.
    static std::unique_ptr<QProcess> runDeleteHelper(const QString &stop, const QList<qint64> &ids)
    {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("tst_deletehelper"));
        QStringList args{gTmpDb, QDir(gImagesDir).absolutePath(), QDir(gThumbsDir).absolutePath(), stop};
        for (const qint64 id : ids)
            args << QString::number(id);
        p->setArguments(args);
        p->start();
        if (!p->waitForFinished(30000))
            qFatal("the delete helper did not finish");
        return p;
    }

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
                                          << RecordPastePlan{Unlink::None, {}, LinkCode("0002")};
        QTest::newRow("copy to an !UNORGANIZED folder: its parent's link code")
            << false << "00010000" << false << true << false << RecordPastePlan{Unlink::None, {}, LinkCode("0001")};
        QTest::newRow("copy to the root") << false << "" << true << false << true
                                          << RecordPastePlan{Unlink::None, {}, zeros};
        QTest::newRow("cut to an unrelated folder") << true << "0002" << false << false << false
                                                    << RecordPastePlan{Unlink::ClipboardLinks, {}, LinkCode("0002")};
        QTest::newRow("cut to an ancestor") << true << "0001" << false << false << true
                                            << RecordPastePlan{Unlink::Subtree, "0001", LinkCode("0001")};
        QTest::newRow("cut to an ancestor's !UNORGANIZED")
            << true << "00010000" << false << true << true
            << RecordPastePlan{Unlink::Subtree, "0001", LinkCode("0001")};
        QTest::newRow("cut to an unrelated !UNORGANIZED")
            << true << "00020000" << false << true << false
            << RecordPastePlan{Unlink::ClipboardLinks, {}, LinkCode("0002")};
        QTest::newRow("cut to the root") << true << "" << true << false << true
                                         << RecordPastePlan{Unlink::Everywhere, {}, zeros};
        QTest::newRow("cut to the root's !UNORGANIZED") << true << "0000" << false << true << true
                                                        << RecordPastePlan{Unlink::Everywhere, {}, zeros};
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
        QCOMPARE(PasteRecordClipboard(work, PlanRecordPaste(false, {"0002", false, false, false}),
                                      {fixture::seenFolder("0002")}),
                 1);
        QCOMPARE(linksOf(1), QStringList({LinkCode("0001"), LinkCode("0002")}));
        QVERIFY(linksOf(2).isEmpty());
        QVERIFY(RecordClipboardPhotos(work).isEmpty());
    }

    // Another program, on its own connection to the catalogue file, deletes
    // the target folder (or its parent) after the records were copied or
    // cut: the paste writes nothing and keeps the clipboard.  A cut to the
    // root unlinks the photos in every folder, so any folder deleted
    // meanwhile stops it.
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
        QTest::newRow("copy to the root") << false << "" << false << "0002" << false;
        QTest::newRow("cut to the root") << true << "" << false << "0002" << true;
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
        const RecordPastePlan plan = PlanRecordPaste(cut, {target, target.isEmpty(), isUnorganized, target.isEmpty()});
        // The folders as the tree showed them before the delete.
        QList<SeenFolder> seen{fixture::seenFolder(target)};
        if (cut)
            seen << fixture::seenFolder("0001");
        if (plan.unlink == Unlink::Everywhere)
            seen << fixture::seenFolder("", true);
        fixture::deleteFolderElsewhere(deleted);
        if (gone) {
            QVERIFY_THROWS_EXCEPTION(FolderChangedError, PasteRecordClipboard(work, plan, seen));
            QCOMPARE(linksOf(1), QStringList{LinkCode("0001")});
            QCOMPARE(linksOf(2), QStringList{LinkCode("0001")});
            QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({1, 2}));
        } else {
            QCOMPARE(PasteRecordClipboard(work, plan, seen), 2);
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
            d.exec("INSERT OR IGNORE INTO tblLevel1 (IDNo, FolderName) VALUES ('0001', 'A'), ('0002', 'B');"
                   "INSERT OR IGNORE INTO tblLevel2 (IDNo, FolderName) VALUES ('00010000', '!UNORGANIZED'),"
                   " ('00010001', 'A1')");
            fixture::addPhoto(d, {.id = 1}, "00010001");
            fixture::addPhoto(d, {.id = 2}, "0002");
        }
        db::Database work = catalogue::openWorkDb();
        RemovePhotosFromFolder(work, fixture::seenFolder("00010001", true), {1, 2});
        QCOMPARE(linksOf(1), QStringList({LinkCode("0001")}));
        QCOMPARE(linksOf(2), QStringList({LinkCode("0002")}));
        QVERIFY_THROWS_EXCEPTION(db::Error, RemovePhotosFromFolder(work, fixture::seenFolder("", true), {1}));
    }

    // Delete reads the image types before anything goes, leaves out numbers
    // that name no photo, takes the photos' work rows along and deletes
    // their files: missing ones passed over, an image type that cannot name
    // a file leaves the picture alone; no journal stays behind.
    void deletePhotos()
    {
        {
            db::Database d(gMainDb);
            fixture::addPhoto(d, {.id = 1, .imageType = "gif"}, "0001");
            fixture::addPhoto(d, {.id = 2, .imageType = "bmp"}, "0002");
            fixture::addPhoto(d, {.id = 3}, "0002");
            fixture::addPhoto(d, {.id = 4, .imageType = ".."}, "0002");
        }
        for (const QString &f : {ImageFilePath(1, "gif"), ThumbFilePath(1), ThumbFilePath(2), ImageFilePath(3, "jpg"),
                                 ThumbFilePath(3), ThumbFilePath(4)})
            QVERIFY(fixture::writeFile(f, "x"));
        db::Database work = catalogue::openWorkDb();
        work.exec("INSERT INTO CheckPhotos (PhotoID, ImageType) VALUES (1, 'gif'), (3, 'jpg')");
        FillRecordClipboard(work, LinkCode("0001"), {1, 3});
        const QList<PhotoRef> deleted = DeletePhotos(work, {2, 1, 4, 42});
        QCOMPARE(deleted, QList<PhotoRef>({{1, "gif"}, {2, "bmp"}, {4, ".."}}));
        QVERIFY(linksOf(1).isEmpty() && linksOf(2).isEmpty() && linksOf(4).isEmpty());
        QCOMPARE(linksOf(3), QStringList({LinkCode("0002")}));
        QCOMPARE(RecordClipboardPhotos(work), QList<qint64>({3}));
        QCOMPARE(work.scalar("SELECT group_concat(PhotoID) FROM CheckPhotos").toString(), QString("3"));
        QCOMPARE(imageFiles(), QStringList({"3.jpg"}));
        QCOMPARE(thumbFiles(), QStringList({"3t.bmp"}));
        QCOMPARE(scratchFiles(), QStringList());
    }

    // A delete killed at any step: after the next start, store or delete,
    // the files of the deleted records are gone and every record that stays
    // keeps its files.
    void killedDeleteLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QString>("finishBy");
        QTest::newRow("rows deleted") << "rows:1" << false << "start";
        QTest::newRow("journal written") << "journal:1" << false << "delete";
        QTest::newRow("committed") << "committed:1" << true << "start";
        QTest::newRow("committed, then a store") << "committed:1" << true << "store";
        QTest::newRow("committed, then a delete") << "committed:1" << true << "delete";
        QTest::newRow("first file deleted") << "file:1" << true << "start";
        QTest::newRow("fifth file deleted") << "file:5" << true << "store";
    }
    void killedDeleteLeavesNothingBehind()
    {
        QFETCH(QString, stop);
        QFETCH(bool, committed);
        QFETCH(QString, finishBy);
        addPhotosWithFiles(4);

        auto p = runDeleteHelper(stop, {1, 2, 3});
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        QCOMPARE(photoIds(), (committed ? QList<qint64>{4} : QList<qint64>{1, 2, 3, 4}));

        QStringList images{"1.jpg", "2.jpg", "3.jpg", "4.jpg"};
        QStringList thumbs{"1t.bmp", "2t.bmp", "3t.bmp", "4t.bmp"};
        if (committed) {
            images = QStringList{"4.jpg"};
            thumbs = QStringList{"4t.bmp"};
        }
        if (finishBy == "start") {
            QVERIFY(m_pf->startUp());
        } else if (finishBy == "delete") {
            db::Database work = catalogue::openWorkDb();
            DeletePhotos(work, {4});
            images.removeOne("4.jpg");
            thumbs.removeOne("4t.bmp");
        } else {
            StoreRequest r;
            const QString src = QDir(m_pf->path()).filePath("new.jpg");
            QVERIFY(fixture::writePicture(src, 8, 8, "JPG"));
            r.sources = {src};
            const StoreResult res = StorePhotos(r);
            QCOMPARE(res.storedIds, QList<qint64>{5});
            images << "5.jpg";
        }
        QCOMPARE(imageFiles(), images);
        QCOMPARE(thumbFiles(), thumbs);
        QCOMPARE(scratchFiles(), QStringList());
    }

    // Files the system will not remove (a folder in the way, which no user,
    // the superuser neither, can unlink): the records and the other files
    // go, the caller hears how many files stay, the first one and why, and
    // a journal of their photos stays.  The next start tries again and
    // removes them once they can go.
    void filesThatCannotGoAreTriedAgain()
    {
        addPhotosWithFiles(4);
        const QStringList stuck{ImageFilePath(2, "jpg"), ThumbFilePath(3)};
        for (const QString &f : stuck) {
            QVERIFY(QFile::remove(f));
            QVERIFY(QDir().mkpath(f + "/inside"));
        }
        catalogue::FilesNotRemoved left;
        {
            db::Database work = catalogue::openWorkDb();
            QCOMPARE(DeletePhotos(work, {1, 2, 3}, {}, &left).size(), 3);
        }
        QCOMPARE(photoIds(), QList<qint64>{4});
        QCOMPARE(left.count, 2);
        QCOMPARE(left.first, stuck[0]);
        QCOMPARE(left.reason, SystemReason(EISDIR));
        QCOMPARE(left.photos, QList<PhotoRef>({{2, "jpg"}, {3, "jpg"}}));
        QVERIFY(!QFileInfo::exists(ThumbFilePath(2)) && !QFileInfo::exists(ImageFilePath(3, "jpg")));
        QCOMPARE(imageFiles(), QStringList({"4.jpg"}));
        QCOMPARE(scratchFiles().size(), 1);

        QVERIFY(m_pf->startUp());  // still in the way: kept for the next time
        QCOMPARE(scratchFiles().size(), 1);
        for (const QString &f : stuck) {
            QVERIFY(QDir(f).removeRecursively());
            QVERIFY(fixture::writeFile(f, "x"));
        }
        QVERIFY(m_pf->startUp());
        QCOMPARE(imageFiles(), QStringList({"4.jpg"}));
        QCOMPARE(thumbFiles(), QStringList({"4t.bmp"}));
        QCOMPARE(scratchFiles(), QStringList());
    }

    // The journal of a large delete (over a megabyte) left by a killed run
    // is read whole: every file of its photos goes.
    void largeDeleteJournalIsFinished()
    {
        addPhotosWithFiles(3);
        db::Database(gMainDb).exec("DELETE FROM tblPhotoLinks; DELETE FROM tblPhotos");
        {
            catalogue::DeleteJournal journal;  // left as a killed delete leaves it
            QString error;
            QVERIFY2(journal.open(&error), qPrintable(error));
            QList<catalogue::DeletedPhoto> photos;
            for (qint64 id = 100001; id <= 150000; ++id)
                photos.append({id, "jpg"});
            photos.append({{1, "jpg"}, {2, "jpg"}, {3, "jpg"}});
            QVERIFY2(journal.write(photos, &error), qPrintable(error));
        }
        QCOMPARE(scratchFiles().size(), 1);
        QVERIFY(QFileInfo(QDir(catalogue::storeScratchFolder()).filePath(scratchFiles()[0])).size() > (1 << 20));
        QVERIFY(m_pf->startUp());
        QCOMPARE(imageFiles(), QStringList());
        QCOMPARE(thumbFiles(), QStringList());
        QCOMPARE(scratchFiles(), QStringList());
    }

    // A number whose record was deleted and that another program stored
    // again before the files of the delete went: the new photo's file stays.
    void fileOfNumberStoredAgainIsKept()
    {
        addPhotosWithFiles(3);
        auto p = runDeleteHelper("committed:1", {2, 3});
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        {
            db::Database d(gMainDb);
            fixture::addPhoto(d, {.id = 3}, "0001");
        }
        QVERIFY(fixture::writeFile(ImageFilePath(3, "jpg"), "the new photo"));
        QVERIFY(m_pf->startUp());
        QCOMPARE(imageFiles(), QStringList({"1.jpg", "3.jpg"}));
        QCOMPARE(fixture::readFile(ImageFilePath(3, "jpg")), QByteArray("the new photo"));
        QCOMPARE(scratchFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_recordclipboard)
#include "tst_recordclipboard.moc"
