// The full-screen show window: frameless, black, over the whole screen; its
// toolbar (tooltips, Music On/Off without sound output) and the band at the
// bottom that shows it; the first activation taking up the show state;
// Esc, Space and double clicks.
#include "show/frmPic.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "platform/modal.h"
#include "platform/db.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/recordset.h"
#include "support/fixture.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <memory>

class tst_frmPic : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    std::unique_ptr<db::RecordSet> rs;
    QSlider slider;
    media::FakeMediaPlayer player;

    // Three photos with 160 by 80 pictures.
    void fill()
    {
        db::Database d(gMainDb);
        db::Transaction t(d);
        for (qint64 id = 1; id <= 3; ++id) {
            fixture::addPhoto(d, {.id = id});
            QVERIFY(fixture::writePicture(ImageFilePath(id, QStringLiteral("jpg")), 160, 80, "JPG"));
        }
        t.commit();
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
        slider.setRange(0, 3);
    }

    static int shownHolder(const frmPic &w)
    {
        const bool a = w.PictureShow(0)->isVisible();
        const bool b = w.PictureShow(1)->isVisible();
        return a && b ? -2 : a ? 0 : b ? 1 : -1;
    }

    static void moveMouse(QWidget *w, int y)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(10, y), w->mapToGlobal(QPointF(10, y)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

private slots:
    void initTestCase()
    {
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb());
        fill();
    }
    void cleanupTestCase()
    {
        rs.reset();
        pf.reset();
    }
    void init()
    {
        gShowMode = 5;
        gShowRepeat = false;
        gMusicOn = false;
        gBusy = false;
        player.calls.clear();
        player.setSoundAvailable(true);
    }

    void window_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound output") << true;
        QTest::newRow("no sound output") << false;
    }
    void window()
    {
        QFETCH(bool, sound);
        player.setSoundAvailable(sound);
        frmPic w(*rs, slider, player);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(w.geometry(), QGuiApplication::primaryScreen()->geometry());
        QVERIFY(w.tbarShow->isHidden());
        QCOMPARE(shownHolder(w), -1);
        QCOMPARE(w.tbarShow->button(15)->toolTip(), QString("Play Window"));
        QCOMPARE(w.tbarShow->button(19)->toolTip(), QString());
        QCOMPARE(w.tbarShow->button(4)->toolTip(), QString("Play Backward"));
        QCOMPARE(w.tbarShow->enabled(17), sound);
        // The band: one toolbar height above the bottom gap of the same
        // height, the toolbar centred across.
        QCOMPARE(w.ToolbarTop, (w.height() - 2 * w.tbarShow->height()) * 15);
        QCOMPARE(w.tbarShow->x(), (w.width() - w.tbarShow->width()) / 2);
        QCOMPARE(w.tbarShow->y() * 15, w.ToolbarTop);
        // A new picture every three seconds, to the millisecond: a coarse
        // timer lets the gaps wander by up to 5%.
        QCOMPARE(w.Timer1.interval(), 3000);
        QCOMPARE(w.Timer1.timerType(), Qt::PreciseTimer);
    }

    void toolbarBand()
    {
        frmPic w(*rs, slider, player);
        w.show();
        const int top = w.ToolbarTop / 15;
        moveMouse(&w, top - 1);
        QVERIFY(w.tbarShow->isHidden());
        moveMouse(&w, top);
        QVERIFY(w.tbarShow->isVisible());
        moveMouse(&w, 5);
        QVERIFY(w.tbarShow->isHidden());
        // Over a picture, the picture's own Y counts.
        rs->moveFirst();
        w.ShowCurrentPicture();
        StretchImage *pic = w.PictureShow(shownHolder(w));
        moveMouse(pic, top);
        QVERIFY(w.tbarShow->isVisible());
        moveMouse(pic, top - 1);
        QVERIFY(w.tbarShow->isHidden());
        w.close();
    }

    void pictureFillsTheScreen()
    {
        frmPic w(*rs, slider, player);
        rs->moveFirst();
        w.ShowCurrentPicture();
        QCOMPARE(w.ShowBufferIndex, 1);
        // 160 by 80 into the screen: as wide as the screen, centred.
        const QRect screen = QRect(QPoint(0, 0), w.size());
        const QRect place = w.PictureShow(0)->geometry();
        QCOMPARE(place.width(), screen.width());
        QCOMPARE(place.height(), screen.width() / 2);
        QCOMPARE(place.top(), (screen.height() - place.height()) / 2);
    }

    // The first activation takes up the show state; Esc closes without
    // moving a record.
    void activateThenEsc()
    {
        gShowMode = 6;
        rs->setAbsolutePosition(1);
        frmPic w(*rs, slider, player);
        w.show();
        QCoreApplication::sendPostedEvents();
        QVERIFY(shownHolder(w) >= 0);
        QCOMPARE(slider.value(), 2);
        QCOMPARE(rs->absolutePosition(), 2);
        QVERIFY(w.Timer1.isActive());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timer1.isActive());
        QCOMPARE(rs->absolutePosition(), 2);
        QCOMPARE(gShowMode, 6);
    }

    void spaceWhileStopped()
    {
        rs->setAbsolutePosition(2);
        frmPic w(*rs, slider, player);
        w.show();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(gShowMode, 5);
        QVERIFY(!w.Timer1.isActive());
        QTest::keyClick(&w, Qt::Key_Space);
        QCOMPARE(gShowMode, 9);
        QCOMPARE(rs->absolutePosition(), 1);
        QCOMPARE(shownHolder(w), -1);
        QVERIFY(w.isVisible());
        w.close();
    }

    void doubleClickCloses_data()
    {
        QTest::addColumn<bool>("onPicture");
        QTest::newRow("background") << false;
        QTest::newRow("picture") << true;
    }
    void doubleClickCloses()
    {
        QFETCH(bool, onPicture);
        gShowMode = 9;
        rs->setAbsolutePosition(1);
        frmPic w(*rs, slider, player);
        w.show();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(shownHolder(w), 0);
        QWidget *target = onPicture ? static_cast<QWidget *>(w.PictureShow(0)) : &w;
        QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!w.isVisible());
        QCOMPARE(rs->absolutePosition(), 1);
    }

    void runModalGoesThroughTheModalLoop()
    {
        int runs = 0;
        setModalHandler([&](QDialog &dialog) {
            auto &w = static_cast<frmPic &>(dialog);
            ++runs;
            w.show();
            w.close();
            return w.result();
        });
        frmPic w(*rs, slider, player);
        w.runModal();
        setModalHandler(nullptr);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(tst_frmPic)
#include "tst_frmpic.moc"
