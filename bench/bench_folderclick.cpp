// A folder click in the catalogue of 100,000 photos, measured against its
// anchor: the same SQL run by the sqlite3 shell on the same files.
//
// BM_FolderClickVsShell times the record source's work alone (the bare
// click).  BM_WindowFolderClickVsShell times what the user sees: the click
// on the folder in the main window's tree, shown offscreen, to the painted
// window (the grid with its rows, the record caption, the menu bar and the
// tree); its anchor is the shell running every statement the window ran
// for the click, caught as the engine ran them.
//
// The bare click: each iteration clicks a different folder of about 1,500
// photos (its subtree), by the path the main window takes: a deferred
// transaction on the work database, ActFolder pointed at the folder, the
// record set's keys loaded through qryPhotos, the commit, the moves to the
// last and the first record and the read of the current record.  Its
// anchor does the same work under the same conditions: the shell runs the
// statements the program ran for one round of clicks over the folders,
// caught as the engine ran them, on a connection set up as the program's
// (the same page cache and memory map of the catalogue), with its page
// cache warm as the program's is (warmShellSecondsPerRound).  Printed: the
// median time of one click (median_ms), the shell's time of one click
// (anchor_ms), their ratio (the figure to go by), and the former anchor
// beside it (anchor_old_ms, ratio_old): the shell running BEGIN, the
// UPDATE of ActFolder, the keys' SELECT, the current record's SELECT and
// COMMIT with the default page cache and no memory map, its start and its
// first reads included.
//
// The window's click: 16 folders clicked in turn; the shell runs the
// caught statements of one round over them 8 times on a connection set up
// as the program's.  Printed: median_ms, anchor_ms (the shell's time of
// one click), ratio, and the statements a click runs.  The photos have no
// picture files here.
//
// BM_WindowFolderClickPictures/data_view and /image_view time the same
// user's click in the Data view (the preview on, as the window starts) and
// in the Image view (the page of thumbnails), on the same 16 folders with
// and without picture files.  With them, every photo of the clicked folders
// has a camera-size JPEG picture (12 MP, a few different ones, each linked
// under every photo's name) and its thumbnail as the program writes it;
// without them, the image and thumbnail folders are empty.  Rounds over the
// folders alternate between the two.  After each click, untimed, the
// window handles what the click left to do, as before the user's next
// click (in the Data view with pictures: until the preview shows the new
// record's picture).  Printed: with_pictures_ms and without_pictures_ms
// (medians), ratio (with / without; the aim is at most 1.5), and:
// picture_ms, the median time from the click to the preview's picture, and
// pictures_missing, clicks whose picture did not come within 2 s (Data
// view); thumbs_shown, the share of clicks with pictures after which the
// page's first thumbnail has its picture (Image view).  Not pinned to one
// processor: picture work may use the others, as on the user's machine.
//
// BM_DataViewStepPictures times the user's step to the next record with the
// Down key in the Data view, on the same photos with and without their
// picture files, and the time from the key to the preview's picture.
#include "benchsupport.h"
#include "recordsourceclick.h"

#include "catalogue/FolderTree.h"
#include "catalogue/photofiles.h"
#include "catalogue/thumbnails.h"
#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/query.h"
#include "mainwindow/thumbpage.h"
#include "mainwindow/viewcommands.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/recordset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kPhotos = 100000;
constexpr int kFolders = 2000;
constexpr int kTarget = 1500;  // photos of a clicked folder's subtree
constexpr int kClickFolders = 16;

struct Folder {
    QString code;
    int photos;
    qint64 firstKey;
};

struct Setup : bench::GeneratedCatalogue {
    std::vector<Folder> folders;  // the folders clicked in turn
    // The catalogue's image and thumbnail folders, and empty ones in their
    // place for the clicks without picture files.
    QString images, thumbs, bareImages, bareThumbs;

    Setup() : GeneratedCatalogue(kPhotos, kFolders)
    {
        if (!ok)
            return;
        images = QDir(folder).filePath(QStringLiteral("Images"));
        thumbs = QDir(images).filePath(QStringLiteral("Thumbnails"));
        bareImages = dir.filePath(QStringLiteral("NoPictures"));
        bareThumbs = QDir(bareImages).filePath(QStringLiteral("Thumbnails"));
        QDir().mkpath(thumbs);
        QDir().mkpath(bareThumbs);
        // The folders (levels 1 to 3) whose subtrees hold closest to
        // kTarget photos.
        db::Database d = catalogue::openWorkDb(workFile);
        std::vector<Folder> all;
        for (int level = 1; level <= 3; ++level) {
            db::Statement codes = d.prepare(QStringLiteral("SELECT IDNo FROM tblLevel%1 WHERE substr(IDNo, -4) <> '0000'")
                                                .arg(level));
            while (codes.step()) {
                const QString code = codes.value(0).toString();
                db::Statement count = d.prepare(QStringLiteral(
                    "SELECT count(DISTINCT PhotoID), min(PhotoID) FROM tblPhotoLinks WHERE IDNo >= ?1 AND IDNo < ?1 || char(1114111)"));
                count.bind(1, code);
                if (count.step())
                    all.push_back({code, count.value(0).toInt(), count.value(1).toLongLong()});
            }
        }
        std::sort(all.begin(), all.end(), [](const Folder &a, const Folder &b) {
            return std::abs(a.photos - kTarget) < std::abs(b.photos - kTarget);
        });
        all.resize(std::min<size_t>(all.size(), kClickFolders));
        folders = std::move(all);
        if (folders.empty()) {
            ok = false;
            qWarning("no folders to click");
        }
    }
};

// The catalogue, made once; nullptr, with the benchmark marked as skipped,
// when there is none.
Setup *setupOrSkip(benchmark::State &state)
{
    static Setup s;
    if (!s.ok) {
        state.SkipWithError("no catalogue");
        return nullptr;
    }
    return &s;
}

// The former anchor's statements for the shell, `rounds` times over every
// folder, on the default page cache.
QString oldShellScript(const Setup &s, int rounds)
{
    QString sql = QStringLiteral("ATTACH %1 AS cat;\nPRAGMA main.synchronous = OFF;\nPRAGMA main.journal_mode = MEMORY;\n"
                                 "CREATE TEMP VIEW qryPhotos AS %2;\n")
                      .arg(bench::sqlText(s.catalogueFile), catalogue::qryPhotosSql());
    for (int r = 0; r < rounds; ++r) {
        for (const Folder &f : s.folders) {
            sql += QStringLiteral("BEGIN;\nUPDATE ActFolder SET IDNo = %1, Length = %2;\n"
                                  "SELECT PhotoID FROM (SELECT qryPhotos.* FROM qryPhotos) ORDER BY 1;\n"
                                  "SELECT PhotoID, ImageType, Title, CreateDate, MadeBy, Description, LastModifyDate"
                                  " FROM tblPhotos WHERE PhotoID = %3;\nCOMMIT;\n")
                       .arg(bench::sqlText(f.code))
                       .arg(f.code.size())
                       .arg(f.firstKey);
        }
    }
    return sql;
}

void BM_FolderClickVsShell(benchmark::State &state)
{
    const bench::PinnedToOneCpu pinned;  // the shell runs on the same processor
    Setup *const ready = setupOrSkip(state);
    if (!ready)
        return;
    const Setup &s = *ready;
    bench::sqlcapture::watch();  // the record set's connection reports its statements
    db::RecordSet rs{catalogue::openWorkDb(s.workFile)};
    // The statements of one round of clicks over every folder, caught while
    // the program runs them (untimed; it warms the page cache as well).
    bench::sqlcapture::start();
    for (const Folder &f : s.folders)
        bench::loadFolderRecords(rs, f.code);
    const QStringList statements = bench::sqlcapture::stop();

    size_t next = 0;
    int photos = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        const Folder &f = s.folders[next++ % s.folders.size()];
        const auto t0 = std::chrono::steady_clock::now();
        bench::loadFolderRecords(rs, f.code);
        samples.push_back(bench::secondsSince(t0));
        photos += rs.recordCount();
    }
    const int rounds = 8;
    const double clicks = double(s.folders.size());
    const double shell = bench::warmShellSecondsPerRound(s.workFile, bench::workConnectionScript(s.catalogueFile),
                                                         bench::sqlcapture::script(statements), rounds);
    const double oldShell = bench::shellSeconds(s.workFile, oldShellScript(s, rounds));
    if (shell < 0 || oldShell < 0) {
        state.SkipWithError("the sqlite3 shell is missing or failed (scripts/bench-deps.sh)");
        return;
    }
    const double median = bench::median(samples);
    const double anchor = shell / clicks;
    state.counters["photos_per_folder"] = double(photos) / double(samples.size());
    state.counters["statements_per_click"] = double(statements.size()) / clicks;
    state.counters["median_ms"] = median * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["ratio"] = median / anchor;
    const double oldAnchor = oldShell / (rounds * clicks);
    state.counters["anchor_old_ms"] = oldAnchor * 1e3;
    state.counters["ratio_old"] = median / oldAnchor;
}
BENCHMARK(BM_FolderClickVsShell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------------------
// The click in the window

// Points the window at the catalogue's picture files, or at empty folders.
void usePictures(const Setup &s, bool on)
{
    if (on)
        bench::useImageFolders(s.images, s.thumbs);
    else
        bench::useImageFolders(s.bareImages, s.bareThumbs);
}

// A hard link to (or else a copy of) from at to.
bool linkOrCopy(const QString &from, const QString &to)
{
    const std::filesystem::path f(QFile::encodeName(from).toStdString());
    const std::filesystem::path t(QFile::encodeName(to).toStdString());
    std::error_code ec;
    std::filesystem::create_hard_link(f, t, ec);
    if (ec) {
        ec.clear();
        std::filesystem::copy_file(f, t, std::filesystem::copy_options::overwrite_existing, ec);
    }
    return !ec;
}

constexpr int kDistinctPictures = 4;

// Gives every photo of the clicked folders' subtrees its picture and its
// thumbnail, once.  Returns the number of photos with pictures, 0 when they
// cannot be made.
int makePictures(const Setup &s)
{
    static const int made = [&s] {
        // A few different camera pictures, each encoded once.
        const QImage base = bench::cameraPicture(11);
        QStringList jpegs;
        const QString camera = s.dir.filePath(QStringLiteral("Camera"));
        QDir().mkpath(camera);
        for (int k = 0; k < kDistinctPictures; ++k) {
            const QString file = QDir(camera).filePath(QStringLiteral("DSC_%1.JPG").arg(k));
            if (!bench::saveCameraJpeg(base, QRect(400 * k, 300 * k, 900, 700), k * 90, file))
                return 0;
            jpegs << file;
        }
        // Every photo of the folders, each linked to one of the pictures;
        // the first photo of each picture gets its thumbnail made by the
        // program, the others a link to it.
        db::Database d = catalogue::openWorkDb(s.workFile);
        QSet<qint64> ids;
        for (const Folder &f : s.folders) {
            db::Statement photos = d.prepare(QStringLiteral(
                "SELECT DISTINCT PhotoID FROM tblPhotoLinks WHERE IDNo >= ?1 AND IDNo < ?1 || char(1114111)"));
            photos.bind(1, f.code);
            while (photos.step())
                ids.insert(photos.value(0).toLongLong());
        }
        usePictures(s, true);
        const QString type = QStringLiteral("jpg");
        std::vector<QString> thumbOf(kDistinctPictures);
        int n = 0;
        for (const qint64 id : std::as_const(ids)) {
            const int k = n++ % kDistinctPictures;
            if (!linkOrCopy(jpegs[k], ImageFilePath(id, type)))
                return 0;
            if (thumbOf[size_t(k)].isEmpty()) {
                if (!MakeThumbnail(id, type))
                    return 0;
                thumbOf[size_t(k)] = ThumbFilePath(id);
            } else if (!linkOrCopy(thumbOf[size_t(k)], ThumbFilePath(id))) {
                return 0;
            }
        }
        return n;
    }();
    return made;
}

// The main window over the catalogue, shown (offscreen), made once.
frmMain *window()
{
    static frmMain *w = [] {
        bench::sqlcapture::watch();  // its connections report their statements
        // A player that plays nothing: the click has no use for sound.
        media::setPlayerFactory(
            [](QObject *parent) { return std::make_unique<media::FakeMediaPlayer>(parent, false); });
        auto *m = new frmMain;
        m->resize(1024, 768);
        bench::showExposed(*m);
        return m;
    }();
    return w;
}

// The user's click: the node selected and its click handled, then the
// window painted.
void userClick(frmMain &w, FolderTree::Node node)
{
    w.folderTree->select(node);
    w.tvTreeView_NodeClick(node);
    w.repaint();
}

// The nodes of the clicked folders in the window's tree; none, with the
// benchmark marked as skipped, when the window or the folders are missing.
std::vector<FolderTree::Node> clickedNodes(benchmark::State &state, const Setup &s, frmMain &w)
{
    if (!bench::isExposed(w)) {
        state.SkipWithError("the window is not exposed");
        return {};
    }
    std::vector<FolderTree::Node> nodes;
    for (const Folder &f : s.folders)
        if (FolderTree::Node n = bench::folderNode(*w.folderTree, f.code))
            nodes.push_back(n);
    if (nodes.size() < 2) {
        state.SkipWithError("the folders are not in the tree");
        return {};
    }
    return nodes;
}

void BM_WindowFolderClickVsShell(benchmark::State &state)
{
    const bench::PinnedToOneCpu pinned;  // the shell runs on the same processor
    Setup *const ready = setupOrSkip(state);
    if (!ready)
        return;
    const Setup &s = *ready;
    frmMain &w = *window();
    const std::vector<FolderTree::Node> nodes = clickedNodes(state, s, w);
    if (nodes.empty())
        return;
    usePictures(s, false);
    w.tbarToolBar_ButtonClick(mainwin::DataView);
    // The statements of one round of clicks over every folder, caught
    // while the window runs them (untimed).
    bench::sqlcapture::start();
    for (FolderTree::Node n : nodes)
        userClick(w, n);
    const QStringList statements = bench::sqlcapture::stop();

    size_t next = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        FolderTree::Node n = nodes[next++ % nodes.size()];
        const auto t0 = std::chrono::steady_clock::now();
        userClick(w, n);
        samples.push_back(bench::secondsSince(t0));
    }
    // The shell: the window's connection as it is opened (the catalogue
    // attached with the same page cache, the view), then the caught
    // statements, `rounds` times.
    const int rounds = 8;
    QString sql = bench::workConnectionScript(s.catalogueFile);
    const QString round = bench::sqlcapture::script(statements);
    for (int r = 0; r < rounds; ++r)
        sql += round;
    const double shell = bench::shellSeconds(s.workFile, sql);
    if (shell < 0) {
        state.SkipWithError("the sqlite3 shell is missing or failed (scripts/bench-deps.sh)");
        return;
    }
    const double median = bench::median(samples);
    const double anchor = shell / double(rounds * nodes.size());
    state.counters["statements_per_click"] = double(statements.size()) / double(nodes.size());
    state.counters["median_ms"] = median * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["ratio"] = median / anchor;
}
BENCHMARK(BM_WindowFolderClickVsShell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Lets the window do, untimed, what a click left to do.  When a picture is
// awaited, waits up to 2 s for the preview to show a picture other than
// `before` (its pixmap's key before the click) and returns the time from
// `clicked` to it; otherwise, or when none comes, returns a negative number.
double settle(frmMain &w, bool awaitPicture, qint64 before, std::chrono::steady_clock::time_point clicked)
{
    QCoreApplication::processEvents();
    if (!awaitPicture)
        return -1;
    const QLabel &preview = *w.dataGrid->ImgPreview;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QPixmap shown = preview.pixmap();
        if (preview.isVisible() && !shown.isNull() && shown.cacheKey() != before)
            return bench::secondsSince(clicked);
        if (waited.elapsed() > 2000)
            return -1;
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
}

constexpr int kPictureRounds = 8;  // rounds over the folders, half with pictures

// The window on the catalogue whose photos have picture files, shown in a
// view, and the folders to click; nothing when the state was skipped.
struct PictureWindow {
    const Setup &s;
    frmMain &w;
    std::vector<FolderTree::Node> nodes;
    int photos;
};

std::optional<PictureWindow> pictureWindowOrSkip(benchmark::State &state, int view)
{
    Setup *const ready = setupOrSkip(state);
    if (!ready)
        return std::nullopt;
    const int photos = makePictures(*ready);
    if (photos == 0) {
        state.SkipWithError("the pictures cannot be made");
        return std::nullopt;
    }
    frmMain &w = *window();
    std::vector<FolderTree::Node> nodes = clickedNodes(state, *ready, w);
    if (nodes.empty())
        return std::nullopt;
    usePictures(*ready, true);
    w.tbarToolBar_ButtonClick(view);
    return PictureWindow{*ready, w, std::move(nodes), photos};
}

// The timed user's actions with and without picture files, and the times
// from the action to the preview's picture.
struct PictureTimes {
    std::vector<double> with, without, toPicture;
    int missing = 0;

    void add(bool pictures, double acted, double picture, bool awaited)
    {
        (pictures ? with : without).push_back(acted);
        if (pictures && awaited) {
            if (picture < 0)
                ++missing;
            else
                toPicture.push_back(picture);
        }
    }
    // Sets the counters; false (the state skipped) with too few actions.
    bool report(benchmark::State &state, bool awaited, const char *tooFew)
    {
        if (with.empty() || without.empty()) {
            state.SkipWithError(tooFew);
            return false;
        }
        const double withMedian = bench::median(with);
        const double withoutMedian = bench::median(without);
        state.counters["with_pictures_ms"] = withMedian * 1e3;
        state.counters["without_pictures_ms"] = withoutMedian * 1e3;
        state.counters["ratio"] = withMedian / withoutMedian;
        if (awaited) {
            state.counters["picture_ms"] = toPicture.empty() ? -1 : bench::median(toPicture) * 1e3;
            state.counters["pictures_missing"] = missing;
        }
        return true;
    }
};

void BM_WindowFolderClickPictures(benchmark::State &state, int view)
{
    const std::optional<PictureWindow> ready = pictureWindowOrSkip(state, view);
    if (!ready)
        return;
    const Setup &s = ready->s;
    frmMain &w = ready->w;
    const std::vector<FolderTree::Node> &nodes = ready->nodes;
    const bool dataView = view == mainwin::DataView;
    // One click, then the window settled: the click's time and the time to
    // the preview's picture when one is awaited.
    auto click = [&w, dataView](FolderTree::Node n, bool pictures) {
        const qint64 before = w.dataGrid->ImgPreview->pixmap().cacheKey();
        const auto t0 = std::chrono::steady_clock::now();
        userClick(w, n);
        const double clicked = bench::secondsSince(t0);
        return std::make_pair(clicked, settle(w, pictures && dataView, before, t0));
    };
    for (FolderTree::Node n : nodes)  // one round to warm up, untimed
        click(n, true);

    PictureTimes times;
    int thumbsShown = 0;
    size_t next = 0;
    for (auto _ : state) {
        const bool pictures = (next / nodes.size()) % 2 == 0;
        FolderTree::Node n = nodes[next++ % nodes.size()];
        usePictures(s, pictures);
        const auto [clicked, picture] = click(n, pictures);
        times.add(pictures, clicked, picture, dataView);
        if (pictures && !dataView && !w.thumbPage->thumbImage(0).isNull())
            ++thumbsShown;
    }
    usePictures(s, false);
    if (!times.report(state, dataView, "too few clicks"))
        return;
    state.counters["photos_with_pictures"] = ready->photos;
    if (!dataView)
        state.counters["thumbs_shown"] = double(thumbsShown) / double(times.with.size());
}
BENCHMARK_CAPTURE(BM_WindowFolderClickPictures, data_view, mainwin::DataView)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPictureRounds * kClickFolders);
BENCHMARK_CAPTURE(BM_WindowFolderClickPictures, image_view, mainwin::ImageView)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPictureRounds * kClickFolders);

// The user's step to the next record in the Data view: the Down key in the
// grid, then the window painted.  The same steps through the clicked
// folders' photos with their picture files and without them; rounds of
// steps alternate between the two.  After each step, untimed, the window
// handles what the step left to do (with pictures: until the preview shows
// the new record's picture).  Printed: with_pictures_ms and
// without_pictures_ms (medians of the step), their ratio, picture_ms (the
// median time from the key to the preview's picture) and pictures_missing.
void BM_DataViewStepPictures(benchmark::State &state)
{
    const std::optional<PictureWindow> ready = pictureWindowOrSkip(state, mainwin::DataView);
    if (!ready)
        return;
    const Setup &s = ready->s;
    frmMain &w = ready->w;
    userClick(w, ready->nodes.front());
    QWidget *grid = w.dataGrid->TDBGrid1;
    auto press = [grid](Qt::Key key, Qt::KeyboardModifiers mods) {
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(grid, &event);
    };
    auto step = [&](bool pictures) {
        if (w.Recordset->absolutePosition() >= w.Recordset->recordCount() - 1) {
            press(Qt::Key_Home, Qt::ControlModifier);  // back to the first, untimed
            settle(w, pictures, w.dataGrid->ImgPreview->pixmap().cacheKey(), std::chrono::steady_clock::now());
        }
        const qint64 before = w.dataGrid->ImgPreview->pixmap().cacheKey();
        const auto t0 = std::chrono::steady_clock::now();
        press(Qt::Key_Down, Qt::NoModifier);
        w.repaint();
        const double stepped = bench::secondsSince(t0);
        return std::make_pair(stepped, settle(w, pictures, before, t0));
    };
    for (int i = 0; i < kClickFolders; ++i)  // warm up, untimed
        step(true);

    PictureTimes times;
    size_t next = 0;
    for (auto _ : state) {
        const bool pictures = (next++ / kClickFolders) % 2 == 0;
        usePictures(s, pictures);
        const auto [stepped, picture] = step(pictures);
        times.add(pictures, stepped, picture, true);
    }
    usePictures(s, false);
    times.report(state, true, "too few steps");
}
BENCHMARK(BM_DataViewStepPictures)->Unit(benchmark::kMillisecond)->Iterations(kPictureRounds * kClickFolders);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
