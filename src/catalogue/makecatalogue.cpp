#include "makecatalogue.h"

#include "schema.h"
#include "workgroup.h"

#include "platform/db.h"
#include "platform/filecopy.h"
#include "platform/picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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
    const auto exists = [&] {
        say(message, QStringLiteral("A catalogue already exists in %1; it was left as it is.")
                         .arg(QDir::toNativeSeparators(dir.absolutePath())));
        return MakeResult::Exists;
    };
    if (NameTaken(mdb) || NameTaken(mdw))
        return exists();
    if (!dir.mkpath(QStringLiteral("Images/Thumbnails")) || !dir.mkpath(QStringLiteral("Music"))) {
        say(message, QStringLiteral("Could not create the folders of the catalogue in %1.")
                         .arg(QDir::toNativeSeparators(dir.absolutePath())));
        return MakeResult::Failed;
    }
    // Both files are written under names of this run's own, then placed
    // without replacing: another program making a catalogue in the folder
    // at the same time keeps its files, whichever of the two gets further.
    static const QRegularExpression ours(QStringLiteral("Photos\\.mdb|Vistarell\\.MDW"));
    RemoveLeftoverCopies(dir.absolutePath(), ours);
    const QString mdbNew = TemporaryCopyName(mdb);
    const QString mdwNew = TemporaryCopyName(mdw);
    const auto failed = [&](const QString &reason) {
        QFile::remove(mdbNew);
        QFile::remove(mdwNew);
        say(message, QStringLiteral("Could not make the catalogue in %1: %2")
                         .arg(QDir::toNativeSeparators(dir.absolutePath()), reason));
        return MakeResult::Failed;
    };
    try {
        {
            db::Database d(mdbNew, db::Database::ReadWriteCreate);
            db::Transaction t(d);
            createCatalogueSchema(d);
            t.commit();
        }
        createWorkgroup(mdwNew, user, password);
    } catch (const db::Error &e) {
        return failed(e.message());
    }
    const FileIdentity made = FileIdentity::ofPath(mdbNew);
    QString why;
    if (RenameNoReplace(mdbNew, mdb, &why)) {
        if (RenameNoReplace(mdwNew, mdw, &why))
            return MakeResult::Made;
        // No workgroup of its own: the catalogue goes again, unless the
        // file at its name is no longer the one placed here.
        if (FileIdentity::ofPath(mdb).sameFile(made))
            QFile::remove(mdb);
    }
    if (NameTaken(mdb) || NameTaken(mdw)) {
        QFile::remove(mdbNew);
        QFile::remove(mdwNew);
        return exists();
    }
    return failed(why);
}

MakeResult makeWorkTemplate(const QString &file, QString *message)
{
    const auto exists = [&] {
        say(message, QStringLiteral("%1 already exists; it was left as it is.").arg(QDir::toNativeSeparators(file)));
        return MakeResult::Exists;
    };
    if (NameTaken(file))
        return exists();
    // Written under a name of this run's own, then placed without
    // replacing: a run that is killed leaves no half template at the name,
    // and one that another run places there meanwhile stays.
    const QFileInfo info(file);
    QDir().mkpath(info.absolutePath());
    RemoveLeftoverCopies(info.absolutePath(),
                         QRegularExpression(QRegularExpression::escape(info.fileName())));
    const QString scratch = TemporaryCopyName(file);
    QString why;
    try {
        db::Database d(scratch, db::Database::ReadWriteCreate);
        // Writes the file header, so the template is a real, empty database.
        d.exec(QStringLiteral("PRAGMA user_version = 0; VACUUM;"));
        d.exec(QStringLiteral("CREATE TABLE x(a); DROP TABLE x; VACUUM;"));
    } catch (const db::Error &e) {
        why = e.message();
    }
    if (why.isEmpty() && RenameNoReplace(scratch, file, &why))
        return MakeResult::Made;
    QFile::remove(scratch);
    if (NameTaken(file))
        return exists();
    say(message, QStringLiteral("Could not make %1: %2").arg(QDir::toNativeSeparators(file), why));
    return MakeResult::Failed;
}

}  // namespace catalogue
