// The thumbnail page's arithmetic without the window: which record a key,
// a page button or the scroll bar makes current, from which record the page
// is drawn again and which slot gets the focus afterwards.
//
// A page shows twelve consecutive records in four rows of three, starting
// at any record.  Positions are 0-based positions in the record set; a slot
// is 0 to 11 (row slot / 3, column slot % 3).  The scroll bar counts rows of
// three: the row of position p is (p + 1) / 3.
#pragma once

namespace mainwin {

inline constexpr int kThumbSlots = 12;
inline constexpr int kThumbColumns = 3;

// Key codes the page answers to.
enum ThumbKey : int {
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
};

// What one paging input does, in the order the window carries it out:
//   1. makeCurrent >= 0: that record becomes current;
//   2. drawFrom >= 0: the page is drawn again starting at that record;
//   3. focusSlot >= 0 and the slot holds a record: the slot gets the focus,
//      which makes its record current when it is not the current slot;
//   4. syncScroll: the scroll bar is set to the current record's row.
// The outcome fields say where this leaves the page, assuming every step
// succeeds: the first record of the page, the current record and its slot.
struct ThumbStep {
    bool acts = false;  // false: the input changes nothing at all
    int makeCurrent = -1;
    int drawFrom = -1;
    int focusSlot = -1;
    bool syncScroll = false;

    int first = 0;
    int current = -1;
    int slot = 0;
};

// A key released on slot `slot` while record `position` is current (the
// page then starts at position - slot) in a set of `count` records.  Keys
// other than the eight ThumbKeys, a slot outside 0 to 11 and a position
// outside the set change nothing.  Home and End act as the First and Last
// buttons.
ThumbStep ThumbKeyStep(int key, int slot, int position, int count);

// The First button: to record 0 on a page from 0, slot 0 focused; nothing
// when the current position is 0 already (or there is no current record).
ThumbStep ThumbFirstStep(int position, int count);

// The Last button: to the last record, on the page that ends with it (or
// starts at 0 when the set has fewer than twelve records).
ThumbStep ThumbLastStep(int position, int count);

// ------------------------------------------------------------ scroll bar

// The row of a record position: (position + 1) / 3.
int ThumbRowOf(int position);
// The scroll bar is in use only for sets of more than one page.
bool ThumbScrollEnabled(int count);
// Its maximum: count / 3, so that the last record maps to it.
int ThumbScrollMaximum(int count);

// What a change of the scroll bar's value does.
struct ThumbScrollAction {
    enum Kind { Nothing, Key, Jump };
    Kind kind = Nothing;
    int key = 0;        // Kind::Key: KeyDown or KeyUp, on the current slot
    int position = -1;  // Kind::Jump: the record made current (value * 3)
};

// The bar moved from row `previousRow` to `value`: one row down or up acts
// as the Down or Up key, two rows or more jump to record value * 3.
ThumbScrollAction ThumbScrollChange(int value, int previousRow);

}  // namespace mainwin
