// A separate program that stores photos into a catalogue, for the tests
// that need a store in another process: one killed midway, or two stores
// running at once.
//
//   tst_storehelper WORKDB IMAGES THUMBS STOP FILE...
//
// WORKDB is a work database made by start-up (it names the catalogue),
// IMAGES and THUMBS the catalogue's folders.  STOP is "none" or
// "<step>:<n>": the process kills itself the n-th time (from 1) the store
// reaches that step (copied, rows, journal, committed, renamed).  Prints
// the stored numbers, one a line, and exits 0 when every file was stored.
#include "catalogue/globals.h"
#include "mainwindow/storephotos.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <csignal>

namespace {

class KillingLayer : public StoreFileLayer {
public:
    StoreStep stopAt = StoreStep::Copied;
    int stopCount = 0;  // 0: never
    int seen = 0;
    void reached(StoreStep step) override
    {
        if (stopCount > 0 && step == stopAt && ++seen == stopCount)
            std::raise(SIGKILL);
    }
};

bool parseStop(const QString &text, KillingLayer &layer)
{
    if (text == QLatin1String("none"))
        return true;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    static const QStringList names{QStringLiteral("copied"), QStringLiteral("rows"), QStringLiteral("journal"),
                                   QStringLiteral("committed"), QStringLiteral("renamed")};
    const int step = int(names.indexOf(parts[0]));
    bool ok = false;
    layer.stopCount = parts[1].toInt(&ok);
    if (step < 0 || !ok || layer.stopCount < 1)
        return false;
    layer.stopAt = StoreStep(step);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    KillingLayer layer;
    if (args.size() < 6 || !parseStop(args[4], layer)) {
        QTextStream(stderr) << "usage: tst_storehelper WORKDB IMAGES THUMBS STOP FILE...\n";
        return 2;
    }
    gTmpDb = args[1];
    gImagesDir = args[2] + QDir::separator();
    gThumbsDir = args[3] + QDir::separator();
    StoreRequest request;
    request.sources = args.mid(5);
    request.title = QStringLiteral("stored by %1").arg(QCoreApplication::applicationPid());
    const StoreResult result = StorePhotos(request, layer);
    QTextStream out(stdout);
    for (const qint64 id : result.storedIds)
        out << id << '\n';
    if (!result.failures.isEmpty())
        QTextStream(stderr) << StoreFailureText(result) << '\n';
    return result.failures.isEmpty() ? 0 : 1;
}
