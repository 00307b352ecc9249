// Loading the folder tree from a generated catalogue.
#include "benchsupport.h"
#include "gencatalogue.h"

#include "catalogue/FolderTree.h"
#include "catalogue/globals.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// One generated catalogue (with its work database) per size, kept for the run.
bench::GeneratedCatalogue &catalogueWith(int folders)
{
    static std::map<int, std::unique_ptr<bench::GeneratedCatalogue>> made;
    auto &c = made[folders];
    if (!c)
        c = std::make_unique<bench::GeneratedCatalogue>(1000, folders);
    // The work database of this size is the current one.
    gTmpDb = c->workFile;
    return *c;
}

// LoadFolderTree as the main window runs it: work database opened, every
// level read, nodes added, root selected.
void BM_LoadFolderTree(benchmark::State &state)
{
    bench::GeneratedCatalogue &c = catalogueWith(int(state.range(0)));
    if (!c.ok) {
        state.SkipWithError(c.message.toUtf8().constData());
        return;
    }
    QTreeWidget view;
    FolderTree tree(&view);
    for (auto _ : state) {
        LoadFolderTree(tree);
        benchmark::DoNotOptimize(tree.count());
    }
    state.counters["nodes"] = tree.count();
}
BENCHMARK(BM_LoadFolderTree)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same into a window that is shown and laid out, with the whole tree
// expanded afterwards.
void BM_LoadFolderTreeShownExpanded(benchmark::State &state)
{
    bench::GeneratedCatalogue &c = catalogueWith(int(state.range(0)));
    if (!c.ok) {
        state.SkipWithError(c.message.toUtf8().constData());
        return;
    }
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
    bench::GeneratedCatalogue &c = catalogueWith(5000);
    if (!c.ok) {
        state.SkipWithError(c.message.toUtf8().constData());
        return;
    }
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
