// The Data view over a catalogue of 100,000 photos in 2,000 folders: loading
// the record source as a folder click does (root and a mid-sized folder),
// the record count with the move to the last record and back, the first
// screen of the grid (model reads of the first 30 rows, and a real paint of
// the grid), and Select All over the whole root.
//
// The grid must never read every row: BM_GridFirstPaint counts the rows
// SQLite hands out during one paint (rows_read) next to the set's size.
#include "benchsupport.h"

#include "catalogue/workdb.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/photomodel.h"
#include "mainwindow/query.h"
#include "platform/db.h"
#include "platform/recordset.h"
#include "platform/twips.h"

#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kPhotos = 100000;
constexpr int kFolders = 2000;
constexpr int kScreenRows = 30;

struct Setup : bench::GeneratedCatalogue {
    QString midFolder;     // a top-level folder of median subtree size
    int midFolderPhotos = 0;

    Setup() : GeneratedCatalogue(kPhotos, kFolders)
    {
        if (!ok)
            return;
        // The top-level folders by the photos of their subtrees; the median.
        db::Database d = catalogue::openWorkDb(workFile);
        db::Statement s = d.prepare(QStringLiteral(
            "SELECT substr(IDNo, 1, 4) AS code, count(*) FROM tblPhotoLinks"
            " WHERE substr(IDNo, 1, 4) <> '0000' GROUP BY code ORDER BY 2, 1"));
        std::vector<std::pair<QString, int>> tops;
        while (s.step())
            tops.emplace_back(s.value(0).toString(), s.value(1).toInt());
        if (tops.empty()) {
            qWarning("no folders generated");
            ok = false;
            return;
        }
        midFolder = tops[tops.size() / 2].first;
        midFolderPhotos = tops[tops.size() / 2].second;
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

std::unique_ptr<db::RecordSet> openSet()
{
    return std::make_unique<db::RecordSet>(catalogue::openWorkDb(setup().workFile));
}

// What a folder click does to the data control: the source for the folder
// (ActFolder pointed at it first), then the load.
void loadFolder(db::RecordSet &rs, const QString &folder)
{
    const BoundSql source = PrepareRecordSource(rs.connection(), folder, QueryCriteria());
    rs.setSource(source.sql, source.params);
}

QString folderOf(const benchmark::State &state) { return state.range(0) == 0 ? QString() : setup().midFolder; }

void label(benchmark::State &state, const db::RecordSet &rs)
{
    state.SetLabel(state.range(0) == 0 ? "root" : "mid-sized folder");
    state.counters["records"] = rs.recordCount();
}

// Counts the result rows SQLite produces on a connection while alive.
class RowCounter {
public:
    explicit RowCounter(sqlite3 *db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &RowCounter::onTrace, this);
    }
    ~RowCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    qint64 rows() const { return m_rows; }

private:
    static int onTrace(unsigned, void *self, void *, void *)
    {
        ++static_cast<RowCounter *>(self)->m_rows;
        return 0;
    }
    sqlite3 *m_db;
    qint64 m_rows = 0;
};

// ---------------------------------------------------------------------------

void BM_LoadRecordSource(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    const QString folder = folderOf(state);
    for (auto _ : state)
        loadFolder(*rs, folder);
    label(state, *rs);
}
BENCHMARK(BM_LoadRecordSource)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// RefreshRecordSource's own steps after the load: the count, to the last
// record and back to the first.
void BM_RecordCount(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    loadFolder(*rs, folderOf(state));
    for (auto _ : state) {
        rs->moveLast();
        rs->moveFirst();
        benchmark::DoNotOptimize(rs->recordCount());
        benchmark::DoNotOptimize(rs->current());
    }
    label(state, *rs);
}
BENCHMARK(BM_RecordCount)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The grid's model reading its first screen right after a load (nothing
// cached): 30 rows of seven cells.
void BM_FirstScreenModel(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    loadFolder(*rs, folderOf(state));
    mainwin::PhotoModel model(rs.get());
    for (auto _ : state) {
        state.PauseTiming();
        rs->requery();  // a fresh load: no cached rows
        state.ResumeTiming();
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < mainwin::PhotoModel::kColumnCount; ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
    label(state, *rs);
}
BENCHMARK(BM_FirstScreenModel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole folder click as the user sees it: load, count, first screen read.
void BM_FolderClickToFirstScreen(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    mainwin::PhotoModel model(rs.get());
    const QString folder = folderOf(state);
    for (auto _ : state) {
        loadFolder(*rs, folder);
        rs->moveLast();
        rs->moveFirst();
        for (int r = 0; r < kScreenRows; ++r)
            for (int c = 0; c < mainwin::PhotoModel::kColumnCount; ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
    }
    label(state, *rs);
}
BENCHMARK(BM_FolderClickToFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The real grid (offscreen) painting its first screen after a load, with
// the rows SQLite hands out for it.
void BM_GridFirstPaint(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    loadFolder(*rs, folderOf(state));
    QWidget panel;
    panel.resize(tw(12400), tw(9800));
    mainwin::DataGrid grid(&panel, rs.get());
    grid.setGridHeight(9615);
    panel.show();
    qint64 rowsRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rs->requery();
        state.ResumeTiming();
        RowCounter counter(rs->connection().handle());
        benchmark::DoNotOptimize(grid.TDBGrid1->viewport()->grab());
        rowsRead = counter.rows();
    }
    state.counters["rows_read"] = double(rowsRead);
    state.counters["rows_shown"] = grid.TDBGrid1->rowAt(grid.TDBGrid1->viewport()->height() - 1) + 1;
    label(state, *rs);
}
BENCHMARK(BM_GridFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Select All over the whole set: bookmarks only, no row is read.
void BM_SelectAll(benchmark::State &state)
{
    if (!setup().ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    auto rs = openSet();
    loadFolder(*rs, folderOf(state));
    mainwin::Selection selection;
    qint64 rowsRead = 0;
    for (auto _ : state) {
        selection.clear();
        RowCounter counter(rs->connection().handle());
        benchmark::DoNotOptimize(selection.SelectAll(*rs));
        rowsRead = counter.rows();
    }
    state.counters["rows_read"] = double(rowsRead);
    label(state, *rs);
}
BENCHMARK(BM_SelectAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
