// The query dialog: edits the main window's query criteria.  The window
// passes its criteria in; OK writes them back and sets DlgRet.
#pragma once

#include "query.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmQry : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog and fills it from the criteria, which OK overwrites.
    explicit frmQry(QueryCriteria &criteria, QWidget *parent = nullptr);

    bool DlgRet = false;  // True after OK

    // Controls.
    QFrame *Picture1 = nullptr;
    QLabel *lblImage = nullptr, *Label2 = nullptr, *lblCrt = nullptr, *Label1 = nullptr;
    QLabel *lblPhotoID = nullptr, *lblDescription = nullptr;
    QLineEdit *qImage = nullptr, *qTitle = nullptr, *qMadeBy = nullptr, *qDescription = nullptr;
    QLineEdit *qCrtDate[2] = {nullptr, nullptr};
    QPushButton *DateBttn[2] = {nullptr, nullptr};
    QLabel *qCmpDate[2] = {nullptr, nullptr};  // hidden: the comparison codes as text
    QPushButton *OkBttn = nullptr, *CancelBttn = nullptr, *ClearBttn = nullptr;

    // Fills the boxes, codes and operator buttons from the criteria.
    void FillFromCriteria();

    // Handlers.
    void frmQry_Form_Load();
    void frmQry_DateBttn_Click(int Index);
    // Checks the date box; on a bad date shows "Invalid date value!" and puts
    // the focus back.  Returns whether the text passed.
    bool frmQry_qCrtDate_LostFocus(int Index);
    void frmQry_OkBttn_Click();
    void frmQry_ClearBttn_Click();
    void frmQry_CancelBttn_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QueryCriteria &m_criteria;
    bool m_checking = false;
};
