// The make-web-pages dialog: the web's name and title, the directory in
// which the web folder is made and the page kind.  OK prepares the web
// folder (replacing an existing one after a question) and hands the choices
// back through the public variables.
//
// The caller keeps one dialog object for the program's run: the directory
// and page kind of the last OK are offered again at the next opening.
#pragma once

#include <QDialog>
#include <QString>

class DirListBox;
class DriveListBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmWeb : public QDialog {
    Q_OBJECT

public:
    explicit frmWeb(QWidget *parent = nullptr);
    ~frmWeb() override;

    // ------------------------------------------------------ hand-over
    // The web folder: directory, separator, web name (no trailing separator).
    QString WebPath;
    // The web title.
    QString Title;
    // Page kind: 1 gallery pages, 0 list pages.
    int webOption = 1;
    // True only after OK completed.
    bool retOk = false;

    // ------------------------------------------------------- controls
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QLineEdit *txtWebName = nullptr, *txtWebTitle = nullptr;
    DirListBox *Dir1 = nullptr;
    DriveListBox *Drive1 = nullptr;
    QRadioButton *PgOption[2] = {nullptr, nullptr};
    QPushButton *OkBttn = nullptr, *CancelBttn = nullptr;

    // ------------------------------------------------------- handlers
    void Form_Initialize();
    void Form_Load();
    void PgOption_Click(int Index);
    void Drive1_Change();
    void OkBttn_Click();
    void CancelBttn_Click();

    // The directory of the last OK.
    QString lastDir() const { return LastDir; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Dir1_Change();

    QString LastDir;
};
