// "Copy Photo(s) to Disk": lists the stored pictures of the target records
// and copies them into the folder the user picks.  The dialog object lives
// for the run, so the last folder copied to is offered again.
#pragma once

#include <QDialog>
#include <QString>

class DirListBox;
class DriveListBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmGet : public QDialog {
    Q_OBJECT
public:
    explicit frmGet(QWidget *parent = nullptr);

    QLabel *Label2 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label3 = nullptr;
    DirListBox *Dir1 = nullptr;
    DriveListBox *Drive1 = nullptr;
    QPushButton *OkBttn = nullptr;
    QPushButton *CancelBttn = nullptr;

    // The folder of the last completed copy ("" before the first).
    QString lastDir() const { return LastDir; }

    // Opens the folder list at the last folder copied to, or at the
    // system's temporary folder before the first copy.
    void Form_Load();
    void Drive1_Change();
    // Copies every listed file from the image folder into the folder shown;
    // closes the dialog when all were copied, else says "File Transfer
    // Error !" and stays open.
    void OkBttn_Click();
    void CancelBttn_Click();

private:
    QString LastDir;
};
