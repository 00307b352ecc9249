// frmMain: commands whose work is not built yet.  Each handler and step
// stands in place and does nothing; when its work arrives it moves to the
// file of its concern and leaves this one.
#include "mainwindow/frmMain.h"

// Record search and opening a picture.
void frmMain::SearchBttn_Click(int) {}
void frmMain::ViewBttn_Click() {}

// Publishing and sharing.
void frmMain::WebBttn_Click() {}
void frmMain::ReportList_Click() {}
void frmMain::ReportGallery_Click() {}

// Picture show and music.

// Setup and about dialogs.
void frmMain::ShowSetupDialog() {}
void frmMain::ShowAboutBox() {}
