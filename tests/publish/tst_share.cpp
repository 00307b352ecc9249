// E-mail and copy to disk from the main window: which records they take
// (the current one or the selection, in selection order), the messages,
// what reaches the mail client, and the copy dialog's folder memory.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "platform/db.h"
#include "platform/filelists.h"
#include "platform/mail.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "publish/frmGet.h"
#include "support/fixture.h"
#include "support/standin.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test gets a fresh program folder holding photos 1 to 12, each with a picture whose bytes
// are "picture N", a main window over them and a fake message box that records every call; copies
// go to a temporary folder of their own.
class tst_share : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emailTargets_data();
    void emailTargets();
    void emailEmptyRecordSetDoesNothing();
    void emailFailureShowsShortMessage_data();
    void emailFailureShowsShortMessage();
    void emailToolEndsLate();
    void emailToolFailsAfterHandOver();
    void emailMissingPictureIsNamed();

    void getCopiesSelectionAndRemembersFolder();
    void getOntoItselfStaysOpen();
    void getCancelKeepsLastFolder();

private:
    void select(const QList<qint64> &ids);
    QStringList listed(const frmGet &dlg) const;

    // Owns the started program folder; it is reset last but one, after the window and the box.
    std::unique_ptr<fixture::ProgramFolder> m_prog;
    std::unique_ptr<frmMain> m_win;
    // Records each message box call (text, title, buttons) in place of a real box, and answers
    // with whatever it is told to.
    std::unique_ptr<FakeMsgBox> m_box;
    std::unique_ptr<QTemporaryDir> m_outDir;
    // The output folder's path, kept so tests need not reach through m_outDir.
    QString m_outPath;
};

void tst_share::initTestCase() { fixture::useFakePlayer(false); }

// Startup comes before the database is opened, so gMainDb names this folder's catalogue.
void tst_share::init()
{
    m_prog = std::make_unique<fixture::ProgramFolder>();
    QVERIFY(m_prog->startUp());
    db::Database d(gMainDb);
    for (int id = 1; id <= 12; ++id) {
        // Photos are added with no folder, and each picture's bytes name its id, so a copy can
        // later be matched to its source.
        fixture::addPhoto(d, {.id = id}, QString());
        QVERIFY(fixture::writeFile(gImagesDir + QStringLiteral("%1.jpg").arg(id), "picture " + QByteArray::number(id)));
    }
    m_outDir = std::make_unique<QTemporaryDir>();
    m_outPath = m_outDir->path();
    m_box = std::make_unique<FakeMsgBox>();
    // The window is built only after all twelve photos exist, so its recordset counts 12.
    m_win = std::make_unique<frmMain>();
    QCOMPARE(m_win->Recordset->recordCount(), 12);
}

void tst_share::cleanup()
{
    // The window goes first, so it is gone before the fake box and program folder it was made
    // with.
    m_win.reset();
    m_box.reset();
    m_prog.reset();
    m_outDir.reset();
}

// Turns photo ids into recordset positions by scanning the bookmarks, then adds them in the order
// given; that order is the selection order the e-mail and copy tests check. An id not in the
// recordset leaves pos at -1, and a failed add ends this helper and marks the test failed.
void tst_share::select(const QList<qint64> &ids)
{
    for (qint64 id : ids) {
        int pos = -1;
        for (int p = 0; p < m_win->Recordset->recordCount(); ++p)
            if (m_win->Recordset->bookmarkAt(p).key == id)
                pos = p;
        QVERIFY(m_win->dataGrid->selection().add(*m_win->Recordset, pos));
    }
}

// The dialog's file list in shown order, as item texts.
QStringList tst_share::listed(const frmGet &dlg) const
{
    QStringList names;
    for (int i = 0; i < dlg.List1->count(); ++i)
        names << dlg.List1->item(i)->text();
    return names;
}

// Each row gives the tab to show, the ids to select, the expected message texts, the mail body and
// the attachment names. The body opens with one blank per attachment, one blank for a single
// picture and ten for the capped case.
void tst_share::emailTargets_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("attached");

    // With no selection the current photo, 4, is sent, worded "image" and not "image(s)".
    QTest::newRow("nothing selected") << 0 << QList<qint64>{} << QStringList{}
                                      << QStringLiteral(" \n\r1 Photo image attached") << QStringList{"4.jpg"};
    // On the form tab (index 1) the selection is passed over and photo 4 is sent alone.
    QTest::newRow("form view with a selection")
        << 1 << QList<qint64>{7, 2, 9} << QStringList{} << QStringLiteral(" \n\r1 Photo image attached")
        << QStringList{"4.jpg"};
    QTest::newRow("one selected row") << 0 << QList<qint64>{7} << QStringList{}
                                      << QStringLiteral(" \n\r1 Photo image(s) attached") << QStringList{"7.jpg"};
    // Twelve selected rows give one notice and only the first ten in selection order, 12 down to
    // 3.
    QTest::newRow("twelve selected rows")
        << 0 << QList<qint64>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}
        << QStringList{"The max of 10 photo images can be attached per e-mail!"}
        << QStringLiteral("          \n\r10 Photo image(s) attached")
        << QStringList{"12.jpg", "11.jpg", "10.jpg", "9.jpg", "8.jpg", "7.jpg", "6.jpg", "5.jpg", "4.jpg", "3.jpg"};
}

void tst_share::emailTargets()
{
    QFETCH(int, tab);
    QFETCH(QList<qint64>, selected);
    QFETCH(QStringList, messages);
    QFETCH(QString, body);
    QFETCH(QStringList, attached);

    m_win->Recordset->setAbsolutePosition(3);  // photo 4 is current
    select(selected);
    m_win->SSTab1->setCurrentIndex(tab);
    // Set again after selecting and switching tabs, so photo 4 is current whatever those did to
    // the position.
    m_win->Recordset->setAbsolutePosition(3);
    FakeMailer mailer;
    m_win->EmailPhotos();

    QCOMPARE(m_box->texts(), messages);
    if (!messages.isEmpty())
        QCOMPARE(m_box->calls().first().title, QStringLiteral("Information"));
    QCOMPARE(mailer.requests().size(), 1);
    const MailRequest &r = mailer.requests().first();
    QCOMPARE(r.body, body);
    QStringList names, paths;
    for (const MailAttachment &a : r.attachments) {
        names << a.name;
        paths << a.path;
    }
    QCOMPARE(names, attached);
    // Paths are compared in canonical form, so a relative or linked path to the same picture still
    // matches.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QFileInfo(paths[i]).canonicalFilePath(), QFileInfo(gImagesDir + names[i]).canonicalFilePath());
    // The current record has not moved.
    QCOMPARE(m_win->Recordset->absolutePosition(), 3);
}

// An empty catalogue: neither e-mail nor copy reaches the mailer, shows a message or creates the
// copy dialog.
void tst_share::emailEmptyRecordSetDoesNothing()
{
    fixture::clearCatalogue();
    m_win->RefreshRecordSource();
    QCOMPARE(m_win->Recordset->recordCount(), 0);
    FakeMailer mailer;
    m_win->EmailPhotos();
    m_win->GetPhotos();
    QVERIFY(mailer.requests().isEmpty());
    QVERIFY(m_box->calls().isEmpty());
    QVERIFY(!m_win->GetDialog);
}

// A failing mail tool: its status and one short line in the box, however
// much the tool wrote; all it wrote goes to the program's standard error.
void tst_share::emailFailureShowsShortMessage_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("no mail program set up") << 3;
    QTest::newRow("mail program could not start") << 4;
}

void tst_share::emailFailureShowsShortMessage()
{
    QFETCH(int, status);
    QTemporaryDir bin;
    const QString tool = bin.filePath(QStringLiteral("xdg-email"));
    // The script writes 31 lines to standard error and one to standard output, then exits with the
    // row's status; the box must still hold one short line.
    QByteArray body = "#!/bin/sh\necho 'grep: /usr/share/applications//: Is a directory' >&2\n";
    for (int i = 0; i < 30; ++i)
        body += "echo \"/usr/bin/xdg-email: 786: browser" + QByteArray::number(i) + ": not found\" >&2\n";
    body += "echo 'xdg-email: no method available for opening mailto:'\nexit " + QByteArray::number(status) + "\n";
    QVERIFY(fixture::writeFile(tool, body));
    // Owner read, write and execute, so the script can be run.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    setMailProgram(tool);
    // The guard clears the mail program even when a check fails early.
    const auto restore = qScopeGuard([] { setMailProgram(QString()); });

    QByteArray errorOutput;
    {
        // The capture stays open until the box has shown its text, so all of the tool's output is
        // in it when read.
        fixture::StandardErrorCapture capture;
        QVERIFY(capture.isValid());
        m_win->EmailPhotos();
        QTRY_COMPARE(m_box->texts().size(), 1);
        errorOutput = capture.written();
    }
    const QString text = m_box->texts().first();
    QCOMPARE(text, QStringLiteral("Error Code: %1 ").arg(status) + MailFailureText(status));
    QVERIFY2(!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("not found")) && !text.contains(QStringLiteral("grep")), qPrintable(text));
    // With the checks on line breaks and on the tool's lines, the limit of 240 characters keeps
    // the message to one short sentence.
    QVERIFY2(text.size() < 240, qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("mail program")), qPrintable(text));
    QCOMPARE(m_box->calls().first().title, QStringLiteral("Error"));
    QCOMPARE(m_box->calls().first().buttons, int(vb::Critical | vb::OKOnly));
    // The tool's whole output, on both of its channels.
    QVERIFY(errorOutput.contains("grep: /usr/share/applications//: Is a directory"));
    QVERIFY(errorOutput.contains("browser29: not found"));
    QVERIFY(errorOutput.contains("no method available"));
}

// A mail tool that ends late: the window stays live meanwhile, and its
// failure is told when it ends.
void tst_share::emailToolEndsLate()
{
    fixture::StandInProgram tool(QStringLiteral("xdg-email"), 3);
    QVERIFY(tool.isValid());
    setMailProgram(tool.path());
    const auto restore = qScopeGuard([] { setMailProgram(QString()); });
    const fixture::Ticker ticker;

    m_win->EmailPhotos();
    QTRY_VERIFY(tool.started());
    QVERIFY(tool.running());
    QVERIFY(m_box->calls().isEmpty());
    const int ticks = ticker.ticks();
    // At least three more ticks while the tool is held show the window's event loop still runs.
    QTRY_VERIFY(ticker.ticks() >= ticks + 3);
    QVERIFY(tool.running());

    tool.release();
    // Released, the tool ends with status 3, and that failure is told once.
    QTRY_COMPARE(m_box->texts(), QStringList{QStringLiteral("Error Code: 3 ") + MailFailureText(3)});
}

// A mail tool still running at the end of the hand-over wait is left to
// itself, but still watched: when it fails later, the failure is told.
void tst_share::emailToolFailsAfterHandOver()
{
    QTemporaryDir bin;
    const QString tool = bin.filePath(QStringLiteral("xdg-email"));
    // The tool sleeps 0.3 s, well past the 100 ms hand-over wait set below, then fails.
    QVERIFY(fixture::writeFile(tool, "#!/bin/sh\nsleep 0.3\nexit 3\n"));
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    setMailProgram(tool);
    setMailHandOverWait(100);
    const auto restore = qScopeGuard([] {
        setMailProgram(QString());
        setMailHandOverWait(0);
    });

    m_win->EmailPhotos();
    // Nothing is shown when EmailPhotos returns; the failure is told only once the tool ends.
    QVERIFY(m_box->calls().isEmpty());
    QTRY_COMPARE(m_box->texts(), QStringList{QStringLiteral("Error Code: 3 ") + MailFailureText(3)});
    QCOMPARE(m_box->calls().first().title, QStringLiteral("Error"));
}

void tst_share::emailMissingPictureIsNamed()
{
    // Photo 5 loses its picture; with 2 and 5 selected no mail is sent at all, and the one message
    // (code 53) names the missing file.
    QVERIFY(QFile::remove(gImagesDir + QStringLiteral("5.jpg")));
    select({2, 5});
    FakeMailer mailer;
    m_win->EmailPhotos();
    QVERIFY(mailer.requests().isEmpty());
    QCOMPARE(m_box->texts().size(), 1);
    QVERIFY(m_box->texts().first().startsWith(QStringLiteral("Error Code: 53 ")));
    QVERIFY(m_box->texts().first().contains(QStringLiteral("5.jpg")));
}

// A file "9.jpg" already in the target holds other bytes, and the copy replaces it. FakeModal runs
// the lambda in place of the dialog's modal run and returns its result.
void tst_share::getCopiesSelectionAndRemembersFolder()
{
    const QString target = m_outPath;
    QVERIFY(fixture::writeFile(target + QStringLiteral("/9.jpg"), "older"));
    select({9, 1, 5});
    QStringList names;
    QString shownAtLoad;
    {
        FakeModal modal([&](QDialog &d) {
            auto &dlg = static_cast<frmGet &>(d);
            names = listed(dlg);
            shownAtLoad = dlg.Dir1->path();
            dlg.Dir1->setPath(target);
            dlg.OkBttn_Click();
            return dlg.result();
        });
        m_win->GetPhotos();
    }
    QCOMPARE(names, (QStringList{"9.jpg", "1.jpg", "5.jpg"}));
    // On first opening the dialog shows the system temp folder.
    QCOMPARE(QFileInfo(shownAtLoad).canonicalFilePath(), QFileInfo(QDir::tempPath()).canonicalFilePath());
    for (int id : {9, 1, 5})
        QCOMPARE(fixture::readFile(target + QStringLiteral("/%1.jpg").arg(id)), "picture " + QByteArray::number(id));
    QVERIFY(m_box->calls().isEmpty());
    QCOMPARE(m_win->GetDialog->lastDir(), target);

    // The next opening shows that folder, with a fresh list.
    m_win->dataGrid->selection().clear();
    {
        FakeModal modal([&](QDialog &d) {
            auto &dlg = static_cast<frmGet &>(d);
            names = listed(dlg);
            shownAtLoad = dlg.Dir1->path();
            return int(QDialog::Rejected);
        });
        m_win->GetPhotos();
    }
    QCOMPARE(names, QStringList{"1.jpg"});
    QCOMPARE(shownAtLoad, target);
}

// Copying into the pictures' own folder: OK shows "File Transfer Error !", the dialog is not
// accepted, the picture keeps its bytes and no folder is remembered.
void tst_share::getOntoItselfStaysOpen()
{
    select({3});
    bool accepted = true;
    {
        FakeModal modal([&](QDialog &d) {
            auto &dlg = static_cast<frmGet &>(d);
            dlg.Dir1->setPath(gImagesDir);
            dlg.OkBttn_Click();
            accepted = dlg.result() == QDialog::Accepted;
            return dlg.result();
        });
        m_win->GetPhotos();
    }
    QVERIFY(!accepted);
    QCOMPARE(m_box->texts(), QStringList{"File Transfer Error !"});
    QCOMPARE(m_box->calls().first().title, QStringLiteral("Error"));
    QCOMPARE(fixture::readFile(gImagesDir + QStringLiteral("3.jpg")), QByteArray("picture 3"));
    QCOMPARE(m_win->GetDialog->lastDir(), QString());
}

// Cancel after choosing a folder copies nothing and leaves the remembered folder empty.
void tst_share::getCancelKeepsLastFolder()
{
    {
        FakeModal modal([&](QDialog &d) {
            auto &dlg = static_cast<frmGet &>(d);
            dlg.Dir1->setPath(m_outPath);
            dlg.CancelBttn_Click();
            return dlg.result();
        });
        m_win->GetPhotos();
    }
    QCOMPARE(m_win->GetDialog->lastDir(), QString());
    QVERIFY(!QFileInfo::exists(m_outPath + QStringLiteral("/1.jpg")));
}

QTEST_MAIN(tst_share)
#include "tst_share.moc"
