// The setup dialog: where the catalogue folder lies and which web browser
// to start.  It reads both settings from the settings file when it opens and
// writes them on OK; they take effect at the next start.
#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmSetup : public QDialog {
    Q_OBJECT
public:
    // iniFile: the settings file (gIniFile when empty).
    explicit frmSetup(QWidget *parent = nullptr, const QString &iniFile = QString());

    // Controls.
    QGroupBox *frameDir = nullptr, *frameWeb = nullptr;
    std::array<QRadioButton *, 2> dirOption{}, webOption{};
    QFrame *dirPanel = nullptr, *webPanel = nullptr;
    QLineEdit *txtDirectory = nullptr, *txtBrowser = nullptr;
    QPushButton *bttnOK = nullptr, *bttnCancel = nullptr;

    // Handlers.
    void Form_Load();
    void dirOption_Click(int Index);
    void webOption_Click(int Index);
    void bttnOK_Click();
    void bttnCancel_Click();

    // The message after OK, and the one shown instead when the settings
    // could not be written.
    static QString restartText();
    static QString writeFailedText(const QString &iniFile);
    // The message for a setting that holds a line break or another control
    // character.
    static QString controlCharacterText();

private:
    QString m_ini;
};
