/*
 * Keeps a drive list and a folder list showing the same volume, each following a change of the
 * other. A folder change that fails restores the drive and folder that were shown before.
 */
#include "catalogue/pickers.h"

#include "catalogue/globals.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"

bool FollowDriveChange(DriveListBox &drive, DirListBox &dir, const QString &newPath)
{
    const QString remembered = dir.path();
    try {
        dir.setPath(newPath);
        return true;
    } catch (const FileListError &e) {
        MsgBox(errorCodeText(e.number(), e.description()), vb::OKOnly);
        // The drive goes back first, then the folder; an error in either restore is dropped, so
        // the other one still runs.
        BusyScope busy;
        try {
            drive.setDrive(remembered);
        } catch (const FileListError &) {
        }
        try {
            dir.setPath(remembered);
        } catch (const FileListError &) {
        }
        return false;
    }
}

void FollowDirChange(DriveListBox &drive, const DirListBox &dir)
{
    const QString path = dir.path();
    const QString driveOfPath = drive.driveOf(path);
    if (!driveOfPath.isEmpty() && driveOfPath != drive.drive()) {
        BusyScope busy;
        try {
            drive.setDrive(path);
        } catch (const FileListError &) {
        }
    }
}
