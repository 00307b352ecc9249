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
#include "platform/recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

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
    // Returns the seconds the draw itself held the window's thread.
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

    void clearThumbs() const
    {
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
// thumbnail is painted.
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
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        camera.clearThumbs();
        state.ResumeTiming();
        held += p.drawWithThumbnails(0);
    }
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail made");
    bench::useImageFolders(setup().images, setup().thumbs);
    state.SetItemsProcessed(state.iterations() * ThumbPage::kSlots);
    // Timed is the page with all its thumbnails; the window's thread was
    // held only for this part of it.
    state.counters["window_held_ms"] = held / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_FirstDrawFromCamera)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The same first draw side by side with its anchor: vipsthumbnail making
// thumbnails of the same twelve files at the same size in one call, run in
// the same iteration, first with every processor free to both (the page
// makes its thumbnails on its picture workers, vipsthumbnail decodes on all
// of its threads), then with the program and vipsthumbnail held to one processor.
// Timed is the page on all cores; the counters give the means and the
// ratios (page / vipsthumbnail; the goal is at most 0.5): ratio on all
// cores, ratio_1core on one.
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
    const QStringList args
        = bench::vipsthumbnailArgs(kThumbSize, QDir(vipsOut).filePath(QStringLiteral("%st.ppm")), pictures);
    double pageSeconds = 0, vipsSeconds = 0, page1Seconds = 0, vips1Seconds = 0;
    // Page and vipsthumbnail once each; false when vipsthumbnail failed.
    auto pair = [&](double &pageSum, double &vipsSum, bool timed) {
        camera.clearThumbs();
        QElapsedTimer t;
        t.start();
        p.drawWithThumbnails(0);
        const double page = t.nsecsElapsed() / 1e9;
        if (timed)
            state.SetIterationTime(page);
        pageSum += page;

        bench::removeFilesIn(vipsOut);
        t.restart();
        if (!bench::runToEnd(vips, args))
            return false;
        vipsSum += t.nsecsElapsed() / 1e9;
        return true;
    };
    for (auto _ : state) {
        bool ran = pair(pageSeconds, vipsSeconds, true);
        if (ran) {
            const bench::PinnedToOneCpu pinned;  // vipsthumbnail inherits the one processor
            ran = pair(page1Seconds, vips1Seconds, false);
        }
        if (!ran) {
            state.SkipWithError("vipsthumbnail failed");
            break;
        }
    }
    if (!p.allDrawn())
        state.SkipWithError("the page was not painted with every thumbnail made");
    if (QDir(vipsOut).entryList(QDir::Files).size() < 1)
        state.SkipWithError("vipsthumbnail made nothing");
    bench::useImageFolders(setup().images, setup().thumbs);
    const double n = double(state.iterations());
    state.counters["page_ms"] = pageSeconds / n * 1e3;
    state.counters["vips_ms"] = vipsSeconds / n * 1e3;
    state.counters["ratio"] = vipsSeconds > 0 ? pageSeconds / vipsSeconds : 0;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["page_1core_ms"] = page1Seconds / n * 1e3;
    state.counters["vips_1core_ms"] = vips1Seconds / n * 1e3;
    state.counters["ratio_1core"] = vips1Seconds > 0 ? page1Seconds / vips1Seconds : 0;
}
BENCHMARK(BM_FirstDrawVsVipsthumbnail)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
