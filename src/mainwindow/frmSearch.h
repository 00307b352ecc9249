// The find dialog: the field to search and the value to look for.  The
// window that opens it hands in its FldName and MatchVal, which Find and
// Find Next overwrite; DlgRet tells how the dialog was closed.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSearch : public QDialog {
    Q_OBJECT
public:
    // fldName and matchVal: the opening window's (formCtrl's) last search,
    // shown at load and overwritten by Find and Find Next.  fields: the
    // grid's columns (gridCtrl's), as record-set field names.  The dialog is
    // centred over parent.
    frmSearch(QString &fldName, QString &matchVal, const QStringList &fields, QWidget *parent = nullptr);

    // 0 closed without a search, 1 Find, 2 Find Next.
    int DlgRet = 0;

    // Controls.
    QFrame *SSPanel1 = nullptr, *SSPanel2 = nullptr;
    QComboBox *FldName = nullptr;
    QLineEdit *MatchVal = nullptr;
    QPushButton *FindBttn = nullptr, *CancelBttn = nullptr, *NextBttn = nullptr;

    // Handlers.
    void Form_Load();
    void FindBttn_Click();
    void NextBttn_Click();
    void CancelBttn_Click();

private:
    void handBack(int ret);

    QString &m_fldName;
    QString &m_matchVal;
    QStringList m_fields;
};
