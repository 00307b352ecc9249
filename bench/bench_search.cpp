// Find and Find Next over the root of a catalogue of 100,000 photos, as the
// main window's Search runs them (the record set over the work database),
// against the same two searches as bare SQL in the sqlite3 shell on the same
// catalogue file, measured in the same run.
//
// The shell runs once per measurement over a script that repeats the pair
// of statements; the time of a shell run over an empty script (start-up and
// opening the file) is taken off, so the anchor is the statements' own time.
// Each benchmark prints ours_ms and shell_ms (one Find + Find Next, the best
// pass of each) and ratio (the program's time over the shell's).
#include "benchsupport.h"

#include "catalogue/workdb.h"
#include "mainwindow/search.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr int kPhotos = 100000;

struct Setup {
    bench::GeneratedCatalogue cat{kPhotos, 0};
    std::unique_ptr<db::RecordSet> rs;
    QTemporaryDir scripts;

    Setup()
    {
        if (!cat.ok)
            qFatal("cannot generate the catalogue: %s", qPrintable(cat.message));
        rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb());
        rs->setSource(QStringLiteral("SELECT tblPhotos.* FROM tblPhotos"));
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// One Find and one Find Next; the PhotoIDs found (0: none).
std::pair<qint64, qint64> findPair(db::RecordSet &rs, const QString &field, const QString &value)
{
    const search::Criterion c = search::BuildCriterion(rs, field, value);
    const qint64 first = search::FindRecord(rs, c, search::Direction::First) ? rs.bookmark().key : 0;
    const qint64 next = search::FindRecord(rs, c, search::Direction::Next) ? rs.bookmark().key : 0;
    return {first, next};
}

// Wall time of one shell run over the script, in milliseconds.
double shellRunMs(const QString &shell, const QString &file, const QString &scriptFile)
{
    QProcess p;
    p.setStandardInputFile(scriptFile);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(shell, {QStringLiteral("-batch"), file});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

// The shell's time for one pass of the statements: best of five runs over
// `repeat` passes, less the best of five runs over no statement.
double shellMs(const QString &sql, int repeat)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return -1;
    Setup &s = setup();
    const QString scriptFile = s.scripts.filePath(QStringLiteral("search.sql"));
    const QString emptyFile = s.scripts.filePath(QStringLiteral("empty.sql"));
    QFile f(scriptFile);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    for (int i = 0; i < repeat; ++i)
        f.write(sql.toUtf8());
    f.close();
    QFile e(emptyFile);
    if (!e.open(QIODevice::WriteOnly))
        return -1;
    e.close();
    double best = 1e300, base = 1e300;
    for (int i = 0; i < 5; ++i) {
        const double ms = shellRunMs(shell, s.cat.catalogueFile, scriptFile);
        const double b = shellRunMs(shell, s.cat.catalogueFile, emptyFile);
        if (ms < 0 || b < 0)
            return -1;
        best = std::min(best, ms);
        base = std::min(base, b);
    }
    return std::max(best - base, 0.0) / repeat;
}

// The bare SQL of the pair: the first record that meets the condition, then
// the first after the record found.
QString pairSql(const QString &condition, qint64 first)
{
    return QStringLiteral("SELECT PhotoID FROM tblPhotos WHERE %1 ORDER BY PhotoID LIMIT 1;\n"
                          "SELECT PhotoID FROM tblPhotos WHERE %1 AND PhotoID > %2 ORDER BY PhotoID LIMIT 1;\n")
        .arg(condition)
        .arg(first);
}

void runPair(benchmark::State &state, const QString &field, const QString &value, const QString &condition,
             int repeat)
{
    Setup &s = setup();
    const auto found = findPair(*s.rs, field, value);
    // Like the shell's figure, the program's is its best pass: on a busy
    // machine the best pass is the one least disturbed.
    qint64 best = std::numeric_limits<qint64>::max();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(findPair(*s.rs, field, value));
        best = std::min(best, t.nsecsElapsed());
    }
    const double ours = double(best) / 1e6;
    const double shell = shellMs(pairSql(condition, found.first), repeat);
    if (shell < 0) {
        state.SkipWithError("the sqlite3 shell did not run (scripts/bench-deps.sh installs it)");
        return;
    }
    state.counters["found"] = double(found.first);
    state.counters["next"] = double(found.second);
    state.counters["ours_ms"] = ours;
    state.counters["shell_ms"] = shell;
    state.counters["ratio"] = shell > 0 ? ours / shell : 0;
}

// Half way through the set, then the rest without a match.
void BM_FindTitleMiddle(benchmark::State &state)
{
    runPair(state, QStringLiteral("Title"), QStringLiteral("photo 50000"),
            QStringLiteral("Title LIKE ") + bench::sqlText(QStringLiteral("%photo 50000%")), 20);
}
BENCHMARK(BM_FindTitleMiddle)->Unit(benchmark::kMillisecond);

// A tenth of the way, then nearly to the end.
void BM_FindTitleFarApart(benchmark::State &state)
{
    runPair(state, QStringLiteral("Title"), QStringLiteral("photo 9999"),
            QStringLiteral("Title LIKE ") + bench::sqlText(QStringLiteral("%photo 9999%")), 20);
}
BENCHMARK(BM_FindTitleFarApart)->Unit(benchmark::kMillisecond);

// A calendar day near the end, then the next photo of that day.
void BM_FindDayNearEnd(benchmark::State &state)
{
    Setup &s = setup();
    const QString day = s.rs->rowAt(kPhotos - 10).value(QStringLiteral("CreateDate")).toString().left(10);
    runPair(state, QStringLiteral("CreateDate"), day,
            QStringLiteral("substr(CreateDate, 1, 10) = ") + bench::sqlText(day), 20);
}
BENCHMARK(BM_FindDayNearEnd)->Unit(benchmark::kMillisecond);

// A PhotoID: the key.
void BM_FindPhotoID(benchmark::State &state)
{
    runPair(state, QStringLiteral("PhotoID"), QStringLiteral("99999"), QStringLiteral("PhotoID = 99999"), 20000);
}
BENCHMARK(BM_FindPhotoID)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
