// The main window's current record set: what a folder click, the criteria
// and Reset load into it, and how a failed reload leaves it.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "catalogue/photofiles.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "support/fixture.h"
#include "support/gateddecoder.h"

#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTreeWidget>

#include <memory>

class tst_recordsource : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void folderClickListsSubtree_data();
    void folderClickListsSubtree();
    void criteriaStayUntilReset();
    void failedReloadKeepsRecords();
    void failedLoadKeepsActFolder();
    void emptyFolderInEveryView();
    void folderClickWhileAnotherProgramWrites();
    void folderClickDoesNotWaitForPictures_data();
    void folderClickDoesNotWaitForPictures();

private:
    FolderTree::Node nodeNamed(const QString &path) const;
    void click(const QString &path);
    QList<qint64> ids() const;

    std::unique_ptr<fixture::ProgramFolder> m_prog;
    std::unique_ptr<frmMain> m_win;
    std::unique_ptr<FakeMsgBox> m_box;
};

void tst_recordsource::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    fixture::useFakePlayer(false);
}

// Every window deletes the work database when it ends: each test starts up
// afresh.
void tst_recordsource::init()
{
    m_prog = std::make_unique<fixture::ProgramFolder>();
    QVERIFY(m_prog->startUp());
    db::Database d(gMainDb);
    // Family (0001) with its unorganized child and Summer (00010001);
    // Empty (0002) holds nothing.
    for (const auto &[code, name] : {std::pair{"0000", "!UNORGANIZED"}, {"0001", "Family"}, {"0002", "Empty"},
                                     {"00010000", "!UNORGANIZED"}, {"00010001", "Summer"}})
        fixture::addFolder(d, QString::fromLatin1(code), QString::fromLatin1(name));
    // 1, 2 in Family itself, 3 in Summer, 4 unorganized at the root.
    const std::pair<int, const char *> photos[] = {{1, "0001"}, {2, "0001"}, {3, "00010001"}, {4, "0000"}};
    for (const auto &[id, code] : photos) {
        fixture::addPhoto(d,
                          {.id = id,
                           .title = id == 3 ? QStringLiteral("Sea") : QStringLiteral("Hills"),
                           .createDate = QStringLiteral("2002-05-01 08:00:00")},
                          QString::fromLatin1(code));
    }
    m_box = std::make_unique<FakeMsgBox>();
    m_win = std::make_unique<frmMain>();
}

void tst_recordsource::cleanup()
{
    m_win.reset();
    m_box.reset();
    m_prog.reset();
}

void tst_recordsource::cleanupTestCase()
{
    fixture::useSystemPlayer();
    QLocale::setDefault(QLocale::system());
}

FolderTree::Node tst_recordsource::nodeNamed(const QString &path) const
{
    FolderTree &t = *m_win->folderTree;
    FolderTree::Node n = t.root();
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        FolderTree::Node c = t.child(n);
        while (c && t.text(c) != part)
            c = t.next(c);
        if (!c) {
            // Children load when their parent opens.
            t.setExpanded(n, true);
            c = t.child(n);
            while (c && t.text(c) != part)
                c = t.next(c);
        }
        n = c;
        if (!n)
            return nullptr;
    }
    return n;
}

void tst_recordsource::click(const QString &path)
{
    FolderTree::Node n = nodeNamed(path);
    QVERIFY2(n, qPrintable(path + QStringLiteral(" count=%1 msgs=").arg(m_win->folderTree->count()) + m_box->texts().join(QLatin1Char('|'))));
    m_win->folderTree->select(n);
    m_win->tvTreeView_NodeClick(n);
}

QList<qint64> tst_recordsource::ids() const
{
    QList<qint64> out;
    db::RecordSet &rs = *m_win->Recordset;
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        out << rs.value(QStringLiteral("PhotoID")).toLongLong();
    }
    if (rs.recordCount() > 0)
        rs.moveFirst();
    return out;
}

void tst_recordsource::folderClickListsSubtree_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<QString>("caption");
    QTest::newRow("root") << QString() << QList<qint64>{1, 2, 3, 4} << QStringLiteral("   1 of 4");
    QTest::newRow("folder and sub-folders") << QStringLiteral("Family") << QList<qint64>{1, 2, 3}
                                            << QStringLiteral("   1 of 3");
    QTest::newRow("folder's own photos") << QStringLiteral("Family/!UNORGANIZED") << QList<qint64>{1, 2}
                                         << QStringLiteral("   1 of 2");
    QTest::newRow("sub-folder") << QStringLiteral("Family/Summer") << QList<qint64>{3} << QStringLiteral("   1 of 1");
    QTest::newRow("empty") << QStringLiteral("Empty") << QList<qint64>{} << QStringLiteral("   No Record");
}

void tst_recordsource::folderClickListsSubtree()
{
    QFETCH(QString, path);
    QFETCH(QList<qint64>, expected);
    QFETCH(QString, caption);
    if (!path.isEmpty())
        click(path);
    QCOMPARE(ids(), expected);
    QCOMPARE(m_win->dataGrid->Data1Caption(), caption);
    QVERIFY(m_box->calls().isEmpty());
}

void tst_recordsource::criteriaStayUntilReset()
{
    click(QStringLiteral("Family"));
    m_win->Criteria.qTitle = QStringLiteral("sea");
    m_win->RefreshRecordSource();
    QCOMPARE(ids(), QList<qint64>{3});
    // Another reload keeps the criteria in force; the preview stays on.
    QVERIFY(m_win->dataGrid->previewOn());
    m_win->RefreshRecordSource();
    QCOMPARE(ids(), QList<qint64>{3});
    QVERIFY(m_win->dataGrid->previewOn());
    m_win->ResetBttn_Click();
    QCOMPARE(m_win->Criteria, QueryCriteria());
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3}));
    // A folder click clears them too.
    m_win->Criteria.qTitle = QStringLiteral("sea");
    click(QStringLiteral("Family/Summer"));
    QCOMPARE(m_win->Criteria, QueryCriteria());
}

void tst_recordsource::failedReloadKeepsRecords()
{
    click(QStringLiteral("Family"));
    QCOMPARE(m_win->RecordCount(), 3);
    m_win->Criteria.qCrtDate0 = QStringLiteral("31/31/2000");
    m_win->RefreshRecordSource();
    QCOMPARE(m_box->calls().size(), 1);
    QVERIFY(m_box->calls().first().text.startsWith(QLatin1String("Error Code: ")));
    QCOMPARE(m_box->calls().first().title, QStringLiteral("Error"));
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3}));
    // ActFolder still lists the folder the records came from.
    db::Database d(gTmpDb);
    QCOMPARE(d.scalar(QStringLiteral("SELECT IDNo FROM ActFolder")).toString(), QStringLiteral("0001"));
}

void tst_recordsource::failedLoadKeepsActFolder()
{
    click(QStringLiteral("Family"));
    // The stored query now fails when it runs: the source is built and
    // ActFolder set, then the load itself fails.
    m_win->Recordset->connection().exec(
        QStringLiteral("DROP VIEW temp.qryPhotos; CREATE TEMP VIEW qryPhotos AS SELECT tblPhotos.* FROM tblPhotos "
                       "WHERE abs(-9223372036854775807 - 1) > 0"));
    click(QStringLiteral("Family/Summer"));
    QCOMPARE(m_box->calls().size(), 1);
    QVERIFY(m_box->calls().first().text.startsWith(QLatin1String("Error Code: ")));
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3}));
    db::Database d(gTmpDb);
    QCOMPARE(d.scalar(QStringLiteral("SELECT IDNo FROM ActFolder")).toString(), QStringLiteral("0001"));
    // The work database is free again: a later load goes through.
    m_win->Recordset->connection().exec(QStringLiteral("DROP VIEW temp.qryPhotos; CREATE TEMP VIEW qryPhotos AS ")
                                        + d.scalar(QStringLiteral("SELECT SQL FROM MSysQueries WHERE Name = 'qryPhotos'"))
                                              .toString());
    click(QStringLiteral("Family/Summer"));
    QCOMPARE(ids(), QList<qint64>{3});
    QCOMPARE(d.scalar(QStringLiteral("SELECT IDNo FROM ActFolder")).toString(), QStringLiteral("00010001"));
}

void tst_recordsource::emptyFolderInEveryView()
{
    click(QStringLiteral("Empty"));
    QCOMPARE(m_win->RecordCount(), 0);
    for (int button : {2, 4, 1, 2}) {
        m_win->tbarToolBar_ButtonClick(button);
        m_win->RecordAll_Click();
        m_win->RefreshBttn_Click(0);
        m_win->ResetBttn_Click();
        click(QStringLiteral("Empty"));
    }
    m_win->QueryBttn_Click();  // nothing to narrow: no dialog
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(m_win->dataGrid->Data1Caption(), QStringLiteral("   No Record"));
}

// A folder click lists the records and paints at once; the picture of the
// view shown follows when it is decoded.  The preview is decoded only while
// the list tab shows it (in both of its views: the thumbnail page lies
// beside it, not over it).
void tst_recordsource::folderClickDoesNotWaitForPictures_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("Data view") << 1;
    QTest::newRow("Image view") << 2;
    QTest::newRow("Form view") << 4;
}

void tst_recordsource::folderClickDoesNotWaitForPictures()
{
    QFETCH(int, view);
    for (qint64 id : {1, 2})
        QVERIFY(fixture::writePicture(ImageFilePath(id, QStringLiteral("jpg")), 300, 200));
    const QString first = ImageFilePath(1, QStringLiteral("jpg"));
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    m_win->tbarToolBar_ButtonClick(view);
    QVERIFY(fixture::picturesSettled());
    QLabel *preview = m_win->dataGrid->ImgPreview;
    FormView *form = m_win->formView;
    auto formHolder = [form] {
        return form->FormImage[0]->isVisible() ? 0 : form->FormImage[1]->isVisible() ? 1 : -1;
    };
    const int before = formHolder();

    fixture::GatedDecoder gate;
    click(QStringLiteral("Family"));
    if (view == 4)
        QCOMPARE(form->eRcdCount->text(), QStringLiteral("1 of 3"));
    else
        QCOMPARE(m_win->dataGrid->Data1Caption(), QStringLiteral("   1 of 3"));
    QVERIFY(!m_win->grab().isNull());  // the window paints meanwhile
    QTRY_COMPARE(gate.started(first), 1);
    QVERIFY(!preview->isVisible());
    QCOMPARE(formHolder(), before);
    gate.open(first);
    if (view == 4) {
        QVERIFY(before >= 0);  // the root's first photo, shown when the view opened
        QTRY_COMPARE(formHolder(), 1 - before);
        QVERIFY(fixture::picturesSettled());
    } else {
        QVERIFY(m_win->dataGrid->picPreview->isVisible());
        QVERIFY(!m_win->dataGrid->picPreview->geometry().intersects(m_win->ThumbPannel->geometry()));
        QTRY_VERIFY(preview->isVisible());
        QVERIFY(fixture::picturesSettled());
    }
    QCOMPARE(gate.started(first), 1);  // one picture decoded: the one in sight
    QCOMPARE(gate.onWindowThread(), 0);
}

QTEST_MAIN(tst_recordsource)
#include "tst_recordsource.moc"

// Another program holds the catalogue's write lock (a store under way): a
// folder click only reads the catalogue, so it loads at once.
void tst_recordsource::folderClickWhileAnotherProgramWrites()
{
    db::Database other(gMainDb);
    db::Transaction writing(other);
    fixture::addPhoto(other, {.id = 9}, QStringLiteral("0001"));
    click(QStringLiteral("Family"));
    QVERIFY2(m_box->calls().isEmpty(), qPrintable(m_box->texts().join(QLatin1Char('|'))));
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3}));  // the uncommitted photo is not seen
    writing.commit();
    click(QStringLiteral("Family/Summer"));
    click(QStringLiteral("Family"));
    QCOMPARE(ids(), (QList<qint64>{1, 2, 3, 9}));
}
