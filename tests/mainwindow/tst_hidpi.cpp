// The program on a screen with more device pixels than logical ones (run
// with QT_SCALE_FACTOR set above 1): the layout stays in logical pixels,
// while photos and painted pictures carry the screen's own pixels.  Photos
// in the form view, both previews and both shows are decoded at the
// device size of the place they are shown in and reach the screen pixel for
// pixel, at a whole or a fractional ratio; the thumbnail page draws the
// stored thumbnail files as they are; icons are painted at the device size.
#include "mainwindow/addnew.h"
#include "mainwindow/formview.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/thumbpage.h"

#include "catalogue/FolderTree.h"
#include "catalogue/photofiles.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "show/showwidgets.h"
#include "support/fixture.h"
#include "photoplaces.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// The device pixels of an area of logical pixels, rounded as Qt rounds them.
QSize deviceSize(QSize logical, qreal dpr) { return logical * dpr; }
}  // namespace

class tst_hidpi : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    qreal m_dpr = 1;

    // The picture covers its place with the screen's device pixels.
    void checkAtDevicePixels(const QImage &picture, QSize place)
    {
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.devicePixelRatio(), m_dpr);
        QCOMPARE(picture.size(), deviceSize(place, m_dpr));
        QVERIFY(picture.width() > place.width());
    }

private slots:
    void initTestCase()
    {
        m_dpr = qApp->devicePixelRatio();
        QVERIFY2(m_dpr > 1, "run with QT_SCALE_FACTOR above 1");
        fixture::useFakePlayer(true);
    }
    void cleanupTestCase()
    {
        fixture::useSystemPlayer();
        setModalHandler(nullptr);
    }
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        {
            db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
            for (qint64 id = 1; id <= 2; ++id)
                fixture::addPhoto(d, {.id = id, .title = QString("Photo %1").arg(id)});
        }
        QVERIFY(m_pf->startUp());
        for (qint64 id = 1; id <= 2; ++id)
            QVERIFY(fixture::writePicture(ImageFilePath(id, "jpg"), 2400, 1800, "JPG",
                                          QColor::fromHsv(int(id) * 90, 200, 200)));
    }
    void cleanup()
    {
        setModalHandler(nullptr);
        m_pf.reset();
    }

    // The window opens on the screen however few logical pixels the scale
    // leaves it: its frame, its menu bar and the folder search inside the
    // screen's available area, at its top.
    void windowOnTheScreen()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect available = w.screen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QString("%1,%2 %3x%4").arg(frame.x()).arg(frame.y())
                                                          .arg(frame.width()).arg(frame.height())));
        QCOMPARE(frame.top(), available.top());
        for (QWidget *part : std::initializer_list<QWidget *>{w.menuBar(), w.txtFldrSearch, w.bttnGo}) {
            const QRect r(part->mapToGlobal(QPoint(0, 0)), part->size());
            QVERIFY2(available.contains(r), qPrintable(part->objectName()));
        }
    }

    // Each place a photo is shown in.
    void photosAtDevicePixels_data() { photoplaces::addPlaceRows(); }
    void photosAtDevicePixels()
    {
        QFETCH(QString, where);
        photoplaces::reach(where,
                           [&](const QImage &picture, QWidget *place) { checkAtDevicePixels(picture, place->size()); });
    }

    // What reaches the screen is the decoded picture itself, each of its
    // pixels on one of the screen's: not resampled to the place's device
    // size, which at a fractional ratio is no whole number of pixels.
    void photosReachScreenUnresampled_data() { photosAtDevicePixels_data(); }
    void photosReachScreenUnresampled()
    {
        QFETCH(QString, where);
        // Fine detail, which any resampling blurs.
        QImage detail(2400, 1800, QImage::Format_RGB32);
        for (int y = 0; y < detail.height(); ++y)
            for (int x = 0; x < detail.width(); ++x) {
                const int v = (x / 2 + y / 2) % 2 ? 230 : 20;
                detail.setPixel(x, y, qRgb(v, (x * 7) & 0xFF, (y * 5) & 0xFF));
            }
        QVERIFY(detail.save(ImageFilePath(1, "jpg"), "JPG", 100));
        photoplaces::reach(where, [&](const QImage &picture, QWidget *place) {
            QVERIFY(!picture.isNull());
            const QImage screen = place->window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QPointF at = QPointF(place->mapTo(place->window(), QPoint(0, 0))) * m_dpr;
            // The edges may fall half on a pixel: the inside must match.
            const QRect inside = picture.rect().adjusted(1, 1, -1, -1);
            QImage drawn = screen.copy(inside.translated(qRound(at.x()), qRound(at.y())));
            QImage own = picture.convertToFormat(QImage::Format_RGB32).copy(inside);
            drawn.setDevicePixelRatio(1);
            own.setDevicePixelRatio(1);
            QVERIFY2(drawn == own, "the picture was resampled on its way to the screen");
        });
    }

    // The add-new tab's preview of the file picked in the list, and the
    // tab's own pictures (the collage, the cross, the folder).
    void addNewPreviewAtDevicePixels()
    {
        QTemporaryDir src;
        QVERIFY(src.isValid());
        QVERIFY(fixture::writePicture(QDir(src.path()).filePath("a.jpg"), 2400, 1800, "JPG"));
        QWidget panel;
        mainwin::AddNewPanel *tab = photoplaces::addNewPreview(panel, src.path());
        QVERIFY(tab);
        checkAtDevicePixels(tab->ImgNew->pixmap().toImage(), tab->ImgNew->size());
        for (QLabel *own : {tab->ImageNew, tab->imageCross, tab->ImgFolder}) {
            QCOMPARE(own->pixmap().devicePixelRatio(), m_dpr);
            QCOMPARE(own->pixmap().size(), deviceSize(own->size(), m_dpr));
        }
    }

    // The thumbnail files are made as on any screen, and a slot draws the
    // file's own pixels, stretched once when painted, never resampled first.
    void thumbnailsAsStored()
    {
        frmMain w;
        w.show();
        w.tbarToolBar_ButtonClick(2);
        QTRY_VERIFY(!w.thumbPage->makingThumbnails());
        const QImage stored(ThumbFilePath(1));
        QCOMPARE(stored.size(), QSize(tw(2535), 127));  // 2400 by 1800 fitted into the 2535 by 1935 twips slot
        const QImage drawn = w.thumbPage->thumbImage(0);
        QCOMPARE(drawn.devicePixelRatio(), 1.0);
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), stored.convertToFormat(QImage::Format_RGB32));
    }

    // The painted pictures of the toolbars, the folder tree and the form
    // view's step buttons: asked for at a logical size, they come at the
    // device size, and painted on a device they are drawn from a picture
    // of its pixels, not from a small one stretched.
    void iconsAtDevicePixels_data()
    {
        QTest::addColumn<QString>("which");
        for (const char *w : {"main toolbar", "show toolbar", "closed folder", "open folder", "form step"})
            QTest::newRow(w) << QString(w);
    }
    void iconsAtDevicePixels()
    {
        QFETCH(QString, which);
        frmMain w;
        QIcon icon;
        if (which == "main toolbar")
            icon = w.tbarButton(2)->icon();
        else if (which == "show toolbar")
            icon = w.tbarShow->button(8)->icon();
        else if (which == "closed folder")
            icon = FolderTree::closedFolderIcon();
        else if (which == "open folder")
            icon = FolderTree::openFolderIcon();
        else
            icon = w.formView->Next->icon();
        QVERIFY(!icon.isNull());

        const QSize logical(16, 16);
        const QPixmap pm = icon.pixmap(logical, m_dpr);
        QCOMPARE(pm.devicePixelRatio(), m_dpr);
        QCOMPARE(pm.size(), deviceSize(logical, m_dpr));

        QImage device(deviceSize(logical, m_dpr), QImage::Format_ARGB32_Premultiplied);
        device.fill(Qt::transparent);
        device.setDevicePixelRatio(m_dpr);
        {
            QPainter p(&device);
            icon.paint(&p, QRect(QPoint(0, 0), logical));
        }
        const QImage own = icon.pixmap(device.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(own.size(), device.size());
        device.setDevicePixelRatio(1);
        QCOMPARE(device, own);
    }
};

QTEST_MAIN(tst_hidpi)
#include "tst_hidpi.moc"
