/*
 * Tests StorePhotos, which copies chosen source files into the image folder under new photo
 * numbers, writes their tblPhotos rows and tblPhotoLinks links, and reports each file it could not
 * store in StoreResult.failures. The test class reads the work catalogue back and lists the image
 * and scratch folders to check the outcome. The StoreFileLayer subclasses in the anonymous
 * namespace hook the store's copy, read and step callbacks to make a file fail or to let another
 * program act at a chosen StoreStep. Crash cases run the tst_storehelper program with a stop word
 * so that a store dies part way, after which a start-up or the next store must finish or undo it.
 * The program folder is started once for the whole run, while init empties the catalogue and makes
 * a new source folder before each case.
 */
#include "mainwindow/storephotos.h"

#include "catalogue/changetracking.h"
#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/photofiles.h"
#include "catalogue/globals.h"
#include "catalogue/storejournal.h"
#include "catalogue/workdb.h"
#include "mainwindow/recordclipboard.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "support/fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real file layer that fails the copy of chosen file names.
class FailingCopy : public StoreFileLayer {
public:
    // Bare file names, without folder, whose copy must fail; a source is matched by
    // QFileInfo::fileName, so "b.jpg" fails in whatever folder it lies.
    QStringList failNames;
    // For a listed name, sets the error text and returns false before the base layer is called, so
    // dst is never written and StorePhotos sees a failed copy; failedCopyStoresNothingForThatFile
    // looks for this same text in StoreFailureText.
    bool copyFile(const QString &src, const QString &dst, QString *error) override
    {
        if (failNames.contains(QFileInfo(src).fileName())) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        // Every other name goes to the base layer, so the remaining files are really copied and
        // can be compared byte for byte.
        return StoreFileLayer::copyFile(src, dst, error);
    }
};

// A real file layer that cannot read chosen file names.
class DenyingRead : public StoreFileLayer {
public:
    // Bare file names that the read check refuses, matched by QFileInfo::fileName as in
    // FailingCopy.
    QStringList denyNames;
    // Reports "Permission denied" for a listed name; any other path, including one removed before
    // the store in the vanished case, is judged by the base layer.
    bool canRead(const QString &path, QString *error) override
    {
        if (denyNames.contains(QFileInfo(path).fileName())) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        return StoreFileLayer::canRead(path, error);
    }
};

// A real file layer during whose copying another program, on a connection
// of its own to the same catalogue file, deletes a folder.
class DeletingFolderMeanwhile : public StoreFileLayer {
public:
    // Code of the folder to delete; it is emptied when the delete runs, so a case can check that
    // the delete happened and that it happened once.
    QString folder;
    // Acts at the Copied step only; std::exchange empties the field before the delete, so later
    // Copied steps of the same store do nothing.
    void reached(StoreStep step) override
    {
        if (step == StoreStep::Copied && !folder.isEmpty())
            fixture::deleteFolderElsewhere(std::exchange(folder, QString()));
    }
};

// A real file layer at whose commit another program, on a connection of
// its own, deletes photos of the store before their copies are renamed.
class DeletingAfterCommit : public StoreFileLayer {
public:
    // Numbers of photos to delete once the store commits; emptied by std::exchange when the delete
    // runs, which photosDeletedBeforeTheirRenamesLeaveNoFiles checks.
    QList<qint64> ids;
    // Waits for the Committed step, so the rows exist, and deletes them before the store renames
    // its copies into the image folder.
    void reached(StoreStep step) override
    {
        if (step != StoreStep::Committed || ids.isEmpty())
            return;
        // A connection of its own, apart from the store's, as another program would open.
        db::Database work = catalogue::openWorkDb();
        mainwin::DeletePhotos(work, std::exchange(ids, {}));
    }
};

// A real file layer that, after its first copy, lets something else run
// while the store waits: a start-up, another program's store.
class RunningMeanwhile : public StoreFileLayer {
public:
    // Work to run once, at the first Copied step, while the store waits.
    std::function<void()> meanwhile;
    void reached(StoreStep step) override
    {
        // std::exchange moves the callable out and empties the field before calling it, so a
        // reached call made while it runs, or a later Copied step, finds nothing left to run.
        if (step == StoreStep::Copied && meanwhile)
            std::exchange(meanwhile, {})();
    }
};

// The columns of one tblPhotos row as QVariant, so that a NULL column stays apart from empty text;
// all stay null when the number has no row.
struct PhotoRow {
    QVariant imageType, title, description, madeBy, createDate, lastModifyDate;
};

}  // namespace

// Runs each case against the shared program folder; every check reads the catalogue and folders
// directly rather than through the window.
class tst_storephotos : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    // Folder of source pictures, new for each case; init makes it and cleanup deletes it with
    // whatever the store left in it.
    std::unique_ptr<QTemporaryDir> src;

    // Writes a 16×12 picture in the given format under src and returns its path; the format need
    // not match the extension, as c.jpg holding BMP data and p.j-g holding JPG data show, and
    // qFatal stops the whole run, since no case can go on without its files.
    QString makePicture(const QString &name, const char *format = "JPG")
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writePicture(path, 16, 12, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A text file no image reader decodes, under any name; such a file is stored as a "jpg" record
    // without an image file.
    QString makeJunk(const QString &name)
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writeFile(path, "this is no picture at all"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Takes a photo number through gMainDb with only the id set, so that the store's numbering
    // starts after it, for example 41 makes the next number 42.
    static void addPhotoRow(qint64 id)
    {
        db::Database d(gMainDb);
        fixture::addPhoto(d, {.id = id});
    }
    // Ordered by PhotoID so the lists compare in a fixed order.
    static QList<qint64> photoIds()
    {
        db::Database d = catalogue::openWorkDb();
        db::Statement s = d.prepare(QStringLiteral("SELECT PhotoID FROM tblPhotos ORDER BY PhotoID"));
        QList<qint64> ids;
        while (s.step())
            ids << s.value(0).toLongLong();
        return ids;
    }
    // Reads one row through a fresh work connection; a missing number gives the all-null PhotoRow.
    static PhotoRow photo(qint64 id)
    {
        db::Database d = catalogue::openWorkDb();
        db::Statement s = d.prepare(QStringLiteral("SELECT ImageType, Title, Description, MadeBy, CreateDate,"
                                                   " LastModifyDate FROM tblPhotos WHERE PhotoID = ?"));
        s.bind(1, id);
        PhotoRow r;
        if (s.step())
            r = {s.value(0), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5)};
        return r;
    }
    // The IDNo codes linked to one photo, one string per link row.
    static QStringList links(qint64 id)
    {
        db::Database d = catalogue::openWorkDb();
        db::Statement s = d.prepare(QStringLiteral("SELECT IDNo FROM tblPhotoLinks WHERE PhotoID = ?"));
        s.bind(1, id);
        QStringList out;
        while (s.step())
            out << s.value(0).toString();
        return out;
    }
    // The folder and its ancestors, as rows of the catalogue (kept if there).
    static void addFolderPath(const QString &code)
    {
        // For depth d from 1 to CodeDepth(code), puts the first 4·d characters into tblLevel<d>
        // under the name 'F'; for "00030012" that is "0003" in tblLevel1 at d = 1 and "00030012"
        // in tblLevel2 at d = 2.
        db::Database d(gMainDb);
        for (int depth = 1; depth <= CodeDepth(code); ++depth)
            d.execute(QStringLiteral("INSERT OR IGNORE INTO tblLevel%1 (IDNo, FolderName) VALUES (?, 'F')").arg(depth),
                      {code.left(4 * depth)});
    }
    // Counts links of all photos, so it also catches a link left behind by a number that was taken
    // back.
    static int linkCount()
    {
        return catalogue::openWorkDb().scalar(QStringLiteral("SELECT count(*) FROM tblPhotoLinks")).toInt();
    }
    // File names only, sorted by name, so they compare directly with sorted lists such as
    // {"1.jpg", "2.jpg"}.
    static QStringList imageFiles() { return QDir(gImagesDir).entryList(QDir::Files, QDir::Name); }
    // Hidden files are listed too, so an empty list means no journal or copy of any store is left.
    static QStringList scratchFiles()
    {
        return QDir(catalogue::storeScratchFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Runs the store helper program on the files; returns it finished.
    static std::unique_ptr<QProcess> startHelper(const QString &stop, const QStringList &files)
    {
        // Starts the helper as a second program on the same catalogue and folders; callers wait
        // for it and read its exit status, exit code and output.
        auto p = std::make_unique<QProcess>();
        // The helper program lies next to this test program.
        p->setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tst_storehelper")));
        // Arguments in order: catalogue file, absolute image folder, absolute thumbnail folder,
        // stop word, then the source files; "none" lets the store run through, while words such as
        // "copied:1" or "renamed:2" make the cases expect a crash exit.
        QStringList args{gTmpDb, QDir(gImagesDir).absolutePath(), QDir(gThumbsDir).absolutePath(), stop};
        p->setArguments(args + files);
        p->start();
        return p;
    }

private slots:
    // One program folder serves every case; cases that call startUp again run its start-up work on
    // the same folder.
    void initTestCase()
    {
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
    }
    // Drops the program folder after the last case.
    void cleanupTestCase() { pf.reset(); }

    // Every case starts from an empty catalogue and a fresh source folder.
    void init()
    {
        // The catalogue outlives each case, so it is emptied here rather than made new.
        fixture::clearCatalogue();
        src = std::make_unique<QTemporaryDir>();
        // A source folder that could not be made would fail every later step of the case.
        QVERIFY(src->isValid());
    }
    // Deletes the source folder and every file still in it.
    void cleanup() { src.reset(); }

    // Numbers follow the order of r.sources and begin after the highest existing number: with 41
    // taken, a, c and d get 42, 43 and 44, and b, which is not in the request, gets none.
    void numbersCountUpInListOrder()
    {
        addPhotoRow(41);
        // The list shows a, b, c, d; b is not selected.
        const QString a = makePicture(QStringLiteral("a.jpg"));
        makePicture(QStringLiteral("b.jpg"));
        const QString c = makePicture(QStringLiteral("c.bmp"), "BMP");
        const QString d = makePicture(QStringLiteral("d.png"), "PNG");

        // Only title is set; folder and the other texts keep their defaults.
        StoreRequest r;
        r.sources = {a, c, d};
        r.title = QStringLiteral("Beach");
        const StoreResult res = StorePhotos(r);

        QVERIFY(res.failures.isEmpty());
        // firstId is the first number handed out, the same as storedIds' first entry.
        QCOMPARE(res.firstId, 42);
        QCOMPARE(res.storedIds, (QList<qint64>{42, 43, 44}));
        QCOMPARE(photoIds(), (QList<qint64>{41, 42, 43, 44}));
        // ImageType comes from the source's extension, "bmp" for c.bmp.
        QCOMPARE(photo(43).imageType.toString(), QStringLiteral("bmp"));
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("42.jpg"), QStringLiteral("43.bmp"), QStringLiteral("44.png")}));
        // The image folder holds an exact byte copy of the source.
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("43.bmp"))), fixture::readFile(c));
        QVERIFY(QFileInfo::exists(a));  // not removed unless asked
    }

    // Link codes are 40 characters, ten levels of four; a code that ends in a "0000" level links
    // to its parent padded with zeros, and the root does as well.
    void linkCodeOfSelectedFolder_data()
    {
        QTest::addColumn<QString>("folderCode");
        QTest::addColumn<QString>("linkCode");
        // All zeros is the link of the root and of the root's unorganized folder.
        const QString zeros(40, QLatin1Char('0'));
        QTest::newRow("root") << "" << zeros;
        QTest::newRow("root's unorganized") << "0000" << zeros;
        QTest::newRow("folder") << "0003" << QStringLiteral("0003") + QString(36, QLatin1Char('0'));
        QTest::newRow("sub-folder") << "00030012" << QStringLiteral("00030012") + QString(32, QLatin1Char('0'));
        // "00030000" drops its last level and pads: "0003" followed by 36 zeros.
        QTest::newRow("unorganized of a folder") << "00030000" << QStringLiteral("0003") + QString(36, QLatin1Char('0'));
        const QString deepest = QStringLiteral("0001").repeated(10);
        // Ten levels of "0001" fill all 40 characters, so nothing is padded.
        QTest::newRow("tenth level") << deepest << deepest;
    }
    // Every file of one store gets the same single link to the chosen folder.
    void linkCodeOfSelectedFolder()
    {
        QFETCH(QString, folderCode);
        QFETCH(QString, linkCode);
        // The folder's rows must exist, or the store would find its target gone.
        addFolderPath(folderCode);
        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("p.jpg")), makePicture(QStringLiteral("q.jpg"))};
        // The folder as the window showed it, built by the fixture from the code.
        r.folder = fixture::seenFolder(folderCode);
        const StoreResult res = StorePhotos(r);
        QCOMPARE(res.storedIds.size(), 2);
        QCOMPARE(links(res.storedIds[0]), QStringList{linkCode});
        QCOMPARE(links(res.storedIds[1]), QStringList{linkCode});
    }

    // Covers case of the extension, empty texts, quoting of apostrophes and blanks, and non-ASCII
    // names and texts.
    void fieldsOfTheRecord_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("madeBy");
        QTest::addColumn<QString>("imageType");
        // The extension keeps its case, so "IMG.JPG" gives ImageType "JPG" and the image file
        // "1.JPG".
        QTest::newRow("upper-case extension") << "IMG.JPG" << "T" << "D" << "M" << "JPG";
        QTest::newRow("empty texts") << "x.jpg" << "" << "" << "" << "jpg";
        QTest::newRow("blanks and apostrophes") << "Tom's beach day.jpg" << "O'Brien's" << "it's" << "D'Arcy"
                                                << "jpg";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Ærøskøbing Straße.jpg")
                                   << QString::fromUtf8("Ærø") << QString::fromUtf8("Größe") << QString::fromUtf8("Zoë")
                                   << "jpg";
    }
    // Stores one file with all texts set and removal asked, then reads the row, the dates and the
    // files back.
    void fieldsOfTheRecord()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, madeBy);
        QFETCH(QString, imageType);

        const QString path = makePicture(fileName);
        // 640 milliseconds past the second, to check that the stored dates hold whole seconds.
        const QDateTime when(QDate(2019, 7, 14), QTime(9, 30, 15, 640));
        QVERIFY(fixture::setModified(path, when));
        StoreRequest r;
        r.sources = {path};
        r.title = title;
        r.description = description;
        r.madeBy = madeBy;
        // The store must delete the source once it is stored, which the last check proves.
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);
        QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));

        const PhotoRow row = photo(1);
        QCOMPARE(row.imageType.toString(), imageType);
        // An empty text is stored as NULL, not as an empty string.
        const auto nullOr = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        QCOMPARE(row.title, nullOr(title));
        QCOMPARE(row.description, nullOr(description));
        QCOMPARE(row.madeBy, nullOr(madeBy));
        // Both dates come from the source's modification time, cut to 09:30:15.
        const QDateTime whole(QDate(2019, 7, 14), QTime(9, 30, 15));
        QCOMPARE(db::fromDbDate(row.createDate), whole);
        QCOMPARE(db::fromDbDate(row.lastModifyDate), whole);
        // The image file is named by the number, a dot and the ImageType exactly, case included.
        QVERIFY(QFileInfo::exists(QDir(gImagesDir).filePath(QStringLiteral("1.") + imageType)));
        QVERIFY(!QFileInfo::exists(path));  // removed after storing
    }

    // A file that reads but decodes as no picture still gets a row, typed "jpg", and a link, but
    // no image file.
    void unreadableFileIsStoredAsJpgWithoutImage()
    {
        const QString junk = makeJunk(QStringLiteral("notes.bmp"));
        // An image left behind by an earlier photo of the same number.
        QFile::copy(makePicture(QStringLiteral("old.jpg")), QDir(gImagesDir).filePath(QStringLiteral("1.jpg")));

        StoreRequest r;
        r.sources = {junk};
        r.removeAfterStored = true;
        // removeAfterStored is asked, yet the file is kept because it was never copied.
        const StoreResult res = StorePhotos(r);

        QVERIFY(res.failures.isEmpty());
        QCOMPARE(photo(1).imageType.toString(), QStringLiteral("jpg"));
        QCOMPARE(links(1).size(), 1);
        // Empty even of the planted 1.jpg: the leftover image of the reused number 1 is removed.
        QVERIFY(imageFiles().isEmpty());
        QVERIFY(QFileInfo::exists(junk));  // not copied, so never deleted
    }

    // A stored number loses any thumbnail left by an earlier photo of that number; the thumbnail
    // of a number not stored stays.
    void leftoverThumbnailOfReusedNumberIsDeleted()
    {
        // ThumbFilePath gives where the thumbnail of a number lives.
        const QString thumb = ThumbFilePath(1);
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(thumb, "BMP"));
        const QString unrelated = ThumbFilePath(2);
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(unrelated, "BMP"));

        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("a.jpg"))};
        QCOMPARE(StorePhotos(r).storedIds, QList<qint64>{1});
        QVERIFY(!QFileInfo::exists(thumb));
        QVERIFY(QFileInfo::exists(unrelated));
    }

    // A file whose copy fails takes no number, so the files after it move up: c gets 2, not 3.
    void failedCopyStoresNothingForThatFile()
    {
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        const QString c = makePicture(QStringLiteral("c.jpg"), "BMP");
        // c is read before the store, which deletes it afterwards.
        const QByteArray cBytes = fixture::readFile(c);
        FailingCopy layer;
        layer.failNames = {QStringLiteral("b.jpg")};

        StoreRequest r;
        r.sources = {a, b, c};
        r.removeAfterStored = true;
        // The store uses the failing layer for every file operation.
        const StoreResult res = StorePhotos(r, layer);

        QCOMPARE(res.storedIds, (QList<qint64>{1, 2}));
        QCOMPARE(photoIds(), (QList<qint64>{1, 2}));
        QCOMPARE(linkCount(), 2);
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
        // c holds BMP data but is named c.jpg, so its copy is 2.jpg: the name follows the
        // extension, not the content.
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("2.jpg"))), cBytes);
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(QFileInfo::exists(b));  // kept: it was not stored
        QVERIFY(!QFileInfo::exists(c));
        QCOMPARE(res.failures.size(), 1);
        QCOMPARE(res.failures[0].source, b);
        // The failure text gives the path with the platform's separators.
        QVERIFY(StoreFailureText(res).contains(QDir::toNativeSeparators(b)));
        QVERIFY(StoreFailureText(res).contains(QStringLiteral("No space left on device")));
    }

    // A store that runs out of room names the system's reason for the file
    // (not a generic "Input/output error") and leaves no copy behind.
    void fullDiskGivesTheReason()
    {
        // The second write replaces the small picture with a 600×600 BMP, made to be larger than
        // the 256 KiB limit below.
        const QString big = makePicture(QStringLiteral("big.bmp"), "BMP");
        QVERIFY(fixture::writePicture(big, 600, 600, "BMP"));
        StoreRequest r;
        r.sources = {big};
        StoreResult res;
        {
            // The limit holds only inside this block, so the checks and cleanup that follow can
            // write freely.
            fixture::FileSizeLimit limit(256 * 1024);
            res = StorePhotos(r);
        }
        QCOMPARE(res.failures.size(), 1);
        // The reason is strerror(EFBIG), the system's text for a file too large, inside the
        // store's own sentence.
        QCOMPARE(res.failures[0].reason, QStringLiteral("it could not be copied to the image folder (%1)")
                                             .arg(QString::fromLocal8Bit(std::strerror(EFBIG))));
        QVERIFY(photoIds().isEmpty());
        QVERIFY(imageFiles().isEmpty());
        // No partial copy is left in the scratch folder either.
        QVERIFY(scratchFiles().isEmpty());
    }

    // A row the engine refuses takes back its number and its copy.
    void failedRowStoresNothingForThatFile()
    {
        // A title longer than the field: the record is refused by the engine.
        const QString a = makePicture(QStringLiteral("a.jpg"));
        StoreRequest r;
        r.sources = {a};
        // 61 characters, one more than the field holds according to the comment below.
        r.title = QString(61, QLatin1Char('x'));
        // Removal is asked but the source stays, because nothing was stored.
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.failures.size(), 1);
        QVERIFY(res.storedIds.isEmpty());
        QVERIFY(photoIds().isEmpty());
        QCOMPARE(linkCount(), 0);
        QVERIFY(imageFiles().isEmpty());
        QVERIFY(QFileInfo::exists(a));
    }

    // Only the failed file is taken back; a.jpg is stored as 1 and removed, while b.jpg keeps no
    // number, no row, no link and no 2.jpg.
    void failedLinkTakesBackOnlyThatFilesRecord()
    {
        // A stale link already holds the second number: the second file's
        // photo row is written, its link is refused, and both must go while
        // the first file stays stored.
        {
            // Opened in its own block so that this connection is closed before the store starts.
            db::Database d = catalogue::openWorkDb();
            d.execute(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, 2)"),
                      {QString(40, QLatin1Char('0'))});
        }
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        StoreRequest r;
        r.sources = {a, b};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.storedIds, QList<qint64>{1});
        QCOMPARE(photoIds(), QList<qint64>{1});
        QCOMPARE(links(1).size(), 1);
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(res.failures.size(), 1);
        QCOMPARE(res.failures[0].source, b);
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(QFileInfo::exists(b));
    }

    // Each row gives a name whose extension the store refuses, though its content is a real JPG
    // picture.
    void badExtensionsAreRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("second dot") << "x.y.jpg";
        // Four letters are too many, so "jpeg" is refused.
        QTest::newRow("four letters") << "photo.jpeg";
        QTest::newRow("not a letter") << "p.j-g";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("p.jpé");
        QTest::newRow("no extension") << "photo";
    }
    void badExtensionsAreRefused()
    {
        QFETCH(QString, fileName);
        // JPG data under the bad name, so only the name can cause the refusal.
        const QString bad = makePicture(fileName, "JPG");
        const QString good = makePicture(QStringLiteral("good.jpg"));
        StoreRequest r;
        r.sources = {bad, good};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        // good.jpg comes after the refused file in the list and still gets number 1.
        QCOMPARE(res.storedIds, QList<qint64>{1});  // the refused file used no number
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(res.failures.size(), 1);
        // The failure text quotes the refused file's name.
        QVERIFY(StoreFailureText(res).contains(fileName));
        // A refused source is never deleted, even with removeAfterStored.
        QVERIFY(QFileInfo::exists(bad));
    }

    // Sources that lie in the image or thumbnail folder are stored as copies but never removed,
    // even when removal is asked.
    void sourceInCatalogueFoldersIsNeverRemoved()
    {
        // Number 1 is taken, so the two sources get 2 and 3.
        addPhotoRow(1);
        const QString inImages = QDir(gImagesDir).filePath(QStringLiteral("1.jpg"));
        QVERIFY(QFile::copy(makePicture(QStringLiteral("a.jpg")), inImages));
        // A thumbnail-folder file of a number that has no row.
        const QString inThumbs = QDir(gThumbsDir).filePath(QStringLiteral("9t.bmp"));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(inThumbs, "BMP"));

        StoreRequest r;
        r.sources = {inImages, inThumbs};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.storedIds, (QList<qint64>{2, 3}));
        QVERIFY(QFileInfo::exists(inImages));
        QVERIFY(QFileInfo::exists(inThumbs));
        // The new 2.jpg is a byte copy of the existing 1.jpg, which stays in place.
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("2.jpg"))), fixture::readFile(inImages));
    }

    // A store killed at any step: after the next start (or the next Save)
    // the image folder holds exactly the files of the catalogue's records,
    // and a record has its file.
    void killedStoreLeavesNothingBehind_data()
    {
        // stop is the helper's step and count at which it dies, committed whether that was after
        // the commit, and finishBySave whether a new store rather than a start-up cleans up.
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<bool>("finishBySave");
        // What another program changes in the records before they are
        // finished: "texts" as the form view and the change check do, "dates"
        // what no command of the program changes.
        QTest::addColumn<QString>("edit");
        // Rows alternate between start-up and a new store, so each kind of cleanup meets crashes
        // both before and after the commit.
        QTest::newRow("first copy") << "copied:1" << false << false << "";
        QTest::newRow("last copy") << "copied:3" << false << true << "";
        QTest::newRow("rows written") << "rows:1" << false << false << "";
        QTest::newRow("journal written") << "journal:1" << false << true << "";
        QTest::newRow("committed") << "committed:1" << true << false << "";
        QTest::newRow("first rename") << "renamed:1" << true << true << "";
        QTest::newRow("second rename") << "renamed:2" << true << false << "";
        QTest::newRow("committed, texts edited") << "committed:1" << true << false << "texts";
        QTest::newRow("first rename, texts edited") << "renamed:1" << true << true << "texts";
        QTest::newRow("committed, dates changed") << "committed:1" << true << false << "dates";
    }
    // Kills a store of four files at a given step, optionally has another program edit the rows,
    // then lets a start-up or a new store finish or undo the killed one.
    void killedStoreLeavesNothingBehind()
    {
        QFETCH(QString, stop);
        QFETCH(bool, committed);
        QFETCH(bool, finishBySave);
        QFETCH(QString, edit);
        // Four sources in the order a, b, junk, c, so that after a commit the numbers are 1, 2, 3
        // (junk) and 4 (c).
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        const QString c = makePicture(QStringLiteral("c.bmp"), "BMP");
        const QString junk = makeJunk(QStringLiteral("notes.jpg"));
        // A thumbnail left by an earlier photo of number 2.
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(ThumbFilePath(2), "BMP"));

        // The helper is told the stop word and the four sources in that order.
        auto p = startHelper(stop, {a, b, junk, c});
        QVERIFY(p->waitForFinished(30000));
        // A crash exit shows the helper really died at the stop rather than finishing.
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        QVERIFY(!scratchFiles().isEmpty());  // the killed store left its journal and copies
        // The edits hit every row, and the expectations below do not depend on edit, so the
        // cleanup must finish the photos whatever those columns now hold.
        if (edit == QLatin1String("texts"))
            db::Database(gMainDb).exec(QStringLiteral(
                "UPDATE tblPhotos SET Title = 'edited', Description = 'by another program', MadeBy = NULL,"
                " LastModifyDate = '2030-01-02 03:04:05'"));
        else if (edit == QLatin1String("dates"))
            db::Database(gMainDb).exec(QStringLiteral(
                "UPDATE tblPhotos SET CreateDate = '2001-01-01 00:00:00', LastModifyDate = '2001-01-01 00:00:00'"));

        QString next;
        // A new store of next.jpg cleans up first; its number is 5 after a committed store of
        // four, or 1 once the uncommitted rows are gone.
        if (finishBySave) {
            StoreRequest r;
            r.sources = {makePicture(QStringLiteral("next.jpg"))};
            const StoreResult res = StorePhotos(r);
            QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));
            QCOMPARE(res.storedIds, QList<qint64>{committed ? 5 : 1});
            next = committed ? QStringLiteral("5.jpg") : QStringLiteral("1.jpg");
        } else {
            // Otherwise a start-up alone must do the cleanup.
            QVERIFY(pf->startUp());
        }

        // Either way, no journal or copy of the killed store is left.
        QVERIFY(scratchFiles().isEmpty());
        QStringList expected;
        if (committed) {
            // Only the first four, since a Save adds number 5.
            QCOMPARE(photoIds().mid(0, 4), (QList<qint64>{1, 2, 3, 4}));
            QCOMPARE(photo(3).imageType.toString(), QStringLiteral("jpg"));  // the junk: a record, no image
            expected = QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("4.bmp")};
            QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("4.bmp"))), fixture::readFile(c));
            // The thumbnail left for number 2 is removed once the killed store's photos are
            // finished.
            QVERIFY(!QFileInfo::exists(ThumbFilePath(2)));
        } else {
            // Nothing of an uncommitted store remains; only the Save's own photo, if any.
            QCOMPARE(photoIds().size(), finishBySave ? 1 : 0);
            QCOMPARE(linkCount(), finishBySave ? 1 : 0);
        }
        if (!next.isEmpty())
            expected << next;
        // Sorted like imageFiles.
        expected.sort();
        QCOMPARE(imageFiles(), expected);
        // The killed store must not have deleted any source, at whatever step it died.
        for (const QString &f : {a, b, c, junk})
            QVERIFY(QFileInfo::exists(f));
    }

    // A store killed before its commit whose numbers another program took
    // meanwhile, with pictures of their own: those stay as they are.
    void numbersTakenAfterAKilledStoreKeepTheirFiles()
    {
        // Dies at its journal, before the commit, so number 1 is not yet the killed store's.
        auto p = startHelper(QStringLiteral("journal:1"), {makePicture(QStringLiteral("a.jpg"))});
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        addPhotoRow(1);
        // This program takes number 1 meanwhile, with an image file of its own at the path the
        // killed store would have used.
        QVERIFY(fixture::writeFile(ImageFilePath(1, QStringLiteral("jpg")), "the other program's"));
        QVERIFY(pf->startUp());
        // Start-up must tell this file from the killed store's copy and leave it byte for byte.
        QCOMPARE(fixture::readFile(ImageFilePath(1, QStringLiteral("jpg"))), QByteArray("the other program's"));
        QVERIFY(scratchFiles().isEmpty());
    }

    // Another program deletes photos of a store after its commit and before
    // its copies take their names: no picture of a deleted photo stays.
    void photosDeletedBeforeTheirRenamesLeaveNoFiles()
    {
        // Photos 1 and 3 are deleted at the commit, before any copy is renamed.
        DeletingAfterCommit layer;
        layer.ids = {1, 3};
        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("a.jpg")), makePicture(QStringLiteral("b.jpg")),
                     makePicture(QStringLiteral("c.bmp"), "BMP")};
        // The result is not used; only the catalogue and folders are checked.
        StorePhotos(r, layer);
        QVERIFY(layer.ids.isEmpty());  // the other program did delete them
        // Only 2 is left, and only its copy takes its name; the copies of 1 and 3 (a jpg and a
        // bmp) must not appear.
        QCOMPARE(photoIds(), QList<qint64>{2});
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("2.jpg")});
        QVERIFY(scratchFiles().isEmpty());
    }

    // A store killed after renaming copies whose records another program
    // deleted meanwhile (before the renames, so that its delete found no
    // file): the next start removes those pictures and keeps the others.
    void killedStoreOfPhotosDeletedMeanwhileLeavesNoFiles()
    {
        // Dies after renaming two copies, so 1.jpg and 2.jpg are in place while 3's copy is not.
        auto p = startHelper(QStringLiteral("renamed:2"),
                             {makePicture(QStringLiteral("a.jpg")), makePicture(QStringLiteral("b.jpg")),
                              makePicture(QStringLiteral("c.bmp"), "BMP")});
        QVERIFY(p->waitForFinished(30000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
        // Deletes rows 1 and 3 directly in SQL, as another program would, so no delete command
        // removes 1.jpg.
        db::Database(gMainDb).exec(QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID IN (1, 3);"
                                                  " DELETE FROM tblPhotos WHERE PhotoID IN (1, 3)"));
        // Start-up, reading the killed store's journal, must remove 1.jpg, leave nothing of 3 and
        // keep 2.jpg.
        QVERIFY(pf->startUp());
        QCOMPARE(photoIds(), QList<qint64>{2});
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("2.jpg")});
        QVERIFY(scratchFiles().isEmpty());
    }

    // What the program did not make in its scratch folder is left where it
    // is: start-up neither waits on it nor reads it without end, and a store
    // still works.
    void foreignScratchFilesAreLeftAlone_data()
    {
        // kind says what the planted entry is; name gives it a journal or copy name of the form
        // the store uses, so only its kind makes it foreign.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("journal linked to a FIFO") << "fifo link" << "0123456789abcdef.store";
        QTest::newRow("journal linked to /dev/zero") << "zero link" << "0123456789abcdef.delete";
        QTest::newRow("journal that is a FIFO") << "fifo" << "0123456789abcdef.store";
        QTest::newRow("journal larger than any journal") << "huge" << "0123456789abcdef.delete";
        // A link to a file of the user's under a copy's name.
        QTest::newRow("copy linked to a file of the user's") << "file link" << "0123456789abcdef-0.part";
    }
    void foreignScratchFilesAreLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        // The scratch folder is part of the program folder and outlives the case, so it may
        // already exist.
        const QDir scratch(catalogue::storeScratchFolder());
        QVERIFY(QDir().mkpath(scratch.path()));
        const QString path = scratch.filePath(name);
        // Removes the planted entry when the case ends, even on a failed check, so that it cannot
        // reach later cases.
        const auto removeIt = qScopeGuard([&] { QFile::remove(path); });
        const QString users = QDir(src->path()).filePath(QStringLiteral("user.txt"));
        QVERIFY(fixture::writeFile(users, "the user's"));
        // Only the FIFO kinds create this pipe.
        const QString fifo = QDir(src->path()).filePath(QStringLiteral("pipe"));
        if (kind == QLatin1String("fifo link")) {
            // Opening a FIFO for reading waits for a writer, so a start-up that opened it would
            // hang.
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, path));
        } else if (kind == QLatin1String("zero link")) {
            // Reading /dev/zero never reaches an end.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("huge")) {
            QFile f(path);  // sparse: no room taken
            // 257 << 20 is 269,484,032 bytes.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(qint64(257) << 20));
        } else {
            QVERIFY(QFile::link(users, path));
        }
        // isSymLink counts the link itself, since QFileInfo::exists follows links and depends on
        // what the link points to.
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));

        // Start-up must return, and a store after it must still succeed with number 1.
        QVERIFY(pf->startUp());
        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("a.jpg"))};
        const StoreResult res = StorePhotos(r);
        QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));
        QCOMPARE(res.storedIds, QList<qint64>{1});

        // The planted entry alone is left, whatever it is: System lists FIFOs and links, and
        // neither start-up nor the store left any file of its own.
        QCOMPARE(scratch.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
        // A file reached through the planted link is unchanged.
        QCOMPARE(fixture::readFile(users), QByteArray("the user's"));
    }

    // Files in the scratch folder whose names read as patterns name no
    // store: a start-up or another program's store while a store runs
    // leaves its copies alone (and the files too), and every picture of
    // the store is put in place.
    void patternNamesTouchNoRunningStore_data()
    {
        // Each name holds glob characters; each is tried against a start-up and against another
        // program's store.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byStartUp");
        for (const char *name : {"*.store", "*.delete", "[0-9a-f]*.delete", "[0123456789abcdef]*.delete"}) {
            QTest::addRow("%s, start-up", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s, another program's store", name) << QString::fromLatin1(name) << false;
        }
    }
    void patternNamesTouchNoRunningStore()
    {
        QFETCH(QString, name);
        QFETCH(bool, byStartUp);
        // Made here because the file is planted before any store has run.
        const QDir scratch(catalogue::storeScratchFolder());
        QVERIFY(QDir().mkpath(scratch.path()));
        const QString planted = scratch.filePath(name);
        // Removes the planted file at the end of the case even when a check fails.
        const auto removeIt = qScopeGuard([&] { QFile::remove(planted); });
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.bmp"), "BMP");
        const QString other = makePicture(QStringLiteral("other.jpg"));

        // Set only when the work in between really ran and succeeded.
        bool ranMeanwhile = false;
        RunningMeanwhile layer;
        // Runs while the store waits at its first copy: plants the file, then runs a start-up or a
        // second store through the helper.
        layer.meanwhile = [&] {
            // If the file cannot be planted, ranMeanwhile stays false and the case fails below.
            if (!fixture::writeFile(planted, ""))
                return;
            if (byStartUp) {
                ranMeanwhile = pf->startUp();
                return;
            }
            // "none" lets the helper's store run to its end.
            auto p = startHelper(QStringLiteral("none"), {other});
            // A normal exit with code 0 means the helper's store succeeded.
            ranMeanwhile = p->waitForFinished(30000) && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        };
        StoreRequest r;
        r.sources = {a, b};
        const StoreResult res = StorePhotos(r, layer);
        QVERIFY(ranMeanwhile);
        QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));
        // The helper's store takes number 1 while this store waits after its first copy, so this
        // store gets 2 and 3; a start-up takes no number.
        const qint64 first = byStartUp ? 1 : 2;
        QCOMPARE(res.storedIds, (QList<qint64>{first, first + 1}));
        // Both pictures of the waiting store reach their places with the right bytes.
        QCOMPARE(fixture::readFile(ImageFilePath(first, QStringLiteral("jpg"))), fixture::readFile(a));
        QCOMPARE(fixture::readFile(ImageFilePath(first + 1, QStringLiteral("bmp"))), fixture::readFile(b));
        // Three images when the helper stored other.jpg as well.
        QCOMPARE(imageFiles().size(), byStartUp ? 2 : 3);
        // The planted file stays, and no journal or copy of either store is left.
        QCOMPARE(scratchFiles(), QStringList{name});
    }

    // A journal names the computer of its writer.  Another computer's
    // journal is left alone with its copies while it may still be written,
    // empty or not (that computer's locks may not reach this one), and is
    // finished once it and its copies are a day old, like the temporary
    // copies of another computer.  This computer's, and one of older runs that names no
    // computer, are finished as soon as no one holds them.
    void journalOfAnotherComputer_data()
    {
        QTest::addColumn<QString>("computer");  // "" for older runs' journals
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("hoursOld");
        QTest::addColumn<int>("copyHoursOld");  // the second copy's age
        // Whether the files must survive both a start-up and the store that follows it.
        QTest::addColumn<bool>("kept");
        // This computer's name in the form used inside file names; elsewhere picks whichever of
        // two fixed names differs from it, so it is never this computer.
        const QString here = FileNameSafeComputerName(QSysInfo::machineHostName());
        const QString elsewhere = FileNameSafeComputerName(here == QLatin1String("studio2") ? "studio3" : "studio2");
        QTest::newRow("another computer's store, fresh") << elsewhere << ".store" << 0 << 0 << true;
        QTest::newRow("another computer's store, an hour old") << elsewhere << ".store" << 1 << 1 << true;
        // 25 hours, with both copies as old, is past a day, so the store is finished and its files
        // removed.
        QTest::newRow("another computer's store, a day old") << elsewhere << ".store" << 25 << 25 << false;
        // A copy younger than a day keeps the whole store, even though its journal is a day old.
        QTest::newRow("another computer's store, a day old, a copy fresh") << elsewhere << ".store" << 25 << 0
                                                                          << true;
        QTest::newRow("another computer's delete, fresh") << elsewhere << ".delete" << 0 << 0 << true;
        QTest::newRow("another computer's delete, a day old") << elsewhere << ".delete" << 25 << 25 << false;
        // This computer's journals are finished whatever their age, once no one holds them.
        QTest::newRow("this computer's store, no one holds it") << here << ".store" << 0 << 0 << false;
        QTest::newRow("this computer's delete, no one holds it") << here << ".delete" << 0 << 0 << false;
        // An empty computer part gives the name form of older runs.
        QTest::newRow("an older run's store, no one holds it") << "" << ".store" << 0 << 0 << false;
    }
    void journalOfAnotherComputer()
    {
        QFETCH(QString, computer);
        QFETCH(QString, suffix);
        QFETCH(int, hoursOld);
        QFETCH(int, copyHoursOld);
        QFETCH(bool, kept);
        const QDir scratch(catalogue::storeScratchFolder());
        QVERIFY(QDir().mkpath(scratch.path()));
        // The journal's name is the token and suffix, and copies are named the token plus
        // "-0.part" and "-1.part"; a computer name follows the hex digits after a dash.
        const QString token = QStringLiteral("0123456789abcdef") + (computer.isEmpty() ? "" : "-" + computer);
        // Empty, as a running store's journal is until its commit.
        QStringList names{token + suffix};
        // Only a .store journal comes with copies; a .delete journal is planted alone.
        if (suffix == QLatin1String(".store"))
            names << token + "-0.part" << token + "-1.part";
        for (const QString &n : names) {
            // The second copy takes copyHoursOld, every other file hoursOld.
            const int hours = n.endsWith(QLatin1String("-1.part")) ? copyHoursOld : hoursOld;
            // One minute more than the full hours, so no age falls exactly on an hour boundary; 0
            // hours means a minute old.
            const QDateTime when = QDateTime::currentDateTime().addSecs(-3600 * hours - 60);
            // The journal is empty and each copy holds the text "copy".
            QVERIFY(fixture::writeFile(scratch.filePath(n), n.endsWith(suffix) ? "" : "copy"));
            QVERIFY(fixture::setModified(scratch.filePath(n), when));
        }
        // Sorted to compare with scratchFiles, which lists by name.
        names.sort();
        // Deletes the kept files after the case, even when a check fails.
        const auto removeThem = qScopeGuard([&] {
            for (const QString &n : names)
                QFile::remove(scratch.filePath(n));
        });

        QVERIFY(pf->startUp());
        // Kept files must all be present after start-up; the others must all be gone.
        QCOMPARE(scratchFiles(), kept ? names : QStringList());
        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("a.jpg"))};
        const StoreResult res = StorePhotos(r);  // another program's store alike
        QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));
        // The store must leave the same files as the start-up did.
        QCOMPARE(scratchFiles(), kept ? names : QStringList());
    }

    // A scratch folder that is a link (here to a folder of the user's) is
    // never read, cleaned or written: start-up leaves the files there, a
    // store and a delete refuse with a message and change nothing.
    void linkedScratchFolderIsLeftAlone()
    {
        // The real scratch folder is removed so that a link can take its place.
        const QString scratch = catalogue::storeScratchFolder();
        QVERIFY(QDir(scratch).removeRecursively());
        const QString users = QDir(src->path()).filePath(QStringLiteral("users"));
        QVERIFY(QDir().mkpath(users));
        // Names that look like the program's own journals, copies and temporary files, to show
        // nothing in the linked folder is touched.
        QStringList names{QStringLiteral("movie.mkv.part"), QStringLiteral("meeting.delete"),
                          QStringLiteral("app.store"), QStringLiteral("0123456789abcdef-0.part"),
                          QStringLiteral("0123456789abcdef.new")};
        names.sort();
        for (const QString &n : names)
            QVERIFY(fixture::writeFile(QDir(users).filePath(n), "the user's"));
        // Two days old, so an age rule for temporary copies would apply to it if the folder were
        // read.
        QVERIFY(fixture::setModified(QDir(users).filePath(QStringLiteral("0123456789abcdef.new")),
                                     QDateTime::currentDateTime().addDays(-2)));
        // The scratch folder's path becomes a link to the user's folder; the guard removes only
        // the link at the end.
        QVERIFY(QFile::link(users, scratch));
        const auto unlink = qScopeGuard([&] { QFile::remove(scratch); });
        // Photo 1 with its image, so the delete below has a file it could remove.
        addPhotoRow(1);
        QVERIFY(fixture::writeFile(ImageFilePath(1, QStringLiteral("jpg")), "picture"));

        // Start-up must succeed without cleaning anything in the linked folder.
        QVERIFY(pf->startUp());
        StoreRequest r;
        const QString a = makePicture(QStringLiteral("a.jpg"));
        r.sources = {a};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);
        // The store refuses before taking any number.
        QVERIFY(res.storedIds.isEmpty());
        QCOMPARE(res.failures.size(), 1);
        // The failure text mentions the link.
        QVERIFY2(StoreFailureText(res).contains(QStringLiteral("link")), qPrintable(StoreFailureText(res)));
        // The source stays although removal was asked.
        QVERIFY(QFileInfo::exists(a));
        QString deleteError;
        // DeletePhotos signals its refusal by throwing db::Error; if it returned normally,
        // deleteError stays empty and the check below fails.
        try {
            db::Database work = catalogue::openWorkDb();
            mainwin::DeletePhotos(work, {1});
        } catch (const db::Error &e) {
            deleteError = e.message();
        }
        QVERIFY2(deleteError.contains(QStringLiteral("link")), qPrintable(deleteError));

        // The refused delete left the row and its image in place.
        QCOMPARE(photoIds(), QList<qint64>{1});
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("1.jpg")});
        // The user's folder holds exactly the same names, each with unchanged content.
        QCOMPARE(QDir(users).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
        for (const QString &n : names)
            QCOMPARE(fixture::readFile(QDir(users).filePath(n)), QByteArray("the user's"));
    }

    // Several programs make the scratch folder at once: each one uses the
    // folder that the first made.
    void programsMakeTheScratchFolderAtOnce()
    {
        // Six rounds of six programs, each round starting without a scratch folder so the programs
        // race to make it.
        constexpr int rounds = 6;
        constexpr int programs = 6;
        for (int round = 0; round < rounds; ++round) {
            QVERIFY(QDir(catalogue::storeScratchFolder()).removeRecursively());
            std::vector<std::unique_ptr<QProcess>> running;
            // All six are started before any is waited for, so that they run at once.
            for (int i = 0; i < programs; ++i)
                running.push_back(startHelper(QStringLiteral("none"),
                                              {makePicture(QStringLiteral("r%1p%2.jpg").arg(round).arg(i))}));
            for (const auto &p : running) {
                QVERIFY(p->waitForFinished(30000));
                // On failure the helper's error output is shown.
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            }
        }
        // 36 photos, one per helper.
        QCOMPARE(photoIds().size(), rounds * programs);
    }

    // Two programs store into one catalogue at once: both succeed, every
    // photo gets its own number and its own file.
    void twoProgramsStoreAtOnce()
    {
        // Twelve per program, jpg for the first and bmp for the second, so the extension tells
        // which program's file an image is.
        constexpr int perProgram = 12;
        QStringList first, second;
        for (int i = 0; i < perProgram; ++i) {
            first << makePicture(QStringLiteral("a%1.jpg").arg(i));
            second << makePicture(QStringLiteral("b%1.bmp").arg(i), "BMP");
        }
        auto p1 = startHelper(QStringLiteral("none"), first);
        auto p2 = startHelper(QStringLiteral("none"), second);
        QVERIFY(p1->waitForFinished(30000));
        QVERIFY(p2->waitForFinished(30000));
        QCOMPARE(p1->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p2->exitStatus(), QProcess::NormalExit);
        QVERIFY2(p1->exitCode() == 0, p1->readAllStandardError().constData());
        QVERIFY2(p2->exitCode() == 0, p2->readAllStandardError().constData());

        QSet<qint64> ids1, ids2;
        // The helper prints each stored number on a line of its own; the empty piece after the
        // last newline is skipped.
        for (const QByteArray &line : p1->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                ids1.insert(line.toLongLong());
        for (const QByteArray &line : p2->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                ids2.insert(line.toLongLong());
        // Counted as sets, so a number printed twice would show up as too few.
        QCOMPARE(ids1.size(), perProgram);
        QCOMPARE(ids2.size(), perProgram);
        // No number went to both programs.
        QVERIFY(!ids1.intersects(ids2));
        QCOMPARE(photoIds().size(), 2 * perProgram);
        QCOMPARE(linkCount(), 2 * perProgram);
        for (const qint64 id : ids1)
            QVERIFY(QFileInfo::exists(ImageFilePath(id, QStringLiteral("jpg"))));
        for (const qint64 id : ids2)
            QVERIFY(QFileInfo::exists(ImageFilePath(id, QStringLiteral("bmp"))));
        // No image files beyond the 24 photos.
        QCOMPARE(imageFiles().size(), 2 * perProgram);
        QVERIFY(scratchFiles().isEmpty());
    }

    // Another program deletes folders while the files are being copied:
    // a store into a folder that is gone (or whose parent is) writes
    // nothing, takes no number and leaves no copy; other folders and the
    // root are not affected.
    void storeIntoAFolderDeletedMeanwhile_data()
    {
        // target is the folder stored into, deleted the folder the other program deletes during
        // the copies, gone whether the target goes with it.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("gone");
        QTest::newRow("the folder") << "0001" << "0001" << true;
        QTest::newRow("its parent") << "00010001" << "0001" << true;
        // The unorganized folder of 0001 goes when 0001 goes.
        QTest::newRow("!UNORGANIZED, with its parent") << "00010000" << "0001" << true;
        // Deleting the second-level folder takes the whole tenth-level path below it.
        QTest::newRow("the tenth level, an ancestor") << QStringLiteral("0001").repeated(10) << "00010001" << true;
        QTest::newRow("another folder") << "0002" << "0001" << false;
        QTest::newRow("the root") << "" << "0001" << false;
    }
    void storeIntoAFolderDeletedMeanwhile()
    {
        QFETCH(QString, target);
        QFETCH(QString, deleted);
        QFETCH(bool, gone);
        {
            // No rows under 0001 or 0002 remain, so addFolderPath builds exactly the paths wanted.
            db::Database d(gMainDb);
            DeleteFolderRows(d, QStringLiteral("0001"));
            DeleteFolderRows(d, QStringLiteral("0002"));
        }
        // Number 7 is taken, so a store that goes ahead gives 8 and 9.
        addPhotoRow(7);
        // The target's path plus "00010000" and "0002", so the unorganized case and the other
        // folder always exist.
        for (const QString &code : {target, QStringLiteral("00010000"), QStringLiteral("0002")})
            addFolderPath(code);
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        DeletingFolderMeanwhile layer;
        layer.folder = deleted;
        StoreRequest r;
        r.sources = {a, b};
        // The folder as the window last showed it, before the delete.
        r.folder = fixture::seenFolder(target);
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r, layer);

        QVERIFY(layer.folder.isEmpty());  // the other program did delete it
        // A vanished folder is not a failure; it is reported through folderChanged.
        QVERIFY(res.failures.isEmpty());
        if (gone) {
            QCOMPARE(photoIds(), QList<qint64>{7});
            QCOMPARE(linkCount(), 0);
            QVERIFY(res.folderChanged);
            // firstId 0 shows that no number was taken.
            QCOMPARE(res.firstId, 0);
            QVERIFY(res.storedIds.isEmpty());
            QVERIFY(imageFiles().isEmpty());
            QVERIFY(scratchFiles().isEmpty());
            // Both sources stay, although removal was asked.
            QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
        } else {
            QVERIFY(!res.folderChanged);
            QCOMPARE(res.storedIds, (QList<qint64>{8, 9}));
            // The link is the target's own code, as LinkCode builds it.
            QCOMPARE(links(8), QStringList{LinkCode(target)});
            QVERIFY(!QFileInfo::exists(a));
        }
    }

    // A file that cannot be read is not stored and is named; only a file
    // that reads but is no picture becomes the "jpg" record.
    void unreadableSourceIsNotStored_data()
    {
        // Whether b is made unreadable by deleting it or by the layer's refusal.
        QTest::addColumn<bool>("vanish");
        QTest::newRow("permission denied") << false;
        QTest::newRow("vanished") << true;
    }
    void unreadableSourceIsNotStored()
    {
        QFETCH(bool, vanish);
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        // c is junk, so it is stored as a record without an image.
        const QString c = makeJunk(QStringLiteral("c.jpg"));
        DenyingRead layer;
        // A vanished b is removed before the store starts; otherwise the layer denies reading it.
        if (vanish)
            QVERIFY(QFile::remove(b));
        else
            layer.denyNames = {QStringLiteral("b.jpg")};
        StoreRequest r;
        r.sources = {a, b, c};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r, layer);

        // a gets 1 and c gets 2; b takes no number.
        QCOMPARE(res.storedIds, (QList<qint64>{1, 2}));
        QCOMPARE(photo(2).imageType.toString(), QStringLiteral("jpg"));
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(res.failures.size(), 1);
        QCOMPARE(res.failures[0].source, b);
        QVERIFY(StoreFailureText(res).contains(QDir::toNativeSeparators(b)));
        // Only the denied case has the system's reason and a b.jpg still on disk.
        if (!vanish) {
            QVERIFY(StoreFailureText(res).contains(QStringLiteral("Permission denied")));
            QVERIFY(QFileInfo::exists(b));
        }
        QVERIFY(QFileInfo::exists(c));  // not copied, so never deleted
    }

    void unreadableFileOnDiskIsNotStored()
    {
        // A superuser reads files whatever their permissions, so the case cannot fail a read.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        const QString a = makePicture(QStringLiteral("a.jpg"));
        // Write-only for the owner, so the file cannot be read.
        QVERIFY(QFile::setPermissions(a, QFileDevice::WriteOwner));
        StoreRequest r;
        r.sources = {a};
        const StoreResult res = StorePhotos(r);
        QVERIFY(res.storedIds.isEmpty());
        QVERIFY(photoIds().isEmpty());
        QCOMPARE(res.failures.size(), 1);
    }

    // A request without sources takes no number and reports nothing.
    void noFileSelectedUsesNoNumber()
    {
        const StoreResult res = StorePhotos(StoreRequest{});
        QCOMPARE(res.firstId, 0);
        QVERIFY(res.storedIds.isEmpty());
        QVERIFY(StoreFailureText(res).isEmpty());
    }
};

// QTEST_MAIN makes the application object and runs every private slot as a case, with init before
// and cleanup after each one.
QTEST_MAIN(tst_storephotos)
#include "tst_storephotos.moc"
