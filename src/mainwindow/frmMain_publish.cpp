// frmMain: the web-page command, the two report commands and the opening of
// page 1 in the browser.  The pages are written by the writers of the
// publish library inside the progress dialog; this file hands them the
// records, the thumbnail makers and the window's pieces they need.
#include "mainwindow/frmMain.h"

#include "catalogue/browser.h"
#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "platform/modal.h"
#include "platform/launch.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "publish/frmProg.h"
#include "publish/frmWeb.h"
#include "publish/pagethumbnails.h"
#include "publish/pagewriter.h"

#include <QFileInfo>

frmWeb *frmMain::webDialog()
{
    if (!m_frmWeb)
        m_frmWeb = new frmWeb(this);
    return m_frmWeb;
}

frmProg *frmMain::progDialog()
{
    if (!m_frmProg) {
        m_frmProg = new frmProg(this);
        m_frmProg->setModal(true);
    }
    return m_frmProg;
}

QString frmMain::SelectedFolderPath() const
{
    QStringList names;
    for (FolderTree::Node n = folderTree ? folderTree->selected() : nullptr; n; n = folderTree->parent(n))
        names.prepend(folderTree->text(n));
    return names.join(QLatin1Char('\\'));
}

void frmMain::runProgress(const publish::PhotoRecords &records, const QString &pagesFolder, int gallery)
{
    frmProg *prog = progDialog();
    // A gallery's missing thumbnails are made on the worker threads, ahead
    // of the writer.
    publish::QueuedThumbnails thumbnails;
    prog->Records = &records;
    prog->Thumbnails = &thumbnails;
    {
        BusyScope busy;
        ExecModal(*prog);
    }
    prog->Records = nullptr;
    prog->Thumbnails = nullptr;
    const publish::RunError &e = prog->LastError;
    if (e.failed())
        MsgBox(e.text(), vb::OKOnly | vb::Critical, QStringLiteral("Error"));
    OpenWebReport(pagesFolder, gallery);
}

void frmMain::WebBttn_Click()
{
    if (dataGrid->selection().isEmpty()) {
        MsgBox(QStringLiteral("Must select records to make web page(s)!"), vb::OKOnly | vb::Exclamation,
               QStringLiteral("Information"));
        return;
    }
    frmWeb *web = webDialog();
    ExecModal(*web);
    if (!web->retOk)
        return;

    frmProg *prog = progDialog();
    prog->Web = true;
    prog->Title = web->Title;
    prog->flag = web->webOption;
    prog->WebPath = web->WebPath;
    runProgress(publish::SelectionRecords(*Recordset, dataGrid->selection().items()),
                web->WebPath + QLatin1Char('/'), web->webOption);
}

void frmMain::ReportList_Click() { runReport(0); }

void frmMain::ReportGallery_Click() { runReport(1); }

void frmMain::runReport(int flag)
{
    if (RecordCount() == 0)
        return;
    frmProg *prog = progDialog();
    prog->Web = false;
    prog->flag = flag;
    prog->FolderPath = [this] { return SelectedFolderPath(); };
    runProgress(publish::RecordSetRecords(*Recordset), gTempDir, flag);
}

void frmMain::OpenWebReport(const QString &folder, int gallery)
{
    const QString page = folder + QString::fromLatin1(gallery != 0 ? publish::kGalleryPrefix : publish::kListPrefix)
                         + QStringLiteral("1.htm");
    if (QFileInfo(page).isFile())
        OpenPageInBrowser(page, this);
}
