// Alt and a letter in the main window: the letter underlined in a menu
// title opens that menu, even where a button of the window underlines the
// same letter ("Re&fresh" and "&File", "&Reset" and "&Record"); a button's
// letter that no menu title has still clicks its button.
#include "mainwindow/frmMain.h"

#include "platform/modal.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_menuletters : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::ProgramFolder> m_pf;
    std::unique_ptr<FakeMsgBox> m_box;
    std::unique_ptr<FakeModal> m_modal;
    std::unique_ptr<frmMain> m_w;

    // The window in front with the focus where it opens, no menu open.
    void showWindow()
    {
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
    }
    // Closes the open menu as the user does, and brings the window back to
    // the front (the offscreen platform leaves the closed menu active).
    void closeMenu()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (QApplication::focusWidget() == m_w->menuBar())
            QTest::keyClick(m_w->menuBar(), Qt::Key_Escape);
        showWindow();
    }
    QList<QPushButton *> buttons() const { return m_w->findChildren<QPushButton *>(); }

private slots:
    void initTestCase() { fixture::useFakePlayer(true); }
    void cleanupTestCase() { fixture::useSystemPlayer(); }
    void init()
    {
        m_pf = std::make_unique<fixture::ProgramFolder>();
        QVERIFY(m_pf->startUp());
        m_box = std::make_unique<FakeMsgBox>();
        m_modal = std::make_unique<FakeModal>([](QDialog &) { return int(QDialog::Rejected); });
        m_w = std::make_unique<frmMain>();
        showWindow();
    }
    void cleanup()
    {
        closeMenu();
        m_w.reset();
        m_modal.reset();
        m_box.reset();
        m_pf.reset();
    }

    // Each menu title of the Data view, where the window opens.  P&hoto and
    // &Help share their letter: each press opens the next of them.
    void menuLetterOpensItsMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<QString>("menu");
        QTest::newRow("&File") << int(Qt::Key_F) << 1 << "FileMenu";
        QTest::newRow("&Main") << int(Qt::Key_M) << 1 << "MainMenu";
        QTest::newRow("F&older") << int(Qt::Key_O) << 1 << "FolderMenu";
        QTest::newRow("&Record") << int(Qt::Key_R) << 1 << "RecordMenu";
        QTest::newRow("P&hoto") << int(Qt::Key_H) << 1 << "PhotoMenu";
        QTest::newRow("Re&port") << int(Qt::Key_P) << 1 << "ReportMenu";
        QTest::newRow("M&usic") << int(Qt::Key_U) << 1 << "MusicMenu";
        QTest::newRow("&Help") << int(Qt::Key_H) << 2 << "HelpMenu";
    }
    void menuLetterOpensItsMenu()
    {
        QFETCH(int, key);
        QFETCH(int, presses);
        QFETCH(QString, menu);
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QPushButton *b : buttons())
            clicks.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
        for (int press = 1; press <= presses; ++press) {
            if (press > 1)
                closeMenu();
            QTest::keyClick(m_w.get(), Qt::Key(key), Qt::AltModifier);
        }
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        for (const auto &spy : clicks)
            QCOMPARE(spy->count(), 0);
        QVERIFY(!qobject_cast<QPushButton *>(QApplication::focusWidget()));
    }

    // In the Add New view P&hoto and Re&port are hidden: Alt+H opens &Help
    // at the first press, and Alt+P opens nothing and leaves the focus.
    void hiddenTitlesGiveWay()
    {
        m_w->MainAdd->trigger();
        QVERIFY(!m_w->PhotoMenu->menuAction()->isVisible());
        QVERIFY(!m_w->ReportMenu->menuAction()->isVisible());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(m_w.get(), Qt::Key_P, Qt::AltModifier);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), focus);
        QTest::keyClick(m_w.get(), Qt::Key_H, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("HelpMenu"));
    }

    // Letters of the list tab's buttons that no menu title has.
    void buttonLetterClicksItsButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::newRow("&Query") << int(Qt::Key_Q) << "QueryBttn";
        QTest::newRow("&Search") << int(Qt::Key_S) << "SearchBttn0";
        QTest::newRow("&Get Photo(s)") << int(Qt::Key_G) << "GetMBttn";
        QTest::newRow("Make &Web") << int(Qt::Key_W) << "WebBttn";
    }
    void buttonLetterClicksItsButton()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        auto *b = m_w->findChild<QPushButton *>(button);
        QVERIFY(b);
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QTest::keyClick(m_w.get(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(!QApplication::activePopupWidget());
    }
};

QTEST_MAIN(tst_menuletters)
#include "tst_menuletters.moc"
