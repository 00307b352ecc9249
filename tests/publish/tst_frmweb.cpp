// The make-web-pages dialog: what each opening shows and what carries over,
// the page kinds and titles, refused web names, the replace question and
// what replacing deletes; and the progress dialog's Stop and close box
// during a run.
#include "publish/frmProg.h"
#include "publish/frmWeb.h"
#include "publish/webfolder.h"

#include "catalogue/globals.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class tst_frmweb : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeMsgBox> m_box;

    QString path(const QString &rel) const { return QDir(m_dir->path()).filePath(rel); }

    // An old gallery web in <base>/Old: pages, copies, a sub-folder of the
    // user's, and links to files and a folder outside it.
    QString oldWeb()
    {
        const QString web = path("base/Old");
        QDir().mkpath(web + "/Images");
        QDir().mkpath(web + "/Thumbnails");
        QDir().mkpath(web + "/Notes");
        QDir().mkpath(path("outside"));
        for (const char *f : {"PhotoImage_pg1.htm", "PhotoData_pg1.htm", "index.txt", "Images/1.jpg", "Thumbnails/1t.bmp",
                              "Notes/keep.txt"})
            fixture::writeFile(web + "/" + f, "old");
        fixture::writeFile(path("outside/precious.txt"), "mine");
        QFile::link(path("outside/precious.txt"), web + "/link.txt");
        QFile::link(path("outside/precious.txt"), web + "/Images/2.jpg");
        return web;
    }

private slots:
    // Events after every record, so a Stop lands at a known record.
    void initTestCase() { frmProg::setEventInterval(0); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(path("tmp"));
        QDir().mkpath(path("base"));
        gTempDir = path("tmp") + "/";
        gImagesDir = path("Images") + "/";
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup()
    {
        m_box.reset();
        m_dir.reset();
    }

    // The first opening: temp folder, gallery, the default name and title.
    // OK with the list kind elsewhere: the next opening offers that folder
    // and kind, and the default name again.
    void openingsCarryFolderAndKind()
    {
        frmWeb dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Make Web Page(s)"));
        QCOMPARE(dlg.Dir1->path(), path("tmp"));
        QVERIFY(dlg.PgOption[1]->isChecked());
        QCOMPARE(dlg.txtWebName->text(), QStringLiteral("My Web Pictures"));
        QCOMPARE(dlg.txtWebTitle->text(), QStringLiteral("PHOTO IMAGE GALLERY"));
        QCOMPARE(dlg.retOk, false);

        // Another kind replaces a typed title.
        dlg.txtWebTitle->setText("Mine");
        dlg.PgOption[0]->click();
        QCOMPARE(dlg.txtWebTitle->text(), QStringLiteral("PHOTO IMAGE LIST"));
        dlg.txtWebTitle->setText("Our Trip");
        dlg.Dir1->setPath(path("base"));
        dlg.txtWebName->setText("Trip");
        dlg.OkBttn->click();
        QVERIFY(m_box->calls().isEmpty());
        QCOMPARE(dlg.retOk, true);
        QVERIFY(dlg.isHidden());
        QCOMPARE(dlg.WebPath, path("base") + "/Trip");
        QCOMPARE(dlg.Title, QStringLiteral("Our Trip"));
        QCOMPARE(dlg.webOption, 0);
        QVERIFY(QFileInfo(path("base/Trip/Images")).isDir());
        QVERIFY(!QFileInfo::exists(path("base/Trip/Thumbnails")));

        dlg.show();
        QCOMPARE(dlg.Dir1->path(), path("base"));
        QVERIFY(dlg.PgOption[0]->isChecked());
        QCOMPARE(dlg.txtWebTitle->text(), QStringLiteral("PHOTO IMAGE LIST"));
        QCOMPARE(dlg.txtWebName->text(), QStringLiteral("My Web Pictures"));
        QCOMPARE(dlg.retOk, false);
        dlg.CancelBttn->click();
        QCOMPARE(dlg.retOk, false);
    }

    // Names that would not make a folder of its own inside the directory
    // are refused; the dialog stays open and nothing is made or deleted.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("up and out") << "../base";
    }
    void refusedNames()
    {
        QFETCH(QString, name);
        fixture::writeFile(path("base/keep.htm"), "mine");
        frmWeb dlg;
        dlg.show();
        dlg.Dir1->setPath(path("base"));
        dlg.txtWebName->setText(name);
        dlg.OkBttn->click();
        QCOMPARE(m_box->calls().size(), 1);
        QVERIFY(m_box->calls()[0].text.startsWith("Invalid web name!"));
        QCOMPARE(m_box->calls()[0].title, QStringLiteral("Error"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.retOk, false);
        QCOMPARE(QDir(path("base")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"keep.htm"});
    }

    // An existing web: No keeps everything and the dialog open; Yes deletes
    // the plain files of the web folder, Images and Thumbnails only.
    void replaceRules_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("kind");
        QTest::newRow("no") << int(vb::No) << 1;
        QTest::newRow("yes, gallery") << int(vb::Yes) << 1;
        QTest::newRow("yes, list") << int(vb::Yes) << 0;
    }
    void replaceRules()
    {
        QFETCH(int, answer);
        QFETCH(int, kind);
        const QString web = oldWeb();
        frmWeb dlg;
        dlg.show();
        dlg.Dir1->setPath(path("base"));
        dlg.txtWebName->setText("Old");
        dlg.PgOption[kind]->click();
        m_box->answer(answer);
        dlg.OkBttn->click();
        QCOMPARE(m_box->calls().size(), 1);
        const MsgBoxCall &q = m_box->calls()[0];
        QCOMPARE(q.text, "The web '" + web + "' already exists, do you want to replace it?");
        QCOMPARE(q.buttons, vb::YesNo | vb::Question | vb::DefaultButton2);
        QCOMPARE(q.title, QStringLiteral("Information"));
        // Outside the web nothing changes whatever the answer.
        QCOMPARE(fixture::readFile(path("outside/precious.txt")), QByteArray("mine"));
        QCOMPARE(fixture::readFile(web + "/Notes/keep.txt"), QByteArray("old"));
        if (answer == vb::No) {
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.retOk, false);
            QCOMPARE(dlg.focusWidget(), dlg.txtWebName);
            QVERIFY(QFileInfo::exists(web + "/PhotoImage_pg1.htm"));
            QVERIFY(QFileInfo::exists(web + "/Thumbnails/1t.bmp"));
            // The choices have been taken over all the same.
            QCOMPARE(dlg.WebPath, web);
            return;
        }
        QCOMPARE(dlg.retOk, true);
        QCOMPARE(QDir(web).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"link.txt"});
        QVERIFY(QFileInfo(web + "/link.txt").isSymLink());
        QCOMPARE(QDir(web + "/Images").entryList(QDir::Files | QDir::System), QStringList{"2.jpg"});
        QCOMPARE(QFileInfo::exists(web + "/Thumbnails"), kind == 1);
        QVERIFY(QDir(web + "/Thumbnails").isEmpty());
    }

    // Preparing the web folder removes the copies that a killed run left in
    // Images and Thumbnails; copies of a running writer and files of other
    // names stay.
    void preparingRemovesLeftoverCopies()
    {
        const QString dead = QString::number(fixture::endedProcessId());
        const QString web = path("base/Web");
        QVERIFY(QDir().mkpath(web + "/Images"));
        QVERIFY(QDir().mkpath(web + "/Thumbnails"));
        const QStringList gone{"Images/3.jpg.part-" + dead + "-0", "Thumbnails/3t.bmp.part-" + dead + "-1"};
        const QStringList kept{"Images/3.jpg", "Images/3.jpg.part-1-2", "Images/notes.txt.part-" + dead + "-0",
                               "Thumbnails/3.jpg.part-" + dead + "-0", "index.htm.part-" + dead + "-0"};
        for (const QString &f : gone + kept)
            QVERIFY(fixture::writeFile(web + "/" + f, "x"));
        publish::MakeWebFolders(web, true);
        for (const QString &f : gone)
            QVERIFY2(!QFileInfo::exists(web + "/" + f), qPrintable(f));
        for (const QString &f : kept)
            QVERIFY2(QFileInfo::exists(web + "/" + f), qPrintable(f));
    }

    // A web folder, or its Images or Thumbnails folder, that is a link to
    // another folder is refused like a bad name: nothing is asked, nothing
    // inside that folder is deleted, the dialog stays open.
    void linkedWebFolder_data()
    {
        QTest::addColumn<QString>("linked");  // "" the web folder itself
        QTest::addColumn<int>("kind");
        QTest::newRow("web folder, gallery") << "" << 1;
        QTest::newRow("web folder, list") << "" << 0;
        QTest::newRow("Images") << "Images" << 0;
        QTest::newRow("Thumbnails of a gallery") << "Thumbnails" << 1;
    }
    void linkedWebFolder()
    {
        QFETCH(QString, linked);
        QFETCH(int, kind);
        QDir().mkpath(path("elsewhere/Images"));
        QDir().mkpath(path("elsewhere/Thumbnails"));
        for (const char *f : {"PhotoImage_pg1.htm", "Images/1.jpg", "Thumbnails/1t.bmp"})
            fixture::writeFile(path("elsewhere/") + f, "theirs");
        const QString web = path("base/Linked");
        if (linked.isEmpty()) {
            QVERIFY(QFile::link(path("elsewhere"), web));
        } else {
            QDir().mkpath(web);
            QVERIFY(QFile::link(path("elsewhere/") + linked, web + "/" + linked));
        }
        frmWeb dlg;
        dlg.show();
        dlg.Dir1->setPath(path("base"));
        dlg.txtWebName->setText("Linked");
        dlg.PgOption[kind]->click();
        m_box->answer(vb::Yes);
        dlg.OkBttn->click();
        QCOMPARE(m_box->calls().size(), 1);
        QCOMPARE(m_box->calls()[0].text,
                 publish::LinkedWebFolderText(linked.isEmpty() ? web : web + "/" + linked));
        QVERIFY(m_box->calls()[0].text.startsWith("Invalid web name!"));
        QCOMPARE(m_box->calls()[0].title, QStringLiteral("Error"));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.retOk, false);
        QCOMPARE(dlg.focusWidget(), dlg.txtWebName);
        for (const char *f : {"PhotoImage_pg1.htm", "Images/1.jpg", "Thumbnails/1t.bmp"})
            QCOMPARE(fixture::readFile(path("elsewhere/") + f), QByteArray("theirs"));
        QCOMPARE(QDir(path("elsewhere")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);

        // A list web does not write thumbnails: a linked Thumbnails folder
        // is left alone and does not stop it.
        if (linked == "Thumbnails") {
            m_box->clear();
            m_box->answer(vb::Yes);
            dlg.PgOption[0]->click();
            dlg.OkBttn->click();
            QCOMPARE(dlg.retOk, true);
            QVERIFY(QFileInfo(web + "/Thumbnails").isSymLink());
            QCOMPARE(fixture::readFile(path("elsewhere/Thumbnails/1t.bmp")), QByteArray("theirs"));
        }
    }

    // Stop and the close box during a run only ask the writer to stop: it
    // finishes the row in progress and its page, then closes the dialog.
    void stopDuringRun_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Stop") << false;
        QTest::newRow("close box") << true;
    }
    void stopDuringRun()
    {
        QFETCH(bool, closeBox);
        frmProg prog;
        // Records that press the button while the 3rd is being written.
        struct Pressing : publish::PhotoRecords {
            frmProg *dlg;
            bool closeBox;
            int count() const override { return 60; }
            publish::PhotoRecord at(int i) const override
            {
                if (i == 2) {
                    frmProg *d = dlg;
                    const bool viaClose = closeBox;
                    QTimer::singleShot(0, d, [d, viaClose] {
                        if (viaClose)
                            d->close();
                        else
                            d->bttnStop->click();
                        // The close box leaves the dialog up.
                        QVERIFY(d->isVisible());
                    });
                }
                publish::PhotoRecord r;
                r.photoId = i + 1;
                r.imageType = "jpg";
                return r;
            }
        } records;
        records.dlg = &prog;
        records.closeBox = closeBox;
        prog.Web = false;
        prog.flag = 0;
        prog.Records = &records;
        QCOMPARE(prog.windowTitle(), QStringLiteral("Generating Report...."));
        QCOMPARE(prog.bttnStop->text(), QStringLiteral("&Stop"));
        prog.exec();
        QVERIFY(prog.isHidden());
        QCOMPARE(prog.Progress, false);
        QVERIFY(!prog.LastError.failed());
        QCOMPARE(QDir(path("tmp")).entryList({"*.htm"}), QStringList{"PhotoData_pg1.htm"});
        const QByteArray page = fixture::readFile(path("tmp/PhotoData_pg1.htm"));
        QCOMPARE(page.count("<a href=\"file://"), 3);
        QVERIFY(page.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
        QCOMPARE(prog.lblPercent->text(), QStringLiteral("5%"));
        QCOMPARE(prog.ProgressBar1->value(), 5);

        // The next run starts afresh.
        publish::ListRecords two({{1, "jpg", {}, {}, {}, {}}, {2, "jpg", {}, {}, {}, {}}});
        prog.Records = &two;
        prog.exec();
        QCOMPARE(prog.lblPercent->text(), QStringLiteral("100%"));
        QCOMPARE(fixture::readFile(path("tmp/PhotoData_pg1.htm")).count("<a href=\"file://"), 2);
    }

    // Events are handled by elapsed time, whatever a record costs: after
    // hundreds of quick records, records of 150 ms each (on a stand-in
    // clock) each get a pass of the event loop, so a Stop pressed while one
    // is written ends the run after it.
    void eventsAfterSlowRecords()
    {
        qint64 now = 0;
        frmProg::setClock([&now] { return now; });
        frmProg::setEventInterval(2);
        const auto restore = qScopeGuard([] {
            frmProg::setClock(nullptr);
            frmProg::setEventInterval(0);
        });
        frmProg prog;
        // 300 records of a microsecond, then records of 150 ms; Stop is
        // pressed while the 311th is written.
        struct Timed : publish::PhotoRecords {
            frmProg *dlg;
            qint64 *now;
            int count() const override { return 400; }
            publish::PhotoRecord at(int i) const override
            {
                *now += i < 300 ? 1000 : 150 * 1000000;
                if (i == 310)
                    QTimer::singleShot(0, dlg->bttnStop, &QPushButton::click);
                publish::PhotoRecord r;
                r.photoId = i + 1;
                r.imageType = "jpg";
                return r;
            }
        } records;
        records.dlg = &prog;
        records.now = &now;
        prog.Web = false;
        prog.flag = 0;
        prog.Records = &records;
        prog.exec();
        QVERIFY(!prog.LastError.failed());
        // 311 rows: twelve full pages and eleven rows on the 13th.
        QCOMPARE(QDir(path("tmp")).entryList({"*.htm"}).size(), 13);
        QCOMPARE(fixture::readFile(path("tmp/PhotoData_pg13.htm")).count("<a href=\"file://"), 11);
        QVERIFY2(prog.longestEventGapMs() <= 151, qPrintable(QString::number(prog.longestEventGapMs())));
    }
};

QTEST_MAIN(tst_frmweb)
#include "tst_frmweb.moc"
