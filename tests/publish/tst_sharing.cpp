// The e-mail and copy-to-disk rules: note texts, the limit of ten, missing
// pictures, the xdg-email argument list, and copies that never lose a file.
#include "catalogue/globals.h"
#include "platform/mail.h"
#include "publish/sharing.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using publish::PictureRef;

// Each test starts from init(), which gives it a fresh temporary folder and points gImagesDir at
// its Images subfolder, so stored pictures and copy targets stay inside that folder.
class tst_sharing : public QObject {
    Q_OBJECT

private slots:
    void init();

    void noteText_data();
    void noteText();
    void planTakesTenInSelectionOrder();
    void planNamesMissingPictures();
    void mailArguments();

    void copyOverwritesOlderFiles();
    void copyOntoItselfIsRefused();
    void copyStopsAtMissingPicture();
    void copyIntoUnwritableFolder();
    void copyRemovesLeftoverCopies();

private:
    QString writeStored(qint64 id, const QString &type, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_path;
};

void tst_sharing::init()
{
    // The reset comes before gImagesDir is set below, so it cannot discard that folder, and no
    // value from an earlier test carries over.
    catalogue::resetGlobals();
    // Replacing the pointer destroys the previous test's QTemporaryDir, which removes its folder
    // and everything in it.
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_path = m_tmp->path();
    QDir(m_path).mkpath(QStringLiteral("Images"));
    // The trailing slash matters because file names are appended to gImagesDir directly: id 12
    // with type jpg gives ".../Images/12.jpg".
    gImagesDir = m_path + QStringLiteral("/Images/");
}

// Stores bytes under the name "<id>.<type>" in the image folder, which is where PlanEmail and
// CopyPictures look for them, and returns the full path.
QString tst_sharing::writeStored(qint64 id, const QString &type, const QByteArray &bytes)
{
    const QString path = gImagesDir + QString::number(id) + QLatin1Char('.') + type;
    fixture::writeFile(path, bytes);
    return path;
}

// The note starts with one space per picture, then "\n\r", then the count. For three selected
// pictures that is three spaces followed by "\n\r3 Photo image(s) attached". Only the
// current-record case says "image"; a selection says "image(s)" even for a single picture.
void tst_sharing::noteText_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fromSelection");
    QTest::addColumn<QString>("note");
    QTest::newRow("current record") << 1 << false << QStringLiteral(" \n\r1 Photo image attached");
    QTest::newRow("one selected") << 1 << true << QStringLiteral(" \n\r1 Photo image(s) attached");
    QTest::newRow("three selected") << 3 << true << QStringLiteral("   \n\r3 Photo image(s) attached");
    QTest::newRow("ten selected") << 10 << true << QStringLiteral("          \n\r10 Photo image(s) attached");
}

void tst_sharing::noteText()
{
    QFETCH(int, count);
    QFETCH(bool, fromSelection);
    QFETCH(QString, note);
    QCOMPARE(publish::EmailNoteText(count, fromSelection), note);
}

void tst_sharing::planTakesTenInSelectionOrder()
{
    QList<PictureRef> targets;
    // The ids are added from 12 down to 1, so list order differs from numeric order. This shows
    // that attachments follow the selection rather than being sorted.
    for (int id = 12; id >= 1; --id) {
        writeStored(id, QStringLiteral("jpg"), "x");
        targets.append({id, QStringLiteral("jpg")});
    }
    const publish::EmailPlan plan = publish::PlanEmail(targets, true);
    // Twelve targets set limitMessage and attach only the first ten in list order, 12 down to 3,
    // and the body counts ten.
    QVERIFY(plan.limitMessage);
    QCOMPARE(publish::EmailLimitText(), QStringLiteral("The max of 10 photo images can be attached per e-mail!"));
    QCOMPARE(plan.mail.body, QStringLiteral("          \n\r10 Photo image(s) attached"));
    QCOMPARE(plan.mail.attachments.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("%1.jpg").arg(12 - i);
        QCOMPARE(plan.mail.attachments[i].name, name);
        QCOMPARE(plan.mail.attachments[i].path, gImagesDir + name);
    }
    QVERIFY(plan.missingFiles.isEmpty());

    // Exactly ten targets raise no limit message, so the limit applies only from the eleventh
    // picture on.
    const publish::EmailPlan ten = publish::PlanEmail(targets.mid(0, 10), true);
    QVERIFY(!ten.limitMessage);
}

void tst_sharing::planNamesMissingPictures()
{
    writeStored(1, QStringLiteral("gif"), "x");
    // Only 1.gif exists. 2.jpg was never written, and the third entry's type holds a path part.
    const publish::EmailPlan plan =
        publish::PlanEmail({{1, QStringLiteral("gif")}, {2, QStringLiteral("jpg")}, {3, QStringLiteral("../x")}}, true);
    QCOMPARE(plan.mail.attachments.size(), 1);
    // A missing stored picture is reported as its native full path in the image folder. The entry
    // with type "../x" is reported only as id, dot and type ("3.../x").
    QCOMPARE(plan.missingFiles,
             (QStringList{QDir::toNativeSeparators(gImagesDir + QStringLiteral("2.jpg")), QStringLiteral("3.../x")}));
}

void tst_sharing::mailArguments()
{
    MailRequest r;
    r.body = QStringLiteral("  \n\r2 Photo image(s) attached");
    r.attachments = {{QStringLiteral("7.jpg"), QStringLiteral("/c/Images/7.jpg")},
                     {QStringLiteral("3.bmp"), QStringLiteral("/c/My Images/3.bmp")}};
    // The order is "--utf8", then "--body" with the text, then one "--attach" per attachment in
    // list order, carrying the path only. A path containing a space stays a single argument.
    QCOMPARE(MailArguments(r), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), r.body,
                                            QStringLiteral("--attach"), QStringLiteral("/c/Images/7.jpg"),
                                            QStringLiteral("--attach"), QStringLiteral("/c/My Images/3.bmp")}));
}

void tst_sharing::copyOverwritesOlderFiles()
{
    const QString target = m_path + QStringLiteral("/Out");
    QDir().mkpath(target);
    const QStringList names{QStringLiteral("5.jpg"), QStringLiteral("2.gif"), QStringLiteral("9.bmp")};
    for (const QString &n : names) {
        // Each source gets its own content, such as "new 5.jpg", so a file copied under the wrong
        // name would fail the comparison.
        fixture::writeFile(gImagesDir + n, "new " + n.toUtf8());
        fixture::writeFile(target + QLatin1Char('/') + n, "old");
    }
    const publish::CopyOutcome out = publish::CopyPictures(names, gImagesDir, target);
    QVERIFY(out.ok());
    QCOMPARE(out.copied, 3);
    for (const QString &n : names)
        QCOMPARE(fixture::readFile(target + QLatin1Char('/') + n), "new " + n.toUtf8());
    QCOMPARE(QDir(target).entryList(QDir::Files).size(), 3);  // no temporary left
}

void tst_sharing::copyOntoItselfIsRefused()
{
    writeStored(4, QStringLiteral("jpg"), "the picture");
    // The image folder itself, also under another spelling.
    for (const QString &folder : {gImagesDir, m_path + QStringLiteral("/Images/../Images")}) {
        // The copy is refused at index 0 both for the folder itself and for a ".." spelling that
        // resolves to the same folder.
        const publish::CopyOutcome out = publish::CopyPictures({QStringLiteral("4.jpg")}, gImagesDir, folder);
        QVERIFY(!out.ok());
        QCOMPARE(out.failedIndex, 0);
        QCOMPARE(fixture::readFile(gImagesDir + QStringLiteral("4.jpg")), QByteArray("the picture"));
    }
    // No stray or temporary file is left in the image folder after the refused copies.
    QCOMPARE(QDir(gImagesDir).entryList(QDir::Files), QStringList{QStringLiteral("4.jpg")});
}

void tst_sharing::copyStopsAtMissingPicture()
{
    const QString target = m_path + QStringLiteral("/Out");
    QDir().mkpath(target);
    writeStored(1, QStringLiteral("jpg"), "one");
    writeStored(3, QStringLiteral("jpg"), "three");
    // A file already in the target under the missing picture's name must come through untouched.
    fixture::writeFile(target + QStringLiteral("/2.jpg"), "kept");
    const publish::CopyOutcome out = publish::CopyPictures(
        {QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}, gImagesDir, target);
    // The copy stops at the first missing source (index 1). Only 1.jpg is copied, and 3.jpg is
    // never reached.
    QCOMPARE(out.failedIndex, 1);
    QCOMPARE(out.copied, 1);
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/1.jpg")));
    QCOMPARE(fixture::readFile(target + QStringLiteral("/2.jpg")), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/3.jpg")));
}

void tst_sharing::copyIntoUnwritableFolder()
{
    writeStored(1, QStringLiteral("jpg"), "one");
    // A folder that is gone cannot be written by anyone.
    publish::CopyOutcome out =
        publish::CopyPictures({QStringLiteral("1.jpg")}, gImagesDir, m_path + QStringLiteral("/Gone"));
    // The folder was never created, so the first name fails with a non-empty reason.
    QCOMPARE(out.failedIndex, 0);
    QVERIFY(!out.reason.isEmpty());

    // The superuser can write into a folder without write permission, so the locked case would not
    // fail.
    if (geteuid() == 0)
        QSKIP("permissions do not hold for the superuser");
    const QString locked = m_path + QStringLiteral("/Locked");
    QDir().mkpath(locked);
    fixture::writeFile(locked + QStringLiteral("/1.jpg"), "old");
    // With read and execute only, the folder can be listed but nothing in it can be created or
    // replaced.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    out = publish::CopyPictures({QStringLiteral("1.jpg")}, gImagesDir, locked);
    // Write permission is restored before any check. A failing QCOMPARE returns at once, and the
    // folder must stay removable by QTemporaryDir.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(out.failedIndex, 0);
    QCOMPARE(fixture::readFile(locked + QStringLiteral("/1.jpg")), QByteArray("old"));
}

// A copy first removes what an earlier copy that was killed left in the
// folder: temporary copies of stored pictures whose writer is gone.  The
// user's own files stay, whatever their names.
void tst_sharing::copyRemovesLeftoverCopies()
{
    const QString dead = QString::number(fixture::endedProcessId());
    const QString target = m_path + QStringLiteral("/Out");
    QDir().mkpath(target);
    writeStored(1, QStringLiteral("jpg"), "one");
    // Only names of the form "<stored name>.part-<ended pid>-<number>" count as leftovers.
    const QStringList gone{"7.jpg.part-" + dead + "-0", "1.jpg.part-" + dead + "-12"};
    // Kept: pid 1 (a process that is running), a name that is not a stored picture, a missing
    // counter, and an extra suffix.
    const QStringList kept{"7.jpg.part-1-0", "holiday.jpg.part-" + dead + "-0", "7.jpg.part-" + dead,
                           "7.jpg.part-" + dead + "-0.txt"};
    for (const QString &f : gone + kept)
        QVERIFY(fixture::writeFile(target + QLatin1Char('/') + f, "x"));
    QVERIFY(publish::CopyPictures({QStringLiteral("1.jpg")}, gImagesDir, target).ok());
    QStringList expected = kept;
    expected << QStringLiteral("1.jpg");
    expected.sort();
    // Hidden files are listed too, so a leftover starting with a dot would also show up as a
    // difference.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(tst_sharing)
#include "tst_sharing.moc"
