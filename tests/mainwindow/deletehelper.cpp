// A separate program that deletes photo records of a catalogue, for the
// tests that need a delete killed midway.
//
//   tst_deletehelper WORKDB IMAGES THUMBS STOP ID...
//
// WORKDB is a work database made by start-up (it names the catalogue),
// IMAGES and THUMBS the catalogue's folders.  STOP is "none" or
// "<step>:<n>": the process kills itself the n-th time (from 1) the delete
// reaches that step (rows, journal, committed, file).  Prints the deleted
// numbers, one a line.
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/recordclipboard.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    static const QStringList names{QStringLiteral("rows"), QStringLiteral("journal"), QStringLiteral("committed"),
                                   QStringLiteral("file")};
    int stopAt = -1;
    int stopCount = 0;
    bool ok = args.size() >= 6;
    if (ok && args[4] != QLatin1String("none")) {
        const QStringList parts = args[4].split(QLatin1Char(':'));
        stopAt = parts.size() == 2 ? int(names.indexOf(parts[0])) : -1;
        stopCount = parts.size() == 2 ? parts[1].toInt(&ok) : 0;
        ok = ok && stopAt >= 0 && stopCount >= 1;
    }
    QList<qint64> ids;
    for (const QString &a : args.mid(5))
        ids << a.toLongLong();
    if (!ok) {
        QTextStream(stderr) << "usage: tst_deletehelper WORKDB IMAGES THUMBS STOP ID...\n";
        return 2;
    }
    gTmpDb = args[1];
    gImagesDir = args[2] + QDir::separator();
    gThumbsDir = args[3] + QDir::separator();
    int seen = 0;
    try {
        db::Database work = catalogue::openWorkDb();
        const QList<mainwin::PhotoRef> deleted = mainwin::DeletePhotos(work, ids, [&](mainwin::DeleteStep step) {
            if (int(step) == stopAt && ++seen == stopCount)
                std::raise(SIGKILL);
        });
        QTextStream out(stdout);
        for (const mainwin::PhotoRef &p : deleted)
            out << p.id << '\n';
    } catch (const db::Error &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
