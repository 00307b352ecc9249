// Storing new photos: 300 camera-size JPEGs stored into a catalogue of
// 10,000 photos, compared in the same run with a plain copy of the same
// files into a folder of their own.  The counter vs_copy is the time of the
// store divided by the time of the copy; the aim is at most 1.3.
#include "gencatalogue.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/storephotos.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

constexpr int kFiles = 300;
constexpr int kCataloguePhotos = 10000;
const QSize kCameraSize(4000, 3000);

struct Setup {
    QTemporaryDir dir;
    QString catalogue;
    QString sources;
    QString copyTarget;
    QStringList files;
    bool ok = false;

    Setup()
    {
        catalogue = dir.filePath(QStringLiteral("Database"));
        sources = dir.filePath(QStringLiteral("Camera"));
        copyTarget = dir.filePath(QStringLiteral("PlainCopy"));
        QDir().mkpath(sources);
        QDir().mkpath(copyTarget);
        QString message;
        if (!bench::makeCatalogue(catalogue, kCataloguePhotos, 200, &message)
            || !bench::makeWorkDatabase(catalogue, dir.filePath(QStringLiteral("TmpPhotos.mdb")), &message)) {
            qWarning("%s", qPrintable(message));
            return;
        }
        gImagesDir = QDir(catalogue).filePath(QStringLiteral("Images")) + QDir::separator();
        gThumbsDir = QDir(catalogue).filePath(QStringLiteral("Images/Thumbnails")) + QDir::separator();

        // A photograph-like picture: gradients, edges and noise.
        QImage base(kCameraSize, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        for (int y = 0; y < base.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(base.scanLine(y));
            for (int x = 0; x < base.width(); ++x) {
                const int n = int(rng.bounded(24));
                line[x] = qRgb((x * 255 / base.width() + n) & 0xFF, (y * 255 / base.height() + n) & 0xFF,
                               qMin((((x / 97) ^ (y / 61)) & 1 ? 200 : 60) + n, 255));
            }
        }
        // A few different pictures, repeated under 300 names.
        QList<QByteArray> encoded;
        for (int k = 0; k < 4; ++k) {
            QImage pic = base;
            QPainter p(&pic);
            p.fillRect(QRect(300 * k, 200 * k, 900, 700), QColor::fromHsv(k * 80, 200, 220));
            p.end();
            const QString tmp = dir.filePath(QStringLiteral("pic%1.jpg").arg(k));
            pic.save(tmp, "JPG", 90);
            QFile f(tmp);
            f.open(QIODevice::ReadOnly);
            encoded << f.readAll();
        }
        for (int i = 0; i < kFiles; ++i) {
            const QString file = QDir(sources).filePath(QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(encoded[i % encoded.size()]);
            files << file;
        }
        ok = true;
    }

    void plainCopy() const
    {
        for (const QString &f : files) {
            const QString to = QDir(copyTarget).filePath(QFileInfo(f).fileName());
            std::filesystem::copy_file(QFile::encodeName(f).toStdString(), QFile::encodeName(to).toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    void clearCopies() const
    {
        QDir t(copyTarget);
        for (const QString &f : t.entryList(QDir::Files))
            t.remove(f);
    }

    // Takes the stored photos out again.
    void clearStored() const
    {
        db::Database d = catalogue::openWorkDb();
        d.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID > ?"), {kCataloguePhotos});
        d.execute(QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID > ?"), {kCataloguePhotos});
        QDir images(gImagesDir);
        for (const QString &f : images.entryList(QDir::Files))
            images.remove(f);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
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
    r.folderCode = QStringLiteral("0001");

    double storeTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const StoreResult res = StorePhotos(r);
        const double store = seconds(t0);
        if (res.storedIds.size() != kFiles) {
            state.SkipWithError("not every file was stored");
            return;
        }
        state.SetIterationTime(store);
        storeTotal += store;

        const auto t1 = std::chrono::steady_clock::now();
        s.plainCopy();
        copyTotal += seconds(t1);

        s.clearCopies();
        s.clearStored();
    }
    state.counters["vs_copy"] = copyTotal > 0 ? storeTotal / copyTotal : 0;
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StorePhotos)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
