// The main window's Image Play tab: the show toolbar after the load, the
// slider's maximum from the record source, a show on the tab with pictures
// decoded at the size they are shown, leaving the tab, the slider seek by
// mouse and the hand-over to the full-screen window and back.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "platform/modal.h"
#include "platform/db.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/recordset.h"
#include "show/frmPic.h"
#include "show/showwidgets.h"
#include "support/fixture.h"
#include "support/gateddecoder.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {
bool g_sound = true;
}

class tst_frmMainShow : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;

    // Four photos at the root with 1600 by 1200 pictures.
    void addPhotos()
    {
        db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
        for (qint64 id = 1; id <= 4; ++id)
            fixture::addPhoto(d, {.id = id, .title = QString("Photo %1").arg(id)});
    }
    void writePictures()
    {
        for (qint64 id = 1; id <= 4; ++id)
            QVERIFY(fixture::writePicture(ImageFilePath(id, "jpg"), 1600, 1200, "JPG",
                                          QColor::fromHsv(int(id) * 60, 200, 200)));
    }

    static StretchImage *shown(const frmMain &w)
    {
        const bool a = w.PictureShow(0)->isVisible();
        const bool b = w.PictureShow(1)->isVisible();
        if (a == b)
            return nullptr;
        return a ? w.PictureShow(0) : w.PictureShow(1);
    }

    // The photo whose picture the show screen shows (by its colour); 0
    // for none.
    static int shownPhoto(const frmMain &w)
    {
        const StretchImage *h = shown(w);
        if (!h)
            return 0;
        const QImage &p = h->picture();
        return (p.pixelColor(p.width() / 2, p.height() / 2).hsvHue() + 30) / 60;
    }

    std::unique_ptr<frmMain> openOnShowTab()
    {
        auto w = std::make_unique<frmMain>();
        w->show();
        w->tbarToolBar_ButtonClick(7);
        return w;
    }

private slots:
    void initTestCase()
    {
        media::setPlayerFactory([](QObject *parent) {
            return std::make_unique<media::FakeMediaPlayer>(parent, g_sound);
        });
    }
    void cleanupTestCase()
    {
        media::setPlayerFactory(nullptr);
        setModalHandler(nullptr);
    }
    void init()
    {
        g_sound = true;
        m_pf = std::make_unique<fixture::ProgramFolder>();
        addPhotos();
        QVERIFY(m_pf->startUp());
        writePictures();
    }
    void cleanup()
    {
        setModalHandler(nullptr);
        m_pf.reset();
    }

    void afterLoad_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound output") << true;
        QTest::newRow("no sound output") << false;
    }
    void afterLoad()
    {
        QFETCH(bool, sound);
        g_sound = sound;
        frmMain w;
        QCOMPARE(w.tbarShow->parentWidget(), static_cast<QWidget *>(w.TabPannel[3]));
        QStringList on;
        for (int b : {4, 5, 6, 8, 9, 10, 12, 13, 15, 17, 19})
            if (w.tbarShow->enabled(b))
                on << QString::number(b);
        QCOMPARE(on.join(' '), sound ? QString("4 6 13 15 17 19") : QString("4 6 13 15 19"));
        QCOMPARE(w.tbarShow->picture(17), sound ? 10 : 11);
        QCOMPARE(w.tbarShow->button(15)->toolTip(), QString("Play Full Screen"));
        QCOMPARE(w.tbarShow->button(19)->toolTip(), QString("Setup Music"));
        QCOMPARE(w.lblShow[0]->text(), QString("Photo Image Show"));
        QCOMPARE(w.Slider1->minimum(), 0);
        QCOMPARE(w.Slider1->maximum(), 4);
        QVERIFY(!w.Timer1.isActive());
        QCOMPARE(w.Timer1.interval(), 3000);
        QCOMPARE(w.Timer1.timerType(), Qt::PreciseTimer);
    }

    void showOnTheTab()
    {
        gMusicOn = false;
        auto w = openOnShowTab();
        QCOMPARE(w->SSTab1->currentIndex(), 3);
        w->tbarShow_ButtonClick(6);
        QCOMPARE(gShowMode, 6);
        QVERIFY(w->Timer1.isActive());
        QTRY_VERIFY(shown(*w));  // decoded off the window's thread
        StretchImage *pic = shown(*w);
        // Fitted into the show screen and decoded at that size.
        const QRect screen(QPoint(0, 0), w->picScreen->size());
        QVERIFY(screen.contains(pic->geometry()));
        QVERIFY(pic->height() >= screen.height() - 1 || pic->width() >= screen.width() - 1);
        QCOMPARE(pic->picture().size(), pic->size());
        QCOMPARE(w->Recordset->absolutePosition(), 1);
        QCOMPARE(w->Slider1->value(), 1);

        // The next picture is decoded during the interval: the tick shows it.
        QVERIFY(fixture::picturesSettled());
        w->Timer1_Timer();
        QVERIFY(shown(*w) && shown(*w) != pic);
        QCOMPARE(shown(*w)->picture().size(), shown(*w)->size());
        QCOMPARE(w->Slider1->value(), 2);

        // Leaving the tab stops the show.
        w->tbarToolBar_ButtonClick(1);
        QCOMPARE(gShowMode, 5);
        QVERIFY(!w->Timer1.isActive());
        QVERIFY(w->PictureShow(0)->isHidden() && w->PictureShow(1)->isHidden());
    }

    // The timed tick only shows a picture: the next one is decoded ahead
    // off the window's thread during the interval.  One not ready yet
    // follows when its decode ends; a user's move drops it.
    void timedTickShowsThePictureDecodedAhead()
    {
        gMusicOn = false;
        auto w = openOnShowTab();
        w->Timer1.setInterval(3600 * 1000);  // the test runs the ticks itself
        fixture::GatedDecoder gate;
        const auto photo = [](int id) { return ImageFilePath(id, "jpg"); };
        gate.open(photo(1));
        w->tbarShow_ButtonClick(6);
        QTRY_COMPARE(shownPhoto(*w), 1);

        // Photo 2 is still being decoded at the tick: the tick goes on
        // without it, the picture follows.
        w->Timer1_Timer();
        QCOMPARE(shownPhoto(*w), 1);  // not decoded on the window's thread
        QTRY_COMPARE(gate.started(photo(2)), 1);
        QCOMPARE(w->Slider1->value(), 2);
        QCOMPARE(w->Recordset->absolutePosition(), 2);
        QVERIFY(w->Timer1.isActive());
        gate.open(photo(2));
        QTRY_COMPARE(shownPhoto(*w), 2);

        // Photo 3 is decoded ahead during the interval and shown at the tick.
        QTRY_COMPARE(gate.started(photo(3)), 1);
        gate.open(photo(3));
        QVERIFY(fixture::picturesSettled());
        w->Timer1_Timer();
        QCOMPARE(shownPhoto(*w), 3);
        QCOMPARE(gate.started(photo(3)), 1);
        QCOMPARE(w->Slider1->value(), 3);

        // Photo 4 is being decoded ahead when the user pauses and steps
        // back to photo 2: photo 4 never shows.
        QTRY_COMPARE(gate.started(photo(4)), 1);
        w->tbarShow_ButtonClick(9);
        w->tbarShow_ButtonClick(8);
        QTRY_COMPARE(shownPhoto(*w), 2);
        gate.open(photo(4));
        QVERIFY(fixture::picturesSettled());
        QCOMPARE(shownPhoto(*w), 2);
        QCOMPARE(w->Slider1->value(), 2);
        QCOMPARE(gate.onWindowThread(), 0);
    }

    // A picture decoded ahead for another size of the show screen is not
    // shown stretched: the tick decodes it again at the new size.
    void pictureDecodedAheadForAnotherSize()
    {
        gMusicOn = false;
        auto w = openOnShowTab();
        w->Timer1.setInterval(3600 * 1000);  // the test runs the ticks itself
        w->tbarShow_ButtonClick(6);
        QVERIFY(fixture::picturesSettled());  // photo 1 shown, photo 2 decoded ahead
        QCOMPARE(shownPhoto(*w), 1);
        w->picScreen->resize(w->picScreen->size() / 2);

        fixture::GatedDecoder gate;
        const QString photo2 = ImageFilePath(2, "jpg");
        w->Timer1_Timer();
        QTRY_COMPARE(gate.started(photo2), 1);
        gate.open(photo2);
        QTRY_COMPARE(shownPhoto(*w), 2);
        QVERIFY(QRect(QPoint(0, 0), w->picScreen->size()).contains(shown(*w)->geometry()));
        QCOMPARE(shown(*w)->height(), w->picScreen->height());
        QCOMPARE(shown(*w)->picture().size(), shown(*w)->size());
        QCOMPARE(gate.onWindowThread(), 0);
    }

    void sliderSeekByMouse()
    {
        gMusicOn = false;
        auto w = openOnShowTab();
        w->tbarShow_ButtonClick(6);
        w->Timer1_Timer();
        w->tbarShow_ButtonClick(9);
        QCOMPARE(w->Recordset->absolutePosition(), 1);
        // A click at the left end seeks to 0: the first picture, the
        // current record the second.
        QTest::mouseClick(w->Slider1, Qt::LeftButton, {}, QPoint(1, w->Slider1->height() / 2));
        QCOMPARE(w->Slider1->value(), 1);
        QCOMPARE(w->Recordset->absolutePosition(), 1);
        QCOMPARE(gShowMode, 9);
        QVERIFY(!w->Timer1.isActive());
        // At the right end: past the last record, so the Play Once show
        // ends.
        QTest::mouseClick(w->Slider1, Qt::LeftButton, {},
                          QPoint(w->Slider1->width() - 2, w->Slider1->height() / 2));
        QCOMPARE(gShowMode, 5);
        QCOMPARE(w->Recordset->absolutePosition(), 3);
        QCOMPARE(w->Slider1->value(), 4);
    }

    void fullScreenAndBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("end of Play Once") << "end";
    }
    void fullScreenAndBack()
    {
        QFETCH(QString, how);
        gMusicOn = false;
        auto w = openOnShowTab();
        w->tbarShow_ButtonClick(6);  // photo 1 shown, current record photo 2
        bool fullShown = false;
        int positionAtOpen = -2;
        setModalHandler([&](QDialog &dialog) {
            auto &pic = static_cast<frmPic &>(dialog);
            positionAtOpen = w->Recordset->absolutePosition();
            pic.show();
            QCoreApplication::sendPostedEvents();  // the first activation
            fullShown = QTest::qWaitFor([&] { return pic.PictureShow(0)->isVisible(); });
            if (how == "esc") {
                QTest::keyClick(&pic, Qt::Key_Escape);
            } else {
                for (int i = 0; i < 10 && pic.isVisible(); ++i)
                    pic.Timer1_Timer();
            }
            return pic.result();
        });
        w->tbarShow_ButtonClick(15);
        QCOMPARE(positionAtOpen, 0);  // back to the picture on the screen
        QVERIFY(fullShown);
        if (how == "esc") {
            // The window's show goes on with the next picture.
            QCOMPARE(gShowMode, 6);
            QVERIFY(w->Timer1.isActive());
            QCOMPARE(w->Slider1->value(), 2);
            QTRY_VERIFY(shown(*w));
        } else {
            QCOMPARE(gShowMode, 5);
            QVERIFY(!w->Timer1.isActive());
            QVERIFY(!shown(*w));
            QCOMPARE(w->Slider1->value(), 4);
        }
    }
};

QTEST_MAIN(tst_frmMainShow)
#include "tst_frmmain_show.moc"
