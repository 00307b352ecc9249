// frmMain: commands whose work is not built yet.  Each handler and step
// stands in place and does nothing; when its work arrives it moves to the
// file of its concern and leaves this one.
#include "mainwindow/frmMain.h"

// The current record set (the data control Data1 over gTmpDb): none yet, so
// every view sees an empty set.
long frmMain::RecordCount() const { return 0; }
long frmMain::AbsolutePosition() const { return -1; }
void frmMain::RefreshRecordSource() {}
void frmMain::Data1_Reposition() {}

// List tab: selection, thumbnail page, preview.
void frmMain::RebuildSelPositions() {}
void frmMain::ShowThumbPage(long) {}
void frmMain::FocusFirstThumb() {}
void frmMain::PreviewOption_Click(int) {}
void frmMain::QueryBttn_Click() {}
void frmMain::SearchBttn_Click(int) {}
void frmMain::RecordAll_Click() {}

// Form view and add-new tab.
void frmMain::ShowFormRecord() {}
void frmMain::ShowFormImage() {}
void frmMain::InitAddNewSource() {}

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

// Publishing and sharing.
void frmMain::GetPhotos() {}
void frmMain::EmailPhotos() {}
void frmMain::WebBttn_Click() {}
void frmMain::ReportList_Click() {}
void frmMain::ReportGallery_Click() {}

// Picture show and music.
void frmMain::tbarShow_ButtonClick(int) {}
void frmMain::MusicSetup_Click() {}
void frmMain::MusicPlay_Click() {}
int frmMain::MediaPlayState() const { return 0; }
void frmMain::MediaPlay() {}
void frmMain::MediaPause() {}

// Setup and about dialogs.
void frmMain::ShowSetupDialog() {}
void frmMain::ShowAboutBox() {}
