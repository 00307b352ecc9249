// Running an opener (xdg-open) and reading its exit status: stand-in
// openers in a temporary folder end with the statuses xdg-open uses, crash,
// or keep running as a viewer in the foreground does.
#include "platform/launch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_launch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // An executable shell script in the temporary folder.
    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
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
        QCOMPARE(RunOpener(opener, {QStringLiteral("/some/picture 1.jpg")}), ok);
    }

    // The argument arrives as one argument, blanks and all.
    void argumentPassedWhole()
    {
        const QString seen = m_dir.filePath(QStringLiteral("seen.txt"));
        const QString opener = script(QStringLiteral("opener-args"),
                                      QStringLiteral("printf '%s|%s' \"$#\" \"$1\" > '%1'").arg(seen).toUtf8());
        QVERIFY(RunOpener(opener, {QStringLiteral("/my pictures/1.jpg")}));
        QFile f(seen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("1|/my pictures/1.jpg"));
    }

    // A viewer in the foreground: still running at the end of the wait
    // counts as opened, and is left running.
    void stillRunningCountsAsOpened()
    {
        const QString stop = m_dir.filePath(QStringLiteral("stop"));
        const QString alive = m_dir.filePath(QStringLiteral("alive"));
        const QString opener = script(
            QStringLiteral("viewer"),
            QStringLiteral("touch '%1'; n=0\nwhile [ ! -e '%2' ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n+1)); done\n"
                           "rm -f '%1'")
                .arg(alive, stop)
                .toUtf8());
        QElapsedTimer t;
        t.start();
        QVERIFY(RunOpener(opener, {QStringLiteral("/a.jpg")}, 300));
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(QFile::exists(alive));  // not ended by the launcher
        QFile stopFile(stop);
        QVERIFY(stopFile.open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(alive), 10000);
    }

    void missingProgram()
    {
        QVERIFY(!RunOpener(m_dir.filePath(QStringLiteral("no-such-opener")), {QStringLiteral("/a.jpg")}));
    }

    // The fake tells the window's calls of RunOpener from detached launches.
    void fakeRecordsTheWait()
    {
        FakeLauncher fake;
        fake.setResult(false);
        QVERIFY(!RunOpener(QStringLiteral("xdg-open"), {QStringLiteral("/a.jpg")}));
        QVERIFY(!LaunchProgram(QStringLiteral("browser"), {QStringLiteral("/p.htm")}));
        QCOMPARE(fake.calls().size(), 2);
        QVERIFY(fake.calls().at(0).waitsForExit);
        QVERIFY(!fake.calls().at(1).waitsForExit);
    }
};

QTEST_GUILESS_MAIN(tst_launch)
#include "tst_launch.moc"
