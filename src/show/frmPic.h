// The full-screen picture show: a frameless black window over the whole
// screen, its own show toolbar hidden until the mouse comes to the bottom
// band, walking the main window's current record set with the shared show
// state, the main window's position slider and its media player.
#pragma once

#include "show/showengine.h"
#include "show/showwidgets.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class QSlider;
class StretchImage;
class ImagePair;

namespace db {
class RecordSet;
}
namespace media {
class MediaPlayer;
}

class frmPic : public QDialog {
    Q_OBJECT
public:
    // The record set, slider and player are the main window's and are not
    // owned.  mainWindow (may be null) is brought to the front after Play
    // Window; it is not the window's owner.
    frmPic(db::RecordSet &recordSet, QSlider &slider, media::MediaPlayer &player, QWidget *mainWindow = nullptr);
    ~frmPic() override;

    // Shows the window modally (through ExecModal, which tests replace)
    // and returns when it has closed.
    void runModal();

    // ------------------------------------------------------------- controls
    StretchImage *PictureShow(int index) const;
    ShowToolbar *tbarShow = nullptr;
    QTimer Timer1;

    // -------------------------------------------------------------- members
    // Top of the toolbar band, in twips.
    int ToolbarTop = 0;
    int ShowBufferIndex = 0;

    // ------------------------------------------------------------ procedures
    void StopPictureShow();
    void ShowCurrentPicture();
    void StepPicture(int button);

    // -------------------------------------------------------------- handlers
    void tbarShow_ButtonClick(int index);
    void Timer1_Timer();
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyPress(int KeyAscii);
    // X and Y in twips.
    void Form_MouseMove(int Button, int Shift, int X, int Y);
    void PictureShow_MouseMove(int Index, int Button, int Shift, int X, int Y);
    void Form_DblClick();
    void PictureShow_DblClick(int Index);
    void Form_Unload(bool &Cancel);

    show::FullScreenShow &rules() { return *m_show; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeWindow();

    db::RecordSet *ShowRecordset;
    QSlider *ShowSlider;
    media::MediaPlayer *ShowPlayer;
    QWidget *m_mainWindow;

    std::unique_ptr<ImagePair> m_pair;
    std::unique_ptr<show::RecordSetRecords> m_records;
    std::unique_ptr<show::PairHolders> m_holders;
    std::unique_ptr<show::QtTimer> m_timer;
    std::unique_ptr<show::QtSlider> m_slider;
    std::unique_ptr<show::FullScreenShow> m_show;
    bool m_activated = false;
    bool m_closed = false;
};
