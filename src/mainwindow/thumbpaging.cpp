/*
 * Turns a paging input into a ThumbStep without touching any widget. Each step function chooses
 * makeCurrent, drawFrom and focusSlot, and finish replays them in the window's order to work out
 * the resulting first record, current record and slot. The scroll-bar helpers convert positions to
 * rows of three.
 */
#include "thumbpaging.h"

#include <algorithm>

namespace mainwin {

namespace {

bool isThumbKey(int key) { return key >= KeyPageUp && key <= KeyDown; }

// Fills in the outcome of a step taken on a page that started at `first`
// with record `position` current in slot `slot`.
ThumbStep finish(ThumbStep s, int first, int position, int slot, int count)
{
    s.first = first;
    s.current = position;
    s.slot = slot;
    // An input that does nothing leaves the page as passed in. Otherwise the three actions are
    // applied in order, so a later one overrides what an earlier one set.
    if (!s.acts)
        return s;
    if (s.makeCurrent >= 0)
        s.current = s.makeCurrent;
    if (s.drawFrom >= 0) {
        s.first = s.drawFrom;
        s.slot = s.current - s.first;
    }
    // The focus only moves when the slot holds a record; on a short last page, a slot past count -
    // 1 keeps the current record and slot the redraw gave.
    if (s.focusSlot >= 0 && s.first + s.focusSlot < count) {
        s.current = s.first + s.focusSlot;
        s.slot = s.focusSlot;
    }
    return s;
}

}  // namespace

ThumbStep ThumbFirstStep(int position, int count)
{
    ThumbStep s;
    if (position >= 1 && position < count) {
        s.acts = true;
        s.makeCurrent = 0;
        s.drawFrom = 0;
        s.focusSlot = 0;
        s.syncScroll = true;
    }
    return finish(s, 0, position, 0, count);
}

ThumbStep ThumbLastStep(int position, int count)
{
    ThumbStep s;
    if (count >= 1) {
        // The last record goes to the bottom slot, or to slot count - 1 when the set fits one
        // page. With 20 records, slot 11 and a page from 8; with 5 records, slot 4 and a page from
        // 0.
        const int slot = std::min(kThumbSlots - 1, count - 1);
        s.acts = true;
        s.makeCurrent = count - 1;
        s.drawFrom = count - 1 - slot;
        s.focusSlot = slot;
        s.syncScroll = true;
    }
    return finish(s, 0, position, 0, count);
}

ThumbStep ThumbKeyStep(int key, int slot, int position, int count)
{
    ThumbStep s;
    if (!isThumbKey(key) || slot < 0 || slot >= kThumbSlots || position < 0 || position >= count)
        return finish(s, position - slot, position, slot, count);
    if (key == KeyHome)
        return ThumbFirstStep(position, count);
    if (key == KeyEnd)
        return ThumbLastStep(position, count);

    const int first = position - slot;
    const int last = first + kThumbSlots - 1;
    // Example: 20 records, position 14 in slot 11 gives first 3, last 14, beyond 5. Down then
    // scrolls by min(5, 3) = 3, and record 17 becomes current in slot 11 of a page from 6.
    const int beyond = count - 1 - last;  // records after the page
    s.acts = true;
    s.syncScroll = true;
    auto scrollBy = [&](int k) {  // the page moves by k records, the current one with it
        s.makeCurrent = position + k;
        s.drawFrom = first + k;
    };

    switch (key) {
    case KeyRight:
        if (slot < kThumbSlots - 1) {
            s.focusSlot = slot + 1;
        } else {
            s.focusSlot = slot;
            if (position + 1 < count)
                scrollBy(1);
        }
        break;
    case KeyLeft:
        if (slot > 0) {
            s.focusSlot = slot - 1;
        } else {
            s.focusSlot = slot;
            if (position >= 1)
                scrollBy(-1);
        }
        break;
    case KeyDown:
        if (slot + kThumbColumns < kThumbSlots) {
            s.focusSlot = slot + kThumbColumns;
        } else {
            s.focusSlot = slot;
            const int k = std::min(beyond, kThumbColumns);
            if (k > 0)
                scrollBy(k);
        }
        break;
    case KeyUp:
        if (slot - kThumbColumns >= 0) {
            s.focusSlot = slot - kThumbColumns;
        } else {
            s.focusSlot = slot;
            const int k = std::min(first, kThumbColumns);
            if (k > 0)
                scrollBy(-k);
        }
        break;
    case KeyPageDown: {
        s.focusSlot = 0;
        // PageDown makes the new page's first record current instead of carrying the current one
        // along. From first 3 with beyond 5, the page moves to 8 with record 8 in slot 0. With
        // nothing beyond, only the focus goes to slot 0.
        const int k = std::min(beyond, kThumbSlots);
        if (k > 0) {
            s.makeCurrent = first + k;
            s.drawFrom = first + k;
        }
        break;
    }
    case KeyPageUp: {
        s.focusSlot = 0;
        const int k = std::min(first, kThumbSlots);
        if (k > 0) {
            s.makeCurrent = first - k;
            s.drawFrom = first - k;
        }
        break;
    }
    default:
        break;
    }
    return finish(s, first, position, slot, count);
}

int ThumbRowOf(int position) { return (position + 1) / kThumbColumns; }

bool ThumbScrollEnabled(int count) { return count >= kThumbSlots + 1; }

int ThumbScrollMaximum(int count) { return count / kThumbColumns; }

ThumbScrollAction ThumbScrollChange(int value, int previousRow)
{
    ThumbScrollAction a;
    // Subtracting in long long keeps values near the int limits from overflowing.
    const long long d = static_cast<long long>(value) - previousRow;
    if (d == 1) {
        a.kind = ThumbScrollAction::Key;
        a.key = KeyDown;
    } else if (d == -1) {
        a.kind = ThumbScrollAction::Key;
        a.key = KeyUp;
    } else if (d != 0) {
        a.kind = ThumbScrollAction::Jump;
        // A move of two or more rows, say to row 4, makes record 12 current.
        a.position = value * kThumbColumns;
    }
    return a;
}

}  // namespace mainwin
