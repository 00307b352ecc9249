// Paging arithmetic of the thumbnail page: keys, page buttons and the
// scroll bar, at the page's edges and at the ends of the record set.
#include "mainwindow/thumbpaging.h"

#include <QTest>

using namespace mainwin;

// Checks the paging functions as plain arithmetic: each case passes a key or button, the focused
// slot, the current record position and the record count, then compares the returned step field by
// field, so no record set, page or window is involved.
class tst_thumbpaging : public QObject {
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void keySequences_data();
    void keySequences();
    void buttons_data();
    void buttons();
    void scrollRows_data();
    void scrollRows();
    void scrollChange_data();
    void scrollChange();
};

void tst_thumbpaging::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("slot");
    // The page start before the key is implied as position minus slot; for example slot 4 at
    // position 16 means a page from 12, the start the "left inside" row expects to keep.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("acts");
    // drawFrom is the start the page is redrawn from; first, current and outSlot are the page
    // start, current record and focused slot the step leaves behind.
    QTest::addColumn<int>("drawFrom");  // -1: the page stays
    QTest::addColumn<int>("first");     // outcome
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("outSlot");

    // Inside the page: the focus moves, the page stays.
    QTest::newRow("right inside") << int(KeyRight) << 4 << 4 << 30 << true << -1 << 0 << 5 << 5;
    QTest::newRow("left inside") << int(KeyLeft) << 4 << 16 << 30 << true << -1 << 12 << 15 << 3;
    QTest::newRow("down inside") << int(KeyDown) << 1 << 1 << 30 << true << -1 << 0 << 4 << 4;
    QTest::newRow("up inside") << int(KeyUp) << 7 << 7 << 30 << true << -1 << 0 << 4 << 4;

    // 13 records, record 11 in slot 11: Right scrolls by one record.
    QTest::newRow("13: right at slot 11") << int(KeyRight) << 11 << 11 << 13 << true << 1 << 1 << 12 << 11;
    // Record 12 is already the last of 13, in slot 11 of the page from 1, so Right finds no next
    // record: nothing is redrawn and nothing moves.
    QTest::newRow("13: right at the last") << int(KeyRight) << 11 << 12 << 13 << true << -1 << 1 << 12 << 11;
    // The page starts at 5; Left on slot 0 redraws from 4 so that record 4 takes slot 0.
    QTest::newRow("left at slot 0") << int(KeyLeft) << 0 << 5 << 30 << true << 4 << 4 << 4 << 0;
    QTest::newRow("left at record 0") << int(KeyLeft) << 0 << 0 << 30 << true << -1 << 0 << 0 << 0;

    // 5 records: the target slot is empty, nothing moves.
    QTest::newRow("5: down on slot 3") << int(KeyDown) << 3 << 3 << 5 << true << -1 << 0 << 3 << 3;
    // A row is three slots: Down from slot 4 aims at slot 7, past the five records, so nothing
    // moves although the step still reports that it acts.
    QTest::newRow("5: down on slot 4") << int(KeyDown) << 4 << 4 << 5 << true << -1 << 0 << 4 << 4;
    QTest::newRow("5: right on slot 4") << int(KeyRight) << 4 << 4 << 5 << true << -1 << 0 << 4 << 4;
    // 10 records, record 9 in slot 9: no record after the page.
    QTest::newRow("10: down on slot 9") << int(KeyDown) << 9 << 9 << 10 << true << -1 << 0 << 9 << 9;

    // Bottom row: the page moves on by up to a row, the record keeps its slot.
    QTest::newRow("down, 3 after the page") << int(KeyDown) << 10 << 10 << 30 << true << 3 << 3 << 13 << 10;
    // The page covers 16..27 with only records 28 and 29 after it: it moves on by two, to 18, and
    // record 28 keeps slot 10.
    QTest::newRow("down, 2 after the page") << int(KeyDown) << 10 << 26 << 30 << true << 18 << 18 << 28 << 10;
    // 30 records, page from 12, record 14 in slot 2.
    QTest::newRow("30: up on slot 2") << int(KeyUp) << 2 << 14 << 30 << true << 9 << 9 << 11 << 2;
    // The page starts at 1 with a single record before it: it moves back by one, to 0, and slot 1
    // now holds record 1.
    QTest::newRow("up, 1 before the page") << int(KeyUp) << 1 << 2 << 30 << true << 0 << 0 << 1 << 1;
    QTest::newRow("up on the first page") << int(KeyUp) << 1 << 1 << 30 << true << -1 << 0 << 1 << 1;

    // Page Down / Page Up leave the current record in slot 0.
    QTest::newRow("30: pgdn from 0") << int(KeyPageDown) << 0 << 0 << 30 << true << 12 << 12 << 12 << 0;
    // 12 + 12 = 24 would pass the last full page, which starts at 30 - 12 = 18, so Page Down stops
    // at 18.
    QTest::newRow("30: pgdn from 12") << int(KeyPageDown) << 0 << 12 << 30 << true << 18 << 18 << 18 << 0;
    QTest::newRow("30: pgdn from 18") << int(KeyPageDown) << 0 << 18 << 30 << true << -1 << 18 << 18 << 0;
    // Already on the last page: nothing is redrawn, but the current record becomes the page's slot
    // 0, record 18.
    QTest::newRow("pgdn at the end, slot 5") << int(KeyPageDown) << 5 << 23 << 30 << true << -1 << 18 << 18 << 0;
    // The page starts at 9; 9 - 12 falls below zero, so Page Up lands on the first page.
    QTest::newRow("30: pgup from 9") << int(KeyPageUp) << 2 << 11 << 30 << true << 0 << 0 << 0 << 0;
    // The page starts at 18 - 3 = 15, so Page Up lands on 3.
    QTest::newRow("pgup by twelve") << int(KeyPageUp) << 3 << 18 << 30 << true << 3 << 3 << 3 << 0;
    QTest::newRow("pgup on page 0, slot 4") << int(KeyPageUp) << 4 << 4 << 30 << true << -1 << 0 << 0 << 0;

    // Home and End act as the First and Last buttons.
    QTest::newRow("7: end") << int(KeyEnd) << 2 << 2 << 7 << true << 0 << 0 << 6 << 6;
    // 30 records: the last, 29, is drawn on the page from 30 - 12 = 18, in slot 11.
    QTest::newRow("30: end") << int(KeyEnd) << 0 << 0 << 30 << true << 18 << 18 << 29 << 11;
    QTest::newRow("home") << int(KeyHome) << 4 << 16 << 30 << true << 0 << 0 << 0 << 0;
    // Home with record 0 already current reports no action at all, unlike the keys above whose
    // target slot is empty.
    QTest::newRow("home on record 0") << int(KeyHome) << 0 << 0 << 30 << false << -1 << 0 << 0 << 0;

    // Inputs that change nothing.
    QTest::newRow("other key") << 65 << 2 << 2 << 30 << false << -1 << 0 << 2 << 2;
    QTest::newRow("empty set") << int(KeyDown) << 0 << 0 << 0 << false << -1 << 0 << 0 << 0;
    // Slot 12 lies outside the page's slots 0..11.
    QTest::newRow("slot out of range") << int(KeyRight) << 12 << 12 << 30 << false << -1 << 0 << 12 << 12;
    // Position -1 means no current record; first and current stay -1.
    QTest::newRow("no current record") << int(KeyRight) << 0 << -1 << 30 << false << -1 << -1 << -1 << 0;
}

void tst_thumbpaging::keys()
{
    QFETCH(int, key);
    QFETCH(int, slot);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, acts);
    QFETCH(int, drawFrom);
    QFETCH(int, first);
    QFETCH(int, current);
    QFETCH(int, outSlot);

    // The whole step comes back in one value, so each field can be compared separately.
    const ThumbStep s = ThumbKeyStep(key, slot, position, count);
    QCOMPARE(s.acts, acts);
    QCOMPARE(s.drawFrom, drawFrom);
    QCOMPARE(s.first, first);
    QCOMPARE(s.current, current);
    QCOMPARE(s.slot, outSlot);
    // Every acting step must ask for the scroll bar to follow, leave a current record inside the
    // set, and keep slot equal to current minus first.
    if (acts) {
        QVERIFY(s.syncScroll);
        QVERIFY(s.current >= 0 && s.current < count);
        QCOMPARE(s.current - s.first, s.slot);
    }
    // makeCurrent counts only when it is not negative, and then it must name an existing record.
    if (s.makeCurrent >= 0)
        QVERIFY(s.makeCurrent < count);
}

// Several keys in a row, each on the page the previous one left.
void tst_thumbpaging::keySequences_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("firsts");    // page start after each key
    QTest::addColumn<QList<int>>("currents");  // current record after each key

    // 0 goes to 12, 12 is held at 18, the last full page, and 18 stays: the same outcomes the
    // ThumbPage widget test expects for these keys.
    QTest::newRow("30: pgdn three times") << 30 << 0 << 0 << QList<int>{KeyPageDown, KeyPageDown, KeyPageDown}
                                          << QList<int>{12, 18, 18} << QList<int>{12, 18, 18};
    QTest::newRow("13: right from 11 twice") << 13 << 11 << 11 << QList<int>{KeyRight, KeyRight}
                                             << QList<int>{1, 1} << QList<int>{12, 12};
    QTest::newRow("30: up then pgup") << 30 << 14 << 2 << QList<int>{KeyUp, KeyPageUp} << QList<int>{9, 0}
                                      << QList<int>{11, 0};
    // 14 records: the first Right stays inside the page (11 in slot 11), the next two scroll by
    // one record each (starts 1 and 2), and Left then moves back to 12 without moving the page.
    QTest::newRow("walk right over the page edge") << 14 << 10 << 10 << QList<int>{KeyRight, KeyRight, KeyRight, KeyLeft}
                                                   << QList<int>{0, 1, 2, 2} << QList<int>{11, 12, 13, 12};
}

void tst_thumbpaging::keySequences()
{
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(int, slot);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, firsts);
    QFETCH(QList<int>, currents);

    // Each step's current record and slot become the next key's input, as after a real key press;
    // the count stays fixed.
    for (int k = 0; k < keys.size(); ++k) {
        const ThumbStep s = ThumbKeyStep(keys[k], slot, position, count);
        QCOMPARE(s.first, firsts[k]);
        QCOMPARE(s.current, currents[k]);
        position = s.current;
        slot = s.slot;
    }
}

void tst_thumbpaging::buttons_data()
{
    QTest::addColumn<bool>("last");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("acts");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("slot");

    QTest::newRow("first from 5") << false << 5 << 30 << true << 0 << 0 << 0;
    // First with record 0 already current does not act.
    QTest::newRow("first on 0") << false << 0 << 30 << false << 0 << 0 << 0;
    // An empty set, with position -1, leaves the current record at -1.
    QTest::newRow("first, empty") << false << -1 << 0 << false << 0 << -1 << 0;
    QTest::newRow("last of 7") << true << 0 << 7 << true << 0 << 6 << 6;
    QTest::newRow("last of 12") << true << 0 << 12 << true << 0 << 11 << 11;
    // The last of 13 records, 12, needs a page from 13 - 12 = 1 and sits in slot 11.
    QTest::newRow("last of 13") << true << 0 << 13 << true << 1 << 12 << 11;
    QTest::newRow("last of 1") << true << 0 << 1 << true << 0 << 0 << 0;
    QTest::newRow("last, empty") << true << -1 << 0 << false << 0 << -1 << 0;
}

void tst_thumbpaging::buttons()
{
    QFETCH(bool, last);
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, acts);
    QFETCH(int, first);
    QFETCH(int, current);
    QFETCH(int, slot);

    const ThumbStep s = last ? ThumbLastStep(position, count) : ThumbFirstStep(position, count);
    QCOMPARE(s.acts, acts);
    QCOMPARE(s.first, first);
    QCOMPARE(s.current, current);
    QCOMPARE(s.slot, slot);
    // Whenever a button acts, the page must be redrawn from the new start and the new slot
    // focused.
    if (acts) {
        QCOMPARE(s.drawFrom, first);
        QCOMPARE(s.focusSlot, slot);
        QVERIFY(s.syncScroll);
    }
}

void tst_thumbpaging::scrollRows_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("row");
    // A row counts as (position + 1) / 3: positions 0 and 1 give row 0, 2 and 4 give row 1, 5
    // gives row 2.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("4") << 4 << 1;
    QTest::newRow("5") << 5 << 2;
    // 29 of 30 gives (29 + 1) / 3 = 10, the bar maximum the widget test expects for 30 records.
    QTest::newRow("29 of 30 = maximum") << 29 << ThumbScrollMaximum(30);
    QTest::newRow("28 of 29 = maximum") << 28 << ThumbScrollMaximum(29);
}

void tst_thumbpaging::scrollRows()
{
    QFETCH(int, position);
    QFETCH(int, row);
    QCOMPARE(ThumbRowOf(position), row);
    // The bar is enabled only when the records fill more than one page of 12; these checks do not
    // depend on the row.
    QVERIFY(!ThumbScrollEnabled(12));
    QVERIFY(ThumbScrollEnabled(13));
}

void tst_thumbpaging::scrollChange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("previousRow");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");

    // The same row does nothing; a change of exactly one row acts as a Down or Up key.
    QTest::newRow("same row") << 4 << 4 << int(ThumbScrollAction::Nothing) << 0 << -1;
    QTest::newRow("one down") << 1 << 0 << int(ThumbScrollAction::Key) << int(KeyDown) << -1;
    QTest::newRow("one up") << 3 << 4 << int(ThumbScrollAction::Key) << int(KeyUp) << -1;
    // A change of more than one row jumps to the row's first record, the row times three: row 6
    // gives 18.
    QTest::newRow("drag to 6") << 6 << 0 << int(ThumbScrollAction::Jump) << 0 << 18;
    QTest::newRow("back to 0") << 0 << 5 << int(ThumbScrollAction::Jump) << 0 << 0;
}

void tst_thumbpaging::scrollChange()
{
    QFETCH(int, value);
    QFETCH(int, previousRow);
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(int, position);
    const ThumbScrollAction a = ThumbScrollChange(value, previousRow);
    QCOMPARE(int(a.kind), kind);
    // key and position are checked only for the kind of action that uses them.
    if (a.kind == ThumbScrollAction::Key)
        QCOMPARE(a.key, key);
    if (a.kind == ThumbScrollAction::Jump)
        QCOMPARE(a.position, position);
}

// The cases run without a QApplication, since these functions use no widgets.
QTEST_APPLESS_MAIN(tst_thumbpaging)
#include "tst_thumbpaging.moc"
