/*
 * Checks web names, empties and makes the web folder tree, and finds symbolic links among the
 * folders a run writes into. Both the clearing and the making go through isPlainFolder, so they do
 * not enter a linked folder and do not delete one, and deletePlainFiles removes only regular
 * files. LinkedWebFolder reports the first such link, while ClearWebFolder and MakeWebFolders pass
 * over a linked folder without a word.
 */
#include "publish/webfolder.h"

#include "platform/filecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace publish {

bool IsValidWebName(const QString &name)
{
    // trimmed() turns a name of blanks only into an empty one; "." and ".." would name the chosen
    // directory itself or its parent.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both separators are refused on every platform, so the name always stays one level below the
    // chosen directory.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString InvalidWebNameText()
{
    return QStringLiteral("Invalid web name!\n\nThe web name must not be empty, \".\" or \"..\", "
                          "and must not hold \"/\" or \"\\\".");
}

namespace {

// A real folder, not a link to one.
bool isPlainFolder(const QString &path)
{
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder reports true there; isSymLink has to be checked
    // first.
    return !info.isSymLink() && info.isDir();
}

void deletePlainFiles(const QString &folder)
{
    if (!isPlainFolder(folder))
        return;
    QDir dir(folder);
    // Hidden and System take in files a default listing skips; NoSymLinks keeps links to files
    // out, so none is removed, and sub-folders are not listed because only Files is asked for.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : files)
        QFile::remove(dir.filePath(name));
}

}  // namespace

void ClearWebFolder(const QString &webPath)
{
    // A missing or linked web folder leaves everything alone, Images and Thumbnails included.
    if (!isPlainFolder(webPath))
        return;
    const QDir web(webPath);
    deletePlainFiles(webPath);
    deletePlainFiles(web.filePath(QStringLiteral("Images")));
    const QString thumbs = web.filePath(QStringLiteral("Thumbnails"));
    deletePlainFiles(thumbs);
    if (isPlainFolder(thumbs))
        web.rmdir(QStringLiteral("Thumbnails"));  // only when empty
}

void MakeWebFolders(const QString &webPath, bool gallery)
{
    // mkdir makes only the last level and fails quietly when the folder exists.
    QDir().mkdir(webPath);
    const QDir web(webPath);
    web.mkdir(QStringLiteral("Images"));
    if (gallery)
        web.mkdir(QStringLiteral("Thumbnails"));
    // A web folder that is a link, or that could not be made, gets no leftover clean-up.
    if (!isPlainFolder(webPath))
        return;
    // What a run that was killed left of its copies: <s>.<type> and <s>t.bmp.
    static const QRegularExpression thumb(QStringLiteral("[0-9]+t\\.bmp"));
    RemoveLeftoverPictureCopies(web.filePath(QStringLiteral("Images")));
    RemoveLeftoverCopies(web.filePath(QStringLiteral("Thumbnails")), thumb);
}

void RemoveLeftoverPictureCopies(const QString &folder)
{
    // Names such as "42.jpg": digits, a dot and one to three letters or digits.
    static const QRegularExpression picture(QStringLiteral("[0-9]+\\.[A-Za-z0-9]{1,3}"));
    RemoveLeftoverCopies(folder, picture);
}

QString LinkedWebFolder(const QString &webPath, bool gallery)
{
    // The web folder itself is checked first, so its link is reported before any link inside it.
    if (QFileInfo(webPath).isSymLink())
        return webPath;
    const QDir web(webPath);
    QStringList inside{QStringLiteral("Images")};
    if (gallery)
        inside << QStringLiteral("Thumbnails");
    for (const QString &name : inside) {
        const QString folder = web.filePath(name);
        // Thumbnails is checked only for galleries; a list web whose Thumbnails folder is a link
        // gives "".
        if (QFileInfo(folder).isSymLink())
            return folder;
    }
    return QString();
}

QString LinkedWebFolderText(const QString &folder)
{
    return QStringLiteral("Invalid web name!\n\nThe folder '%1' is a symbolic link; the web's pages and "
                          "pictures are not written through it.")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace publish
