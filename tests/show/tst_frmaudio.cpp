// The music dialog on a temporary music folder: adding (also onto the file
// itself and over an older copy), removing, and the play list after close.
#include "catalogue/globals.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "show/frmAudio.h"
#include "show/music.h"
#include "support/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cerrno>
#include <cstring>

class tst_frmaudio : public QObject {
    Q_OBJECT

    QString music(const QString &name) const { return QDir(gMusicDir).filePath(name); }
    QString source(const QString &name) const { return m_src->filePath(name); }
    static void select(FileListBox *list, const QStringList &names)
    {
        for (int i = 0; i < list->listCount(); ++i)
            list->setSelected(i, names.contains(list->list(i)));
    }
    static QStringList entries(const FileListBox *list)
    {
        QStringList l;
        for (int i = 0; i < list->listCount(); ++i)
            l << list->list(i);
        return l;
    }
    // The dialog as it opens, browsing the source folder.
    std::unique_ptr<frmAudio> openDialog()
    {
        auto d = std::make_unique<frmAudio>();
        d->Form_Load();
        d->Dir1->setPath(m_src->path());
        return d;
    }
    // Leftovers of a copy in the music folder: only whole files may stay.
    QStringList musicFolderFiles() const
    {
        return QDir(gMusicDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private slots:
    void init()
    {
        catalogue::resetGlobals();
        m_music = std::make_unique<QTemporaryDir>();
        m_src = std::make_unique<QTemporaryDir>();
        gMusicDir = m_music->path() + QDir::separator();
        m_box = std::make_unique<FakeMsgBox>();
    }
    void cleanup()
    {
        m_box.reset();
        m_src.reset();
        m_music.reset();
    }

    void layout()
    {
        frmAudio d;
        QCOMPARE(d.windowTitle(), QString("Select Audio FIles"));
        QCOMPARE(d.size(), QSize(377, 310));
        QCOMPARE(d.lblSel->text(), QString("Files to Select:"));
        QCOMPARE(d.lblPlay->text(), QString("Files to Play:"));
        QCOMPARE(d.AddBttn->text() + d.RmvBttn->text() + d.CloseBttn->text(), QString("&Add&Rmv&Close"));
        QCOMPARE(d.FileToPlay->geometry(), QRect(192, 24, 169, 222));
        QCOMPARE(d.CloseBttn->geometry(), QRect(304, 272, 57, 25));
        QCOMPARE(d.FileToSel->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(d.FileToPlay->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    // The play side lists the music folder's audio files, the browse side
    // those of the browsed folder; other files are listed on neither side.
    void listsShowAudioFilesOnly()
    {
        for (const char *n : {"a.wav", "b.MP3", "notes.txt"}) {
            QVERIFY(fixture::writeFile(source(n), "s"));
            QVERIFY(fixture::writeFile(music(n), "m"));
        }
        auto d = openDialog();
        QCOMPARE(d->FileToSel->path(), m_src->path());
        QCOMPARE(entries(d->FileToSel), QStringList({"a.wav", "b.MP3"}));
        QCOMPARE(entries(d->FileToPlay), QStringList({"a.wav", "b.MP3"}));
        QCOMPARE(QDir(d->FileToPlay->path()), QDir(gMusicDir));
    }

    // Add copies the selected files, replacing a file of the same name; the
    // play side shows the new content at once, the play list follows when
    // the dialog closes.
    void addReplaces()
    {
        QVERIFY(fixture::writeFile(source("a.wav"), "new a"));
        QVERIFY(fixture::writeFile(source("b.wav"), "b"));
        QVERIFY(fixture::writeFile(source("c.wav"), "c"));
        QVERIFY(fixture::writeFile(music("a.wav"), "old a"));
        RefreshMusicList();
        auto d = openDialog();
        select(d->FileToSel, {"a.wav", "c.wav"});
        d->AddBttn_Click();
        QCOMPARE(fixture::readFile(music("a.wav")), QByteArray("new a"));
        QCOMPARE(fixture::readFile(music("c.wav")), QByteArray("c"));
        QCOMPARE(musicFolderFiles(), QStringList({"a.wav", "c.wav"}));
        QCOMPARE(entries(d->FileToPlay), QStringList({"a.wav", "c.wav"}));
        QCOMPARE(gMusicList, QStringList({"a.wav"}));
        d->CloseBttn_Click();
        QCOMPARE(gMusicList, QStringList({"a.wav", "c.wav"}));
        QVERIFY(m_box->calls().isEmpty());
    }

    // The browse side showing the music folder: adding its own files leaves
    // them whole, and nothing is reported.
    void addOntoItself()
    {
        QVERIFY(fixture::writeFile(music("a.wav"), "tune"));
        auto d = openDialog();
        d->Dir1->setPath(m_music->path());
        QCOMPARE(entries(d->FileToSel), QStringList({"a.wav"}));
        select(d->FileToSel, {"a.wav"});
        d->AddBttn_Click();
        QCOMPARE(fixture::readFile(music("a.wav")), QByteArray("tune"));
        QCOMPARE(musicFolderFiles(), QStringList({"a.wav"}));
        QVERIFY(m_box->calls().isEmpty());
    }

    // A copy that fails is reported with the file's name; the files after it
    // are still copied, and the file it would have replaced stays.
    void addFailureReportedAndOthersCopied()
    {
        for (const char *n : {"a.wav", "b.wav", "c.wav"})
            QVERIFY(fixture::writeFile(source(n), n));
        QVERIFY(fixture::writeFile(music("b.wav"), "old b"));
        auto d = openDialog();
        select(d->FileToSel, {"a.wav", "b.wav", "c.wav"});
        QVERIFY(QFile::remove(source("b.wav")));  // gone since it was listed
        d->AddBttn_Click();
        QCOMPARE(m_box->calls().size(), 1);
        QVERIFY2(m_box->calls()[0].text.startsWith("Error Code: "), qPrintable(m_box->calls()[0].text));
        QVERIFY(m_box->calls()[0].text.contains(source("b.wav")));
        QCOMPARE(fixture::readFile(music("a.wav")), QByteArray("a.wav"));
        QCOMPARE(fixture::readFile(music("b.wav")), QByteArray("old b"));
        QCOMPARE(fixture::readFile(music("c.wav")), QByteArray("c.wav"));
        QCOMPARE(musicFolderFiles(), QStringList({"a.wav", "b.wav", "c.wav"}));
    }

    // A copy that runs out of room gives the system's reason, not a generic
    // "Input/output error", and the file it would have replaced stays whole.
    void addOnFullDiskGivesTheReason()
    {
        QVERIFY(fixture::writeFile(source("big.wav"), QByteArray(400 * 1024, 'x')));
        QVERIFY(fixture::writeFile(music("big.wav"), "old"));
        auto d = openDialog();
        select(d->FileToSel, {"big.wav"});
        {
            fixture::FileSizeLimit limit(100 * 1024);
            d->AddBttn_Click();
        }
        QCOMPARE(m_box->calls().size(), 1);
        const QString text = m_box->calls()[0].text;
        QVERIFY2(text.endsWith(source("big.wav") + ": " + QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(text));
        QCOMPARE(fixture::readFile(music("big.wav")), QByteArray("old"));
        QCOMPARE(musicFolderFiles(), QStringList({"big.wav"}));
    }

    // Nothing selected: nothing copied.
    void addNothingSelected()
    {
        QVERIFY(fixture::writeFile(source("a.wav"), "a"));
        auto d = openDialog();
        d->AddBttn_Click();
        QVERIFY(musicFolderFiles().isEmpty());
    }

    // Rmv deletes the selected files; after close the next track comes from
    // the shortened list, wrapping to its first file when the index lies
    // beyond the new end.
    void removeShortensPlayList()
    {
        for (const char *n : {"a.wav", "b.wav", "c.wav", "d.wav"})
            QVERIFY(fixture::writeFile(music(n), n));
        RefreshMusicList();
        gMusicIndex = 3;  // d.wav is next
        auto d = openDialog();
        select(d->FileToPlay, {"c.wav", "d.wav"});
        d->RmvBttn_Click();
        QCOMPARE(musicFolderFiles(), QStringList({"a.wav", "b.wav"}));
        QCOMPARE(entries(d->FileToPlay), QStringList({"a.wav", "b.wav"}));
        d->done(QDialog::Rejected);
        QCOMPARE(gMusicList, QStringList({"a.wav", "b.wav"}));
        QCOMPARE(NextMusicFile(), QString("a.wav"));
        QCOMPARE(NextMusicFile(), QString("b.wav"));
    }

    // The browse side starts at the user's music folder each time the
    // dialog loads, whatever was browsed before; the play side shows the
    // music folder of the catalogue.
    void startFolderOnEveryLoad()
    {
        frmAudio d;
        QCOMPARE(d.startDir(), QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
        d.Form_Load();
        const QString first = d.Dir1->path();
        QCOMPARE(QDir(first), QDir(QFileInfo(d.startDir()).isDir() ? d.startDir() : QDir::homePath()));
        QCOMPARE(d.FileToSel->path(), first);
        d.Dir1->setPath(m_src->path());
        d.Form_Load();
        QCOMPARE(d.Dir1->path(), first);
        QCOMPARE(d.FileToSel->path(), first);
        QCOMPARE(QDir(d.FileToPlay->path()), QDir(gMusicDir));
    }

private:
    std::unique_ptr<QTemporaryDir> m_music, m_src;
    std::unique_ptr<FakeMsgBox> m_box;
};

QTEST_MAIN(tst_frmaudio)
#include "tst_frmaudio.moc"
