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
// last and the first record and the read of the current record.  The shell
// runs, once over all the clicks, exactly these statements: BEGIN, the
// UPDATE of ActFolder, the keys' SELECT, the current record's SELECT,
// COMMIT.  Printed: the median time of one click (median_ms), the shell's
// time of one click (anchor_ms) and their ratio; and the same with the
// shell given the program's page cache setting for the catalogue
// (anchor_cache_ms, ratio_cache).
//
// The window's click: 16 folders clicked in turn; the shell runs the
// caught statements of one round over them 8 times on a connection set up
// as the program's.  Printed: median_ms, anchor_ms (the shell's time of
// one click), ratio, and the statements a click runs.
#include "benchsupport.h"
#include "recordsourceclick.h"

#include "catalogue/FolderTree.h"
#include "catalogue/workdb.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/query.h"
#include "platform/db.h"
#include "platform/media.h"
#include "platform/recordset.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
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

    Setup() : GeneratedCatalogue(kPhotos, kFolders)
    {
        if (!ok)
            return;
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

// The same statements for the shell, `rounds` times over every folder.
QString shellScript(const Setup &s, int rounds, bool sameCache)
{
    QString sql = QStringLiteral("ATTACH %1 AS cat;\nPRAGMA main.synchronous = OFF;\nPRAGMA main.journal_mode = MEMORY;\n"
                                 "CREATE TEMP VIEW qryPhotos AS %2;\n")
                      .arg(bench::sqlText(s.catalogueFile), catalogue::qryPhotosSql());
    if (sameCache)
        sql += QStringLiteral("PRAGMA cat.cache_size = -32768;\n");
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
    db::RecordSet rs{catalogue::openWorkDb(s.workFile)};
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
    const double shell = bench::shellSeconds(s.workFile, shellScript(s, rounds, false));
    const double shellSameCache = bench::shellSeconds(s.workFile, shellScript(s, rounds, true));
    if (shell < 0 || shellSameCache < 0) {
        state.SkipWithError("the sqlite3 shell is missing (scripts/bench-deps.sh)");
        return;
    }
    const double median = bench::median(samples);
    const double anchor = shell / double(rounds * s.folders.size());
    state.counters["photos_per_folder"] = double(photos) / double(samples.size());
    state.counters["median_ms"] = median * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["ratio"] = median / anchor;
    // The shell given the program's page cache setting as well.
    const double sameCache = shellSameCache / double(rounds * s.folders.size());
    state.counters["anchor_cache_ms"] = sameCache * 1e3;
    state.counters["ratio_cache"] = median / sameCache;
}
BENCHMARK(BM_FolderClickVsShell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------------------
// The click in the window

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

void BM_WindowFolderClickVsShell(benchmark::State &state)
{
    const bench::PinnedToOneCpu pinned;  // the shell runs on the same processor
    Setup *const ready = setupOrSkip(state);
    if (!ready)
        return;
    const Setup &s = *ready;
    frmMain &w = *window();
    if (!bench::isExposed(w)) {
        state.SkipWithError("the window is not exposed");
        return;
    }
    std::vector<FolderTree::Node> nodes;
    for (const Folder &f : s.folders)
        if (FolderTree::Node n = bench::folderNode(*w.folderTree, f.code))
            nodes.push_back(n);
    if (nodes.size() < 2) {
        state.SkipWithError("the folders are not in the tree");
        return;
    }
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

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
