// frmMain: the list tab, its Data view (grid, counter, preview) and its Image
// view (the thumbnail page), and the selection both share.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/thumbpage.h"
#include "platform/recordset.h"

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
    // The grid shows the new selection itself; the thumbnail page is drawn
    // again with its marks.
    if (shownView() == mainwin::ShownView::Thumbnails) {
        ShowThumbPage(AbsolutePosition());
        FocusFirstThumb();
    }
}

void frmMain::RefreshBttn_Click(int)
{
    if (RecordCount() == 0)
        return;
    switch (shownView()) {
    case mainwin::ShownView::Grid:
        if (dataGrid->previewOn())
            dataGrid->PreviewOption_Click(0);
        break;
    case mainwin::ShownView::Thumbnails:
        ShowThumbPage(AbsolutePosition() - thumbPage->CurThumb());
        break;
    default:
        ShowFormImage();
        break;
    }
}
