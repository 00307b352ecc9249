// frmMain: the record source of the current record set, the query criteria
// and the list tab's Query and Reset buttons.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/formview.h"
#include "mainwindow/frmQry.h"
#include "mainwindow/thumbpage.h"
#include "platform/modal.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "show/showwidgets.h"

#include <optional>

void frmMain::ClearQuery() { ::ClearQuery(Criteria); }

void frmMain::RefreshRecordSource()
{
    // 1. to 3. The selected folder's source; ActFolder follows the folder.
    // ActFolder changes together with the load or not at all: when the load
    // fails, the set keeps its records and ActFolder the folder they came
    // from, so the stored query still lists them.
    m_recordSourceFailed = false;
    const QString code = folderTree->tag(folderTree->selected());  // the root's code is ""
    db::Database &work = Recordset->connection();
    // A deferred transaction: ActFolder lives in the work database, so the
    // catalogue is only read (never write-locked, other users of a shared
    // catalogue do not wait), and the keys come from one consistent read.
    std::optional<db::Transaction> actFolderChange;
    BoundSql source;
    try {
        actFolderChange.emplace(work, db::Transaction::Deferred);
        source = PrepareRecordSource(work, code, Criteria);
    } catch (const db::Error &e) {
        // The source cannot be built (a date the engine cannot read, a
        // locked work database): the previous record set stays.
        actFolderChange.reset();
        m_recordSourceFailed = true;
        ShowErrorCode(e.code(), e.message());
        return;
    }

    // 4. The preview is hidden while the set reloads.
    const bool previewWasOn = dataGrid->previewOn();
    if (previewWasOn)
        dataGrid->selectPreviewOption(1);

    // 5. and 6.
    try {
        Recordset->setSource(source.sql, source.params);
        actFolderChange->commit();
    } catch (const db::Error &e) {
        actFolderChange.reset();  // rolls ActFolder back
        m_recordSourceFailed = true;
        ShowErrorCode(e.code(), e.message());
    }
    if (!Recordset->eof()) {
        Recordset->moveLast();
        Recordset->moveFirst();
        Slider1->setMaximum(Recordset->recordCount());
    }
    // 7.
    thumbPage->SetupThumbScroll();
    // 8.
    if (previewWasOn)
        dataGrid->selectPreviewOption(0);
}

void frmMain::QueryBttn_Click()
{
    // 1. An empty record set has nothing to narrow.
    if (RecordCount() == 0)
        return;
    // 2. to 4.
    frmQry dialog(Criteria, this);
    ExecModal(dialog);
    // 5.
    if (!dialog.DlgRet)
        return;
    // The reload, and the view of the tab shown brought up to date.
    RefreshAfterRecordChange();
    // The menus stay as they are until the tab or the folder changes.
}

void frmMain::ResetBttn_Click()
{
    ClearQuery();
    RefreshRecordSource();
    ShowCurrentRecord();
}
