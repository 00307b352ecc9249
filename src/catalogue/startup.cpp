#include "startup.h"

#include "frmSplash.h"
#include "globals.h"
#include "storejournal.h"
#include "workdb.h"
#include "workgroup.h"

#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/msgbox.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace catalogue {

namespace {
std::function<QWidget *()> &mainFactory()
{
    static std::function<QWidget *()> f;
    return f;
}

QString withoutLastChar(const QString &s) { return s.isEmpty() ? s : s.left(s.size() - 1); }

// The engine's reason for a failed start, for a user who starts the
// program from a terminal; the message box keeps its short text.
void writeReason(const QString &what, const QString &reason)
{
    const QByteArray line = (appTitle() + QStringLiteral(": ") + what + QStringLiteral(": ") + reason).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

// Removes what stands at the lock's name when it cannot be a running
// copy's lock (that is always a regular file this user can open): a link,
// an empty folder, a file that cannot be opened, a special file.
bool removeStaleLock(const QByteArray &path, int openErrno)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return ::rmdir(path.constData()) == 0;
    if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode) || openErrno == EACCES || openErrno == EPERM)
        return ::unlink(path.constData()) == 0;
    return false;
}

// Temporary files that runs which were killed left in the catalogue's own
// folders: music copies (<name>.part-<computer>-<pid>-<n>) and thumbnails
// being saved (.<id>t.bmp.part-<computer>-<pid>-<n>).  Those of a program
// still running stay, and those of another computer until they are old.
void removeLeftoverCopies()
{
    static const QRegularExpression anyName(QStringLiteral(".+"));
    static const QRegularExpression thumb(QStringLiteral("\\.[0-9]+t\\.bmp"));
    RemoveLeftoverCopies(gMusicDir, anyName);
    RemoveLeftoverCopies(gThumbsDir, thumb);
}
}  // namespace

InstanceLock::InstanceLock(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    int err = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Close-on-exec: a browser started by the program must not keep the
        // lock after the program has ended.
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        err = errno;
        if (m_fd >= 0) {
            struct stat st {};
            const bool regular = ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
            if (regular && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_result = Taken;
                return;
            }
            err = regular ? errno : EINVAL;
            ::close(m_fd);
            m_fd = -1;
            if (regular) {
                if (err == EWOULDBLOCK) {
                    m_result = HeldByOther;
                    return;
                }
                break;
            }
        }
        // A missing folder is reported by start-up itself.
        if (attempt > 0 || err == ENOENT || !removeStaleLock(path, err))
            break;
    }
    m_result = Failed;
    m_errno = err;
    m_error = QStringLiteral("The lock file %1 cannot be used: %2. Remove it and start the program again.")
                  .arg(QDir::toNativeSeparators(file), SystemReason(err));
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock
}

QString catalogueFolderSetting(const QString &stored, const QString &prog)
{
    if (stored.isEmpty())
        return joinPath(prog, QStringLiteral("Database"));
    if (QDir::isRelativePath(stored))
        return joinPath(prog, stored);
    return stored;
}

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
            throw db::Error(-1, QStringLiteral("the template %1 does not exist").arg(source));
        // Copy under a scratch name, then replace the old copy.
        const QString scratch = target + QStringLiteral(".new");
        QFile::remove(scratch);
        if (!QFile::copy(source, scratch))
            throw db::Error(-1, QStringLiteral("cannot copy the template %1 to %2").arg(source, scratch));
        QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // In one step: the name holds the old copy or the new one, never
        // none, and never a copy made over the old one.
        QString why;
        if (!RenameReplacing(scratch, target, &why)) {
            QFile::remove(scratch);
            throw db::Error(-1, QStringLiteral("cannot replace %1 (%2)").arg(target, why));
        }
        gTmpDb = target;
        return true;
    } catch (const db::Error &e) {
        writeReason(QStringLiteral("the work database %1 cannot be made").arg(gTempDir + QStringLiteral("TmpPhotos.mdb")),
                    e.message());
        MsgBox(QStringLiteral("Unable to Connect to the Access Tables."), vb::OKOnly, appTitle());
        return false;
    }
}

bool CreateUserTables()
{
    try {
        QString why;
        if (!checkWorkgroupLogin(gSystemDb, gEngineUser, gEnginePassword, &why))
            throw db::Error(-1, why);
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
    } catch (const db::Error &e) {
        writeReason(QStringLiteral("the catalogue %1 cannot be opened").arg(gMainDb), e.message());
        MsgBox(QStringLiteral("Unable to Initialize User Tables."), vb::OKOnly, appTitle());
        return false;
    }
}

bool InitApp()
{
    const QString prog = programFolder();
    gIniFile = joinPath(joinPath(prog, QStringLiteral("Ini")), QStringLiteral("Vistarell.ini"));
    const QString catalogueFolder
        = catalogueFolderSetting(ReadIni(QStringLiteral("Directories"), QStringLiteral("Database"), gIniFile), prog);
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
    FinishInterruptedChanges();  // what a store or delete killed midway left behind
    removeLeftoverCopies();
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
    // Held for the whole run; the system releases it when the program ends.
    static std::unique_ptr<InstanceLock> lock;
    lock.reset();
    lock = std::make_unique<InstanceLock>(temp + QStringLiteral("orlimbra.lock"));
    switch (lock->result()) {
    case InstanceLock::Taken:
        break;
    case InstanceLock::HeldByOther:  // a running copy: end silently
        return false;
    case InstanceLock::Failed:
        // No temp folder at all: start-up reports the unusable folder itself.
        if (lock->errorCode() == ENOENT)
            break;
        MsgBox(lock->errorText(), vb::OKOnly | vb::Critical, appTitle());
        return false;
    }
    auto *splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);  // deleted when done
    splash->show();
    return true;
}
