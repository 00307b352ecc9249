#include "FolderTree.h"

#include "foldercodes.h"
#include "workdb.h"

#include "platform/db.h"
#include "platform/iconpaint.h"
#include "platform/twips.h"
#include "platform/vbinput.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHelpEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QSignalBlocker>
#include <QToolTip>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr int kColourRole = Qt::UserRole;

}  // namespace

// Label editing: the edited text is handed to the tree instead of being
// written into the item, so that the after-label-edit handling decides.
class FolderLabelDelegate : public QStyledItemDelegate {
public:
    explicit FolderLabelDelegate(FolderTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // A folder name holds at most 255 characters, as its field does.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(255);
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            m_tree->editorCommitted(line->text());
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        QStyledItemDelegate::destroyEditor(editor, index);
        m_tree->editorClosed();
    }

    // A name cut off by the panel's width shows whole as the tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !view || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        if (isCutOff(view, option, index)) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(),
                               option.rect);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    // Whether the label is drawn shortened or runs past the viewport's
    // right edge, as the style lays it out.
    bool isCutOff(const QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        if (opt.text.isEmpty())
            return false;
        const QWidget *widget = view;
        const QStyle *style = widget->style();
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                               .intersected(view->viewport()->rect());
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return opt.fontMetrics.horizontalAdvance(opt.text) > text.width() - 2 * margin;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Tab ends the edit like Enter instead of moving on to edit the next node.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (auto *editor = qobject_cast<QWidget *>(object)) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
                    return true;
                }
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    FolderTree *m_tree;
};

// ---------------------------------------------------------------------------
// Pictures

namespace {

const QColor kFolderOutline(0x80, 0x60, 0x10);
const QColor kFolderBack(0xE0, 0xB0, 0x40);
const QColor kFolderFront(0xF8, 0xD8, 0x70);

// A folder on the 16 by 16 grid, painted at the size the view shows it in
// device pixels, in the folder's outline: the tab at the back, then the
// rest as body draws it (the brush is still the back's colour).  Lines lie
// on the middle of the grid's cells, so they stay sharp at every scale.
QIcon folderIcon(std::function<void(QPainter &)> body)
{
    return iconpaint::icon([body = std::move(body)](QPainter &p) {
        p.translate(0.5, 0.5);
        p.setPen(kFolderOutline);
        p.setBrush(kFolderBack);
        p.drawRect(1, 3, 5, 2);
        body(p);
    });
}

}  // namespace

QIcon FolderTree::closedFolderIcon()
{
    return folderIcon([](QPainter &p) {
        p.setBrush(kFolderFront);
        p.drawRect(1, 4, 13, 9);
        p.setPen(QColor(0xFF, 0xF0, 0xB0));
        p.drawLine(2, 5, 13, 5);
    });
}

QIcon FolderTree::openFolderIcon()
{
    return folderIcon([](QPainter &p) {
        // Back panel, a sheet inside, and the front flap tilted open.
        p.drawRect(1, 4, 12, 9);
        p.setBrush(Qt::white);
        p.drawRect(3, 2, 8, 6);
        QPainterPath flap;
        flap.moveTo(1, 13);
        flap.lineTo(4, 7);
        flap.lineTo(15, 7);
        flap.lineTo(12, 13);
        flap.closeSubpath();
        p.setBrush(kFolderFront);
        p.drawPath(flap);
    });
}

// ---------------------------------------------------------------------------
// The nodes

namespace {

// The two pictures every node shows, made once and kept to the end of the
// program: a node may outlive its tree (the view keeps its items).
struct FolderIcons {
    QIcon closed = FolderTree::closedFolderIcon();
    QIcon open = FolderTree::openFolderIcon();
};

const FolderIcons &folderIcons()
{
    static const FolderIcons *icons = new FolderIcons;
    return *icons;
}

// A node keeps its name, code, serial and picture in members of its own
// rather than in the item's role list: a load makes thousands of nodes, and
// these are read and written far more often than the other roles.
class FolderItem final : public QTreeWidgetItem {
public:
    FolderItem(const QString &name, const QString &tag, quint64 serial)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_name(name), m_tag(tag), m_serial(serial)
    {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }

    const QString &name() const { return m_name; }
    const QString &tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    quint64 serial() const { return m_serial; }

    // The open folder shows while the node is expanded.
    void setOpen(bool open)
    {
        if (open == m_open)
            return;
        m_open = open;
        emitDataChanged();
    }

    // Its sub-folders changed: the picture may change with them.
    void childrenChanged() { emitDataChanged(); }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return m_name;
            // A folder without sub-folders shows closed, even when it was
            // open as its last sub-folder went.
            case Qt::DecorationRole:
                return m_open && childCount() > 0 ? folderIcons().open : folderIcons().closed;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            m_name = value.toString();
            emitDataChanged();
        } else if (column != 0 || role != Qt::DecorationRole) {  // the picture follows the expansion
            QTreeWidgetItem::setData(column, role, value);
        }
    }

private:
    QString m_name;
    QString m_tag;
    quint64 m_serial;
    bool m_open = false;
};

FolderItem *folderItem(FolderTree::Node node) { return static_cast<FolderItem *>(node); }

}  // namespace

// ---------------------------------------------------------------------------
// The collection

FolderTree::FolderTree(QTreeWidget *view, QObject *parent) : QObject(parent), m_view(view)
{
    m_view->setColumnCount(1);
    m_view->setHeaderHidden(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);  // names are edited only on request
    m_view->setUniformRowHeights(true);
    m_view->setIconSize(QSize(16, 16));
    m_view->setItemDelegate(new FolderLabelDelegate(this));
    m_viewObject = m_view;
    m_viewport = m_view->viewport();
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { onCurrentItemChanged(current); });
    connect(m_view, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { onItemClicked(item); });
    connect(m_view, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (contains(item))
            folderItem(item)->setOpen(true);
    });
    connect(m_view, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (contains(item))
            folderItem(item)->setOpen(false);
    });
    // The view takes its nodes with it.
    connect(m_view, &QObject::destroyed, this, &FolderTree::forgetNodes);
}

FolderTree::~FolderTree()
{
    if (!m_view)
        return;
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    // Our label delegate goes with us; the view keeps painting with a plain one.
    if (dynamic_cast<FolderLabelDelegate *>(m_view->itemDelegate()))
        m_view->setItemDelegate(new QStyledItemDelegate(m_view));
}

void FolderTree::forgetNodes()
{
    m_items.clear();
    m_pos.clear();
    m_editing = nullptr;
}

QTreeWidget *FolderTree::view() const { return m_view; }

FolderTree::Node FolderTree::add(Node relative, const QString &text) { return add(relative, text, QString()); }

FolderTree::Node FolderTree::add(Node relative, const QString &text, const QString &tag)
{
    if (!m_view || (relative && !contains(relative)))
        return nullptr;
    auto *item = new FolderItem(text, tag, m_nextSerial++);
    ++m_codeChange;
    if (relative) {
        relative->addChild(item);
        if (relative->childCount() == 1 && m_bulk == 0)
            folderItem(relative)->childrenChanged();  // may show open again
    } else {
        m_view->addTopLevelItem(item);
    }
    --m_codeChange;
    m_pos.insert(item, int(m_items.size()));
    m_items.push_back(item);
    return item;
}

void FolderTree::remove(Node node)
{
    if (!contains(node))
        return;
    std::vector<Node> stack{node};
    while (!stack.empty()) {
        Node n = stack.back();
        stack.pop_back();
        for (int i = 0; i < n->childCount(); ++i)
            stack.push_back(n->child(i));
        const auto it = m_pos.find(n);
        if (it == m_pos.end())
            continue;
        m_items[size_t(it.value())] = nullptr;
        m_pos.erase(it);
        if (n == m_editing)
            m_editing = nullptr;
    }
    Node parent = node->parent();
    ++m_codeChange;
    delete node;  // takes itself out of its parent or the view
    --m_codeChange;
    if (contains(parent) && parent->childCount() == 0)
        folderItem(parent)->childrenChanged();  // no longer an open folder
}

void FolderTree::clear()
{
    ++m_codeChange;
    m_editing = nullptr;
    if (m_view)
        m_view->clear();
    --m_codeChange;
    forgetNodes();
}

void FolderTree::compact() const
{
    if (m_items.size() == size_t(m_pos.size()))
        return;  // no gaps
    std::vector<Node> items;
    items.reserve(size_t(m_pos.size()));
    for (Node n : m_items)
        if (n) {
            m_pos[n] = int(items.size());
            items.push_back(n);
        }
    m_items = std::move(items);
}

int FolderTree::count() const { return int(m_pos.size()); }

FolderTree::Node FolderTree::item(int index) const
{
    if (index < 1 || index > count())
        return nullptr;
    compact();
    return m_items[size_t(index - 1)];
}

int FolderTree::index(Node node) const
{
    if (!node)
        return 0;
    compact();
    const auto it = m_pos.constFind(node);
    return it == m_pos.constEnd() ? 0 : it.value() + 1;
}

bool FolderTree::contains(Node node) const { return node && m_pos.contains(node); }

quint64 FolderTree::serial(Node node) const { return contains(node) ? folderItem(node)->serial() : 0; }

FolderTree::Node FolderTree::nodeBySerial(quint64 serial) const
{
    // Asked only for the few clipboard entries: a walk over the nodes is
    // cheaper overall than keeping a second map up to date.
    if (serial == 0)
        return nullptr;
    for (Node n : m_items)
        if (n && folderItem(n)->serial() == serial)
            return n;
    return nullptr;
}

FolderTree::Node FolderTree::root() const { return item(1); }

QString FolderTree::text(Node node) const { return contains(node) ? folderItem(node)->name() : QString(); }

void FolderTree::setText(Node node, const QString &text)
{
    if (contains(node))
        node->setText(0, text);
}

QString FolderTree::tag(Node node) const { return contains(node) ? folderItem(node)->tag() : QString(); }

void FolderTree::setTag(Node node, const QString &tag)
{
    if (contains(node))
        folderItem(node)->setTag(tag);
}

quint32 FolderTree::foreColor(Node node) const
{
    if (!contains(node))
        return kNormalColour;
    const QVariant v = node->data(0, kColourRole);
    return v.isValid() ? v.toUInt() : kNormalColour;
}

void FolderTree::setForeColor(Node node, quint32 vbColour)
{
    if (!contains(node))
        return;
    if (vbColour == kNormalColour) {
        node->setData(0, kColourRole, QVariant());
        node->setData(0, Qt::ForegroundRole, QVariant());  // the view's own text colour
    } else {
        node->setData(0, kColourRole, vbColour);
        node->setForeground(0, vbColor(vbColour));
    }
}

FolderTree::Node FolderTree::selected() const
{
    Node n = m_view ? m_view->currentItem() : nullptr;
    return contains(n) ? n : nullptr;
}

void FolderTree::select(Node node)
{
    if (!m_view || (node && !contains(node)))
        return;
    ++m_codeChange;
    m_view->setCurrentItem(node);
    --m_codeChange;
}

FolderTree::Node FolderTree::parent(Node node) const { return contains(node) ? node->parent() : nullptr; }

FolderTree::Node FolderTree::child(Node node) const
{
    return contains(node) && node->childCount() > 0 ? node->child(0) : nullptr;
}

FolderTree::Node FolderTree::firstSibling(Node node) const
{
    if (!contains(node))
        return nullptr;
    if (Node p = node->parent())
        return p->child(0);
    return m_view->topLevelItem(0);
}

FolderTree::Node FolderTree::lastSibling(Node node) const
{
    if (!contains(node))
        return nullptr;
    if (Node p = node->parent())
        return p->child(p->childCount() - 1);
    return m_view->topLevelItem(m_view->topLevelItemCount() - 1);
}

FolderTree::Node FolderTree::next(Node node) const
{
    if (!contains(node))
        return nullptr;
    if (Node p = node->parent())
        return p->child(p->indexOfChild(node) + 1);
    return m_view->topLevelItem(m_view->indexOfTopLevelItem(node) + 1);
}

FolderTree::Node FolderTree::previous(Node node) const
{
    if (!contains(node))
        return nullptr;
    if (Node p = node->parent()) {
        const int i = p->indexOfChild(node);
        return i > 0 ? p->child(i - 1) : nullptr;
    }
    const int i = m_view->indexOfTopLevelItem(node);
    return i > 0 ? m_view->topLevelItem(i - 1) : nullptr;
}

int FolderTree::children(Node node) const { return contains(node) ? node->childCount() : 0; }

void FolderTree::setExpanded(Node node, bool expanded)
{
    if (contains(node))
        node->setExpanded(expanded);
}

bool FolderTree::isExpanded(Node node) const { return contains(node) && node->isExpanded(); }

void FolderTree::reserve(int n)
{
    if (n <= 0)
        return;
    m_items.reserve(m_items.size() + size_t(n));
    m_pos.reserve(m_pos.size() + n);
}

void FolderTree::beginBulk()
{
    if (m_bulk++ == 0 && m_view)
        m_view->setUpdatesEnabled(false);
}

void FolderTree::endBulk()
{
    if (m_bulk > 0 && --m_bulk == 0 && m_view)
        m_view->setUpdatesEnabled(true);
}

void FolderTree::startLabelEdit(Node node)
{
    if (!contains(node))
        return;
    m_editing = node;
    m_editCommitted = false;
    m_editText.clear();
    m_view->scrollToItem(node);
    m_view->editItem(node, 0);
}

FolderTree::Node FolderTree::hitTest(const QPoint &viewportPos) const
{
    Node n = m_view ? m_view->itemAt(viewportPos) : nullptr;
    return contains(n) ? n : nullptr;
}

void FolderTree::editorCommitted(const QString &text)
{
    m_editCommitted = true;
    m_editText = text;
}

void FolderTree::editorClosed()
{
    // The editor is already unregistered here, so the handling may start a
    // new edit.  A cancelled edit (Escape) reports an empty new text.
    Node node = std::exchange(m_editing, nullptr);
    if (!contains(node))
        return;
    const QString text = m_editCommitted ? m_editText : QString();
    m_editCommitted = false;
    m_editText.clear();
    bool cancel = false;
    emit afterLabelEdit(node, text, &cancel);
    if (!cancel && !text.isEmpty() && contains(node))
        node->setText(0, text);
}

void FolderTree::onCurrentItemChanged(QTreeWidgetItem *current)
{
    if (m_codeChange > 0 || !contains(current))
        return;
    m_pressChanged = true;
    emit nodeClick(current);
}

void FolderTree::onItemClicked(QTreeWidgetItem *item)
{
    // A click on the node that was already the current one.
    if (m_pressChanged || !contains(item))
        return;
    emit nodeClick(item);
}

bool FolderTree::eventFilter(QObject *watched, QEvent *event)
{
    // Events also arrive while the view is being destroyed, when it must not
    // be asked anything: the watched objects are told apart by the pointers
    // kept at install time, and only for the two events that matter.
    if (event->type() == QEvent::MouseButtonPress && watched == m_viewport) {
        auto *me = static_cast<QMouseEvent *>(event);
        m_pressChanged = false;
        emit mouseDown(vbButton(me->button()), me->position().toPoint());
    } else if (event->type() == QEvent::KeyRelease && watched == m_viewObject) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!ke->isAutoRepeat())
            emit keyUp(ke->key());
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// One level's rows as read from its table: the texts' bytes in one buffer,
// each row naming its code and its name by offset; the rows grouped by the
// code of the folder they lie under.
struct LevelRows {
    struct Row {
        int code, codeLength, name, nameLength;
    };
    QByteArray bytes;
    std::vector<Row> rows;                     // group after group
    QHash<QByteArrayView, int> groupOf;        // parent code -> group
    std::vector<int> groupStart;               // group -> its first row; one more for the end

    const char *code(const Row &r) const { return bytes.constData() + r.code; }
    const char *name(const Row &r) const { return bytes.constData() + r.name; }
    QByteArrayView codeView(const Row &r) const { return QByteArrayView(code(r), r.codeLength); }
    // The rows under a parent code, or an empty range.
    std::pair<const Row *, const Row *> under(QByteArrayView parent) const
    {
        const auto it = groupOf.constFind(parent);
        if (it == groupOf.constEnd())
            return {nullptr, nullptr};
        return {rows.data() + groupStart[size_t(*it)], rows.data() + groupStart[size_t(*it) + 1]};
    }
};

int appendText(QByteArray &bytes, const char *text, int length)
{
    const int at = int(bytes.size());
    if (text)
        bytes.append(text, length);
    return at;
}

// Reads a level's rows and puts them in the order the tree shows them:
// grouped by the first parentLength bytes of their code (the parent's code),
// each group in the engine's FolderName order (the JET collation), rows of
// equal names in table order.
LevelRows readLevel(db::Database &d, int level, const QString &base, int parentLength)
{
    LevelRows l;
    std::vector<LevelRows::Row> read;
    db::Statement st = d.prepare(LevelScanSql(level, !base.isEmpty()));
    if (!base.isEmpty())
        st.bind(1, int(base.size())).bind(2, base);
    sqlite3_stmt *h = st.handle();
    while (st.step()) {
        const auto *code = reinterpret_cast<const char *>(sqlite3_column_text(h, 0));
        const int codeLength = code ? sqlite3_column_bytes(h, 0) : 0;
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(h, 1));
        const int nameLength = name ? sqlite3_column_bytes(h, 1) : 0;
        const int codeAt = appendText(l.bytes, code, codeLength);
        read.push_back({codeAt, codeLength, appendText(l.bytes, name, nameLength), nameLength});
    }
    // The buffer holds every text now: views into it stay valid.
    std::vector<int> group(read.size());
    std::vector<int> sizes;
    l.groupOf.reserve(qsizetype(read.size()));
    for (size_t i = 0; i < read.size(); ++i) {
        const LevelRows::Row &r = read[i];
        const QByteArrayView parent(l.code(r), std::min(r.codeLength, parentLength));
        auto it = l.groupOf.find(parent);
        if (it == l.groupOf.end()) {
            it = l.groupOf.insert(parent, int(sizes.size()));
            sizes.push_back(0);
        }
        group[i] = *it;
        ++sizes[size_t(*it)];
    }
    l.groupStart.resize(sizes.size() + 1);
    for (size_t g = 0; g < sizes.size(); ++g)
        l.groupStart[g + 1] = l.groupStart[g] + sizes[g];
    l.rows.resize(read.size());
    std::vector<int> fill(l.groupStart.begin(), l.groupStart.end() - 1);
    for (size_t i = 0; i < read.size(); ++i)
        l.rows[size_t(fill[size_t(group[i])]++)] = read[i];
    const auto byName = [&l](const LevelRows::Row &a, const LevelRows::Row &b) {
        return db::jetCompareUtf8(l.name(a), a.nameLength, l.name(b), b.nameLength) < 0;
    };
    for (size_t g = 0; g < sizes.size(); ++g)
        std::stable_sort(l.rows.begin() + l.groupStart[g], l.rows.begin() + l.groupStart[g + 1], byName);
    return l;
}

// Adds the folders below `node` (whose tag is `base` at tree depth `depth`)
// from the level tables: one query per level, added depth first, each
// folder's children in the engine's order of FolderName.  A folder's
// children are the rows of the next level that begin with its code; every
// row of the first level read lies below the node itself.
void loadSubtree(db::Database &d, FolderTree &tree, FolderTree::Node node, int depth)
{
    const QString base = tree.tag(node);
    std::vector<LevelRows> levels;
    levels.reserve(size_t(kMaxFolderLevel));
    size_t total = 0;
    for (int level = depth + 1; level <= kMaxFolderLevel; ++level) {
        // Every row of the first level read lies below the node itself.
        LevelRows l = readLevel(d, level, base, level == depth + 1 ? 0 : kSegmentWidth * (level - 1));
        if (l.rows.empty())
            break;  // nothing deeper can hang below an empty level
        total += l.rows.size();
        levels.push_back(std::move(l));
    }
    if (levels.empty())
        return;
    tree.reserve(int(total));

    struct Frame {
        FolderTree::Node node;
        const LevelRows::Row *next;
        const LevelRows::Row *end;
        size_t level;  // index into levels of the rows next..end
    };
    std::vector<Frame> stack;
    const LevelRows &top = levels.front();
    stack.push_back({node, top.rows.data(), top.rows.data() + top.rows.size(), 0});
    while (!stack.empty()) {
        Frame &f = stack.back();
        if (f.next == f.end) {
            stack.pop_back();
            continue;
        }
        const LevelRows &l = levels[f.level];
        const LevelRows::Row &r = *f.next++;
        FolderTree::Node n = tree.add(f.node, QString::fromUtf8(l.name(r), r.nameLength),
                                      QString::fromUtf8(l.code(r), r.codeLength));
        const size_t k = f.level + 1;
        if (k < levels.size()) {
            const auto [lo, hi] = levels[k].under(l.codeView(r));
            if (lo != hi)
                stack.push_back({n, lo, hi, k});  // f may dangle from here on
        }
    }
}

}  // namespace

void LoadChildFolders(db::Database &d, FolderTree &tree, FolderTree::Node node)
{
    if (!tree.contains(node))
        return;
    const int before = tree.count();
    tree.beginBulk();
    {
        const auto bulkEnds = qScopeGuard([&tree] { tree.endBulk(); });
        loadSubtree(d, tree, node, NodeLevel(tree, node));
    }
    if (tree.count() != before)
        tree.select(node);
}

void LoadFolderTree(FolderTree &tree)
{
    tree.clear();
    FolderTree::Node root = tree.add(nullptr, QStringLiteral("Photos"), QString());
    tree.select(root);
    db::Database d = catalogue::openWorkDb();
    // The folders are added while the root is out of the view: they reach
    // the view with the root in one insertion instead of one each.
    // The view's own signals stay quiet meanwhile: no node is clicked.
    QTreeWidget *view = tree.view();
    if (view) {
        const QSignalBlocker quiet(view);
        view->takeTopLevelItem(view->indexOfTopLevelItem(root));
    }
    {
        const auto rootBack = qScopeGuard([view, root] {
            if (view) {
                const QSignalBlocker quiet(view);
                view->insertTopLevelItem(0, root);
            }
        });
        LoadChildFolders(d, tree, root);
    }
    tree.select(root);
}

// ---------------------------------------------------------------------------
// Node helpers

int NodeLevel(const FolderTree &tree, FolderTree::Node node)
{
    if (!node || node == tree.root())
        return 0;
    int count = 1;
    FolderTree::Node root = tree.root();
    for (FolderTree::Node p = tree.parent(node); p && p != root; p = tree.parent(p))
        ++count;
    return count;
}

void AddChildNode(FolderTree &tree)
{
    FolderTree::Node parent = tree.selected();
    if (!parent)
        return;  // no folder to add to
    FolderTree::Node n = tree.add(parent, kNewFolderName);
    tree.select(n);
}

void StartRename(FolderTree &tree)
{
    FolderTree::Node n = tree.selected();
    if (n && tree.index(n) != 1)
        tree.startLabelEdit(n);
}

bool IsNodeCut(const FolderTree &tree, FolderTree::Node node) { return tree.foreColor(node) == kCutColour; }

void SetSubtreeForeColor(FolderTree &tree, FolderTree::Node node, quint32 colour)
{
    if (!tree.contains(node))
        return;
    std::vector<FolderTree::Node> stack{node};
    while (!stack.empty()) {
        FolderTree::Node n = stack.back();
        stack.pop_back();
        tree.setForeColor(n, colour);
        for (FolderTree::Node c = tree.child(n); c; c = tree.next(c))
            stack.push_back(c);
    }
}

bool SiblingNameExists(const FolderTree &tree, FolderTree::Node node, QString &name)
{
    if (!tree.contains(node))
        return false;
    if (name.isEmpty())
        name = tree.text(node);
    FolderTree::Node p = tree.parent(node);
    const int n = p ? p->childCount() : tree.view()->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        FolderTree::Node s = p ? p->child(i) : tree.view()->topLevelItem(i);
        if (s != node && tree.text(s) == name)
            return true;
    }
    return false;
}

bool FindUnorganizedChild(const FolderTree &tree, FolderTree::Node node, FolderTree::Node &child)
{
    const int n = tree.children(node);
    for (int i = 0; i < n; ++i) {
        FolderTree::Node c = node->child(i);
        if (tree.text(c) == kUnorganizedName) {
            child = c;
            return true;
        }
    }
    return false;
}

bool FolderCovers(const FolderTree &tree, FolderTree::Node target, FolderTree::Node source)
{
    FolderTree::Node root = tree.root();
    if (!tree.contains(target) || !tree.contains(source))
        return false;
    if (target == root)
        return true;
    if (target == source)
        return false;
    for (FolderTree::Node n = source; n; n = tree.parent(n)) {
        FolderTree::Node unorganized = nullptr;
        if (n == root)
            return FindUnorganizedChild(tree, root, unorganized) && unorganized == target;
        if (n == target)
            return true;
        if (FindUnorganizedChild(tree, n, unorganized) && unorganized == target)
            return true;
    }
    return false;
}
