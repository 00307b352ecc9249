// frmMain: e-mail of the stored pictures and their copy to disk.  Both act
// on the target records: the current record when nothing is selected or the
// Form view is shown, else the selected records in selection order.
#include "mainwindow/frmMain.h"

#include "catalogue/globals.h"
#include "mainwindow/datagrid.h"
#include "mainwindow/selection.h"
#include "platform/cursor.h"
#include "platform/db.h"
#include "platform/mail.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"
#include "publish/frmGet.h"
#include "publish/sharing.h"

#include <QDir>
#include <QListWidget>
#include <QTabWidget>

#include <optional>

namespace {

// The File-not-found number of the old runtime, for a stored picture that
// is missing.
constexpr int kFileNotFound = 53;

}  // namespace

QList<publish::PictureRef> frmMain::TargetPictures(bool *fromSelection) const
{
    if (fromSelection)
        *fromSelection = !dataGrid->selection().isEmpty() && SSTab1->currentIndex() != 1;
    QList<publish::PictureRef> refs;
    // Read by position: the current record does not move.
    for (const db::Bookmark &b : TargetBookmarks()) {
        const int pos = Recordset->positionOf(b);
        if (pos < 0)
            throw db::Error(-1, QStringLiteral("Not a valid bookmark."));
        const db::Row row = Recordset->rowAt(pos);
        refs.append({row.value(QStringLiteral("PhotoID")).toLongLong(),
                     row.value(QStringLiteral("ImageType")).toString()});
    }
    return refs;
}

void frmMain::EmailPhotos()
{
    if (RecordCount() == 0)
        return;
    publish::EmailPlan plan;
    try {
        std::optional<HourglassCursor> hourglass(std::in_place);
        bool fromSelection = false;
        const QList<publish::PictureRef> targets = TargetPictures(&fromSelection);
        plan = publish::PlanEmail(targets, fromSelection);
        if (plan.limitMessage)
            MsgBox(publish::EmailLimitText(), vb::Information | vb::OKOnly, QStringLiteral("Information"));
        if (!plan.missingFiles.isEmpty()) {
            hourglass.reset();
            ShowErrorCode(kFileNotFound,
                      QStringLiteral("File not found: ") + plan.missingFiles.join(QStringLiteral(", ")));
            return;
        }
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    if (plan.mail.attachments.isEmpty())
        return;
    // The mail tool hands the message over while the window goes on; a
    // failure is told when it ends.
    SendMail(plan.mail, this, [this](const MailResult &sent) {
        if (!sent.ok)
            ShowErrorCode(sent.code, sent.description);
    });
}

void frmMain::GetPhotos()
{
    if (RecordCount() == 0)
        return;
    QList<publish::PictureRef> refs;
    try {
        refs = TargetPictures(nullptr);
    } catch (const db::Error &e) {
        ShowErrorCode(e.code(), e.message());
        return;
    }
    if (!GetDialog)
        GetDialog = new frmGet(this);
    GetDialog->List1->clear();
    for (const publish::PictureRef &r : refs)
        GetDialog->List1->addItem(r.fileName());
    GetDialog->Form_Load();
    ExecModal(*GetDialog);
}
