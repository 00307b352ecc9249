// The current record set over a catalogue of 100,000 photos: opening the
// keyset, moving to the last record, reading the rows around a position (as
// the grid does), and a search over the whole set.
#include "catalogue/schema.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPhotos = 100000;
const QString kAll = QStringLiteral("SELECT tblPhotos.* FROM tblPhotos");

struct BigCatalogue {
    QTemporaryDir dir;
    QString file;

    BigCatalogue()
    {
        file = dir.filePath(QStringLiteral("Photos.mdb"));
        db::Database d(file, db::Database::ReadWriteCreate);
        catalogue::createCatalogueSchema(d);
        db::Transaction t(d);
        db::Statement ins = d.prepare(QStringLiteral("INSERT INTO tblPhotos VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= kPhotos; ++id) {
            const QString date = QStringLiteral("2003-%1-%2 12:00:00")
                                     .arg(1 + id % 12, 2, 10, QLatin1Char('0'))
                                     .arg(1 + id % 28, 2, 10, QLatin1Char('0'));
            ins.bindAll({id, id % 5 ? QStringLiteral("jpg") : QStringLiteral("bmp"),
                         QStringLiteral("Photo number %1").arg(id), date, QStringLiteral("Ann"),
                         QStringLiteral("A description of photo %1 with some words in it").arg(id), date});
            ins.run();
            ins.reset();
        }
        t.commit();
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
        rs.setSource(kAll + QStringLiteral(" WHERE ImageType = ?"), {QStringLiteral("jpg")});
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

BENCHMARK_MAIN();
