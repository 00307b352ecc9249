// The selection of records in the list tab: an ordered list of bookmarks of
// the current record set, in the order the records were selected, with its
// mirror of record positions (SelPositions) for the thumbnail page, and the
// record counter caption of the data control.
//
// No window is needed: the grid, the thumbnail page and the record commands
// all work on the one Selection that the data grid owns.
#pragma once

#include "platform/recordset.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <vector>

namespace mainwin {

// The data control's caption: "   No Record" for an empty record set,
// otherwise "   " & (position + 1) & " of " & count.  The position is the
// record set's 0-based absolute position (-1 without a current record).
QString RecordCounterCaption(int absolutePosition, int recordCount);

class Selection;

// The records a command acts on (delete, remove from folder, e-mail, copy to
// disk): the current record when nothing is selected or the Form view is
// shown, otherwise every selected record in selection order.  Empty when
// there is no current record to take.
QList<db::Bookmark> TargetRecords(const Selection &sel, const db::RecordSet &rs, bool formViewShown);

class Selection : public QObject {
    Q_OBJECT

public:
    explicit Selection(QObject *parent = nullptr);

    // ------------------------------------------------------- the collection
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // Item k, from 0, in selection order; an invalid bookmark out of range.
    db::Bookmark item(int k) const;
    const QList<db::Bookmark> &items() const { return m_items; }
    bool contains(const db::Bookmark &b) const { return m_set.contains(b); }
    // Index of a bookmark in the selection, -1 when it is not selected.
    int indexOf(const db::Bookmark &b) const;
    // Whether the record at a position of the record set is selected.
    bool isSelectedAt(const db::RecordSet &rs, int position) const;

    // Appends the record at a position of the record set.  A record that is
    // selected already keeps its place and is not added twice; a position
    // outside the set adds nothing.  Returns whether it was added.
    bool add(const db::RecordSet &rs, int position);
    // Removes item k; nothing happens out of range.
    void removeAt(int k);
    // Removes every item.
    void clear();

    // --------------------------------------------------------- SelPositions
    // Entry k is the 0-based position in the record set of item k; always as
    // many entries as items, in the same order.
    const std::vector<int> &SelPositions() const { return m_positions; }

    // ----------------------------------------------- the window's routines
    // Recomputes SelPositions from the bookmarks.  Items whose record is no
    // longer in the set (deleted, or a bookmark of an earlier load) are
    // dropped, so no reader ever acts on the wrong record.
    void RebuildSelPositions(const db::RecordSet &rs);
    // Appends the current record (nothing without a current record).
    bool AddCurrentToSelection(const db::RecordSet &rs);
    // Removes the current record when it is selected.
    bool RemoveCurrentFromSelection(const db::RecordSet &rs);
    // Appends every record of the set in record-set order after the items
    // already selected.  The current record does not move.  Returns the
    // number of records added.
    int SelectAll(const db::RecordSet &rs);

    // ----------------------------------------------------- mouse selection
    // Ctrl+click: selects the record when it is not selected (appended last),
    // else removes it.  Returns whether it is selected afterwards.
    bool toggle(const db::RecordSet &rs, int position);
    // A plain click: the record alone is selected.  Such a selection is the
    // cursor's row and moves on with it (followCursor).
    void selectOnly(const db::RecordSet &rs, int position);
    // Shift+click: appends the records from anchor to position (both
    // included), in record-set order, that are not selected yet.
    void extend(const db::RecordSet &rs, int anchor, int position);

    // The user moved the cursor to a position from the keyboard (a step,
    // Tab, typing a row's text) or with Data1's arrows.  A selection made by a
    // plain click moves there with it, as the highlight of a desktop list
    // does; one built row by row (Ctrl+click, Shift+click, the record
    // selectors, Select All, the thumbnail page) stays where it is.
    // Returns whether the selection changed.
    bool followCursor(const db::RecordSet &rs, int position);
    // Whether the selection is the one row of a plain click, which follows.
    bool followsCursor() const { return m_followsCursor && m_items.size() == 1; }

signals:
    // Any change of the items.
    void changed();

private:
    bool append(const db::Bookmark &b, int position);

    QList<db::Bookmark> m_items;
    QSet<db::Bookmark> m_set;
    std::vector<int> m_positions;
    bool m_followsCursor = false;  // made by a plain click
};

}  // namespace mainwin
