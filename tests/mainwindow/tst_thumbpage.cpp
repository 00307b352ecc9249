// The thumbnail page as a widget over a small catalogue: drawing a page,
// captions, thumbnails made once and made anew after a tracked change,
// paging by keys and the scroll bar, selection marks and the record menu.
#include "mainwindow/thumbpage.h"

#include "catalogue/changetracking.h"
#include "catalogue/globals.h"
#include "catalogue/thumbnails.h"
#include "catalogue/workdb.h"
#include "mainwindow/selection.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "support/fixture.h"
#include "support/gatedthumbnails.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QDateTime kStoredDate(QDate(2003, 2, 3), QTime(14, 5, 9));
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 48 && qAbs(a.green() - b.green()) <= 48 && qAbs(a.blue() - b.blue()) <= 48;
}

QColor centreColour(const QImage &img) { return img.pixelColor(img.width() / 2, img.height() / 2); }

// The stored picture of a photo, dated as the catalogue records it.
void writePicture(qint64 id, const QColor &colour, const QDateTime &when = kStoredDate)
{
    const QString path = ImageFilePath(id, QStringLiteral("jpg"));
    QFile::remove(path);
    if (!fixture::writePicture(path, 48, 32, "JPG", colour) || !fixture::setModified(path, when))
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace

class tst_thumbpage : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    std::unique_ptr<db::RecordSet> rs;
    std::unique_ptr<mainwin::Selection> sel;
    std::unique_ptr<ThumbPage> page;

    // Photos 1..n, at positions 0..n-1, titled "Photo <id>" except photo 3,
    // whose title is Null.  missing: photos without a stored picture.
    void fill(int n, const QList<qint64> &missing = {})
    {
        db::Database d(gMainDb);
        db::Transaction t(d);
        for (qint64 id = 1; id <= n; ++id) {
            fixture::addPhoto(d, {.id = id,
                                  .title = id == 3 ? QVariant() : QVariant(QStringLiteral("Photo %1").arg(id)),
                                  .createDate = kStoredDate,
                                  .lastModifyDate = kStoredDate});
            if (!missing.contains(id))
                writePicture(id, kBlue);
        }
        t.commit();
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
    }

    // The page from `first` with record `current` current and focused.
    void showAt(int first, int current)
    {
        QVERIFY(rs->setAbsolutePosition(current));
        page->ShowThumbPage(first);
        page->FocusThumb(current - first);
        QCOMPARE(page->CurThumb(), current - first);
    }

    // The position shown in slot 0 (photo ids are positions + 1); -1 hidden.
    int pageFirst() const
    {
        if (!page->slotShown(0))
            return -1;
        return page->ThumbTitle(0)->text().section(QLatin1Char(':'), 0, 0).toInt() - 1;
    }

    QPoint pictureCentre(int slot) const { return page->thumbRect(slot).center(); }

    static QString thumb(qint64 id) { return ThumbFilePath(id); }
    static QString lastModifyDate(qint64 id)
    {
        db::Database d(gMainDb);
        return d.scalar(QStringLiteral("SELECT LastModifyDate FROM tblPhotos WHERE PhotoID = ?"), {id}).toString();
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
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb());
        sel = std::make_unique<mainwin::Selection>();
        page = std::make_unique<ThumbPage>(rs.get(), sel.get());
        page->show();
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }
    void cleanup()
    {
        // No thumbnail is still being written when the next case clears the catalogue.
        QVERIFY(fixture::thumbnailsSettled());
        page.reset();
        sel.reset();
        rs.reset();
    }

    // ------------------------------------------------------------- drawing

    // A long caption wraps within its slot; the photo number is never cut.
    void captionWraps_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << "3: Sea" << 1;
        QTest::newRow("two lines") << "18: Flowers & more (batch 2) in the garden" << 2;
        QTest::newRow("sixty characters") << "100000: " + QString("Flowers and more, seen in the garden of my ").repeated(2).left(60) << 2;
        QTest::newRow("one long word") << "7: " + QString(60, QChar('W')) << 2;
        QTest::newRow("empty title") << "100000: " << 1;
    }
    void captionWraps()
    {
        QFETCH(QString, caption);
        QFETCH(int, lines);
        QLabel *title = page->ThumbTitle(0);
        const QFontMetrics fm(title->font());
        // Two lines fit the caption's box.
        QVERIFY(title->height() >= 2 * fm.lineSpacing());
        const QStringList drawn = mainwin::captionLines(caption, title->font(), title->width(), 2);
        QCOMPARE(drawn.size(), lines);
        QVERIFY2(drawn.first().startsWith(caption.section(' ', 0, 0)), qPrintable(drawn.join('|')));
        for (const QString &line : drawn)
            QVERIFY2(fm.horizontalAdvance(line) <= title->width(), qPrintable(line));
        if (fm.horizontalAdvance(caption) <= title->width())
            QCOMPARE(drawn, QStringList{caption.trimmed()});
        // Nothing is lost that fits: what is drawn is the caption's start.
        const QString joined = drawn.join(' ');
        if (!joined.endsWith(QChar(0x2026)))
            QCOMPARE(QString(joined).remove(' '), QString(caption).remove(' '));
        // The caption box stays clear of the next row's slot.
        QVERIFY(title->geometry().bottom() < page->picThumb(3)->geometry().top());
    }

    void pageOfFiveRecords()
    {
        fill(5);
        QVERIFY(rs->setAbsolutePosition(2));
        QSignalSpy moved(rs.get(), &db::RecordSet::repositioned);
        page->ShowThumbPage(0);

        QCOMPARE(moved.count(), 0);  // drawing never moves the current record
        QCOMPARE(rs->absolutePosition(), 2);
        QCOMPARE(page->CurThumb(), 2);
        QVERIFY(page->frameShown());
        QVERIFY(!gBusy);
        for (int i = 0; i < ThumbPage::kSlots; ++i)
            QCOMPARE(page->slotShown(i), i < 5);
        QCOMPARE(page->ThumbTitle(0)->text(), QStringLiteral("1: Photo 1"));
        QCOMPARE(page->ThumbTitle(4)->text(), QStringLiteral("5: Photo 5"));
        // A Null title: the number, a colon and a blank.
        QCOMPARE(page->ThumbTitle(2)->text(), QStringLiteral("3: "));
        QCOMPARE(page->ThumbTitle(5)->text(), QString());
        // Missing thumbnails are made and are shown fitted into the slot.
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(!page->makingThumbnails());
        for (qint64 id = 1; id <= 5; ++id)
            QVERIFY2(QFileInfo::exists(thumb(id)), qPrintable(thumb(id)));
        QVERIFY(near(centreColour(page->thumbImage(0)), kBlue));
        const QRect r = page->thumbRect(0);
        QVERIFY(r.width() == page->picThumb(0)->width() || r.height() == page->picThumb(0)->height());
        QVERIFY(page->picThumb(0)->rect().contains(r));

        page->SetupThumbScroll();
        QVERIFY(!page->ThumbVScroll()->isEnabled());
    }

    void laterPageHidesLeftovers()
    {
        fill(13);
        showAt(0, 0);
        QVERIFY(page->slotShown(11));
        QVERIFY(rs->setAbsolutePosition(8));
        page->ShowThumbPage(8);
        QCOMPARE(pageFirst(), 8);
        for (int i = 0; i < ThumbPage::kSlots; ++i) {
            QCOMPARE(page->slotShown(i), i < 5);
            QCOMPARE(page->ThumbTitle(i)->text().isEmpty(), i >= 5);
        }
        QCOMPARE(page->CurThumb(), 0);
    }

    void emptyRecordSet()
    {
        fill(5);
        showAt(0, 1);
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos WHERE PhotoID < 0"));
        page->ShowThumbPage(0);
        for (int i = 0; i < ThumbPage::kSlots; ++i) {
            QVERIFY(!page->slotShown(i));
            QCOMPARE(page->ThumbTitle(i)->text(), QString());
            QVERIFY(!page->markShown(i));
        }
        QVERIFY(!page->frameShown());
        QVERIFY(!gBusy);
        QCOMPARE(page->CurThumb(), 1);
        // Keys and buttons find nothing to move.
        page->picThumb_KeyUp(1, 34, 0);
        page->bttnLast_Click();
        page->bttnNext_Click();
        QCOMPARE(rs->recordCount(), 0);
    }

    // A photo whose stored picture is missing gets no thumbnail: its slot
    // stays black with its caption, and the slots after it are drawn.
    void missingPicture()
    {
        fill(4, {2});
        showAt(0, 0);
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(page->slotShown(1));
        QCOMPARE(page->ThumbTitle(1)->text(), QStringLiteral("2: Photo 2"));
        QVERIFY(page->thumbImage(1).isNull());
        QVERIFY(!QFileInfo::exists(thumb(2)));
        QVERIFY(page->slotShown(2));
        QVERIFY(!page->thumbImage(2).isNull());
        QVERIFY(!gBusy);
        QVERIFY(page->frameShown());

        // The black slot still takes the mouse as its picture would: Ctrl+click
        // selects its record, a right click asks for the Record menu.
        const QPoint middle = page->picThumb(1)->rect().center();
        QTest::mouseClick(page->picThumb(1), Qt::LeftButton, Qt::ControlModifier, middle);
        QCOMPARE(rs->absolutePosition(), 1);
        QVERIFY(page->markShown(1));
        QCOMPARE(sel->SelPositions(), std::vector<int>{1});
        QSignalSpy menu(page.get(), &ThumbPage::recordMenuRequested);
        QTest::mousePress(page->picThumb(1), Qt::RightButton, {}, middle);
        QTest::mouseRelease(page->picThumb(1), Qt::RightButton, {}, middle);
        QCOMPARE(menu.count(), 1);
    }

    // Thumbnails are made once: drawing again reads the files and never
    // writes them, not even one that differs from its picture.
    void thumbnailNotRewritten()
    {
        fill(4);
        QVERIFY(fixture::writePicture(thumb(1), 20, 10, "BMP", Qt::green));
        const QByteArray markerBytes = fixture::readFile(thumb(1));
        // One far larger than a slot is shown without decoding it whole.
        QVERIFY(fixture::writePicture(thumb(2), 1200, 600, "BMP", Qt::green));
        const QByteArray largeBytes = fixture::readFile(thumb(2));

        showAt(0, 0);
        QVERIFY(fixture::thumbnailsSettled());
        QCOMPARE(fixture::readFile(thumb(1)), markerBytes);
        QCOMPARE(page->thumbImage(0).size(), QSize(20, 10));
        QCOMPARE(fixture::readFile(thumb(2)), largeBytes);
        QCOMPARE(page->thumbImage(1).width(), page->picThumb(1)->width());
        QCOMPARE(page->thumbRect(1).width(), page->picThumb(1)->width());

        const QDateTime old(QDate(2001, 1, 1), QTime(0, 0));
        QHash<qint64, QByteArray> made;
        for (qint64 id = 1; id <= 4; ++id) {
            QVERIFY(fixture::setModified(thumb(id), old));
            made[id] = fixture::readFile(thumb(id));
        }
        page->ShowThumbPage(0);
        page->ShowThumbPage(0);
        QVERIFY(!page->makingThumbnails());  // nothing was missing
        for (qint64 id = 1; id <= 4; ++id) {
            QCOMPARE(QFileInfo(thumb(id)).lastModified(), old);
            QCOMPARE(fixture::readFile(thumb(id)), made[id]);
        }
    }

    // A picture opened in another program and changed there gets a new
    // thumbnail on the next draw; an opened but unchanged one and a changed
    // one nobody noted keep theirs.
    void staleThumbnailMadeAnew()
    {
        fill(4);
        showAt(0, 0);
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(near(QImage(thumb(1)).pixelColor(5, 5), kBlue));
        const QDateTime keptStamp = QFileInfo(thumb(3)).lastModified();

        AddCheckPhoto(1, QStringLiteral("jpg"), kStoredDate);
        AddCheckPhoto(3, QStringLiteral("jpg"), kStoredDate);
        const QDateTime edited(QDate(2010, 6, 7), QTime(8, 9, 10));
        writePicture(1, kRed, edited);
        writePicture(2, kRed, edited);  // changed, but not through the program

        // Made anew away from the window's thread: the page is drawn without
        // it, however fast a worker would have been.
        fixture::GatedThumbnails gate;
        page->ShowThumbPage(0);
        QVERIFY(page->thumbImage(0).isNull());
        gate.openAll();
        QVERIFY(fixture::thumbnailsSettled());
        QCOMPARE(gate.onWindowThread(), 0);
        QVERIFY(near(QImage(thumb(1)).pixelColor(5, 5), kRed));
        QVERIFY(near(centreColour(page->thumbImage(0)), kRed));
        QCOMPARE(lastModifyDate(1), QStringLiteral("2010-06-07 08:09:10"));
        QVERIFY(near(QImage(thumb(2)).pixelColor(5, 5), kBlue));
        QCOMPARE(lastModifyDate(2), QStringLiteral("2003-02-03 14:05:09"));
        QCOMPARE(QFileInfo(thumb(3)).lastModified(), keptStamp);
        QCOMPARE(catalogue::openWorkDb().scalar(QStringLiteral("SELECT count(*) FROM CheckPhotos")).toInt(), 0);
    }

    // ------------------------------------------------- thumbnails made later

    // The page is drawn before its missing thumbnails are made: captions,
    // frame and black slots at once, each thumbnail when it is written.
    void missingThumbnailsFollowThePage()
    {
        fixture::GatedThumbnails gate;
        fill(5);
        QVERIFY(fixture::writePicture(thumb(4), 20, 10, "BMP", Qt::green));  // one there already
        showAt(0, 0);

        QCOMPARE(page->ThumbTitle(0)->text(), QStringLiteral("1: Photo 1"));
        QCOMPARE(page->ThumbTitle(4)->text(), QStringLiteral("5: Photo 5"));
        QVERIFY(page->frameShown());
        QVERIFY(!gBusy);
        QVERIFY(page->makingThumbnails());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(page->slotShown(i));
            QCOMPARE(page->thumbImage(i).isNull(), i != 3);
        }
        QCOMPARE(page->thumbImage(3).size(), QSize(20, 10));
        // A slot still waiting is selectable as a black one is.
        QTest::mouseClick(page->picThumb(1), Qt::LeftButton, Qt::ControlModifier, page->picThumb(1)->rect().center());
        QVERIFY(page->markShown(1));

        QTRY_COMPARE(gate.started(2), 1);
        gate.open(2);
        QTRY_VERIFY(!page->thumbImage(1).isNull());
        QVERIFY(near(centreColour(page->thumbImage(1)), kBlue));
        QVERIFY(page->thumbImage(0).isNull());
        QVERIFY(page->makingThumbnails());

        gate.openAll();
        QTRY_VERIFY(!page->makingThumbnails());
        for (int i : {0, 2, 4})
            QVERIFY(near(centreColour(page->thumbImage(i)), kBlue));
        QVERIFY(page->markShown(1));
        QCOMPARE(gate.onWindowThread(), 0);
        QCOMPARE(gate.started(4), 0);
    }

    // A thumbnail asked for by a page no longer shown is not drawn: not
    // after a page turn, not after the records were read anew.  One still
    // being made when its page was turned away stops, and leaves no file.
    void staleThumbnailsNotDrawn()
    {
        fixture::GatedThumbnails gate;
        fill(24);
        writePicture(1, kRed);
        showAt(0, 0);
        QTRY_COMPARE(gate.started(1), 1);

        // Turned to the next page, whose thumbnails are made first.
        QVERIFY(rs->setAbsolutePosition(12));
        page->ShowThumbPage(12);
        QCOMPARE(pageFirst(), 12);
        for (qint64 id = 2; id <= 24; ++id)
            gate.open(id);
        QTRY_VERIFY(!page->makingThumbnails());
        gate.openAll();  // photo 1's thumbnail ends last
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(!QFileInfo::exists(thumb(1)));
        const QDir thumbs = QFileInfo(thumb(1)).dir();
        QCOMPARE(thumbs.entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        for (int i = 0; i < ThumbPage::kSlots; ++i)
            QVERIFY2(near(centreColour(page->thumbImage(i)), kBlue), qPrintable(QString::number(i)));

        // The records read anew while a thumbnail of the page is made.
        fixture::GatedThumbnails gate2;
        QVERIFY(QFile::remove(thumb(13)));
        page->ShowThumbPage(12);
        QTRY_COMPARE(gate2.started(13), 1);
        rs->requery();
        gate2.openAll();
        QVERIFY(fixture::thumbnailsSettled());
        QVERIFY(!QFileInfo::exists(thumb(13)));  // stopped: nobody wants it
        QVERIFY(page->thumbImage(0).isNull());
        QCOMPARE(gate.onWindowThread() + gate2.onWindowThread(), 0);
    }

    // Turning away and back while a thumbnail is written asks for it twice:
    // it is written once, by one writer, and drawn on the page shown.
    void samePhotoTwiceOneWriter()
    {
        fixture::GatedThumbnails gate;
        fill(3);
        showAt(0, 0);
        QTRY_COMPARE(gate.started(1), 1);
        page->ShowThumbPage(1);
        page->ShowThumbPage(0);
        gate.openAll();
        QTRY_VERIFY(!page->makingThumbnails());
        QVERIFY(fixture::thumbnailsSettled());
        QCOMPARE(gate.started(1), 1);
        QCOMPARE(gate.mostAtOnce(), 1);
        QVERIFY(near(centreColour(page->thumbImage(0)), kBlue));
        QCOMPARE(gate.onWindowThread(), 0);
    }

    // ------------------------------------------------------------- paging

    void keys_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("firsts");    // page after each key
        QTest::addColumn<QList<int>>("currents");  // current record after each key

        QTest::newRow("30 records, PgDn three times")
            << 30 << 0 << 0 << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown}
            << QList<int>{12, 18, 18} << QList<int>{12, 18, 18};
        QTest::newRow("13 records, Right from record 11")
            << 13 << 0 << 11 << QList<int>{Qt::Key_Right, Qt::Key_Right} << QList<int>{1, 1} << QList<int>{12, 12};
        QTest::newRow("End with 7 records") << 7 << 0 << 2 << QList<int>{Qt::Key_End} << QList<int>{0} << QList<int>{6};
        QTest::newRow("30 records, Up on the top row, then PgUp")
            << 30 << 12 << 14 << QList<int>{Qt::Key_Up, Qt::Key_PageUp} << QList<int>{9, 0} << QList<int>{11, 0};
        QTest::newRow("5 records, Down and Right into hidden slots")
            << 5 << 0 << 3 << QList<int>{Qt::Key_Down, Qt::Key_Right, Qt::Key_Right} << QList<int>{0, 0, 0}
            << QList<int>{3, 4, 4};
        QTest::newRow("10 records, Down on slot 9") << 10 << 0 << 9 << QList<int>{Qt::Key_Down} << QList<int>{0}
                                                    << QList<int>{9};
        QTest::newRow("Home, then Left on record 0")
            << 30 << 12 << 14 << QList<int>{Qt::Key_Home, Qt::Key_Left} << QList<int>{0, 0} << QList<int>{0, 0};
        QTest::newRow("PgDn on the last page, slot 5") << 30 << 18 << 23 << QList<int>{Qt::Key_PageDown}
                                                       << QList<int>{18} << QList<int>{18};
    }

    void keys()
    {
        QFETCH(int, count);
        QFETCH(int, first);
        QFETCH(int, current);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, firsts);
        QFETCH(QList<int>, currents);
        fill(count);
        page->SetupThumbScroll();
        showAt(first, current);

        for (int k = 0; k < keys.size(); ++k) {
            QWidget *focused = QApplication::focusWidget();
            QCOMPARE(focused, page->picThumb(page->CurThumb()));
            QTest::keyClick(focused, Qt::Key(keys[k]));
            QCOMPARE(pageFirst(), firsts[k]);
            QCOMPARE(rs->absolutePosition(), currents[k]);
            QCOMPARE(page->CurThumb(), currents[k] - firsts[k]);
            QCOMPARE(page->frameSlot(), page->CurThumb());
            QCOMPARE(page->ThumbScrollRow(), (currents[k] + 1) / 3);
            QVERIFY(!gBusy);
        }
        QCOMPARE(page->frameColor(), ThumbPage::kFocusFrameColor);
    }

    void buttons()
    {
        fill(14);
        showAt(0, 10);
        page->bttnNext_Click();
        page->bttnNext_Click();
        QCOMPARE(rs->absolutePosition(), 12);
        QCOMPARE(pageFirst(), 1);
        page->bttnLast_Click();
        QCOMPARE(rs->absolutePosition(), 13);
        QCOMPARE(pageFirst(), 2);
        QCOMPARE(page->CurThumb(), 11);
        page->bttnPrevious_Click();
        QCOMPARE(rs->absolutePosition(), 12);
        QCOMPARE(pageFirst(), 2);
        page->bttnFirst_Click();
        QCOMPARE(rs->absolutePosition(), 0);
        QCOMPARE(pageFirst(), 0);
        QCOMPARE(page->CurThumb(), 0);
    }

    // Keys do nothing while a page is being drawn or the record set moved
    // by someone else.
    void keysInertWhileBusy()
    {
        fill(30);
        showAt(0, 0);
        gBusy = true;
        QTest::keyClick(page->picThumb(0), Qt::Key_PageDown);
        gBusy = false;
        QCOMPARE(rs->absolutePosition(), 0);
        QCOMPARE(pageFirst(), 0);
    }

    void scrollBar()
    {
        fill(30);
        page->SetupThumbScroll();
        QScrollBar *bar = page->ThumbVScroll();
        QVERIFY(bar->isEnabled());
        QCOMPARE(bar->maximum(), 10);
        showAt(0, 0);

        bar->setValue(1);  // the lower arrow: Down on the current slot
        QCOMPARE(rs->absolutePosition(), 3);
        QCOMPARE(pageFirst(), 0);
        bar->setValue(6);  // the thumb dragged to row 6
        QCOMPARE(rs->absolutePosition(), 18);
        QCOMPARE(pageFirst(), 18);
        QCOMPARE(page->CurThumb(), 0);
        QCOMPARE(page->ThumbScrollRow(), 6);

        // Row 10 asks for record 30, which does not exist: the page is drawn
        // again from the current record.
        bar->setValue(10);
        QCOMPARE(rs->absolutePosition(), 18);
        QCOMPARE(pageFirst(), 18);
        QCOMPARE(page->ThumbScrollRow(), 10);

        // After a requery the bar goes back to row 0, which from far down
        // the bar draws the first page.
        page->SetupThumbScroll();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(page->ThumbScrollRow(), 0);
        QCOMPARE(rs->absolutePosition(), 0);
        QCOMPARE(pageFirst(), 0);

        // Dragging the thumb down row by row acts once, when it is let go:
        // a jump to its row, not a Down key for every row it passes.
        page->FocusThumb(0);
        bar->setSliderDown(true);
        for (int row = 1; row <= 6; ++row)
            bar->setSliderPosition(row);
        QCOMPARE(rs->absolutePosition(), 0);
        QCOMPARE(pageFirst(), 0);
        bar->setSliderDown(false);
        QCOMPARE(rs->absolutePosition(), 18);
        QCOMPARE(pageFirst(), 18);
        QCOMPARE(page->CurThumb(), 0);
        QCOMPARE(page->ThumbScrollRow(), 6);
        page->SetupThumbScroll();
        QCOMPARE(rs->absolutePosition(), 0);

        // Moves of the bar while busy only note the row.
        gBusy = true;
        bar->setValue(5);
        gBusy = false;
        QCOMPARE(page->ThumbScrollRow(), 5);
        QCOMPARE(rs->absolutePosition(), 0);
    }

    // ------------------------------------------------- selection and menu

    void marksAndMouseSelection()
    {
        fill(20);
        sel->add(*rs, 13);
        showAt(12, 12);
        for (int i = 0; i < ThumbPage::kSlots; ++i)
            QCOMPARE(page->markShown(i), i == 1);

        showAt(0, 0);
        QTest::mouseClick(page->picThumb(4), Qt::LeftButton, Qt::ControlModifier, pictureCentre(4));
        QCOMPARE(rs->absolutePosition(), 4);
        QCOMPARE(page->CurThumb(), 4);
        QVERIFY(page->markShown(4));
        QTest::mouseClick(page->picThumb(7), Qt::LeftButton, Qt::ControlModifier, pictureCentre(7));
        QCOMPARE(sel->SelPositions(), (std::vector<int>{13, 4, 7}));
        QCOMPARE(page->frameSlot(), 7);

        QTest::mouseClick(page->picThumb(4), Qt::LeftButton, Qt::ControlModifier, pictureCentre(4));
        QVERIFY(!page->markShown(4));
        QCOMPARE(sel->SelPositions(), (std::vector<int>{13, 7}));

        // A plain click clears every mark and the whole selection.
        QTest::mouseClick(page->picThumb(2), Qt::LeftButton, {}, pictureCentre(2));
        QVERIFY(sel->isEmpty());
        for (int i = 0; i < ThumbPage::kSlots; ++i)
            QVERIFY(!page->markShown(i));
        QCOMPARE(rs->absolutePosition(), 2);
        QCOMPARE(page->frameSlot(), 2);
    }

    void cutMarksAndRecordMenu()
    {
        fill(5);
        showAt(0, 0);
        QSignalSpy menu(page.get(), &ThumbPage::recordMenuRequested);

        page->SetMarkColor(ThumbPage::kCutColor);
        QTest::mousePress(page->picThumb(1), Qt::RightButton, {}, pictureCentre(1));
        QTest::mouseRelease(page->picThumb(1), Qt::RightButton, {}, pictureCentre(1));
        QCOMPARE(menu.count(), 1);
        QVERIFY(page->MarksAreCutColor());  // the menu keeps the cut look
        QCOMPARE(rs->absolutePosition(), 0);

        QTest::mousePress(page->ThumbTitle(1), Qt::RightButton);
        QTest::mousePress(page.get(), Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(menu.count(), 3);
        QTest::mousePress(page->ThumbTitle(1), Qt::LeftButton);
        QTest::mousePress(page.get(), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(menu.count(), 3);

        // A left click on a thumbnail ends the cut look.
        QTest::mouseClick(page->picThumb(1), Qt::LeftButton, {}, pictureCentre(1));
        QVERIFY(!page->MarksAreCutColor());
        QCOMPARE(page->markColor(0), ThumbPage::kDesignMarkColor);
        QCOMPARE(rs->absolutePosition(), 1);
    }
};

QTEST_MAIN(tst_thumbpage)
#include "tst_thumbpage.moc"
