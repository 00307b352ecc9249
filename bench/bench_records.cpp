// Record organisation on a catalogue of 100,000 photos: copy-paste,
// cut-paste, remove from folder and delete of 5,000 selected records (the
// catalogue work of each command, file deletion aside; each opens the work
// database as the command does).  Each is compared in the same run with its
// anchor: the same row changes written as bare per-photo statements
// (prepared once, one transaction, on a connection already open), the
// least a per-record loop could cost.  The counter vs_anchor is the
// command's time divided by the anchor's; the goal is under 0.5 s each.
#include "benchsupport.h"

#include "catalogue/foldercodes.h"
#include "catalogue/workdb.h"
#include "mainwindow/recordclipboard.h"
#include "platform/db.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int kCataloguePhotos = 100000;
constexpr int kSelected = 5000;

// Folder A with its sub-folder A1 (where the selected photos are) and an
// unrelated folder B; their segments lie above the generated folders'.
const QString kA = QStringLiteral("0900");
const QString kA1 = QStringLiteral("09000001");
const QString kB = QStringLiteral("0901");

struct Setup : bench::GeneratedCatalogue {
    db::Database work;  // for restoring and for the anchors
    QList<qint64> ids;  // every 20th photo

    Setup() : GeneratedCatalogue(kCataloguePhotos, 1000)
    {
        if (!ok)
            return;
        for (qint64 id = 20; id <= kCataloguePhotos; id += 20)
            ids << id;
        work = catalogue::openWorkDb();
        work.exec(QStringLiteral("CREATE TEMP TABLE Selected (PhotoID INTEGER PRIMARY KEY)"));
        {
            db::Transaction t(work);
            db::Statement st = work.prepare(QStringLiteral("INSERT INTO Selected VALUES (?)"));
            for (qint64 id : ids) {
                st.bind(1, id);
                st.run();
                st.reset();
            }
            work.execute(QStringLiteral("UPDATE tblPhotoLinks SET IDNo = ? WHERE PhotoID IN temp.Selected"),
                         {LinkCode(kA1)});
            t.commit();
        }
        work.exec(QStringLiteral(
            "CREATE TEMP TABLE SavedPhotos AS SELECT * FROM tblPhotos WHERE PhotoID IN temp.Selected;"
            "CREATE TEMP TABLE SavedLinks AS SELECT * FROM tblPhotoLinks WHERE PhotoID IN temp.Selected;"));
    }

    // Puts the selected photos back in A1 alone, as they were.
    void restore()
    {
        db::Transaction t(work);
        work.exec(QStringLiteral(
            "DELETE FROM tblPhotoLinks WHERE PhotoID IN temp.Selected;"
            "INSERT OR IGNORE INTO tblPhotos SELECT * FROM temp.SavedPhotos;"
            "INSERT INTO tblPhotoLinks SELECT * FROM temp.SavedLinks;"
            "DELETE FROM ActPhotoLinks;"));
        t.commit();
    }

    // The anchor: for each photo the given statements, bound with
    // (link code, PhotoID) pairs from `codes` in turn, or PhotoID alone.
    void perPhoto(const QList<QPair<QString, QString>> &statements)
    {
        db::Transaction t(work);
        std::vector<db::Statement> prepared;
        for (const auto &s : statements)
            prepared.push_back(work.prepare(s.first));
        for (qint64 id : ids) {
            for (size_t k = 0; k < prepared.size(); ++k) {
                db::Statement &st = prepared[k];
                const QString &code = statements[int(k)].second;
                if (code.isEmpty()) {
                    st.bind(1, id);
                } else {
                    st.bind(1, code);
                    st.bind(2, id);
                }
                st.run();
                st.reset();
            }
        }
        t.commit();
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Runs the command and its anchor once per iteration, restoring the
// catalogue after each.
void compare(benchmark::State &state, const std::function<void()> &command, const std::function<void()> &anchor)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    double ours = 0, base = 0;
    for (auto _ : state) {
        s.restore();
        auto t0 = std::chrono::steady_clock::now();
        command();
        const double t = seconds(t0);
        state.SetIterationTime(t);
        ours += t;
        s.restore();
        t0 = std::chrono::steady_clock::now();
        anchor();
        base += seconds(t0);
    }
    s.restore();
    state.counters["vs_anchor"] = base > 0 ? ours / base : 0;
    state.counters["anchor_ms"] = benchmark::Counter(base * 1000 / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kSelected);
}

void BM_CopyPaste(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::FillRecordClipboard(work, LinkCode(kA1), s.ids);
            mainwin::PasteRecordClipboard(work, mainwin::PlanRecordPaste(false, {kB, false, false, false}));
        },
        [&] { s.perPhoto({{QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"), LinkCode(kB)}}); });
}

void BM_CutPaste(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::FillRecordClipboard(work, LinkCode(kA1), s.ids);
            mainwin::PasteRecordClipboard(work, mainwin::PlanRecordPaste(true, {kB, false, false, false}));
        },
        [&] {
            s.perPhoto({{QStringLiteral("DELETE FROM tblPhotoLinks WHERE IDNo = ? AND PhotoID = ?"), LinkCode(kA1)},
                        {QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"), LinkCode(kB)}});
        });
}

void BM_RemoveFromFolder(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::RemovePhotosFromFolder(work, kA1, kA, s.ids);
        },
        [&] {
            s.perPhoto({{QStringLiteral("DELETE FROM tblPhotoLinks WHERE IDNo = ? AND PhotoID = ?"), LinkCode(kA1)},
                        {QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"), LinkCode(kA)}});
        });
}

void BM_DeleteRecords(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::DeletePhotoRows(work, s.ids);
        },
        [&] {
            s.perPhoto({{QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID = ?"), QString()},
                        {QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID = ?"), QString()}});
        });
}

}  // namespace

BENCHMARK(BM_CopyPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CutPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_RemoveFromFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DeleteRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Core);
}
