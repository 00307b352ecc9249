// Running an opener (xdg-open) and reading its exit status without waiting
// on the caller's thread: stand-in openers in a temporary folder end with
// the statuses xdg-open uses, crash, end late, or keep running as a viewer
// in the foreground does.  The question of which program the desktop opens
// a file type with runs beside the caller the same way.  A second program
// (tst_launchhelper) starts programs as the window does and ends: what it
// started lives on unharmed.
#include "platform/filetypes.h"
#include "platform/launch.h"
#include "support/fixture.h"
#include "support/standin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <csignal>
#include <sys/types.h>

class tst_launch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // An executable shell script in the temporary folder.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        if (!fixture::writeFile(path, "#!/bin/sh\n" + body + "\n") ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return {};
        return path;
    }

    // RunOpener's answer, waited for with the events running; none when it
    // did not come within ten seconds.
    static std::optional<bool> answerOf(const QString &opener, const QStringList &arguments)
    {
        std::optional<bool> answer;
        QObject context;
        RunOpener(opener, arguments, &context, [&answer](bool opened) { answer = opened; });
        (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000);
        return answer;
    }

    // The process has ended: there is none of that number, or only what is
    // left of it until its parent reads its end.
    static bool gone(pid_t pid)
    {
        if (::kill(pid, 0) != 0)
            return true;
        const QByteArray stat = fixture::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype close = stat.lastIndexOf(')');
        return close < 0 || stat.mid(close + 2, 1) == "Z";
    }

private slots:
    void exitStatus_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("opened") << QByteArray("exit 0") << true;
        QTest::newRow("no method available") << QByteArray("echo 'xdg-open: no method available' >&2; exit 3")
                                             << false;
        QTest::newRow("program could not start") << QByteArray("exit 4") << false;
        QTest::newRow("crashed") << QByteArray("kill -SEGV $$") << false;
    }
    void exitStatus()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const QString opener = script(QStringLiteral("opener"), body);
        QVERIFY(!opener.isEmpty());
        QCOMPARE(answerOf(opener, {QStringLiteral("/some/picture 1.jpg")}), std::optional<bool>(ok));
    }

    // The argument arrives as one argument, blanks and all.
    void argumentPassedWhole()
    {
        const QString seen = m_dir.filePath(QStringLiteral("seen.txt"));
        const QString opener = script(QStringLiteral("opener-args"),
                                      QStringLiteral("printf '%s|%s' \"$#\" \"$1\" > '%1'").arg(seen).toUtf8());
        QCOMPARE(answerOf(opener, {QStringLiteral("/my pictures/1.jpg")}), std::optional<bool>(true));
        QCOMPARE(fixture::readFile(seen), QByteArray("1|/my pictures/1.jpg"));
    }

    void missingProgram()
    {
        QCOMPARE(answerOf(m_dir.filePath(QStringLiteral("no-such-opener")), {QStringLiteral("/a.jpg")}),
                 std::optional<bool>(false));
    }

    // An opener that ends late, or not at all (a viewer in the foreground):
    // the call returns at once, the thread's events run meanwhile, and the
    // answer comes when it ends or at the end of the wait (one still running
    // is left running and counts as opened).
    void answerComesLater_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("opened");
        QTest::newRow("opens late") << 0 << true << true;
        QTest::newRow("fails late") << 4 << true << false;
        QTest::newRow("still running after the wait") << 4 << false << true;
    }
    void answerComesLater()
    {
        QFETCH(int, status);
        QFETCH(bool, ends);
        QFETCH(bool, opened);
        fixture::StandInProgram opener(QStringLiteral("opener"), status);
        QVERIFY(opener.isValid());
        const fixture::Ticker ticker;
        std::optional<bool> answer;
        RunOpener(opener.path(), {QStringLiteral("/a.jpg")}, this, [&answer](bool ok) { answer = ok; },
                  ends ? kOpenerWaitMs : 300);
        QVERIFY(!answer);
        QTRY_VERIFY(opener.started());
        const int ticks = ticker.ticks();
        QTRY_VERIFY(ticker.ticks() >= ticks + 3);
        if (ends) {
            QVERIFY(!answer);
            opener.release();
        }
        QTRY_VERIFY(answer);
        QCOMPARE(*answer, opened);
        QCOMPARE(opener.running(), !ends);  // not ended by the launcher
    }

    // The desktop's program for a type comes later too: the caller's
    // events run while the query does, and a query that does not end within
    // its wait counts as no program and is stopped.
    void fileTypeAnswerComesLater_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("application");
        QTest::newRow("registered") << 0 << QByteArray("viewer.desktop;other.desktop\nnext\n") << true
                                    << "viewer.desktop";
        QTest::newRow("none registered") << 0 << QByteArray() << true << "";
        QTest::newRow("query fails") << 4 << QByteArray("viewer.desktop\n") << true << "";
        QTest::newRow("no answer within the wait") << 0 << QByteArray("viewer.desktop\n") << false << "";
    }
    void fileTypeAnswerComesLater()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        QFETCH(bool, ends);
        QFETCH(QString, application);
        fixture::StandInProgram query(QStringLiteral("xdg-mime"), status, output);
        QVERIFY(query.isValid());
        setFileTypeQueryProgram(query.path());
        const fixture::Ticker ticker;
        std::optional<QString> answer;
        DefaultApplicationFor(QStringLiteral("image/jpeg"), this, [&answer](const QString &app) { answer = app; },
                              ends ? kFileTypeQueryTimeoutMs : 300);
        setFileTypeQueryProgram({});
        QVERIFY(!answer);
        QTRY_VERIFY(query.started());
        const int ticks = ticker.ticks();
        QTRY_VERIFY(ticker.ticks() >= ticks + 3);
        if (ends) {
            QVERIFY(!answer);
            query.release();
        }
        QTRY_VERIFY(answer);
        QCOMPARE(*answer, application);
        QTRY_VERIFY(!query.running());
    }

    // A launch that is not waited for (the browser) still tells whether the
    // program started.
    void launchTellsWhetherStarted_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("started");
        QTest::newRow("started") << QByteArray("exit 0") << true << true;
        QTest::newRow("missing") << QByteArray() << false << false;
        QTest::newRow("not executable") << QByteArray("exit 0") << false << false;
    }
    void launchTellsWhetherStarted()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, executable);
        QFETCH(bool, started);
        const QString program = m_dir.filePath(QStringLiteral("browser-%1").arg(QTest::currentDataTag()));
        if (!body.isEmpty()) {
            QVERIFY(fixture::writeFile(program, "#!/bin/sh\n" + body + "\n"));
            if (executable)
                QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QCOMPARE(LaunchProgram(program, {QStringLiteral("/my pages/p.htm")}), started);
    }

    // A query that hangs is stopped at its time limit even when its caller
    // is gone meanwhile (the window was closed).
    void hangingQueryStoppedWhenCallerGone()
    {
        fixture::StandInProgram query(QStringLiteral("xdg-mime"), 0, "viewer.desktop\n");
        QVERIFY(query.isValid());
        setFileTypeQueryProgram(query.path());
        auto caller = std::make_unique<QObject>();
        int answers = 0;
        DefaultApplicationFor(QStringLiteral("image/jpeg"), caller.get(), [&answers](const QString &) { ++answers; },
                              300);
        setFileTypeQueryProgram({});
        QTRY_VERIFY(query.started());
        caller.reset();
        QTRY_VERIFY(!query.running());
        QCOMPARE(answers, 0);
    }

    // A query stuck on a helper it started (xdg-mime waits on the
    // desktop's own tool): at the time limit the helper goes too.
    void hangingQueryStoppedWithItsHelper()
    {
        const QString helperPid = m_dir.filePath(QStringLiteral("helper.pid"));
        const QString started = m_dir.filePath(QStringLiteral("query-started"));
        const QString query = script(QStringLiteral("query-with-helper"),
                                     QStringLiteral("sleep 60 &\n"
                                                    "echo $! > '%1.part' && mv '%1.part' '%1'\n"
                                                    "echo $$ > '%2'\n"
                                                    "wait\n")
                                         .arg(helperPid, started)
                                         .toUtf8());
        QVERIFY(!query.isEmpty());
        setFileTypeQueryProgram(query);
        std::optional<QString> answer;
        DefaultApplicationFor(QStringLiteral("image/jpeg"), this, [&answer](const QString &app) { answer = app; },
                              300);
        setFileTypeQueryProgram({});
        QTRY_VERIFY(QFile::exists(helperPid) && QFile::exists(started));
        const auto helper = pid_t(fixture::readFile(helperPid).trimmed().toLongLong());
        const auto queryPid = pid_t(fixture::readFile(started).trimmed().toLongLong());
        QVERIFY(helper > 0 && queryPid > 0);
        const auto killHelper = qScopeGuard([helper] { ::kill(helper, SIGKILL); });
        QTRY_COMPARE(answer, std::optional<QString>(QString()));
        QTRY_VERIFY(gone(queryPid));
        QTRY_VERIFY2(gone(helper), "the query's helper runs on");
    }

    // A program started here (a mail client that xdg-email runs in the
    // foreground, a viewer, a browser) outlives this program unharmed: with
    // its starter gone it still writes to its standard output and error.
    void startedProgramOutlivesStarter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mail tool") << "mail";
        QTest::newRow("opener") << "open";
        QTest::newRow("browser") << "browser";
    }
    void startedProgramOutlivesStarter()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString started = dir.filePath(QStringLiteral("started"));
        const QString release = dir.filePath(QStringLiteral("release"));
        const QString wrote = dir.filePath(QStringLiteral("wrote"));
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        // It waits for its starter to be gone, writes, and tells that it did.
        const QString program = dir.filePath(QStringLiteral("client"));
        QVERIFY(fixture::writeFile(
            program, QStringLiteral("#!/bin/sh\n"
                                    "echo $$ > '%1'\n"
                                    "touch '%2'\n"
                                    "n=0\n"
                                    "while [ ! -e '%3' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
                                    "echo 'to standard output' && echo 'to standard error' >&2 && touch '%4'\n")
                         .arg(pidFile, started, release, wrote)
                         .toUtf8()));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcess starter;
        starter.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tst_launchhelper")));
        starter.setArguments({how, program, started});
        starter.setStandardOutputFile(dir.filePath(QStringLiteral("starter.out")));
        starter.setStandardErrorFile(dir.filePath(QStringLiteral("starter.err")));
        starter.start();
        QVERIFY(starter.waitForFinished(20000));
        QCOMPARE(starter.exitStatus(), QProcess::NormalExit);
        QCOMPARE(starter.exitCode(), 0);

        const qint64 pid = fixture::readFile(pidFile).trimmed().toLongLong();
        QVERIFY(pid > 0);
        QVERIFY(fixture::writeFile(release, {}));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(wrote) || ::kill(pid_t(pid), 0) != 0, 20000);
        QVERIFY2(QFile::exists(wrote), "the started program did not outlive its starter");
    }

    // No answer to a caller that is gone.
    void noAnswerOnceContextGone()
    {
        fixture::StandInProgram first(QStringLiteral("first"), 0);
        fixture::StandInProgram second(QStringLiteral("second"), 0);
        QVERIFY(first.isValid() && second.isValid());
        auto gone = std::make_unique<QObject>();
        QObject kept;
        int goneAnswers = 0;
        std::optional<bool> keptAnswer;
        RunOpener(first.path(), {}, gone.get(), [&goneAnswers](bool) { ++goneAnswers; }, 200);
        RunOpener(second.path(), {}, &kept, [&keptAnswer](bool ok) { keptAnswer = ok; }, 200);
        gone.reset();
        // The second's wait ends after the first's.
        QTRY_VERIFY(keptAnswer);
        QCOMPARE(goneAnswers, 0);
    }

    // The fake answers before the call returns and tells the window's calls
    // of RunOpener from detached launches.
    void fakeRecordsTheWait()
    {
        FakeLauncher fake;
        fake.setResult(false);
        std::optional<bool> answer;
        RunOpener(QStringLiteral("xdg-open"), {QStringLiteral("/a.jpg")}, nullptr, [&answer](bool ok) { answer = ok; });
        QCOMPARE(answer, std::optional<bool>(false));
        QVERIFY(!LaunchProgram(QStringLiteral("browser"), {QStringLiteral("/p.htm")}));
        QCOMPARE(fake.calls().size(), 2);
        QVERIFY(fake.calls().at(0).waitsForExit);
        QVERIFY(!fake.calls().at(1).waitsForExit);
    }
};

QTEST_GUILESS_MAIN(tst_launch)
#include "tst_launch.moc"
