// frmMain: the list tab, its Data view (grid, counter, preview) and its Image
// view (the thumbnail page), and the selection both share.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/thumbpage.h"
#include "platform/recordset.h"

#include <QTabWidget>

long frmMain::RecordCount() const { return Recordset ? Recordset->recordCount() : 0; }

long frmMain::AbsolutePosition() const { return Recordset ? Recordset->absolutePosition() : -1; }

void frmMain::Data1_Reposition() { dataGrid->Data1_Reposition(); }

void frmMain::RebuildSelPositions() { dataGrid->RebuildSelPositions(); }

void frmMain::ShowThumbPage(long position) { thumbPage->ShowThumbPage(int(qMax(0L, position))); }

void frmMain::CreateThumbnail(qint64 PhotoID, const QString &ImageType)
{
    thumbPage->CreateThumbnail(PhotoID, ImageType);
}

void frmMain::FocusFirstThumb() { thumbPage->FocusThumb(0); }

void frmMain::PreviewOption_Click(int Index) { dataGrid->selectPreviewOption(Index); }

void frmMain::RecordAll_Click()
{
    if (RecordCount() == 0)
        return;
    dataGrid->SelectAll();
    if (!ThumbPannel->isHidden()) {
        ShowThumbPage(AbsolutePosition());
        FocusFirstThumb();
    }
}

void frmMain::RefreshBttn_Click(int)
{
    if (RecordCount() == 0)
        return;
    if (SSTab1->currentIndex() == 0) {
        if (ThumbPannel->isHidden()) {
            if (dataGrid->previewOn())
                dataGrid->PreviewOption_Click(0);
        } else {
            ShowThumbPage(AbsolutePosition() - thumbPage->CurThumb());
        }
    } else {
        ShowFormImage();
    }
}
