#include "catalogue/startup.h"
#include "mainwindow/frmMain.h"
#include "platform/plaintextbox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlimbra"));
    InstallPasteGuard();
    catalogue::setMainWindowFactory([] {
        auto *w = new frmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    if (!Main())
        return 0;
    return app.exec();
}
