// The query dialog: filling from and writing to the criteria, operator
// buttons, the date check on leaving a date box and on OK, Enter as Tab.
#include "mainwindow/frmQry.h"

#include "platform/msgbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

// Qt Test runs each private slot below as a test, in the order declared, with initTestCase first;
// the slots are defined after the namespace, and controlsLieInsideDialog is defined after
// QTEST_MAIN, which works because the class already declares it.
class tst_frmqry : public QObject {
    Q_OBJECT

private slots:
    // Every test reads dates month-first under US English, so "12/31/2001" is a date on any
    // machine; dateCheckTakesDisplayedDates switches the locale per row and puts this one back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void fillsFromCriteriaAndOkWritesThemBack();
    void operatorButtonCycles();
    void clearEmptiesDialogOnly();
    void cancelKeepsCriteria();
    void dateCheckOnLeavingBox_data();
    void dateCheckOnLeavingBox();
    void dateCheckTakesDisplayedDates_data();
    void dateCheckTakesDisplayedDates();
    void okChecksDatesAgain();
    void enterMovesToNextBox();
    void controlsLieInsideDialog();
};

namespace {

// Criteria with every field set and two different comparison codes, so a dropped or swapped field
// shows up when a test compares against a fresh sample().
QueryCriteria sample()
{
    QueryCriteria c;
    c.qCrtDate0 = QStringLiteral("1/1/2001");
    c.qCrtDate1 = QStringLiteral("12/31/2001");
    // The codes index the operators "=", "<", "<=", ">", ">=": 4 shows as ">=" and 2 as "<=", as
    // the first test checks.
    c.qCmpDate0 = 4;
    c.qCmpDate1 = 2;
    c.qImage = QStringLiteral("jpg");
    c.qTitle = QStringLiteral("sea");
    c.qDescription = QStringLiteral("beach");
    c.qMadeBy = QStringLiteral("Kid's");
    return c;
}

// Focus changes and key clicks only take effect in an active window, so the tests that use them
// fail through QVERIFY when activation never comes.
bool showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

}  // namespace

void tst_frmqry::fillsFromCriteriaAndOkWritesThemBack()
{
    QueryCriteria c = sample();
    frmQry dlg(c);
    QCOMPARE(dlg.DlgRet, false);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Query"));
    QCOMPARE(dlg.qCrtDate[0]->text(), c.qCrtDate0);
    QCOMPARE(dlg.qCrtDate[1]->text(), c.qCrtDate1);
    QCOMPARE(dlg.qCmpDate[0]->text(), QStringLiteral("4"));
    QCOMPARE(dlg.DateBttn[0]->text(), QStringLiteral(">="));
    QCOMPARE(dlg.DateBttn[1]->text(), QStringLiteral("<="));
    QCOMPARE(dlg.qMadeBy->text(), QStringLiteral("Kid's"));

    // OK without touching anything gives the same criteria back.
    FakeMsgBox box;
    // FakeMsgBox catches any message box that OK raises; unchanged valid dates must raise none.
    dlg.OkBttn->click();
    QVERIFY(box.calls().isEmpty());
    QCOMPARE(dlg.DlgRet, true);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(c, sample());

    // Edited boxes reach the criteria.
    frmQry dlg2(c);
    // A lone space reaches the criteria as it is, without trimming.
    dlg2.qTitle->setText(QStringLiteral(" "));
    dlg2.qImage->clear();
    dlg2.qCrtDate[1]->clear();
    // One click moves DateBttn[1] from code 2 ("<=") to 3 (">"), which the check below reads back.
    dlg2.DateBttn[1]->click();
    dlg2.OkBttn->click();
    QCOMPARE(c.qTitle, QStringLiteral(" "));
    QCOMPARE(c.qImage, QString());
    QCOMPARE(c.qCrtDate1, QString());
    QCOMPARE(c.qCmpDate1, 3);
    QCOMPARE(c.qCmpDate0, 4);
}

void tst_frmqry::operatorButtonCycles()
{
    QueryCriteria c;
    frmQry dlg(c);
    QStringList seen;
    // Starting from code 0, five clicks visit every operator and end back at "=", so the cycle has
    // exactly five steps and wraps around.
    for (int i = 0; i < 5; ++i) {
        dlg.DateBttn[1]->click();
        seen << dlg.DateBttn[1]->text();
    }
    QCOMPARE(seen, (QStringList{"<", "<=", ">", ">=", "="}));
    // The code box follows its button back to 0, and the other pair's button stays untouched.
    QCOMPARE(dlg.qCmpDate[1]->text(), QStringLiteral("0"));
    QCOMPARE(dlg.DateBttn[0]->text(), QStringLiteral("="));
}

void tst_frmqry::clearEmptiesDialogOnly()
{
    QueryCriteria c = sample();
    frmQry dlg(c);
    // Clear empties only the boxes; the criteria change only when OK is pressed, as the next
    // checks show.
    dlg.ClearBttn->click();
    for (QLineEdit *e : {dlg.qImage, dlg.qTitle, dlg.qDescription, dlg.qMadeBy, dlg.qCrtDate[0], dlg.qCrtDate[1]})
        QCOMPARE(e->text(), QString());
    QCOMPARE(dlg.qCmpDate[0]->text(), QStringLiteral("0"));
    QCOMPARE(dlg.DateBttn[0]->text(), QStringLiteral("="));
    QCOMPARE(dlg.DateBttn[1]->text(), QStringLiteral("="));
    QCOMPARE(c, sample());  // unchanged until OK
    dlg.OkBttn->click();
    QCOMPARE(c, QueryCriteria());
}

void tst_frmqry::cancelKeepsCriteria()
{
    QueryCriteria c = sample();
    frmQry dlg(c);
    dlg.qTitle->setText(QStringLiteral("other"));
    dlg.CancelBttn->click();
    QCOMPARE(dlg.DlgRet, false);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(c, sample());
}

void tst_frmqry::dateCheckOnLeavingBox_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("complains");

    // Each row gives the date box, the text typed, the key that leaves the box, and whether the
    // "Invalid date value!" message should appear; 31/31 is not a date in either day-month order.
    QTest::newRow("no date, Tab") << 0 << "31/31/2000" << int(Qt::Key_Tab) << true;
    QTest::newRow("no date, Enter") << 1 << "31/31/2000" << int(Qt::Key_Return) << true;
    QTest::newRow("words, Enter") << 0 << "yesterday" << int(Qt::Key_Enter) << true;
    QTest::newRow("empty passes") << 0 << "" << int(Qt::Key_Tab) << false;
    QTest::newRow("date passes") << 1 << "12/31/2000" << int(Qt::Key_Return) << false;
    QTest::newRow("date and time pass") << 0 << "5/1/2002 14:05" << int(Qt::Key_Tab) << false;
    QTest::newRow("grid's date and time pass") << 0 << "7/14/2003 1:45:10 PM" << int(Qt::Key_Tab) << false;
    // The check also accepts a day-first date whose day is above 12, even under the month-first
    // locale.
    QTest::newRow("day above 12 first passes") << 1 << "13/01/2005" << int(Qt::Key_Tab) << false;
    QTest::newRow("ISO passes") << 0 << "2005-01-13 08:00:00" << int(Qt::Key_Tab) << false;
}

// Under the C locale the grid and the lists show dates as "6 Sep 2003".
void tst_frmqry::dateCheckTakesDisplayedDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complains");
    QTest::newRow("C date") << "C" << "6 Sep 2003" << false;
    QTest::newRow("C date and time") << "C" << "14 Jul 2003 13:45:10" << false;
    QTest::newRow("C day first") << "C" << "13/01/2005" << false;
    QTest::newRow("German date and time") << "de_DE" << "14.07.2003 13:45:10" << false;
    QTest::newRow("French date") << "fr_FR" << "06/09/2003" << false;
    QTest::newRow("C no date") << "C" << "6 Sepp 2003" << true;
}

void tst_frmqry::dateCheckTakesDisplayedDates()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, complains);
    QLocale::setDefault(QLocale(locale));
    // The scope guard restores US English even when a failed QCOMPARE returns early.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    FakeMsgBox msg;
    QueryCriteria c;
    frmQry dlg(c);
    QVERIFY(showActive(dlg));
    dlg.qCrtDate[0]->setText(text);
    QTest::mouseClick(dlg.OkBttn, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(msg.texts(), complains ? QStringList{QStringLiteral("Invalid date value!")} : QStringList{});
    QCOMPARE(dlg.DlgRet, !complains);
    // On success the text is stored exactly as typed; on a complaint nothing is written, so the
    // field keeps its default.
    QCOMPARE(c.qCrtDate0, complains ? QString() : text);
}

void tst_frmqry::dateCheckOnLeavingBox()
{
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(bool, complains);

    FakeMsgBox msg;
    QueryCriteria c;
    frmQry dlg(c);
    QVERIFY(showActive(dlg));
    QLineEdit *e = dlg.qCrtDate[box];
    // The box must hold focus before the key is sent, because the check runs when focus leaves the
    // box.
    e->setFocus();
    QCOMPARE(QApplication::focusWidget(), e);
    e->setText(text);
    // The key arrives from the data table as an int and is cast back to Qt::Key here.
    QTest::keyClick(e, Qt::Key(key));
    QCoreApplication::processEvents();

    if (complains) {
        QCOMPARE(msg.calls().size(), 1);
        QCOMPARE(msg.calls().at(0).text, QStringLiteral("Invalid date value!"));
        QCOMPARE(msg.calls().at(0).title, QStringLiteral("Error"));
        QCOMPARE(msg.calls().at(0).buttons, vb::OKOnly | vb::Information);
        // After the complaint, focus returns to the bad box and its text is left in place for
        // correcting.
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->text(), text);
    } else {
        QVERIFY(msg.calls().isEmpty());
        QVERIFY(QApplication::focusWidget() != e);
    }
}

void tst_frmqry::okChecksDatesAgain()
{
    FakeMsgBox msg;
    QueryCriteria c = sample();
    frmQry dlg(c);
    QVERIFY(showActive(dlg));
    // The bad end date plus a changed title show that a failed OK writes no field at all.
    dlg.qCrtDate[1]->setText(QStringLiteral("31/31/2000"));
    dlg.qTitle->setText(QStringLiteral("changed"));
    QTest::mouseClick(dlg.OkBttn, Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(msg.texts(), QStringList{QStringLiteral("Invalid date value!")});
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.DlgRet, false);
    // The check on OK sends focus to the box that failed.
    QCOMPARE(QApplication::focusWidget(), dlg.qCrtDate[1]);
    QCOMPARE(c, sample());

    // Corrected, OK goes through.
    dlg.qCrtDate[1]->setText(QStringLiteral("2/3/2001"));
    QTest::mouseClick(dlg.OkBttn, Qt::LeftButton);
    // There is still only one message in total, so the corrected OK raised none.
    QCOMPARE(msg.calls().size(), 1);
    QCOMPARE(dlg.DlgRet, true);
    QCOMPARE(c.qCrtDate1, QStringLiteral("2/3/2001"));
    QCOMPARE(c.qTitle, QStringLiteral("changed"));
}

void tst_frmqry::enterMovesToNextBox()
{
    FakeMsgBox msg;
    QueryCriteria c;
    frmQry dlg(c);
    QVERIFY(showActive(dlg));
    dlg.qImage->setFocus();
    // Enter walks the tab order like Tab, through the operator buttons too.
    const QList<QWidget *> order{dlg.qTitle, dlg.qCrtDate[0], dlg.DateBttn[0]};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Enter on a focused operator button presses it.
    QTest::keyClick(dlg.DateBttn[0], Qt::Key_Return);
    // Enter on the focused button acted as a click, moving it from code 0 ("=") to 1 ("<").
    QCOMPARE(dlg.DateBttn[0]->text(), QStringLiteral("<"));
    dlg.qMadeBy->setFocus();
    // Key_Enter from the keypad behaves like Return and moves on from qMadeBy to qDescription,
    // without accepting the dialog.
    QTest::keyClick(dlg.qMadeBy, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), dlg.qDescription);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.DlgRet, false);
    QVERIFY(msg.calls().isEmpty());
}

QTEST_MAIN(tst_frmqry)
#include "tst_frmqry.moc"

// Every control lies wholly inside its parent: none is cut by the dialog's edge.
void tst_frmqry::controlsLieInsideDialog()
{
    QueryCriteria c;
    frmQry dlg(c);
    QStringList cut;
    // findChildren searches all descendants; windows and hidden widgets are skipped, and each
    // widget is measured against its own parent's rectangle, not the dialog's.
    for (QWidget *w : dlg.findChildren<QWidget *>()) {
        if (w->isWindow() || w->isHidden())
            continue;
        if (!QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()))
            cut << QStringLiteral("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
    }
    // The list names each cut widget by class and object name, so a failure says which control
    // crosses its parent's edge.
    QCOMPARE(cut, QStringList());
}
