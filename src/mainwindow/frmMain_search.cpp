// frmMain: finding a record (the Search buttons, the Record menu's Search
// and toolbar button 13) and opening the current picture in the program the
// desktop registers for its type (the View button and double clicks on the
// pictures).
#include "mainwindow/frmMain.h"

#include "catalogue/changetracking.h"
#include "catalogue/photofiles.h"
#include "mainwindow/frmSearch.h"
#include "mainwindow/search.h"
#include "platform/modal.h"
#include "platform/db.h"
#include "platform/filetypes.h"
#include "platform/launch.h"
#include "platform/msgbox.h"
#include "platform/recordset.h"

#include <QFileInfo>
#include <QStringList>

// --------------------------------------------------------------------------
// Record search

int frmMain::SearchRecord()
{
    frmSearch dialog(FldName, MatchVal, search::SearchFieldNames(), this);
    ExecModal(dialog);
    if (MatchVal.isEmpty() || dialog.DlgRet <= 0)
        return -1;
    try {
        const search::Criterion c = search::BuildCriterion(*Recordset, FldName, MatchVal);
        const bool found = search::FindRecord(
            *Recordset, c, dialog.DlgRet == 2 ? search::Direction::Next : search::Direction::First);
        return found ? 1 : 0;
    } catch (const db::Error &e) {
        MsgBox(errorCodeText(e.code(), e.message()), vb::OKOnly | vb::Information, QStringLiteral("Error"));
        return -1;
    }
}

void frmMain::SearchBttn_Click(int)
{
    if (RecordCount() == 0)
        return;
    const int r = SearchRecord();
    if (r == -1)
        return;
    if (r == 0)
        MsgBox(QStringLiteral("Record not fund!"), vb::OKOnly | vb::Information, QStringLiteral("Information"));
    // The view in front shows the current record: the form, or a thumbnail
    // page that starts at it; the focus stays where it is.  The button's
    // index is its tab, the one in front.
    ShowCurrentRecord(false);
}

// --------------------------------------------------------------------------
// Opening a picture in its registered program

QString frmMain::FileTypeHelpText()
{
    const QStringList lines = {
        QStringLiteral("You need to register the file extension such as .bmp, .jpg with your chosen favorite "
                       "graphics application!"),
        QStringLiteral("To register the file extension:"),
        QStringLiteral("1. Open your desktop's file manager."),
        QStringLiteral("2. Find a JPG file and highlight it."),
        QStringLiteral("3. Right click on the file and click on the 'Open With' item (or on 'Properties' and "
                       "its 'Open With' tab)."),
        QStringLiteral("4. Select your favorite graphics application from the list."),
        QStringLiteral("5. Click on 'Set as default' (or check 'Remember this application')."),
        QStringLiteral("6. Click on the 'OK' or 'Open' button."),
        QStringLiteral("7. Repeat 2 to 6 doing a BMP file and other graphics files, or type in a terminal: "
                       "xdg-mime default <application>.desktop image/jpeg"),
    };
    return lines.join(QLatin1Char('\r'));
}

void frmMain::ViewBttn_Click()
{
    if (RecordCount() == 0 || !Recordset->hasCurrent())
        return;
    qint64 photoId = 0;
    QString imageType;
    QDateTime lastModified;
    QString path;
    const auto showHelp = [] { MsgBox(FileTypeHelpText(), vb::OKOnly | vb::Exclamation); };
    try {
        const db::Row row = Recordset->current();
        photoId = row.value(QStringLiteral("PhotoID")).toLongLong();
        imageType = row.value(QStringLiteral("ImageType")).toString();
        lastModified = row.dateTime(QStringLiteral("LastModifyDate"));
        path = ImageFilePath(photoId, imageType);
    } catch (const db::Error &) {
        showHelp();
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;  // no stored picture: nothing to open
    // The desktop's program for the type opens it; without one there is
    // nothing to hand the file to.  Both the question and xdg-open run
    // beside the window, which goes on meanwhile.
    GetClassOfFileType(path, this, [this, showHelp, path, photoId, imageType, lastModified](const QString &cls) {
        if (cls.isEmpty()) {
            showHelp();
            return;
        }
        // xdg-open tells by its exit status whether it found and started
        // that program (one still running after the wait runs the viewer
        // itself).
        RunOpener(QStringLiteral("xdg-open"), {path}, this,
                  [showHelp, photoId, imageType, lastModified](bool opened) {
                      if (!opened) {
                          showHelp();
                          return;
                      }
                      // The catalogue's own date: the next draw of the
                      // photo's thumbnail slot compares the file with it.
                      AddCheckPhoto(photoId, imageType, lastModified);
                  });
    });
}

void frmMain::ImgPreview_DblClick() { ViewBttn_Click(); }

void frmMain::FormImage_DblClick(int) { ViewBttn_Click(); }
