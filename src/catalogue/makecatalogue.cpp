#include "makecatalogue.h"

#include "schema.h"
#include "workgroup.h"

#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace catalogue {

namespace {
void say(QString *message, const QString &text)
{
    if (message)
        *message = text;
}
}  // namespace

MakeResult makeCatalogue(const QString &folder, const QString &user, const QString &password, QString *message)
{
    QDir dir(folder);
    const QString mdb = dir.filePath(QStringLiteral("Photos.mdb"));
    const QString mdw = dir.filePath(QStringLiteral("Vistarell.MDW"));
    if (QFileInfo::exists(mdb) || QFileInfo::exists(mdw)) {
        say(message, QStringLiteral("A catalogue already exists in %1; it was left as it is.")
                         .arg(QDir::toNativeSeparators(dir.absolutePath())));
        return MakeResult::Exists;
    }
    if (!dir.mkpath(QStringLiteral("Images/Thumbnails")) || !dir.mkpath(QStringLiteral("Music"))) {
        say(message, QStringLiteral("Could not create the folders of the catalogue in %1.")
                         .arg(QDir::toNativeSeparators(dir.absolutePath())));
        return MakeResult::Failed;
    }
    const QString mdbNew = mdb + QStringLiteral(".new");
    const QString mdwNew = mdw + QStringLiteral(".new");
    try {
        QFile::remove(mdbNew);
        QFile::remove(mdwNew);
        {
            db::Database d(mdbNew, db::Database::ReadWriteCreate);
            db::Transaction t(d);
            createCatalogueSchema(d);
            t.commit();
        }
        createWorkgroup(mdwNew, user, password);
        if (!QFile::rename(mdbNew, mdb) || !QFile::rename(mdwNew, mdw))
            throw db::Error(-1, QStringLiteral("could not rename the new files"));
    } catch (const db::Error &e) {
        QFile::remove(mdbNew);
        QFile::remove(mdwNew);
        if (!QFileInfo::exists(mdw))
            QFile::remove(mdb);
        say(message, QStringLiteral("Could not make the catalogue in %1: %2")
                         .arg(QDir::toNativeSeparators(dir.absolutePath()), e.message()));
        return MakeResult::Failed;
    }
    return MakeResult::Made;
}

MakeResult makeWorkTemplate(const QString &file, QString *message)
{
    if (QFileInfo::exists(file)) {
        say(message, QStringLiteral("%1 already exists; it was left as it is.").arg(QDir::toNativeSeparators(file)));
        return MakeResult::Exists;
    }
    try {
        QDir().mkpath(QFileInfo(file).absolutePath());
        db::Database d(file, db::Database::ReadWriteCreate);
        // Writes the file header, so the template is a real, empty database.
        d.exec(QStringLiteral("PRAGMA user_version = 0; VACUUM;"));
        d.exec(QStringLiteral("CREATE TABLE x(a); DROP TABLE x; VACUUM;"));
    } catch (const db::Error &e) {
        QFile::remove(file);
        say(message, QStringLiteral("Could not make %1: %2").arg(QDir::toNativeSeparators(file), e.message()));
        return MakeResult::Failed;
    }
    return MakeResult::Made;
}

}  // namespace catalogue
