#include "startup.h"

#include "frmSplash.h"
#include "globals.h"
#include "storejournal.h"
#include "workdb.h"
#include "workgroup.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMainWindow>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace catalogue {

namespace {
std::function<QWidget *()> &mainFactory()
{
    static std::function<QWidget *()> f;
    return f;
}

QString withoutLastChar(const QString &s) { return s.isEmpty() ? s : s.left(s.size() - 1); }
}  // namespace

void setMainWindowFactory(std::function<QWidget *()> factory) { mainFactory() = std::move(factory); }

QWidget *createMainWindow()
{
    if (mainFactory())
        return mainFactory()();
    auto *w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(appTitle());
    w->resize(800, 600);
    return w;
}

QString preparePrivateTempDir(const QString &dirWithSep)
{
    const QString dir = withoutLastChar(dirWithSep);
    const QByteArray path = QFile::encodeName(dir);
    ::mkdir(path.constData(), 0700);  // exists already: checked below
    struct stat st {};
    // A folder that cannot be made is left to the copy of the work
    // database, which then reports it like any other unusable temp folder.
    if (::lstat(path.constData(), &st) != 0)
        return QString();
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()
        || ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)) {
        return QStringLiteral("The temp folder %1 cannot be used: it must be a folder of your own, "
                              "not a link.")
            .arg(QDir::toNativeSeparators(dir));
    }
    return QString();
}

}  // namespace catalogue

using namespace catalogue;

bool InitTempDatabase()
{
    try {
        gTmpDb = QStringLiteral("TmpPhotos.mdb");
        // Engine defaults: the user and password of the workgroup.
        gEngineUser = ReadIni(QStringLiteral("Engine"), QStringLiteral("User"), gIniFile);
        if (gEngineUser.isEmpty())
            gEngineUser = QString::fromLatin1(kDefaultEngineUser);
        gEnginePassword = ReadIni(QStringLiteral("Engine"), QStringLiteral("Password"), gIniFile);
        if (gEnginePassword.isEmpty())
            gEnginePassword = QString::fromLatin1(kDefaultEnginePassword);

        const QString source = joinPath(programFolder(), QStringLiteral("Database")) + QDir::separator() + gTmpDb;
        const QString target = gTempDir + gTmpDb;
        if (!QFileInfo(source).isFile())
            throw db::Error(-1, QStringLiteral("template missing"));
        // Copy under a scratch name, then replace the old copy.
        const QString scratch = target + QStringLiteral(".new");
        QFile::remove(scratch);
        if (!QFile::copy(source, scratch))
            throw db::Error(-1, QStringLiteral("copy failed"));
        QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(target);
        if (!QFile::rename(scratch, target)) {
            QFile::remove(scratch);
            throw db::Error(-1, QStringLiteral("copy failed"));
        }
        gTmpDb = target;
        return true;
    } catch (const db::Error &) {
        MsgBox(QStringLiteral("Unable to Connect to the Access Tables."), vb::OKOnly, appTitle());
        return false;
    }
}

bool CreateUserTables()
{
    try {
        if (!checkWorkgroupLogin(gSystemDb, gEngineUser, gEnginePassword))
            throw db::Error(-1, QStringLiteral("Not a valid account name or password."));
        db::Database d(gTmpDb, db::Database::ReadWrite);

        // The work tables, written in one go: one commit instead of one per
        // statement.  The catalogue is not attached yet, so it takes no lock.
        db::Transaction t(d);
        d.exec(QStringLiteral("CREATE TABLE MSysLinks (Name TEXT NOT NULL PRIMARY KEY, SourceTable TEXT NOT NULL,"
                              " Connect TEXT NOT NULL)"));
        for (const QString &name : linkedTableNames())
            d.execute(QStringLiteral("INSERT INTO MSysLinks (Name, SourceTable, Connect) VALUES (?, ?, ?)"),
                      {name, name, QStringLiteral(";DATABASE=") + gMainDb});

        d.exec(QStringLiteral(
            "CREATE TABLE ActFolder (IDNo TEXT CHECK (length(IDNo) <= 40), Length INTEGER);"
            "CREATE TABLE ActPhotoLinks (IDNo TEXT NOT NULL CHECK (length(IDNo) <= 40), PhotoID INTEGER NOT NULL,"
            " PRIMARY KEY (IDNo, PhotoID));"
            "CREATE TABLE Photos (PhotoID INTEGER NOT NULL PRIMARY KEY,"
            " ImageType TEXT CHECK (length(ImageType) <= 3), Title TEXT CHECK (length(Title) <= 60),"
            " CreateDate TEXT, MadeBy TEXT CHECK (length(MadeBy) <= 26),"
            " Description TEXT CHECK (length(Description) <= 255), LastModifyDate TEXT);"
            "CREATE TABLE CheckPhotos (PhotoID INTEGER NOT NULL PRIMARY KEY,"
            " ImageType TEXT CHECK (length(ImageType) <= 3), LastModifyDate TEXT);"
            "CREATE TABLE MSysQueries (Name TEXT NOT NULL PRIMARY KEY, SQL TEXT NOT NULL);"));
        d.execute(QStringLiteral("INSERT INTO MSysQueries (Name, SQL) VALUES ('qryPhotos', ?)"), {qryPhotosSql()});
        d.exec(QStringLiteral("INSERT INTO ActFolder (IDNo, Length) VALUES('Default', 0)"));
        t.commit();

        // Linked tables: the catalogue must exist (never created) and hold
        // all twelve tables with the fields the program relies on.
        d.attach(gMainDb, QString::fromLatin1(kCatalogueSchema));
        checkCatalogueLinks(d);
        d.close();
        return true;
    } catch (const db::Error &) {
        MsgBox(QStringLiteral("Unable to Initialize User Tables."), vb::OKOnly, appTitle());
        return false;
    }
}

bool InitApp()
{
    const QString prog = programFolder();
    gIniFile = joinPath(joinPath(prog, QStringLiteral("Ini")), QStringLiteral("Vistarell.ini"));
    QString catalogueFolder = ReadIni(QStringLiteral("Directories"), QStringLiteral("Database"), gIniFile);
    if (catalogueFolder.isEmpty())
        catalogueFolder = joinPath(prog, QStringLiteral("Database"));
    gSystemDb = joinPath(catalogueFolder, QStringLiteral("Vistarell.MDW"));
    gMainDb = joinPath(catalogueFolder, QStringLiteral("Photos.mdb"));
    gImagesDir = joinPath(catalogueFolder, QStringLiteral("Images")) + QDir::separator();
    gThumbsDir = gImagesDir + QStringLiteral("Thumbnails") + QDir::separator();
    gMusicDir = joinPath(catalogueFolder, QStringLiteral("Music")) + QDir::separator();
    gTempDir = privateTempDir();
    gBrowser = ReadIni(QStringLiteral("Programs"), QStringLiteral("Webbrowser"), gIniFile);
    if (gBrowser.isEmpty())
        gBrowser = QString::fromLatin1(kDefaultBrowser);

    const QString unsafe = preparePrivateTempDir(gTempDir);
    if (!unsafe.isEmpty()) {
        MsgBox(unsafe, vb::OKOnly | vb::Critical, appTitle());
        return false;
    }
    if (!InitTempDatabase())
        return false;
    if (!CreateUserTables())
        return false;
    FinishInterruptedStores();  // what a store killed midway left behind
    return true;
}

bool Main()
{
    // One instance per user: a lock in the private temp folder.
    const QString temp = privateTempDir();
    const QString unsafe = preparePrivateTempDir(temp);
    if (!unsafe.isEmpty()) {
        MsgBox(unsafe, vb::OKOnly | vb::Critical, appTitle());
        return false;
    }
    static std::unique_ptr<QLockFile> lock;
    lock = std::make_unique<QLockFile>(temp + QStringLiteral("orlimbra.lock"));
    lock->setStaleLockTime(0);
    // Held by a running instance: end silently.  A lock that cannot be
    // written at all (no temp folder) does not stop the start: start-up
    // reports the unusable temp folder itself.
    if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
        return false;
    auto *splash = new frmSplash;
    splash->show();
    return true;
}
