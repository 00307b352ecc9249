// Storing new photos: 300 camera-size JPEGs stored into a catalogue of
// 10,000 photos, compared in the same run with a plain copy of the same
// files into a folder of their own.  The counter vs_copy is the time of the
// store divided by the time of the copy; the aim is at most 1.3.
#include "benchsupport.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/storephotos.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

constexpr int kFiles = 300;
constexpr int kCataloguePhotos = 10000;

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

    void plainCopy() const
    {
        for (const QString &f : files) {
            const QString to = QDir(copyTarget).filePath(QFileInfo(f).fileName());
            std::filesystem::copy_file(QFile::encodeName(f).toStdString(), QFile::encodeName(to).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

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

void BM_PlainCopy(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    for (auto _ : state) {
        s.plainCopy();
        state.PauseTiming();
        s.clearCopies();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_StorePhotos(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no catalogue");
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

    double storeTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const StoreResult res = StorePhotos(r);
        const double store = bench::secondsSince(t0);
        if (res.storedIds.size() != kFiles) {
            state.SkipWithError("not every file was stored");
            return;
        }
        state.SetIterationTime(store);
        storeTotal += store;

        const auto t1 = std::chrono::steady_clock::now();
        s.plainCopy();
        copyTotal += bench::secondsSince(t1);

        s.clearCopies();
        s.clearStored();
    }
    state.counters["vs_copy"] = copyTotal > 0 ? storeTotal / copyTotal : 0;
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

// Five samples of each, so the spread shows beside the mean and median.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(1)->Repetitions(5);
BENCHMARK(BM_StorePhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1)->Repetitions(5);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
