// Copies, renames and their temporary files: the system's own reason when a
// copy fails, renames that never replace, and which leftovers of killed
// writers are removed.
#include "platform/filecopy.h"
#include "platform/picture.h"
#include "support/fixture.h"
#include "support/renamewindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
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
    // base name is of the folder's kind and whose writer is gone, go.  The
    // writer is known gone by its process id only on this computer (a name
    // without a computer is this computer's); another computer's copy goes
    // when it is a day old.
    void leftoverCopies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("hoursOld");
        QTest::addColumn<bool>("removed");
        const QString dead = QString::number(fixture::endedProcessId());
        const QString own = QString::number(QCoreApplication::applicationPid());
        const QString here = FileNameSafeComputerName(QSysInfo::machineHostName()) + "-";
        const QString other = here == "studio2-" ? "studio3-" : "studio2-";
        QTest::newRow("writer gone") << "12.jpg.part-" + dead + "-0" << 0 << true;
        QTest::newRow("hidden, writer gone") << ".12t.bmp.part-" + dead + "-41" << 0 << false;
        QTest::newRow("this process") << "12.jpg.part-" + own + "-3" << 0 << false;
        QTest::newRow("a running process") << "12.jpg.part-1-3" << 0 << false;
        QTest::newRow("base of another kind") << "notes.txt.part-" + dead + "-0" << 0 << false;
        QTest::newRow("no serial") << "12.jpg.part-" + dead + "-" << 0 << false;
        QTest::newRow("no pid") << "12.jpg.part--1" << 0 << false;
        QTest::newRow("pid zero") << "12.jpg.part-0-1" << 0 << false;
        QTest::newRow("more after it") << "12.jpg.part-" + dead + "-1.bak" << 0 << false;
        QTest::newRow("no base") << ".part-" + dead + "-1" << 0 << false;
        QTest::newRow("the picture") << "12.jpg" << 0 << false;
        QTest::newRow("this computer, writer gone") << "12.jpg.part-" + here + dead + "-0" << 0 << true;
        QTest::newRow("this computer, running") << "12.jpg.part-" + here + "1-0" << 48 << false;
        QTest::newRow("this computer, this process") << "12.jpg.part-" + here + own + "-2" << 48 << false;
        QTest::newRow("another computer, being written") << "12.jpg.part-" + other + dead + "-0" << 0 << false;
        QTest::newRow("another computer, an hour old") << "12.jpg.part-" + other + dead + "-0" << 1 << false;
        QTest::newRow("another computer, a day old") << "12.jpg.part-" + other + dead + "-0" << 25 << true;
        QTest::newRow("another computer, a pid running here, a day old") << "12.jpg.part-" + other + "1-0" << 25
                                                                         << true;
        QTest::newRow("another computer, base of another kind") << "notes.txt.part-" + other + dead + "-0" << 25
                                                                << false;
        QTest::newRow("a computer name that is not one") << "12.jpg.part-st.udio-" + dead + "-0" << 25 << false;
    }
    void leftoverCopies()
    {
        QFETCH(QString, name);
        QFETCH(int, hoursOld);
        QFETCH(bool, removed);
        const QString folder = path(QStringLiteral("sweep"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(name);
        QVERIFY(fixture::writeFile(file, "x"));
        QVERIFY(fixture::setModified(file, QDateTime::currentDateTime().addSecs(-3600 * hoursOld - 60)));
        const QRegularExpression base(QStringLiteral("[0-9]+\\.[A-Za-z0-9]{1,3}"));
        QCOMPARE(RemoveLeftoverCopies(folder, base), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(file), !removed);
        QFile::remove(file);
    }

    // A temporary copy names the computer that writes it (in a form fit for
    // a file name, readable, with a hash of the whole name after it), the
    // process and a serial of its own.
    void temporaryNameNamesTheComputer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "studio" << "studio";
        QTest::newRow("dashes and dots") << "my-laptop.local" << "my_laptop_local";
        QTest::newRow("non-ASCII") << QString::fromUtf8("büro") << "b_ro";
        QTest::newRow("slash") << "a/../b" << "a____b";
        QTest::newRow("empty") << "" << "unknown";
        QTest::newRow("very long") << QString(300, QLatin1Char('h')) << QString(55, QLatin1Char('h'));
    }
    void temporaryNameNamesTheComputer()
    {
        QFETCH(QString, host);
        QFETCH(QString, safe);
        const QString tag = FileNameSafeComputerName(host);
        QVERIFY2(QRegularExpression("\\A" + safe + "_[0-9a-f]{8}\\z").match(tag).hasMatch(), qPrintable(tag));
        QCOMPARE(FileNameSafeComputerName(host), tag);  // the same every time

        const QString target = path(QStringLiteral("12.jpg"));
        const QString a = TemporaryCopyName(target);
        const QString b = TemporaryCopyName(target);
        const QString start = target + ".part-" + FileNameSafeComputerName(QSysInfo::machineHostName()) + "-"
                              + QString::number(QCoreApplication::applicationPid()) + "-";
        QVERIFY2(a.startsWith(start), qPrintable(a));
        QVERIFY2(b.startsWith(start), qPrintable(b));
        QVERIFY(a != b);
        // This process's own copy is never taken for a leftover.
        QVERIFY(fixture::writeFile(a, "x"));
        QCOMPARE(RemoveLeftoverCopies(m_dir.path(), QRegularExpression(QStringLiteral("12\\.jpg"))), 0);
        QVERIFY(QFile::remove(a));
    }

    // Two host names never give one tag, not even names that differ only in
    // characters a file name does not keep: a computer's start leaves the
    // fresh copy of the other, whose writer's id runs nowhere here.  Its own
    // copies, in the current form and as older runs named them, still go
    // when their writer is gone.
    void tagsTellComputersApart_data()
    {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("writer");  // the computer part of the copy's name
        QTest::addColumn<bool>("removed");
        QTest::newRow("photo-pc, photo.pc's copy") << "photo-pc" << FileNameSafeComputerName("photo.pc") << false;
        QTest::newRow("photo.pc, photo-pc's copy") << "photo.pc" << FileNameSafeComputerName("photo-pc") << false;
        QTest::newRow(qPrintable(QString::fromUtf8("Büro-PC, Bäro-PC's copy")))
            << QString::fromUtf8("Büro-PC") << FileNameSafeComputerName(QString::fromUtf8("Bäro-PC")) << false;
        QTest::newRow(qPrintable(QString::fromUtf8("Bäro-PC, Büro-PC's copy")))
            << QString::fromUtf8("Bäro-PC") << FileNameSafeComputerName(QString::fromUtf8("Büro-PC")) << false;
        QTest::newRow("photo-pc, its own copy") << "photo-pc" << FileNameSafeComputerName("photo-pc") << true;
        QTest::newRow(qPrintable(QString::fromUtf8("Büro-PC, its own copy")))
            << QString::fromUtf8("Büro-PC") << FileNameSafeComputerName(QString::fromUtf8("Büro-PC")) << true;
        QTest::newRow("photo-pc, its copy of an older run") << "photo-pc" << "photo_pc" << true;
        QTest::newRow(qPrintable(QString::fromUtf8("Büro-PC, its copy of an older run")))
            << QString::fromUtf8("Büro-PC") << "B_ro_PC" << true;
    }
    void tagsTellComputersApart()
    {
        QFETCH(QString, here);
        QFETCH(QString, writer);
        QFETCH(bool, removed);
        const QString folder = path(QStringLiteral("tags"));
        QVERIFY(QDir().mkpath(folder));
        const QString file =
            QDir(folder).filePath("12.jpg.part-" + writer + "-" + QString::number(fixture::endedProcessId()) + "-0");
        QVERIFY(fixture::writeFile(file, "x"));
        const auto removeIt = qScopeGuard([&] { QFile::remove(file); });
        QCOMPARE(RemoveLeftoverCopies(folder, QRegularExpression(QStringLiteral("[0-9]+\\.jpg")), here),
                 removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(file), !removed);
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
    // A rename that must not replace: the name is taken only when free, in
    // the system's own step.  Another program's file placed at the name
    // at the very moment of the rename stays whole, as does a link there;
    // a file system that cannot rename without replacing gets a second
    // link instead, and never a copy.
    void renameNoReplace_data()
    {
        QTest::addColumn<int>("answer");  // what renameat2 answers (0: renames)
        QTest::addColumn<QString>("there");  // at the name: "", "other" (placed at the rename), "link"
        QTest::addColumn<bool>("placed");
        QTest::newRow("free") << 0 << QString() << true;
        QTest::newRow("taken at the rename") << 0 << QStringLiteral("other") << false;
        QTest::newRow("a dangling link") << 0 << QStringLiteral("link") << false;
        QTest::newRow("no such rename: a link") << int(EINVAL) << QString() << true;
        QTest::newRow("no such rename, taken at it") << int(EINVAL) << QStringLiteral("other") << false;
        QTest::newRow("no such rename, a dangling link") << int(EINVAL) << QStringLiteral("link") << false;
        QTest::newRow("old kernel: a link") << int(ENOSYS) << QString() << true;
    }
    void renameNoReplace()
    {
        QFETCH(int, answer);
        QFETCH(QString, there);
        QFETCH(bool, placed);
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral(".t.bmp.part-1"));
        const QString to = dir.filePath(QStringLiteral("t.bmp"));
        QVERIFY(fixture::writeFile(from, "mine"));
        if (there == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), to));
        QString error;
        bool renamed = false;
        {
            const renamewindow::Window window(
                to,
                [&] {
                    if (there == QLatin1String("other"))
                        QVERIFY(fixture::writeFile(to, "theirs"));
                },
                answer);
            renamed = RenameNoReplace(from, to, &error);
            QVERIFY(window.acted());
        }
        QCOMPARE(renamed, placed);
        if (placed) {
            QVERIFY(error.isEmpty());
            QCOMPARE(fixture::readFile(to), QByteArray("mine"));
            QCOMPARE(files(dir.path()), QStringList{QStringLiteral("t.bmp")});
            return;
        }
        QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EEXIST)));
        QCOMPARE(fixture::readFile(from), QByteArray("mine"));
        if (there == QLatin1String("link"))
            QCOMPARE(QFileInfo(to).symLinkTarget(), dir.filePath(QStringLiteral("gone")));
        else
            QCOMPARE(fixture::readFile(to), QByteArray("theirs"));
    }

    // A thumbnail is placed without replacing one that another program
    // placed meanwhile, even at the very moment of the rename (after every
    // look at the name): that one stays whole, this one goes, and nothing
    // is left under a temporary name.
    void thumbnailPlacedMeanwhileStays_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("otherPlaces");
        QTest::newRow("free") << 0 << false;
        QTest::newRow("taken at the rename") << 0 << true;
        QTest::newRow("no such rename: a link") << int(EINVAL) << false;
        QTest::newRow("no such rename, taken at it") << int(EINVAL) << true;
    }
    void thumbnailPlacedMeanwhileStays()
    {
        QFETCH(int, answer);
        QFETCH(bool, otherPlaces);
        QTemporaryDir dir;
        const QString thumb = dir.filePath(QStringLiteral("7t.bmp"));
        QImage mine(4, 3, QImage::Format_RGB32);
        mine.fill(Qt::red);
        QImage theirs(4, 3, QImage::Format_RGB32);
        theirs.fill(Qt::blue);
        bool saved = false;
        {
            const renamewindow::Window window(
                thumb,
                [&] {
                    if (otherPlaces)
                        QVERIFY(theirs.save(thumb, "BMP"));
                },
                answer);
            saved = SaveBmpAtomically(mine, thumb);
            QVERIFY(window.acted());
        }
        QCOMPARE(QImage(thumb).pixelColor(0, 0), otherPlaces ? QColor(Qt::blue) : QColor(Qt::red));
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("7t.bmp")});
        QCOMPARE(saved, !otherPlaces);
    }
};

QTEST_GUILESS_MAIN(tst_filecopy)
#include "tst_filecopy.moc"
