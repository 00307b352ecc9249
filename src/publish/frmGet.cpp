/*
 * Builds the copy-to-disk dialog in twips and keeps its drive and folder lists in step. On OK it
 * copies every name in List1 from gImagesDir into the chosen folder. LastDir changes only after a
 * copy succeeds, so Form_Load reopens the lists there.
 */
#include "publish/frmGet.h"

#include "catalogue/globals.h"
#include "catalogue/pickers.h"
#include "platform/cursor.h"
#include "platform/dialogparts.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "publish/sharing.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

frmGet::frmGet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGet"));
    setWindowTitle(QStringLiteral("Copy Photo(s) to Disk"));
    setFixedDialog(this, 6324, 4104);

    Label2 = twArialLabel(this, QStringLiteral("Selected File(s):"), 120, 120, 1815, 255);
    List1 = twPlaced<QListWidget>(this, "List1", 120, 480, 1815, 2928);
    Label3 = twArialLabel(this, QStringLiteral("Selected Directory:"), 2040, 120, 1815, 255);
    Dir1 = twPlaced<DirListBox>(this, "Dir1", 2040, 480, 4215, 2565);
    Drive1 = twPlaced<DriveListBox>(this, "Drive1", 2040, 3140, 4212, 315);
    OkBttn = twButton(this, QStringLiteral("&OK"), 1320, 3600, 1212, 372);
    CancelBttn = twButton(this, QStringLiteral("&Cancel"), 3840, 3600, 1212, 372);

    // Focus starts at the folder list, although the file list comes first on screen.
    setTabChain({Dir1, Drive1, List1, OkBttn, CancelBttn});

    connect(Drive1, &DriveListBox::change, this, &frmGet::Drive1_Change);
    connect(OkBttn, &QPushButton::clicked, this, &frmGet::OkBttn_Click);
    connect(CancelBttn, &QPushButton::clicked, this, &frmGet::CancelBttn_Click);
}

void frmGet::Form_Load()
{
    // LastDir is empty until the first successful copy.
    const QString start = LastDir.isEmpty() ? QDir::tempPath() : LastDir;
    try {
        // A drive that cannot be set is ignored, so the folder list is still positioned below.
        BusyScope busy;
        Drive1->setDrive(start);
    } catch (const FileListError &) {
    }
    try {
        Dir1->setPath(start);
    } catch (const FileListError &) {
        // The folder is gone: the list stays where it was.
    }
}

void frmGet::Drive1_Change()
{
    // Change signals that arrive while gBusy is set do not move the folder list.
    if (gBusy)
        return;
    FollowDriveChange(*Drive1, *Dir1, Drive1->drive());
}

void frmGet::OkBttn_Click()
{
    QStringList names;
    // Every row is copied, not only selected rows. An empty list passes an empty name list.
    for (int i = 0; i < List1->count(); ++i)
        names.append(List1->item(i)->text());
    const QString folder = Dir1->path();
    publish::CopyOutcome outcome;
    {
        // The hourglass ends before any message box is shown.
        HourglassCursor hourglass;
        outcome = publish::CopyPictures(names, gImagesDir, folder);
    }
    // On failure LastDir keeps its old value and the dialog stays open.
    if (!outcome.ok()) {
        MsgBox(QStringLiteral("File Transfer Error !"), vb::Exclamation | vb::OKOnly, QStringLiteral("Error"));
        return;
    }
    LastDir = folder;
    accept();
}

void frmGet::CancelBttn_Click() { reject(); }
