// frmMain: the form view on tab 1.
#include "mainwindow/frmMain.h"

#include "mainwindow/formview.h"

void frmMain::ShowFormRecord() { formView->ShowFormRecord(); }

void frmMain::ShowFormImage() { formView->ShowFormImage(); }
