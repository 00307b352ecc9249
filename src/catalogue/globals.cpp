/*
 * Defines the program-wide globals with their start values, and the catalogue helpers for the
 * title, the version and the folders. resetGlobals sets every global back to these same values.
 * programFolder returns the test override when one is set and the program file's folder otherwise.
 */
#include "globals.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

QString gIniFile;
QString gMainDb;
QString gTmpDb;
QString gImagesDir;
QString gThumbsDir;
QString gMusicDir;
QString gTempDir;
QString gBrowser;

QString gSystemDb;
QString gEngineUser;
QString gEnginePassword;

bool gBusy = false;
int gShowMode = 5;
bool gShowRepeat = false;
bool gMusicOn = false;
QStringList gMusicList;
int gMusicIndex = 0;

namespace catalogue {

namespace {
QString &programFolderOverride()
{
    // A function-local static; an empty text means there is no override.
    static QString s;
    return s;
}
}  // namespace

QString appTitle() { return QStringLiteral("Orlimbra"); }

QString versionText()
{
    return QStringLiteral("Version %1.%2.%3").arg(ORL_VERSION_MAJOR).arg(ORL_VERSION_MINOR).arg(ORL_VERSION_PATCH);
}

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString &folder) { programFolderOverride() = folder; }

QString privateTempDir()
{
    // QDir::tempPath() is empty when TMPDIR names a folder that does not
    // exist; the folder is then used as named, so that start-up reports it
    // instead of settling in the root folder.
    QString base = QDir::tempPath();
    if (base.isEmpty())
        base = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    base = QDir::toNativeSeparators(base);
    // For a base of /tmp and user id 1000, this gives /tmp/orlimbra-1000/ where the native
    // separator is /.
    return joinPath(base, QStringLiteral("orlimbra-%1").arg(::getuid())) + QDir::separator();
}

QString joinPath(const QString &folder, const QString &name)
{
    // The separator is always added, so "/data/" and "a.db" give "/data//a.db" where the separator
    // is /.
    return folder + QDir::separator() + name;
}

void resetGlobals()
{
    gIniFile.clear();
    gMainDb.clear();
    gTmpDb.clear();
    gImagesDir.clear();
    gThumbsDir.clear();
    gMusicDir.clear();
    gTempDir.clear();
    gBrowser.clear();
    gSystemDb.clear();
    gEngineUser.clear();
    gEnginePassword.clear();
    gBusy = false;
    // 5 is the stopped show mode, the same as the initial value above.
    gShowMode = 5;
    gShowRepeat = false;
    gMusicOn = false;
    gMusicList.clear();
    gMusicIndex = 0;
}

}  // namespace catalogue
