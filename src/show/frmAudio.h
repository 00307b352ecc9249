// The music dialog: copies audio files into the music folder and deletes
// them from it.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class DirListBox;
class DriveListBox;
class FileListBox;

class frmAudio : public QDialog {
    Q_OBJECT
public:
    explicit frmAudio(QWidget *owner = nullptr);

    // ------------------------------------------------------------- controls
    // Browse side: the folder, its drive and its audio files.
    QLabel *lblSel = nullptr;
    DirListBox *Dir1 = nullptr;
    DriveListBox *Drive1 = nullptr;
    FileListBox *FileToSel = nullptr;
    // Play side: the audio files of the music folder.
    QLabel *lblPlay = nullptr;
    FileListBox *FileToPlay = nullptr;
    QPushButton *AddBttn = nullptr;
    QPushButton *RmvBttn = nullptr;
    QPushButton *CloseBttn = nullptr;

    // The folder where the browse side opens: the user's music folder, taken
    // once when the dialog object is made.
    QString startDir() const { return StartDir; }

    // ------------------------------------------------------------- handlers
    void Form_Initialize();
    // Sets the lists afresh; runs each time the dialog is shown.
    void Form_Load();
    void Drive1_Change();
    void Dir1_Change();
    void AddBttn_Click();
    void RmvBttn_Click();
    void CloseBttn_Click();
    // Reads the play list afresh from the music folder.
    void Form_Unload();

    // Every way of closing (Close, the close box, Escape) ends here.
    void done(int result) override;

private:
    QString StartDir;
};

// Shows the music dialog modally over its owner; when it closes the play
// list is read afresh from the music folder.  The dialog object is made on
// first use and kept for the run.
void ShowMusicDialog(QWidget *owner);
