/*
 * Builds the make-web-pages dialog. Form_Initialize runs once from the constructor and sets the
 * starting folder and page kind. showEvent runs Form_Load at each non-spontaneous opening, which
 * resets the name, title and retOk. OK checks the web name and refuses a path that leads through a
 * link to another folder. It then asks before replacing an existing web folder, makes the folders
 * and fills WebPath, Title, webOption and retOk for the caller. LastDir and webOption carry over
 * from one opening to the next.
 */
#include "publish/frmWeb.h"

#include "catalogue/globals.h"
#include "catalogue/pickers.h"
#include "platform/dialogparts.h"
#include "platform/filecopy.h"
#include "platform/filelists.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "publish/webfolder.h"

#include <QDir>
#include <QEvent>
#include <QShowEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <iterator>

frmWeb::frmWeb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWeb"));
    setWindowTitle(QStringLiteral("Make Web Page(s)"));
    setFixedDialog(this, 6984, 4044);

    Label1 = twArialLabel(this, QStringLiteral("Web Name :"), 120, 120, 1215);
    txtWebName = twPlaced<QLineEdit>(this, "txtWebName", 1320, 120, 5535, 285);
    Label2 = twArialLabel(this, QStringLiteral("Web Title :"), 120, 480, 1215);
    txtWebTitle = twPlaced<QLineEdit>(this, "txtWebTitle", 1320, 480, 5535, 285);
    Label3 = twArialLabel(this, QStringLiteral("Selected Directory:"), 120, 840, 1815);
    Dir1 = twPlaced<DirListBox>(this, "Dir1", 120, 1200, 4215, 2340);
    Drive1 = twPlaced<DriveListBox>(this, "Drive1", 120, 3600, 4212, 315);
    PgOption[0] = new QRadioButton(QStringLiteral("Photo Image List"), this);
    PgOption[0]->setGeometry(twRect(4680, 1200, 2055, 375));
    PgOption[1] = new QRadioButton(QStringLiteral("Photo Image Gallery"), this);
    PgOption[1]->setGeometry(twRect(4680, 1680, 2055, 375));
    for (QRadioButton *o : PgOption)
        o->setFont(arialFont(8));
    OkBttn = twButton(this, QStringLiteral("&OK"), 5040, 2520, 1212, 372);
    CancelBttn = twButton(this, QStringLiteral("&Cancel"), 5040, 3240, 1212, 372);

    setTabChain({txtWebName, txtWebTitle, Dir1, Drive1, PgOption[0], PgOption[1], OkBttn, CancelBttn});

    // The filter makes both text boxes select their whole text when they gain focus.
    txtWebName->installEventFilter(this);
    txtWebTitle->installEventFilter(this);
    for (int i = 0; i < 2; ++i)
        connect(PgOption[i], &QRadioButton::clicked, this, [this, i] { PgOption_Click(i); });
    connect(Drive1, &DriveListBox::change, this, &frmWeb::Drive1_Change);
    connect(Dir1, &DirListBox::change, this, &frmWeb::Dir1_Change);
    connect(OkBttn, &QPushButton::clicked, this, &frmWeb::OkBttn_Click);
    connect(CancelBttn, &QPushButton::clicked, this, &frmWeb::CancelBttn_Click);

    Form_Initialize();
}

frmWeb::~frmWeb() = default;

void frmWeb::Form_Initialize()
{
    LastDir = gTempDir;
    // Gallery pages are the default until an OK chooses list pages.
    webOption = 1;
}

void frmWeb::Form_Load()
{
    txtWebName->setText(QStringLiteral("My Web Pictures"));
    QString dir = LastDir.isEmpty() ? gTempDir : LastDir;
    // A folder that has gone since the last OK: the temp folder, then home.
    for (const QString &candidate : {dir, gTempDir, QDir::homePath()}) {
        if (candidate.isEmpty() || !QFileInfo(candidate).isDir())
            continue;
        BusyScope busy;
        try {
            Drive1->setDrive(candidate);
        } catch (const FileListError &) {
        }
        try {
            Dir1->setPath(candidate);
            // The loop stops only when the folder list accepted the path. A failed drive change
            // alone does not end it.
            break;
        } catch (const FileListError &) {
        }
    }
    // Any non-zero webOption counts as gallery.
    const int option = webOption != 0 ? 1 : 0;
    PgOption[option]->setChecked(true);
    // setChecked does not emit clicked, so the title is set here directly. It replaces any title
    // typed at an earlier opening.
    PgOption_Click(option);
    // retOk becomes true again only through a completed OK.
    retOk = false;
    txtWebName->setFocus(Qt::OtherFocusReason);
}

void frmWeb::PgOption_Click(int Index)
{
    txtWebTitle->setText(Index != 0 ? QStringLiteral("PHOTO IMAGE GALLERY") : QStringLiteral("PHOTO IMAGE LIST"));
}

void frmWeb::Drive1_Change()
{
    if (gBusy)
        return;
    FollowDriveChange(*Drive1, *Dir1, Drive1->drive());
}

void frmWeb::Dir1_Change()
{
    // The folder list can walk onto another volume: the drive list follows.
    if (gBusy)
        return;
    FollowDirChange(*Drive1, *Dir1);
}

void frmWeb::OkBttn_Click()
{
    const QString name = txtWebName->text();
    // On an invalid name nothing is kept, and focus returns to the name box.
    if (!publish::IsValidWebName(name)) {
        MsgBox(publish::InvalidWebNameText(), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
        txtWebName->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int option = PgOption[0]->isChecked() ? 0 : 1;
    // Pages and copies are never written through a link to another folder.
    const QString linked = publish::LinkedWebFolder(Dir1->path() + QLatin1Char('/') + name, option == 1);
    if (!linked.isEmpty()) {
        MsgBox(publish::LinkedWebFolderText(linked), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
        txtWebName->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The directory and page kind are kept from here on, even if the replace question below is
    // answered No.
    LastDir = Dir1->path();
    webOption = option;
    WebPath = LastDir + QLatin1Char('/') + name;
    Title = txtWebTitle->text();
    // An existing folder is emptied only after a Yes. No is the default button.
    if (NameTaken(WebPath)) {
        const int answer = MsgBox(QStringLiteral("The web '") + QDir::toNativeSeparators(WebPath)
                                      + QStringLiteral("' already exists, do you want to replace it?"),
                                  vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Information"));
        if (answer != vb::Yes) {
            txtWebName->setFocus(Qt::OtherFocusReason);
            return;
        }
        publish::ClearWebFolder(WebPath);
    }
    // Gallery folders are requested only when webOption is 1.
    publish::MakeWebFolders(WebPath, webOption == 1);
    retOk = true;
    accept();
}

void frmWeb::CancelBttn_Click() { reject(); }

void frmWeb::showEvent(QShowEvent *event)
{
    // Every opening starts afresh (spontaneous shows, such as a window
    // coming back from being minimized, do not).
    if (!event->spontaneous())
        Form_Load();
    QDialog::showEvent(event);
}

bool frmWeb::eventFilter(QObject *watched, QEvent *event)
{
    // The select is deferred because the click that gave focus would otherwise place the cursor
    // over it.
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}
