// Folder Delete, Cut-Paste and Copy-Paste of a subtree of 100 folders
// holding 10,000 links, in the generated catalogue of 100,000 photos and
// 2,000 folders.  Each command is measured as the window runs it on the
// catalogue and the tree, and then with the reload that follows it in the
// window: the record set of the folder selected afterwards (the parent of
// a deleted folder, here the root with all photos; the pasted copy) loaded
// as a folder click loads it.
//
// Anchor, in the same iteration on the same catalogue: the sqlite3 shell
// running the very statements the command ran (caught as the engine ran
// them, values bound), on a connection set up as the program's, and then
// those of the reload too.  Counters: shell_ms and vs_shell for the
// command alone, reload_ms, with_reload_ms, shell_with_reload_ms and
// vs_shell_with_reload for the command with its reload.  The shell's
// times are less its start and the set-up of its connection (shell_start_ms,
// the fastest of three runs of the set-up alone).  Program and shell run
// on the same one processor.
#include "benchsupport.h"
#include "recordsourceclick.h"
#include "gencatalogue.h"

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/schema.h"
#include "catalogue/workdb.h"
#include "mainwindow/query.h"
#include "platform/db.h"
#include "platform/recordset.h"

#include <QFile>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kPhotos = 100000;
constexpr int kFolders = 2000;
constexpr int kSubtreeLinks = 10000;

QString seg(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

// The generated catalogue plus the measured subtree: a new top-level
// folder "Bench" with 9 sub-folders of 10 sub-folders each (100 folders,
// and an "!UNORGANIZED" row for each of the 10 with sub-folders).  9,000
// photos get one link into it, 1,000 of them a second one, each beside
// its link elsewhere.
struct Setup {
    bench::GeneratedCatalogue catalogue{kPhotos, kFolders};
    QByteArray pristine;
    QString benchCode;
    QString targetCode = QStringLiteral("0002");
    bool ok = false;
    QString message;

    Setup()
    {
        if (!catalogue.ok) {
            message = catalogue.message;
            return;
        }
        try {
            db::Database d(gMainDb);
            db::Transaction t(d);
            const int top = d.scalar(QStringLiteral("SELECT Max(IDNo) FROM tblLevel1")).toString().toInt() + 1;
            benchCode = seg(top);
            std::vector<QString> codes{benchCode};
            auto folder = [&](const QString &code, const QString &name) {
                d.execute(QStringLiteral("INSERT INTO ") + catalogue::levelTable(CodeDepth(code))
                              + QStringLiteral(" (IDNo, FolderName) VALUES (?, ?)"),
                          {code, name});
            };
            folder(benchCode, QStringLiteral("Bench"));
            folder(benchCode + QStringLiteral("0000"), kUnorganizedName);
            for (int i = 1; i <= 9; ++i) {
                const QString c = benchCode + seg(i);
                folder(c, QStringLiteral("Part %1").arg(i));
                folder(c + QStringLiteral("0000"), kUnorganizedName);
                codes.push_back(c);
                for (int j = 1; j <= 10; ++j) {
                    folder(c + seg(j), QStringLiteral("Day %1").arg(j));
                    codes.push_back(c + seg(j));
                }
            }
            db::Statement link = d.prepare(QStringLiteral("INSERT OR IGNORE INTO tblPhotoLinks (IDNo, PhotoID) VALUES (?, ?)"));
            int links = 0;
            for (int id = 1; links < kSubtreeLinks; ++id) {
                link.bind(1, LinkCode(codes[size_t(id) % codes.size()])).bind(2, id);
                link.run();
                link.reset();
                ++links;
                if (id <= kSubtreeLinks / 10) {
                    link.bind(1, LinkCode(codes[size_t(id * 7 + 3) % codes.size()])).bind(2, id);
                    link.run();
                    link.reset();
                    ++links;
                }
            }
            t.commit();
        } catch (const db::Error &e) {
            message = e.message();
            return;
        }
        pristine = readAll(gMainDb);
        ok = !pristine.isEmpty();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void restore() const
    {
        QFile f(gMainDb);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(pristine);
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

// ---- the runs

enum class Command { Delete, CutPaste, CopyPaste };

void runCommand(benchmark::State &state, Command command)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError(s.message.toUtf8().constData());
        return;
    }
    const bench::PinnedToOneCpu pinned;
    bench::sqlcapture::watch();
    QTreeWidget view;
    FolderTree tree(&view);
    double ours = 0, reloads = 0, shell = 0, shellWithReload = 0;
    qint64 statements = 0;
    const QString connection = bench::workConnectionScript(s.catalogue.catalogueFile);
    const double start = bench::shellSeconds(s.catalogue.workFile, connection);
    if (start < 0) {
        state.SkipWithError("the sqlite3 shell is missing or failed (scripts/bench-deps.sh)");
        return;
    }
    for (auto _ : state) {
        s.restore();
        LoadFolderTree(tree);
        QStringList commandSql, reloadSql;
        {
            db::Database d = catalogue::openWorkDb();
            db::RecordSet rs{catalogue::openWorkDb()};  // the window's record set
            FolderTree::Node node = bench::folderNode(tree, s.benchCode);
            FolderTree::Node target = bench::folderNode(tree, s.targetCode);
            QString shownCode;  // the folder shown afterwards
            bench::sqlcapture::start();
            auto t0 = std::chrono::steady_clock::now();
            switch (command) {
            case Command::Delete:
                shownCode = tree.tag(tree.parent(node));
                DeleteFolder(d, tree, node);
                break;
            case Command::CutPaste: shownCode = tree.tag(PasteFolder(d, tree, target, node, true).node); break;
            case Command::CopyPaste: shownCode = tree.tag(PasteFolder(d, tree, target, node, false).node); break;
            }
            const double t = bench::secondsSince(t0);
            commandSql = bench::sqlcapture::stop();
            state.SetIterationTime(t);
            ours += t;
            bench::sqlcapture::start();
            t0 = std::chrono::steady_clock::now();
            bench::loadFolderRecords(rs, shownCode);
            reloads += bench::secondsSince(t0);
            reloadSql = bench::sqlcapture::stop();
        }
        statements += commandSql.size();
        // The shell on the catalogue as it was before the command.
        state.PauseTiming();
        s.restore();
        const double a = bench::shellSeconds(s.catalogue.workFile, connection + bench::sqlcapture::script(commandSql), 1);
        s.restore();
        const double b = bench::shellSeconds(s.catalogue.workFile,
                                             connection + bench::sqlcapture::script(commandSql + reloadSql), 1);
        state.ResumeTiming();
        if (a < 0 || b < 0) {
            state.SkipWithError("the sqlite3 shell is missing or failed (scripts/bench-deps.sh)");
            break;
        }
        shell += std::max(0.0, a - start);
        shellWithReload += std::max(0.0, b - start);
    }
    s.restore();
    const double n = double(state.iterations());
    state.counters["statements"] = double(statements) / n;
    state.counters["shell_start_ms"] = 1000 * start;
    state.counters["shell_ms"] = 1000 * shell / n;
    state.counters["vs_shell"] = shell > 0 ? ours / shell : 0;
    state.counters["reload_ms"] = 1000 * reloads / n;
    state.counters["with_reload_ms"] = 1000 * (ours + reloads) / n;
    state.counters["shell_with_reload_ms"] = 1000 * shellWithReload / n;
    state.counters["vs_shell_with_reload"] = shellWithReload > 0 ? (ours + reloads) / shellWithReload : 0;
}

void BM_FolderDelete(benchmark::State &state) { runCommand(state, Command::Delete); }
void BM_FolderCutPaste(benchmark::State &state) { runCommand(state, Command::CutPaste); }
void BM_FolderCopyPaste(benchmark::State &state) { runCommand(state, Command::CopyPaste); }

}  // namespace

BENCHMARK(BM_FolderDelete)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCutPaste)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCopyPaste)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
