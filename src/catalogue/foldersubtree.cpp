#include "foldersubtree.h"

#include "schema.h"

#include "platform/db.h"

#include <QSet>

#include <algorithm>
#include <vector>

using Node = FolderTree::Node;

namespace {

// A snapshot of a subtree's names: each entry's parent is an earlier entry
// (-1 for the top), in depth-first order of the source.
struct NameEntry {
    QString text;
    int parent;
};

void snapshot(const FolderTree &tree, Node node, int parent, std::vector<NameEntry> &out)
{
    out.push_back({tree.text(node), parent});
    const int me = int(out.size()) - 1;
    for (Node c = tree.child(node); c; c = tree.next(c))
        snapshot(tree, c, me, out);
}

// Adds the snapshot's names as the target's last child; returns its top.
Node addCopy(FolderTree &tree, Node target, const std::vector<NameEntry> &names)
{
    std::vector<Node> made(names.size(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        Node parent = names[i].parent < 0 ? target : made[size_t(names[i].parent)];
        made[i] = tree.add(parent, names[i].text);
    }
    return made.front();
}

// The node's "!UNORGANIZED" child when it is the only child left besides
// `ignoring` (a child about to go); nullptr otherwise.
Node onlyUnorganizedChild(const FolderTree &tree, Node node, Node ignoring = nullptr)
{
    Node only = nullptr;
    for (Node c = tree.child(node); c; c = tree.next(c)) {
        if (c == ignoring)
            continue;
        if (only)
            return nullptr;
        only = c;
    }
    return only && tree.text(only) == kUnorganizedName ? only : nullptr;
}

// Gives the node a new row below parentCode and tags it with the row's code.
void addFolderRow(db::Database &d, FolderTree &tree, Node node, const QString &parentCode)
{
    const QString code = AddFolderRecord(d, NodeLevel(tree, node), tree.text(node), parentCode);
    if (code.isEmpty())
        throw db::Error(-1, QStringLiteral("No folder code left for \"%1\".").arg(tree.text(node)));
    tree.setTag(node, code);
}

// Takes the node's subtree out of the catalogue: its links move up to the
// parent, its rows go, and so does the parent's "!UNORGANIZED" row when
// that is the parent's only child left, in the tree and in the catalogue
// (another program may have given the parent a sub-folder meanwhile).
// Returns that "!UNORGANIZED" node (nullptr when it stays), for the tree to
// drop after the commit.
Node removeFolderRows(db::Database &d, const FolderTree &tree, Node node)
{
    const QString code = tree.tag(node);
    Node lonely = onlyUnorganizedChild(tree, tree.parent(node), node);
    RehomeFolderLinks(d, code);
    DeleteFolderRows(d, code);
    if (lonely) {
        const QString parentCode = ParentCode(code);
        const int siblings = d.scalar(QStringLiteral("SELECT count(*) FROM ") + catalogue::levelTable(CodeDepth(code))
                                          + QStringLiteral(" WHERE substr(IDNo, 1, ?1) = ?2"),
                                      {parentCode.size(), parentCode})
                                 .toInt();
        if (siblings == 1)
            DeleteFolderRows(d, tree.tag(lonely));
        else
            lonely = nullptr;
    }
    return lonely;
}

}  // namespace

SeenFolder SeenFolderOf(const FolderTree &tree, Node node, bool withSubtree)
{
    SeenFolder f;
    f.withSubtree = withSubtree;
    if (!tree.contains(node))
        return f;
    for (Node n = node; n && n != tree.root(); n = tree.parent(n))
        f.way.prepend({tree.tag(n), tree.text(n)});
    if (withSubtree) {
        std::vector<Node> open{node};
        while (!open.empty()) {
            const Node n = open.back();
            open.pop_back();
            for (Node c = tree.child(n); c; c = tree.next(c)) {
                f.subtree.append({tree.tag(c), tree.text(c)});
                open.push_back(c);
            }
        }
        std::sort(f.subtree.begin(), f.subtree.end());
    }
    return f;
}

void RequireNoHiddenSibling(db::Database &d, const FolderTree &tree, Node parent, const QString &name)
{
    const int level = NodeLevel(tree, parent) + 1;
    if (!tree.contains(parent) || level > kMaxFolderLevel)
        return;
    QSet<QString> shown;
    for (Node c = tree.child(parent); c; c = tree.next(c))
        if (tree.text(c) == name)
            shown.insert(tree.tag(c));
    const QString code = tree.tag(parent);
    db::Statement st = d.prepare(LevelScanSql(level, true));
    st.bind(1, int(code.size())).bind(2, code);
    while (st.step())
        if (st.text(1) == name && !shown.contains(st.text(0)))
            throw FolderNameTakenError();
}

int SubtreeHeight(const FolderTree &tree, Node node)
{
    if (!tree.contains(node))
        return 0;
    int deepest = 0;
    for (Node c = tree.child(node); c; c = tree.next(c))
        deepest = std::max(deepest, SubtreeHeight(tree, c));
    return deepest + 1;
}

bool InSubtree(const FolderTree &tree, Node node, Node top)
{
    if (!tree.contains(node) || !tree.contains(top))
        return false;
    for (Node n = node; n; n = tree.parent(n))
        if (n == top)
            return true;
    return false;
}

Node CopyNodeSubtree(FolderTree &tree, Node target, Node source)
{
    if (!tree.contains(target) || !tree.contains(source))
        return nullptr;
    std::vector<NameEntry> names;
    snapshot(tree, source, -1, names);
    return addCopy(tree, target, names);
}

void AssignFolderCodes(db::Database &d, FolderTree &tree, Node node)
{
    const QString code = tree.tag(node);
    Node unorganized = nullptr;
    bool realChild = false;
    for (Node c = tree.child(node); c; c = tree.next(c)) {
        if (tree.text(c) == kUnorganizedName) {
            tree.setTag(c, UnorganizedCode(code));
            unorganized = c;
            continue;
        }
        addFolderRow(d, tree, c, code);
        realChild = true;
        AssignFolderCodes(d, tree, c);
    }
    // A folder whose only child is its "!UNORGANIZED" one: that row too, so
    // that node and row agree.
    if (unorganized && !realChild)
        d.execute(QStringLiteral("INSERT INTO ") + catalogue::levelTable(CodeDepth(code) + 1)
                      + QStringLiteral(" (IDNo, FolderName) VALUES (?, ?)"),
                  {UnorganizedCode(code), kUnorganizedName});
}

void RehomeFolderLinks(db::Database &d, const QString &code)
{
    if (code.isEmpty())
        return;
    QString p = ParentCode(code);
    if (p.isEmpty())
        p = kUnorganizedSegment;  // below the root: the root's "!UNORGANIZED" folder
    // The scratch table lives in this connection's temporary schema: it is
    // nobody else's (the record clipboard keeps its rows) and goes with the
    // connection.
    d.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS RehomePhotos (PhotoID INTEGER PRIMARY KEY);"
                          "DELETE FROM temp.RehomePhotos;"));
    d.execute(QStringLiteral("INSERT OR IGNORE INTO temp.RehomePhotos (PhotoID) "
                             "SELECT PhotoID FROM tblPhotoLinks WHERE ")
                  + SubtreeCondition(),
              {code});
    d.execute(QStringLiteral("DELETE FROM tblPhotoLinks WHERE ") + SubtreeCondition(), {code});
    d.execute(QStringLiteral("INSERT INTO tblPhotoLinks (IDNo, PhotoID) "
                             "SELECT ?1, r.PhotoID FROM temp.RehomePhotos r WHERE NOT EXISTS ("
                             "SELECT 1 FROM tblPhotoLinks l WHERE l.PhotoID = r.PhotoID "
                             "AND substr(l.IDNo, 1, length(?2)) = ?2)"),
              {LinkCode(p), p});
    d.exec(QStringLiteral("DELETE FROM temp.RehomePhotos"));
}

void DeleteFolderRows(db::Database &d, const QString &code)
{
    if (code.isEmpty())
        return;  // never the whole tree
    for (int level = std::max(1, CodeDepth(code)); level <= kMaxFolderLevel; ++level)
        d.execute(QStringLiteral("DELETE FROM ") + catalogue::levelTable(level) + QStringLiteral(" WHERE ")
                      + SubtreeCondition(),
                  {code});
}

bool DeleteFolder(db::Database &d, FolderTree &tree, Node node)
{
    if (!tree.contains(node) || node == tree.root() || tree.text(node) == kUnorganizedName
        || tree.tag(node).isEmpty())
        return false;
    Node lonely = nullptr;
    {
        db::Transaction t(d);
        RequireSeenFolders(d, {SeenFolderOf(tree, node, true)});
        lonely = removeFolderRows(d, tree, node);
        t.commit();
    }
    tree.remove(node);
    if (lonely)
        tree.remove(lonely);
    return true;
}

FolderLimit CheckFolderPaste(db::Database &d, const FolderTree &tree, Node target, Node source)
{
    const int top = NodeLevel(tree, target) + 1;
    if (top - 1 + SubtreeHeight(tree, source) > kMaxFolderLevel)
        return FolderLimit::TooDeep;
    return CheckNewFolder(d, top, tree.tag(target));
}

QString FolderPasteLimitText(FolderLimit limit)
{
    if (limit == FolderLimit::TooDeep)
        return QStringLiteral("The pasted folders would lie deeper than %1 levels: folders can be nested only "
                              "%1 levels deep.")
            .arg(kMaxFolderLevel);
    return FolderLimitText(limit);
}

FolderPasteResult PasteFolder(db::Database &d, FolderTree &tree, Node target, Node source, bool cut)
{
    FolderPasteResult result;
    if (!tree.contains(target) || !tree.contains(source))
        return result;
    if (cut && InSubtree(tree, target, source))
        return result;  // a folder cannot move into itself

    // The source as it is now, before anything is added: a target inside
    // it (an empty sub-folder that is about to get its "!UNORGANIZED") must
    // not change what is copied.
    std::vector<NameEntry> names;
    snapshot(tree, source, -1, names);

    db::Transaction t(d);
    // Another program may have changed the target or the source since the
    // tree was loaded: then nothing is written.
    const QString targetCode = tree.tag(target);
    RequireSeenFolders(d, {SeenFolderOf(tree, target), SeenFolderOf(tree, source, true)});
    result.refused = CheckFolderPaste(d, tree, target, source);
    if (result.refused != FolderLimit::None)
        return result;

    Node addedUnorganized = nullptr;
    Node n = nullptr;
    Node lonely = nullptr;
    try {
        if (tree.children(target) == 0)
            addedUnorganized = tree.add(target, kUnorganizedName, UnorganizedCode(targetCode));
        n = addCopy(tree, target, names);
        if (!cut) {
            QString name;
            if (SiblingNameExists(tree, n, name))
                tree.setText(n, QStringLiteral("Copy of ") + name);
        }
        // Another program may have given the target a sub-folder of that
        // name meanwhile: then nothing is written.
        RequireNoHiddenSibling(d, tree, target, tree.text(n));
        addFolderRow(d, tree, n, targetCode);
        AssignFolderCodes(d, tree, n);
        if (cut)
            lonely = removeFolderRows(d, tree, source);
        t.commit();
    } catch (...) {
        // The catalogue rolls back with the transaction; the tree goes back too.
        tree.remove(n);
        tree.remove(addedUnorganized);
        throw;
    }
    if (cut) {
        tree.remove(source);
        if (lonely)
            tree.remove(lonely);
    }
    result.node = n;
    return result;
}
