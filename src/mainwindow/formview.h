// The form view (tab 1 of the work area): one record of the current record
// set at a time, its picture large in a black panel, its fields, its place in
// the set, four step buttons, Save and Undo.
//
// frmMain owns one FormView inside TabPannel(1).  The view keeps no record
// of its own: it always shows the record set's current record.
#pragma once

#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class EnterAsTab;
class SelectAllOnFocus;

namespace db {
class RecordSet;
}

// An image control: shows its picture stretched to its own size.
class StretchImage : public QWidget {
    Q_OBJECT
public:
    explicit StretchImage(QWidget *parent = nullptr);
    void setPicture(const QImage &image);
    const QImage &picture() const { return m_image; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
};

// Two image controls in a box that take turns: the next picture goes into
// holder(*bufferIndex), is fitted into the box and shown, then the index
// moves on and the other holder, which showed the previous picture, is
// hidden, so the new picture is on screen before the old one goes.  The
// index is shared with whoever else alternates pictures by it.
class ImagePair {
public:
    // What a picture that does not load leaves on screen.
    enum class OnFailure { HideBoth, KeepShown };

    ImagePair(QWidget *box, int *bufferIndex);
    StretchImage *holder(int i) const { return m_holders[size_t(i & 1)]; }
    // The box's size in twips for the fit-to-box rule (default: its size in
    // pixels times 15).
    void setBoxTwips(int width, int height);
    // Shows the picture file; false when it does not load (index unchanged).
    // The picture is decoded only at the size it is shown.
    bool showFile(const QString &path, OnFailure onFailure);
    void hideBoth();

private:
    QWidget *m_box;
    int *m_index;
    std::array<StretchImage *, 2> m_holders{};
    int m_boxWidth = 0;   // twips; 0: from the box's size
    int m_boxHeight = 0;
};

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
    // does not load.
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
    QPlainTextEdit *eDescription = nullptr;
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
    void limitDescription();

    db::RecordSet *m_rs;
    int m_ownIndex = 0;
    std::unique_ptr<ImagePair> m_pair;
    EnterAsTab *m_enterAsTab = nullptr;
    SelectAllOnFocus *m_selectAll = nullptr;
};
