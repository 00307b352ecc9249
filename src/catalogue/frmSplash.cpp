/*
 * Shows a frameless splash with a painted picture, a shadowed title and the version, then runs
 * start-up once the splash is on screen. showEvent defers Form_Activate, which calls InitApp and
 * on success starts Timer1; a running timer marks that the main window is still due. A key, a
 * click on the picture or the first tick calls unloadWindow, whose Form_Unload creates the main
 * window only while the timer runs and stops the timer, so this happens once. If start-up fails,
 * the splash goes and the application quits.
 */
#include "frmSplash.h"

#include "globals.h"
#include "startup.h"

#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

frmSplash::frmSplash(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(tw(7476), tw(5064));

    Image1 = new QLabel(this);
    Image1->setGeometry(twRect(0, 0, 7455, 5055));
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(splashPicture()));
    Image1->installEventFilter(this);

    const QFont titleFont = arialFont(24, true, true);
    // The shadow first, so the light title lies above it.
    lblTitle[1] = new QLabel(this);
    // Placed 20 units right of and below the title at 120, 360, so this copy shows as an offset
    // shadow behind it.
    lblTitle[1]->setGeometry(twRect(140, 380, 6975, 615));
    lblTitle[0] = new QLabel(this);
    lblTitle[0]->setGeometry(twRect(120, 360, 6975, 615));
    const quint32 colours[2] = {0x00C0E0FF, 0x000000C0};
    for (int i = 0; i < 2; ++i) {
        lblTitle[i]->setFont(titleFont);
        lblTitle[i]->setAttribute(Qt::WA_TranslucentBackground);
        // Mouse events pass through the labels to the picture beneath, so a click on the title
        // still reaches Image1's event filter.
        lblTitle[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColour(lblTitle[i], vbColor(colours[i]));
    }
    lblVer = new QLabel(this);
    lblVer->setGeometry(twRect(240, 1200, 1935, 255));
    lblVer->setFont(arialFont(12));
    lblVer->setAttribute(Qt::WA_TranslucentBackground);
    lblVer->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColour(lblVer, vbColor(0x000040C0));

    Timer1.setInterval(1000);
    // The timer repeats, but its first tick already unloads the splash, and Form_Unload stops it.
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // Moves the window so that its centre meets the centre of the screen's available area.
        move(g.center() - rect().center());
    }
    Form_Load();
}

QImage frmSplash::splashPicture()
{
    // The picture has a fixed pixel size; the labels that show it scale it to their own size.
    QImage img(482, 336, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Evening sky over hills, framed like a print.
    QLinearGradient sky(0, 0, 0, 336);
    sky.setColorAt(0.0, QColor(32, 44, 96));
    sky.setColorAt(0.55, QColor(196, 104, 72));
    sky.setColorAt(1.0, QColor(240, 188, 112));
    p.fillRect(img.rect(), sky);
    QRadialGradient sun(360, 210, 60);
    sun.setColorAt(0.0, QColor(255, 240, 200));
    sun.setColorAt(1.0, QColor(255, 200, 120, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(360, 210), 60, 60);
    QPainterPath far;
    far.moveTo(0, 250);
    far.cubicTo(120, 200, 220, 260, 320, 225);
    far.cubicTo(400, 200, 450, 230, 482, 220);
    far.lineTo(482, 336);
    far.lineTo(0, 336);
    p.fillPath(far, QColor(88, 56, 72));
    QPainterPath near;
    near.moveTo(0, 300);
    near.cubicTo(140, 260, 260, 320, 482, 280);
    near.lineTo(482, 336);
    near.lineTo(0, 336);
    p.fillPath(near, QColor(40, 28, 44));
    p.setPen(QPen(QColor(255, 255, 255, 160), 3));
    p.setBrush(Qt::NoBrush);
    // The frame is inset six pixels from the 482 by 336 edges, so it spans 6 to 475 across and 6
    // to 329 down.
    p.drawRect(6, 6, 469, 323);
    return img;
}

void frmSplash::Form_Load()
{
    lblTitle[0]->setText(catalogue::appTitle());
    lblTitle[1]->setText(catalogue::appTitle());
    lblVer->setText(catalogue::versionText());
}

void frmSplash::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        // Deferred with a zero timer so that start-up begins after the window has been shown;
        // m_activated keeps a second show from running it again.
        QTimer::singleShot(0, this, &frmSplash::Form_Activate);
    }
}

void frmSplash::Form_Activate()
{
    // Handles pending events, such as painting the splash, before InitApp runs.
    QCoreApplication::processEvents();
    if (InitApp()) {
        Timer1.start();
    } else {
        m_done = true;
        unloadWindow();
        // The quit is queued on the application, so it takes effect from the event loop.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

void frmSplash::Form_KeyPress(int) { unloadWindow(); }
void frmSplash::Image1_Click() { unloadWindow(); }
void frmSplash::Timer1_Timer() { unloadWindow(); }

void frmSplash::Form_Unload()
{
    // Only an active timer means start-up succeeded and no main window exists yet; a close before
    // that point creates nothing.
    if (Timer1.isActive()) {
        Timer1.stop();
        m_main = catalogue::createMainWindow();
        m_main->show();
        m_done = true;
    }
}

void frmSplash::unloadWindow()
{
    Form_Unload();
    hide();
    // Once it has shown the main window, or start-up failed, the splash has
    // nothing more to do: a splash that deletes itself on close goes now.
    // Closed before start-up ended, it stays for the timer's tick.
    if (m_done && testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void frmSplash::keyPressEvent(QKeyEvent *e)
{
    // Keys without text, such as Shift or the arrows, are ignored; otherwise the code of the first
    // character is passed on.
    if (!e->text().isEmpty())
        Form_KeyPress(e->text().at(0).unicode());
}

void frmSplash::closeEvent(QCloseEvent *e)
{
    Form_Unload();
    e->accept();
}

void frmSplash::reject()
{
    // Esc is a character key like any other.
    Form_KeyPress(27);
}

bool frmSplash::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Image1 && e->type() == QEvent::MouseButtonRelease) {
        Image1_Click();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
