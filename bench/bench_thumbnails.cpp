// Making thumbnails for a page of camera pictures: 60 JPEGs of 4000 by 3000
// pixels, made once into a temporary folder, turned into thumbnail bitmaps
// by the program's maker, and, in the same run, by vipsthumbnail at the same
// size (169 by 129 pixels, the slot's 2535 by 1935 twips) for comparison.
// The vipsthumbnail run is skipped when it is not installed
// (scripts/bench-deps.sh installs it).
#include "benchsupport.h"

#include "catalogue/photofiles.h"
#include "catalogue/thumbnails.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPictures = 60;

struct CameraPictures {
    QTemporaryDir dir;
    QString images;
    QString thumbs;
    QStringList files;

    CameraPictures()
    {
        images = dir.filePath(QStringLiteral("Images"));
        thumbs = dir.filePath(QStringLiteral("Images/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        const QImage base = bench::cameraPicture(42);
        for (int i = 1; i <= kPictures; ++i) {
            const QString file = ImageFilePath(i, QStringLiteral("jpg"));
            bench::saveCameraJpeg(base, QRect(40 * i, 30 * i, 600, 400), (i * 37) % 360, file);
            files << file;
        }
    }

    void clearThumbs() const { bench::removeFilesIn(thumbs); }
};

CameraPictures &pictures()
{
    static CameraPictures p;
    return p;
}

void BM_MakeThumbnails(benchmark::State &state)
{
    CameraPictures &p = pictures();
    for (auto _ : state) {
        state.PauseTiming();
        p.clearThumbs();
        state.ResumeTiming();
        for (int id = 1; id <= kPictures; ++id)
            if (!MakeThumbnail(id, QStringLiteral("jpg")))
                state.SkipWithError("a thumbnail was not made");
    }
    // The same size as vipsthumbnail makes from --size 169x129.
    if (QImage(ThumbFilePath(1)).size() != QSize(169, 127))
        state.SkipWithError("the thumbnail has not the expected size");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
// Five samples of each, so the spread shows beside the mean and median.
BENCHMARK(BM_MakeThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1)->Repetitions(5);

void BM_Vipsthumbnail(benchmark::State &state)
{
    const QString vips = bench::vipsthumbnailOrSkip(state);
    if (vips.isEmpty())
        return;
    CameraPictures &p = pictures();
    const QStringList args
        = bench::vipsthumbnailArgs(QSize(169, 129), QDir(p.thumbs).filePath(QStringLiteral("%st.ppm")), p.files);
    for (auto _ : state) {
        state.PauseTiming();
        p.clearThumbs();
        state.ResumeTiming();
        if (!bench::runToEnd(vips, args)) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
    }
    if (QDir(p.thumbs).entryList(QDir::Files).size() != kPictures)
        state.SkipWithError("vipsthumbnail did not make every thumbnail");
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1)->Repetitions(5);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
