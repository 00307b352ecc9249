/*
 * Remembers a folder by the code and name of each folder from below the root down to it, not by
 * its serial, and finds it again in a newly loaded tree by walking that way one level at a time.
 * The walk either gives up at the first missing folder or stops at the deepest folder still found.
 */
#include "mainwindow/folderplace.h"

namespace mainwin {

FolderPlace::FolderPlace(const FolderTree &tree, FolderTree::Node node) : m_valid(node != nullptr)
{
    // Climbs from the node up to the root and prepends each step, so m_way ends top-down. The root
    // adds no step, so the root's place is the empty way but still valid.
    for (FolderTree::Node n = node; n && n != tree.root(); n = tree.parent(n))
        m_way.prepend({tree.tag(n), tree.text(n)});
}

FolderPlace FolderPlace::ofSerial(const FolderTree &tree, quint64 serial)
{
    return FolderPlace(tree, serial != 0 ? tree.nodeBySerial(serial) : nullptr);
}

FolderTree::Node FolderPlace::node(const FolderTree &tree) const { return m_valid ? walk(tree, false) : nullptr; }

FolderTree::Node FolderPlace::nearest(const FolderTree &tree) const { return walk(tree, true); }

quint64 FolderPlace::serialIn(const FolderTree &tree, quint64 serial) const
{
    const FolderTree::Node n = node(tree);
    return n ? tree.serial(n) : serial;
}

FolderTree::Node FolderPlace::walk(const FolderTree &tree, bool nearest) const
{
    FolderTree::Node n = tree.root();
    // At each level the first child with both the same code and the same name is taken; a sibling
    // that matches only one of them does not count.
    for (const auto &[code, name] : m_way) {
        FolderTree::Node found = nullptr;
        for (FolderTree::Node c = tree.child(n); c && !found; c = tree.next(c))
            if (tree.tag(c) == code && tree.text(c) == name)
                found = c;
        if (!found)
            return nearest ? n : nullptr;
        n = found;
    }
    return n;
}

}  // namespace mainwin
