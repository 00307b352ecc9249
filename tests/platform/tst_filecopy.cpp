// Copies and their temporary files: the system's own reason when a copy
// fails, and which leftovers of killed writers are removed.
#include "platform/filecopy.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

class tst_filecopy : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList files(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    // A copy that runs out of room says why, as the system says it (not a
    // generic "Input/output error"), and leaves the old target and no
    // temporary file behind.
    void failedCopyGivesTheSystemsReason()
    {
        const QString folder = path(QStringLiteral("limit"));
        QVERIFY(QDir().mkpath(folder));
        const QString src = path(QStringLiteral("big.bin"));
        QVERIFY(fixture::writeFile(src, QByteArray(600 * 1024, 'x')));
        const QString dst = QDir(folder).filePath(QStringLiteral("big.bin"));
        QVERIFY(fixture::writeFile(dst, "old"));
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QString replacing, contents;
        {
            fixture::FileSizeLimit limit(200 * 1024);
            QVERIFY(!CopyFileReplacing(src, dst, &replacing));
            QVERIFY(!CopyFileContents(src, QDir(folder).filePath(QStringLiteral("part")), &contents));
        }
        QCOMPARE(replacing, reason);
        QCOMPARE(contents, reason);
        QCOMPARE(fixture::readFile(dst), QByteArray("old"));
        QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("part"))));
        QCOMPARE(files(folder), QStringList{QStringLiteral("big.bin")});
    }

    // A whole copy: the same bytes and the source's permissions, and a
    // symbolic link at the target name is not written through.
    void copyContents()
    {
        const QString src = path(QStringLiteral("src.bin"));
        QByteArray bytes(300 * 1024 + 7, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31);
        QVERIFY(fixture::writeFile(src, bytes));
        QVERIFY(QFile::setPermissions(src, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QString dst = path(QStringLiteral("dst.bin"));
        QVERIFY(fixture::writeFile(dst, "longer old content that is cut"));
        QString error;
        QVERIFY2(CopyFileContents(src, dst, &error), qPrintable(error));
        QCOMPARE(fixture::readFile(dst), bytes);
        QCOMPARE(QFileInfo(dst).permissions() & 0x0fff, QFileInfo(src).permissions() & 0x0fff);

        const QString victim = path(QStringLiteral("victim"));
        QVERIFY(fixture::writeFile(victim, "untouched"));
        QVERIFY(QFile::link(victim, path(QStringLiteral("link"))));
        QVERIFY(!CopyFileContents(src, path(QStringLiteral("link")), &error));
        QCOMPARE(fixture::readFile(victim), QByteArray("untouched"));
    }

    // Only files named as the program names its temporary copies, whose
    // base name is of the folder's kind and whose writer is gone, go.
    void leftoverCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        const QString dead = QString::number(fixture::endedProcessId());
        const QString own = QString::number(QCoreApplication::applicationPid());
        QTest::newRow("writer gone") << "12.jpg.part-" + dead + "-0" << true;
        QTest::newRow("hidden, writer gone") << ".12t.bmp.part-" + dead + "-41" << false;
        QTest::newRow("this process") << "12.jpg.part-" + own + "-3" << false;
        QTest::newRow("a running process") << "12.jpg.part-1-3" << false;
        QTest::newRow("base of another kind") << "notes.txt.part-" + dead + "-0" << false;
        QTest::newRow("no serial") << "12.jpg.part-" + dead + "-" << false;
        QTest::newRow("no pid") << "12.jpg.part--1" << false;
        QTest::newRow("pid zero") << "12.jpg.part-0-1" << false;
        QTest::newRow("more after it") << "12.jpg.part-" + dead + "-1.bak" << false;
        QTest::newRow("no base") << ".part-" + dead + "-1" << false;
        QTest::newRow("the picture") << "12.jpg" << false;
    }
    void leftoverCopies()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        const QString folder = path(QStringLiteral("sweep"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(name);
        QVERIFY(fixture::writeFile(file, "x"));
        const QRegularExpression base(QStringLiteral("[0-9]+\\.[A-Za-z0-9]{1,3}"));
        QCOMPARE(RemoveLeftoverCopies(folder, base), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(file), !removed);
        QFile::remove(file);
    }

    // A link named like a leftover, and a folder that is a link, are left
    // alone.
    void leftoverLinksAreLeftAlone()
    {
        const QString dead = QString::number(fixture::endedProcessId());
        const QString folder = path(QStringLiteral("links"));
        QVERIFY(QDir().mkpath(folder));
        const QString victim = path(QStringLiteral("victim.jpg"));
        QVERIFY(fixture::writeFile(victim, "x"));
        QVERIFY(QFile::link(victim, QDir(folder).filePath("1.jpg.part-" + dead + "-0")));
        QVERIFY(fixture::writeFile(QDir(folder).filePath("2.jpg.part-" + dead + "-0"), "x"));
        QVERIFY(QFile::link(folder, path(QStringLiteral("linked"))));
        const QRegularExpression any(QStringLiteral(".+"));
        QCOMPARE(RemoveLeftoverCopies(path(QStringLiteral("linked")), any), 0);
        QCOMPARE(RemoveLeftoverCopies(folder, any), 1);
        QCOMPARE(files(folder), QStringList{"1.jpg.part-" + dead + "-0"});
        QVERIFY(QFileInfo::exists(victim));
    }
};

QTEST_GUILESS_MAIN(tst_filecopy)
#include "tst_filecopy.moc"
