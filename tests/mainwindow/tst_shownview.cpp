// Every command acts on the record the user sees: after a command changes
// the record set or its current record, the view in front (grid, thumbnail
// page or form) shows the current record, whichever view was in front
// before it.
#include "mainwindow/frmMain.h"

#include "catalogue/FolderTree.h"
#include "catalogue/globals.h"
#include "mainwindow/addnew.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/frmQry.h"
#include "mainwindow/frmSearch.h"
#include "mainwindow/thumbpage.h"
#include "platform/db.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Toolbar buttons that bring up a view: 1 Data view, 2 Image view, 4 Form
// view.
using Buttons = QList<int>;

struct PhotoRow {
    qint64 id;
    const char *folder;
    const char *madeBy;
    const char *description;
};
// Folder A (0001) lists 1, 2 and 5; folder B (0002) lists 3 and 4.
constexpr PhotoRow kPhotos[] = {{1, "0001", "Ann", "Beach"}, {2, "0001", "Ann", "Dunes"},
                                {3, "0002", "Ben", "Hills"}, {4, "0002", "Ben", "Lake"},
                                {5, "0001", "Cid", "Harbour"}};

}  // namespace

class tst_shownview : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;

    static FolderTree::Node folderNamed(frmMain &w, const QString &name)
    {
        for (int i = 1; i <= w.folderTree->count(); ++i)
            if (w.folderTree->text(w.folderTree->item(i)) == name)
                return w.folderTree->item(i);
        qFatal("no folder %s", qPrintable(name));
    }

    // A click on a folder in the tree.
    static void clickFolder(frmMain &w, const QString &name)
    {
        const FolderTree::Node node = folderNamed(w, name);
        w.folderTree->select(node);
        w.tvTreeView_NodeClick(node);
    }

    static qint64 currentId(frmMain &w)
    {
        return w.Recordset->hasCurrent() ? w.Recordset->bookmark().key : -1;
    }

    // The photo number the view in front shows as its current record: the
    // grid's current row, the thumbnail page's current slot (which a
    // refresh puts first), the form's photo number.
    static qint64 shownId(frmMain &w, int viewButton)
    {
        switch (viewButton) {
        case 1: {
            const int row = w.dataGrid->TDBGrid1->currentIndex().row();
            return row < 0 ? -1 : w.Recordset->bookmarkAt(row).key;
        }
        case 2: {
            if (w.thumbPage->CurThumb() != 0)
                return -1;
            const QString title = w.thumbPage->ThumbTitle(0)->text();
            return title.section(QLatin1Char(':'), 0, 0).toLongLong();
        }
        default: return w.formView->ePhotoID->text().toLongLong();
        }
    }

    static QVariantList photoFields(qint64 id)
    {
        db::Database d(gMainDb);
        db::Statement st = d.prepare(QStringLiteral("SELECT Title, MadeBy, Description FROM tblPhotos WHERE PhotoID = ?"));
        st.bind(1, id);
        if (!st.step())
            return {};
        return {st.value(0), st.value(1), st.value(2)};
    }

    // Runs a command as the user gives it; viewButton brings the view in
    // front back after a command of another tab.
    void run(frmMain &w, const QString &command, int viewButton)
    {
        if (command == QLatin1String("folder click")) {
            clickFolder(w, QStringLiteral("B"));
        } else if (command == QLatin1String("folder rename")) {
            int cancel = 0;
            QString name = QStringLiteral("Alpha");
            w.tvTreeView_AfterLabelEdit(folderNamed(w, QStringLiteral("A")), cancel, name);
        } else if (command == QLatin1String("query")) {
            FakeModal modal([](QDialog &d) {
                auto *q = qobject_cast<frmQry *>(&d);
                q->qTitle->setText(QStringLiteral("Photo 2"));
                q->OkBttn->click();
                return int(QDialog::Accepted);
            });
            w.tbarToolBar_ButtonClick(12);
        } else if (command == QLatin1String("reset")) {
            w.ResetBttn_Click();
        } else if (command == QLatin1String("search")) {
            FakeModal modal([](QDialog &d) {
                auto *s = qobject_cast<frmSearch *>(&d);
                s->FldName->setCurrentIndex(s->FldName->findText(QStringLiteral("PhotoID")));
                s->MatchVal->setText(QStringLiteral("2"));
                s->FindBttn->click();
                return int(QDialog::Accepted);
            });
            w.tbarToolBar_ButtonClick(13);
        } else if (command == QLatin1String("record paste")) {
            w.RecordPaste_Click();
        } else if (command == QLatin1String("record delete")) {
            m_box->answer(vb::Yes);
            w.RecordDel_Click();
        } else if (command == QLatin1String("remove from folder")) {
            m_box->answer(vb::Yes);
            w.RecordRmv_Click();
        } else if (command == QLatin1String("store")) {
            // Add New, a photo stored into A, back to the view.
            w.tbarToolBar_ButtonClick(5);
            {
                db::Database d(gMainDb);
                fixture::addPhoto(d, {.id = 6, .title = QStringLiteral("Photo 6")}, QStringLiteral("0001"));
            }
            w.addNew->refreshAfterSave(6);
            w.tbarToolBar_ButtonClick(viewButton);
        } else {
            qFatal("no command %s", qPrintable(command));
        }
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        fixture::useFakePlayer(false);
    }
    void cleanupTestCase() { fixture::useSystemPlayer(); }

    // The window's end throws its work database away: each case starts up
    // afresh.
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
        db::Database d(gMainDb);
        fixture::addFolder(d, QStringLiteral("0001"), QStringLiteral("A"));
        fixture::addFolder(d, QStringLiteral("0002"), QStringLiteral("B"));
        for (const PhotoRow &p : kPhotos)
            fixture::addPhoto(d,
                              {.id = p.id,
                               .title = QStringLiteral("Photo %1").arg(p.id),
                               .madeBy = QString::fromLatin1(p.madeBy),
                               .description = QString::fromLatin1(p.description)},
                              QString::fromLatin1(p.folder));
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup()
    {
        m_box.reset();
        m_pf.reset();
    }

    // The Image view, then the Form view, then a click on another folder:
    // the form shows the new folder's first record, the commands of the
    // form work on it, and Save writes the texts to it alone.
    void formAfterImageViewFollowsFolderClick()
    {
        frmMain w;
        w.show();
        clickFolder(w, QStringLiteral("A"));
        w.tbarToolBar_ButtonClick(2);
        w.tbarToolBar_ButtonClick(4);
        QCOMPARE(w.formView->ePhotoID->text(), QStringLiteral("1"));

        clickFolder(w, QStringLiteral("B"));
        QCOMPARE(currentId(w), qint64(3));
        QCOMPARE(w.formView->ePhotoID->text(), QStringLiteral("3"));
        QCOMPARE(w.formView->eTitle->text(), QStringLiteral("Photo 3"));
        QCOMPARE(w.formView->eMadeBy->text(), QStringLiteral("Ben"));
        QCOMPARE(w.formView->eDescription->toPlainText(), QStringLiteral("Hills"));
        QCOMPARE(w.formView->eRcdCount->text(), QStringLiteral("1 of 2"));
        // E-Mail Photo and Get Photo take the record shown.
        QCOMPARE(w.TargetPhotoIDs(), QList<qint64>{3});

        w.formView->eTitle->setText(QStringLiteral("Hill top"));
        w.formView->SaveBttn->click();
        QVERIFY(m_box->calls().isEmpty());
        QCOMPARE(photoFields(3), (QVariantList{"Hill top", "Ben", "Hills"}));
        for (qint64 other : {1, 2, 4, 5})
            QCOMPARE(photoFields(other).at(0), QVariant(QStringLiteral("Photo %1").arg(other)));
        QCOMPARE(w.formView->ePhotoID->text(), QStringLiteral("3"));
        QCOMPARE(w.formView->eTitle->text(), QStringLiteral("Hill top"));
    }

    // (view before, command) -> the record set's current record, and the
    // view in front shows it.  Each view starts on folder A's last record.
    void viewShowsCurrentRecord_data()
    {
        QTest::addColumn<Buttons>("views");
        QTest::addColumn<QString>("command");
        QTest::addColumn<qint64>("current");

        const QList<QPair<const char *, Buttons>> views = {
            {"Data view", {1}},
            {"Image view", {2}},
            {"Form view", {4}},
            {"Form view after Image view", {2, 4}},
            {"Data view after Image view", {2, 1}},
            {"Image view after Form view", {4, 2}},
        };
        const QList<QPair<const char *, qint64>> commands = {
            {"folder click", 3},  {"folder rename", 1}, {"query", 2},         {"reset", 1},
            {"search", 2},        {"record paste", 1},  {"record delete", 1}, {"remove from folder", 1},
            {"store", 6},
        };
        for (const auto &[view, buttons] : views)
            for (const auto &[command, current] : commands) {
                // Reset is a button of the list tab only.
                if (QLatin1String(command) == QLatin1String("reset") && buttons.last() == 4)
                    continue;
                QTest::addRow("%s, %s", view, command) << buttons << QString::fromLatin1(command) << current;
            }
    }
    void viewShowsCurrentRecord()
    {
        QFETCH(Buttons, views);
        QFETCH(QString, command);
        QFETCH(qint64, current);

        frmMain w;
        w.show();
        // Photo 3 copied from B, for the paste into A.
        clickFolder(w, QStringLiteral("B"));
        QVERIFY(w.dataGrid->selection().add(*w.Recordset, 0));
        w.RecordCopy_Click();
        clickFolder(w, QStringLiteral("A"));
        w.Recordset->moveLast();
        QCOMPARE(currentId(w), qint64(5));
        for (int b : views)
            w.tbarToolBar_ButtonClick(b);
        QCOMPARE(shownId(w, views.last()), qint64(5));

        run(w, command, views.last());
        QVERIFY2(m_box->calls().size() <= 1, qPrintable(m_box->texts().join(QLatin1Char('|'))));
        QCOMPARE(currentId(w), current);
        QCOMPARE(shownId(w, views.last()), current);
    }
};

QTEST_MAIN(tst_shownview)
#include "tst_shownview.moc"
