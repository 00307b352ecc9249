// The main window's web-page and report commands: the selection check, a
// whole web run through both dialogs, reports from the menu and the
// toolbar, the browser started on page 1 (a program path with blanks, a
// command line of its own, one that cannot start, one that fails once
// started), and a run that ends on a missing picture.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "platform/filelists.h"
#include "platform/launch.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "publish/frmProg.h"
#include "publish/frmWeb.h"
#include "support/fixture.h"
#include "support/gatedthumbnails.h"
#include "support/standin.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

class tst_publishcommands : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;
    std::unique_ptr<FakeLauncher> m_launcher;

    // Photos 1..n in folder A (0001), with their pictures; no thumbnails.
    void addPhotos(int n, int withoutPicture = 0)
    {
        db::Database d(m_pf->catalogue() + "/Photos.mdb", db::Database::ReadWrite);
        fixture::addFolder(d, "0001", "A");
        for (int id = 1; id <= n; ++id) {
            fixture::addPhoto(d, {.id = id, .title = QString("Photo %1").arg(id)}, "0001");
            if (id != withoutPicture)
                QVERIFY(fixture::writePicture(m_pf->catalogue() + QString("/Images/%1.jpg").arg(id), 64, 48));
        }
    }

    // A program file whose path holds blanks.
    QString browserWithBlanks() const
    {
        const QString dir = m_pf->path() + "/My Programs/Web Browser";
        QDir().mkpath(dir);
        const QString file = dir + "/browse now";
        fixture::writeFile(file, "#!/bin/sh\n");
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner);
        return file;
    }

    // Answers the make-web-pages dialog once it is up.
    static void answerWebDialog(frmMain &w, const QString &dir, const QString &name, int kind)
    {
        QTimer::singleShot(0, &w, [&w, dir, name, kind] {
            frmWeb *web = w.webDialog();
            QVERIFY(web->isVisible());
            web->Dir1->setPath(dir);
            web->txtWebName->setText(name);
            web->PgOption[kind]->click();
            web->OkBttn->click();
        });
    }

private slots:
    void initTestCase() { fixture::useFakePlayer(false); }
    void cleanupTestCase() { fixture::useSystemPlayer(); }

    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        m_box = std::make_unique<FakeMsgBox>();
        m_launcher = std::make_unique<FakeLauncher>();
    }
    void cleanup()
    {
        m_launcher.reset();
        m_box.reset();
        m_pf.reset();
    }

    // Without a selection the web command only says so; a report over no
    // records shows no dialog and starts no browser.
    void preconditions()
    {
        QVERIFY(m_pf->startUp());
        frmMain w;
        w.WebBttn_Click();
        QCOMPARE(m_box->calls().size(), 1);
        QCOMPARE(m_box->calls()[0].text, QStringLiteral("Must select records to make web page(s)!"));
        QCOMPARE(m_box->calls()[0].buttons, vb::OKOnly | vb::Exclamation);
        QCOMPARE(m_box->calls()[0].title, QStringLiteral("Information"));
        QVERIFY(!w.findChild<frmWeb *>());
        w.ReportGallery_Click();
        w.ReportList->trigger();
        QVERIFY(!w.findChild<frmProg *>());
        QVERIFY(m_launcher->calls().isEmpty());
        QCOMPARE(m_box->calls().size(), 1);
    }

    // A web gallery of two selected photos, B before A: both dialogs, the
    // thumbnails made on the way, page 1 opened in the browser.
    void webRun()
    {
        addPhotos(3);
        QVERIFY(m_pf->startUp());
        gBrowser = browserWithBlanks();
        frmMain w;
        QCOMPARE(w.Recordset->recordCount(), 3);
        w.dataGrid->selection().add(*w.Recordset, 2);
        w.dataGrid->selection().add(*w.Recordset, 0);
        const QString base = m_pf->path() + "/Webs";
        QDir().mkpath(base);
        answerWebDialog(w, base, "Holiday", 1);
        w.FileWeb->trigger();
        QVERIFY2(m_box->calls().isEmpty(), qPrintable(m_box->texts().join("|")));
        const QString web = base + "/Holiday";
        QCOMPARE(QDir(web).entryList({"*.htm"}), QStringList{"PhotoImage_pg1.htm"});
        QVERIFY(QFileInfo::exists(web + "/Thumbnails/1t.bmp"));
        QVERIFY(QFileInfo::exists(gThumbsDir + "3t.bmp"));  // made for the run
        QCOMPARE(fixture::readFile(web + "/Images/1.jpg"), fixture::readFile(gImagesDir + "3.jpg"));
        QVERIFY(fixture::readFile(web + "/PhotoImage_pg1.htm").contains(">1: Photo 3</font>"));
        QCOMPARE(m_launcher->calls().size(), 1);
        QCOMPARE(m_launcher->calls()[0].program, gBrowser);
        QCOMPARE(m_launcher->calls()[0].arguments, QStringList{web + "/PhotoImage_pg1.htm"});
        QCOMPARE(gBusy, false);

        // The dialog keeps its folder and kind; a list web replaces the
        // gallery after the question.
        m_box->answer(vb::Yes);
        answerWebDialog(w, base, "Holiday", 0);
        w.PhotoWeb->trigger();
        QCOMPARE(m_box->calls().size(), 1);
        QCOMPARE(QDir(web).entryList({"*.htm"}), QStringList{"PhotoData_pg1.htm"});
        QVERIFY(!QFileInfo::exists(web + "/Thumbnails"));
        QCOMPARE(m_launcher->calls().size(), 2);
        QCOMPARE(m_launcher->calls()[1].arguments, QStringList{web + "/PhotoData_pg1.htm"});
        QCOMPARE(w.webDialog()->lastDir(), base);
    }

    // Reports from the menu and the toolbar go to the temp folder with the
    // selected folder's path, and page 1 opens in the configured browser:
    // a program path with blanks, a command line of its own, or a browser
    // that cannot be started (a message; the program goes on).
    void reports_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("browser");
        QTest::newRow("list from the menu, path with blanks") << "menu list" << "blanks";
        QTest::newRow("gallery from button 20, command line") << "button 20" << "command";
        QTest::newRow("list from button 19, cannot start") << "button 19" << "fails";
    }
    void reports()
    {
        QFETCH(QString, how);
        QFETCH(QString, browser);
        addPhotos(30);
        QVERIFY(m_pf->startUp());
        const QString program = browserWithBlanks();
        gBrowser = browser == "command" ? "\"" + program + "\" --new-window" : program;
        m_launcher->setResult(browser != "fails");
        frmMain w;
        for (int i = 1; i <= w.folderTree->count(); ++i)
            if (w.folderTree->text(w.folderTree->item(i)) == "A") {
                w.folderTree->select(w.folderTree->item(i));
                w.tvTreeView_NodeClick(w.folderTree->item(i));
            }
        QCOMPARE(w.Recordset->recordCount(), 30);
        const int position = 7;
        w.Recordset->setAbsolutePosition(position);
        if (how == "menu list")
            w.ReportList->trigger();
        else
            w.tbarToolBar_ButtonClick(how == "button 20" ? 20 : 19);
        const bool gallery = how == "button 20";
        const QString first = gTempDir + (gallery ? "PhotoImage_pg1.htm" : "PhotoData_pg1.htm");
        QVERIFY(QFileInfo::exists(first));
        QCOMPARE(QDir(gTempDir).entryList({"*.htm"}).size(), gallery ? 3 : 2);
        QVERIFY(fixture::readFile(first).contains("<font face=\"Arial\">Photos\\A</font></p>"));
        QCOMPARE(w.Recordset->absolutePosition(), position);
        QCOMPARE(m_launcher->calls().size(), 1);
        QCOMPARE(m_launcher->calls()[0].program, program);
        QCOMPARE(m_launcher->calls()[0].arguments.last(), first);
        if (browser == "command")
            QCOMPARE(m_launcher->calls()[0].arguments, (QStringList{"--new-window", first}));
        if (browser == "fails") {
            QCOMPARE(m_box->calls().size(), 1);
            QVERIFY(m_box->calls()[0].text.startsWith("The web browser could not be started:\n" + program));
            QCOMPARE(m_box->calls()[0].title, QStringLiteral("Error"));
        } else {
            QVERIFY(m_box->calls().isEmpty());
        }
    }

    // The browser is not waited for, but its end is watched: one that
    // started and then fails (xdg-open when no browser can show the page),
    // early or late, or stops on a signal, is told with its exit status; one
    // that ends well is not.  The window goes on meanwhile.
    void browserFailingAfterStartIsTold_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");  // of the report's browser, "" none
        const QString failed = "The web browser %1 could not open the page %2.";
        QTest::newRow("fails late") << "status 4" << "Error Code: 4 " + failed;
        QTest::newRow("no method available") << "status 3" << "Error Code: 3 " + failed;
        QTest::newRow("stops on a signal")
            << "signal" << "Error Code: 127 The web browser %1 stopped unexpectedly while opening the page %2.";
        QTest::newRow("shows the page") << "status 0" << "";
    }
    void browserFailingAfterStartIsTold()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        addPhotos(2);
        QVERIFY(m_pf->startUp());
        m_launcher.reset();
        fixture::StandInProgram browser("xdg-open", how.startsWith("status ") ? how.mid(7).toInt() : 0);
        QVERIFY(browser.isValid());
        if (how == "signal")
            QVERIFY(fixture::writeFile(browser.path(), "#!/bin/sh\ntouch '" + browser.folder().toUtf8() +
                                                           "/started'\nkill -SEGV $$\n"));
        gBrowser = browser.path();
        const fixture::Ticker ticker;
        frmMain w;
        w.ReportList->trigger();
        const QString page = QDir::toNativeSeparators(gTempDir + "PhotoData_pg1.htm");
        QTRY_VERIFY(browser.started());
        if (how != "signal") {
            QVERIFY(browser.running());
            const int ticks = ticker.ticks();
            QTRY_VERIFY(ticker.ticks() >= ticks + 3);
            QVERIFY(m_box->calls().isEmpty());
            browser.release();
        }
        if (!message.isEmpty()) {
            QTRY_COMPARE(m_box->calls().size(), 1);
            QVERIFY2(m_box->texts()[0].startsWith(message.arg(gBrowser, page)), qPrintable(m_box->texts()[0]));
            QCOMPARE(m_box->calls()[0].title, QStringLiteral("Error"));
            QCOMPARE(m_box->calls()[0].buttons, vb::OKOnly | vb::Critical);
        }

        // A later page's browser fails at once: its message comes after
        // the first browser's end has been heard of.
        QTRY_VERIFY(!browser.running());
        fixture::StandInProgram failing("xdg-open", 4);
        QVERIFY(failing.isValid());
        failing.release();
        gBrowser = failing.path();
        w.HelpHelp->trigger();
        const QString help = QDir::toNativeSeparators(m_pf->path() + "/help/welcome.htm");
        QTRY_COMPARE(m_box->calls().size(), message.isEmpty() ? 1 : 2);
        QVERIFY2(m_box->texts().last().startsWith(
                     QString("Error Code: 4 The web browser %1 could not open the page %2.").arg(gBrowser, help)),
                 qPrintable(m_box->texts().last()));
    }

    // A selected photo without its picture ends the web run there: one
    // message after the run, and page 1 opens all the same.
    void webRunEndsOnMissingPicture()
    {
        addPhotos(6, 5);
        QVERIFY(m_pf->startUp());
        gBrowser = "xdg-open";
        frmMain w;
        for (int p = 0; p < 6; ++p)
            w.dataGrid->selection().add(*w.Recordset, p);
        const QString base = m_pf->path() + "/Webs";
        QDir().mkpath(base);
        answerWebDialog(w, base, "Broken", 1);
        w.WebBttn_Click();
        QCOMPARE(m_box->calls().size(), 1);
        QVERIFY2(m_box->calls()[0].text.startsWith("Error Code: 53 File not found: "),
                 qPrintable(m_box->calls()[0].text));
        QCOMPARE(m_box->calls()[0].title, QStringLiteral("Error"));
        QCOMPARE(QDir(base + "/Broken/Images").entryList(QDir::Files).size(), 4);
        QCOMPARE(m_launcher->calls().size(), 1);
        QCOMPARE(m_launcher->calls()[0].program, QStringLiteral("xdg-open"));
        QCOMPARE(m_launcher->calls()[0].arguments, QStringList{base + "/Broken/PhotoImage_pg1.htm"});
    }

    // A gallery report over photos without thumbnails: they are made on the
    // worker threads ahead of the writer, never on the window's thread.
    // The writer, at a photo whose thumbnail is still being made, waits for
    // it while the dialog handles events: Stop, pressed then, ends the run
    // at once, as after the photo before, and what was queued is not made.
    void galleryThumbnailsAheadAndStop()
    {
        addPhotos(40);
        QVERIFY(m_pf->startUp());
        fixture::GatedThumbnails gate;
        for (qint64 id = 1; id <= 4; ++id)
            gate.open(id);
        frmMain w;
        QCOMPARE(w.Recordset->recordCount(), 40);
        frmProg *prog = w.progDialog();
        // Stop is pressed once the bar shows the 4th photo written (10%):
        // the writer then waits for the 5th photo's thumbnail.
        connect(prog->ProgressBar1, &QProgressBar::valueChanged, prog, [prog](int value) {
            if (value == 10)
                QTimer::singleShot(0, prog->bttnStop, &QPushButton::click);
        });
        w.ReportGallery_Click();
        QVERIFY2(m_box->calls().isEmpty(), qPrintable(m_box->texts().join("|")));
        QCOMPARE(gate.onWindowThread(), 0);
        QVERIFY(!QFileInfo::exists(gThumbsDir + "5t.bmp"));  // the run did not wait for it
        QCOMPARE(QDir(gTempDir).entryList({"PhotoImage_pg*.htm"}), QStringList{"PhotoImage_pg1.htm"});
        const QByteArray page = fixture::readFile(gTempDir + "PhotoImage_pg1.htm");
        QCOMPARE(page.count("<img src = "), 4);
        QVERIFY(page.contains(">4: Photo 4</font>"));
        QVERIFY(page.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
        for (int id = 1; id <= 4; ++id)
            QVERIFY(QFileInfo::exists(gThumbsDir + QString("%1t.bmp").arg(id)));
        QCOMPARE(m_launcher->calls().size(), 1);

        // What was still queued is dropped; a thumbnail begun stops, and
        // leaves no file.
        gate.openAll();
        QVERIFY(fixture::thumbnailsSettled());
        for (int id = 5; id <= 40; ++id)
            QVERIFY(!QFileInfo::exists(gThumbsDir + QString("%1t.bmp").arg(id)));
        QCOMPARE(QDir(gThumbsDir).entryList({".*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(gate.started(40), 0);
    }
};

QTEST_MAIN(tst_publishcommands)
#include "tst_publishcommands.moc"
