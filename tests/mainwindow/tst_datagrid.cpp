// The Data view on a small catalogue: the grid over the current record set,
// the record counter, the selection in click order, Select All, the cut
// colour, the right-click request and the preview pane.  Widgets run
// offscreen; the record set is loaded the way a folder click loads it.
#include "mainwindow/datagrid.h"

#include "catalogue/globals.h"
#include "catalogue/workdb.h"
#include "mainwindow/query.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "platform/twips.h"
#include "support/fixture.h"
#include "support/gateddecoder.h"
#include "mainwindow/textfit.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using mainwin::DataGrid;
using mainwin::PhotoModel;

Q_DECLARE_METATYPE(QueryCriteria)

namespace {

constexpr int kPhotos = 17;

QList<qint64> selectedKeys(const DataGrid &g)
{
    QList<qint64> k;
    for (const db::Bookmark &b : g.selection().items())
        k << b.key;
    return k;
}

// Types text as a keyboard does: capitals with Shift held.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(w, c.toLatin1(), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

QList<qint64> range(int from, int to, QList<qint64> k = {})
{
    for (int i = from; i <= to; ++i)
        k << i;
    return k;
}

}  // namespace

class tst_datagrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void columnsAndReadOnly();
    void datesAndCounterNotClipped();
    void fontToFit_data();
    void fontToFit();
    void counter_data();
    void counter();
    void arrowsClicksAndKeysMoveTheRecord();
    void counterWaitsWhileBusyOrOnAnotherTab();
    void clicksKeepTheirOrder();
    void plainClickFollowsTheSteps_data();
    void plainClickFollowsTheSteps();
    void pickedRowsStayWhateverKeyMoves_data();
    void pickedRowsStayWhateverKeyMoves();
    void cutColourPaintsTheSelectedRows();
    void selectAllAppendsAfterTheSelectedRows();
    void reloadDropsTheSelection();
    void emptyRecordSetEverywhere();
    void preview_data();
    void preview();
    void previewOffNeverLoads();
    void previewFollowsTheClick();
    void previewOutOfSightIsNotDecoded();

private:
    void load(const QString &folder, const QueryCriteria &c = {});
    QPoint cellCentre(int row, int column = 2) const;
    QPoint selectorCentre(int row) const;

    std::unique_ptr<fixture::ProgramFolder> m_prog;
    std::unique_ptr<db::RecordSet> m_rs;
    std::unique_ptr<QWidget> m_panel;
    DataGrid *m_grid = nullptr;
    std::unique_ptr<FakeMsgBox> m_boxes;
};

void tst_datagrid::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_prog = std::make_unique<fixture::ProgramFolder>();
    QVERIFY(m_prog->startUp());

    // Photos 1..17; 1 to 5 filed in folder 0001, the others in the root.
    // Stored files: 1 a wide picture, 2 a tall one, 3 missing, 4 not a
    // picture at all.
    db::Database d(gMainDb);
    db::Transaction t(d);
    for (int id = 1; id <= kPhotos; ++id) {
        const QString type = id == 2 ? QStringLiteral("bmp") : id == 4 ? QStringLiteral("gif") : QStringLiteral("jpg");
        const QString date = QStringLiteral("2002-05-%1 08:30:00").arg(id, 2, 10, QLatin1Char('0'));
        fixture::addPhoto(d,
                          {.id = id,
                           .imageType = type,
                           .title = QStringLiteral("Photo %1").arg(id),
                           .createDate = date,
                           .madeBy = QStringLiteral("Ann"),
                           .description = QStringLiteral("Description %1").arg(id),
                           .lastModifyDate = date},
                          id <= 5 ? QStringLiteral("0001") : QString());
    }
    t.commit();
    const QDir images(gImagesDir);
    QVERIFY(fixture::writePicture(images.filePath(QStringLiteral("1.jpg")), 300, 100));
    QVERIFY(fixture::writePicture(images.filePath(QStringLiteral("2.bmp")), 100, 300));
    QVERIFY(fixture::writeFile(images.filePath(QStringLiteral("4.gif")), "this is no picture"));

    m_rs = std::make_unique<db::RecordSet>(catalogue::openWorkDb());
}

void tst_datagrid::init()
{
    gBusy = false;
    m_boxes = std::make_unique<FakeMsgBox>();
    load(QString());
    m_panel = std::make_unique<QWidget>();
    m_panel->resize(tw(12400), tw(9800));
    m_grid = new DataGrid(m_panel.get(), m_rs.get());
    m_grid->selectPreviewOption(0);  // the window selects "On" when it loads
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
}

void tst_datagrid::cleanup()
{
    QVERIFY(fixture::picturesSettled());
    delete m_grid;
    m_grid = nullptr;
    m_panel.reset();
    // No routine of the Data view ever shows a message here.
    QVERIFY2(m_boxes->calls().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('|'))));
    m_boxes.reset();
    gBusy = false;
}

void tst_datagrid::cleanupTestCase()
{
    m_rs.reset();
    m_prog.reset();
    QLocale::setDefault(QLocale::system());
}

void tst_datagrid::load(const QString &folder, const QueryCriteria &c)
{
    const BoundSql source = PrepareRecordSource(m_rs->connection(), folder, c);
    m_rs->setSource(source.sql, source.params);
}

QPoint tst_datagrid::cellCentre(int row, int column) const
{
    return m_grid->TDBGrid1->visualRect(m_grid->model()->index(row, column)).center();
}

QPoint tst_datagrid::selectorCentre(int row) const
{
    const QHeaderView *h = m_grid->TDBGrid1->verticalHeader();
    return QPoint(h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2);
}

// ---------------------------------------------------------------------------

void tst_datagrid::columnsAndReadOnly()
{
    QTableView *g = m_grid->TDBGrid1;
    const PhotoModel *m = m_grid->model();
    QCOMPARE(m->columnCount(), 7);
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"ID No.", "Image", "Title", "Create Date", "Made By", "Description",
                                    "Last Modify Date"}));
    QCOMPARE(m->rowCount(), kPhotos);

    // The fields in the columns' order, records in PhotoID order.
    QCOMPARE(m->index(1, 0).data().toString(), "2");
    QCOMPARE(m->index(1, 1).data().toString(), "bmp");
    QCOMPARE(m->index(1, 2).data().toString(), "Photo 2");
    QVERIFY(m->index(1, 3).data().toString().contains("2002"));
    QCOMPARE(m->index(1, 4).data().toString(), "Ann");
    QCOMPARE(m->index(1, 5).data().toString(), "Description 2");
    QVERIFY(m->index(1, 6).data().toString().contains("2002"));
    QCOMPARE(m->index(16, 0).data().toString(), "17");

    // Read-only, columns stay in place, record selectors shown.
    for (int c = 0; c < 7; ++c)
        QVERIFY(!(m->flags(m->index(0, c)) & Qt::ItemIsEditable));
    QCOMPARE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!g->horizontalHeader()->sectionsMovable());
    QVERIFY(g->verticalHeader()->isVisible());
    QVERIFY(g->horizontalHeader()->isVisible());

    // A double click on a cell edits nothing.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(0, 2));
    QVERIFY(!g->findChild<QLineEdit *>());  // no editor opened
    QCOMPARE(m->index(0, 2).data().toString(), "Photo 1");
}

// Dates show whole in the design widths of their columns; so does the
// counter between Data1's arrows, up to a set of 100,000 records.
void tst_datagrid::datesAndCounterNotClipped()
{
    QTableView *g = m_grid->TDBGrid1;
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    const QFontMetrics fm(m_grid->dateFont());
    for (int column : {3, 6}) {
        QCOMPARE(g->horizontalHeader()->sectionSize(column), tw(1950));
        for (const QString &d : PhotoModel::dateSamples())
            QVERIFY2(fm.horizontalAdvance(d) <= g->horizontalHeader()->sectionSize(column) - margins, qPrintable(d));
        QVERIFY(fm.horizontalAdvance(m_grid->model()->index(0, column).data().toString())
                <= g->horizontalHeader()->sectionSize(column) - margins);
    }
    QLabel *caption = m_grid->Data1->findChild<QLabel *>("Data1Caption");
    QVERIFY(caption);
    QVERIFY(QFontMetrics(caption->font()).horizontalAdvance(m_grid->Data1Caption()) <= caption->contentsRect().width());
    const QFont big = mainwin::fontToFit(m_grid->Data1->font(), {mainwin::RecordCounterCaption(99999, 100000)},
                                         caption->contentsRect().width() - 1);
    QVERIFY(QFontMetrics(big).horizontalAdvance(mainwin::RecordCounterCaption(0, 100000)) <= caption->contentsRect().width());
}

void tst_datagrid::fontToFit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("fits") << "1 of 17" << 150 << false;
    QTest::newRow("too wide") << "   100000 of 100000" << 70 << true;
    QTest::newRow("never fits") << QString(200, QChar('W')) << 20 << true;
}

void tst_datagrid::fontToFit()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, smaller);
    QFont base = m_grid->TDBGrid1->font();
    base.setPointSizeF(9);
    const QFont f = mainwin::fontToFit(base, {text, "x"}, width);
    QCOMPARE(f.pointSizeF() < base.pointSizeF(), smaller);
    QCOMPARE(f.family(), base.family());
    QVERIFY(f.pointSizeF() >= 5);
    if (f.pointSizeF() > 5)
        QVERIFY(QFontMetrics(f).horizontalAdvance(text) <= width);
}

void tst_datagrid::counter_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QueryCriteria>("criteria");
    QTest::addColumn<int>("position");  // -1: where the load leaves it
    QTest::addColumn<QString>("caption");

    QueryCriteria nothing;
    nothing.qImage = QStringLiteral("tif");
    QTest::newRow("root after loading") << QString() << QueryCriteria() << -1 << "   1 of 17";
    QTest::newRow("fifth of 17") << QString() << QueryCriteria() << 4 << "   5 of 17";
    QTest::newRow("last of 17") << QString() << QueryCriteria() << 16 << "   17 of 17";
    QTest::newRow("folder") << QStringLiteral("0001") << QueryCriteria() << 2 << "   3 of 5";
    QTest::newRow("query matching nothing") << QString() << nothing << -1 << "   No Record";
}

void tst_datagrid::counter()
{
    QFETCH(QString, folder);
    QFETCH(QueryCriteria, criteria);
    QFETCH(int, position);
    QFETCH(QString, caption);

    load(folder, criteria);
    if (position >= 0)
        QVERIFY(m_rs->setAbsolutePosition(position));
    QCOMPARE(m_grid->Data1Caption(), caption);
    // The grid shows the set and its cursor stands on the current record.
    QCOMPARE(m_grid->model()->rowCount(), m_rs->recordCount());
    QCOMPARE(m_grid->TDBGrid1->currentIndex().row(), m_rs->absolutePosition());
    QCOMPARE(m_grid->model()->currentRow(), m_rs->absolutePosition());
}

void tst_datagrid::arrowsClicksAndKeysMoveTheRecord()
{
    QVERIFY(m_rs->setAbsolutePosition(4));
    QTest::mouseClick(m_grid->Data1Button(2), Qt::LeftButton);
    QCOMPARE(m_grid->Data1Caption(), "   6 of 17");
    QTest::mouseClick(m_grid->Data1Button(1), Qt::LeftButton);
    QCOMPARE(m_grid->Data1Caption(), "   5 of 17");
    QTest::mouseClick(m_grid->Data1Button(3), Qt::LeftButton);
    QCOMPARE(m_grid->Data1Caption(), "   17 of 17");
    QTest::mouseClick(m_grid->Data1Button(2), Qt::LeftButton);  // stays on the last record
    QCOMPARE(m_grid->Data1Caption(), "   17 of 17");
    QVERIFY(m_rs->hasCurrent());
    QTest::mouseClick(m_grid->Data1Button(0), Qt::LeftButton);
    QTest::mouseClick(m_grid->Data1Button(1), Qt::LeftButton);  // stays on the first record
    QCOMPARE(m_grid->Data1Caption(), "   1 of 17");
    QVERIFY(m_rs->hasCurrent());

    // A click on a cell makes its record current; the arrow keys move on.
    QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, {}, cellCentre(6));
    QCOMPARE(m_rs->absolutePosition(), 6);
    QCOMPARE(m_grid->Data1Caption(), "   7 of 17");
    QTest::keyClick(m_grid->TDBGrid1, Qt::Key_Down);
    QCOMPARE(m_rs->absolutePosition(), 7);
    QCOMPARE(m_grid->Data1Caption(), "   8 of 17");
    QTest::keyClick(m_grid->TDBGrid1, Qt::Key_Up);
    QTest::keyClick(m_grid->TDBGrid1, Qt::Key_Up);
    QCOMPARE(m_rs->absolutePosition(), 5);
}

void tst_datagrid::counterWaitsWhileBusyOrOnAnotherTab()
{
    QVERIFY(m_rs->setAbsolutePosition(2));
    QCOMPARE(m_grid->Data1Caption(), "   3 of 17");

    // Code that walks the set sets gBusy: no counter at every record.
    gBusy = true;
    QVERIFY(m_rs->setAbsolutePosition(9));
    QCOMPARE(m_grid->Data1Caption(), "   3 of 17");
    gBusy = false;
    QVERIFY(m_rs->setAbsolutePosition(10));
    QCOMPARE(m_grid->Data1Caption(), "   11 of 17");

    // Another tab shown: the window calls Data1_Reposition on its return.
    bool listTab = false;
    m_grid->setListTabShown([&listTab] { return listTab; });
    QVERIFY(m_rs->setAbsolutePosition(0));
    QCOMPARE(m_grid->Data1Caption(), "   11 of 17");
    QVERIFY(!m_grid->ImgPreview->isVisible());  // photo 11 has no file; photo 1 is not loaded yet
    listTab = true;
    m_grid->Data1_Reposition();
    QCOMPARE(m_grid->Data1Caption(), "   1 of 17");
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());  // photo 1's picture
}

// Records join the selection in the order they are clicked, whatever their
// order in the set; the user's changes are reported, a right click is not
// a selection.
void tst_datagrid::clicksKeepTheirOrder()
{
    QWidget *cells = m_grid->TDBGrid1->viewport();
    QWidget *selectors = m_grid->TDBGrid1->verticalHeader()->viewport();
    QSignalSpy selChange(m_grid, &DataGrid::selChange);
    QSignalSpy menu(m_grid, &DataGrid::recordMenuRequested);

    // B (row 9) then A (row 3), with Ctrl.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(9));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(3));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{10, 4}));
    QCOMPARE(m_grid->selection().SelPositions(), (std::vector<int>{9, 3}));
    QCOMPARE(m_rs->absolutePosition(), 3);
    QCOMPARE(selChange.count(), 2);

    // Moving about keeps the order.
    QTest::keyClick(m_grid->TDBGrid1, Qt::Key_Down);
    QTest::mouseClick(m_grid->Data1Button(0), Qt::LeftButton);
    m_grid->RebuildSelPositions();
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{10, 4}));
    QCOMPARE(m_grid->selection().SelPositions(), (std::vector<int>{9, 3}));

    // A record selector adds without Ctrl, at the end, and moves the record.
    QTest::mouseClick(selectors, Qt::LeftButton, {}, selectorCentre(6));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{10, 4, 7}));
    QCOMPARE(m_rs->absolutePosition(), 6);

    // A right click asks for the Record menu and changes nothing.
    const int before = selChange.count();
    QTest::mouseClick(cells, Qt::RightButton, {}, cellCentre(12));
    QCOMPARE(menu.count(), 1);
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{10, 4, 7}));
    QCOMPARE(m_rs->absolutePosition(), 6);
    QCOMPARE(selChange.count(), before);

    // Ctrl+click on B again takes it out; the others close up.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(9));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{4, 7}));
    QCOMPARE(m_grid->selection().SelPositions(), (std::vector<int>{3, 6}));

    // Shift+click adds the rows from the last one clicked, in set order.
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, cellCentre(11));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{4, 7, 10, 11, 12}));

    // A plain click: that record alone.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(14));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{15}));
    QCOMPARE(m_rs->absolutePosition(), 14);
    QCOMPARE(selChange.count(), before + 3);

    // The thumbnail page's Ctrl+clicks work on the current record.
    QVERIFY(m_rs->setAbsolutePosition(1));
    QVERIFY(m_grid->AddCurrentToSelection());
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{15, 2}));
    QVERIFY(m_rs->setAbsolutePosition(14));
    QVERIFY(m_grid->RemoveCurrentFromSelection());
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{2}));
    QCOMPARE(m_grid->selection().SelPositions(), (std::vector<int>{1}));
}

// A row picked by a plain click moves on with the cursor whatever key moves
// it (a step, Tab past the row's end, typing a row's text) and with Data1's
// arrows; a step with Shift or Ctrl held, or a move by the program, leaves
// it where it is.  A Shift+click then extends from the row the highlight is
// on.
void tst_datagrid::plainClickFollowsTheSteps_data()
{
    QTest::addColumn<int>("column");  // the cell of row 5 clicked first
    QTest::addColumn<int>("key");  // 0: Data1's arrow "Next"; -1: a move by the program; -2: through an input method
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("typed");  // typed instead of a key, capitals with Shift
    QTest::addColumn<int>("to");         // the row the cursor lands on, -1 where the view's height decides
    QTest::addColumn<bool>("follows");
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier), shift(Qt::ShiftModifier);
    const int last = kPhotos - 1;
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << none << QString() << 6 << true;
    QTest::newRow("Up") << 2 << int(Qt::Key_Up) << none << QString() << 4 << true;
    QTest::newRow("Page Down") << 2 << int(Qt::Key_PageDown) << none << QString() << -1 << true;
    QTest::newRow("Ctrl+End") << 2 << int(Qt::Key_End) << ctrl << QString() << last << true;
    QTest::newRow("Ctrl+Home") << 2 << int(Qt::Key_Home) << ctrl << QString() << 0 << true;
    QTest::newRow("Tab at the end of the row") << 6 << int(Qt::Key_Tab) << none << QString() << 6 << true;
    QTest::newRow("Shift+Tab at the start of the row") << 0 << int(Qt::Key_Backtab) << shift << QString() << 4 << true;
    QTest::newRow("typing a row's title") << 2 << 0 << none << QString("Photo 1") << 9 << true;
    QTest::newRow("a title through an input method") << 2 << -2 << none << QString("Photo 1") << 9 << true;
    QTest::newRow("typing an ID") << 0 << 0 << none << QString("12") << 11 << true;
    QTest::newRow("Data1's Next") << 2 << 0 << none << QString() << 6 << true;
    QTest::newRow("Shift+Down") << 2 << int(Qt::Key_Down) << shift << QString() << 6 << false;
    QTest::newRow("Ctrl+Down") << 2 << int(Qt::Key_Down) << ctrl << QString() << 6 << false;
    QTest::newRow("Ctrl+Shift+End") << 2 << int(Qt::Key_End) << (ctrl | shift) << QString() << last << false;
    QTest::newRow("moved by the program") << 2 << -1 << none << QString() << 2 << false;
}

void tst_datagrid::plainClickFollowsTheSteps()
{
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, typed);
    QFETCH(int, to);
    QFETCH(bool, follows);
    // Typing picks the row whose text starts with what was typed so far,
    // however slowly this machine delivers the keys.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    QWidget *cells = m_grid->TDBGrid1->viewport();
    m_grid->TDBGrid1->scrollTo(m_grid->model()->index(5, column));
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(5, column));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{6}));
    QSignalSpy selChange(m_grid, &DataGrid::selChange);

    if (key == -2) {
        QInputMethodEvent composed;
        composed.setCommitString(typed);
        QApplication::sendEvent(m_grid->TDBGrid1, &composed);
    } else if (!typed.isEmpty()) {
        typeText(m_grid->TDBGrid1, typed);
    } else if (key > 0) {
        QTest::keyClick(m_grid->TDBGrid1, Qt::Key(key), mods);
    } else if (key == 0) {
        QTest::mouseClick(m_grid->Data1Button(2), Qt::LeftButton);
    } else {
        QVERIFY(m_rs->setAbsolutePosition(2));
    }
    const int at = m_rs->absolutePosition();
    QVERIFY(at != 5);
    if (to >= 0)
        QCOMPARE(at, to);
    QCOMPARE(m_grid->TDBGrid1->currentIndex().row(), at);
    QCOMPARE(selectedKeys(*m_grid), QList<qint64>{follows ? at + 1 : 6});
    QCOMPARE(m_grid->selection().SelPositions(), std::vector<int>{follows ? at : 5});
    QVERIFY(follows ? selChange.count() >= 1 : selChange.isEmpty());

    const int from = follows ? at : 5;
    m_grid->TDBGrid1->scrollTo(m_grid->model()->index(9, 2));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, cellCentre(9));
    QList<qint64> extended{from + 1};
    for (int row = std::min(from, 9); row <= std::max(from, 9); ++row)
        if (row != from)
            extended << row + 1;
    QCOMPARE(selectedKeys(*m_grid), extended);
}

// Rows picked one by one stay picked whatever key moves the cursor.
void tst_datagrid::pickedRowsStayWhateverKeyMoves_data()
{
    QTest::addColumn<int>("column");  // of the cursor in row 5
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Down") << 2 << int(Qt::Key_Down) << QString();
    QTest::newRow("Tab at the end of the row") << 6 << int(Qt::Key_Tab) << QString();
    QTest::newRow("typing a row's title") << 2 << 0 << QString("Photo 1");
}

void tst_datagrid::pickedRowsStayWhateverKeyMoves()
{
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(QString, typed);
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    QWidget *cells = m_grid->TDBGrid1->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(2));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(5));
    QTest::mouseClick(m_grid->TDBGrid1->verticalHeader()->viewport(), Qt::LeftButton, {}, selectorCentre(7));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{3, 6, 8}));
    m_grid->TDBGrid1->setCurrentIndex(m_grid->model()->index(5, column));
    QCOMPARE(m_rs->absolutePosition(), 5);
    QSignalSpy selChange(m_grid, &DataGrid::selChange);
    if (!typed.isEmpty())
        typeText(m_grid->TDBGrid1, typed);
    else
        QTest::keyClick(m_grid->TDBGrid1, Qt::Key(key));
    QVERIFY(m_rs->absolutePosition() != 5);
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{3, 6, 8}));
    QVERIFY(selChange.isEmpty());
}

// Selected rows are painted in the grid's selected-row colour: the cut grey
// while records are cut, the saved colour again afterwards.
void tst_datagrid::cutColourPaintsTheSelectedRows()
{
    const quint32 normal = m_grid->gridSelColor();
    QVERIFY(normal != DataGrid::kCutColor);
    QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(2));
    QVERIFY(m_rs->setAbsolutePosition(8));  // the current row is elsewhere

    // A point of the cell that holds no text.
    const QRect cell = m_grid->TDBGrid1->visualRect(m_grid->model()->index(2, 0));
    const QPoint blank(cell.right() - 3, cell.center().y());
    const QRect other = m_grid->TDBGrid1->visualRect(m_grid->model()->index(5, 0));
    const QPoint blankOther(other.right() - 3, other.center().y());
    auto colourAt = [this](QPoint p) { return m_grid->TDBGrid1->viewport()->grab().toImage().pixelColor(p); };

    m_grid->SetGridSelColor(DataGrid::kCutColor);
    QCOMPARE(m_grid->gridSelColor(), DataGrid::kCutColor);
    QCOMPARE(colourAt(blank), QColor(128, 128, 128));
    QVERIFY(colourAt(blankOther) != QColor(128, 128, 128));

    m_grid->SetGridSelColor(normal);
    QCOMPARE(colourAt(blank), vbColor(normal));
}

// Select All with two rows selected: every record follows them, in set
// order, the current record stays, and it is no change by the user.
void tst_datagrid::selectAllAppendsAfterTheSelectedRows()
{
    QWidget *cells = m_grid->TDBGrid1->viewport();
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(7));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ControlModifier, cellCentre(2));
    QVERIFY(m_rs->setAbsolutePosition(4));
    QSignalSpy selChange(m_grid, &DataGrid::selChange);
    QSignalSpy moved(m_rs.get(), &db::RecordSet::repositioned);

    QCOMPARE(m_grid->SelectAll(), kPhotos - 2);
    QCOMPARE(selectedKeys(*m_grid), range(9, 17, range(4, 7, {8, 3, 1, 2})));
    std::vector<int> positions;
    for (qint64 k : selectedKeys(*m_grid))
        positions.push_back(int(k) - 1);
    QCOMPARE(m_grid->selection().SelPositions(), positions);
    QCOMPARE(m_rs->absolutePosition(), 4);
    QCOMPARE(m_grid->Data1Caption(), "   5 of 17");
    QCOMPARE(moved.count(), 0);
    QCOMPARE(selChange.count(), 0);

    // Every row now reads as selected to the grid's painting.
    for (int row = 0; row < kPhotos; ++row)
        QVERIFY(m_grid->selection().isSelectedAt(*m_rs, row));
}

// A new load (folder click, query, refresh) names other records: the
// selection of the old one is dropped, the counter starts at the first.
void tst_datagrid::reloadDropsTheSelection()
{
    m_grid->SelectAll();
    QCOMPARE(m_grid->selection().count(), kPhotos);
    load(QStringLiteral("0001"));
    QVERIFY(m_grid->selection().isEmpty());
    QCOMPARE(m_grid->model()->rowCount(), 5);
    QCOMPARE(m_grid->Data1Caption(), "   1 of 5");
    QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(4));
    QCOMPARE(selectedKeys(*m_grid), (QList<qint64>{5}));
    m_rs->requery();
    QVERIFY(m_grid->selection().isEmpty());
}

// An empty record set (a query that finds nothing, or no record set at all)
// is a normal state for every routine of the view.
void tst_datagrid::emptyRecordSetEverywhere()
{
    QueryCriteria nothing;
    nothing.qMadeBy = QStringLiteral("Nobody");
    QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(1));
    load(QString(), nothing);
    QCOMPARE(m_rs->recordCount(), 0);

    auto exercise = [this](const char *where) {
        QCOMPARE(m_grid->Data1Caption(), "   No Record");
        QCOMPARE(m_grid->model()->rowCount(), 0);
        QVERIFY(!m_grid->model()->index(0, 0).data().isValid());
        QCOMPARE(m_grid->SelectAll(), 0);
        QVERIFY(!m_grid->AddCurrentToSelection());
        QVERIFY(!m_grid->RemoveCurrentFromSelection());
        m_grid->RebuildSelPositions();
        QVERIFY(m_grid->selection().isEmpty());
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(m_grid->Data1Button(i), Qt::LeftButton);
        QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 10));
        QTest::mouseClick(m_grid->TDBGrid1->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 10));
        QTest::keyClick(m_grid->TDBGrid1, Qt::Key_Down);
        m_grid->selectPreviewOption(1);
        m_grid->selectPreviewOption(0);
        m_grid->ShowPreviewImage();
        m_grid->Data1_Reposition();
        QVERIFY(fixture::picturesSettled());
        QVERIFY2(!m_grid->ImgPreview->isVisible(), where);
        QVERIFY2(m_grid->selection().isEmpty(), where);
        QCOMPARE(m_grid->Data1Caption(), "   No Record");
        m_grid->TDBGrid1->viewport()->grab();  // paints without a row
    };
    exercise("empty query result");

    m_grid->setRecordSet(nullptr);
    exercise("no record set");

    delete m_grid;
    m_grid = new DataGrid(m_panel.get(), nullptr);
    m_grid->selectPreviewOption(0);
    exercise("built without a record set");

    // Back on a full set, everything works again.
    m_grid->setRecordSet(m_rs.get());
    load(QString());
    QCOMPARE(m_grid->Data1Caption(), "   1 of 17");
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
}

void tst_datagrid::preview_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRect>("twips");  // where the picture lies in the box

    // 300 by 100 pixels: 4410 by 1470 twips; the height fit makes it 8685
    // wide, so it is fitted to the width: 3855 by 1285, 805 from the top.
    QTest::newRow("wide picture") << 0 << true << QRect(0, 805, 3855, 1285);
    // 100 by 300 pixels: 1470 by 4410 twips; 965 by 2895 after the height
    // fit, centred 1445 from the left.
    QTest::newRow("tall picture") << 1 << true << QRect(1445, 0, 965, 2895);
    QTest::newRow("image file missing") << 2 << false << QRect();
    QTest::newRow("file is no picture") << 3 << false << QRect();
}

void tst_datagrid::preview()
{
    QFETCH(int, position);
    QFETCH(bool, shown);
    QFETCH(QRect, twips);

    // Come from a record whose picture shows, so a stale one would be seen.
    QVERIFY(m_rs->setAbsolutePosition(position == 0 ? 1 : 0));
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());

    QVERIFY(m_rs->setAbsolutePosition(position));
    QVERIFY(fixture::picturesSettled());
    QCOMPARE(m_grid->ImgPreview->isVisible(), shown);
    if (shown) {
        QCOMPARE(m_grid->ImgPreview->geometry(), twRect(twips.left(), twips.top(), twips.width(), twips.height()));
        QVERIFY(!m_grid->ImgPreview->pixmap().isNull());
        QSignalSpy dbl(m_grid, &DataGrid::previewDoubleClicked);
        QTest::mouseDClick(m_grid->ImgPreview, Qt::LeftButton);
        QCOMPARE(dbl.count(), 1);
    }
    QCOMPARE(m_grid->Data1Caption(), QStringLiteral("   %1 of 17").arg(position + 1));
}

// "Off" hides the picture; moving on changes only the counter; "On" loads
// the current record's picture again.
void tst_datagrid::previewOffNeverLoads()
{
    QVERIFY(m_grid->previewOn());
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QTest::mouseClick(m_grid->PreviewOption[1], Qt::LeftButton);
    QVERIFY(!m_grid->previewOn());
    QVERIFY(!m_grid->ImgPreview->isVisible());

    QVERIFY(m_rs->setAbsolutePosition(1));
    QCOMPARE(m_grid->Data1Caption(), "   2 of 17");
    QVERIFY(!m_grid->ImgPreview->isVisible());
    m_grid->Data1_Reposition();
    QVERIFY(fixture::picturesSettled());
    QVERIFY(!m_grid->ImgPreview->isVisible());

    QTest::mouseClick(m_grid->PreviewOption[0], Qt::LeftButton);
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(1445, 0, 965, 2895));  // photo 2, the tall one

    // The refresh of the record source goes Off and On around the load.
    m_grid->selectPreviewOption(1);
    load(QStringLiteral("0001"));
    QVERIFY(fixture::picturesSettled());
    QVERIFY(!m_grid->ImgPreview->isVisible());
    m_grid->selectPreviewOption(0);
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(0, 805, 3855, 1285));  // photo 1 again
}

// A click on a row paints the grid and the counter at once; the picture is
// decoded off the window's thread and follows.  A picture made stale by a
// further click never shows, even when its decode ends last.
void tst_datagrid::previewFollowsTheClick()
{
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());  // photo 1
    const QDir images(gImagesDir);
    const QString wide = images.filePath(QStringLiteral("1.jpg"));
    const QString tall = images.filePath(QStringLiteral("2.bmp"));
    fixture::GatedDecoder gate;
    QWidget *cells = m_grid->TDBGrid1->viewport();

    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(1));
    QCOMPARE(m_grid->Data1Caption(), "   2 of 17");
    QVERIFY(!m_grid->ImgPreview->isVisible());  // the click did not wait for the picture
    QVERIFY(!m_panel->grab().isNull());         // the window paints meanwhile
    QCOMPARE(m_grid->model()->currentRow(), 1);
    QTRY_COMPARE(gate.started(tall), 1);
    QVERIFY(!m_grid->ImgPreview->isVisible());
    gate.open(tall);
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(1445, 0, 965, 2895));

    // Photo 1, whose decode is held, then photo 2: photo 1's picture comes
    // last and is dropped.
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(0));
    QTRY_COMPARE(gate.started(wide), 1);
    QTest::mouseClick(cells, Qt::LeftButton, {}, cellCentre(1));
    QCOMPARE(m_grid->Data1Caption(), "   2 of 17");
    QTRY_COMPARE(gate.started(tall), 2);
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(1445, 0, 965, 2895));
    gate.open(wide);
    QVERIFY(fixture::picturesSettled());
    QVERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(1445, 0, 965, 2895));  // still photo 2's
    QCOMPARE(gate.onWindowThread(), 0);
}

// While another tab is shown a move decodes no preview; the return to the
// list tab does.
void tst_datagrid::previewOutOfSightIsNotDecoded()
{
    QVERIFY(fixture::picturesSettled());
    const QString tall = QDir(gImagesDir).filePath(QStringLiteral("2.bmp"));
    fixture::GatedDecoder gate;
    gate.open(tall);
    bool listTab = false;
    m_grid->setListTabShown([&listTab] { return listTab; });
    QVERIFY(m_rs->setAbsolutePosition(1));
    m_grid->selectPreviewOption(1);  // the record source refresh goes Off and On
    m_grid->selectPreviewOption(0);
    QVERIFY(fixture::picturesSettled());
    QCOMPARE(gate.started(tall), 0);
    QVERIFY(!m_grid->ImgPreview->isVisible());

    listTab = true;
    m_grid->Data1_Reposition();  // as the window does on its return
    QCOMPARE(m_grid->Data1Caption(), "   2 of 17");
    QTRY_VERIFY(m_grid->ImgPreview->isVisible());
    QCOMPARE(gate.started(tall), 1);
    QCOMPARE(m_grid->ImgPreview->geometry(), twRect(1445, 0, 965, 2895));
}

QTEST_MAIN(tst_datagrid)
#include "tst_datagrid.moc"
