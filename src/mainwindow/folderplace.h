// A folder found again after the folder tree was loaded anew from the
// catalogue.  A new load gives every node a new serial, so a folder is
// remembered by its place: the code and name of each folder from the top
// level down to it.
#pragma once

#include "catalogue/FolderTree.h"

#include <QList>
#include <QString>

#include <utility>

namespace mainwin {

class FolderPlace {
public:
    // No place: found nowhere.
    FolderPlace() = default;
    // The node's place (the root's is the empty way); no place for nullptr.
    FolderPlace(const FolderTree &tree, FolderTree::Node node);
    // The place of the node with that serial; no place when no node has it.
    static FolderPlace ofSerial(const FolderTree &tree, quint64 serial);

    // The node at the place; nullptr when a folder on the way is missing
    // with the same code and name, or for no place.
    FolderTree::Node node(const FolderTree &tree) const;
    // The deepest folder on the way that is still there (the root at
    // least).
    FolderTree::Node nearest(const FolderTree &tree) const;
    // The serial of the node at the place, else the one given (which
    // names no node after the new load).
    quint64 serialIn(const FolderTree &tree, quint64 serial) const;

private:
    // The node at the end of the way, or the deepest one found on it.
    FolderTree::Node walk(const FolderTree &tree, bool nearest) const;

    bool m_valid = false;
    QList<std::pair<QString, QString>> m_way;  // (code, name) from the top level down
};

}  // namespace mainwin
