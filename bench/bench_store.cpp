// Storing new photos: 300 camera-size JPEGs stored into a catalogue of
// 10,000 photos, compared in the same run with its anchor, the plain copy of
// the same files: one cp process over all of them into a folder of their
// own.  Each run stores the files and then copies them, both reading from
// the cache; before each, untimed, the files the other wrote are removed
// and what was written has gone to the disk, so that neither pays for the
// other's writes (a copy right after another's writes of the same size
// took 2 to 10 times as long here).  After kRuns runs the counters give the
// median store (store_ms), the median copy (cp_ms) and their ratio vs_cp;
// the aim is at most 1.3.
#include "benchsupport.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/storephotos.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kFiles = 300;
constexpr int kCataloguePhotos = 10000;
constexpr int kRuns = 9;

struct Setup : bench::GeneratedCatalogue {
    QString sources;
    QString copyTarget;
    QStringList files;

    Setup() : GeneratedCatalogue(kCataloguePhotos, 200)
    {
        sources = dir.filePath(QStringLiteral("Camera"));
        copyTarget = dir.filePath(QStringLiteral("PlainCopy"));
        QDir().mkpath(sources);
        QDir().mkpath(copyTarget);
        if (!ok)
            return;
        bench::useImageFolders(QDir(folder).filePath(QStringLiteral("Images")),
                               QDir(folder).filePath(QStringLiteral("Images/Thumbnails")));

        // A few different camera pictures, repeated under 300 names.
        const QImage base = bench::cameraPicture(7);
        QList<QByteArray> encoded;
        for (int k = 0; k < 4; ++k)
            encoded << bench::cameraJpeg(base, QRect(300 * k, 200 * k, 900, 700), k * 80);
        for (int i = 0; i < kFiles; ++i) {
            const QString file = QDir(sources).filePath(QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(encoded[i % encoded.size()]);
            files << file;
        }
    }

    // The anchor: cp over every file into the copy's folder.
    bool plainCopy(const QString &cp) const { return bench::runToEnd(cp, files + QStringList{copyTarget}); }

    void clearCopies() const { bench::removeFilesIn(copyTarget); }

    // Takes the stored photos out again.
    void clearStored() const
    {
        db::Database d = catalogue::openWorkDb();
        d.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID > ?"), {kCataloguePhotos});
        d.execute(QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID > ?"), {kCataloguePhotos});
        bench::removeFilesIn(gImagesDir);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

void BM_StorePhotosVsCp(benchmark::State &state)
{
    Setup &s = setup();
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (!s.ok || cp.isEmpty()) {
        state.SkipWithError("no catalogue or no cp");
        return;
    }
    StoreRequest r;
    r.sources = s.files;
    r.title = QStringLiteral("Holiday");
    r.madeBy = QStringLiteral("Bench");
    {
        db::Database d = catalogue::openWorkDb();
        r.folder = ReadFolder(d, QStringLiteral("0001"));
    }

    std::vector<double> stores, copies;
    for (auto _ : state) {
        ::sync();
        const auto t0 = std::chrono::steady_clock::now();
        const StoreResult res = StorePhotos(r);
        const double store = bench::secondsSince(t0);
        if (res.storedIds.size() != kFiles) {
            state.SkipWithError("not every file was stored");
            return;
        }
        state.SetIterationTime(store);
        stores.push_back(store);
        s.clearStored();

        ::sync();
        const auto t1 = std::chrono::steady_clock::now();
        if (!s.plainCopy(cp)) {
            state.SkipWithError("cp failed");
            return;
        }
        copies.push_back(bench::secondsSince(t1));
        s.clearCopies();
    }
    const double store = bench::median(stores);
    const double copy = bench::median(copies);
    state.counters["store_ms"] = store * 1e3;
    state.counters["cp_ms"] = copy * 1e3;
    state.counters["vs_cp"] = store / copy;
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_StorePhotosVsCp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kRuns);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
