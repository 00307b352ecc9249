// Making a catalogue folder beside another program that makes one there at
// the same time: a catalogue is placed only where none is, never over one
// that appeared meanwhile, and a run that finds one leaves no file of its
// own behind (nor what a killed one left).
#include "catalogue/makecatalogue.h"
#include "catalogue/workgroup.h"
#include "platform/filecopy.h"
#include "support/fixture.h"
#include "support/renamewindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

class tst_makecatalogue : public QObject {
    Q_OBJECT

    static QStringList files(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

private slots:
    // At the moment one of the files is renamed into place, the other
    // program places its own files there (as a maker that got further).
    void catalogueMadeMeanwhileStays_data()
    {
        QTest::addColumn<QString>("at");          // the name whose rename the other program meets
        QTest::addColumn<QStringList>("theirs");  // what it places then
        QTest::addColumn<int>("answer");          // what renameat2 answers (0: renames)
        const QString mdb = QStringLiteral("Photos.mdb");
        const QString mdw = QStringLiteral("Vistarell.MDW");
        QTest::newRow("both, at the catalogue") << mdb << QStringList{mdb, mdw} << 0;
        QTest::newRow("the catalogue, at it") << mdb << QStringList{mdb} << 0;
        QTest::newRow("the workgroup, at it") << mdw << QStringList{mdw} << 0;
        QTest::newRow("no such rename: both, at the catalogue") << mdb << QStringList{mdb, mdw} << int(EINVAL);
        QTest::newRow("no such rename: the workgroup, at it") << mdw << QStringList{mdw} << int(EINVAL);
        QTest::newRow("no such rename, no other: links") << mdb << QStringList{} << int(EINVAL);
    }
    void catalogueMadeMeanwhileStays()
    {
        QFETCH(QString, at);
        QFETCH(QStringList, theirs);
        QFETCH(int, answer);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        // What a maker that was killed left goes too.
        QVERIFY(fixture::writeFile(folder.filePath(QStringLiteral("Photos.mdb.part-%1-%2-0")
                                                       .arg(ThisComputerTag()).arg(fixture::endedProcessId())),
                                   "half"));
        catalogue::MakeResult result;
        QString message;
        {
            const renamewindow::Window window(
                folder.filePath(at),
                [&] {
                    for (const QString &name : theirs)
                        QVERIFY(fixture::writeFile(folder.filePath(name), "theirs"));
                },
                answer);
            result = catalogue::makeCatalogue(dir.path(), QStringLiteral("Vistarell"), QStringLiteral("quiltdawn"),
                                              &message);
            QVERIFY(window.acted());
        }
        if (theirs.isEmpty()) {
            QCOMPARE(result, catalogue::MakeResult::Made);
            QCOMPARE(files(dir.path()), (QStringList{QStringLiteral("Photos.mdb"), QStringLiteral("Vistarell.MDW")}));
            QVERIFY(catalogue::checkWorkgroupLogin(folder.filePath(QStringLiteral("Vistarell.MDW")),
                                                   QStringLiteral("Vistarell"), QStringLiteral("quiltdawn"), nullptr));
            return;
        }
        // The other program's files are whole, and none of this run's is left.
        for (const QString &name : theirs)
            QCOMPARE(fixture::readFile(folder.filePath(name)), QByteArray("theirs"));
        QCOMPARE(files(dir.path()), theirs);
        QCOMPARE(result, catalogue::MakeResult::Exists);
        QVERIFY2(message.startsWith(QStringLiteral("A catalogue already exists in ")), qPrintable(message));
    }
    // The work-database template likewise: one that another run places at
    // the moment of the rename stays whole.
    void templateMadeMeanwhileStays_data()
    {
        QTest::addColumn<bool>("otherPlaces");
        QTest::newRow("free") << false;
        QTest::newRow("taken at the rename") << true;
    }
    void templateMadeMeanwhileStays()
    {
        QFETCH(bool, otherPlaces);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("TmpPhotos.mdb"));
        catalogue::MakeResult result;
        {
            const renamewindow::Window window(file, [&] {
                if (otherPlaces)
                    QVERIFY(fixture::writeFile(file, "theirs"));
            });
            result = catalogue::makeWorkTemplate(file);
            QVERIFY(window.acted());
        }
        QCOMPARE(files(dir.path()), QStringList{QStringLiteral("TmpPhotos.mdb")});
        if (otherPlaces) {
            QCOMPARE(fixture::readFile(file), QByteArray("theirs"));
            QCOMPARE(result, catalogue::MakeResult::Exists);
        } else {
            QVERIFY(fixture::readFile(file).startsWith("SQLite format 3"));
            QCOMPARE(result, catalogue::MakeResult::Made);
        }
    }
};

QTEST_GUILESS_MAIN(tst_makecatalogue)
#include "tst_makecatalogue.moc"
