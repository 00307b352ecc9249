// frmMain: commands whose work is not built yet.  Each handler and step
// stands in place and does nothing; when its work arrives it moves to the
// file of its concern and leaves this one.
#include "mainwindow/frmMain.h"

// Record search and opening a picture.
void frmMain::SearchBttn_Click(int) {}
void frmMain::ViewBttn_Click() {}

// Folder commands.
void frmMain::FolderUndoCut_Click() {}
void frmMain::FolderAdd_Click() {}
void frmMain::FolderRen_Click() {}
void frmMain::FolderDel_Click() {}
void frmMain::FolderCut_Click() {}
void frmMain::FolderCopy_Click() {}
void frmMain::FolderPaste_Click() {}
void frmMain::FolderRcdPaste_Click() {}

// Record clipboard, delete and remove.
void frmMain::RecordDel_Click() {}
void frmMain::RecordRmv_Click() {}
void frmMain::RecordUndoCut_Click() {}
void frmMain::RecordCut_Click() {}
void frmMain::RecordCopy_Click() {}
void frmMain::RecordPaste_Click() {}
void frmMain::ClearRecordClipboard()
{
    RecordCutIndex = 0;
    RecordCopyIndex = 0;
    UpdateRecordMenu();
}

// Publishing and sharing.
void frmMain::GetPhotos() {}
void frmMain::EmailPhotos() {}

// Picture show and music.
void frmMain::tbarShow_ButtonClick(int) {}
void frmMain::MusicSetup_Click() {}
void frmMain::MusicPlay_Click() {}


// Setup and about dialogs.
void frmMain::ShowSetupDialog() {}
void frmMain::ShowAboutBox() {}
