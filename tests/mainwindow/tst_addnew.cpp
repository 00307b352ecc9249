// The add-new tab: the pickers and the filter, the preview with the collage
// and the cross, dropping the preview on the folder picture, the entry
// boxes, Cancel, and Save from the selected files to the catalogue and back
// to a reset tab, with the "Error" message for files not stored.
#include "mainwindow/addnew.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"
#include "platform/filelists.h"
#include "platform/fittedloader.h"
#include "platform/msgbox.h"
#include "platform/plaintextbox.h"
#include "platform/twips.h"
#include "support/fixture.h"
#include "support/gateddecoder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using mainwin::AddNewPanel;

namespace {

// One row of the photos() query. Title, description and maker stay QVariant so a NULL column can
// be told apart from empty text; the save tests check isNull on them. The link holds the joined
// IDNo, which is empty text when the photo has no link row.
struct PhotoRow {
    qint64 id = 0;
    QString imageType;
    QVariant title, description, madeBy;
    QString link;
};

// Reads every photo in the work database together with its link, ordered by PhotoID. The save
// tests index the result by that order; for example, rows[0] is a photo that already existed and
// rows[1] onwards are the new ones. A photo with several links would show once per link.
QList<PhotoRow> photos()
{
    db::Database d = catalogue::openWorkDb();
    db::Statement s = d.prepare(QStringLiteral(
        "SELECT p.PhotoID, p.ImageType, p.Title, p.Description, p.MadeBy, l.IDNo FROM tblPhotos p"
        " LEFT JOIN tblPhotoLinks l ON l.PhotoID = p.PhotoID ORDER BY p.PhotoID"));
    QList<PhotoRow> rows;
    // Steps through the result until no row is left. With an empty catalogue the list comes back
    // empty, which the Cancel and failure tests rely on.
    while (s.step())
        rows.append({s.value(0).toLongLong(), s.value(1).toString(), s.value(2), s.value(3), s.value(4),
                     s.value(5).toString()});
    return rows;
}

}  // namespace

// The program folder is built once for the whole run. Each test gets its own cleared catalogue,
// temporary source folder and freshly built panel from init(), and cleanup() throws them all away
// again.
class tst_addnew : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> pf;
    // The folder the pictures and junk files are written into. It is made anew for each test and
    // deleted by cleanup().
    std::unique_ptr<QTemporaryDir> src;
    // Holds the add-new tab. `tab` points into it, so `tab` is set to null as soon as the panel is
    // reset.
    std::unique_ptr<QWidget> panel;
    AddNewPanel *tab = nullptr;
    // The code that the selectedFolder hook hands to the tab. It is read only when Save runs, so a
    // test may set it after the entry panel is open. When it is empty the photos go to the root,
    // with 40 zeros as the link.
    QString folderCode;
    // Collects every value the tab passes to refreshAfterSave, in call order, so a test can see
    // which first id was reported.
    QList<qint64> refreshed;

    // Writes a real picture of the given size and format into the source folder. Any failure stops
    // the whole run with qFatal, because every later step needs the file to exist.
    QString makePicture(const QString &name, QSize size = QSize(40, 30), const char *format = "JPG")
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writePicture(path, size.width(), size.height(), format, Qt::darkGreen))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Writes a file with a picture's name but plain text inside. The filter tests use it where
    // only the name matters, and the preview and save tests use it as a file that cannot be
    // decoded.
    QString makeJunk(const QString &name)
    {
        const QString path = QDir(src->path()).filePath(name);
        if (!fixture::writeFile(path, "not a picture"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Finds a name in the file list by a straight scan. It returns -1 when the name is absent,
    // which the remove test uses to show that a file has left the list.
    int row(const QString &name) const
    {
        for (int i = 0; i < tab->FileToSel->listCount(); ++i)
            if (tab->FileToSel->list(i) == name)
                return i;
        return -1;
    }
    // Clicks the centre of the entry's rectangle in the list's viewport. This way the list's own
    // mouse handling applies Shift (a range) and Ctrl (a toggle) just as a user's click would.
    void click(const QString &name, Qt::KeyboardModifiers mods = {})
    {
        const int i = row(name);
        QVERIFY2(i >= 0, qPrintable(name));
        const QRect r = tab->FileToSel->visualItemRect(tab->FileToSel->item(i));
        QTest::mouseClick(tab->FileToSel->viewport(), Qt::LeftButton, mods, r.center());
    }
    // A click, then the wait for its preview's picture (or its failure).
    void clickAndWait(const QString &name, Qt::KeyboardModifiers mods = {})
    {
        click(name, mods);
        QVERIFY(fixture::picturesSettled());
    }
    // Selects the named entries (and only them), the last one with the focus.
    void select(const QStringList &names)
    {
        // Clears first so that no earlier selection survives. Setting the selection does not open
        // a preview by itself: tests that need one call FileToSel_Click afterwards. With an empty
        // list of names the focus index is left where it was.
        tab->FileToSel->clearSelection();
        for (const QString &n : names) {
            QVERIFY2(row(n) >= 0, qPrintable(n));
            tab->FileToSel->setSelected(row(n), true);
        }
        if (!names.isEmpty())
            tab->FileToSel->setListIndex(row(names.last()));
    }
    // Drops the preview onto the folder picture. As the drop test shows, picNew is the only source
    // that opens the entry panel.
    void openEntryPanel()
    {
        tab->ImgFolder_DragDrop(tab->picNew);
        QVERIFY(tab->isEntering());
    }
    // The preview's place in picNew, in twips.
    QRect previewTwips() const
    {
        // The geometry is in pixels, relative to picNew. Each part is multiplied by twipsPerPixel
        // so that it can be compared with the kPicNew constants, which are in twips.
        const QRect g = tab->ImgNew->geometry();
        return QRect(g.x() * twipsPerPixel, g.y() * twipsPerPixel, g.width() * twipsPerPixel,
                     g.height() * twipsPerPixel);
    }

private slots:
    // Starts up the program folder once for all tests; if start-up fails, nothing else runs. The
    // paste guard must be in place for the paste tests.
    void initTestCase()
    {
        pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(pf->startUp());
        InstallPasteGuard();  // as the program does
    }
    void cleanupTestCase() { pf.reset(); }

    // Clearing the catalogue restarts photo ids, so the first photo stored in a test gets id 1
    // (the remove test expects 1.jpg). A test that adds photo 6 first gets 7, 8 and 9.
    void init()
    {
        fixture::clearCatalogue();
        src = std::make_unique<QTemporaryDir>();
        QVERIFY(src->isValid());
        panel = std::make_unique<QWidget>();
        panel->resize(tw(13215), tw(9795));
        tab = new AddNewPanel(panel.get(), panel.get());
        folderCode.clear();
        refreshed.clear();
        // Replaces the main window's folder choice. The lambda reads folderCode only when called,
        // so a change made after setup still counts.
        tab->selectedFolder = [this] { return fixture::seenFolder(folderCode); };
        tab->refreshAfterSave = [this](qint64 first) { refreshed << first; };
        // The panel must be shown, because isVisible stays false for children of a hidden window
        // and the preview checks would always fail.
        panel->show();
    }
    void cleanup()
    {
        // The panel goes first, and `tab` is deleted along with it; the source folder is removed
        // after that.
        panel.reset();
        tab = nullptr;
        src.reset();
    }

    // ------------------------------------------------------------ pickers

    void setUpOnFirstVisitOnly()
    {
        makePicture(QStringLiteral("a.jpg"));
        tab->InitAddNewSource(src->path());

        // Eight entries: one for all types together, then one for each of the seven single types.
        QCOMPARE(tab->FileType->count(), 8);
        QCOMPARE(tab->FileType->itemText(0), QStringLiteral("All File(*.bmp;*.dib;*.gif;*.jpg;*.pcd;*.pcx;*.tga)"));
        QCOMPARE(tab->FileType->itemText(1), QStringLiteral("Windows Bitmap(*.bmp)"));
        QCOMPARE(tab->FileType->itemText(5), QStringLiteral("Kodak PhotoCD(*.pcd)"));
        QCOMPARE(tab->FileType->itemText(7), QStringLiteral("Targa(*.tga)"));
        // FilePatterns lines up with the combo entries: entry 2 is the device-independent bitmap,
        // so its pattern is *.dib.
        QCOMPARE(tab->FilePatterns[2], QStringLiteral("*.dib"));
        QCOMPARE(tab->FileType->currentIndex(), 0);
        QCOMPARE(tab->Dir1->path(), QDir(src->path()).canonicalPath());
        QCOMPARE(tab->FileToSel->path(), tab->Dir1->path());
        QCOMPARE(tab->FileToSel->pattern(), tab->FilePatterns[0]);
        QCOMPARE(tab->FileToSel->listCount(), 1);

        // A later visit changes nothing the user set.
        tab->FileType->setCurrentIndex(3);
        tab->FileType_Click();
        QTemporaryDir other;
        tab->InitAddNewSource(other.path());
        QCOMPARE(tab->FileType->count(), 8);
        QCOMPARE(tab->FileToSel->pattern(), QStringLiteral("*.gif"));
        QCOMPARE(tab->Dir1->path(), QDir(src->path()).canonicalPath());
    }

    // The default folder does not exist. The test asks only that Dir1 lands on some existing
    // folder and that the file list follows it.
    void missingDefaultFolderStaysInDrivesFolder()
    {
        tab->InitAddNewSource(QDir(src->path()).filePath(QStringLiteral("no/such/folder")));
        QVERIFY(!tab->Dir1->path().isEmpty());
        QVERIFY(QFileInfo(tab->Dir1->path()).isDir());
        QCOMPARE(tab->FileToSel->path(), tab->Dir1->path());
    }

    // Entry 4 (JPEG) lists IMG.JPG as well as d.jpg, so the match ignores case. h.png and
    // notes.txt appear under no entry.
    void filterListsMatchingFilesIgnoringCase_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("all types") << 0
                                   << QStringList{"a.bmp", "b.dib", "c.gif", "d.jpg", "e.pcd", "f.pcx", "g.tga",
                                                  "IMG.JPG"};
        QTest::newRow("JPEG") << 4 << QStringList{"d.jpg", "IMG.JPG"};
        QTest::newRow("Targa") << 7 << QStringList{"g.tga"};
    }
    // Junk files are enough here, because the filter looks only at names. The expected order sorts
    // names without regard to case, which is why IMG.JPG comes after g.tga.
    void filterListsMatchingFilesIgnoringCase()
    {
        QFETCH(int, entry);
        QFETCH(QStringList, listed);
        for (const char *name : {"a.bmp", "b.dib", "c.gif", "d.jpg", "e.pcd", "f.pcx", "g.tga", "IMG.JPG", "h.png",
                                 "notes.txt"})
            makeJunk(QLatin1String(name));
        tab->InitAddNewSource(src->path());
        tab->FileType->setCurrentIndex(entry);
        tab->FileType_Click();
        QStringList shown;
        for (int i = 0; i < tab->FileToSel->listCount(); ++i)
            shown << tab->FileToSel->list(i);
        QCOMPARE(shown, listed);
    }

    void folderChangeMovesFileListUnlessBusy()
    {
        makePicture(QStringLiteral("top.jpg"));
        const QString sub = QDir(src->path()).filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));
        // Puts one picture, x.jpg, into the subfolder so that its list has a known first entry.
        QVERIFY(QFile::copy(QDir(src->path()).filePath(QStringLiteral("top.jpg")), QDir(sub).filePath("x.jpg")));
        tab->InitAddNewSource(src->path());
        clickAndWait(QStringLiteral("top.jpg"));
        QVERIFY(tab->ImgNew->isVisible());

        tab->Dir1->setPath(sub);
        QCOMPARE(tab->FileToSel->path(), QDir(sub).canonicalPath());
        QCOMPARE(tab->FileToSel->list(0), QStringLiteral("x.jpg"));
        QVERIFY(!tab->ImgNew->isVisible());  // a new folder clears the preview

        // While gBusy is set, a folder change must leave the file list where it was. The flag is
        // cleared before the check so that a failing check does not leave it set for later tests.
        gBusy = true;
        tab->Dir1->setPath(src->path());
        gBusy = false;
        QCOMPARE(tab->FileToSel->path(), QDir(sub).canonicalPath());
    }

    // Drive A exists and drive B does not. Choosing B must show the "Path not found" message and
    // then put the drive, the folder and the file list back on A's pics folder, with gBusy clear
    // again.
    void unreadableDriveShowsMessageAndPutsListsBack()
    {
        const QString driveA = QDir(src->path()).filePath(QStringLiteral("A"));
        const QString missing = QDir(src->path()).filePath(QStringLiteral("B"));
        QVERIFY(QDir().mkpath(QDir(driveA).filePath(QStringLiteral("pics"))));
        tab->Drive1->setDriveRoots({driveA, missing});
        tab->InitAddNewSource(QDir(driveA).filePath(QStringLiteral("pics")));
        const QString folder = tab->Dir1->path();
        QCOMPARE(folder, QDir(driveA).filePath(QStringLiteral("pics")));

        // Collects the message-box calls made while it lives. The test reads them back through
        // calls(), checking the text, buttons and title.
        FakeMsgBox box;
        tab->Drive1->setCurrentIndex(1);
        QCOMPARE(box.calls().size(), 1);
        QCOMPARE(box.calls()[0].text, QStringLiteral("Error Code: 76 Path not found"));
        QCOMPARE(box.calls()[0].buttons, int(vb::OKOnly));
        QCOMPARE(box.calls()[0].title, QStringLiteral("Orlimbra"));
        QCOMPARE(tab->Drive1->drive(), QDir::cleanPath(driveA));
        QCOMPARE(tab->Dir1->path(), folder);
        QCOMPARE(tab->FileToSel->path(), folder);
        QVERIFY(!gBusy);
    }

    // ------------------------------------------------------------ preview

    void previewOfOneOrSeveralFiles()
    {
        // A picture of the box's proportions fills the box exactly.
        makePicture(QStringLiteral("a.jpg"), QSize(253, 197));
        // All three pictures have the box's own proportions, so the single preview should fill the
        // box's width.
        makePicture(QStringLiteral("b.jpg"), QSize(253, 197));
        makePicture(QStringLiteral("c.jpg"), QSize(253, 197));
        tab->InitAddNewSource(src->path());

        clickAndWait(QStringLiteral("a.jpg"));
        QVERIFY(tab->ImgNew->isVisible());
        QVERIFY(!tab->ImageNew->isVisible());
        QVERIFY(!tab->imageCross->isVisible());
        const QRect one = previewTwips();
        // The 30 twips of slack allows for rounding to whole pixels.
        QVERIFY2(one.width() > AddNewPanel::kPicNewWidth - 30, qPrintable(QString::number(one.width())));

        // Shift+click: three files, the preview framed by the collage.
        clickAndWait(QStringLiteral("c.jpg"), Qt::ShiftModifier);
        // A Shift+click on c after a click on a selects the range a, b, c.
        QCOMPARE(tab->FileToSel->selCount(), 3);
        QVERIFY(tab->ImageNew->isVisible());
        QVERIFY(!tab->imageCross->isVisible());
        const QRect several = previewTwips();
        // With several files selected, the picture fits the box less kMultiMargin. The 15 twips
        // are one pixel of rounding.
        QVERIFY(several.width() <= AddNewPanel::kPicNewWidth - AddNewPanel::kMultiMargin + 15);
        QVERIFY(several.height() <= AddNewPanel::kPicNewHeight - AddNewPanel::kMultiMargin + 15);
        // At least 200 twips of collage on every side (one pixel of rounding).
        QVERIFY(several.left() >= 200 - 15 && several.top() >= 200 - 15);
        QVERIFY(several.right() <= AddNewPanel::kPicNewWidth - 200 + 15);
        QVERIFY(several.bottom() <= AddNewPanel::kPicNewHeight - 200 + 15);

        // Ctrl+click takes the file with the focus out: its preview gets the cross.
        clickAndWait(QStringLiteral("b.jpg"), Qt::ControlModifier);
        // The Ctrl+click takes b out of the selection, but b keeps the focus. The preview
        // therefore still shows b, now with the cross, while a and c keep the collage up.
        QCOMPARE(tab->FileToSel->fileName(), QStringLiteral("b.jpg"));
        QVERIFY(!tab->FileToSel->selected(row(QStringLiteral("b.jpg"))));
        QVERIFY(tab->ImgNew->isVisible());
        QVERIFY(tab->imageCross->isVisible());
        QVERIFY(tab->ImageNew->isVisible());  // a and c are still selected

        // A new pattern clears the preview.
        tab->FileType->setCurrentIndex(1);
        tab->FileType_Click();
        QVERIFY(!tab->ImgNew->isVisible() && !tab->ImageNew->isVisible() && !tab->imageCross->isVisible());
    }

    // The preview's place in picNew: the picture fitted into the box less
    // the margin, then centred in the whole box.  Worked by hand from the
    // fit-to-box rule (a 70 by 120 picture is 1028.9 by 1763.9 twips).
    void previewLiesWhereTheFitRulePutsIt_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("several");
        QTest::addColumn<QRect>("place");  // pixels
        QTest::newRow("box's shape, one file") << QSize(253, 197) << false << QRect(0, 0, 253, 197);
        QTest::newRow("box's shape, several") << QSize(253, 197) << true << QRect(17, 13, 219, 170);
        // Scaled to the box's width, 100 by 50 becomes 253 by 126.5, rounded to 127. It is then
        // centred in height: (197 - 127) / 2 = 35.
        QTest::newRow("wide, one file") << QSize(100, 50) << false << QRect(0, 35, 253, 127);
        QTest::newRow("wide, several") << QSize(40, 30) << true << QRect(13, 14, 226, 170);
        // Scaled to the box's height, 70 by 120 becomes 114.9 by 197, rounded to 115. It is then
        // centred in width: (253 - 115) / 2 = 69.
        QTest::newRow("tall, one file") << QSize(70, 120) << false << QRect(69, 0, 115, 197);
        // Fitted to a height of 170, the picture is 70 * 170 / 120 = 99.2 wide, so 99. Centred in
        // the whole box, left is (253 - 99) / 2 = 77 and top is (197 - 170) / 2 = 13.5, taken as
        // 13.
        QTest::newRow("tall, several") << QSize(70, 120) << true << QRect(77, 13, 99, 170);
        // A 10 by 40 picture is enlarged to the full height of 197, giving a width of 49.25,
        // rounded to 49. Centred, left is (253 - 49) / 2 = 102.
        QTest::newRow("small, enlarged") << QSize(10, 40) << false << QRect(102, 0, 49, 197);
    }
    // other.jpg exists only so that two files can be selected. shown.jpg comes last in select, so
    // it holds the focus and is the one previewed.
    void previewLiesWhereTheFitRulePutsIt()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, several);
        QFETCH(QRect, place);
        makePicture(QStringLiteral("other.jpg"));
        makePicture(QStringLiteral("shown.jpg"), picture);
        tab->InitAddNewSource(src->path());
        if (several)
            select({QStringLiteral("other.jpg"), QStringLiteral("shown.jpg")});
        else
            select({QStringLiteral("shown.jpg")});
        // Called directly because select changes the selection without a mouse click.
        tab->FileToSel_Click();
        QVERIFY(fixture::picturesSettled());
        QVERIFY(tab->ImgNew->isVisible());
        QCOMPARE(tab->ImgNew->geometry(), place);
        QCOMPARE(tab->ImageNew->isVisible(), several);
    }

    // A step through the file list returns before its picture is decoded:
    // the decode runs on a picture worker and the preview shows when the
    // picture arrives.  A later step makes the one before it stale, and a
    // stale picture is never shown.  A tab left while its picture is on the
    // way asks for it again when it comes back.
    void previewDecodedAwayFromTheWindow_data()
    {
        // Each row makes wide.jpg's picture stale in a different way, or, in the tab row, leaves
        // the tab before the picture arrives.
        QTest::addColumn<QString>("later");
        QTest::newRow("another file") << "file";
        QTest::newRow("another folder") << "folder";
        QTest::newRow("another pattern") << "pattern";
        QTest::newRow("tab left and back") << "tab";
    }
    void previewDecodedAwayFromTheWindow()
    {
        QFETCH(QString, later);
        // Decodes wait in the gated decoder until open is called for their file. This lets the
        // test decide when each picture arrives.
        fixture::GatedDecoder decoder;
        const QString wide = makePicture(QStringLiteral("wide.jpg"), QSize(100, 50));
        const QString tall = makePicture(QStringLiteral("tall.jpg"), QSize(70, 120));
        const QString sub = QDir(src->path()).filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub));
        tab->InitAddNewSource(src->path());

        click(QStringLiteral("wide.jpg"));
        // Right after the click nothing is shown yet: the click returns before any decode has
        // finished.
        QVERIFY(!tab->ImgNew->isVisible());
        QTRY_COMPARE(decoder.started(wide), 1);
        QVERIFY(!tab->ImgNew->isVisible());

        if (later == QLatin1String("file")) {
            click(QStringLiteral("tall.jpg"));
        } else if (later == QLatin1String("folder")) {
            tab->Dir1->setPath(sub);
        } else if (later == QLatin1String("pattern")) {
            tab->FileType->setCurrentIndex(1);
            tab->FileType_Click();
        } else {
            panel->hide();
        }
        decoder.open(wide);
        // The stale picture has arrived and is dropped.
        QTRY_COMPARE(PictureDecodesInFlight(), later == QLatin1String("file") ? 1 : 0);
        QVERIFY(tab->ImgNew->isHidden());

        if (later == QLatin1String("file")) {
            decoder.open(tall);
            QTRY_VERIFY(tab->ImgNew->isVisible());
            // The label takes the tall picture's place from the fit rule, while its pixmap keeps
            // the picture's own 70 by 120 size and is stretched to fill.
            QCOMPARE(tab->ImgNew->geometry(), QRect(69, 0, 115, 197));  // the tall one's place
            QCOMPARE(tab->ImgNew->pixmap().size(), QSize(70, 120));  // its picture, stretched
        } else if (later == QLatin1String("tab")) {
            panel->show();
            QTRY_VERIFY(tab->ImgNew->isVisible());
            QCOMPARE(tab->ImgNew->geometry(), QRect(0, 35, 253, 127));
            // A second decode of wide.jpg shows that the tab asked for the picture again when it
            // came back.
            QCOMPARE(decoder.started(wide), 2);
        } else {
            QVERIFY(fixture::picturesSettled());
            QVERIFY(tab->ImgNew->isHidden());
        }
        // Every decode must have run away from the window's thread.
        QCOMPARE(decoder.onWindowThread(), 0);
    }

    void smallPictureIsEnlargedAndCentred()
    {
        makePicture(QStringLiteral("tall.jpg"), QSize(10, 40));
        tab->InitAddNewSource(src->path());
        clickAndWait(QStringLiteral("tall.jpg"));
        const QRect r = previewTwips();
        // The 10 by 40 picture is enlarged to the box's full height and centred across its width,
        // each within one pixel (15 twips) of rounding.
        QVERIFY(qAbs(r.height() - AddNewPanel::kPicNewHeight) <= 15);
        QVERIFY(qAbs(r.left() - (AddNewPanel::kPicNewWidth - r.width()) / 2) <= 15);
    }

    // A file that cannot be decoded gives neither a preview nor a message box.
    void fileThatIsNoPictureLeavesPreviewEmpty()
    {
        makeJunk(QStringLiteral("broken.jpg"));
        tab->InitAddNewSource(src->path());
        FakeMsgBox box;
        clickAndWait(QStringLiteral("broken.jpg"));
        QVERIFY(!tab->ImgNew->isVisible());
        QVERIFY(box.calls().isEmpty());
    }

    // ------------------------------------------------------ drop and entry

    void dropOpensEntryPanelOnlyForThePreview()
    {
        makePicture(QStringLiteral("a.jpg"));
        tab->InitAddNewSource(src->path());
        clickAndWait(QStringLiteral("a.jpg"));

        // Drops from the file list, or from no source at all, are ignored: the entry panel stays
        // closed and Label22 stays shown.
        tab->ImgFolder_DragDrop(tab->FileToSel);
        tab->ImgFolder_DragDrop(nullptr);
        QVERIFY(!tab->isEntering());
        QVERIFY(tab->Label22->isVisible());

        tab->ImgFolder_DragDrop(tab->picNew);
        QVERIFY(tab->DataPanel->isVisible());
        // While entering, all four pickers are disabled, so the selection cannot change behind the
        // entry panel.
        for (QWidget *w : std::initializer_list<QWidget *>{tab->Dir1, tab->Drive1, tab->FileToSel, tab->FileType})
            QVERIFY(!w->isEnabled());
        tab->ImgFolder_DragDrop(tab->picNew);  // a second drop changes nothing
        QVERIFY(tab->DataPanel->isVisible());

        // Cancel goes back with texts, selection and preview kept.
        tab->nTitle->setText(QStringLiteral("Kept"));
        QTest::mouseClick(tab->newCancelBttn, Qt::LeftButton);
        QVERIFY(!tab->isEntering());
        QVERIFY(tab->FileToSel->isEnabled() && tab->Dir1->isEnabled() && tab->Drive1->isEnabled()
                && tab->FileType->isEnabled());
        QCOMPARE(tab->nTitle->text(), QStringLiteral("Kept"));
        QVERIFY(tab->FileToSel->selected(row(QStringLiteral("a.jpg"))));
        QVERIFY(tab->ImgNew->isVisible());
        // Cancel stores nothing in the catalogue.
        QVERIFY(photos().isEmpty());
    }

    void entryBoxesLimitsAndLabels()
    {
        QCOMPARE(tab->nTitle->maxLength(), 60);
        QCOMPARE(tab->nMadeBy->maxLength(), 26);
        // The 255-character limit also cuts text that the program itself sets, not just typed
        // text.
        tab->nDescription->setPlainText(QString(300, QLatin1Char('d')));
        QCOMPARE(tab->nDescription->toPlainText().size(), 255);
        QCOMPARE(tab->newSaveBttn->text(), QStringLiteral("&Save"));
        QCOMPARE(tab->newCancelBttn->text(), QStringLiteral("&Cancel"));
        QCOMPARE(tab->chkRemove->text(), QStringLiteral("Remove File(s) After Stored"));
        QVERIFY(!tab->chkRemove->isChecked());
        QStringList labels;
        for (const QLabel *l : tab->DataPanel->findChildren<QLabel *>())
            labels << l->text();
        labels.sort();
        // Sorting makes the check independent of the order findChildren returns the labels in. The
        // trailing spaces belong to the label texts.
        QCOMPARE(labels, (QStringList{"Description:   ", "Made By:   ", "Title:   "}));
    }

    // Whatever another program left on the clipboard, a paste takes only
    // its plain text, cut to the box's limit, and never ends the program:
    // no formats at all (the clipboard's owner has gone), formats without
    // plain text, or plain text that can no longer be fetched.
    void pasteTakesPlainTextOnly_data()
    {
        // The kind string is turned into clipboard data by fixture::clipboardData; a "plain:" kind
        // carries the text after the colon. With selectAll the paste replaces the old text;
        // without it, the text is added at the end. At the end, "Old words" (9) plus 246 gives the
        // 255 limit, and "Old title" (9) plus 51 gives 60.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("description");  // after the paste over "Old words"
        QTest::addColumn<QString>("title");        // after the paste over "Old title"
        const QString longText = QString(400, QLatin1Char('p'));
        QTest::newRow("plain") << "plain:hello" << true << "hello" << "hello";
        QTest::newRow("plain at the end") << "plain: and more" << false << "Old words and more" << "Old title and more";
        QTest::newRow("rich text") << "html" << true << "bold text" << "bold text";
        QTest::newRow("markdown offered first") << "markdown" << true << "**bold**" << "**bold**";
        QTest::newRow("CR LF line ends") << "plain:a\r\nb\rc" << true << "a\nb\nc" << "";
        QTest::newRow("oversized over all") << "plain:" + longText << true << QString(255, 'p') << QString(60, 'p');
        QTest::newRow("oversized at the end") << "plain:" + longText << false << "Old words" + QString(246, 'p')
                                              << "Old title" + QString(51, 'p');
        QTest::newRow("no formats (owner gone)") << "empty" << true << "Old words" << "Old title";
        QTest::newRow("html only") << "htmlOnly" << true << "Old words" << "Old title";
        QTest::newRow("image only") << "image" << true << "Old words" << "Old title";
        QTest::newRow("text gone when fetched") << "vanishing" << true << "Old words" << "Old title";
    }
    void pasteTakesPlainTextOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, selectAll);
        QFETCH(QString, description);
        QFETCH(QString, title);
        // Each pass runs the same row on the description box and then on the title box.
        for (QWidget *box : {static_cast<QWidget *>(tab->nDescription), static_cast<QWidget *>(tab->nTitle)}) {
            const bool multiLine = box == tab->nDescription;
            // The CR LF row applies only to the description, so its expected title is never
            // checked.
            if (!multiLine && kind.contains('\r'))
                continue;  // a one-line box keeps line breaks as they come
            // A fresh QMimeData is made for each box, because the clipboard takes ownership of
            // whatever it is given.
            QGuiApplication::clipboard()->setMimeData(fixture::clipboardData(kind));
            if (multiLine) {
                tab->nDescription->setPlainText(QStringLiteral("Old words"));
                // The cursor goes to the end so that a paste without select-all lands after the
                // old text.
                tab->nDescription->moveCursor(QTextCursor::End);
            } else {
                tab->nTitle->setText(QStringLiteral("Old title"));
                tab->nTitle->end(false);
            }
            if (selectAll)
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            // Lets any work queued by the paste run before the text is checked.
            QCoreApplication::processEvents();
            if (multiLine) {
                QCOMPARE(tab->nDescription->toPlainText(), description);
                // Nothing but plain text went in: no formatting of its own.
                for (QTextBlock b = tab->nDescription->document()->begin(); b.isValid(); b = b.next())
                    for (auto it = b.begin(); !it.atEnd(); ++it)
                        QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::FontWeight));
            } else {
                QCOMPARE(tab->nTitle->text(), title);
            }
        }
        // Clears the clipboard so that no later test pastes what this one left behind.
        QGuiApplication::clipboard()->clear();
    }

    // A full description takes no more typed text; what fits goes in.
    void typingStopsAtTheLimit()
    {
        // With 254 characters only one more fits: of "xyz", just x goes in, bringing the text to
        // 255.
        tab->nDescription->setPlainText(QString(254, QLatin1Char('d')));
        tab->nDescription->moveCursor(QTextCursor::End);
        QTest::keyClicks(tab->nDescription, QStringLiteral("xyz"));
        QCoreApplication::processEvents();
        QCOMPARE(tab->nDescription->toPlainText(), QString(254, QLatin1Char('d')) + 'x');
        tab->nDescription->moveCursor(QTextCursor::Start);
        QTest::keyClick(tab->nDescription, Qt::Key_Q);
        QCoreApplication::processEvents();
        QCOMPARE(tab->nDescription->toPlainText(), QString(254, QLatin1Char('d')) + 'x');
        // Over a selection there is room again.
        QTest::keyClick(tab->nDescription, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(tab->nDescription, Qt::Key_Q);
        QCOMPARE(tab->nDescription->toPlainText(), 'q' + QString(253, QLatin1Char('d')) + 'x');
    }

    void enterMovesThroughTitleDescriptionAndPressesSave()
    {
        makePicture(QStringLiteral("a.jpg"));
        tab->InitAddNewSource(src->path());
        // The window must be active for focus and key clicks to reach the boxes.
        QApplication::setActiveWindow(panel.get());
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        click(QStringLiteral("a.jpg"));
        openEntryPanel();

        tab->nTitle->setText(QStringLiteral("old title"));
        tab->nTitle->setFocus();
        QTRY_VERIFY(tab->nTitle->hasFocus());
        // Because gaining focus selects all, the typed "Sunset" replaces "old title" rather than
        // adding to it.
        QTRY_COMPARE(tab->nTitle->selectedText(), QStringLiteral("old title"));  // focus selects all
        QTest::keyClicks(tab->nTitle, QStringLiteral("Sunset"));
        QTest::keyClick(tab->nTitle, Qt::Key_Return);
        QVERIFY(tab->nDescription->hasFocus());
        QTest::keyClicks(tab->nDescription, QStringLiteral("Red sky"));
        QTest::keyClick(tab->nDescription, Qt::Key_Return);
        QCOMPARE(tab->nDescription->toPlainText(), QStringLiteral("Red sky"));  // no new line
        // Return in the description moves the focus on to Save; a second Return there stores the
        // photo.
        QVERIFY(tab->newSaveBttn->hasFocus());
        QTest::keyClick(tab->newSaveBttn, Qt::Key_Return);

        const QList<PhotoRow> rows = photos();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].title.toString(), QStringLiteral("Sunset"));
        QCOMPARE(rows[0].description.toString(), QStringLiteral("Red sky"));
        // A maker box left empty is stored as NULL, not as empty text.
        QVERIFY(rows[0].madeBy.isNull());
    }

    // --------------------------------------------------------------- save

    void saveStoresSelectedFilesInListOrder()
    {
        const QString a = makePicture(QStringLiteral("a.jpg"));
        makePicture(QStringLiteral("b.jpg"));
        // A name with an apostrophe and non-ASCII letters, like the title and maker set below,
        // must reach the catalogue and the image folder unchanged.
        const QString c = makePicture(QString::fromUtf8("c Tom's Ærø.bmp"), QSize(8, 8), "BMP");
        const QString d = makePicture(QStringLiteral("IMG.JPG"));
        tab->InitAddNewSource(src->path());
        select({QStringLiteral("a.jpg"), QString::fromUtf8("c Tom's Ærø.bmp"), QStringLiteral("IMG.JPG")});
        // The list order decides, not the order of selecting.
        tab->FileToSel->setListIndex(row(QStringLiteral("a.jpg")));
        db::Database cat(gMainDb);
        // With photo 6 already in the catalogue, the three new photos become 7, 8 and 9.
        fixture::addPhoto(cat, {.id = 6});
        cat.exec("INSERT OR IGNORE INTO tblLevel1 (IDNo, FolderName) VALUES ('0003', 'C');"
                 "INSERT OR IGNORE INTO tblLevel2 (IDNo, FolderName) VALUES ('00030000', '!UNORGANIZED')");
        openEntryPanel();
        tab->nTitle->setText(QStringLiteral("O'Brien's"));
        tab->nMadeBy->setText(QStringLiteral("Zoë"));
        folderCode = QStringLiteral("00030000");  // an "!UNORGANIZED" node, read at Save

        FakeMsgBox box;
        tab->newSaveBttn_Click();

        QVERIFY(box.calls().isEmpty());
        const QList<PhotoRow> rows = photos();
        QCOMPARE(rows.size(), 4);
        // A photo filed under the "!UNORGANIZED" node 00030000 is linked to the level-1 code 0003,
        // padded with zeros to 40 characters.
        const QString link = QStringLiteral("0003") + QString(36, QLatin1Char('0'));
        const QList<qint64> ids{rows[1].id, rows[2].id, rows[3].id};
        QCOMPARE(ids, (QList<qint64>{7, 8, 9}));
        // Each image type keeps the extension exactly as written, case included, and the copy is
        // named after the id with that same extension.
        QCOMPARE(rows[1].imageType, QStringLiteral("jpg"));
        QCOMPARE(rows[2].imageType, QStringLiteral("bmp"));
        QCOMPARE(rows[3].imageType, QStringLiteral("JPG"));
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(rows[i].link, link);
            QCOMPARE(rows[i].title.toString(), QStringLiteral("O'Brien's"));
            QVERIFY(rows[i].description.isNull());
            QCOMPARE(rows[i].madeBy.toString(), QString::fromUtf8("Zoë"));
        }
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("7.jpg"))), fixture::readFile(a));
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("8.bmp"))), fixture::readFile(c));
        QCOMPARE(fixture::readFile(QDir(gImagesDir).filePath(QStringLiteral("9.JPG"))), fixture::readFile(d));
        // refreshAfterSave is called once, with the first stored id.
        QCOMPARE(refreshed, QList<qint64>{7});

        // The tab is reset; the texts stay for the next entry.
        QVERIFY(!tab->isEntering());
        QVERIFY(tab->FileToSel->isEnabled() && tab->FileType->isEnabled());
        QCOMPARE(tab->FileToSel->selCount(), 0);
        // chkRemove is unticked here, so all four files stay in the list.
        QCOMPARE(tab->FileToSel->listCount(), 4);  // nothing removed
        QVERIFY(!tab->ImgNew->isVisible());
        QCOMPARE(tab->nTitle->text(), QStringLiteral("O'Brien's"));
    }

    void saveWithRemoveTicked()
    {
        const QString a = makePicture(QStringLiteral("a.jpg"));
        const QString junk = makeJunk(QStringLiteral("junk.gif"));
        const QString keep = makePicture(QStringLiteral("keep.jpg"));
        tab->InitAddNewSource(src->path());
        select({QStringLiteral("a.jpg"), QStringLiteral("junk.gif")});
        tab->chkRemove->setChecked(true);
        openEntryPanel();

        FakeMsgBox box;
        tab->newSaveBttn_Click();

        QVERIFY(box.calls().isEmpty());
        const QList<PhotoRow> rows = photos();
        QCOMPARE(rows.size(), 2);
        // rows[1] is junk.gif. Only a.jpg's image was copied, so the image folder holds just
        // 1.jpg.
        QCOMPARE(rows[1].imageType, QStringLiteral("jpg"));  // the unreadable file, without an image
        QCOMPARE(QDir(gImagesDir).entryList(QDir::Files), QStringList{QStringLiteral("1.jpg")});
        QCOMPARE(rows[0].link, QString(40, QLatin1Char('0')));  // the root
        // Only the source whose image was copied is removed. junk.gif stays, and so does keep.jpg,
        // which was never selected.
        QVERIFY(!QFileInfo::exists(a));
        QVERIFY(QFileInfo::exists(junk));
        QVERIFY(QFileInfo::exists(keep));
        // The list is read again: the removed file is gone from it.
        QCOMPARE(tab->FileToSel->listCount(), 2);
        QCOMPARE(row(QStringLiteral("a.jpg")), -1);
    }

    void failedCopyIsNamedInErrorMessage()
    {
        const QString a = makePicture(QStringLiteral("a b.jpg"));
        tab->InitAddNewSource(src->path());
        select({QStringLiteral("a b.jpg")});
        tab->chkRemove->setChecked(true);
        openEntryPanel();

        // The image folder has gone away: nothing can be copied into it.
        const QString images = gImagesDir;
        // Points the image folder at one that does not exist, and restores it right after Save,
        // before any check, so that a failing check cannot leave it pointing away for later tests.
        gImagesDir = QDir(src->path()).filePath(QStringLiteral("gone")) + QDir::separator();
        FakeMsgBox box;
        tab->newSaveBttn_Click();
        gImagesDir = images;

        QCOMPARE(box.calls().size(), 1);
        QCOMPARE(box.calls()[0].title, QStringLiteral("Error"));
        // The message names the file in the platform's native path form.
        QVERIFY(box.calls()[0].text.contains(QDir::toNativeSeparators(a)));
        QVERIFY(photos().isEmpty());
        // Nothing was stored, so the source stays even though removal was ticked.
        QVERIFY(QFileInfo::exists(a));
        QVERIFY(!tab->isEntering());  // the tab is reset all the same
        QVERIFY(!QApplication::overrideCursor());
    }

    void saveWithNothingSelected()
    {
        makePicture(QStringLiteral("a.jpg"));
        tab->InitAddNewSource(src->path());
        openEntryPanel();
        FakeMsgBox box;
        tab->newSaveBttn_Click();
        QVERIFY(box.calls().isEmpty());
        QVERIFY(photos().isEmpty());
        // Even with nothing selected, the refresh hook is still called once, with 0 as the first
        // id.
        QCOMPARE(refreshed, QList<qint64>{0});
        QVERIFY(!tab->isEntering());
        QVERIFY(tab->FileToSel->isEnabled());
    }
};

QTEST_MAIN(tst_addnew)
#include "tst_addnew.moc"
