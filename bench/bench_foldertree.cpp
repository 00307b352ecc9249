// Loading the folder tree from a generated catalogue.
#include "benchsupport.h"
#include "gencatalogue.h"

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <vector>
#include <memory>

namespace {

// One generated catalogue (with its work database) per size, kept for the
// run.  When it cannot be made, the benchmark is marked as skipped and
// nullptr comes back.
bench::GeneratedCatalogue *catalogueWith(benchmark::State &state, int folders)
{
    static std::map<int, std::unique_ptr<bench::GeneratedCatalogue>> made;
    auto &c = made[folders];
    if (!c)
        c = std::make_unique<bench::GeneratedCatalogue>(1000, folders);
    if (!c->ok) {
        state.SkipWithError(c->message.toUtf8().constData());
        return nullptr;
    }
    // The work database of this size is the current one.
    gTmpDb = c->workFile;
    return c.get();
}

// LoadFolderTree as the main window runs it: work database opened, every
// level read, nodes added, root selected.
void BM_LoadFolderTree(benchmark::State &state)
{
    if (!catalogueWith(state, int(state.range(0))))
        return;
    QTreeWidget view;
    FolderTree tree(&view);
    for (auto _ : state) {
        LoadFolderTree(tree);
        benchmark::DoNotOptimize(tree.count());
    }
    state.counters["nodes"] = tree.count();
}
BENCHMARK(BM_LoadFolderTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The 5,000-folder tree against its anchor: the sqlite3 shell running the
// bare SELECT of every level table, ordered by FolderName COLLATE NOCASE, on
// the same catalogue file.  The tree is loaded as at start-up: into an empty
// tree, with the work database opened.  Printed: the median load (median_ms), the
// shell's time of one pass over the ten tables (anchor_ms) and their ratio.
// Both run on the same processor.
void BM_LoadFolderTreeVsShell(benchmark::State &state)
{
    const bench::PinnedToOneCpu pinned;
    const bench::GeneratedCatalogue *c = catalogueWith(state, 5000);
    if (!c)
        return;
    QTreeWidget view;
    FolderTree tree(&view);
    std::vector<double> samples;
    for (auto _ : state) {
        // Into an empty tree, as at start-up: the removal of the last
        // load's nodes is not timed.
        tree.clear();
        const auto t0 = std::chrono::steady_clock::now();
        LoadFolderTree(tree);
        samples.push_back(bench::secondsSince(t0));
        benchmark::DoNotOptimize(tree.count());
    }
    constexpr int rounds = 20;
    QString sql;
    for (int r = 0; r < rounds; ++r)
        for (int level = 1; level <= 10; ++level)
            sql += QStringLiteral("SELECT IDNo, FolderName FROM tblLevel%1 ORDER BY FolderName COLLATE NOCASE;\n")
                       .arg(level);
    const double shell = bench::shellSeconds(c->catalogueFile, sql);
    if (shell < 0) {
        state.SkipWithError("the sqlite3 shell is missing (scripts/bench-deps.sh)");
        return;
    }
    const double median = bench::median(samples);
    const double anchor = shell / rounds;
    state.counters["nodes"] = tree.count();
    state.counters["median_ms"] = median * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["ratio"] = median / anchor;
}
BENCHMARK(BM_LoadFolderTreeVsShell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The part of the load that is the engine's: the ten level queries as the
// tree runs them (in table order: the tree sorts), every row read into texts.
void BM_FolderTreeQueriesOnly(benchmark::State &state)
{
    if (!catalogueWith(state, 5000))
        return;
    db::Database d = catalogue::openWorkDb();
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (int level = 1; level <= 10; ++level) {
            db::Statement st = d.prepare(LevelScanSql(level, false));
            while (st.step()) {
                benchmark::DoNotOptimize(st.text(0));
                benchmark::DoNotOptimize(st.text(1));
                ++rows;
            }
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FolderTreeQueriesOnly)->Unit(benchmark::kMillisecond);

// The same into a window that is shown and laid out, with the whole tree
// expanded afterwards.
void BM_LoadFolderTreeShownExpanded(benchmark::State &state)
{
    if (!catalogueWith(state, int(state.range(0))))
        return;
    QTreeWidget view;
    view.resize(300, 600);
    view.show();
    FolderTree tree(&view);
    for (auto _ : state) {
        LoadFolderTree(tree);
        view.expandAll();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(tree.count());
    }
    state.counters["nodes"] = tree.count();
}
BENCHMARK(BM_LoadFolderTreeShownExpanded)->Arg(5000)->Unit(benchmark::kMillisecond);

// Index look-ups after a removal (the collection closes the gap lazily).
void BM_IndexAfterRemove(benchmark::State &state)
{
    if (!catalogueWith(state, 5000))
        return;
    QTreeWidget view;
    FolderTree tree(&view);
    LoadFolderTree(tree);
    for (auto _ : state) {
        state.PauseTiming();
        LoadFolderTree(tree);
        state.ResumeTiming();
        tree.remove(tree.item(2));
        benchmark::DoNotOptimize(tree.index(tree.item(tree.count())));
    }
}
BENCHMARK(BM_IndexAfterRemove)->Unit(benchmark::kMicrosecond);

// The generator itself, at the size later benchmarks use.
void BM_GenerateCatalogue(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        QString message;
        if (!bench::makeCatalogue(QDir(dir.path()).filePath(QStringLiteral("Database")), int(state.range(0)),
                                  int(state.range(1)), &message)) {
            state.SkipWithError(message.toUtf8().constData());
            return;
        }
    }
}
BENCHMARK(BM_GenerateCatalogue)->Args({100000, 2000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
