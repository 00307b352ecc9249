// Reading stored dates: 10,000 texts "yyyy-MM-dd HH:mm:ss" over 33 years
// read as moments by db::fromDbDate, against the C library's own reading of
// the same texts (split, then mktime) in the same run.  Once with TZ unset
// (the system's zone) and once with TZ naming a zone with summer time.
//
// The anchor reads the same zone under the same conditions as the program.
// With TZ unset, mktime looks at the status of /etc/localtime on every call
// (a system call a date), where fromDbDate looks at the zone at most once a
// second; so the anchor runs with TZ naming that very file
// (":/etc/localtime"), which the C library then reads once, as it does for a
// named zone.  The anchor with TZ unset is still run in the same iterations
// and printed apart (anchor_unset_us_per_date, ratio_unset).
//
// Counters: us_per_date (median over the iterations), anchor_us_per_date,
// ratio (ours / the C library's: the figure to go by), and differ: how many
// of the dates the two read as different moments (those in an hour the clock
// skips or repeats, which mktime reads its own way).
#include "benchsupport.h"

#include "platform/db.h"

#include <QDateTime>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <time.h>
#include <vector>

namespace {

constexpr int kDates = 10000;

const std::vector<QVariant> &storedDates()
{
    static const std::vector<QVariant> dates = [] {
        std::vector<QVariant> out;
        const QDateTime start(QDate(1990, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < kDates; ++i)
            out.emplace_back(start.addSecs(qint64(i) * 104729).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return out;
    }();
    return dates;
}

// The C library's reading of a stored date.
qint64 cLibraryReads(const QVariant &stored)
{
    QDate date;
    QTime time;
    if (!db::splitDbDate(stored.toString(), &date, &time))
        return -1;
    std::tm tm{};
    tm.tm_year = date.year() - 1900;
    tm.tm_mon = date.month() - 1;
    tm.tm_mday = date.day();
    tm.tm_hour = time.hour();
    tm.tm_min = time.minute();
    tm.tm_sec = time.second();
    tm.tm_isdst = -1;
    return qint64(std::mktime(&tm));
}

// Sets TZ to zone (unsets it for nullptr) and lets the C library see it.
void useZone(const char *zone)
{
    zone ? qputenv("TZ", zone) : qunsetenv("TZ");
    tzset();
}

// The seconds per date of the C library's reading of every date.
double anchorSeconds(const std::vector<QVariant> &dates, qint64 &sum)
{
    const auto from = std::chrono::steady_clock::now();
    for (const QVariant &d : dates)
        sum -= cLibraryReads(d);
    return bench::secondsSince(from) / kDates;
}

// The zone file the C library reads when TZ is unset, named in TZ.
constexpr const char *kSystemZoneNamed = ":/etc/localtime";

void BM_ReadDates(benchmark::State &state, const char *zone)
{
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray oldZone = qgetenv("TZ");
    // The anchor's zone: the same one, named.
    const char *anchorZone = zone ? zone : kSystemZoneNamed;
    const std::vector<QVariant> &dates = storedDates();
    std::vector<double> ours;
    std::vector<double> anchor;
    std::vector<double> anchorUnset;  // with TZ unset, as the program
    int differ = 0;
    for (const QVariant &d : dates) {
        useZone(zone);
        const qint64 program = db::fromDbDate(d).toSecsSinceEpoch();
        useZone(anchorZone);
        differ += program != cLibraryReads(d);
    }
    for (auto _ : state) {
        qint64 sum = 0;
        useZone(zone);
        const auto from = std::chrono::steady_clock::now();
        for (const QVariant &d : dates)
            sum += db::fromDbDate(d).toSecsSinceEpoch();
        ours.push_back(bench::secondsSince(from) / kDates);
        useZone(anchorZone);
        anchor.push_back(anchorSeconds(dates, sum));
        if (!zone) {
            useZone(nullptr);
            anchorUnset.push_back(anchorSeconds(dates, sum));
        }
        benchmark::DoNotOptimize(sum);
    }
    hadZone ? qputenv("TZ", oldZone) : qunsetenv("TZ");
    tzset();
    const double median = bench::median(ours);
    const double anchorMedian = bench::median(anchor);
    state.counters["us_per_date"] = median * 1e6;
    state.counters["anchor_us_per_date"] = anchorMedian * 1e6;
    state.counters["ratio"] = median / anchorMedian;
    state.counters["differ"] = double(differ);
    if (!anchorUnset.empty()) {
        const double unsetMedian = bench::median(anchorUnset);
        state.counters["anchor_unset_us_per_date"] = unsetMedian * 1e6;
        state.counters["ratio_unset"] = median / unsetMedian;
    }
}
BENCHMARK_CAPTURE(BM_ReadDates, system_zone, nullptr)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_ReadDates, tz_berlin, "Europe/Berlin")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
