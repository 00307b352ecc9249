// The find dialog, the main window's Search (from its buttons, the Record
// menu and the toolbar) with what the view shows afterwards, opening the
// current picture in the program the desktop registers for its type, and
// the setup and about boxes from their menus.
#include "mainwindow/frmMain.h"
#include "mainwindow/frmSearch.h"

#include "catalogue/frmAbout.h"
#include "catalogue/frmSetup.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/search.h"
#include "mainwindow/thumbpage.h"
#include "platform/db.h"
#include "platform/filetypes.h"
#include "platform/launch.h"
#include "platform/media.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "support/fixture.h"
#include "support/standin.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// What the next find dialog is given and which button closes it: 1 Find,
// 2 Find Next, 0 Cancel.
struct Answer {
    // The text to pick in the field combo; a name missing from the list makes findText return -1,
    // which leaves no field selected.
    QString field;
    QString value;
    // The default 1 presses Find, which is what the searches that give only two values use.
    int button = 1;
};

// Answers the find dialog that the next modal loop shows; *opened tells
// whether one was there.
void answerFind(const Answer &a, bool *opened = nullptr)
{
    // The zero-delay timer only fires once the caller has entered the dialog's modal loop, so the
    // active modal widget is the dialog by then; when no dialog opens, the timer fires later and
    // reports none.
    QTimer::singleShot(0, [a, opened] {
        auto *d = qobject_cast<frmSearch *>(QApplication::activeModalWidget());
        if (opened)
            *opened = d != nullptr;
        if (!d)
            return;
        d->FldName->setCurrentIndex(d->FldName->findText(a.field));
        d->MatchVal->setText(a.value);
        QPushButton *b = a.button == 1 ? d->FindBttn : a.button == 2 ? d->NextBttn : d->CancelBttn;
        b->click();
    });
}

// The Database line of the settings file as written.
QString ReadIniRaw()
{
    // Lines are split on CRLF and returned raw, so spaces around the value survive; the result is
    // an empty string when the file has no Database line.
    for (const QString &l : QString::fromUtf8(fixture::readFile(gIniFile)).split(QStringLiteral("\r\n")))
        if (l.startsWith(QStringLiteral("Database=")))
            return l;
    return {};
}

qint64 countCheckPhotos()
{
    // Opening a picture adds a pending-check row in the work database, so this count tells whether
    // an opening was noted.
    return catalogue::openWorkDb().scalar(QStringLiteral("SELECT COUNT(*) FROM CheckPhotos")).toLongLong();
}

}  // namespace

class tst_frmsearch : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    // A fresh FakeMsgBox for each test, so texts() and calls() only hold that test's messages.
    std::unique_ptr<FakeMsgBox> m_box;
    std::unique_ptr<frmMain> m_win;

    // Twenty photos "Photo 1" ... with "Rough sea" at 15 and "seaside" at 17.
    void startWithPhotos(int count = 20)
    {
        QVERIFY(m_pf->startUp());
        db::Database d(gMainDb);
        db::Transaction t(d);
        for (int id = 1; id <= count; ++id) {
            const QString title = id == 15 ? QStringLiteral("Rough sea")
                                  : id == 17 ? QStringLiteral("seaside")
                                             : QStringLiteral("Photo %1").arg(id);
            // lastModifyDate ends in day id % 9 + 1, so photo 2 gets "2002-05-03 08:00:00", the
            // date that opensFileAndNotesOnceWithFirstDate expects.
            fixture::addPhoto(d, {.id = id,
                                  .title = title,
                                  .createDate = QStringLiteral("2002-05-01 08:00:00"),
                                  .lastModifyDate = QStringLiteral("2002-05-0%1 08:00:00").arg(id % 9 + 1)});
        }
        // The rows are committed before the window is built, so the window finds all of them when
        // it loads.
        t.commit();
        m_win = std::make_unique<frmMain>();
    }

    // Returns -1 when there is no current record, for example in an empty set.
    qint64 currentId() const { return m_win->Recordset->hasCurrent() ? m_win->Recordset->bookmark().key : -1; }

    void moveTo(qint64 id)
    {
        // Only the key changes; the load part is taken from the first bookmark so that the new
        // bookmark matches the open set.
        m_win->Recordset->setBookmark({id, m_win->Recordset->bookmarkAt(0).load});
    }

    // Runs the Search of a tab with the dialog answered; false when no
    // dialog opened.
    bool search(int index, const Answer &a)
    {
        bool opened = false;
        answerFind(a, &opened);
        // Index 0 is the Search on the thumbnail page and 1 the one on the Form tab, as the tests
        // below use them.
        m_win->SearchBttn_Click(index);
        // When no dialog opened, the answer's timer is still pending; firing it here sets opened
        // to false before it is returned.
        QCoreApplication::processEvents();  // the answer, when no dialog took it
        return opened;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture::useFakePlayer(false);
    }
    void cleanupTestCase() { fixture::useSystemPlayer(); }
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, so the window goes before the message box fake
        // and the program folder it uses.
        m_win.reset();
        m_box.reset();
        m_pf.reset();
    }

    // ------------------------------------------------------------ dialog
    void firstSearchShowsFirstField();
    void dialogShowsPreviousSearch_data();
    void dialogShowsPreviousSearch();
    void buttonsHandBack_data();
    void buttonsHandBack();

    // ------------------------------------------------------------ window
    void emptySetOpensNoDialog();
    void findOnThumbPageStartsAtFoundRecord();
    void findOnFormTabShowsRecord();
    void unreadableValueGivesErrorCode();
    void emptyValueOrCancelMovesNothing();
    void menuAndToolbarOpenDialog();

    // ------------------------------------------------------- view picture
    void noProgramShowsHelp();
    void opensFileAndNotesOnceWithFirstDate();
    void failedLaunchShowsHelp();
    void openerStatusDecides_data();
    void openerStatusDecides();
    void missingFileDoesNothing();
    void doubleClicksOpenPicture();

    // ------------------------------------------------------ setup, about
    void setupPausesShowAndWritesSettings();
    void aboutFromHelpMenu();
};

void tst_frmsearch::firstSearchShowsFirstField()
{
    QString fld, val;
    frmSearch d(fld, val, search::SearchFieldNames());
    QCOMPARE(d.windowTitle(), QStringLiteral("Find"));
    QCOMPARE(d.DlgRet, 0);
    QStringList items;
    for (int i = 0; i < d.FldName->count(); ++i)
        items << d.FldName->itemText(i);
    // The dialog lists the fields in this order; index 4 is MadeBy, which buttonsHandBack selects.
    QCOMPARE(items, (QStringList{"PhotoID", "ImageType", "Title", "CreateDate", "MadeBy", "Description",
                                 "LastModifyDate"}));
    QCOMPARE(d.FldName->currentIndex(), 0);
    QCOMPARE(d.MatchVal->text(), QString());
    // No button is the default: Enter in the value box finds nothing.
    for (QPushButton *b : {d.FindBttn, d.NextBttn, d.CancelBttn})
        QVERIFY(!b->isDefault() && !b->autoDefault());
}

void tst_frmsearch::dialogShowsPreviousSearch_data()
{
    QTest::addColumn<QString>("fld");
    QTest::addColumn<int>("index");
    // The previous field is matched exactly and case-sensitively; "title" and "Create Date" find
    // no item, so the combo falls back to index 0.
    QTest::newRow("known field") << "CreateDate" << 3;
    QTest::newRow("case counts") << "title" << 0;
    QTest::newRow("not a field") << "Create Date" << 0;
}

void tst_frmsearch::dialogShowsPreviousSearch()
{
    QFETCH(QString, fld);
    QFETCH(int, index);
    QString val = QStringLiteral("5/1/2002");
    frmSearch d(fld, val, search::SearchFieldNames());
    QCOMPARE(d.FldName->currentIndex(), index);
    QCOMPARE(d.MatchVal->text(), val);
}

void tst_frmsearch::buttonsHandBack_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("dlgRet");
    QTest::addColumn<QString>("fld");
    QTest::addColumn<QString>("val");
    QTest::newRow("Find") << 1 << 1 << "MadeBy" << " Ann's ";
    QTest::newRow("Find Next") << 2 << 2 << "MadeBy" << " Ann's ";
    QTest::newRow("Find with empty value") << 1 << 1 << "MadeBy" << "";
    QTest::newRow("Cancel") << 0 << 0 << "Title" << "sea";
}

void tst_frmsearch::buttonsHandBack()
{
    QFETCH(int, button);
    QFETCH(int, dlgRet);
    QFETCH(QString, fld);
    QFETCH(QString, val);
    QString f = QStringLiteral("Title"), v = QStringLiteral("sea");
    frmSearch d(f, v, search::SearchFieldNames());
    d.FldName->setCurrentIndex(4);
    // The Cancel row types a different value so the check can show that Cancel hands nothing back.
    d.MatchVal->setText(button == 0 ? QStringLiteral("changed") : val);
    (button == 1 ? d.FindBttn : button == 2 ? d.NextBttn : d.CancelBttn)->click();
    QCOMPARE(d.DlgRet, dlgRet);
    QCOMPARE(f, fld);
    // Find and Find Next hand the value back untouched, with its spaces or empty.
    QCOMPARE(v, val);
    QVERIFY(d.isHidden());
}

void tst_frmsearch::emptySetOpensNoDialog()
{
    startWithPhotos(0);
    // With no photos, neither tab's Search opens the dialog or shows any message.
    QVERIFY(!search(0, {"Title", "sea"}));
    QVERIFY(!search(1, {"Title", "sea"}));
    QVERIFY(m_box->calls().isEmpty());
}

void tst_frmsearch::findOnThumbPageStartsAtFoundRecord()
{
    startWithPhotos();
    m_win->tbarToolBar_ButtonClick(2);  // Image view
    QVERIFY(!m_win->ThumbPannel->isHidden());

    // Find starts from the first record and stops at 15, the first title containing "sea"; Find
    // Next below goes on from there to 17.
    QVERIFY(search(0, {"Title", "sea", 1}));
    QCOMPARE(currentId(), qint64(15));
    // The thumbnail page is rebuilt to begin at the found record, so it sits in cell 0.
    QCOMPARE(m_win->thumbPage->CurThumb(), 0);
    QCOMPARE(m_win->thumbPage->ThumbTitle(0)->text(), QStringLiteral("15: Rough sea"));
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(m_win->FldName, QStringLiteral("Title"));
    QCOMPARE(m_win->MatchVal, QStringLiteral("sea"));

    QVERIFY(search(0, {"Title", "sea", 2}));
    QCOMPARE(currentId(), qint64(17));
    QCOMPARE(m_win->thumbPage->CurThumb(), 0);
    QCOMPARE(m_win->thumbPage->ThumbTitle(0)->text(), QStringLiteral("17: seaside"));

    // After the last match: the message, and the page still starts at the
    // current record.
    QVERIFY(search(0, {"Title", "sea", 2}));
    QCOMPARE(m_box->texts(), QStringList{"Record not fund!"});
    QCOMPARE(m_box->calls().at(0).title, QStringLiteral("Information"));
    QCOMPARE(m_box->calls().at(0).buttons, vb::OKOnly | vb::Information);
    QCOMPARE(currentId(), qint64(17));
    QCOMPARE(m_win->thumbPage->CurThumb(), 0);
}

void tst_frmsearch::findOnFormTabShowsRecord()
{
    startWithPhotos();
    m_win->tbarToolBar_ButtonClick(4);  // Form view
    QCOMPARE(m_win->SSTab1->currentIndex(), 1);
    QVERIFY(search(1, {"PhotoID", "12"}));
    QCOMPARE(currentId(), qint64(12));
    QCOMPARE(m_win->formView->ePhotoID->text(), QStringLiteral("12"));
    QCOMPARE(m_win->formView->eTitle->text(), QStringLiteral("Photo 12"));
}

void tst_frmsearch::unreadableValueGivesErrorCode()
{
    startWithPhotos();
    moveTo(5);
    // A non-numeric value for the numeric PhotoID shows the database error code and text, and the
    // record stays on 5.
    QVERIFY(search(0, {"PhotoID", "abc"}));
    QCOMPARE(m_box->texts(), QStringList{"Error Code: 3464 Data type mismatch in criteria expression."});
    QCOMPARE(m_box->calls().at(0).title, QStringLiteral("Error"));
    QCOMPARE(m_box->calls().at(0).buttons, vb::OKOnly | vb::Information);
    QCOMPARE(currentId(), qint64(5));
    // The value is kept as the last search even though the search failed.
    QCOMPARE(m_win->MatchVal, QStringLiteral("abc"));
}

void tst_frmsearch::emptyValueOrCancelMovesNothing()
{
    startWithPhotos();
    // A previous search is set directly, so the Cancel below can show that it survives.
    m_win->FldName = QStringLiteral("Title");
    m_win->MatchVal = QStringLiteral("sea");
    moveTo(5);
    // Cancel: the previous search stays.
    QVERIFY(search(0, {"MadeBy", "x", 0}));
    QCOMPARE(m_win->FldName, QStringLiteral("Title"));
    QCOMPARE(m_win->MatchVal, QStringLiteral("sea"));
    // An empty value: the field is stored, nothing else happens.
    QVERIFY(search(0, {"CreateDate", "", 1}));
    QCOMPARE(m_win->FldName, QStringLiteral("CreateDate"));
    QCOMPARE(m_win->MatchVal, QString());
    QCOMPARE(currentId(), qint64(5));
    QVERIFY(m_box->calls().isEmpty());
}

void tst_frmsearch::menuAndToolbarOpenDialog()
{
    startWithPhotos();
    bool opened = false;
    answerFind({"Title", "seaside"}, &opened);
    // The Record menu action and toolbar button 13 open the same dialog as the Search buttons.
    m_win->RecordSearch->trigger();
    QVERIFY(opened);
    QCOMPARE(currentId(), qint64(17));

    opened = false;
    answerFind({"Title", "Rough"}, &opened);
    m_win->tbarToolBar_ButtonClick(13);
    QVERIFY(opened);
    QCOMPARE(currentId(), qint64(15));
}

void tst_frmsearch::noProgramShowsHelp()
{
    startWithPhotos(3);
    QVERIFY(fixture::writePicture(ImageFilePath(1, "jpg"), 8, 8));
    // With no program registered, the MIME type of the .jpg is looked up once and nothing is
    // launched.
    FakeFileTypes types;  // nothing registered
    FakeLauncher launcher;
    m_win->ViewBttn_Click();
    QCOMPARE(types.queries(), QStringList{"image/jpeg"});
    QVERIFY(launcher.calls().isEmpty());
    QCOMPARE(m_box->calls().size(), 1);
    const MsgBoxCall call = m_box->calls().at(0);
    QCOMPARE(call.title, QStringLiteral("Orlimbra"));
    QCOMPARE(call.buttons, vb::OKOnly | vb::Exclamation);
    // The help text separates lines with '\r' only: a header, a heading and seven steps numbered
    // "1. " to "7. ".
    const QStringList lines = call.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.at(0), QStringLiteral("You need to register the file extension such as .bmp, .jpg with your "
                                         "chosen favorite graphics application!"));
    QCOMPARE(lines.at(1), QStringLiteral("To register the file extension:"));
    for (int i = 2; i < 9; ++i)
        QVERIFY2(lines.at(i).startsWith(QStringLiteral("%1. ").arg(i - 1)), qPrintable(lines.at(i)));
    QVERIFY(!call.text.contains(QLatin1Char('\n')));
    // No row is noted when the picture was not opened.
    QCOMPARE(countCheckPhotos(), 0);
}

void tst_frmsearch::opensFileAndNotesOnceWithFirstDate()
{
    startWithPhotos(3);
    const QString path = ImageFilePath(2, "jpg");
    QVERIFY(fixture::writePicture(path, 8, 8));
    FakeFileTypes types;
    types.setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    FakeLauncher launcher;
    moveTo(2);
    m_win->ViewBttn_Click();
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(launcher.calls().at(0).program, QStringLiteral("xdg-open"));
    // The file is opened through xdg-open, with the picture's path as the only argument.
    QCOMPARE(launcher.calls().at(0).arguments, QStringList{path});
    QVERIFY(m_box->calls().isEmpty());

    // The catalogue's date changes before the second opening: the pending
    // check keeps the first.
    db::Database(gMainDb).execute(QStringLiteral("UPDATE tblPhotos SET LastModifyDate = ? WHERE PhotoID = 2"),
                                  {QStringLiteral("2010-10-10 10:10:10")});
    // Moving away and back makes the window read photo 2 again, so it now sees the changed date.
    moveTo(1);
    moveTo(2);
    m_win->ViewBttn_Click();
    QCOMPARE(launcher.calls().size(), 2);
    db::Database work = catalogue::openWorkDb();
    // Still one row for photo 2, and it holds the first date, day 2 % 9 + 1 = 3.
    QCOMPARE(countCheckPhotos(), 1);
    QCOMPARE(work.scalar(QStringLiteral("SELECT LastModifyDate FROM CheckPhotos WHERE PhotoID = 2")).toString(),
             QStringLiteral("2002-05-03 08:00:00"));
    QCOMPARE(work.scalar(QStringLiteral("SELECT ImageType FROM CheckPhotos WHERE PhotoID = 2")).toString(),
             QStringLiteral("jpg"));
}

void tst_frmsearch::failedLaunchShowsHelp()
{
    startWithPhotos(1);
    QVERIFY(fixture::writePicture(ImageFilePath(1, "jpg"), 8, 8));
    FakeFileTypes types;
    types.setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    FakeLauncher launcher;
    // A launch that reports failure shows the same help text as having no program at all, and
    // notes nothing.
    launcher.setResult(false);
    m_win->ViewBttn_Click();
    QCOMPARE(launcher.calls().size(), 1);
    QCOMPARE(m_box->calls().size(), 1);
    QCOMPARE(m_box->calls().at(0).text, frmMain::FileTypeHelpText());
    QCOMPARE(countCheckPhotos(), 0);
}

// xdg-open reports by its exit status whether the registered program
// started.  A stand-in on the PATH ends with the status of each case when
// the test lets it; until then the window is live and nothing is decided.
void tst_frmsearch::openerStatusDecides_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("opened");
    // Each row gives the exit status of xdg-open and whether that status counts as opened: only 0
    // does.
    QTest::newRow("opened") << 0 << true;
    QTest::newRow("no method available") << 3 << false;
    QTest::newRow("program could not start") << 4 << false;
}

void tst_frmsearch::openerStatusDecides()
{
    QFETCH(int, status);
    QFETCH(bool, opened);
    startWithPhotos(1);
    QVERIFY(fixture::writePicture(ImageFilePath(1, "jpg"), 8, 8));
    FakeFileTypes types;
    types.setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    // A program named xdg-open is put first on PATH; it ends with the row's status only when
    // release() is called.
    fixture::StandInProgram opener(QStringLiteral("xdg-open"), status);
    QVERIFY(opener.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(opener.folder()) + ':' + path);
    // PATH is restored even when a check returns early.
    const auto restore = qScopeGuard([path] { qputenv("PATH", path); });
    const fixture::Ticker ticker;

    m_win->ViewBttn_Click();
    QTRY_VERIFY(opener.started());
    QVERIFY(opener.running());
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(countCheckPhotos(), 0);
    const int ticks = ticker.ticks();
    // Three more ticks while the program is still running show that the window's event loop keeps
    // going during the launch.
    QTRY_VERIFY(ticker.ticks() >= ticks + 3);
    QVERIFY(opener.running());

    opener.release();
    if (opened) {
        QTRY_COMPARE(countCheckPhotos(), 1);
        QVERIFY(m_box->calls().isEmpty());
    } else {
        QTRY_COMPARE(m_box->texts(), QStringList{frmMain::FileTypeHelpText()});
        QCOMPARE(countCheckPhotos(), 0);
    }
}

void tst_frmsearch::missingFileDoesNothing()
{
    startWithPhotos(1);
    FakeFileTypes types;
    types.setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    FakeLauncher launcher;
    m_win->ViewBttn_Click();
    // Without the picture file, no file type is looked up, nothing is launched and no message
    // appears.
    QVERIFY(types.queries().isEmpty());
    QVERIFY(launcher.calls().isEmpty());
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(countCheckPhotos(), 0);
}

void tst_frmsearch::doubleClicksOpenPicture()
{
    startWithPhotos(1);
    QVERIFY(fixture::writePicture(ImageFilePath(1, "jpg"), 8, 8));
    FakeFileTypes types;
    types.setDefault(QStringLiteral("image/jpeg"), QStringLiteral("viewer.desktop"));
    FakeLauncher launcher;
    // The grid preview and both form images each launch the picture on a double click, yet the
    // photo is noted only once.
    QTest::mouseDClick(m_win->dataGrid->ImgPreview, Qt::LeftButton);
    QCOMPARE(launcher.calls().size(), 1);
    for (int i = 0; i < 2; ++i)
        QTest::mouseDClick(m_win->formView->FormImage[size_t(i)], Qt::LeftButton);
    QCOMPARE(launcher.calls().size(), 3);
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(countCheckPhotos(), 1);
}

void tst_frmsearch::setupPausesShowAndWritesSettings()
{
    media::FakeMediaPlayer *player = nullptr;
    // The factory keeps a pointer to the player the window creates, so the test can drive it and
    // read its calls.
    media::setPlayerFactory([&player](QObject *parent) {
        auto p = std::make_unique<media::FakeMediaPlayer>(parent, false);
        player = p.get();
        return p;
    });
    startWithPhotos(2);
    fixture::useFakePlayer(false);
    QVERIFY(player);

    // The show plays with its music on the Image Play tab.
    m_win->SSTab1->setCurrentIndex(3);
    // Mode 6 with the timer running and the player in state 2 make a playing show; the calls are
    // cleared so that only the setup box's effects are recorded.
    gShowMode = 6;
    m_win->Timer1.start();
    player->setState(2);
    player->calls.clear();

    bool timerDuringDialog = true;
    QStringList playerDuringDialog;
    // The answer runs inside the setup box's modal loop, records the timer and player state first,
    // then picks the second directory option and presses OK.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmSetup *>(QApplication::activeModalWidget());
        if (!d)
            return;
        timerDuringDialog = m_win->Timer1.isActive();
        playerDuringDialog = player->calls;
        d->dirOption[1]->click();
        // The spaces around the path are written as they stand, as ReadIniRaw shows below.
        d->txtDirectory->setText(QStringLiteral(" /srv/photos/ "));
        d->bttnOK->click();
    });
    m_win->FileSetup->trigger();
    // The show is paused while the box is open and resumed after it closes: the timer runs again
    // and the player gets "play".
    QVERIFY(!timerDuringDialog);
    QCOMPARE(playerDuringDialog, QStringList{"pause"});
    QVERIFY(m_win->Timer1.isActive());
    QCOMPARE(player->calls, (QStringList{"pause", "play"}));
    QCOMPARE(ReadIniRaw(), QStringLiteral("Database= /srv/photos/ "));
    QCOMPARE(m_box->texts(), QStringList{frmSetup::restartText()});
    // Stopping the timer and restoring mode 5 keeps the global show state from carrying into later
    // tests.
    m_win->Timer1.stop();
    gShowMode = 5;
}

void tst_frmsearch::aboutFromHelpMenu()
{
    startWithPhotos(0);
    QString version;
    // The version label is read inside the About box's modal loop, then OK closes the box.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!d)
            return;
        version = d->lblVersion->text();
        d->cmdOK->click();
    });
    m_win->HelpAbout->trigger();
    QCOMPARE(version, catalogue::versionText());
}

QTEST_MAIN(tst_frmsearch)
#include "tst_frmsearch.moc"
