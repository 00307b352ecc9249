/*
 * A frameless, full-screen window for the picture show. It wraps the main window's record set,
 * slider and player, its own pair of StretchImage holders, its toolbar and Timer1 in adapters
 * handed to show::FullScreenShow, which runs the show. The window passes activation, toolbar
 * clicks and timer ticks on to it, and gives it hooks to close this window, bring back the main
 * window and open the music dialog. m_closed, set in done, stops any further forwarding. Mouse
 * positions are turned into twips and compared with ToolbarTop to show or hide the toolbar.
 */
#include "show/frmPic.h"

#include "platform/imagepair.h"
#include "platform/media.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "platform/vbinput.h"
#include "show/frmAudio.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>

frmPic::frmPic(db::RecordSet &recordSet, QSlider &slider, media::MediaPlayer &player, QWidget *mainWindow)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint),
      ShowRecordset(&recordSet),
      ShowSlider(&slider),
      ShowPlayer(&player),
      m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmPic"));
    setBackColour(this, Qt::black);
    setMouseTracking(true);

    // The pair is given the address of ShowBufferIndex, the field that Form_Load sets back to 0.
    m_pair = std::make_unique<ImagePair>(this, &ShowBufferIndex);
    for (int i = 0; i < 2; ++i) {
        StretchImage *h = m_pair->holder(i);
        h->setObjectName(QStringLiteral("PictureShow%1").arg(i));
        h->setMouseTracking(true);
        // Mouse tracking lets moves arrive without a button held; the filter sends each holder's
        // moves to eventFilter.
        h->installEventFilter(this);
        // i is captured by value, so each holder reports its own index.
        connect(h, &StretchImage::doubleClicked, this, [this, i] { PictureShow_DblClick(i); });
    }
    tbarShow = new ShowToolbar(ShowToolbar::Kind::FullScreen, [this](int index) { tbarShow_ButtonClick(index); },
                               this);
    tbarShow->setAutoFillBackground(true);

    m_records = std::make_unique<show::RecordSetRecords>(recordSet);
    m_holders = std::make_unique<show::PairHolders>(*m_pair, tbarShow);
    m_timer = std::make_unique<show::QtTimer>(Timer1);
    m_slider = std::make_unique<show::QtSlider>(slider);
    show::FullScreenShow::Hooks hooks;
    hooks.closeWindow = [this] { closeWindow(); };
    hooks.showMainWindow = [this] {
        if (m_mainWindow) {
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
    };
    hooks.musicDialog = [this] { ShowMusicDialog(this); };
    // The adapters are made first because the show is given references to them.
    m_show = std::make_unique<show::FullScreenShow>(
        show::ShowParts{*m_records, *m_holders, *m_timer, *m_slider, player, *tbarShow}, std::move(hooks));

    // Pictures change every 3000 ms.
    Timer1.setInterval(3000);
    // A coarse timer would let the gaps between pictures wander by 5%.
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &frmPic::Timer1_Timer);

    Form_Load();
}

// Stopping the timer first means no tick arrives while the window is being destroyed.
frmPic::~frmPic() { Timer1.stop(); }

StretchImage *frmPic::PictureShow(int index) const { return m_pair->holder(index); }

void frmPic::runModal() { ExecModal(*this); }

// ---------------------------------------------------------------------------
// Loading, activation, closing

void frmPic::Form_Load()
{
    // 1. The main window's record set, slider and player came with the
    // construction.
    // 2.
    if (!ShowPlayer->soundAvailable())
        tbarShow->setEnabled(show::MusicOnOff, false);
    UpdateShowToolbar(*tbarShow);
    // 3. The whole screen the main window is on.
    QScreen *screen = m_mainWindow && m_mainWindow->screen() ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    // 4. and 5.
    ShowBufferIndex = 0;
    tbarShow->hide();
    // 6. and 7. The band: one toolbar height above a gap of one toolbar
    // height, the toolbar centred across.
    tbarShow->adjustSize();
    const int toolbarHeight = tbarShow->height() * twipsPerPixel;
    // ToolbarTop is in twips. With a 1080-pixel screen, a 40-pixel toolbar and 15 twips per pixel,
    // toolbarHeight is 600 and ToolbarTop is 16200 - 1200 = 15000, so the toolbar sits at pixel
    // 1000, leaving a 40-pixel gap below it.
    ToolbarTop = height() * twipsPerPixel - 2 * toolbarHeight;
    tbarShow->move((width() - tbarShow->width()) / 2, ToolbarTop / twipsPerPixel);
    // The show goes on as the window is activated.
    Timer1.start();
}

void frmPic::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        // m_activated makes this happen once for each window object.
        m_activated = true;
        // Once the window is on the screen.
        QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
    }
}

void frmPic::Form_Activate()
{
    // A window closed before the queued call ran does not start the show.
    if (m_closed)
        return;
    m_show->Activate();
}

void frmPic::closeWindow()
{
    // m_closed keeps a second Escape or double-click from calling done again.
    if (!m_closed)
        done(QDialog::Accepted);
}

void frmPic::done(int result)
{
    bool cancel = false;
    // Cancel always comes back false here and is not read.
    Form_Unload(cancel);
    // It is set before QDialog::done, so a late timer tick or toolbar click is ignored.
    m_closed = true;
    QDialog::done(result);
}

void frmPic::Form_Unload(bool &Cancel)
{
    Cancel = false;
    Timer1.stop();
}

// ---------------------------------------------------------------------------
// The show

void frmPic::StopPictureShow() { m_show->Stop(); }
void frmPic::ShowCurrentPicture() { m_show->ShowPicture(); }
void frmPic::StepPicture(int button) { m_show->Step(button); }
void frmPic::tbarShow_ButtonClick(int index)
{
    if (!m_closed)
        m_show->ButtonClick(index);
}
void frmPic::Timer1_Timer()
{
    if (!m_closed)
        m_show->Tick();
}

// ---------------------------------------------------------------------------
// Keys and mouse

void frmPic::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is caught here with key code 27, so QDialog's own Escape handling never runs;
        // both close the window.
        Form_KeyDown(27, vbShift(event->modifiers()));
        return;
    }
    if (event->key() == Qt::Key_Space) {
        Form_KeyPress(32);
        return;
    }
    // Every key other than Escape and Space goes to QDialog's default handling.
    QDialog::keyPressEvent(event);
}

void frmPic::Form_KeyDown(int KeyCode, int)
{
    if (KeyCode == 27)
        closeWindow();
}

void frmPic::Form_KeyPress(int KeyAscii)
{
    if (KeyAscii == 32)
        tbarShow_ButtonClick(show::PauseButton);  // also when Pause is disabled
}

// The toolbar shows while the pointer is at or below ToolbarTop and hides above it.
void frmPic::Form_MouseMove(int, int, int, int Y) { tbarShow->setVisible(Y >= ToolbarTop); }

void frmPic::PictureShow_MouseMove(int, int, int, int, int Y) { tbarShow->setVisible(Y >= ToolbarTop); }

void frmPic::Form_DblClick() { closeWindow(); }
void frmPic::PictureShow_DblClick(int) { closeWindow(); }

void frmPic::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove(vbButton(event->button()), vbShift(event->modifiers()),
                   qRound(event->position().x() * twipsPerPixel), qRound(event->position().y() * twipsPerPixel));
    QDialog::mouseMoveEvent(event);
}

void frmPic::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double-click closes; other buttons do nothing.
    if (event->button() == Qt::LeftButton)
        Form_DblClick();
}

bool frmPic::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        for (int i = 0; i < 2; ++i) {
            if (watched == m_pair->holder(i)) {
                auto *me = static_cast<QMouseEvent *>(event);
                // The position is in the holder's own coordinates, not the window's.
                PictureShow_MouseMove(i, vbButton(me->button()), vbShift(me->modifiers()),
                                      qRound(me->position().x() * twipsPerPixel),
                                      qRound(me->position().y() * twipsPerPixel));
                // Returning true keeps the holder from handling the move as well.
                return true;  // the picture's move, not the window's
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
