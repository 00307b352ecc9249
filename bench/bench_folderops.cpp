// Folder Delete, Cut-Paste and Copy-Paste of a subtree of 100 folders
// holding 10,000 links, in the generated catalogue of 100,000 photos and
// 2,000 folders.  Each command is measured as the window runs it on the
// catalogue and the tree (the reload of the record set afterwards is not
// part of it).  Anchor, in the same iteration on the same catalogue: the
// same command done with the statements the subtree routines were first
// written with: one statement at a time, each committing on its own, a
// folder row deleted per statement, links matched with Like and moved
// through the ActPhotoLinks table.  The counter vs_statements is the ratio
// of the two times.
#include "benchsupport.h"
#include "gencatalogue.h"

#include "catalogue/FolderTree.h"
#include "catalogue/foldercodes.h"
#include "catalogue/foldersubtree.h"
#include "catalogue/globals.h"
#include "catalogue/schema.h"
#include "catalogue/workdb.h"
#include "platform/db.h"

#include <QFile>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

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

FolderTree::Node nodeOf(const FolderTree &tree, const QString &code)
{
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.tag(tree.item(i)) == code)
            return tree.item(i);
    return nullptr;
}

// ---- the anchor: one statement at a time, each committing on its own

QString likeSubtree(const QString &code) { return QStringLiteral(" WHERE IDNo Like '") + code + QStringLiteral("*'"); }

void statementRehome(db::Database &d, const QString &code)
{
    QString p = ParentCode(code);
    if (p.isEmpty())
        p = kUnorganizedSegment;
    d.exec(QStringLiteral("DELETE FROM ActPhotoLinks"));
    d.exec(QStringLiteral("INSERT INTO ActPhotoLinks SELECT tblPhotoLinks.* FROM tblPhotoLinks") + likeSubtree(code));
    d.execute(QStringLiteral("UPDATE OR IGNORE ActPhotoLinks SET IDNo = ?"), {LinkCode(p)});
    d.exec(QStringLiteral("DELETE FROM tblPhotoLinks") + likeSubtree(code));
    const QString n = QString::number(p.size());
    d.exec(QStringLiteral("INSERT INTO tblPhotoLinks SELECT ActPhotoLinks.IDNo, ActPhotoLinks.PhotoID "
                          "FROM ActPhotoLinks LEFT JOIN tblPhotoLinks ON (substr(ActPhotoLinks.IDNo, 1, %1) = "
                          "substr(tblPhotoLinks.IDNo, 1, %1)) AND (ActPhotoLinks.PhotoID = tblPhotoLinks.PhotoID) "
                          "WHERE tblPhotoLinks.IDNo is null")
               .arg(n));
}

void statementDeleteSubtree(db::Database &d, FolderTree &tree, FolderTree::Node node)
{
    for (FolderTree::Node c = tree.child(node) ? tree.lastSibling(tree.child(node)) : nullptr; c;) {
        FolderTree::Node prev = tree.previous(c);
        statementDeleteSubtree(d, tree, c);
        c = prev;
    }
    const QString code = tree.tag(node);
    tree.remove(node);
    d.execute(QStringLiteral("DELETE FROM ") + catalogue::levelTable(CodeDepth(code)) + QStringLiteral(" WHERE IDNo = ?"),
              {code});
}

void statementPaste(db::Database &d, FolderTree &tree, FolderTree::Node target, FolderTree::Node source, bool cut)
{
    FolderTree::Node n = CopyNodeSubtree(tree, target, source);
    tree.setTag(n, AddFolderRecord(d, NodeLevel(tree, n), tree.text(n), tree.tag(target)));
    AssignFolderCodes(d, tree, n);
    if (cut) {
        statementRehome(d, tree.tag(source));
        statementDeleteSubtree(d, tree, source);
    }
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
    QTreeWidget view;
    FolderTree tree(&view);
    double ours = 0, anchor = 0;
    auto prepared = [&] {
        s.restore();
        LoadFolderTree(tree);
        return catalogue::openWorkDb();
    };
    for (auto _ : state) {
        {
            db::Database d = prepared();
            FolderTree::Node node = nodeOf(tree, s.benchCode);
            FolderTree::Node target = nodeOf(tree, s.targetCode);
            const auto t0 = std::chrono::steady_clock::now();
            switch (command) {
            case Command::Delete: DeleteFolder(d, tree, node); break;
            case Command::CutPaste: PasteFolder(d, tree, target, node, true); break;
            case Command::CopyPaste: PasteFolder(d, tree, target, node, false); break;
            }
            const double t = bench::secondsSince(t0);
            state.SetIterationTime(t);
            ours += t;
        }
        {
            db::Database d = prepared();
            FolderTree::Node node = nodeOf(tree, s.benchCode);
            FolderTree::Node target = nodeOf(tree, s.targetCode);
            const auto t0 = std::chrono::steady_clock::now();
            switch (command) {
            case Command::Delete:
                statementRehome(d, s.benchCode);
                statementDeleteSubtree(d, tree, node);
                break;
            case Command::CutPaste: statementPaste(d, tree, target, node, true); break;
            case Command::CopyPaste: statementPaste(d, tree, target, node, false); break;
            }
            anchor += bench::secondsSince(t0);
        }
    }
    state.counters["statements_ms"] = 1000 * anchor / double(state.iterations());
    state.counters["vs_statements"] = anchor > 0 ? ours / anchor : 0;
}

void BM_FolderDelete(benchmark::State &state) { runCommand(state, Command::Delete); }
void BM_FolderCutPaste(benchmark::State &state) { runCommand(state, Command::CutPaste); }
void BM_FolderCopyPaste(benchmark::State &state) { runCommand(state, Command::CopyPaste); }

}  // namespace

BENCHMARK(BM_FolderDelete)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCutPaste)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderCopyPaste)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv, bench::AppKind::Widgets);
}
