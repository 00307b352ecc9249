#include "catalogue/startup.h"
#include "mainwindow/frmMain.h"
#include "platform/pictureworkers.h"
#include "platform/plaintextbox.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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
    const int code = app.exec();
    // The end left a picture worker behind (stuck in a read from a share
    // that went away): when its read returns it goes on inside Qt's and the
    // decoders' code, which the application's teardown and the libraries'
    // own would pull from under it.  Everything the program writes is
    // written by now (the window went with the event loop), so the process
    // ends here, without that teardown.
    if (PictureWorkers::threadsLeft()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
