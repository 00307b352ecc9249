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
#include "support/gateddecoder.h"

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

    // Four photos with 160 by 80 pictures, each of its own colour.
    void fill()
    {
        db::Database d(gMainDb);
        db::Transaction t(d);
        for (qint64 id = 1; id <= 4; ++id) {
            fixture::addPhoto(d, {.id = id});
            QVERIFY(fixture::writePicture(photo(int(id)), 160, 80, "JPG", QColor::fromHsv(int(id) * 60, 200, 200)));
        }
        t.commit();
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
        slider.setRange(0, 4);
    }

    static QString photo(int id) { return ImageFilePath(id, QStringLiteral("jpg")); }

    // The photo whose picture the window shows (by its colour); 0 for none.
    static int shownPhoto(const frmPic &w)
    {
        const int i = shownHolder(w);
        if (i < 0)
            return 0;
        const QImage &p = w.PictureShow(i)->picture();
        return (p.pixelColor(p.width() / 2, p.height() / 2).hsvHue() + 30) / 60;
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
        QTRY_VERIFY(shownHolder(w) >= 0);  // decoded off the window's thread
        QCOMPARE(slider.value(), 2);
        QCOMPARE(rs->absolutePosition(), 2);
        QVERIFY(w.Timer1.isActive());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timer1.isActive());
        QCOMPARE(rs->absolutePosition(), 2);
        QCOMPARE(gShowMode, 6);
    }

    // The timed tick only shows a picture: the next one is decoded ahead
    // off the window's thread during the interval.  One not ready yet
    // follows when its decode ends; a user's move drops it.
    void timedTickShowsThePictureDecodedAhead()
    {
        gShowMode = 6;
        rs->moveFirst();
        fixture::GatedDecoder gate;
        gate.open(photo(1));
        frmPic w(*rs, slider, player);
        w.Timer1.setInterval(3600 * 1000);  // the test runs the ticks itself
        w.show();
        QCoreApplication::sendPostedEvents();  // the first activation plays on
        QTRY_COMPARE(shownPhoto(w), 1);

        // Photo 2 is still being decoded at the tick: the tick goes on
        // without it, the picture follows.
        w.Timer1_Timer();
        QCOMPARE(shownPhoto(w), 1);  // not decoded on the window's thread
        QTRY_COMPARE(gate.started(photo(2)), 1);
        QCOMPARE(slider.value(), 2);
        QCOMPARE(rs->absolutePosition(), 2);
        QVERIFY(w.Timer1.isActive());
        gate.open(photo(2));
        QTRY_COMPARE(shownPhoto(w), 2);

        // Photo 3 is decoded ahead during the interval and shown at the tick.
        QTRY_COMPARE(gate.started(photo(3)), 1);
        gate.open(photo(3));
        QVERIFY(fixture::picturesSettled());
        w.Timer1_Timer();
        QCOMPARE(shownPhoto(w), 3);
        QCOMPARE(gate.started(photo(3)), 1);
        QCOMPARE(slider.value(), 3);

        // Photo 4 is being decoded ahead when the user pauses and steps
        // back to photo 2: photo 4 never shows.
        QTRY_COMPARE(gate.started(photo(4)), 1);
        QTest::keyClick(&w, Qt::Key_Space);
        w.tbarShow_ButtonClick(8);
        QTRY_COMPARE(shownPhoto(w), 2);
        gate.open(photo(4));
        QVERIFY(fixture::picturesSettled());
        QCOMPARE(shownPhoto(w), 2);
        QCOMPARE(slider.value(), 2);
        QCOMPARE(gate.onWindowThread(), 0);
        w.close();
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
        QTRY_COMPARE(shownHolder(w), 0);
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
