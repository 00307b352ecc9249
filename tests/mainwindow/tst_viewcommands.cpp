// The main window's rules without a window: record menu enabling with
// records present, the folder menu rule, the splitter and the layout.
#include "mainwindow/viewcommands.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTest>

using namespace mainwin;

// QTest::addColumn and QFETCH need these input structs registered as metatypes, so that each data
// row can carry a whole struct.
Q_DECLARE_METATYPE(mainwin::RecordMenuInput)
Q_DECLARE_METATYPE(mainwin::FolderMenuInput)

namespace {

// The names follow the index order of RecordMenuEnables, so enabledNames can translate a result
// entry by entry. A name listed out of place would make rows pass or fail under the wrong item.
const char *const kItemNames[kRecordItemCount] = {
    "RecordAdd", "RecordEdit", "RecordDel", "RecordRmv", "RecordCut", "RecordCopy", "RecordAll",
    "RecordQuery", "RecordSearch", "FileGet", "PhotoGet", "FileEmail", "PhotoEmail", "FileWeb",
    "PhotoWeb", "ReportList", "ReportGallery", "RecordPaste", "FolderRcdPaste",
};

// Collects only the names of enabled items. Comparing these lists makes a failing row print the
// items that differ, not their positions.
QStringList enabledNames(const RecordMenuEnables &e)
{
    QStringList names;
    for (int i = 0; i < kRecordItemCount; ++i)
        if (e[i])
            names << QLatin1String(kItemNames[i]);
    return names;
}

// Every item that needs records and depends on nothing else.
const QStringList kCommon = {"RecordQuery", "RecordSearch", "FileGet", "PhotoGet", "FileEmail",
                             "PhotoEmail", "FileWeb", "PhotoWeb", "ReportList", "ReportGallery"};

// Five folder shapes that the record menu rules tell apart; input turns each one into the four
// node flags.
enum Kind { Root, Leaf, WithSubFolders, RootUnorganized, DeepUnorganized };

// Sets only the count, the tab and the node flags; the paste rows set the pending flags
// afterwards. For example, DeepUnorganized gives nodeIsUnorganized true and parentIsRoot false,
// while RootUnorganized differs only in parentIsRoot being true. Root alone sets nodeIsRoot, and
// Root and WithSubFolders set nodeHasChildren.
RecordMenuInput input(long records, Kind kind, int tab)
{
    RecordMenuInput in;
    in.recordCount = records;
    in.tab = tab;
    in.nodeIsRoot = kind == Root;
    in.nodeHasChildren = kind == Root || kind == WithSubFolders;
    in.nodeIsUnorganized = kind == RootUnorganized || kind == DeepUnorganized;
    in.parentIsRoot = kind != Root && kind != DeepUnorganized;
    return in;
}

// Takes a copy and sorts it, so the comparison ignores order; the expected lists are joined with +
// in whatever order reads best.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace

class tst_viewcommands : public QObject {
    Q_OBJECT
private slots:
    // With records on tab 0, Add, Edit, Del and All plus kCommon are on in every folder shape.
    // Rmv, Cut and Copy follow the folder: all three on a leaf, Rmv alone with sub-folders, Cut
    // alone in the root's !UNORGANIZED, Rmv and Cut deeper down, and none on the root.
    void recordMenu_data()
    {
        QTest::addColumn<RecordMenuInput>("in");
        QTest::addColumn<QStringList>("expected");
        const QStringList editing = {"RecordAdd", "RecordEdit", "RecordDel", "RecordAll"};

        QTest::newRow("root with records") << input(5, Root, 0) << editing + kCommon;
        QTest::newRow("leaf folder") << input(5, Leaf, 0)
                                     << editing + QStringList{"RecordRmv", "RecordCut", "RecordCopy"} + kCommon;
        QTest::newRow("folder with sub-folders") << input(5, WithSubFolders, 0)
                                                 << editing + QStringList{"RecordRmv"} + kCommon;
        QTest::newRow("root's !UNORGANIZED") << input(5, RootUnorganized, 0)
                                             << editing + QStringList{"RecordCut"} + kCommon;
        QTest::newRow("deeper !UNORGANIZED") << input(5, DeepUnorganized, 0)
                                             << editing + QStringList{"RecordRmv", "RecordCut"} + kCommon;
        // With no records only RecordAdd stays on; every kCommon item goes off too.
        QTest::newRow("empty record set") << input(0, Leaf, 0) << QStringList{"RecordAdd"};

        // The tab overrides the record rules.
        QTest::newRow("form tab") << input(5, Leaf, 1)
                                  << QStringList{"RecordAdd", "RecordDel", "RecordRmv"} + kCommon;
        // Tab 2 keeps only RecordEdit of the editing items, and with no records (the row after
        // next) nothing at all, not even kCommon.
        QTest::newRow("add-new tab") << input(5, Leaf, 2) << QStringList{"RecordEdit"} + kCommon;
        // Tab 3 keeps Add and Edit but drops Del, All and the folder-dependent items.
        QTest::newRow("show tab") << input(5, Leaf, 3) << QStringList{"RecordAdd", "RecordEdit"} + kCommon;
        QTest::newRow("add-new tab, no records") << input(0, Leaf, 2) << QStringList{};

        // The paste items: a pending cut pastes into folders without sub-folders,
        // whatever the records and the tab.
        RecordMenuInput cutLeaf = input(0, Leaf, 2);
        // Zero records on tab 2 enable nothing on their own, so the two paste items here come from
        // the pending cut alone.
        cutLeaf.recordCutPending = true;
        QTest::newRow("cut pending, leaf, add-new tab") << cutLeaf << QStringList{"RecordPaste", "FolderRcdPaste"};
        RecordMenuInput cutUnorg = input(0, DeepUnorganized, 3);
        // !UNORGANIZED has no sub-folders, so the cut may land there, and tab 3 keeps RecordAdd on
        // beside the paste items.
        cutUnorg.recordCutPending = true;
        QTest::newRow("cut pending, !UNORGANIZED, show tab")
            << cutUnorg << QStringList{"RecordAdd", "RecordPaste", "FolderRcdPaste"};
        RecordMenuInput cutSubs = input(0, WithSubFolders, 0);
        // A folder with sub-folders refuses a pending cut; the root has children too, so the next
        // row refuses it as well.
        cutSubs.recordCutPending = true;
        QTest::newRow("cut pending, folder with sub-folders") << cutSubs << QStringList{"RecordAdd"};
        RecordMenuInput cutRoot = input(0, Root, 0);
        cutRoot.recordCutPending = true;
        QTest::newRow("cut pending, root") << cutRoot << QStringList{"RecordAdd"};
        RecordMenuInput copyOff = input(0, WithSubFolders, 0);
        // A pending copy pastes even into a folder with sub-folders, unless copyCoversNode is set,
        // as in the next row.
        copyOff.recordCopyPending = true;
        QTest::newRow("copy pending, elsewhere") << copyOff
                                                 << QStringList{"RecordAdd", "RecordPaste", "FolderRcdPaste"};
        RecordMenuInput copyOn = copyOff;
        copyOn.copyCoversNode = true;
        QTest::newRow("copy pending, on the copied folder's path") << copyOn << QStringList{"RecordAdd"};
        RecordMenuInput both = input(0, WithSubFolders, 0);
        // With both pending the cut's rule decides: this folder has sub-folders, so paste stays
        // off although the copy alone would allow it.
        both.recordCutPending = true;
        both.recordCopyPending = true;
        QTest::newRow("cut wins over copy") << both << QStringList{"RecordAdd"};
    }
    // Compares the enabled names with the expected set, ignoring order.
    void recordMenu()
    {
        QFETCH(RecordMenuInput, in);
        QFETCH(QStringList, expected);
        QCOMPARE(sorted(enabledNames(UpdateRecordMenu(in))), sorted(expected));
    }

    // FolderMenuInput is built by position; the row names suggest the fields are, in order, root,
    // !UNORGANIZED, cut-marked and pending. In these rows rename, delete, cut and copy are on only
    // for a plain folder. Paste needs something pending and is off in !UNORGANIZED and in a
    // cut-marked folder, and add is off in those two.
    void folderMenu_data()
    {
        QTest::addColumn<FolderMenuInput>("in");
        QTest::addColumn<bool>("renDelCutCopy");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("add");
        QTest::newRow("root") << FolderMenuInput{true, false, false, false} << false << false << true;
        QTest::newRow("root, pending") << FolderMenuInput{true, false, false, true} << false << true << true;
        QTest::newRow("!UNORGANIZED, pending") << FolderMenuInput{false, true, false, true} << false << false << false;
        QTest::newRow("cut-marked, pending") << FolderMenuInput{false, false, true, true} << false << false << false;
        QTest::newRow("folder") << FolderMenuInput{false, false, false, false} << true << false << true;
        QTest::newRow("folder, pending") << FolderMenuInput{false, false, false, true} << true << true << true;
    }
    void folderMenu()
    {
        QFETCH(FolderMenuInput, in);
        QFETCH(bool, renDelCutCopy);
        QFETCH(bool, paste);
        QFETCH(bool, add);
        const FolderMenuEnables e = UpdateFolderMenu(in);
        QCOMPARE(e.renDelCutCopy, renDelCutCopy);
        QCOMPARE(e.paste, paste);
        QCOMPARE(e.add, add);
    }

    // The splitter keeps at least 1500 from each inner edge. 300 rises to 1500 and 14000 drops to
    // 15240 - 1500 = 13740. In a 2900 window the right limit of 1400 lies below the left limit and
    // wins; at 3000 both limits are 1500.
    void splitterClamp_data()
    {
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("innerWidth");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 4000 << 15240 << 4000;
        QTest::newRow("too far left") << 300 << 15240 << 1500;
        QTest::newRow("too far right") << 14000 << 15240 << 13740;
        QTest::newRow("narrow window: right limit wins") << 1500 << 2900 << 1400;
        QTest::newRow("exactly at the limits") << 1500 << 3000 << 1500;
    }
    void splitterClamp()
    {
        QFETCH(int, wanted);
        QFETCH(int, innerWidth);
        QFETCH(int, expected);
        // ClampSplitter writes its result back into wanted.
        ClampSplitter(wanted, innerWidth);
        QCOMPARE(wanted, expected);
    }

    // Splitter at 2760 in a 15240 by 10404 interior. Everything below the header starts at 600 and
    // is 10404 - 600 = 9804 high, and the toolbar is 2880 narrower than the window. The splitter
    // is 75 wide at the position; the main pane starts at 2760 + 40 = 2800 and takes the remaining
    // 15240 - 2800 = 12440.
    void layout()
    {
        MainLayout l;
        int pos = 2760;
        LayoutMain(pos, 15240, 10404, l);
        QCOMPARE(pos, 2760);
        QCOMPARE(l.picHeader.width, 15240);
        QCOMPARE(l.tbarToolBar.width, 15240 - 2880);
        QCOMPARE(l.tvTreeView, (TwipRect{0, 600, 2760, 9804}));
        QCOMPARE(l.bttnSplitter, (TwipRect{2760, 600, 75, 9804}));
        QCOMPARE(l.pcMainWin, (TwipRect{2800, 600, 12440, 9804}));
        QCOMPARE(l.SSTab1Height, 9804);
        QCOMPARE(l.TabPannelHeight[3], 9804);
        QCOMPARE(l.ThumbVScrollHeight, 9804);

        // A narrow window: the tree gets less than 1500.
        pos = 1500;
        // pos is clamped in place to 2900 - 1500 = 1400, so the pane starts at 1440 and is 2900 -
        // 1440 = 1460 wide.
        LayoutMain(pos, 2900, 5000, l);
        QCOMPARE(pos, 1400);
        QCOMPARE(l.tvTreeView.width, 1400);
        QCOMPARE(l.pcMainWin.left, 1440);
        QCOMPARE(l.pcMainWin.width, 1460);

        // Too low for the work area: the heights stay as they were.
        pos = 3000;
        // A height of 400 is below the 600 top, so the heights keep the 4400 (5000 - 600) of the
        // previous call, while the splitter still moves to 3000.
        LayoutMain(pos, 9000, 400, l);
        QCOMPARE(l.pcMainWin.height, 4400);
        QCOMPARE(l.bttnSplitter.height, 4400);
        QCOMPARE(l.bttnSplitter.left, 3000);
    }

    // x is the mouse offset from the bar's start at 2760. The dragged bar is held 500 inside the
    // outer width of 15360: 300 rises to 500, and 15160 drops to 14860. LayoutMain then applies
    // the tighter inner limits, giving 1500 and 15240 - 1500 = 13740.
    void splitterDrag_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("barLeft");
        QTest::addColumn<int>("finalPos");
        // Splitter at 2760 in a window 15240 inside, 15360 outside.
        QTest::newRow("within limits") << 1000 << 3760 << 3760;
        QTest::newRow("to 300") << 300 - 2760 << 500 << 1500;
        QTest::newRow("200 from the right edge") << 15360 - 200 - 2760 << 15360 - 500 << 15240 - 1500;
        QTest::newRow("a click without moving") << 0 << 2760 << 2760;
    }
    void splitterDrag()
    {
        QFETCH(int, x);
        QFETCH(int, barLeft);
        QFETCH(int, finalPos);
        // The drag bar keeps the splitter's left and top, but is 37 wide instead of 75 and 9784
        // high instead of 9804.
        const TwipRect bar = SplitterDragBar(TwipRect{2760, 600, 75, 9804});
        QCOMPARE(bar, (TwipRect{2760, 600, 37, 9784}));
        // The bar's left is 2760 plus x, held within the outer width 15360.
        const int left = SplitterDragLeft(2760, x, 15360);
        QCOMPARE(left, barLeft);
        // The drop position goes through LayoutMain, which clamps it to the inner limits before
        // placing the splitter.
        int pos = left;
        MainLayout l;
        LayoutMain(pos, 15240, 10404, l);
        QCOMPARE(l.bttnSplitter.left, finalPos);
    }

    void centring()
    {
        // (19200 - 15360) / 2 = 1920. A second argument wider than the first gives a negative
        // left: (12000 - 15361) / 2 = -1680.5, truncated toward zero to -1680.
        QCOMPARE(CentredLeft(19200, 15360), 1920);
        QCOMPARE(CentredLeft(12000, 15361), -1680);  // hangs over both sides
    }

    // The main window at load: its title bar and menu bar on the screen's
    // available area (logical pixels, panels left out) at every scale and
    // on a second screen placed anywhere; too large a window is cut to the
    // area.  The window: 1016 by 745 with its menu bar and title bar.
    void placeOnScreen_data()
    {
        // The 1016 by 745 window is centred across the area at its top, and each side is cut to
        // the area. A 1920 area gives (1920 - 1016) / 2 = 452, and at 1.5 the 693 height cuts the
        // 745. A screen at 1920 gives 1920 + (1280 - 1016) / 2 = 2052 with the panel's 28 as top;
        // one at -1366 gives -1366 + 175 = -1191.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("1920x1080 at 1") << QRect(0, 0, 1920, 1040) << QPoint(452, 0) << QSize(1016, 745);
        QTest::newRow("1920x1080 at 1.5") << QRect(0, 0, 1280, 693) << QPoint(132, 0) << QSize(1016, 693);
        QTest::newRow("1920x1080 at 2") << QRect(0, 0, 960, 520) << QPoint(0, 0) << QSize(960, 520);
        QTest::newRow("1366x768 at 1") << QRect(0, 0, 1366, 728) << QPoint(175, 0) << QSize(1016, 728);
        QTest::newRow("1366x768 at 1.5") << QRect(0, 0, 910, 485) << QPoint(0, 0) << QSize(910, 485);
        QTest::newRow("1366x768 at 2") << QRect(0, 0, 683, 364) << QPoint(0, 0) << QSize(683, 364);
        QTest::newRow("second screen on the right, panel at its top")
            << QRect(1920, 28, 1280, 996) << QPoint(2052, 28) << QSize(1016, 745);
        QTest::newRow("second screen on the left, higher")
            << QRect(-1366, -200, 1366, 728) << QPoint(-1191, -200) << QSize(1016, 728);
    }
    void placeOnScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QPoint, topLeft);
        QFETCH(QSize, frame);
        const WindowPlace place = PlaceMainWindow(QSize(1016, 745), available);
        QCOMPARE(place.topLeft, topLeft);
        QCOMPARE(place.frame, frame);
        // The placed frame lies inside the area in every row, negative origins included.
        QVERIFY(available.contains(QRect(place.topLeft, place.frame)));
    }
};

// Runs the tests under a QCoreApplication with no GUI; the .moc include supplies the Q_OBJECT code
// for a class declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_viewcommands)
#include "tst_viewcommands.moc"
