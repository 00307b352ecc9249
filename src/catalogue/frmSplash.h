// The splash window: shows the title and version while start-up runs, then
// hands over to the main window.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);

    QLabel *lblTitle[2] = {nullptr, nullptr};
    QLabel *lblVer = nullptr;
    QLabel *Image1 = nullptr;
    QTimer Timer1;

    // Event handlers (public for tests).
    void Form_Load();
    void Form_Activate();
    void Form_KeyPress(int keyAscii);
    void Image1_Click();
    void Timer1_Timer();
    void Form_Unload();

    // The window shown after start-up, once created (tests).
    QWidget *mainWindow() const { return m_main; }

    // The painted splash picture (482 by 336 pixels).
    static QImage splashPicture();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void reject() override;

private:
    void unloadWindow();
    bool m_activated = false;
    bool m_done = false;  // main window shown, or start-up failed
    QWidget *m_main = nullptr;
};
