// The current record set over a catalogue of 100,000 photos: opening the
// keyset, moving to the last record, reading the rows around a position (as
// the grid does), and a search over the whole set.
#include "benchsupport.h"
#include "gencatalogue.h"

#include "platform/db.h"
#include "platform/recordset.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPhotos = 100000;
const QString kAll = QStringLiteral("SELECT tblPhotos.* FROM tblPhotos");

// A generated catalogue of kPhotos photos, all linked to the root.
struct BigCatalogue {
    QTemporaryDir dir;
    QString file;

    BigCatalogue()
    {
        const QString folder = dir.filePath(QStringLiteral("Database"));
        file = QDir(folder).filePath(QStringLiteral("Photos.mdb"));
        QString message;
        if (!bench::makeCatalogue(folder, kPhotos, 0, &message))
            qFatal("cannot generate the catalogue: %s", qPrintable(message));
    }
};

BigCatalogue &catalogueFile()
{
    static BigCatalogue c;
    return c;
}

std::unique_ptr<db::RecordSet> openSet()
{
    auto rs = std::make_unique<db::RecordSet>(db::Database(catalogueFile().file));
    rs->setSource(kAll);
    return rs;
}

void BM_OpenKeyset(benchmark::State &state)
{
    db::RecordSet rs{db::Database(catalogueFile().file)};
    for (auto _ : state) {
        rs.setSource(kAll);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.counters["records"] = rs.recordCount();
}
BENCHMARK(BM_OpenKeyset)->Unit(benchmark::kMillisecond);

void BM_OpenKeysetFiltered(benchmark::State &state)
{
    db::RecordSet rs{db::Database(catalogueFile().file)};
    for (auto _ : state) {
        // Every maker but one: most of the set.
        rs.setSource(kAll + QStringLiteral(" WHERE MadeBy <> ?"), {QStringLiteral("Holiday")});
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.counters["records"] = rs.recordCount();
}
BENCHMARK(BM_OpenKeysetFiltered)->Unit(benchmark::kMillisecond);

void BM_MoveLastAndRead(benchmark::State &state)
{
    auto rs = openSet();
    for (auto _ : state) {
        rs->moveFirst();
        rs->moveLast();
        benchmark::DoNotOptimize(rs->value(QStringLiteral("Title")));
    }
}
BENCHMARK(BM_MoveLastAndRead)->Unit(benchmark::kMicrosecond);

void BM_Read30AroundRandomPosition(benchmark::State &state)
{
    auto rs = openSet();
    auto *rng = QRandomGenerator::global();
    for (auto _ : state) {
        const int p = int(rng->bounded(rs->recordCount() - 30));
        (void)rs->setAbsolutePosition(p + 15);
        for (int i = p; i < p + 30; ++i)
            benchmark::DoNotOptimize(rs->rowAt(i).value(2));
    }
}
BENCHMARK(BM_Read30AroundRandomPosition)->Unit(benchmark::kMicrosecond);

void BM_FindLastOverWholeSet(benchmark::State &state)
{
    auto rs = openSet();
    for (auto _ : state) {
        rs->moveFirst();
        // The first record is the last to meet this: the whole set is read.
        rs->findLast([](const db::Row &r) { return r.value(0).toLongLong() == 1; });
        benchmark::DoNotOptimize(rs->absolutePosition());
    }
}
BENCHMARK(BM_FindLastOverWholeSet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
