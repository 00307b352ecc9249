// Record organisation on a catalogue of 100,000 photos: copy-paste,
// cut-paste, remove from folder and delete of 5,000 selected records (the
// catalogue work of each command; each opens the work database as the
// command does; the delete also writes its journal and looks for the
// records before deleting files, of which there are none here).  Each is compared in the same run with its
// anchor: the same row changes written as bare per-photo statements
// (prepared once, one transaction, on a connection already open), the
// least a per-record loop could cost.  The counter vs_anchor is the
// command's time divided by the anchor's; the goal is under 0.5 s each.
//
// BM_Window* run the whole command in the main window as the user does it
// (5,000 rows selected with Select All, the menu handler, the reload of the
// folder shown afterwards); their anchor is the folder click that loads the
// 5,000 photos they work on.
#include "benchsupport.h"

#include "catalogue/foldercodes.h"
#include "catalogue/workdb.h"
#include "mainwindow/recordclipboard.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/frmMain.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"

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
    SeenFolder a1, a1Subtree, b;  // the folders as a tree would show them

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
        // The three folders as rows, so that the window's tree shows them.
        work.exec(QStringLiteral("INSERT INTO tblLevel1 (IDNo, FolderName) VALUES ('0900', 'A'), ('0901', 'B');"
                                 "INSERT INTO tblLevel2 (IDNo, FolderName) VALUES ('09000000', '!UNORGANIZED'),"
                                 " ('09000001', 'A1');"));
        a1 = ReadFolder(work, kA1);
        a1Subtree = ReadFolder(work, kA1, true);
        b = ReadFolder(work, kB);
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

// The command's time against its anchor's, and the photos it handled.
void report(benchmark::State &state, double ours, double base)
{
    state.counters["vs_anchor"] = base > 0 ? ours / base : 0;
    state.counters["anchor_ms"] = benchmark::Counter(base * 1000 / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kSelected);
}

// The anchor statements of a link made or taken away, one photo at a time.
const QString kLinkPhoto = QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)");
const QString kUnlinkPhoto = QStringLiteral("DELETE FROM tblPhotoLinks WHERE IDNo = ? AND PhotoID = ?");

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
        const double t = bench::secondsSince(t0);
        state.SetIterationTime(t);
        ours += t;
        s.restore();
        t0 = std::chrono::steady_clock::now();
        anchor();
        base += bench::secondsSince(t0);
    }
    s.restore();
    report(state, ours, base);
}

void BM_CopyPaste(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::FillRecordClipboard(work, LinkCode(kA1), s.ids);
            mainwin::PasteRecordClipboard(work, mainwin::PlanRecordPaste(false, {kB, false, false, false}), {s.b});
        },
        [&] { s.perPhoto({{kLinkPhoto, LinkCode(kB)}}); });
}

void BM_CutPaste(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::FillRecordClipboard(work, LinkCode(kA1), s.ids);
            mainwin::PasteRecordClipboard(work, mainwin::PlanRecordPaste(true, {kB, false, false, false}),
                                          {s.b, s.a1});
        },
        [&] {
            s.perPhoto({{kUnlinkPhoto, LinkCode(kA1)}, {kLinkPhoto, LinkCode(kB)}});
        });
}

void BM_RemoveFromFolder(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::RemovePhotosFromFolder(work, s.a1Subtree, s.ids);
        },
        [&] {
            s.perPhoto({{kUnlinkPhoto, LinkCode(kA1)}, {kLinkPhoto, LinkCode(kA)}});
        });
}

void BM_DeleteRecords(benchmark::State &state)
{
    Setup &s = setup();
    compare(
        state,
        [&] {
            db::Database work = catalogue::openWorkDb();
            mainwin::DeletePhotos(work, s.ids);
        },
        [&] {
            s.perPhoto({{QStringLiteral("DELETE FROM tblPhotoLinks WHERE PhotoID = ?"), QString()},
                        {QStringLiteral("DELETE FROM tblPhotos WHERE PhotoID = ?"), QString()}});
        });
}

// The main window over the catalogue, made once (its end throws the work
// database away).
frmMain &window()
{
    static frmMain *w = [] {
        auto *m = new frmMain;
        m->resize(1024, 768);
        return m;
    }();
    return *w;
}

FolderTree::Node folderNamed(frmMain &w, const QString &path)
{
    FolderTree::Node node = w.folderTree->root();
    for (const QString &name : path.split(QLatin1Char('/'))) {
        node = w.folderTree->child(node);
        while (node && w.folderTree->text(node) != name)
            node = w.folderTree->next(node);
    }
    return node;
}

void click(frmMain &w, const QString &path)
{
    FolderTree::Node node = folderNamed(w, path);
    w.folderTree->select(node);
    w.tvTreeView_NodeClick(node);
}

// The anchor, timed just before the command: the click that loads A1.
void windowCompare(benchmark::State &state, const std::function<void(frmMain &)> &command)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("no catalogue");
        return;
    }
    frmMain &w = window();
    if (!folderNamed(w, QStringLiteral("A/A1")) || !folderNamed(w, QStringLiteral("B"))) {
        state.SkipWithError("folders not in the tree");
        return;
    }
    FakeMsgBox box;
    double ours = 0, base = 0;
    for (auto _ : state) {
        s.restore();
        click(w, QStringLiteral("B"));
        auto t0 = std::chrono::steady_clock::now();
        click(w, QStringLiteral("A/A1"));
        base += bench::secondsSince(t0);
        w.dataGrid->SelectAll();
        if (w.dataGrid->selection().count() != kSelected) {
            state.SkipWithError("A1 does not list the selected photos");
            return;
        }
        box.answer(vb::Yes);
        t0 = std::chrono::steady_clock::now();
        command(w);
        const double t = bench::secondsSince(t0);
        state.SetIterationTime(t);
        ours += t;
    }
    s.restore();
    report(state, ours, base);
}

void BM_WindowCutPaste(benchmark::State &state)
{
    windowCompare(
        state,
        [](frmMain &w) {
            w.RecordCut_Click();
            click(w, QStringLiteral("B"));
            w.RecordPaste_Click();
        });
}

void BM_WindowDelete(benchmark::State &state)
{
    windowCompare(state, [](frmMain &w) { w.RecordDel_Click(); });
}

}  // namespace

BENCHMARK(BM_CopyPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CutPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_RemoveFromFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_DeleteRecords)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WindowCutPaste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_WindowDelete)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
