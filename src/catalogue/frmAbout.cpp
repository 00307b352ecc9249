/*
 * Builds a fixed-size about dialog. The constructor lays out the icon, title and version labels,
 * Form_Load fills the two text labels from the catalogue's title and version text, and the single
 * OK button accepts the dialog.
 */
#include "frmAbout.h"

#include "frmSplash.h"
#include "globals.h"

#include "platform/dialogparts.h"
#include "platform/twips.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About the Program"));
    setFixedDialog(this, 4488, 2100);
    setFont(arialFont(8));

    picIcon = new QLabel(this);
    picIcon->setGeometry(twRect(240, 240, 480, 480));
    picIcon->setScaledContents(true);
    // Qt returns a null icon when the application has set none, and that selects the fallback
    // below.
    const QIcon icon = QApplication::windowIcon();
    // Without an icon of its own the program shows its splash picture small.
    picIcon->setPixmap(icon.isNull() ? QPixmap::fromImage(frmSplash::splashPicture().scaled(
                                           tw(480), tw(480), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation))
                                     : icon.pixmap(tw(480), tw(480)));

    lblTitle = new QLabel(this);
    lblTitle->setGeometry(twRect(1056, 240, 3255, 480));
    lblTitle->setFont(arialFont(14, true));
    lblVersion = new QLabel(this);
    lblVersion->setGeometry(twRect(1056, 780, 3255, 255));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(twRect(3000, 1320, 1260, 345));
    // Both the default and the cancel button: Enter and Esc close the box.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    // Runs only after every label exists, and the dialog is centred last so it is placed at its
    // final size.
    Form_Load();
    centerOverOwner(this);
}

void frmAbout::Form_Load()
{
    lblVersion->setText(catalogue::versionText());
    lblTitle->setText(catalogue::appTitle());
}

// Closes the dialog with the Accepted result.
void frmAbout::cmdOK_Click() { accept(); }
