// Where the main window opens under a real window manager (Xvfb with
// openbox; skipped where they are not installed): its frame, title bar
// included, at the top of the screen's available area, centred across it
// and inside it, at the scales 1, 1.5 and 2.  The window manager adds the
// frame only when the window is mapped, after it is shown: a window placed
// by its inside has its title bar above the screen.  (Offscreen the frame
// is known before the window shows: tst_hidpi checks the menu bar and the
// folder search there.)
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Ends a program the test started, on every way out of the test.
struct EndAtExit {
    QProcess &program;
    ~EndAtExit()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.terminate();
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
};

QRect rectAt(const QStringList &words, int at)
{
    return QRect(words.value(at).toInt(), words.value(at + 1).toInt(), words.value(at + 2).toInt(),
                 words.value(at + 3).toInt());
}
}  // namespace

class tst_frameplace : public QObject {
    Q_OBJECT

private slots:
    void frameUnderAWindowManager_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("scale");
        for (const char *screen : {"1920x1080", "1366x768"})
            for (const char *scale : {"1", "1.5", "2"})
                QTest::addRow("%s at %s", screen, scale) << QString(screen) << QString(scale);
    }
    void frameUnderAWindowManager()
    {
        QFETCH(QString, screen);
        QFETCH(QString, scale);
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty())
            QSKIP("needs Xvfb and openbox");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // An X server on a free display, which it tells when it is ready.
        QProcess server;
        EndAtExit endServer{server};
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", screen + "x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 30000);
        const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);

        // The window manager, managing once it has run its start-up command.
        const QString managing = dir.filePath(QStringLiteral("managing"));
        QProcess wm;
        EndAtExit endWm{wm};
        wm.setProcessEnvironment(env);
        wm.start(openbox, {"--startup", "touch " + managing});
        QVERIFY(wm.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(managing), 30000);

        QProcess helper;
        EndAtExit endHelper{helper};
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        helper.setProcessEnvironment(env);
        helper.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tst_framehelper")), {});
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitCode(), 0);
        const QString line = QString::fromLatin1(helper.readAllStandardOutput()).trimmed();
        const QStringList words = line.split(QLatin1Char(' '));
        QCOMPARE(words.size(), 20);
        const QRect available = rectAt(words, 1), frame = rectAt(words, 6), inside = rectAt(words, 11),
                    top = rectAt(words, 16);
        QVERIFY2(frame != inside, qPrintable(line));  // framed by the window manager
        QVERIFY2(frame.top() == available.top(), qPrintable(line));
        QVERIFY2(qAbs(frame.left() - available.left() - (available.width() - frame.width()) / 2) <= 1,
                 qPrintable(line));
        QVERIFY2(available.contains(frame), qPrintable(line));
        QVERIFY2(available.contains(top), qPrintable(line));  // the menu bar and the folder search
    }
};

QTEST_GUILESS_MAIN(tst_frameplace)
#include "tst_frameplace.moc"
