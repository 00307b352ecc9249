// A camera's JPEG taken with the camera turned (Exif Orientation 6, stored
// lying on its side) is seen upright wherever the program shows it: the
// add-new preview, the data view preview, the thumbnail made of the stored
// file, the form view and both shows.  Each place fits it by its upright
// shape; the stored file is never changed.
#include "mainwindow/addnew.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/thumbpage.h"

#include "catalogue/photofiles.h"
#include "platform/twips.h"
#include "support/fixture.h"
#include "photoplaces.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Stored 600 by 400, seen 400 by 600 with the red half on top.
constexpr int kStoredWidth = 600, kStoredHeight = 400;
constexpr int kPortrait = 6;
}  // namespace

class tst_orientation : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    QByteArray m_stored;  // the stored file's bytes as written

    // The picture is upright in a place of its upright shape.
    static void checkUpright(const QImage &picture, QSize place)
    {
        QVERIFY(!picture.isNull());
        QVERIFY2(place.height() > place.width(), "placed lying on its side");
        QVERIFY2(picture.height() > picture.width(), "decoded lying on its side");
        QCOMPARE(fixture::redSide(picture), QString("top"));
    }

private slots:
    void initTestCase() { fixture::useFakePlayer(true); }
    void cleanupTestCase() { fixture::useSystemPlayer(); }
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            fixture::addPhoto(d, {.id = 1, .title = QString("Portrait")});
        }
        QVERIFY(m_pf->startUp());
        QVERIFY(fixture::writeOrientedJpeg(ImageFilePath(1, "jpg"), kStoredWidth, kStoredHeight, kPortrait));
        m_stored = fixture::readFile(ImageFilePath(1, "jpg"));
    }
    void cleanup()
    {
        QCOMPARE(fixture::readFile(ImageFilePath(1, "jpg")), m_stored);
        m_pf.reset();
    }

    // Each place the stored photo is shown in, as the user reaches it.
    void storedPhotoUpright_data() { photoplaces::addPlaceRows(); }
    void storedPhotoUpright()
    {
        QFETCH(QString, where);
        photoplaces::reach(where, [](const QImage &picture, QWidget *place) { checkUpright(picture, place->size()); });
    }

    // The thumbnail the thumbnail page makes of the stored file is written
    // upright, fitted to the slot's height by its upright shape.
    void thumbnailUpright()
    {
        frmMain w;
        w.show();
        w.tbarToolBar_ButtonClick(2);
        QTRY_VERIFY(!w.thumbPage->makingThumbnails());
        const QImage thumb(ThumbFilePath(1));
        QCOMPARE(thumb.height(), tw(1935));
        checkUpright(thumb, thumb.size());
    }

    // The add-new tab's preview of a camera file picked in the list.
    void addNewPreviewUpright()
    {
        QTemporaryDir src;
        QVERIFY(src.isValid());
        const QString file = QDir(src.path()).filePath("camera.jpg");
        QVERIFY(fixture::writeOrientedJpeg(file, kStoredWidth, kStoredHeight, kPortrait));
        const QByteArray before = fixture::readFile(file);
        QWidget panel;
        mainwin::AddNewPanel *tab = photoplaces::addNewPreview(panel, src.path());
        QVERIFY(tab);
        checkUpright(tab->ImgNew->pixmap().toImage(), tab->ImgNew->size());
        QCOMPARE(fixture::readFile(file), before);
    }
};

QTEST_MAIN(tst_orientation)
#include "tst_orientation.moc"
