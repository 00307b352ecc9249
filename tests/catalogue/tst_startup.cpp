/*
 * Tests the catalogue program's start-up: InitApp working out paths from the settings file and
 * building the work database, Main taking the single-instance lock and showing the splash, and the
 * splash handing over to the main window. Each test builds a throwaway program folder with
 * fixture::ProgramFolder and records any messages shown through FakeMsgBox. Tests that expect a
 * window install MainWindowCounter first. Failure tests hash the catalogue folder before and after
 * to show nothing was written, and capture standard error to check the engine's reason.
 * Instance-lock tests fork a child that holds a flock on the lock file while the parent starts.
 */
#include "catalogue/frmSplash.h"
#include "catalogue/globals.h"
#include "catalogue/startup.h"
#include "catalogue/workdb.h"
#include "catalogue/workgroup.h"
#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "support/fixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSysInfo>
#include <QTest>
#include <QWidget>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A digest of every file of a folder, to show that a failed start-up
// changed nothing in the catalogue.
QByteArray folderDigest(const QString &folder)
{
    // SHA-256 over each entry's path followed by its contents. Folder paths are hashed too, so
    // creating or removing a folder also changes the digest.
    QCryptographicHash h(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList names;
    while (it.hasNext())
        names << it.next();
    // QDirIterator gives no fixed order, so the paths are sorted to make two digests of an
    // unchanged folder equal.
    names.sort();
    for (const QString &n : names) {
        h.addData(n.toUtf8());
        QFile f(n);
        // An entry that cannot be opened adds only its name.
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return h.result();
}


// The exact texts the message box must show; failures compares them verbatim.
const QString kConnectFail = QStringLiteral("Unable to Connect to the Access Tables.");
const QString kTablesFail = QStringLiteral("Unable to Initialize User Tables.");

// Stands in for the main window while it lives: counts the windows the
// splash asks for, each a plain widget.
struct MainWindowCounter {
    // The number of times the splash asked for a main window; tests expect 0 or 1.
    int count = 0;
    MainWindowCounter()
    {
        // The factory captures this, so the counter must outlive every call the splash makes
        // through it.
        catalogue::setMainWindowFactory([this] {
            ++count;
            return new QWidget;
        });
    }
    // Clears the factory so a later test cannot call into a destroyed counter.
    ~MainWindowCounter() { catalogue::setMainWindowFactory(nullptr); }
    // A copy would share the original's factory but count nothing, and its destructor would clear
    // the factory early.
    MainWindowCounter(const MainWindowCounter &) = delete;
    MainWindowCounter &operator=(const MainWindowCounter &) = delete;
};
}  // namespace

class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void pathsWithoutSettings()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        // The fixture's settings hold no folder entries, so every catalogue path falls back to
        // <program folder>/Database.
        QVERIFY(InitApp());
        const QString cat = pf.path() + "/Database";
        QCOMPARE(gIniFile, pf.path() + "/Ini/Vistarell.ini");
        QCOMPARE(gMainDb, cat + "/Photos.mdb");
        QCOMPARE(gSystemDb, cat + "/Vistarell.MDW");
        QCOMPARE(gImagesDir, cat + "/Images/");
        QCOMPARE(gThumbsDir, cat + "/Images/Thumbnails/");
        QCOMPARE(gMusicDir, cat + "/Music/");
        QCOMPARE(gBrowser, QString("xdg-open"));
        // The temp folder is per user: the system temp path plus a name carrying this user's id.
        QCOMPARE(gTempDir, QDir::tempPath() + QString("/orlimbra-%1/").arg(::getuid()));
        // The fixture points the system temp path inside the program folder, so each test gets its
        // own temp folder.
        QVERIFY(gTempDir.startsWith(pf.path()));
        QCOMPARE(gTmpDb, gTempDir + "TmpPhotos.mdb");
        QVERIFY(box.calls().isEmpty());
        // After start-up the private folder grants no read access to group or others.
        QCOMPARE(QFile(gTempDir.chopped(1)).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void pathsFromSettings_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "";
        // With "/" the stored value already ends in a separator, so each path ends up with a
        // doubled one.
        QTest::newRow("ending in separator") << "/";
    }
    void pathsFromSettings()
    {
        QFETCH(QString, suffix);
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        const QString pics = pf.path() + "/Pics";
        QVERIFY(fixture::makeCatalogue(pics));
        WriteIni("Directories", "Database", pics + suffix, pf.ini());
        WriteIni("Programs", "Webbrowser", "/usr/bin/firefox", pf.ini());
        QVERIFY(InitApp());
        // The stored value is used exactly as stored: a trailing separator doubles.
        const QString base = pics + suffix + "/";
        QCOMPARE(gMainDb, base + "Photos.mdb");
        QCOMPARE(gSystemDb, base + "Vistarell.MDW");
        QCOMPARE(gImagesDir, base + "Images/");
        QCOMPARE(gThumbsDir, base + "Images/Thumbnails/");
        QCOMPARE(gMusicDir, base + "Music/");
        QCOMPARE(gBrowser, QString("/usr/bin/firefox"));
        // The temp folder is fixed, whatever the settings say.
        QCOMPARE(gTempDir, catalogue::privateTempDir());
        QVERIFY(!gTempDir.startsWith(pics));
        QVERIFY(box.calls().isEmpty());
    }

    // A relative catalogue folder is read from the program folder, never
    // from the folder the program was started in.
    void relativeCatalogueFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("name") << "Pics";
        QTest::newRow("dot path") << "./Pics";
        QTest::newRow("ending in separator") << "Pics/";
    }
    void relativeCatalogueFolder()
    {
        QFETCH(QString, stored);
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        QVERIFY(fixture::makeCatalogue(pf.path() + "/Pics"));
        WriteIni("Directories", "Database", stored, pf.ini());
        const QString cwd = QDir::currentPath();
        // Moving to the root makes a folder resolved against the current directory point at /Pics,
        // which does not exist, so InitApp would fail.
        QDir::setCurrent(QDir::rootPath());
        const bool ok = InitApp();
        // Restored before any check can return early, so a failure here does not leave later tests
        // at the root.
        QDir::setCurrent(cwd);
        QVERIFY(ok);
        // The stored text is joined unchanged: "./Pics" gives "<program>/./Pics/" and "Pics/"
        // gives "<program>/Pics//".
        const QString base = pf.path() + "/" + stored + "/";
        QCOMPARE(gMainDb, base + "Photos.mdb");
        QCOMPARE(gSystemDb, base + "Vistarell.MDW");
        QCOMPARE(gImagesDir, base + "Images/");
        QCOMPARE(gMusicDir, base + "Music/");
        QVERIFY(box.calls().isEmpty());
        // An absolute setting is kept as is; an empty one falls back to the Database folder under
        // the program folder.
        QCOMPARE(catalogue::catalogueFolderSetting("/abs/Pics", "/prog"), QString("/abs/Pics"));
        QCOMPARE(catalogue::catalogueFolderSetting("", "/prog"), QString("/prog/Database"));
    }

    // A private folder of this user's that others can open is closed to
    // them, not refused.
    void tempFolderOpenToOthersIsClosed()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        // privateTempDir() ends in a separator; chopped(1) gives the folder's own path for QDir
        // and stat.
        const QString dir = catalogue::privateTempDir().chopped(1);
        QVERIFY(QDir().mkpath(dir));
        // Opens the folder to everyone, as another run or user might have left it.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        // An empty result means the folder was accepted and tightened.
        QCOMPARE(catalogue::preparePrivateTempDir(dir + "/"), QString());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // Only the owner's permission bits remain.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QVERIFY(InitApp());
        QVERIFY(box.calls().isEmpty());
    }

    void goodStartBuildsWorkDatabase()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        {
            db::Database cat(pf.catalogue() + "/Photos.mdb");
            cat.exec("INSERT INTO tblPhotos (PhotoID, ImageType) VALUES (1, 'jpg'), (2, 'jpg');"
                     "INSERT INTO tblPhotoLinks VALUES ('0000000000000000000000000000000000000000', 1);"
                     "INSERT INTO tblPhotoLinks VALUES ('0001000000000000000000000000000000000000', 2);");
        }
        // A work database left behind by an earlier run is replaced.
        QDir().mkpath(catalogue::privateTempDir());
        // A stale work database with junk content; InitApp succeeding and the tables below
        // existing show it was replaced rather than opened.
        QFile old(catalogue::privateTempDir() + "TmpPhotos.mdb");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("left over");
        old.close();

        QVERIFY(InitApp());
        // The private folder is closed to others again.
        QCOMPARE(QFile(gTempDir.chopped(1)).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        db::Database d = catalogue::openWorkDb();
        QCOMPARE(d.scalar("SELECT count(*) FROM MSysLinks").toInt(), 12);
        // Each catalogue table is reachable in the work database under the schema "cat".
        for (const QString &t : catalogue::linkedTableNames())
            QVERIFY2(d.tableExists(t, "cat"), qPrintable(t));
        for (const char *t : {"ActFolder", "ActPhotoLinks", "Photos", "CheckPhotos"})
            QVERIFY2(d.tableExists(t), t);
        QCOMPARE(d.columns("Photos"), QStringList({"PhotoID", "ImageType", "Title", "CreateDate", "MadeBy",
                                                   "Description", "LastModifyDate"}));
        QCOMPARE(d.columns("CheckPhotos"), QStringList({"PhotoID", "ImageType", "LastModifyDate"}));
        QCOMPARE(d.scalar("SELECT count(*) FROM MSysQueries WHERE Name = 'qryPhotos'").toInt(), 1);
        QCOMPARE(d.scalar("SELECT count(*) FROM ActFolder").toInt(), 1);
        // The active folder starts as the single row 'Default' with length 0, so qryPhotos lists
        // nothing at first even though the catalogue holds two photos.
        QCOMPARE(d.scalar("SELECT IDNo || '/' || Length FROM ActFolder").toString(), QString("Default/0"));
        QCOMPARE(d.scalar("SELECT count(*) FROM qryPhotos").toInt(), 0);
        // Unqualified names reach the catalogue.
        QCOMPARE(d.scalar("SELECT count(*) FROM tblPhotos").toInt(), 2);
        QVERIFY(box.calls().isEmpty());
    }

    // Temporary copies that killed runs left in the music and thumbnail
    // folders go at the next start when their writer is gone; those of a
    // running program, fresh ones of another computer and files of other
    // names stay.
    void startRemovesLeftoverCopies()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        // A process id known to have ended, so copies carrying it have no live writer.
        const QString dead = QString::number(fixture::endedProcessId());
        const QString music = pf.catalogue() + "/Music/";
        const QString thumbs = pf.catalogue() + "/Images/Thumbnails/";
        // Copies may carry a prefix of this computer's name, made file-name safe, before the
        // process id.
        const QString here = FileNameSafeComputerName(QSysInfo::machineHostName()) + "-";
        // Guarantees a computer name that differs from this one.
        const QString other = here == "studio2-" ? "studio3-" : "studio2-";
        // Removed: copies with the ended pid and no computer name or this computer's name.
        // Thumbnail copies are the hidden, dot-leading form.
        const QStringList gone{music + "Tune One.mp3.part-" + dead + "-0", thumbs + ".12t.bmp.part-" + dead + "-7",
                               music + "b.mp3.part-" + here + dead + "-1", thumbs + ".13t.bmp.part-" + here + dead + "-2"};
        // Kept: the finished files, copies whose pid is 1 (always running on Unix), a copy with an
        // empty base name, an undotted thumbnail copy, a ".tmp" name, and copies from the other
        // computer.
        const QStringList kept{music + "Tune One.mp3", music + "a.mp3.part-1-0", music + ".part-" + dead + "-0",
                               thumbs + "12t.bmp", thumbs + ".12t.bmp.part-1-0", thumbs + "x.bmp.part-" + dead + "-0",
                               thumbs + ".12t.bmp." + dead + ".tmp", music + "c.mp3.part-" + other + dead + "-0",
                               thumbs + ".14t.bmp.part-" + other + dead + "-0"};
        for (const QString &f : gone + kept)
            QVERIFY(fixture::writeFile(f, "x"));
        QVERIFY(InitApp());
        for (const QString &f : gone)
            QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
        for (const QString &f : kept)
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    }

    void qryPhotosListsSubtreeOnce()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        QVERIFY(InitApp());
        db::Database d = catalogue::openWorkDb();
        // Padding so that each link IDNo is 40 characters: 4 + 36, or 8 + 32.
        const QString z32(32, '0'), z36(36, '0');
        d.exec("INSERT INTO tblPhotos (PhotoID, ImageType) VALUES (1, 'jpg'), (2, 'jpg'), (3, 'jpg'), (4, 'jpg')");
        d.execute("INSERT INTO tblPhotoLinks VALUES (?, 1)", {"00010003" + z32});
        d.execute("INSERT INTO tblPhotoLinks VALUES (?, 2)", {"0001" + z36});
        d.execute("INSERT INTO tblPhotoLinks VALUES (?, 2)", {"00010003" + z32});
        d.execute("INSERT INTO tblPhotoLinks VALUES (?, 3)", {"0002" + z36});
        // Active folder "0001" with length 4 selects links whose IDNo starts with 0001. Photo 1
        // (00010003...) and photo 2 (0001... and 00010003...) match, and photo 3 (0002...) does
        // not.
        d.execute("UPDATE ActFolder SET IDNo = ?, Length = ?", {"0001", 4});
        db::Statement st = d.prepare("SELECT PhotoID FROM qryPhotos ORDER BY PhotoID");
        QList<qlonglong> ids;
        while (st.step())
            ids << st.value(0).toLongLong();
        // Photo 2 has two matching links but is listed once.
        QCOMPARE(ids, QList<qlonglong>({1, 2}));
        // qryPhotos is a view in the temp schema with the same seven columns as Photos.
        QCOMPARE(d.columns("qryPhotos", "temp").size(), 7);
    }

    // Every failing start shows exactly one message and changes no file of
    // the catalogue.
    void failures_data()
    {
        using Setup = std::function<void(fixture::ProgramFolder &)>;
        // Each row alters the program folder, then names the exact box text and a fragment
        // expected on standard error.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        // An empty reason means standard error is not checked for that row.
        QTest::addColumn<QString>("reason");  // on standard error
        QTest::newRow("template missing") << Setup([](fixture::ProgramFolder &pf) {
            QFile::remove(pf.path() + "/Database/TmpPhotos.mdb");
        }) << kConnectFail << QString("TmpPhotos.mdb does not exist");
        QTest::newRow("catalogue missing") << Setup([](fixture::ProgramFolder &pf) {
            QFile::remove(pf.catalogue() + "/Photos.mdb");
        }) << kTablesFail << QString("unable to open database");
        QTest::newRow("no tblLevel7") << Setup([](fixture::ProgramFolder &pf) {
            db::Database(pf.catalogue() + "/Photos.mdb").exec("DROP TABLE tblLevel7");
        }) << kTablesFail << QString("Could not find table 'tblLevel7'.");
        QTest::newRow("links in other order") << Setup([](fixture::ProgramFolder &pf) {
            db::Database(pf.catalogue() + "/Photos.mdb")
                .exec("DROP TABLE tblPhotoLinks; CREATE TABLE tblPhotoLinks (PhotoID INTEGER, IDNo TEXT)");
        }) << kTablesFail << QString("Table 'tblPhotoLinks' must hold exactly IDNo, PhotoID.");
        QTest::newRow("tblPhotos without Title") << Setup([](fixture::ProgramFolder &pf) {
            db::Database(pf.catalogue() + "/Photos.mdb")
                .exec("DROP TABLE tblPhotos; CREATE TABLE tblPhotos (PhotoID INTEGER PRIMARY KEY, ImageType TEXT)");
        }) << kTablesFail << QString("Field 'Title' missing in table 'tblPhotos'.");
        QTest::newRow("workgroup missing") << Setup([](fixture::ProgramFolder &pf) {
            QFile::remove(pf.catalogue() + "/Vistarell.MDW");
        }) << kTablesFail << QString("Vistarell.MDW does not exist");
        QTest::newRow("foreign workgroup") << Setup([](fixture::ProgramFolder &pf) {
            const QString f = pf.catalogue() + "/Vistarell.MDW";
            QFile::remove(f);
            db::Database(f, db::Database::ReadWriteCreate).exec("CREATE TABLE Users (Name TEXT)");
        }) << kTablesFail << QString("no such table: Workgroup");
        QTest::newRow("workgroup not a database") << Setup([](fixture::ProgramFolder &pf) {
            QFile f(pf.catalogue() + "/Vistarell.MDW");
            // Text in place of the workgroup file, so it cannot be read as a database.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("this is not a workgroup file at all, just text");
        }) << kTablesFail << QString("cannot be read");
        QTest::newRow("wrong password") << Setup([](fixture::ProgramFolder &pf) {
            WriteIni("Engine", "Password", "wrongpass", pf.ini());
        }) << kTablesFail << QString("Not a valid account name or password.");
        QTest::newRow("unknown user") << Setup([](fixture::ProgramFolder &pf) {
            WriteIni("Engine", "User", "Nobody", pf.ini());
        }) << kTablesFail << QString("Not a valid account name or password.");
        QTest::newRow("catalogue folder missing") << Setup([](fixture::ProgramFolder &pf) {
            WriteIni("Directories", "Database", pf.path() + "/Nowhere", pf.ini());
        }) << kTablesFail << QString("does not exist");
        QTest::newRow("temp folder cannot be made") << Setup([](fixture::ProgramFolder &pf) {
            // The system temp path lives under the program folder, so removing it leaves nowhere
            // to copy the template to.
            QVERIFY(QDir(pf.path() + "/tmp").removeRecursively());
        }) << kConnectFail << QString("cannot copy the template");
        QTest::newRow("temp folder is a file") << Setup([](fixture::ProgramFolder &) {
            // A plain file where the private temp folder should be.
            QFile f(catalogue::privateTempDir().chopped(1));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }) << QString("The temp folder %1 cannot be used: it must be a folder of your own, not a link.")
           << QString();
        QTest::newRow("temp folder is a link") << Setup([](fixture::ProgramFolder &pf) {
            QDir().mkpath(pf.path() + "/elsewhere");
            // A symbolic link where the private temp folder should be, pointing at a real folder.
            QVERIFY(QFile::link(pf.path() + "/elsewhere", catalogue::privateTempDir().chopped(1)));
        }) << QString("The temp folder %1 cannot be used: it must be a folder of your own, not a link.") << QString("");
    }
    void failures()
    {
        QFETCH(std::function<void(fixture::ProgramFolder &)>, setup);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        fixture::ProgramFolder pf;
        // Setup runs before the digest, so its own changes are part of the baseline and only
        // start-up's writes would show.
        setup(pf);
        const QByteArray before = folderDigest(pf.catalogue());
        FakeMsgBox box;
        fixture::StandardErrorCapture err;
        QVERIFY(!InitApp());
        // The box keeps its short text; the engine's reason goes to
        // standard error, naming the file it concerns.
        const QString written = QString::fromLocal8Bit(err.written());
        // When a reason is given, standard error must carry it, start with the program's prefix
        // and name the file concerned.
        if (!reason.isEmpty()) {
            QVERIFY2(written.contains(reason), qPrintable(written));
            QVERIFY2(written.startsWith("Orlimbra: "), qPrintable(written));
            // Table failures name the catalogue database; connect failures name the temp folder.
            QVERIFY2(written.contains(message == kTablesFail ? gMainDb : gTempDir), qPrintable(written));
        }
        QCOMPARE(box.calls().size(), 1);
        QCOMPARE(box.calls().first().text, message.contains("%1") ? message.arg(catalogue::privateTempDir().chopped(1)) : message);
        QCOMPARE(box.calls().first().title, QString("Orlimbra"));
        // Only the low three bits of the flags are compared with vb::OKOnly.
        QCOMPARE(box.calls().first().buttons & 7, int(vb::OKOnly));
        QCOMPARE(folderDigest(pf.catalogue()), before);
        // The "catalogue folder missing" row must not have the folder created by start-up.
        QVERIFY(!QFile::exists(pf.path() + "/Nowhere"));
    }

    void passwordNeverStoredInClear()
    {
        fixture::ProgramFolder pf;
        QFile f(pf.catalogue() + "/Vistarell.MDW");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw bytes of the workgroup file do not contain the password text.
        QVERIFY(!f.readAll().contains("quiltdawn"));
        // The fixture's name and password log in; with the case of both changed, the login is
        // refused.
        QVERIFY(catalogue::checkWorkgroupLogin(f.fileName(), "vistarell", "quiltdawn"));
        QVERIFY(!catalogue::checkWorkgroupLogin(f.fileName(), "Vistarell", "Quiltdawn"));
    }

    void splashShowsMainWindowOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("key") << 0;
        QTest::newRow("click") << 1;
        QTest::newRow("timer") << 2;
    }
    void splashShowsMainWindowOnce()
    {
        QFETCH(int, how);
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        MainWindowCounter made;
        frmSplash splash;
        QCOMPARE(splash.lblVer->text(), QString("Version 3.0.0"));
        QCOMPARE(splash.lblTitle[0]->text(), QString("Orlimbra"));
        // The timer stays idle until the splash is activated.
        QVERIFY(!splash.Timer1.isActive());
        splash.Form_Activate();
        QVERIFY(splash.Timer1.isActive());
        // 0 closes by key, 1 by clicking the image, 2 by the timer's tick.
        if (how == 0)
            splash.Form_KeyPress('x');
        else if (how == 1)
            splash.Image1_Click();
        else
            splash.Timer1_Timer();
        QCOMPARE(made.count, 1);
        // Whichever way the hand-over came, the timer is stopped.
        QVERIFY(!splash.Timer1.isActive());
        splash.Timer1_Timer();  // a late tick does nothing more
        QCOMPARE(made.count, 1);
        // The factory's widget has no parent, so the test deletes it.
        delete splash.mainWindow();
        QVERIFY(box.calls().isEmpty());
    }

    // A key pressed before the splash became active is handled first and
    // closes it at once; start-up still runs, and the timer's tick a second
    // later shows the main window from the closed splash.
    void keyQueuedBeforeActivation()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        MainWindowCounter made;
        frmSplash splash;
        // The key is posted before show(), so it is delivered before the activation that show()
        // queues.
        QCoreApplication::postEvent(&splash, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
        splash.show();  // activation is queued behind the key
        QCoreApplication::sendPostedEvents();
        // The key hides the splash, but start-up still ran on activation and left the timer
        // running.
        QVERIFY(!splash.isVisible());
        QCOMPARE(made.count, 0);
        QVERIFY(splash.Timer1.isActive());
        // The tick shows the main window even though the splash is already hidden.
        splash.Timer1_Timer();
        QCOMPARE(made.count, 1);
        QVERIFY(!splash.isVisible());
        QVERIFY(!splash.Timer1.isActive());
        delete splash.mainWindow();
        QVERIFY(box.calls().isEmpty());
    }

    // The splash of a real start is deleted once it has handed over, or
    // once start-up failed; not before.
    void splashDeletedWhenDone_data()
    {
        QTest::addColumn<bool>("good");
        QTest::newRow("handed over") << true;
        QTest::newRow("start-up failed") << false;
    }
    void splashDeletedWhenDone()
    {
        QFETCH(bool, good);
        fixture::ProgramFolder pf;
        // With the catalogue gone, start-up fails on activation.
        if (!good)
            QFile::remove(pf.catalogue() + "/Photos.mdb");
        FakeMsgBox box;
        MainWindowCounter made;
        // Main succeeds either way; the failure appears only once the splash runs start-up.
        QVERIFY(Main());
        QCOMPARE(topLevelSplashes().size(), 1);
        // The QPointer turns null once the splash is deleted.
        QPointer<frmSplash> splash = qobject_cast<frmSplash *>(topLevelSplashes().first());
        QCoreApplication::sendPostedEvents();  // start-up runs
        // Delivers the deleteLater requests, so a failed splash is gone here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(splash.isNull(), !good);
        if (good) {
            // The hand-over schedules the splash's deletion, which the next flush carries out.
            splash->Timer1_Timer();
            QCOMPARE(made.count, 1);
            QWidget *main = splash->mainWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(splash.isNull());
            delete main;
        }
        QCOMPARE(box.calls().size(), good ? 0 : 1);
    }

    void failedSplashShowsNoMainWindow()
    {
        fixture::ProgramFolder pf;
        QFile::remove(pf.path() + "/Database/TmpPhotos.mdb");
        FakeMsgBox box;
        MainWindowCounter made;
        frmSplash splash;
        splash.Form_Activate();
        // A failed start-up leaves the timer off.
        QVERIFY(!splash.Timer1.isActive());
        // A forced tick after the failure still shows no main window.
        splash.Timer1_Timer();
        QCOMPARE(made.count, 0);
        QCOMPARE(box.texts(), QStringList{kConnectFail});
    }

    // Without a usable temp folder there is no instance lock either; the
    // program still starts and its start-up says why it cannot go on.
    void startWithoutTempFolderReportsIt()
    {
        fixture::ProgramFolder pf;
        // No temp folder means no place for the lock file.
        QVERIFY(QDir(pf.path() + "/tmp").removeRecursively());
        FakeMsgBox box;
        MainWindowCounter made;
        // Main still starts and shows the splash; start-up then reports the connect failure.
        QVERIFY(Main());
        QCoreApplication::sendPostedEvents();  // the splash becomes active: start-up runs
        QCOMPARE(box.texts(), QStringList{kConnectFail});
        QCOMPARE(made.count, 0);
        // The splash is never handed over here, so the test deletes it.
        qDeleteAll(topLevelSplashes());
    }

    // Only a running copy holds the lock: the next start ends silently, and
    // the lock is free again the moment its holder dies, however it dies.
    void secondInstanceEndsSilently()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        MainWindowCounter made;
        // The temp folder must exist before the child can create the lock file in it.
        QCOMPARE(catalogue::preparePrivateTempDir(catalogue::privateTempDir()), QString());
        const QByteArray lockPath = QFile::encodeName(lockFile());
        // The child writes one byte once it holds the lock; the parent's blocking read makes Main
        // run only after that.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {  // the running copy
            const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
            // A child that cannot lock exits without writing, so the parent's read sees end of
            // file and the comparison fails.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "x", 1);
            // Holds the lock until killed.
            for (;;)
                ::pause();
        }
        QVERIFY(child > 0);
        ::close(ready[1]);
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        ::close(ready[0]);
        // A second start while another copy holds the lock returns false, shows no message and
        // creates no splash.
        QVERIFY(!Main());
        QVERIFY(box.calls().isEmpty());
        QVERIFY(topLevelSplashes().isEmpty());

        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        QVERIFY(Main());
        QCOMPARE(topLevelSplashes().size(), 1);
        // This copy holds it now.
        QCOMPARE(catalogue::InstanceLock(lockFile()).result(), catalogue::InstanceLock::HeldByOther);
        qDeleteAll(topLevelSplashes());
        QVERIFY(box.calls().isEmpty());
    }

    // Whatever an earlier run or someone else left at the lock's name, if
    // no running copy holds it the program starts.
    void leftoverLockDoesNotStopStart_data()
    {
        using Setup = std::function<void(const QString &lock, const QString &scratch)>;
        QTest::addColumn<Setup>("setup");
        // Writes text to a name; shared by the rows below.
        const auto file = [](const QString &name, const QByteArray &text) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        QTest::newRow("empty file") << Setup([=](const QString &lock, const QString &) { file(lock, ""); });
        QTest::newRow("old run's text") << Setup([=](const QString &lock, const QString &) {
            file(lock, "4242\norlimbra\nsomehost\n");
        });
        QTest::newRow("unreadable file") << Setup([=](const QString &lock, const QString &) {
            file(lock, "x");
            // Mode 0 makes the file unreadable to its owner.
            QVERIFY(::chmod(QFile::encodeName(lock).constData(), 0) == 0);
        });
        QTest::newRow("empty folder") << Setup([](const QString &lock, const QString &) {
            // An empty folder at the lock's name; a non-empty one is tested in
            // lockThatCannotBeTakenIsReported.
            QVERIFY(QDir().mkdir(lock));
        });
        QTest::newRow("link to a file") << Setup([=](const QString &lock, const QString &scratch) {
            file(scratch + "/target", "keep me");
            QVERIFY(QFile::link(scratch + "/target", lock));
        });
        QTest::newRow("dangling link") << Setup([](const QString &lock, const QString &scratch) {
            QVERIFY(QFile::link(scratch + "/nothing", lock));
        });
    }
    void leftoverLockDoesNotStopStart()
    {
        QFETCH(std::function<void(const QString &, const QString &)>, setup);
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        MainWindowCounter made;
        QCOMPARE(catalogue::preparePrivateTempDir(catalogue::privateTempDir()), QString());
        // The program folder serves as scratch space for link targets.
        setup(lockFile(), pf.path());
        QVERIFY(Main());
        QVERIFY(box.calls().isEmpty());
        QCOMPARE(topLevelSplashes().size(), 1);
        // Whatever was there, the lock ends up a regular file, not a link.
        QVERIFY(QFileInfo(lockFile()).isFile() && !QFileInfo(lockFile()).isSymLink());
        QCOMPARE(catalogue::InstanceLock(lockFile()).result(), catalogue::InstanceLock::HeldByOther);
        // A link is removed, never followed.
        QVERIFY(!QFile::exists(pf.path() + "/nothing"));
        // If the linked file survives, its contents are untouched.
        if (QFile::exists(pf.path() + "/target")) {
            QFile f(pf.path() + "/target");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep me"));
        }
        qDeleteAll(topLevelSplashes());
    }

    // A lock that cannot be taken for another reason is said, not passed
    // over: the start ends with a message naming the file.
    void lockThatCannotBeTakenIsReported()
    {
        fixture::ProgramFolder pf;
        FakeMsgBox box;
        MainWindowCounter made;
        QCOMPARE(catalogue::preparePrivateTempDir(catalogue::privateTempDir()), QString());
        // A non-empty folder at the lock's name cannot be replaced, so the start must stop and say
        // so.
        QVERIFY(QDir().mkpath(lockFile() + "/inside"));
        QVERIFY(!Main());
        QCOMPARE(box.calls().size(), 1);
        // The message names the lock file and ends with a reason.
        QVERIFY2(box.texts()[0].startsWith("The lock file " + lockFile() + " cannot be used: "),
                 qPrintable(box.texts()[0]));
        QCOMPARE(box.calls()[0].buttons & 7, int(vb::OKOnly));
        QVERIFY(topLevelSplashes().isEmpty());
        QCOMPARE(made.count, 0);
    }

private:
    // The lock sits inside the private temp folder, so a missing temp folder also means no lock.
    static QString lockFile() { return catalogue::privateTempDir() + "orlimbra.lock"; }
    // Collects the top-level frmSplash widgets, used to count the splashes Main created.
    static QList<QWidget *> topLevelSplashes()
    {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w))
                out << w;
        return out;
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
