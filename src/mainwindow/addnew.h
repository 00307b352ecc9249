// The add-new tab (tab 2 of the main window): drive, folder and file pickers
// with the file-type filter, the preview of the file with the focus, the
// folder picture to drop the preview on, and the entry panel with Save and
// Cancel.  Save hands the chosen files to StorePhotos (storephotos.h).
//
// AddNewPanel is a collaborator of frmMain, not a window of its own: it puts
// its controls on the tab's panel at their places.  What it needs of the
// window comes through call-backs: the folder selected in the tree, the
// refresh of the current record set after Save, and the news that the
// folder changed meanwhile.
#pragma once

#include "catalogue/foldercodes.h"
#include "platform/plaintextbox.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class DirListBox;
class DriveListBox;
class FileListBox;
class EnterAsTab;
class FittedLoader;
class SelectAllOnFocus;
struct FittedPicture;

namespace mainwin {

class AddNewPanel : public QObject {
    Q_OBJECT

public:
    // Places in twips, inside the tab's panel and inside picNew.
    static constexpr int kPicNewLeft = 4320, kPicNewTop = 1320, kPicNewWidth = 3795, kPicNewHeight = 2955;
    // The preview of several files is this much smaller in each direction.
    static constexpr int kMultiMargin = 400;

    // The file-type table: the entry texts of FileType and their patterns.
    static const std::array<const char *, 8> kFileTypeNames;
    static const std::array<const char *, 8> kFileTypePatterns;

    // Builds the controls on tabPanel (the tab's panel TabPannel(2)).
    explicit AddNewPanel(QWidget *tabPanel, QObject *parent = nullptr);
    ~AddNewPanel() override;

    // The folder selected in the tree, as it shows it.  Asked when Save
    // runs.  Without it Save links to the root.
    std::function<SeenFolder()> selectedFolder;
    // Refreshes the current record set with its source unchanged and makes
    // the photo firstId the current record when the set holds it.  Run by
    // Save after storing (firstId is 0 when no number was taken).
    std::function<void(qint64 firstId)> refreshAfterSave;
    // Run by Save when the selected folder is no longer the one the tree
    // shows (nothing was stored): tells the user and loads the tree again.
    std::function<void()> folderChanged;

    // ------------------------------------------------------------ controls
    QWidget *picBackground = nullptr;  // the tab's background picture
    QLabel *lblSel = nullptr;
    DirListBox *Dir1 = nullptr;
    DriveListBox *Drive1 = nullptr;
    QCheckBox *chkRemove = nullptr;
    FileListBox *FileToSel = nullptr;
    QComboBox *FileType = nullptr;
    QLabel *lblImgToDrag = nullptr;
    QFrame *picNew = nullptr;
    QLabel *imageCross = nullptr;
    QLabel *ImgNew = nullptr;
    QLabel *ImageNew = nullptr;
    QLabel *lblDropFldr = nullptr;
    QLabel *ImgFolder = nullptr;
    QFrame *Shape6 = nullptr;
    QLabel *Label22 = nullptr;
    QFrame *DataPanel = nullptr;
    QLineEdit *nTitle = nullptr;
    PlainTextBox *nDescription = nullptr;
    QLineEdit *nMadeBy = nullptr;
    QPushButton *newSaveBttn = nullptr;
    QPushButton *newCancelBttn = nullptr;

    std::array<QString, 8> FilePatterns{};

    // ---------------------------------------------------------- procedures
    // First-time set-up of the pickers: the file-type entries, the drive and
    // folder of defaultPictureFolder (or the drive's current folder when it
    // does not exist), the all-types pattern.  Does nothing once FileType
    // has entries, so it may run on every visit of the tab.
    void InitAddNewSource(const QString &defaultPictureFolder);
    bool IsMultiFileSelection() const;
    bool IsCurrentFileSelected() const;
    // Hides the preview and has the file with the focus decoded on a
    // picture worker; the preview shows when its picture arrives, unless a
    // later step (another preview, a new folder or pattern, Save) has made
    // it stale.  A tab hidden meanwhile asks for it again when it shows.
    void ShowNewFilePreview(bool multi);
    void EnableSourceControls(bool enabled);
    // The entry panel is open (the tab is in its entering state).
    bool isEntering() const;

    // ------------------------------------------------------------ handlers
    void Drive1_Change();
    void Dir1_Change();
    void FileType_Click();
    void FileToSel_Click();
    void FileToSel_PathChange();
    void FileToSel_PatternChange();
    // A mouse press on the preview or the collage: drags picNew.
    void ImgNew_MouseDown(const QPoint &pos);
    // A drop on the folder picture; source is the dragged control.
    void ImgFolder_DragDrop(const QObject *source);
    void newCancelBttn_Click();
    void newSaveBttn_Click();

signals:
    // After a Save, once the record set has been refreshed.
    void stored(qint64 firstId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(QWidget *panel);
    // Hides the preview and drops its picture when it is still on the way.
    void hidePreview();
    // The preview's picture has arrived: it goes to its place in picNew.
    void previewReady(const FittedPicture &picture);
    // The folder a drive's list opens in: the last one shown on it.
    QString currentFolderOf(const QString &drive) const;

    QPointer<QWidget> m_panel;
    QList<QPointer<QWidget>> m_owned;  // the controls this object made on the panel
    EnterAsTab *m_enterAsTab = nullptr;
    SelectAllOnFocus *m_selectAll = nullptr;
    QHash<QString, QString> m_driveFolders;  // drive root -> last folder shown on it
    FittedLoader *m_previewLoader = nullptr;
    // How the preview on its way is to be shown: framed by the collage,
    // crossed out.
    bool m_previewMulti = false;
    bool m_previewCross = false;
    // The tab was hidden while the preview's picture was on its way: it is
    // asked for again when the tab shows.
    bool m_previewAgain = false;
};

}  // namespace mainwin
