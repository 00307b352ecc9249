// Thumbnails made while photos are deleted and their numbers stored again,
// here or by another program: a thumbnail left in place is always made
// from the picture now in place, and a delete never waits for a maker.
#include "catalogue/changetracking.h"
#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/thumbnailqueue.h"
#include "catalogue/workdb.h"
#include "mainwindow/recordclipboard.h"
#include "mainwindow/storephotos.h"
#include "platform/db.h"
#include "support/fixture.h"
#include "support/gatedthumbnails.h"
#include "support/renamewindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const QColor kOld(0, 0, 255);  // the deleted photo's picture
const QColor kNew(255, 0, 0);  // the picture stored under its number

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 48 && qAbs(a.green() - b.green()) <= 48 && qAbs(a.blue() - b.blue()) <= 48;
}

// The colour of a thumbnail file; invalid when there is none.
QColor thumbnailColour(qint64 id)
{
    const QImage t(ThumbFilePath(id));
    return t.isNull() ? QColor() : t.pixelColor(t.width() / 2, t.height() / 2);
}

// Runs one of the test helper programs (another program on the catalogue)
// to its end; false when it failed.
bool runHelper(const QString &name, const QStringList &args)
{
    QProcess p;
    p.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    p.setArguments(QStringList{gTmpDb, QDir(gImagesDir).absolutePath(), QDir(gThumbsDir).absolutePath(),
                               QStringLiteral("none")}
                   + args);
    p.start();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(name), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

}  // namespace

class tst_thumbnailmakers : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    QTemporaryDir src;

    // Photo 1 in the root folder, its picture blue, no thumbnail yet.
    static void addOldPhoto()
    {
        db::Database d(gMainDb);
        fixture::addPhoto(d, {.id = 1, .lastModifyDate = kStored}, QString());
        QVERIFY(fixture::writePicture(ImageFilePath(1, QStringLiteral("jpg")), 64, 48, "JPG", kOld));
        QVERIFY(fixture::setModified(ImageFilePath(1, QStringLiteral("jpg")), kStored));
    }
    static inline const QDateTime kStored{QDate(2003, 2, 3), QTime(14, 5, 9)};
    QString newPicture() const
    {
        const QString path = QDir(src.path()).filePath(QStringLiteral("new.jpg"));
        if (!fixture::writePicture(path, 64, 48, "JPG", kNew))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(src.isValid());
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
    }
    void cleanupTestCase() { pf.reset(); }
    void init() { fixture::clearCatalogue(); }
    void cleanup() { QVERIFY(fixture::thumbnailsSettled()); }

    // A maker of photo 1's thumbnail is decoding the blue picture when
    // another program deletes photo 1; then a store (here, or in the other
    // program) takes number 1 for a red picture.  Whenever the maker ends,
    // the thumbnail under number 1 is the red picture's or none, and a
    // delete alone leaves no thumbnail of the photo behind.
    void makerOfADeletedPhoto_data()
    {
        QTest::addColumn<QString>("storedBy");
        QTest::newRow("deleted elsewhere") << "nobody";
        QTest::newRow("deleted elsewhere, number stored here") << "this program";
        QTest::newRow("deleted and number stored elsewhere") << "the other program";
    }
    void makerOfADeletedPhoto()
    {
        QFETCH(QString, storedBy);
        addOldPhoto();
        fixture::GatedThumbnails gate;
        ThumbnailQueue queue;
        queue.request({{1, QStringLiteral("jpg")}});
        QTRY_COMPARE(gate.started(1), 1);

        QVERIFY(runHelper(QStringLiteral("tst_deletehelper"), {QStringLiteral("1")}));
        QVERIFY(!QFileInfo::exists(ImageFilePath(1, QStringLiteral("jpg"))));
        if (storedBy == QLatin1String("this program")) {
            StoreRequest r;
            r.sources = {newPicture()};
            QCOMPARE(StorePhotos(r).storedIds, QList<qint64>{1});
        } else if (storedBy == QLatin1String("the other program")) {
            QVERIFY(runHelper(QStringLiteral("tst_storehelper"), {newPicture()}));
        }

        gate.open(1);
        QVERIFY(fixture::thumbnailsSettled());
        const QColor left = thumbnailColour(1);
        if (storedBy == QLatin1String("nobody")) {
            QVERIFY2(!QFileInfo::exists(ThumbFilePath(1)), "a thumbnail of a deleted photo was left behind");
        } else {
            QVERIFY2(!left.isValid() || near(left, kNew), "the new photo has the deleted photo's thumbnail");
            QVERIFY(MakeThumbnail(1, QStringLiteral("jpg")));
            QVERIFY(near(thumbnailColour(1), kNew));
        }
    }

    // Record Delete of a photo whose thumbnail is being made returns
    // without waiting for the maker, and another program can write to the
    // catalogue at once.
    void deleteDoesNotWaitForAMaker()
    {
        addOldPhoto();
        fixture::GatedThumbnails gate;
        ThumbnailQueue queue;
        queue.request({{1, QStringLiteral("jpg")}});
        QTRY_COMPARE(gate.started(1), 1);

        std::atomic<bool> deleted{false};
        std::thread deleting([&deleted] {
            db::Database work = catalogue::openWorkDb();
            mainwin::DeletePhotos(work, {1});
            deleted = true;
        });
        const auto ending = qScopeGuard([&] {
            gate.openAll();
            deleting.join();
        });
        QVERIFY2(QTest::qWaitFor([&deleted] { return deleted.load(); }, 3000), "the delete waits for the maker");
        db::Database other(gMainDb);
        other.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        fixture::addPhoto(other, {.id = 2});

        gate.open(1);
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(!QFileInfo::exists(ImageFilePath(1, QStringLiteral("jpg"))));
        QVERIFY2(!QFileInfo::exists(ThumbFilePath(1)), "a thumbnail of a deleted photo was left behind");
    }

    // A picture opened in another program and saved there while its
    // thumbnail is being made of what it was: the change tracking of the
    // next draw removes the thumbnail without waiting for the maker, and
    // the maker's thumbnail of the old picture does not stay either.
    void changeFoundWhileAMakerReadsTheOldPicture()
    {
        addOldPhoto();
        AddCheckPhoto(1, QStringLiteral("jpg"), kStored);
        fixture::GatedThumbnails gate;
        ThumbnailQueue queue;
        queue.request({{1, QStringLiteral("jpg")}});
        QTRY_COMPARE(gate.started(1), 1);
        QImage edited(64, 48, QImage::Format_RGB32);  // saved over the file, as an editor does
        edited.fill(kNew);
        QVERIFY(edited.save(ImageFilePath(1, QStringLiteral("jpg")), "JPG"));

        std::atomic<bool> checked{false};
        std::thread drawing([&checked] {
            ProcessCheckPhoto(1);
            checked = true;
        });
        const auto ending = qScopeGuard([&] {
            gate.openAll();
            drawing.join();
        });
        QVERIFY2(QTest::qWaitFor([&checked] { return checked.load(); }, 3000),
                 "the change tracking waits for the maker");
        gate.open(1);
        QVERIFY(fixture::thumbnailsSettled());
        const QColor left = thumbnailColour(1);
        QVERIFY2(!left.isValid() || near(left, kNew), "the edited picture keeps the old picture's thumbnail");
    }
    // A maker has decoded the blue picture and is placing its thumbnail
    // when, at that very moment (after its every look at the name),
    // another program deletes photo 1, stores a red picture under its
    // number and places the red thumbnail.  That thumbnail stays: the
    // maker's rename does not replace it, nor copy over it.
    void thumbnailPlacedAtTheMakersRenameStays()
    {
        addOldPhoto();
        const QString thumb = ThumbFilePath(1);
        const QString picture = newPicture();
        {
            const renamewindow::Window window(thumb, [&] {
                QVERIFY(runHelper(QStringLiteral("tst_deletehelper"), {QStringLiteral("1")}));
                QVERIFY(runHelper(QStringLiteral("tst_storehelper"), {picture}));
                QImage theirs(64, 48, QImage::Format_RGB32);
                theirs.fill(kNew);
                QVERIFY(theirs.save(thumb, "BMP"));
            });
            MakeThumbnail(1, QStringLiteral("jpg"));
            QVERIFY(window.acted());
        }
        QVERIFY2(near(thumbnailColour(1), kNew), "the new photo has the deleted photo's thumbnail");
        QCOMPARE(QDir(gThumbsDir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1t.bmp")});
    }
};

QTEST_GUILESS_MAIN(tst_thumbnailmakers)
#include "tst_thumbnailmakers.moc"
