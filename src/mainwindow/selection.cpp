/*
 * Keeps the selection in three parallel containers: m_items holds the bookmarks in selection
 * order, m_set holds the same bookmarks for fast lookup, and m_positions holds each item's
 * record-set position. Items are added only through append and removed through removeAt, clear or
 * a rebuild, so the three always stay the same length. Each change of the items emits changed().
 * Every other selecting method clears the follows-cursor flag, but selectOnly sets it, and
 * followCursor then swaps the single item as the cursor moves. Positions are recomputed only by
 * RebuildSelPositions.
 */
#include "mainwindow/selection.h"

#include <algorithm>

namespace mainwin {

QString RecordCounterCaption(int absolutePosition, int recordCount)
{
    if (recordCount < 1)
        return QStringLiteral("   No Record");
    // Position 0 of 5 records gives "   1 of 5".
    return QStringLiteral("   %1 of %2").arg(absolutePosition + 1).arg(recordCount);
}

QList<db::Bookmark> TargetRecords(const Selection &sel, const db::RecordSet &rs, bool formViewShown)
{
    if (sel.isEmpty() || formViewShown) {
        if (!rs.hasCurrent())
            return {};
        return {rs.bookmark()};
    }
    return sel.items();
}

Selection::Selection(QObject *parent) : QObject(parent) {}

db::Bookmark Selection::item(int k) const
{
    return k >= 0 && k < count() ? m_items.at(k) : db::Bookmark();
}

int Selection::indexOf(const db::Bookmark &b) const
{
    // The set lookup answers unselected bookmarks without a linear scan of the list.
    if (!m_set.contains(b))
        return -1;
    return int(m_items.indexOf(b));
}

bool Selection::isSelectedAt(const db::RecordSet &rs, int position) const
{
    return !m_set.isEmpty() && m_set.contains(rs.bookmarkAt(position));
}

bool Selection::append(const db::Bookmark &b, int position)
{
    // An invalid bookmark (a position outside the set) or a duplicate adds nothing, which keeps
    // the containers in step.
    if (!b.isValid() || m_set.contains(b))
        return false;
    m_items.append(b);
    m_set.insert(b);
    m_positions.push_back(position);
    return true;
}

bool Selection::add(const db::RecordSet &rs, int position)
{
    m_followsCursor = false;
    if (!append(rs.bookmarkAt(position), position))
        return false;
    emit changed();
    return true;
}

void Selection::removeAt(int k)
{
    if (k < 0 || k >= count())
        return;
    m_followsCursor = false;
    // The bookmark is taken from the list before it is erased, so the set entry can be removed.
    m_set.remove(m_items.at(k));
    m_items.removeAt(k);
    m_positions.erase(m_positions.begin() + k);
    emit changed();
}

void Selection::clear()
{
    m_followsCursor = false;
    if (m_items.isEmpty())
        return;
    m_items.clear();
    m_set.clear();
    m_positions.clear();
    emit changed();
}

void Selection::RebuildSelPositions(const db::RecordSet &rs)
{
    if (m_items.isEmpty())
        return;
    QList<db::Bookmark> items;
    std::vector<int> positions;
    items.reserve(m_items.size());
    positions.reserve(m_items.size());
    for (const db::Bookmark &b : std::as_const(m_items)) {
        const int p = rs.positionOf(b);
        if (p < 0)
            continue;
        items.append(b);
        positions.push_back(p);
    }
    // A rebuild only drops items, so a smaller list means some were dropped; positions alone may
    // change without changed().
    const bool dropped = items.size() != m_items.size();
    m_items = std::move(items);
    m_positions = std::move(positions);
    if (dropped) {
        m_set = QSet<db::Bookmark>(m_items.cbegin(), m_items.cend());
        emit changed();
    }
}

bool Selection::AddCurrentToSelection(const db::RecordSet &rs)
{
    return add(rs, rs.absolutePosition());
}

bool Selection::RemoveCurrentFromSelection(const db::RecordSet &rs)
{
    const int p = rs.absolutePosition();
    if (p < 0)
        return false;
    // The current record is found by its stored position, so SelPositions must match the set; the
    // rebuild afterwards refreshes the remaining positions.
    const auto it = std::find(m_positions.begin(), m_positions.end(), p);
    if (it == m_positions.end())
        return false;
    removeAt(int(it - m_positions.begin()));
    RebuildSelPositions(rs);
    return true;
}

int Selection::SelectAll(const db::RecordSet &rs)
{
    const int n = rs.recordCount();
    if (n < 1)
        return 0;
    m_followsCursor = false;
    m_items.reserve(m_items.size() + n);
    m_set.reserve(m_set.size() + n);
    m_positions.reserve(m_positions.size() + size_t(n));
    int added = 0;
    // Already selected records are skipped, so with 2 of 5 selected this returns 3.
    for (int p = 0; p < n; ++p)
        if (append(rs.bookmarkAt(p), p))
            ++added;
    if (added > 0)
        emit changed();
    return added;
}

bool Selection::toggle(const db::RecordSet &rs, int position)
{
    const db::Bookmark b = rs.bookmarkAt(position);
    if (!b.isValid())
        return false;
    m_followsCursor = false;
    const int k = indexOf(b);
    if (k >= 0) {
        removeAt(k);
        return false;
    }
    // This append cannot fail: the bookmark is valid and indexOf showed it is not selected.
    append(b, position);
    emit changed();
    return true;
}

void Selection::selectOnly(const db::RecordSet &rs, int position)
{
    const db::Bookmark b = rs.bookmarkAt(position);
    if (!b.isValid())
        return;
    m_followsCursor = true;
    // Clicking the one selected record again changes nothing and emits no signal.
    if (count() == 1 && m_items.first() == b)
        return;
    m_items.clear();
    m_set.clear();
    m_positions.clear();
    append(b, position);
    emit changed();
}

void Selection::extend(const db::RecordSet &rs, int anchor, int position)
{
    const int last = rs.recordCount() - 1;
    if (last < 0)
        return;
    m_followsCursor = false;
    // With anchor 7, position 2 and 5 records, the range is 2 to 4.
    int from = std::clamp(std::min(anchor, position), 0, last);
    const int to = std::clamp(std::max(anchor, position), 0, last);
    bool added = false;
    for (; from <= to; ++from)
        added = append(rs.bookmarkAt(from), from) || added;
    if (added)
        emit changed();
}

bool Selection::followCursor(const db::RecordSet &rs, int position)
{
    if (!followsCursor())
        return false;
    const db::Bookmark b = rs.bookmarkAt(position);
    // followsCursor() guarantees exactly one item, so first() exists.
    if (!b.isValid() || m_items.first() == b)
        return false;
    m_items.first() = b;
    m_set = {b};
    m_positions.assign(1, position);
    emit changed();
    return true;
}

}  // namespace mainwin
