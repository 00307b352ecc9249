/*
 * Shows and edits two keys of the settings file, the catalogue folder and the browser path, each
 * as a pair of radio options with a text panel that is visible only for the second option.
 * Form_Load reads both keys and picks the option by whether the stored text is empty. OK writes an
 * empty value when the first option is checked, so the next opening picks that option again. OK
 * keeps the dialog open on a control character or a failed write, and only on success does it
 * accept and show the restart note.
 */
#include "frmSetup.h"

#include "globals.h"

#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/dialogparts.h"
#include "platform/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>
#include <utility>

namespace {

// A panel with its caption at the left and the text box at (1320, 0).
QFrame *textPanel(QWidget *parent, const QString &caption, QLineEdit *&box)
{
    // Both group boxes put their panel at the same spot in their own coordinates, below the option
    // row at 360.
    auto *panel = new QFrame(parent);
    panel->setGeometry(twRect(120, 720, 7095, 285));
    auto *label = new QLabel(caption, panel);
    label->setGeometry(twRect(0, 0, 1320, 285));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box = new QLineEdit(panel);
    box->setGeometry(twRect(1320, 0, 5775, 285));
    return panel;
}

QRadioButton *option(QWidget *parent, const QString &caption, int left, int width)
{
    auto *o = new QRadioButton(caption, parent);
    o->setGeometry(twRect(left, 360, width, 255));
    return o;
}

QPushButton *button(QWidget *parent, const QString &caption, int left)
{
    // Only the left edge differs between the buttons; the other three numbers are shared, so they
    // line up on one row.
    return twButton(parent, caption, left, 3000, 1335, 375);
}

}  // namespace

frmSetup::frmSetup(QWidget *parent, const QString &iniFile)
    : QDialog(parent), m_ini(iniFile.isEmpty() ? gIniFile : iniFile)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Program Setup"));
    setFixedDialog(this, 7584, 3600);
    setFont(arialFont(8));

    frameDir = new QGroupBox(QStringLiteral("Directory Setup"), this);
    frameDir->setGeometry(twRect(120, 240, 7335, 1215));
    dirOption[0] = option(frameDir, QStringLiteral("Local Database"), 1440, 1575);
    dirOption[1] = option(frameDir, QStringLiteral("Database on Network"), 4440, 1935);
    dirPanel = textPanel(frameDir, QStringLiteral("Directory of Db :"), txtDirectory);

    frameWeb = new QGroupBox(QStringLiteral("Web Browser Setup"), this);
    frameWeb->setGeometry(twRect(120, 1680, 7335, 1215));
    webOption[0] = option(frameWeb, QStringLiteral("Default Browser"), 1440, 1575);
    webOption[1] = option(frameWeb, QStringLiteral("User Chosen Browser"), 4440, 1935);
    webPanel = textPanel(frameWeb, QStringLiteral("Path of Brwsr :"), txtBrowser);

    bttnOK = button(this, QStringLiteral("&OK"), 1680);
    bttnCancel = button(this, QStringLiteral("&Cancel"), 4560);

    QWidget *order[] = {dirOption[0], dirOption[1], txtDirectory, webOption[0], webOption[1], txtBrowser,
                        bttnOK, bttnCancel};
    // Links the eight widgets in pairs with seven setTabOrder calls: both directory options, the
    // directory box, both browser options, the browser box, then OK and Cancel.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    for (int i = 0; i < 2; ++i) {
        // i is captured by value, so each option passes its own index, 0 or 1, to the handler.
        connect(dirOption[size_t(i)], &QRadioButton::clicked, this, [this, i] { dirOption_Click(i); });
        connect(webOption[size_t(i)], &QRadioButton::clicked, this, [this, i] { webOption_Click(i); });
    }
    connect(bttnOK, &QPushButton::clicked, this, &frmSetup::bttnOK_Click);
    connect(bttnCancel, &QPushButton::clicked, this, &frmSetup::bttnCancel_Click);

    Form_Load();
    centerOverOwner(this);
}

QString frmSetup::restartText()
{
    return QStringLiteral("If you made any change, you need to restate the program to have it to take place!");
}

QString frmSetup::writeFailedText(const QString &iniFile)
{
    return QStringLiteral("The settings could not be saved to %1.\rCheck that the file and its folder may be "
                          "written, or press Cancel to leave them as they were.")
        .arg(QDir::toNativeSeparators(iniFile));
}

QString frmSetup::controlCharacterText()
{
    return QStringLiteral("Invalid setting!\n\nThe directory and the browser path must not hold a line break "
                          "or another control character.");
}

void frmSetup::Form_Load()
{
    // Selecting an option runs its click handler, so the panels start right.
    txtDirectory->setText(ReadIni(QStringLiteral("Directories"), QStringLiteral("Database"), m_ini));
    // An empty stored text selects the first option; any text selects the second, which shows the
    // panel with that text.
    const int dir = txtDirectory->text().isEmpty() ? 0 : 1;
    dirOption[size_t(dir)]->setChecked(true);
    dirOption_Click(dir);
    txtBrowser->setText(ReadIni(QStringLiteral("Programs"), QStringLiteral("Webbrowser"), m_ini));
    const int web = txtBrowser->text().isEmpty() ? 0 : 1;
    webOption[size_t(web)]->setChecked(true);
    webOption_Click(web);
}

// Only index 1, the second option, shows the text panel; index 0 hides it.
void frmSetup::dirOption_Click(int Index) { dirPanel->setVisible(Index != 0); }

void frmSetup::webOption_Click(int Index) { webPanel->setVisible(Index != 0); }

void frmSetup::bttnOK_Click()
{
    // Text left in a hidden panel is ignored: with the first option checked, the key is written
    // empty whatever the box still holds.
    const QString dir = dirOption[1]->isChecked() ? txtDirectory->text() : QString();
    const QString web = webOption[1]->isChecked() ? txtBrowser->text() : QString();
    // A pasted line break would add lines of its own to the settings file:
    // the dialog stays open with what was typed.
    for (const auto &[box, value] : {std::pair{txtDirectory, dir}, std::pair{txtBrowser, web}}) {
        // The values are checked in order, directory first, so the focus goes to the first box
        // whose value fails.
        if (HasControlCharacter(value)) {
            MsgBox(controlCharacterText(), vb::OKOnly | vb::Exclamation, QStringLiteral("Error"));
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Both writes are tried even when the first one fails, and each result is kept, so a failure
    // of either keeps the dialog open.
    const bool dirWritten = WriteIni(QStringLiteral("Directories"), QStringLiteral("Database"), dir, m_ini);
    const bool webWritten = WriteIni(QStringLiteral("Programs"), QStringLiteral("Webbrowser"), web, m_ini);
    if (!dirWritten || !webWritten) {
        // Nothing claims success: the dialog stays open with what was typed.
        MsgBox(writeFailedText(m_ini), vb::OKOnly | vb::Critical, QStringLiteral("Error"));
        return;
    }
    accept();
    // Lets pending events, such as the hiding of the dialog, run before the modal message box
    // opens.
    QCoreApplication::processEvents();
    MsgBox(restartText(), vb::OKOnly | vb::Exclamation, QStringLiteral("Information"));
}

void frmSetup::bttnCancel_Click() { reject(); }
