#include "mainwindow/storephotos.h"

#include "catalogue/changetracking.h"
#include "catalogue/photofiles.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A real file layer that fails the copy of chosen file names.
class FailingCopy : public StoreFileLayer {
public:
    QStringList failNames;
    bool copyFile(const QString &src, const QString &dst, QString *error) override
    {
        if (failNames.contains(QFileInfo(src).fileName())) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return StoreFileLayer::copyFile(src, dst, error);
    }
};

struct PhotoRow {
    QVariant imageType, title, description, madeBy, createDate, lastModifyDate;
};

}  // namespace

class tst_storephotos : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    std::unique_ptr<QTemporaryDir> src;

    QString makePicture(const QString &name, const char *format = "JPG")
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writePicture(path, 16, 12, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QString makeJunk(const QString &name)
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writeFile(path, "this is no picture at all"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    static void addPhotoRow(qint64 id)
    {
        db::Database d(gMainDb);
        fixture::addPhoto(d, {.id = id});
    }
    static QList<qint64> photoIds()
    {
        db::Database d = catalogue::openWorkDb();
        db::Statement s = d.prepare(QStringLiteral("SELECT PhotoID FROM tblPhotos ORDER BY PhotoID"));
        QList<qint64> ids;
        while (s.step())
            ids << s.value(0).toLongLong();
        return ids;
    }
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
    static int linkCount()
    {
        return catalogue::openWorkDb().scalar(QStringLiteral("SELECT count(*) FROM tblPhotoLinks")).toInt();
    }
    static QStringList imageFiles() { return QDir(gImagesDir).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase()
    {
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
    }
    void cleanupTestCase() { pf.reset(); }

    // Every case starts from an empty catalogue and a fresh source folder.
    void init()
    {
        fixture::clearCatalogue();
        src = std::make_unique<QTemporaryDir>();
        QVERIFY(src->isValid());
    }
    void cleanup() { src.reset(); }

    void numbersCountUpInListOrder()
    {
        addPhotoRow(41);
        // The list shows a, b, c, d; b is not selected.
        const QString a = makePicture(QStringLiteral("a.jpg"));
        makePicture(QStringLiteral("b.jpg"));
        const QString c = makePicture(QStringLiteral("c.bmp"), "BMP");
        const QString d = makePicture(QStringLiteral("d.png"), "PNG");

        StoreRequest r;
        r.sources = {a, c, d};
        r.title = QStringLiteral("Beach");
        const StoreResult res = StorePhotos(r);

        QVERIFY(res.failures.isEmpty());
        QCOMPARE(res.firstId, 42);
        QCOMPARE(res.storedIds, (QList<qint64>{42, 43, 44}));
        QCOMPARE(photoIds(), (QList<qint64>{41, 42, 43, 44}));
        QCOMPARE(photo(43).imageType.toString(), QStringLiteral("bmp"));
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("42.jpg"), QStringLiteral("43.bmp"), QStringLiteral("44.png")}));
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("43.bmp"))), fixture::readFile(c));
        QVERIFY(QFileInfo::exists(a));  // not removed unless asked
    }

    void linkCodeOfSelectedFolder_data()
    {
        QTest::addColumn<QString>("folderCode");
        QTest::addColumn<QString>("linkCode");
        const QString zeros(40, QLatin1Char('0'));
        QTest::newRow("root") << "" << zeros;
        QTest::newRow("root's unorganized") << "0000" << zeros;
        QTest::newRow("folder") << "0003" << QStringLiteral("0003") + QString(36, QLatin1Char('0'));
        QTest::newRow("sub-folder") << "00030012" << QStringLiteral("00030012") + QString(32, QLatin1Char('0'));
        QTest::newRow("unorganized of a folder") << "00030000" << QStringLiteral("0003") + QString(36, QLatin1Char('0'));
        const QString deepest = QStringLiteral("0001").repeated(10);
        QTest::newRow("tenth level") << deepest << deepest;
    }
    void linkCodeOfSelectedFolder()
    {
        QFETCH(QString, folderCode);
        QFETCH(QString, linkCode);
        StoreRequest r;
        r.sources = {makePicture(QStringLiteral("p.jpg")), makePicture(QStringLiteral("q.jpg"))};
        r.folderCode = folderCode;
        const StoreResult res = StorePhotos(r);
        QCOMPARE(res.storedIds.size(), 2);
        QCOMPARE(links(res.storedIds[0]), QStringList{linkCode});
        QCOMPARE(links(res.storedIds[1]), QStringList{linkCode});
    }

    void fieldsOfTheRecord_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("madeBy");
        QTest::addColumn<QString>("imageType");
        QTest::newRow("upper-case extension") << "IMG.JPG" << "T" << "D" << "M" << "JPG";
        QTest::newRow("empty texts") << "x.jpg" << "" << "" << "" << "jpg";
        QTest::newRow("blanks and apostrophes") << "Tom's beach day.jpg" << "O'Brien's" << "it's" << "D'Arcy"
                                                << "jpg";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Ærøskøbing Straße.jpg")
                                   << QString::fromUtf8("Ærø") << QString::fromUtf8("Größe") << QString::fromUtf8("Zoë")
                                   << "jpg";
    }
    void fieldsOfTheRecord()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, madeBy);
        QFETCH(QString, imageType);

        const QString path = makePicture(fileName);
        const QDateTime when(QDate(2019, 7, 14), QTime(9, 30, 15, 640));
        QVERIFY(fixture::setModified(path, when));
        StoreRequest r;
        r.sources = {path};
        r.title = title;
        r.description = description;
        r.madeBy = madeBy;
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);
        QVERIFY2(res.failures.isEmpty(), qPrintable(StoreFailureText(res)));

        const PhotoRow row = photo(1);
        QCOMPARE(row.imageType.toString(), imageType);
        const auto nullOr = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        QCOMPARE(row.title, nullOr(title));
        QCOMPARE(row.description, nullOr(description));
        QCOMPARE(row.madeBy, nullOr(madeBy));
        const QDateTime whole(QDate(2019, 7, 14), QTime(9, 30, 15));
        QCOMPARE(db::fromDbDate(row.createDate), whole);
        QCOMPARE(db::fromDbDate(row.lastModifyDate), whole);
        QVERIFY(QFileInfo::exists(QDir(gImagesDir).filePath(QStringLiteral("1.") + imageType)));
        QVERIFY(!QFileInfo::exists(path));  // removed after storing
    }

    void unreadableFileIsStoredAsJpgWithoutImage()
    {
        const QString junk = makeJunk(QStringLiteral("notes.bmp"));
        // An image left behind by an earlier photo of the same number.
        QFile::copy(makePicture(QStringLiteral("old.jpg")), QDir(gImagesDir).filePath(QStringLiteral("1.jpg")));

        StoreRequest r;
        r.sources = {junk};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QVERIFY(res.failures.isEmpty());
        QCOMPARE(photo(1).imageType.toString(), QStringLiteral("jpg"));
        QCOMPARE(links(1).size(), 1);
        QVERIFY(imageFiles().isEmpty());
        QVERIFY(QFileInfo::exists(junk));  // not copied, so never deleted
    }

    void leftoverThumbnailOfReusedNumberIsDeleted()
    {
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

    void failedCopyStoresNothingForThatFile()
    {
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString b = makePicture(QStringLiteral("b.jpg"));
        const QString c = makePicture(QStringLiteral("c.jpg"), "BMP");
        const QByteArray cBytes = fixture::readFile(c);
        FailingCopy layer;
        layer.failNames = {QStringLiteral("b.jpg")};

        StoreRequest r;
        r.sources = {a, b, c};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r, layer);

        QCOMPARE(res.storedIds, (QList<qint64>{1, 2}));
        QCOMPARE(photoIds(), (QList<qint64>{1, 2}));
        QCOMPARE(linkCount(), 2);
        QCOMPARE(imageFiles(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg")}));
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("2.jpg"))), cBytes);
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(QFileInfo::exists(b));  // kept: it was not stored
        QVERIFY(!QFileInfo::exists(c));
        QCOMPARE(res.failures.size(), 1);
        QCOMPARE(res.failures[0].source, b);
        QVERIFY(StoreFailureText(res).contains(QDir::toNativeSeparators(b)));
        QVERIFY(StoreFailureText(res).contains(QStringLiteral("No space left on device")));
    }

    void failedRowStoresNothingForThatFile()
    {
        // A title longer than the field: the record is refused by the engine.
        const QString a = makePicture(QStringLiteral("a.jpg"));
        StoreRequest r;
        r.sources = {a};
        r.title = QString(61, QLatin1Char('x'));
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.failures.size(), 1);
        QVERIFY(res.storedIds.isEmpty());
        QVERIFY(photoIds().isEmpty());
        QCOMPARE(linkCount(), 0);
        QVERIFY(imageFiles().isEmpty());
        QVERIFY(QFileInfo::exists(a));
    }

    void failedLinkTakesBackOnlyThatFilesRecord()
    {
        // A stale link already holds the second number: the second file's
        // photo row is written, its link is refused, and both must go while
        // the first file stays stored.
        {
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

    void badExtensionsAreRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("second dot") << "x.y.jpg";
        QTest::newRow("four letters") << "photo.jpeg";
        QTest::newRow("not a letter") << "p.j-g";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("p.jpé");
        QTest::newRow("no extension") << "photo";
    }
    void badExtensionsAreRefused()
    {
        QFETCH(QString, fileName);
        const QString bad = makePicture(fileName, "JPG");
        const QString good = makePicture(QStringLiteral("good.jpg"));
        StoreRequest r;
        r.sources = {bad, good};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.storedIds, QList<qint64>{1});  // the refused file used no number
        QCOMPARE(imageFiles(), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(res.failures.size(), 1);
        QVERIFY(StoreFailureText(res).contains(fileName));
        QVERIFY(QFileInfo::exists(bad));
    }

    void sourceInCatalogueFoldersIsNeverRemoved()
    {
        addPhotoRow(1);
        const QString inImages = QDir(gImagesDir).filePath(QStringLiteral("1.jpg"));
        QVERIFY(QFile::copy(makePicture(QStringLiteral("a.jpg")), inImages));
        const QString inThumbs = QDir(gThumbsDir).filePath(QStringLiteral("9t.bmp"));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(inThumbs, "BMP"));

        StoreRequest r;
        r.sources = {inImages, inThumbs};
        r.removeAfterStored = true;
        const StoreResult res = StorePhotos(r);

        QCOMPARE(res.storedIds, (QList<qint64>{2, 3}));
        QVERIFY(QFileInfo::exists(inImages));
        QVERIFY(QFileInfo::exists(inThumbs));
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("2.jpg"))), fixture::readFile(inImages));
    }

    void noFileSelectedUsesNoNumber()
    {
        const StoreResult res = StorePhotos(StoreRequest{});
        QCOMPARE(res.firstId, 0);
        QVERIFY(res.storedIds.isEmpty());
        QVERIFY(StoreFailureText(res).isEmpty());
    }
};

QTEST_MAIN(tst_storephotos)
#include "tst_storephotos.moc"
