// Change tracking of stored pictures: noting an opened picture, examining it
// when its thumbnail slot is drawn, and file dates in whole seconds.
#include "catalogue/changetracking.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Whole seconds; init dates the image file 400 ms later, so reading the file in whole seconds
// gives exactly this date and a check finds no change.
const QDateTime kCatalogueDate(QDate(2003, 2, 3), QTime(14, 5, 9));

}  // namespace

class tst_changetracking : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void fileLastModifiedWholeSecondsFresh();
    void fileLastModifiedMissingFile();
    void openWithoutChange();
    void editAndSave();
    void secondOpeningKeepsFirstDate();
    void noPendingCheckChangesNothing();
    void missingImageFile();
    void datesRoundTripWhateverDateOrder_data();
    void datesRoundTripWhateverDateOrder();

private:
    // Photo 7's image file; init writes it and its thumbnail below.
    QString imagePath() const { return QDir(gImagesDir).filePath(QStringLiteral("7.jpg")); }
    QString thumbPath() const { return QDir(gThumbsDir).filePath(QStringLiteral("7t.bmp")); }
    QString photoField(const QString &field);
    int pendingChecks();

    std::unique_ptr<fixture::ProgramFolder> m_prog;
};

void tst_changetracking::initTestCase()
{
    // One program folder serves every case; init only clears its catalogue.
    m_prog = std::make_unique<fixture::ProgramFolder>();
    QVERIFY(m_prog->startUp());
}

void tst_changetracking::cleanupTestCase() { m_prog.reset(); }

// Every case starts from photo 7 with its picture dated as the catalogue
// says, a thumbnail, and no pending check.
void tst_changetracking::init()
{
    fixture::clearCatalogue();
    db::Database d(gMainDb);
    fixture::addPhoto(d, {.id = 7,
                          .title = QStringLiteral("Lake"),
                          .createDate = QStringLiteral("2001-01-01 09:00:00"),
                          .lastModifyDate = kCatalogueDate});
    QVERIFY(fixture::writeFile(imagePath(), "x"));
    // The extra 400 ms is dropped when read, so the file matches the catalogue's 14:05:09.
    QVERIFY(fixture::setModified(imagePath(), kCatalogueDate.addMSecs(400)));
    // Whether this thumbnail still exists is how the cases see if a check found a change: it is
    // deleted then.
    QVERIFY(fixture::writeFile(thumbPath(), "x"));
}

QString tst_changetracking::photoField(const QString &field)
{
    db::Database d(gMainDb);
    return d.scalar(QStringLiteral("SELECT %1 FROM tblPhotos WHERE PhotoID = 7").arg(field)).toString();
}

int tst_changetracking::pendingChecks()
{
    // Pending checks are rows of CheckPhotos in the work database, not the main catalogue.
    db::Database d = catalogue::openWorkDb();
    return d.scalar(QStringLiteral("SELECT count(*) FROM CheckPhotos")).toInt();
}

void tst_changetracking::fileLastModifiedWholeSecondsFresh()
{
    const QDateTime d = FileLastModified(imagePath());
    QCOMPARE(d, kCatalogueDate);
    // The milliseconds are cut, not rounded.
    QCOMPARE(d.time().msec(), 0);
    // A later change is seen at once.
    const QDateTime later(QDate(2010, 7, 8), QTime(1, 2, 3, 999));
    QVERIFY(fixture::setModified(imagePath(), later));
    // 01:02:03.999 reads as 01:02:03, not 01:02:04, and the new date is seen without any caching
    // delay.
    QCOMPARE(FileLastModified(imagePath()), later.addMSecs(-999));
}

void tst_changetracking::fileLastModifiedMissingFile()
{
    // A missing file throws db::Error instead of returning a null date.
    bool failed = false;
    try {
        FileLastModified(QDir(gImagesDir).filePath(QStringLiteral("404.jpg")));
    } catch (const db::Error &) {
        failed = true;
    }
    QVERIFY(failed);
}

void tst_changetracking::openWithoutChange()
{
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate);
    QCOMPARE(pendingChecks(), 1);
    // The noted date equals the file's whole-second date: the thumbnail stays, LastModifyDate is
    // unchanged and the pending row is removed.
    ProcessCheckPhoto(7);
    QVERIFY(QFile::exists(thumbPath()));
    QCOMPARE(photoField(QStringLiteral("LastModifyDate")), QStringLiteral("2003-02-03 14:05:09"));
    QCOMPARE(pendingChecks(), 0);
}

void tst_changetracking::editAndSave()
{
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate);
    // The file's date moves to 08:09:10.500; the check stores 08:09:10, deletes the thumbnail so
    // it is redrawn, and leaves CreateDate alone.
    QVERIFY(fixture::setModified(imagePath(), QDateTime(QDate(2004, 11, 12), QTime(8, 9, 10, 500))));
    ProcessCheckPhoto(7);
    QVERIFY(!QFile::exists(thumbPath()));
    QVERIFY(QFile::exists(imagePath()));
    QCOMPARE(photoField(QStringLiteral("LastModifyDate")), QStringLiteral("2004-11-12 08:09:10"));
    QCOMPARE(photoField(QStringLiteral("CreateDate")), QStringLiteral("2001-01-01 09:00:00"));
    QCOMPARE(pendingChecks(), 0);
    // Examined once: the next draw changes nothing.
    QVERIFY(fixture::writeFile(thumbPath(), "x"));
    // The pending row is gone, so this second call does not examine the file and the rewritten
    // thumbnail survives.
    ProcessCheckPhoto(7);
    QVERIFY(QFile::exists(thumbPath()));
}

void tst_changetracking::secondOpeningKeepsFirstDate()
{
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate);
    // A second opening, dated three days earlier, does not replace the first: still one pending
    // row carrying the first date.
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate.addDays(-3));
    QCOMPARE(pendingChecks(), 1);
    db::Database d = catalogue::openWorkDb();
    QCOMPARE(d.scalar(QStringLiteral("SELECT LastModifyDate FROM CheckPhotos WHERE PhotoID = 7")).toString(),
             QStringLiteral("2003-02-03 14:05:09"));
    ProcessCheckPhoto(7);
    // Had the second date been kept, it would differ from the file and the thumbnail would have
    // gone.
    QVERIFY(QFile::exists(thumbPath()));  // the first date matches the file
}

void tst_changetracking::noPendingCheckChangesNothing()
{
    // The file date now differs, but with no pending row nothing is examined.
    QVERIFY(fixture::setModified(imagePath(), QDateTime(QDate(2009, 1, 1), QTime(0, 0))));
    ProcessCheckPhoto(7);
    QVERIFY(QFile::exists(thumbPath()));
    QCOMPARE(photoField(QStringLiteral("LastModifyDate")), QStringLiteral("2003-02-03 14:05:09"));
}

void tst_changetracking::missingImageFile()
{
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate);
    QVERIFY(QFile::remove(imagePath()));
    // With the image gone the thumbnail is still removed, the catalogue date stays and the pending
    // row is dropped.
    ProcessCheckPhoto(7);
    QVERIFY(!QFile::exists(thumbPath()));
    QCOMPARE(photoField(QStringLiteral("LastModifyDate")), QStringLiteral("2003-02-03 14:05:09"));
    QCOMPARE(pendingChecks(), 0);
}

void tst_changetracking::datesRoundTripWhateverDateOrder_data()
{
    // Three locales whose short dates put month, day or year first; the stored dates must not
    // depend on them.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("month first") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("day first") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("year first") << QLocale(QLocale::Japanese, QLocale::Japan);
}

void tst_changetracking::datesRoundTripWhateverDateOrder()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    // The guard restores the system locale on every exit, including a failing QCOMPARE that
    // returns early.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });

    // 3 February, 14:05:09, noted and read back.
    AddCheckPhoto(7, QStringLiteral("jpg"), kCatalogueDate);
    {
        db::Database d = catalogue::openWorkDb();
        // fromDbDate reads back the stored text; equality means the write did not follow the
        // locale's date order.
        QCOMPARE(db::fromDbDate(d.scalar(QStringLiteral("SELECT LastModifyDate FROM CheckPhotos"))), kCatalogueDate);
    }
    // The file's new date (4 March, 05:06:07) written to the photo reads back the same.
    const QDateTime saved(QDate(2005, 3, 4), QTime(5, 6, 7));
    QVERIFY(fixture::setModified(imagePath(), saved));
    ProcessCheckPhoto(7);
    db::Database d(gMainDb);
    // The date written by ProcessCheckPhoto to the main catalogue reads back unchanged too.
    QCOMPARE(db::fromDbDate(d.scalar(QStringLiteral("SELECT LastModifyDate FROM tblPhotos WHERE PhotoID = 7"))), saved);
}

QTEST_MAIN(tst_changetracking)
#include "tst_changetracking.moc"
