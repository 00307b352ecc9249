// Page runs through the progress dialog, shown offscreen (the writer asks
// for events after every record; the dialog makes a pass every few
// milliseconds):
//
// - a list report over the whole root of a generated catalogue of 100,000
//   photos, compared in the same run with writing the very same bytes (the
//   pages just written, read back) with a plain loop; counter vs_plain, aim
//   at most 3.  Both start from an empty folder.  max_gap_ms is the longest
//   time between two event passes, that is how late a Stop can be seen.
// - a web gallery of 1,000 selected photos whose thumbnails exist,
//   compared with one `cp` over the same pictures and thumbnails; counter
//   vs_cp, aim at most 1.5.
// - a gallery report over 100 photos of 12 megapixels, 88 of them without
//   thumbnails, which the run has made as the program makes them on its
//   picture workers, compared in the same run with vipsthumbnail making
//   the same 88 thumbnails at the thumbnail size on as many processes as
//   the program has picture threads, each with one thread of work
//   (vips_processes); counter vs_vips, the figure to go by.  The former
//   anchor, one vipsthumbnail call over all of them, runs in the same
//   iterations: vs_vips_old.  held_ms is the longest time between two turns
//   of a timer of 5 ms on the window's thread during the run: how long the
//   dialog could not repaint or see Stop.
#include "benchsupport.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "catalogue/workdb.h"
#include "catalogue/thumbnails.h"
#include "platform/db.h"
#include "platform/pictureworkers.h"
#include "platform/recordset.h"
#include "publish/frmProg.h"
#include "publish/pagethumbnails.h"
#include "publish/pagewriter.h"
#include "publish/webfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Runs the dialog, its time added to total (and made the iteration's time)
// and its longest time between two event passes kept in maxGap.  When the
// run fails, the benchmark is marked as skipped and false comes back.
bool timedRun(benchmark::State &state, frmProg &dlg, double &total, double &maxGap)
{
    const auto t0 = std::chrono::steady_clock::now();
    dlg.exec();
    const double run = bench::secondsSince(t0);
    const publish::RunError e = dlg.LastError;
    if (e.failed()) {
        state.SkipWithError(qPrintable(e.text()));
        return false;
    }
    state.SetIterationTime(run);
    total += run;
    maxGap = qMax(maxGap, dlg.longestEventGapMs());
    return true;
}

// ---------------------------------------------------------------------------
// List report over 100,000 photos

struct ReportSetup : bench::GeneratedCatalogue {
    std::unique_ptr<db::RecordSet> rs;
    QString out;

    ReportSetup() : GeneratedCatalogue(100000, 2000)
    {
        if (!ok)
            return;
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb(workFile));
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
        out = dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(out);
        gTempDir = out + QDir::separator();
        bench::useImageFolders(QDir(folder).filePath(QStringLiteral("Images")),
                               QDir(folder).filePath(QStringLiteral("Images/Thumbnails")));
    }
};

ReportSetup &report()
{
    static ReportSetup s;
    return s;
}

void BM_ListReport100k(benchmark::State &state)
{
    ReportSetup &s = report();
    if (!s.ok || s.rs->recordCount() != 100000) {
        state.SkipWithError("no catalogue");
        return;
    }
    const publish::RecordSetRecords records(*s.rs);
    double runTotal = 0, plainTotal = 0;
    double maxGap = 0;
    for (auto _ : state) {
        // Both the run and the plain loop start from an empty folder (the
        // run's deleting of an earlier report's pages is not timed).
        bench::removeFilesIn(s.out);
        frmProg dlg;
        dlg.Web = false;
        dlg.flag = 0;
        dlg.Records = &records;
        dlg.FolderPath = [] { return QStringLiteral("Photos"); };
        if (!timedRun(state, dlg, runTotal, maxGap))
            return;

        // The same bytes, written with a plain loop.
        QDir dir(s.out);
        const QStringList pages = dir.entryList({QStringLiteral("*.htm")}, QDir::Files);
        QList<QByteArray> bytes;
        for (const QString &p : pages) {
            QFile f(dir.filePath(p));
            f.open(QIODevice::ReadOnly);
            bytes << f.readAll();
        }
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QDir().mkpath(plain);
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < pages.size(); ++i) {
            QFile f(QDir(plain).filePath(pages[i]));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(bytes[i]);
        }
        plainTotal += bench::secondsSince(t1);
        bench::removeFilesIn(plain);
        state.counters["pages"] = double(pages.size());
    }
    state.counters["vs_plain"] = plainTotal > 0 ? runTotal / plainTotal : 0;
    state.counters["max_gap_ms"] = maxGap;
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ListReport100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// ---------------------------------------------------------------------------
// Web gallery of 1,000 selected photos

constexpr int kSelected = 1000;

struct GallerySetup : bench::GeneratedCatalogue {
    std::unique_ptr<db::RecordSet> rs;
    QList<db::Bookmark> selection;
    QString web, cpTarget;
    QStringList files;  // pictures and thumbnails, for cp

    GallerySetup() : GeneratedCatalogue(10000, 200)
    {
        if (!ok)
            return;
        const QString images = QDir(folder).filePath(QStringLiteral("Images"));
        const QString thumbs = QDir(folder).filePath(QStringLiteral("Images/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb(workFile));
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));

        // A few photographs of 1600 by 1200 as JPEGs, repeated under the
        // selected photos' names, and a thumbnail for each.
        const QImage camera = bench::cameraPicture(3).scaled(1600, 1200);
        QList<QByteArray> encoded;
        for (int k = 0; k < 4; ++k)
            encoded << bench::cameraJpeg(camera, QRect(100 * k, 80 * k, 500, 400), k * 80);
        QImage thumb(169, 127, QImage::Format_RGB32);
        thumb.fill(Qt::darkCyan);
        // Every 10th record, from the back: selection order is not
        // record-set order.
        for (int i = 0; i < kSelected; ++i) {
            const int position = rs->recordCount() - 1 - i * 10;
            const db::Row row = rs->rowAt(position);
            const qint64 id = row.value(QStringLiteral("PhotoID")).toLongLong();
            const QString type = row.value(QStringLiteral("ImageType")).toString();
            const QString picture = ImageFilePath(id, type);
            QFile f(picture);
            if (picture.isEmpty() || !f.open(QIODevice::WriteOnly)) {
                ok = false;
                return;
            }
            f.write(encoded[i % encoded.size()]);
            QImage t = thumb;
            QPainter(&t).fillRect(QRect(i % 100, i % 60, 40, 30), QColor::fromHsv(i % 360, 200, 220));
            t.save(ThumbFilePath(id), "BMP");
            files << picture << ThumbFilePath(id);
            selection << rs->bookmarkAt(position);
        }
        QDir().mkpath(dir.filePath(QStringLiteral("Webs")));
        web = dir.filePath(QStringLiteral("Webs/Gallery"));
        cpTarget = dir.filePath(QStringLiteral("PlainCopy"));
        QDir().mkpath(cpTarget);
    }
};

GallerySetup &gallery()
{
    static GallerySetup s;
    return s;
}

void BM_WebGallery1000(benchmark::State &state)
{
    GallerySetup &s = gallery();
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    if (!s.ok || cp.isEmpty()) {
        state.SkipWithError("no catalogue or no cp");
        return;
    }
    const publish::SelectionRecords records(*s.rs, s.selection);
    double runTotal = 0, cpTotal = 0;
    double maxGap = 0;
    for (auto _ : state) {
        publish::MakeWebFolders(s.web, true);
        frmProg dlg;
        dlg.Web = true;
        dlg.flag = 1;
        dlg.Title = QStringLiteral("Bench");
        dlg.Records = &records;
        dlg.WebPath = s.web;
        if (!timedRun(state, dlg, runTotal, maxGap))
            return;
        publish::ClearWebFolder(s.web);

        const auto t1 = std::chrono::steady_clock::now();
        if (!bench::runToEnd(cp, s.files + QStringList{s.cpTarget})) {
            state.SkipWithError("cp failed");
            return;
        }
        cpTotal += bench::secondsSince(t1);
        bench::removeFilesIn(s.cpTarget);
    }
    state.counters["max_gap_ms"] = maxGap;
    state.counters["vs_cp"] = cpTotal > 0 ? runTotal / cpTotal : 0;
    state.SetItemsProcessed(state.iterations() * kSelected);
}
BENCHMARK(BM_WebGallery1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// ---------------------------------------------------------------------------
// Gallery report over 100 camera pictures, 88 without thumbnails

constexpr int kCameraPhotos = 100;

struct CameraGallerySetup : bench::GeneratedCatalogue {
    std::unique_ptr<db::RecordSet> rs;
    QString out, thumbs, vipsOut;
    QStringList missing;  // the pictures whose thumbnails the run makes
    QList<qint64> missingIds;

    CameraGallerySetup() : GeneratedCatalogue(kCameraPhotos, 4)
    {
        if (!ok)
            return;
        const QString images = QDir(folder).filePath(QStringLiteral("Images"));
        thumbs = QDir(folder).filePath(QStringLiteral("Images/Thumbnails"));
        QDir().mkpath(thumbs);
        bench::useImageFolders(images, thumbs);
        out = dir.filePath(QStringLiteral("tmp"));
        vipsOut = dir.filePath(QStringLiteral("vips"));
        QDir().mkpath(out);
        QDir().mkpath(vipsOut);
        gTempDir = out + QDir::separator();
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb(workFile));
        rs->connection().execute(QStringLiteral("UPDATE tblPhotos SET ImageType = 'jpg'"));
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
        if (rs->recordCount() != kCameraPhotos) {
            ok = false;
            return;
        }
        // Eight camera JPEGs of 4000 by 3000, each under a dozen photos'
        // names; the first 12 photos (a thumbnail page seen before) keep
        // thumbnails made now.
        const QImage camera = bench::cameraPicture(7);
        QList<QByteArray> encoded;
        for (int k = 0; k < 8; ++k)
            encoded << bench::cameraJpeg(camera, QRect(400 * k, 300 * k, 1200, 900), k * 45);
        for (int p = 0; p < kCameraPhotos; ++p) {
            const qint64 id = rs->rowAt(p).value(QStringLiteral("PhotoID")).toLongLong();
            const QString picture = ImageFilePath(id, QStringLiteral("jpg"));
            QFile f(picture);
            if (picture.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(encoded[p % encoded.size()]) <= 0) {
                ok = false;
                return;
            }
            f.close();
            if (p < 12) {
                if (!MakeThumbnail(id, QStringLiteral("jpg"))) {
                    ok = false;
                    return;
                }
            } else {
                missing << picture;
                missingIds << id;
            }
        }
    }

    void removeMissingThumbnails() const
    {
        for (qint64 id : missingIds)
            QFile::remove(ThumbFilePath(id));
    }
};

CameraGallerySetup &cameraGallery()
{
    static CameraGallerySetup s;
    return s;
}

void BM_GalleryMissingThumbnails(benchmark::State &state)
{
    CameraGallerySetup &s = cameraGallery();
    if (!s.ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    const QString vips = bench::vipsthumbnailOrSkip(state);
    if (vips.isEmpty())
        return;
    const QSize box(169, 129);
    const QString vipsOut = QDir(s.vipsOut).filePath(QStringLiteral("%st.ppm"));
    const QStringList vipsArgs = bench::vipsthumbnailArgs(box, vipsOut, s.missing);
    const publish::RecordSetRecords records(*s.rs);
    const int processes = PictureWorkers::instance().maxThreads();
    double runTotal = 0, vipsTotal = 0, vipsOneTotal = 0, maxGap = 0, held = 0;
    for (auto _ : state) {
        s.removeMissingThumbnails();
        bench::removeFilesIn(s.out);
        frmProg dlg;
        dlg.Web = false;
        dlg.flag = 1;
        dlg.Records = &records;
        dlg.FolderPath = [] { return QStringLiteral("Photos"); };
        publish::QueuedThumbnails thumbnails;
        dlg.Thumbnails = &thumbnails;
        {
            bench::HoldWatch watch(5);
            if (!timedRun(state, dlg, runTotal, maxGap))
                return;
            watch.finish();
            held = qMax(held, watch.longestMs());
        }
        for (qint64 id : s.missingIds)
            if (!QFileInfo::exists(ThumbFilePath(id))) {
                state.SkipWithError("a thumbnail was not made");
                return;
            }

        bench::removeFilesIn(s.vipsOut);
        auto t1 = std::chrono::steady_clock::now();
        if (!bench::runVipsthumbnailOn(vips, processes, box, vipsOut, s.missing)) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
        vipsTotal += bench::secondsSince(t1);

        bench::removeFilesIn(s.vipsOut);
        t1 = std::chrono::steady_clock::now();
        if (!bench::runToEnd(vips, vipsArgs)) {
            state.SkipWithError("vipsthumbnail failed");
            return;
        }
        vipsOneTotal += bench::secondsSince(t1);
    }
    state.counters["vs_vips"] = vipsTotal > 0 ? runTotal / vipsTotal : 0;
    state.counters["vips_processes"] = processes;
    state.counters["vs_vips_old"] = vipsOneTotal > 0 ? runTotal / vipsOneTotal : 0;
    state.counters["max_gap_ms"] = maxGap;
    state.counters["held_ms"] = held;
    state.SetItemsProcessed(state.iterations() * kCameraPhotos);
}
BENCHMARK(BM_GalleryMissingThumbnails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}

