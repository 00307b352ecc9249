// Making thumbnails for a page of camera pictures: 60 JPEGs of 4000 by 3000
// pixels, made once into a temporary folder, turned into thumbnail bitmaps
// by the program's maker, and, in the same run, by vipsthumbnail at the same
// size (169 by 129 pixels, the slot's 2535 by 1935 twips) for comparison.
// The vipsthumbnail run is skipped when it is not installed
// (scripts/bench-deps.sh installs it).
//
// BM_HugeProgressiveThumbnails: the thumbnails of a page of twelve large
// progressive JPEGs (7000 by 4500, no chroma subsampling: the decoder holds
// every coefficient of such a picture, 189 MB), made as the Image view makes
// them: asked for at once from the program's thumbnail maker on its picture
// workers (ThumbnailQueue), until the last one is written.  Each iteration
// runs in a process of its own, a fresh program, which reports the time and
// its peak resident memory (VmHWM at the end; base_mb is the same before the
// thumbnails are asked for).  Counters: peak_mb (the highest), base_mb,
// threads and budget_mb of the picture workers.
#include "benchsupport.h"

#include "catalogue/photofiles.h"
#include "catalogue/thumbnails.h"
#include "catalogue/thumbnailqueue.h"
#include "platform/pictureworkers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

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
    bench::useImageFolders(p.images, p.thumbs);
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

// ---------------------------------------------------------------------------
// Twelve large progressive JPEGs

constexpr int kHugePictures = 12;
const QSize kHugeSize(7000, 4500);
// The first argument that makes the program the child that makes the
// thumbnails (then: the image folder, the thumbnail folder).
constexpr const char *kHugeChild = "--make-huge-thumbnails";

// A JPEG being written by the C library: kept apart from the writing
// function's locals, which a jump back from an error would leave undefined.
struct JpegWriter {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    std::jmp_buf jump{};
    FILE *out = nullptr;
};

void jumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegWriter *>(cinfo->client_data)->jump, 1);
}

// Writes w's picture (of format RGB32) to w.out as a progressive JPEG of
// quality 90 without chroma subsampling.  False on an error of the writer.
bool writeProgressive444(JpegWriter &w, const QImage &picture)
{
    w.cinfo.err = jpeg_std_error(&w.err);
    w.err.error_exit = jumpOnError;
    w.cinfo.client_data = &w;
    if (setjmp(w.jump)) {
        jpeg_destroy_compress(&w.cinfo);
        return false;
    }
    jpeg_create_compress(&w.cinfo);
    jpeg_stdio_dest(&w.cinfo, w.out);
    w.cinfo.image_width = JDIMENSION(picture.width());
    w.cinfo.image_height = JDIMENSION(picture.height());
    w.cinfo.input_components = 4;
    w.cinfo.in_color_space = JCS_EXT_BGRX;  // RGB32 in memory on this machine
    jpeg_set_defaults(&w.cinfo);
    jpeg_set_quality(&w.cinfo, 90, TRUE);
    for (int c = 0; c < w.cinfo.num_components; ++c)
        w.cinfo.comp_info[c].h_samp_factor = w.cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_simple_progression(&w.cinfo);
    jpeg_start_compress(&w.cinfo, TRUE);
    while (w.cinfo.next_scanline < w.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.constScanLine(int(w.cinfo.next_scanline)));
        jpeg_write_scanlines(&w.cinfo, &row, 1);
    }
    jpeg_finish_compress(&w.cinfo);
    jpeg_destroy_compress(&w.cinfo);
    return true;
}

bool saveProgressive444(const QImage &picture, const QString &file)
{
    JpegWriter w;
    w.out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!w.out)
        return false;
    const bool written = writeProgressive444(w, picture.convertToFormat(QImage::Format_RGB32));
    return std::fclose(w.out) == 0 && written;
}

struct HugePictures {
    QTemporaryDir dir;
    QString images;
    QString thumbs;
    bool ok = false;

    HugePictures()
    {
        images = dir.filePath(QStringLiteral("Images"));
        thumbs = dir.filePath(QStringLiteral("Images/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        const QImage base = bench::cameraPicture(77, kHugeSize);
        for (int id = 1; id <= kHugePictures; ++id) {
            QImage picture = base;
            QPainter(&picture).fillRect(QRect(500 * id, 350 * id, 1800, 1200), QColor::fromHsv(id * 29 % 360, 200, 220));
            if (!saveProgressive444(picture, ImageFilePath(id, QStringLiteral("jpg"))))
                return;
        }
        ok = true;
    }
};

// The process's peak resident memory so far, in MB: VmHWM of
// /proc/self/status.  getrusage's ru_maxrss would not do: it keeps across
// exec the peak of the process it was forked from, the benchmark holding
// its pictures.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;  // kB
    return -1;
}

// The child: asks for the twelve thumbnails at once, waits for the last
// one, and prints the seconds, the thumbnails made, its peak memory before
// and after (MB), the picture workers' threads and budget (MB).
int makeHugeThumbnails(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::useImageFolders(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const double base = peakResidentMb();
    std::vector<ThumbnailRequest> photos;
    for (int id = 1; id <= kHugePictures; ++id)
        photos.push_back({id, QStringLiteral("jpg")});
    ThumbnailQueue queue;
    int made = 0;
    QObject::connect(&queue, &ThumbnailQueue::ready, [&made](qint64, bool ok) { made += ok; });
    QElapsedTimer t;
    t.start();
    queue.request(photos);
    while (queue.waiting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = t.nsecsElapsed() / 1e9;
    PictureWorkers &workers = PictureWorkers::instance();
    std::printf("%f %d %f %f %d %f\n", seconds, made, base, peakResidentMb(), workers.maxThreads(),
                double(workers.budget()) / (1 << 20));
    std::fflush(stdout);
    workers.shutdown(PictureWorkers::kEndWait);
    return 0;
}

void BM_HugeProgressiveThumbnails(benchmark::State &state)
{
    static HugePictures p;
    if (!p.ok) {
        state.SkipWithError("cannot write the pictures");
        return;
    }
    double peak = 0, base = 0, threads = 0, budget = 0;
    for (auto _ : state) {
        bench::removeFilesIn(p.thumbs);
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHugeChild), p.images, p.thumbs});
        const bool ended = child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit
                           && child.exitCode() == 0;
        const QList<QByteArray> out = child.readAllStandardOutput().simplified().split(' ');
        if (!ended || out.size() != 6 || out[1].toInt() != kHugePictures) {
            state.SkipWithError("the thumbnails were not made");
            return;
        }
        state.SetIterationTime(out[0].toDouble());
        base = out[2].toDouble();
        peak = qMax(peak, out[3].toDouble());
        threads = out[4].toDouble();
        budget = out[5].toDouble();
    }
    state.counters["peak_mb"] = peak;
    state.counters["base_mb"] = base;
    state.counters["threads"] = threads;
    state.counters["budget_mb"] = budget;
    state.SetItemsProcessed(state.iterations() * kHugePictures);
}
BENCHMARK(BM_HugeProgressiveThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], kHugeChild) == 0)
        return makeHugeThumbnails(argc, argv);
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
