// A camera's JPEG taken with the camera turned (Exif Orientation 6, stored
// lying on its side) is seen upright wherever the program shows it: the
// add-new preview, the data view preview, the thumbnail made of the stored
// file, the form view and both shows.  Each place fits it by its upright
// shape; the stored file is never changed.
#include "mainwindow/addnew.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/frmMain.h"

#include "catalogue/photofiles.h"
#include "platform/filelists.h"
#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "show/frmPic.h"
#include "show/showwidgets.h"
#include "support/fixture.h"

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

StretchImage *shown(StretchImage *a, StretchImage *b)
{
    if (a->isVisible() == b->isVisible())
        return nullptr;
    return a->isVisible() ? a : b;
}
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
    void initTestCase()
    {
        media::setPlayerFactory([](QObject *parent) { return std::make_unique<media::FakeMediaPlayer>(parent, true); });
    }
    void cleanupTestCase()
    {
        media::setPlayerFactory(nullptr);
        setModalHandler(nullptr);
    }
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
        setModalHandler(nullptr);
        QCOMPARE(fixture::readFile(ImageFilePath(1, "jpg")), m_stored);
        m_pf.reset();
    }

    // Each place the stored photo is shown in, as the user reaches it.
    void storedPhotoUpright_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *w : {"data view preview", "thumbnail", "form view", "show tab", "full-screen show"})
            QTest::newRow(w) << QString(w);
    }
    void storedPhotoUpright()
    {
        QFETCH(QString, where);
        frmMain w;
        w.show();
        QImage picture;
        QSize place;
        if (where == "data view preview") {
            w.dataGrid->selectPreviewOption(0);
            QTRY_VERIFY(w.dataGrid->ImgPreview->isVisible());
            picture = w.dataGrid->ImgPreview->pixmap().toImage();
            place = w.dataGrid->ImgPreview->size();
        } else if (where == "thumbnail") {
            w.tbarToolBar_ButtonClick(2);
            // Written upright, fitted to the slot's height by its upright shape.
            picture = QImage(ThumbFilePath(1));
            place = picture.size();
            QCOMPARE(picture.height(), tw(1935));
        } else if (where == "form view") {
            w.tbarToolBar_ButtonClick(4);
            StretchImage *h = shown(w.formView->FormImage[0], w.formView->FormImage[1]);
            QVERIFY(h);
            picture = h->picture();
            place = h->size();
        } else if (where == "show tab") {
            w.tbarToolBar_ButtonClick(7);
            w.tbarShow_ButtonClick(6);
            StretchImage *h = shown(w.PictureShow(0), w.PictureShow(1));
            QVERIFY(h);
            picture = h->picture();
            place = h->size();
        } else {
            w.tbarToolBar_ButtonClick(7);
            w.tbarShow_ButtonClick(6);
            setModalHandler([&](QDialog &dialog) {
                auto &pic = static_cast<frmPic &>(dialog);
                pic.show();
                QCoreApplication::sendPostedEvents();  // the first activation shows the picture
                if (StretchImage *h = shown(pic.PictureShow(0), pic.PictureShow(1))) {
                    picture = h->picture();
                    place = h->size();
                }
                pic.reject();
                return int(QDialog::Rejected);
            });
            w.tbarShow_ButtonClick(15);
        }
        checkUpright(picture, place);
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
        panel.resize(tw(13215), tw(9795));
        auto *tab = new mainwin::AddNewPanel(&panel, &panel);
        panel.show();
        tab->InitAddNewSource(src.path());
        QCOMPARE(tab->FileToSel->listCount(), 1);
        tab->FileToSel->setSelected(0, true);
        tab->FileToSel->setListIndex(0);
        tab->ShowNewFilePreview(false);
        QVERIFY(tab->ImgNew->isVisible());
        checkUpright(tab->ImgNew->pixmap().toImage(), tab->ImgNew->size());
        QCOMPARE(fixture::readFile(file), before);
    }
};

QTEST_MAIN(tst_orientation)
#include "tst_orientation.moc"
