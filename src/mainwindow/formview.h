// The form view (tab 1 of the work area): one record of the current record
// set at a time, its picture large in a black panel, its fields, its place in
// the set, four step buttons, Save and Undo.
//
// frmMain owns one FormView inside TabPannel(1).  The view keeps no record
// of its own: it always shows the record set's current record.
#pragma once

#include "platform/imagepair.h"
#include "platform/plaintextbox.h"

#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class EnterAsTab;
class SelectAllOnFocus;

namespace db {
class RecordSet;
}

class FormView : public QWidget {
    Q_OBJECT

public:
    // The record set is not owned.  imageBufferIndex: frmMain's
    // ImageBufferIndex, shared with the in-window show (nullptr: the view's
    // own).
    FormView(db::RecordSet *recordSet, int *imageBufferIndex, QWidget *parent = nullptr);
    ~FormView() override;

    // ------------------------------------------------------------ procedures
    // Fills every field from the current record (all empty without one).
    void ShowFormRecord();
    // Shows the picture named by eImageFile; both holders hidden when it
    // does not load.  The picture is decoded off the window's thread: the
    // previous one stays until it is ready, and a later move drops it.
    void ShowFormImage();

    // -------------------------------------------------------------- handlers
    void First_Click();
    void Previous_Click();
    void Next_Click();
    void Last_Click();
    void SaveBttn_Click();
    void UndoBttn_Click();

    // ------------------------------------------------------------- controls
    QFrame *FormImagePannel = nullptr;
    std::array<StretchImage *, 2> FormImage{};
    QLabel *lblTitle = nullptr, *lblMadeBy = nullptr, *lblDate = nullptr, *lblPhotoID = nullptr,
           *lblImage = nullptr, *lblDesc = nullptr, *lblCountTitle = nullptr, *lblFormViewInfo = nullptr;
    QLineEdit *eTitle = nullptr;
    QLineEdit *eMadeBy = nullptr;
    PlainTextBox *eDescription = nullptr;
    QLabel *eDate = nullptr;
    QLabel *ePhotoID = nullptr;
    QLabel *eImageType = nullptr;
    QLabel *eRcdCount = nullptr;
    QLabel *eImageFile = nullptr;
    QToolButton *First = nullptr, *Previous = nullptr, *Next = nullptr, *Last = nullptr;
    QPushButton *SearchBttn = nullptr;   // SearchBttn(1)
    QPushButton *RefreshBttn = nullptr;  // RefreshBttn(1)
    QPushButton *EmailSBttn = nullptr;
    QPushButton *GetSBttn = nullptr;
    QPushButton *SaveBttn = nullptr;
    QPushButton *UndoBttn = nullptr;

    static constexpr int kTitleMax = 60;
    static constexpr int kMadeByMax = 26;
    static constexpr int kDescriptionMax = 255;

signals:
    // Buttons whose commands frmMain runs.
    void searchClicked();   // SearchBttn_Click(1)
    void refreshClicked();  // RefreshBttn_Click(1)
    void emailClicked();    // EmailSBttn_Click
    void getClicked();      // GetSBttn_Click
    // A double click on the picture: open it in its registered program.
    void imageDoubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Step { First, Previous, Next, Last };
    void step(Step s);

    db::RecordSet *m_rs;
    int m_ownIndex = 0;
    std::unique_ptr<ImagePair> m_pair;
    EnterAsTab *m_enterAsTab = nullptr;
    SelectAllOnFocus *m_selectAll = nullptr;
};
