// The folder tree: a QTreeWidget (not owned) with the node collection the
// program works with (1-based Index in order of addition, text, tag = folder
// code, fore colour as the cut mark, a stable serial per node), and the
// routines that fill it from the catalogue and work on its nodes.
#pragma once

#include "catalogue/globals.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

#include <vector>

class QTreeWidget;

namespace db { class Database; }

// Wraps a QTreeWidget (not owned) and gives it the node collection the program uses.
// Either may end first: once the view is gone the tree holds no nodes and
// every routine answers as for an empty tree.
class FolderTree : public QObject {
    Q_OBJECT
public:
    using Node = QTreeWidgetItem *;          // nullptr = no node
    explicit FolderTree(QTreeWidget *view, QObject *parent = nullptr);
    ~FolderTree() override;
    QTreeWidget *view() const;

    // Collection: Index is 1-based, in order of addition; removing a node (with its subtree)
    // closes the gap, as the old node collection did. serial() is a stable identity that
    // never changes and is never reused (for clipboards across removals).
    Node add(Node relative, const QString &text);   // relative nullptr: the root; else last child
    void remove(Node node);                          // node and its subtree
    void clear();
    int count() const;
    Node item(int index) const;                      // 1..count, nullptr outside
    int index(Node node) const;                      // 0 for nullptr
    quint64 serial(Node node) const;
    Node nodeBySerial(quint64 serial) const;         // nullptr when removed
    Node root() const;                               // item(1)

    QString text(Node) const;  void setText(Node, const QString &);
    QString tag(Node) const;   void setTag(Node, const QString &);      // folder code ("" for the root)
    quint32 foreColor(Node) const; void setForeColor(Node, quint32 vbColour);  // &H00BBGGRR; 0x80000008 = normal
    Node selected() const;     void select(Node);
    Node parent(Node) const;   Node child(Node) const;                  // first child
    Node firstSibling(Node) const; Node lastSibling(Node) const;
    Node next(Node) const;     Node previous(Node) const;
    int children(Node) const;
    void startLabelEdit(Node);                       // label editing in the view
    Node hitTest(const QPoint &viewportPos) const;

    // Added members.
    Node add(Node relative, const QString &text, const QString &tag);  // text and tag at once
    bool contains(Node node) const;                  // a live node of this tree
    void setExpanded(Node node, bool expanded);
    bool isExpanded(Node node) const;
    // Room for n more nodes, before a load that adds many.
    void reserve(int n);
    // Adds many nodes without per-node signal traffic (loading).
    void beginBulk();
    void endBulk();

    // The two folder pictures, drawn in code (16 x 16).
    static QIcon closedFolderIcon();
    static QIcon openFolderIcon();

signals:
    void nodeClick(QTreeWidgetItem *node);           // user clicked / selected a node
    void afterLabelEdit(QTreeWidgetItem *node, const QString &newText, bool *cancel);
    void keyUp(int key);
    void mouseDown(int button, const QPoint &pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FolderLabelDelegate;
    void compact() const;
    void editorCommitted(const QString &text);
    void editorClosed();
    void onCurrentItemChanged(QTreeWidgetItem *current);
    void onItemClicked(QTreeWidgetItem *item);
    void forgetNodes();

    QPointer<QTreeWidget> m_view;
    // The watched objects, compared by address only.
    const QObject *m_viewObject = nullptr;
    const QObject *m_viewport = nullptr;
    // Nodes in order of addition; removal leaves nullptr gaps that compact()
    // closes on the next positional look-up.  m_pos holds exactly the live
    // nodes, so there are gaps while m_items is the longer of the two.
    mutable std::vector<Node> m_items;
    mutable QHash<Node, int> m_pos;                  // live node -> position in m_items
    quint64 m_nextSerial = 1;
    int m_bulk = 0;
    int m_codeChange = 0;                            // > 0 while code moves the current node
    bool m_pressChanged = false;                     // the current mouse press changed the current node
    Node m_editing = nullptr;
    bool m_editCommitted = false;
    QString m_editText;
};

// Module routines (free functions, same header):
constexpr quint32 kNormalColour = 0x80000008;
void LoadFolderTree(FolderTree &tree);                               // opens openWorkDb()
void LoadChildFolders(db::Database &d, FolderTree &tree, FolderTree::Node node);
int  NodeLevel(const FolderTree &tree, FolderTree::Node node);
void AddChildNode(FolderTree &tree);
void StartRename(FolderTree &tree);
bool IsNodeCut(const FolderTree &tree, FolderTree::Node node);
void SetSubtreeForeColor(FolderTree &tree, FolderTree::Node node, quint32 colour);
bool SiblingNameExists(const FolderTree &tree, FolderTree::Node node, QString &name);
bool FindUnorganizedChild(const FolderTree &tree, FolderTree::Node node, FolderTree::Node &child);
bool FolderCovers(const FolderTree &tree, FolderTree::Node target, FolderTree::Node source);
