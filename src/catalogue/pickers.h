// What the drive and folder pickers of every window share.
#pragma once

#include <QString>

class DirListBox;
class DriveListBox;

// The folder list follows a change of the drive list to newPath.  When that
// folder cannot be opened (a drive that is not ready), the "Error Code: "
// message is shown and the drive and folder shown before come back, with
// gBusy set so that their change handlers stay quiet.  Returns whether the
// folder list now shows newPath.
bool FollowDriveChange(DriveListBox &drive, DirListBox &dir, const QString &newPath);

// The drive list follows a folder list that walked onto another volume,
// with gBusy set so that the drive list's change handler stays quiet.
void FollowDirChange(DriveListBox &drive, const DirListBox &dir);
