/*
 * Tests the three file-list widgets against one temporary tree that initTestCase builds and no
 * slot changes afterwards. The checks cover the file box's semicolon pattern, its case-blind
 * order, its change signals and its mouse selection; the folder list's ancestor and sub-folder
 * rows; and drive roots chosen by the longest matching prefix. Each slot makes its own widget. Bad
 * paths must raise FileListError and leave the widget's path, rows and signal counts as they were.
 */
#include "platform/filelists.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening for writing creates an empty file of that name, and the file closes when f goes out of
// scope.
void touch(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

// Collects the box's names in row order, reading rows 0 to listCount() - 1 through list().
QStringList entries(const FileListBox &box)
{
    QStringList out;
    for (int i = 0; i < box.listCount(); ++i)
        out << box.list(i);
    return out;
}

}  // namespace

class tst_filelists : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    // Clicks the centre of the row's rectangle in the viewport, so the box must already be shown
    // and exposed. mods carries Shift or Control for extended selection.
    void click(FileListBox &box, int row, Qt::KeyboardModifiers mods = {})
    {
        const QPoint at = box.visualItemRect(box.item(row)).center();
        QTest::mouseClick(box.viewport(), Qt::LeftButton, mods, at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        QDir d(tmp.path());
        d.mkpath(QStringLiteral("files/folder.jpg"));  // a folder is never a file entry
        // The names cover mixed case, a blank, two dots, an apostrophe, a hidden file, a non-ASCII
        // name and one with no extension.
        for (const char *name : {"b.jpg", "A.JPG", "c.bmp", "notes.txt", "e f.gif", ".hidden.jpg", "x.y.jpg",
                                 "Tom's.tga", "\xc3\x86r\xc3\xb8.jpg", "noext"})
            touch(d.filePath(QStringLiteral("files/") + QString::fromUtf8(name)));
        // tree/a gets two sub-folders that differ in case, a hidden one and a file, so the folder
        // list's sorting and filtering can be checked.
        d.mkpath(QStringLiteral("tree/a/beta"));
        d.mkpath(QStringLiteral("tree/a/Alpha"));
        d.mkpath(QStringLiteral("tree/a/.hid"));
        touch(d.filePath(QStringLiteral("tree/a/file.jpg")));
    }

    // No row expects .hidden.jpg or the folder folder.jpg, so hidden files and folders never
    // match. noext is listed only under *.*.
    void pattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all picture types")
            << "*.bmp;*.dib;*.gif;*.jpg;*.pcd;*.pcx;*.tga"
            << QStringList{"A.JPG", "b.jpg", "c.bmp", "e f.gif", "Tom's.tga", "x.y.jpg", QString::fromUtf8("Ærø.jpg")};
        QTest::newRow("one type, case ignored") << "*.jpg"
                                                << QStringList{"A.JPG", "b.jpg", "x.y.jpg", QString::fromUtf8("Ærø.jpg")};
        QTest::newRow("blanks around parts") << " *.bmp ; *.gif ;" << QStringList{"c.bmp", "e f.gif"};
        QTest::newRow("star dot star") << "*.*"
                                       << QStringList{"A.JPG", "b.jpg", "c.bmp", "e f.gif", "noext", "notes.txt",
                                                      "Tom's.tga", "x.y.jpg", QString::fromUtf8("Ærø.jpg")};
        QTest::newRow("no match") << "*.pcx" << QStringList{};
    }
    void pattern()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        FileListBox box;
        box.setPattern(pattern);
        box.setPath(QDir(tmp.path()).filePath(QStringLiteral("files")));
        QStringList got = entries(box);
        // Sorted case-blind; the exact place of a non-ASCII name follows the locale.
        QStringList want = expected;
        // Both sides are sorted, so the comparison checks only which names are there, not their
        // order.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        QCOMPARE(got, want);
        QCOMPARE(box.listCount(), expected.size());
    }

    // The .bmp file lands between the .jpg files, so the list is one name-sorted list and is not
    // grouped by the parts of the pattern.
    void orderIsCaseBlind()
    {
        FileListBox box;
        box.setPattern(QStringLiteral("*.jpg;*.bmp"));
        box.setPath(QDir(tmp.path()).filePath(QStringLiteral("files")));
        QCOMPARE(box.list(0), QStringLiteral("A.JPG"));
        QCOMPARE(box.list(1), QStringLiteral("b.jpg"));
        QCOMPARE(box.list(2), QStringLiteral("c.bmp"));
    }

    // Setting the same path or pattern twice emits its signal once. A folder that does not exist
    // is still a new path, so it emits a change and empties the list.
    void changeSignalsOnlyOnChange()
    {
        FileListBox box;
        QSignalSpy paths(&box, &FileListBox::pathChange);
        QSignalSpy patterns(&box, &FileListBox::patternChange);
        const QString files = QDir(tmp.path()).filePath(QStringLiteral("files"));
        box.setPath(files);
        box.setPath(files);
        box.setPattern(QStringLiteral("*.jpg"));
        box.setPattern(QStringLiteral("*.jpg"));
        QCOMPARE(paths.count(), 1);
        QCOMPARE(patterns.count(), 1);
        box.setPath(QDir(tmp.path()).filePath(QStringLiteral("missing")));
        QCOMPARE(paths.count(), 2);
        QCOMPARE(box.listCount(), 0);  // a missing folder lists nothing
    }

    // Shift from row 0 to row 3 selects four rows. Control then takes row 1 out but makes it the
    // current row, so fileName() follows the current row and not the selection. Every click emits
    // click once.
    void extendedSelection()
    {
        FileListBox box;
        box.setPattern(QStringLiteral("*.jpg;*.bmp;*.gif"));
        box.setPath(QDir(tmp.path()).filePath(QStringLiteral("files")));
        box.resize(200, 300);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy clicks(&box, &FileListBox::click);

        click(box, 0);
        QCOMPARE(box.listIndex(), 0);
        QCOMPARE(box.selCount(), 1);
        click(box, 3, Qt::ShiftModifier);
        QCOMPARE(box.selCount(), 4);
        QCOMPARE(box.listIndex(), 3);
        click(box, 1, Qt::ControlModifier);  // takes entry 1 out, the focus moves to it
        QCOMPARE(box.listIndex(), 1);
        QVERIFY(!box.selected(1));
        QCOMPARE(box.selectedNames(), (QStringList{box.list(0), box.list(2), box.list(3)}));
        QCOMPARE(box.fileName(), box.list(1));
        QCOMPARE(clicks.count(), 3);

        click(box, 2);  // a plain click on a member of the selection keeps it alone
        QCOMPARE(box.selCount(), 1);
        QVERIFY(box.selected(2));
        QCOMPARE(clicks.count(), 4);

        // Out-of-range indices are harmless.
        QVERIFY(!box.selected(-1));
        QVERIFY(!box.selected(99));
        QCOMPARE(box.list(99), QString());
        // A row past the end is ignored, without an error or a crash.
        box.setSelected(99, true);

        // refresh reads the folder again and drops the selection, leaving selCount at 0.
        box.refresh();
        QCOMPARE(box.selCount(), 0);
    }

    // ancestorCount counts the rows from "/" down to the folder itself, so the folder sits at n -
    // 1 and its sub-folders start at n. tree/a holds Alpha, beta and the hidden .hid, which gives
    // n + 2 rows.
    void dirListShowsAncestorsAndSubFolders()
    {
        DirListBox dir;
        QSignalSpy changes(&dir, &DirListBox::change);
        const QString a = QDir(tmp.path()).filePath(QStringLiteral("tree/a"));
        dir.setPath(a);
        QCOMPARE(dir.path(), a);
        QCOMPARE(changes.count(), 1);
        // "/", ..., "tree", "a" then the sub-folders sorted case-blind, hidden ones left out.
        const int n = dir.ancestorCount();
        QCOMPARE(dir.list(0), QStringLiteral("/"));
        QCOMPARE(dir.list(n - 1), a);
        QCOMPARE(dir.list(n - 2), QDir(tmp.path()).filePath(QStringLiteral("tree")));
        QCOMPARE(dir.listCount(), n + 2);
        QCOMPARE(dir.list(n), a + QStringLiteral("/Alpha"));
        QCOMPARE(dir.list(n + 1), a + QStringLiteral("/beta"));
        QCOMPARE(dir.currentRow(), n - 1);

        // Opening an entry (double click) moves there.
        dir.resize(300, 400);
        dir.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dir));
        const QPoint at = dir.visualItemRect(dir.item(n + 1)).center();
        QTest::mouseClick(dir.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dir.path(), a);  // a single click only selects
        QTest::mouseDClick(dir.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(dir.path(), a + QStringLiteral("/beta"));
        QCOMPARE(changes.count(), 2);
        // The trailing slash is ignored, so the path counts as the folder already shown.
        dir.setPath(a + QStringLiteral("/beta/"));  // the same folder: no change
        QCOMPARE(changes.count(), 2);
        // After moving into beta, the row at ancestorCount() - 2 is a, beta's parent.
        dir.setCurrentRow(dir.ancestorCount() - 2);  // Enter opens the parent
        QTest::keyClick(&dir, Qt::Key_Return);
        QCOMPARE(dir.path(), a);
    }

    // Three bad paths are tried: a missing one, a file and an empty string. Each raises error 76,
    // and the path, the rows and the change count stay as they were.
    void dirListRefusesMissingFolder()
    {
        DirListBox dir;
        const QString a = QDir(tmp.path()).filePath(QStringLiteral("tree/a"));
        dir.setPath(a);
        const int rows = dir.listCount();
        QSignalSpy changes(&dir, &DirListBox::change);
        for (const QString &bad : {QDir(tmp.path()).filePath(QStringLiteral("gone")),
                                   QDir(tmp.path()).filePath(QStringLiteral("tree/a/file.jpg")), QString()}) {
            try {
                dir.setPath(bad);
                QFAIL("no error raised");
            } catch (const FileListError &e) {
                QCOMPARE(e.number(), 76);
                QCOMPARE(e.description(), QStringLiteral("Path not found"));
            }
        }
        QCOMPARE(dir.path(), a);
        QCOMPARE(dir.listCount(), rows);
        QCOMPARE(changes.count(), 0);
    }

    // setDriveRoots replaces the mounted volumes with the given roots. With no "/" among them the
    // first root is the drive. r2 + "/beta" lies under both roots, and the longer r2 wins.
    void driveList()
    {
        DriveListBox drives;
        QVERIFY(drives.count() > 0);  // the mounted volumes
        // The temporary folder lies on some mounted volume, so driveOf returns a non-empty root.
        QVERIFY(!drives.driveOf(tmp.path()).isEmpty());

        const QString r1 = QDir(tmp.path()).filePath(QStringLiteral("tree"));
        const QString r2 = QDir(tmp.path()).filePath(QStringLiteral("tree/a"));
        drives.setDriveRoots({r1, r2});
        QCOMPARE(drives.driveRoots(), (QStringList{r1, r2}));
        QSignalSpy changes(&drives, &DriveListBox::change);
        QCOMPARE(drives.drive(), r1);  // no "/" among them: the first
        drives.setDrive(r2 + QStringLiteral("/beta"));  // the longest root that holds the path
        QCOMPARE(drives.drive(), r2);
        QCOMPARE(changes.count(), 1);
        drives.setDrive(r2);
        QCOMPARE(changes.count(), 1);
        // Choosing an index emits change just as setDrive does, which makes two.
        drives.setCurrentIndex(0);  // as the user choosing it
        QCOMPARE(drives.drive(), r1);
        QCOMPARE(changes.count(), 2);
        // A path under no root raises error 68 and leaves the drive and the change count as they
        // were.
        try {
            drives.setDrive(QStringLiteral("/elsewhere"));
            QFAIL("no error raised");
        } catch (const FileListError &e) {
            QCOMPARE(e.number(), 68);
        }
        QCOMPARE(drives.drive(), r1);
        QCOMPARE(changes.count(), 2);
    }
};

QTEST_MAIN(tst_filelists)
#include "tst_filelists.moc"
