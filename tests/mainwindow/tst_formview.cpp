// The form view over a small catalogue: the fields of the current record,
// the counter, the step buttons, the two alternating picture holders, Save
// (Null for an empty box, LastModifyDate kept, failures as "Error Code: "),
// Undo and the Enter key in the boxes.
#include "mainwindow/formview.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "catalogue/thumbnails.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "support/fixture.h"
#include "support/gateddecoder.h"
#include "mainwindow/photomodel.h"
#include "mainwindow/textfit.h"
#include "platform/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

const QString kStoredDate = QStringLiteral("2003-02-03 14:05:09");

struct Stored {
    QVariant title, madeBy, description, createDate, lastModifyDate, imageType;
};

Stored stored(qint64 id)
{
    db::Database d(gMainDb);
    db::Statement s = d.prepare(QStringLiteral(
        "SELECT Title, MadeBy, Description, CreateDate, LastModifyDate, ImageType FROM tblPhotos WHERE PhotoID = ?"));
    s.bind(1, id);
    Stored r;
    if (s.step())
        r = {s.value(0), s.value(1), s.value(2), s.value(3), s.value(4), s.value(5)};
    return r;
}

}  // namespace

class tst_formview : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    std::unique_ptr<db::RecordSet> rs;
    std::unique_ptr<FormView> view;
    int imageBufferIndex = 0;

    // Photos 1..n at positions 0..n-1; photo 3 has no title and no stored
    // picture, the others a landscape picture.
    void fill(int n)
    {
        db::Database d(gMainDb);
        db::Transaction t(d);
        for (qint64 id = 1; id <= n; ++id) {
            fixture::addPhoto(d, {.id = id,
                                  .title = id == 3 ? QVariant() : QVariant(QStringLiteral("Photo %1").arg(id)),
                                  .createDate = QStringLiteral("2001-05-06 00:00:00"),
                                  .madeBy = QStringLiteral("Maker %1").arg(id),
                                  .description = QStringLiteral("About %1").arg(id),
                                  .lastModifyDate = kStoredDate});
            if (id != 3)
                QVERIFY(fixture::writePicture(ImageFilePath(id, QStringLiteral("jpg")), 160, 80, "JPG", Qt::darkGreen));
        }
        t.commit();
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
    }

    // The holder that shows the picture, -1 for none, -2 for both.
    int shownHolder() const
    {
        const bool a = view->FormImage[0]->isVisible();
        const bool b = view->FormImage[1]->isVisible();
        return a && b ? -2 : a ? 0 : b ? 1 : -1;
    }

private slots:
    void initTestCase()
    {
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
    }
    void cleanupTestCase() { pf.reset(); }

    void init()
    {
        fixture::clearCatalogue();
        gBusy = false;
        imageBufferIndex = 0;
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb());
        view = std::make_unique<FormView>(rs.get(), &imageBufferIndex);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
    }
    void cleanup()
    {
        QVERIFY(fixture::picturesSettled());
        view.reset();
        rs.reset();
    }

    // Every date, and the counter of a set of 100,000, shows whole in the
    // boxes' design widths.
    void datesAndCounterNotClipped()
    {
        const QFontMetrics date(view->eDate->font());
        for (const QString &d : mainwin::PhotoModel::dateSamples())
            QVERIFY2(date.horizontalAdvance(d) <= view->eDate->contentsRect().width(), qPrintable(d));
        QCOMPARE(view->eDate->width(), tw(1935));
        fill(3);
        QVERIFY(rs->setAbsolutePosition(0));
        view->ShowFormRecord();
        const QFontMetrics shown(view->eRcdCount->font());
        QVERIFY(shown.horizontalAdvance("3 of 3") <= view->eRcdCount->contentsRect().width());
        QCOMPARE(view->eRcdCount->font().pointSizeF(), view->font().pointSizeF());  // short: not made smaller
        // The same box with a hundred thousand records.
        const QFont big = mainwin::fontToFit(view->font(), {"100000 of 100000"}, view->eRcdCount->contentsRect().width() - 2);
        QVERIFY(QFontMetrics(big).horizontalAdvance("100000 of 100000") <= view->eRcdCount->contentsRect().width());
        QCOMPARE(view->eRcdCount->width(), tw(1455));
    }

    void showFormRecord()
    {
        QCOMPARE(view->eRcdCount->text(), QStringLiteral("Count"));
        fill(17);
        QVERIFY(rs->setAbsolutePosition(1));
        view->ShowFormRecord();
        QCOMPARE(view->eRcdCount->text(), QStringLiteral("2 of 17"));
        QCOMPARE(view->ePhotoID->text(), QStringLiteral("2"));
        QCOMPARE(view->eImageType->text(), QStringLiteral("jpg"));
        QCOMPARE(view->eTitle->text(), QStringLiteral("Photo 2"));
        QCOMPARE(view->eMadeBy->text(), QStringLiteral("Maker 2"));
        QCOMPARE(view->eDescription->toPlainText(), QStringLiteral("About 2"));
        QVERIFY(!view->eDate->text().isEmpty());
        QCOMPARE(view->eImageFile->text(), ImageFilePath(2, QStringLiteral("jpg")));

        // A Null title leaves its box empty; a missing picture leaves no path.
        QVERIFY(rs->setAbsolutePosition(2));
        view->ShowFormRecord();
        QCOMPARE(view->eRcdCount->text(), QStringLiteral("3 of 17"));
        QCOMPARE(view->eTitle->text(), QString());
        QCOMPARE(view->eMadeBy->text(), QStringLiteral("Maker 3"));
        QCOMPARE(view->eImageFile->text(), QString());
    }

    void emptyRecordSet()
    {
        FakeMsgBox box;
        fill(4);
        view->ShowFormRecord();
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos WHERE PhotoID < 0"));
        view->ShowFormRecord();
        for (QLabel *l : {view->eRcdCount, view->ePhotoID, view->eImageType, view->eDate, view->eImageFile})
            QCOMPARE(l->text(), QString());
        QCOMPARE(view->eTitle->text(), QString());
        QCOMPARE(view->eDescription->toPlainText(), QString());

        view->eTitle->setText(QStringLiteral("typed"));
        for (QToolButton *b : {view->First, view->Previous, view->Next, view->Last})
            QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(view->SaveBttn, Qt::LeftButton);
        QCOMPARE(view->eTitle->text(), QStringLiteral("typed"));  // nothing shown again
        QVERIFY(box.calls().isEmpty());
        QCOMPARE(db::Database(gMainDb).scalar(QStringLiteral("SELECT count(*) FROM tblPhotos WHERE Title = 'typed'")).toInt(),
                 0);
        QVERIFY(!gBusy);
    }

    void stepButtons_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("position");

        QTest::newRow("Next") << 5 << "Next" << 6;
        QTest::newRow("Next on the last record") << 16 << "Next" << 16;
        QTest::newRow("Previous") << 5 << "Previous" << 4;
        QTest::newRow("Previous on the first record") << 0 << "Previous" << 0;
        QTest::newRow("First") << 5 << "First" << 0;
        QTest::newRow("Last") << 5 << "Last" << 16;
    }

    void stepButtons()
    {
        QFETCH(int, start);
        QFETCH(QString, button);
        QFETCH(int, position);
        fill(17);
        QVERIFY(rs->setAbsolutePosition(start));
        view->ShowFormRecord();
        view->ShowFormImage();
        QTRY_COMPARE(shownHolder(), 0);
        QCOMPARE(imageBufferIndex, 1);

        QTest::mouseClick(view->findChild<QToolButton *>(button), Qt::LeftButton);
        QCOMPARE(rs->absolutePosition(), position);
        QCOMPARE(view->eRcdCount->text(), QStringLiteral("%1 of 17").arg(position + 1));
        QCOMPARE(view->ePhotoID->text(), QString::number(position + 1));
        // The record is shown again in any case, its picture in the other holder.
        QTRY_COMPARE(shownHolder(), 1);
        QCOMPARE(imageBufferIndex, 0);
        QVERIFY(!gBusy);
    }

    void formImage()
    {
        fill(4);
        QVERIFY(fixture::writePicture(ImageFilePath(2, QStringLiteral("jpg")), 1600, 800, "JPG", Qt::blue));
        QVERIFY(rs->setAbsolutePosition(1));
        view->ShowFormRecord();
        view->ShowFormImage();
        StretchImage *h = view->FormImage[0];
        QTRY_COMPARE(shownHolder(), 0);
        // Fitted into the panel: full width, centred, and decoded at that size.
        const QRect panel = view->FormImagePannel->rect();
        QCOMPARE(h->width(), panel.width());
        QVERIFY(h->height() < panel.height());
        QVERIFY(qAbs(h->y() - (panel.height() - h->height()) / 2) <= 1);
        QCOMPARE(h->picture().width(), h->width());
        QVERIFY(qAbs(h->picture().height() - h->height()) <= 1);

        // A record without its picture file: both holders hidden, silently,
        // and the index stays.
        QVERIFY(rs->setAbsolutePosition(2));
        view->ShowFormRecord();
        view->ShowFormImage();
        QCOMPARE(shownHolder(), -1);
        QCOMPARE(imageBufferIndex, 1);

        // Refresh does not look for the file again: restored, still nothing.
        QVERIFY(fixture::writePicture(ImageFilePath(3, QStringLiteral("jpg")), 10, 10, "JPG", Qt::red));
        view->ShowFormImage();
        QCOMPARE(shownHolder(), -1);
        view->ShowFormRecord();
        view->ShowFormImage();
        QTRY_COMPARE(shownHolder(), 1);
    }

    // A step shows the record's fields at once and keeps the previous
    // picture until the new one is decoded off the window's thread; a
    // picture made stale by a further step never shows, even when its
    // decode ends last.
    void stepDoesNotWaitForThePicture()
    {
        fill(4);  // photo 3 has no picture
        QVERIFY(fixture::writePicture(ImageFilePath(4, QStringLiteral("jpg")), 80, 160, "JPG", Qt::blue));
        const QString photo1 = ImageFilePath(1, QStringLiteral("jpg"));
        const QString photo2 = ImageFilePath(2, QStringLiteral("jpg"));
        const QString photo4 = ImageFilePath(4, QStringLiteral("jpg"));
        fixture::GatedDecoder gate;
        QVERIFY(rs->setAbsolutePosition(0));
        gate.open(photo1);
        view->ShowFormRecord();
        view->ShowFormImage();
        QTRY_COMPARE(shownHolder(), 0);
        const QRect landscape = view->FormImage[0]->geometry();

        QTest::mouseClick(view->Next, Qt::LeftButton);
        QCOMPARE(view->eRcdCount->text(), QStringLiteral("2 of 4"));
        QCOMPARE(view->ePhotoID->text(), QStringLiteral("2"));
        QVERIFY(!view->grab().isNull());  // the window paints meanwhile
        QTRY_COMPARE(gate.started(photo2), 1);
        QCOMPARE(shownHolder(), 0);  // the previous picture until the new one is ready
        QCOMPARE(imageBufferIndex, 1);
        gate.open(photo2);
        QTRY_COMPARE(shownHolder(), 1);
        QCOMPARE(imageBufferIndex, 0);

        // Photo 3 has no picture: nothing shows, at once.
        QTest::mouseClick(view->Next, Qt::LeftButton);
        QCOMPARE(shownHolder(), -1);
        // Photo 4, held, then photo 1: photo 4's picture comes last and is dropped.
        QTest::mouseClick(view->Next, Qt::LeftButton);
        QTRY_COMPARE(gate.started(photo4), 1);
        QTest::mouseClick(view->First, Qt::LeftButton);
        QCOMPARE(view->ePhotoID->text(), QStringLiteral("1"));
        QTRY_COMPARE(shownHolder(), 0);
        gate.open(photo4);
        QVERIFY(fixture::picturesSettled());
        QCOMPARE(shownHolder(), 0);
        QCOMPARE(view->FormImage[0]->geometry(), landscape);
        QCOMPARE(imageBufferIndex, 1);
        QCOMPARE(gate.onWindowThread(), 0);
    }

    void save()
    {
        FakeMsgBox box;
        fill(5);
        QVERIFY(rs->setAbsolutePosition(3));
        view->ShowFormRecord();
        const Stored before = stored(4);

        view->eTitle->clear();
        view->eMadeBy->setText(QStringLiteral("Ann's"));
        view->eDescription->setPlainText(QString());
        QTest::mouseClick(view->SaveBttn, Qt::LeftButton);

        QVERIFY(box.calls().isEmpty());
        const Stored after = stored(4);
        QVERIFY(after.title.isNull());  // an empty box stores Null, not ""
        QVERIFY(after.description.isNull());
        QCOMPARE(after.madeBy.toString(), QStringLiteral("Ann's"));
        QCOMPARE(after.lastModifyDate.toString(), kStoredDate);
        QCOMPARE(after.createDate, before.createDate);
        QCOMPARE(after.imageType, before.imageType);
        // The saved record is current again and shown from the catalogue.
        QCOMPARE(rs->absolutePosition(), 3);
        QCOMPARE(view->ePhotoID->text(), QStringLiteral("4"));
        QCOMPARE(view->eMadeBy->text(), QStringLiteral("Ann's"));
        QCOMPARE(view->eTitle->text(), QString());
        QCOMPARE(rs->value(QStringLiteral("MadeBy")).toString(), QStringLiteral("Ann's"));
        // The other records are untouched.
        QCOMPARE(stored(3).madeBy.toString(), QStringLiteral("Maker 3"));
        QCOMPARE(stored(5).title.toString(), QStringLiteral("Photo 5"));
    }

    // A record deleted since it was shown: the update touches no row, which
    // is a failure; the record set is left as it was.
    void saveFailure()
    {
        FakeMsgBox box;
        fill(5);
        QVERIFY(rs->setAbsolutePosition(2));
        view->ShowFormRecord();
        db::Database(gMainDb).execute(QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID = 3"));

        view->eTitle->setText(QStringLiteral("Lost"));
        QTest::mouseClick(view->SaveBttn, Qt::LeftButton);
        QCOMPARE(box.texts(), QStringList{QStringLiteral("Error Code: 3021 No current record.")});
        QCOMPARE(box.calls().first().title, QStringLiteral("Error"));
        QCOMPARE(box.calls().first().buttons, vb::Critical | vb::OKOnly);
        QCOMPARE(db::Database(gMainDb).scalar(QStringLiteral("SELECT count(*) FROM tblPhotos WHERE Title = 'Lost'")).toInt(),
                 0);
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(rs->absolutePosition(), 2);
        QCOMPARE(view->eTitle->text(), QStringLiteral("Lost"));
    }

    void undo()
    {
        fill(3);
        QVERIFY(rs->setAbsolutePosition(1));
        view->ShowFormRecord();
        view->eTitle->setText(QStringLiteral("changed"));
        view->eDescription->setPlainText(QStringLiteral("changed too"));
        QTest::mouseClick(view->UndoBttn, Qt::LeftButton);
        QCOMPARE(view->eTitle->text(), QStringLiteral("Photo 2"));
        QCOMPARE(view->eDescription->toPlainText(), QStringLiteral("About 2"));
        QCOMPARE(stored(2).title.toString(), QStringLiteral("Photo 2"));
    }

    // A paste into the description from a clipboard with nothing on it
    // (its owner has gone) changes nothing; an oversized one is cut to the
    // limit and saved so.
    void pasteIntoDescription()
    {
        FakeMsgBox box;
        fill(2);
        QVERIFY(rs->setAbsolutePosition(0));
        view->ShowFormRecord();
        QGuiApplication::clipboard()->setMimeData(fixture::clipboardData(QStringLiteral("empty")));
        QTest::keyClick(view->eDescription, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->eDescription, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view->eDescription->toPlainText(), QStringLiteral("About 1"));
        QGuiApplication::clipboard()->setMimeData(fixture::clipboardData("plain:" + QString(300, QLatin1Char('w'))));
        QTest::keyClick(view->eDescription, Qt::Key_V, Qt::ControlModifier);  // over the whole text
        QCoreApplication::processEvents();
        QCOMPARE(view->eDescription->toPlainText(), QString(255, QLatin1Char('w')));
        QTest::mouseClick(view->SaveBttn, Qt::LeftButton);
        QVERIFY(box.calls().isEmpty());
        QCOMPARE(stored(1).description.toString(), QString(255, QLatin1Char('w')));
        QGuiApplication::clipboard()->clear();
    }

    // Enter moves on as Tab does, also in the several-line description, and
    // a box selects its whole text when the focus enters it.
    void enterAndFocus()
    {
        fill(2);
        view->ShowFormRecord();
        view->UndoBttn->setFocus();
        view->eTitle->setFocus();
        QTRY_COMPARE(view->eTitle->selectedText(), QStringLiteral("Photo 1"));
        QTest::keyClick(view->eTitle, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), view->eMadeBy);
        QTest::keyClick(view->eMadeBy, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), view->eDescription);
        QTRY_COMPARE(view->eDescription->textCursor().selectedText(), QStringLiteral("About 1"));
        QTest::keyClick(view->eDescription, Qt::Key_Right);
        QTest::keyClick(view->eDescription, Qt::Key_Return);
        QCOMPARE(view->eDescription->toPlainText(), QStringLiteral("About 1"));
        QCOMPARE(QApplication::focusWidget(), view->SaveBttn);
    }
};

QTEST_MAIN(tst_formview)
#include "tst_formview.moc"
