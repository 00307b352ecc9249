// frmMain: the setup and about boxes (File menu Program Setup, Help menu
// About; the show's pause around the setup box is the menu handler's).
#include "mainwindow/frmMain.h"

#include "catalogue/frmAbout.h"
#include "catalogue/frmSetup.h"

void frmMain::ShowSetupDialog()
{
    frmSetup dialog(this);
    dialog.exec();
}

void frmMain::ShowAboutBox()
{
    frmAbout dialog(this);
    dialog.exec();
}
