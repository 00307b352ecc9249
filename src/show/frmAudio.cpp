/*
 * The music dialog: a browse side (drive list, folder list and their audio files) and a play side
 * listing gMusicDir, both filtered by show::kAudioPattern. Add copies the selected browse files
 * into the music folder and Rmv deletes the selected play files, each then reading the play list
 * afresh. Every way of closing goes through done, which calls Form_Unload and so RefreshMusicList.
 * ShowMusicDialog keeps one dialog object and calls Form_Load before each showing, while
 * Form_Initialize runs once, in the constructor, so StartDir is read only once for each object.
 * The change handlers check gBusy, so while it is set a drive change is ignored and a folder
 * change leaves the file list alone.
 */
#include "show/frmAudio.h"

#include "catalogue/globals.h"
#include "catalogue/pickers.h"
#include "platform/modal.h"
#include "platform/filecopy.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/dialogparts.h"
#include "platform/twips.h"
#include "show/music.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// A list's folder joined with one of its file names.
QString entryPath(const FileListBox *list, const QString &name) { return QDir(list->path()).filePath(name); }

}  // namespace

frmAudio::frmAudio(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAudio"));
    setWindowTitle(QStringLiteral("Select Audio FIles"));
    setFixedSize(tw(5652), tw(4656));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(arialFont(8));

    lblSel = twLabel(this, QStringLiteral("Files to Select:"), 240, 120, 2535, 255);
    lblSel->setObjectName(QStringLiteral("lblSel"));
    Dir1 = twPlaced<DirListBox>(this, "Dir1", 240, 360, 2535, 1890);
    Drive1 = twPlaced<DriveListBox>(this, "Drive1", 240, 2280, 2535, 315);
    FileToSel = twPlaced<FileListBox>(this, "FileToSel", 240, 2640, 2535, 1608);

    lblPlay = twLabel(this, QStringLiteral("Files to Play:"), 2880, 120, 2415, 255);
    lblPlay->setObjectName(QStringLiteral("lblPlay"));
    FileToPlay = twPlaced<FileListBox>(this, "FileToPlay", 2880, 360, 2535, 3336);
    AddBttn = twButton(this, QStringLiteral("&Add"), 2880, 4080, 735, 375);
    RmvBttn = twButton(this, QStringLiteral("&Rmv"), 3720, 4080, 735, 375);
    CloseBttn = twButton(this, QStringLiteral("&Close"), 4560, 4080, 855, 375);
    AddBttn->setObjectName(QStringLiteral("AddBttn"));
    RmvBttn->setObjectName(QStringLiteral("RmvBttn"));
    CloseBttn->setObjectName(QStringLiteral("CloseBttn"));

    // The tab order follows this list, browse side first.
    setTabChain({Dir1, Drive1, FileToSel, FileToPlay, AddBttn, RmvBttn, CloseBttn});

    connect(Drive1, &DriveListBox::change, this, &frmAudio::Drive1_Change);
    connect(Dir1, &DirListBox::change, this, &frmAudio::Dir1_Change);
    connect(AddBttn, &QPushButton::clicked, this, &frmAudio::AddBttn_Click);
    connect(RmvBttn, &QPushButton::clicked, this, &frmAudio::RmvBttn_Click);
    connect(CloseBttn, &QPushButton::clicked, this, &frmAudio::CloseBttn_Click);

    // Runs once per object; the lists are filled by Form_Load on each showing.
    Form_Initialize();
}

void frmAudio::Form_Initialize()
{
    StartDir = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

void frmAudio::Form_Load()
{
    const QString pattern = QString::fromLatin1(show::kAudioPattern);
    // A start folder that cannot be opened (no music folder yet) leaves the
    // browse side at the home folder.
    try {
        BusyScope busy;  // the folder list is set next
        // A drive that cannot be set is skipped, and the drive list keeps what it showed.
        Drive1->setDrive(StartDir);
    } catch (const FileListError &) {
    }
    try {
        // The fallback goes StartDir, then the home folder; if both fail, Dir1 stays where it was.
        Dir1->setPath(StartDir);
    } catch (const FileListError &) {
        try {
            Dir1->setPath(QDir::homePath());
        } catch (const FileListError &) {
        }
    }
    FileToSel->setPattern(pattern);
    // The file list follows Dir1's real path, whichever setting took effect.
    FileToSel->setPath(Dir1->path());
    FileToSel->refresh();
    FileToPlay->setPattern(pattern);
    FileToPlay->setPath(gMusicDir);
    FileToPlay->refresh();
}

void frmAudio::Dir1_Change()
{
    // The folder list can walk onto another volume: the drive list follows.
    FollowDirChange(*Drive1, *Dir1);
    if (!gBusy)
        FileToSel->setPath(Dir1->path());
}

void frmAudio::Drive1_Change()
{
    // While gBusy is set a drive change is ignored, so setting the drive in Form_Load does not
    // move the folder list.
    if (gBusy)
        return;
    FollowDriveChange(*Drive1, *Dir1, Drive1->drive());
}

void frmAudio::AddBttn_Click()
{
    if (FileToSel->listCount() == 0)
        return;
    const QDir music(gMusicDir);
    for (const QString &name : FileToSel->selectedNames()) {
        const QString source = entryPath(FileToSel, name);
        const QString target = music.filePath(name);
        // A file of the music folder itself is there already.
        if (IsSameFile(source, target))
            continue;
        QString reason;
        // A failed copy shows its message and the loop goes on with the next name; the copies
        // already made stay.
        if (!CopyFileReplacing(source, target, &reason))
            MsgBox(errorCodeText(FileListError::PathFileAccessError, QStringLiteral("%1: %2").arg(source, reason)),
                   vb::OKOnly);
    }
    // The refresh runs after failures too, so the copies that did succeed show up.
    FileToPlay->refresh();
}

void frmAudio::RmvBttn_Click()
{
    for (const QString &name : FileToPlay->selectedNames())
        QFile::remove(entryPath(FileToPlay, name));
    FileToPlay->refresh();
}

// reject() ends in done, so Close also reads the play list afresh.
void frmAudio::CloseBttn_Click() { reject(); }

void frmAudio::Form_Unload() { RefreshMusicList(); }

void frmAudio::done(int result)
{
    // Form_Unload runs before QDialog::done, whether the dialog was closed by Close, the close box
    // or Escape.
    Form_Unload();
    QDialog::done(result);
}

void ShowMusicDialog(QWidget *owner)
{
    // QPointer turns null once the dialog is deleted, for example along with its owner, and a new
    // one is then made.
    static QPointer<frmAudio> dialog;
    if (!dialog)
        dialog = new frmAudio(owner);
    else if (dialog->parentWidget() != owner)
        dialog->setParent(owner, dialog->windowFlags());
    // The lists are set again on each showing, so they match the folders as they are now.
    dialog->Form_Load();
    if (owner) {
        const QRect frame = owner->frameGeometry();
        // For an owner frame centred on (800, 500) and a 376 x 310 dialog, the dialog's top-left
        // comes to (612, 345).
        dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    ExecModal(*dialog);
}
