// The Image view's page of twelve thumbnails over a catalogue of 10,000
// photos whose thumbnails (169 by 127 bitmaps) all exist: drawing one page,
// paging forward the way a held key does (Page Down, and the Next button),
// and the first draw of a page whose twelve thumbnails must first be made
// from twelve distinct camera pictures (4000 by 3000 JPEGs): the page is
// drawn at once and the thumbnails follow as they are made, off the
// window's thread.
//
// A draw is the page's own procedure followed by a real paint of the page
// (offscreen).  With its thumbnails on disk a page should be drawn well
// within the keyboard's auto-repeat interval (about 30 ms).
#include "benchsupport.h"

#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "mainwindow/query.h"
#include "mainwindow/selection.h"
#include "mainwindow/thumbpage.h"
#include "mainwindow/thumbpaging.h"
#include "platform/db.h"
#include "platform/pictureworkers.h"
#include "platform/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPhotos = 10000;
constexpr int kFolders = 200;
const QSize kThumbSize(169, 127);

struct Setup : bench::GeneratedCatalogue {
    QString images;  // no stored pictures: every thumbnail exists
    QString thumbs;

    Setup() : GeneratedCatalogue(kPhotos, kFolders)
    {
        if (!ok)
            return;
        images = dir.filePath(QStringLiteral("Images"));
        thumbs = dir.filePath(QStringLiteral("Images/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        // A thumbnail of its own for every photo.
        QImage base(kThumbSize, QImage::Format_RGB32);
        for (int y = 0; y < base.height(); ++y)
            for (int x = 0; x < base.width(); ++x)
                base.setPixel(x, y, qRgb(x * 255 / base.width(), y * 255 / base.height(), 128));
        for (int id = 1; id <= kPhotos; ++id) {
            QImage t = base;
            QPainter(&t).fillRect(QRect(id % 120, id % 80, 48, 36), QColor::fromHsv(id % 360, 200, 220));
            if (!t.save(ThumbFilePath(id), "BMP")) {
                qWarning("cannot write the thumbnails");
                ok = false;
                return;
            }
        }
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// The page as the Image view holds it: over the root's record set, shown,
// the scroll bar set up and the first page drawn with slot 0 focused.
struct Page {
    std::unique_ptr<db::RecordSet> rs;
    mainwin::Selection sel;
    std::unique_ptr<ThumbPage> page;

    Page()
    {
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb(setup().workFile));
        const BoundSql source = PrepareRecordSource(rs->connection(), QString(), QueryCriteria());
        rs->setSource(source.sql, source.params);
        page = std::make_unique<ThumbPage>(rs.get(), &sel);
        bench::showExposed(*page);
        page->SetupThumbScroll();
        toFirst();
    }

    void toFirst()
    {
        rs->setAbsolutePosition(0);
        draw(0);
        page->FocusThumb(0);
        page->SyncThumbScroll();
    }

    void draw(int first)
    {
        page->ShowThumbPage(first);
        page->repaint();
    }

    // draw(), then the thumbnails still being made awaited and painted in.
    // Returns the seconds of the draw itself: the page's first paint.
    double drawWithThumbnails(int first)
    {
        QElapsedTimer t;
        t.start();
        draw(first);
        const double held = t.nsecsElapsed() / 1e9;
        while (page->makingThumbnails())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        page->repaint();
        return held;
    }

    // The window is painted and every slot holds a picture of the
    // thumbnail's size.
    bool allDrawn() const
    {
        if (!bench::isExposed(*page))
            return false;
        for (int i = 0; i < ThumbPage::kSlots; ++i)
            if (page->thumbImage(i).size() != kThumbSize)
                return false;
        return true;
    }
};

// ---------------------------------------------------------------------------

// One page drawn with its thumbnails on disk: the first page and one from
// the middle of the set.
void BM_ShowThumbPage(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    Page p;
    const int first = int(state.range(0));
    for (auto _ : state)
        p.draw(first);
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail");
    state.counters["records"] = p.rs->recordCount();
}
BENCHMARK(BM_ShowThumbPage)->Arg(0)->Arg(kPhotos / 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A held key: one iteration is one repeat of Page Down (0) or one click of
// the Next button (1), each followed by the paint.  At the end of the set
// the page goes back to the start, untimed.
void BM_HeldKeyPaging(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    Page p;
    const bool pageDown = state.range(0) == 0;
    const int count = p.rs->recordCount();
    qint64 redraws = 0;
    for (auto _ : state) {
        const int pos = p.rs->absolutePosition();
        if (pageDown ? pos + ThumbPage::kSlots >= count : pos + 1 >= count) {
            state.PauseTiming();
            p.toFirst();
            state.ResumeTiming();
        }
        const int before = p.page->CurThumb();
        if (pageDown)
            p.page->picThumb_KeyUp(p.page->CurThumb(), mainwin::KeyPageDown, 0);
        else
            p.page->bttnNext_Click();
        p.page->repaint();
        if (pageDown || before == ThumbPage::kSlots - 1)
            ++redraws;
    }
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail");
    state.SetLabel(pageDown ? "Page Down" : "Next button");
    state.counters["redraws"] = benchmark::Counter(double(redraws), benchmark::Counter::kAvgIterations);
    state.counters["records"] = count;
}
BENCHMARK(BM_HeldKeyPaging)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// Camera pictures for the photos of the first page, and an empty thumbnail
// folder: every draw has to make all twelve thumbnails.  Making it makes
// its folders the program's image and thumbnail folders.
struct CameraPage {
    QString images;
    QString thumbs;
    std::vector<qint64> ids;
    bool ok = false;

    explicit CameraPage(db::RecordSet &rs)
    {
        images = setup().dir.filePath(QStringLiteral("Camera"));
        thumbs = setup().dir.filePath(QStringLiteral("Camera/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        // A camera picture of its own for each photo of the page: each
        // with noise of its own and a patch of its own place and colour.
        for (int i = 0; i < ThumbPage::kSlots; ++i) {
            const qint64 id = rs.rowAt(i).key();
            ids.push_back(id);
            const QImage base = bench::cameraPicture(quint32(101 + i));
            if (!bench::saveCameraJpeg(base, QRect(250 * i, 180 * i, 1200, 900), (i * 30) % 360,
                                       ImageFilePath(id, QStringLiteral("jpg"))))
                return;
        }
        ok = true;
    }

    // Removes the page's thumbnails once the picture workers have ended
    // the last page's work: a request for a thumbnail whose maker has
    // delivered it but not yet ended joins that work, and is told it was
    // made though its file was removed here meanwhile.
    void clearThumbs() const
    {
        PictureWorkers::instance().waitForIdle(std::chrono::seconds(30));
        for (qint64 id : ids)
            QFile::remove(ThumbFilePath(id));
    }
};

// Made once, for every benchmark that needs it.
CameraPage &cameraPage(db::RecordSet &rs)
{
    static CameraPage c(rs);
    return c;
}

// The first draw of a page whose thumbnails do not exist yet, until every
// thumbnail is painted.  Timed is the page with all its thumbnails.
// Counters: first_paint_ms, the mean time of the draw itself, to the page
// painted with its slots still empty (what window_held_ms gave before);
// window_held_ms, the median over the iterations of the longest time the
// window's thread was held from the draw until the last thumbnail was
// painted, by the draw, by each thumbnail that arrived or by the workers
// keeping it from a processor (a HoldWatch of 1 ms: at most 1 ms more
// than the hold), and window_held_max_ms, the longest of them.  On one
// processor: taskset -c 0 (scripts/bench.sh does it).
void BM_FirstDrawFromCamera(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    Page p;
    CameraPage &camera = cameraPage(*p.rs);
    if (!camera.ok) {
        state.SkipWithError("cannot write the camera pictures");
        return;
    }
    bench::useImageFolders(camera.images, camera.thumbs);
    double firstPaint = 0;
    std::vector<double> held;
    for (auto _ : state) {
        state.PauseTiming();
        camera.clearThumbs();
        state.ResumeTiming();
        bench::HoldWatch watch(1);
        firstPaint += p.drawWithThumbnails(0);
        watch.finish();
        held.push_back(watch.longestMs());
    }
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail made");
    bench::useImageFolders(setup().images, setup().thumbs);
    state.SetItemsProcessed(state.iterations() * ThumbPage::kSlots);
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations()) * 1e3;
    state.counters["window_held_max_ms"] = *std::max_element(held.begin(), held.end());
    state.counters["window_held_ms"] = bench::median(held);
    state.counters["threads"] = PictureWorkers::instance().maxThreads();
}
BENCHMARK(BM_FirstDrawFromCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same first draw side by side with its anchor, vipsthumbnail making
// thumbnails of the same twelve files at the same size, in the same
// iteration: first with every processor free to both, then with the
// program and vipsthumbnail held to one processor.  Timed is the page on
// all processors.  With every processor, the anchor runs on as many
// processes as the program has picture threads, each with one thread of
// work (runVipsthumbnailOn), so that both make the thumbnails side by side
// alike; on one processor, where nothing runs side by side, it is one
// vipsthumbnail call over the twelve files (more processes would only add
// their starts).  Counters (means, and ratios page / vipsthumbnail, the
// goal at most 0.5): ratio on all processors, the figure to go by, with
// vips_processes; ratio_1core on one.  The former anchor on all
// processors, one vipsthumbnail call over the twelve files, runs in the
// same iterations: vips_old_ms and ratio_old.
void BM_FirstDrawVsVipsthumbnail(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    const QString vips = bench::vipsthumbnailOrSkip(state);
    if (vips.isEmpty())
        return;
    Page p;
    CameraPage &camera = cameraPage(*p.rs);
    if (!camera.ok) {
        state.SkipWithError("cannot write the camera pictures");
        return;
    }
    bench::useImageFolders(camera.images, camera.thumbs);
    const QString vipsOut = setup().dir.filePath(QStringLiteral("VipsOut"));
    QDir().mkpath(vipsOut);
    QStringList pictures;
    for (qint64 id : camera.ids)
        pictures << ImageFilePath(id, QStringLiteral("jpg"));
    const QString outPattern = QDir(vipsOut).filePath(QStringLiteral("%st.ppm"));
    const QStringList args = bench::vipsthumbnailArgs(kThumbSize, outPattern, pictures);
    const int processes = PictureWorkers::instance().maxThreads();
    struct Sums {
        double page = 0, vips = 0, vipsOne = 0;
    } all, one;
    // The page, then vipsthumbnail on the program's threads (with every
    // processor) and in one call; false when vipsthumbnail failed.
    auto round = [&](Sums &sums, bool allProcessors) {
        camera.clearThumbs();
        QElapsedTimer t;
        t.start();
        p.drawWithThumbnails(0);
        const double page = t.nsecsElapsed() / 1e9;
        if (allProcessors)
            state.SetIterationTime(page);
        sums.page += page;

        if (allProcessors) {
            bench::removeFilesIn(vipsOut);
            t.restart();
            if (!bench::runVipsthumbnailOn(vips, processes, kThumbSize, outPattern, pictures))
                return false;
            sums.vips += t.nsecsElapsed() / 1e9;
        }

        bench::removeFilesIn(vipsOut);
        t.restart();
        if (!bench::runToEnd(vips, args))
            return false;
        sums.vipsOne += t.nsecsElapsed() / 1e9;
        return true;
    };
    for (auto _ : state) {
        bool ran = round(all, true);
        if (ran) {
            const bench::PinnedToOneCpu pinned;  // vipsthumbnail inherits the one processor
            ran = round(one, false);
        }
        if (!ran) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
    }
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail made");
    if (QDir(vipsOut).entryList(QDir::Files).size() != pictures.size())
        state.SkipWithError("vipsthumbnail did not make every thumbnail");
    bench::useImageFolders(setup().images, setup().thumbs);
    const double n = double(state.iterations());
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["vips_processes"] = processes;
    state.counters["page_ms"] = all.page / n * 1e3;
    state.counters["vips_ms"] = all.vips / n * 1e3;
    state.counters["ratio"] = ratio(all.page, all.vips);
    state.counters["page_1core_ms"] = one.page / n * 1e3;
    state.counters["vips_1core_ms"] = one.vipsOne / n * 1e3;
    state.counters["ratio_1core"] = ratio(one.page, one.vipsOne);
    state.counters["vips_old_ms"] = all.vipsOne / n * 1e3;
    state.counters["ratio_old"] = ratio(all.page, all.vipsOne);
}
BENCHMARK(BM_FirstDrawVsVipsthumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
