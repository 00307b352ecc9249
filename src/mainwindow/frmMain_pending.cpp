// frmMain: commands whose work is not built yet.  Each handler and step
// stands in place and does nothing; when its work arrives it moves to the
// file of its concern and leaves this one.
#include "mainwindow/frmMain.h"

// Publishing and sharing.
void frmMain::WebBttn_Click() {}
void frmMain::ReportList_Click() {}
void frmMain::ReportGallery_Click() {}
