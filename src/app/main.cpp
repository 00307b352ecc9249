#include "catalogue/startup.h"
#include "mainwindow/frmMain.h"
#include "platform/plaintextbox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlimbra"));
    // Before anything else the end does (connected first, so called first):
    // the windows closed and destroyed on the way here are gone from the
    // screen, not only once the program has ended.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { QGuiApplication::sync(); });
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
