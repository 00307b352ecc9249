// frmMain: the setup and about boxes (File menu Program Setup, Help menu
// About; the show's pause around the setup box is the menu handler's).
#include "mainwindow/frmMain.h"

#include "catalogue/frmAbout.h"
#include "catalogue/frmSetup.h"
#include "platform/modal.h"

void frmMain::ShowSetupDialog()
{
    frmSetup dialog(this);
    ExecModal(dialog);
}

void frmMain::ShowAboutBox()
{
    frmAbout dialog(this);
    ExecModal(dialog);
}
