// A separate program that closes its main window while thumbnails are
// being made, as the user does with the close box, and ends as the
// program does: for the test that the end comes, cleanly, with work still
// under way.
//
//   tst_closehelper
//
// On a catalogue of its own with twelve photos, it shows the Image view;
// every thumbnail decode waits for good (a read that never returns), and
// once the first have begun the window is closed.  When the end begins it
// prints "shown at the end: N", N the top-level windows still visible then.
// Ends with the event loop's status; 2 when it could not start up.
#include "catalogue/globals.h"
#include "catalogue/thumbnails.h"
#include "mainwindow/frmMain.h"
#include "platform/db.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Connected before anything else: called before the rest of the end.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += w->isVisible() ? 1 : 0;
        std::printf("shown at the end: %d\n", shown);
        std::fflush(stdout);
    });

    // Never destroyed: its end waits for the picture work, which here
    // never ends.  Its files go once the program has ended its work.
    auto &folder = *new fixture::ProgramFolder;
    {
        db::Database d(folder.catalogue() + QStringLiteral("/Photos.mdb"), db::Database::ReadWrite);
        fixture::addFolder(d, QStringLiteral("0001"), QStringLiteral("A"));
        for (int id = 1; id <= 12; ++id) {
            fixture::addPhoto(d, {.id = id}, QStringLiteral("0001"));
            if (!fixture::writePicture(folder.catalogue() + QStringLiteral("/Images/%1.jpg").arg(id), 64, 48))
                return 2;
        }
    }
    if (!folder.startUp())
        return 2;
    static std::atomic<int> begun{0};
    setThumbnailDecoder([](qint64, PictureReader &, QSize) -> QImage {
        ++begun;
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    });

    auto *w = new frmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->tbarToolBar_ButtonClick(2);  // the Image view: its thumbnails are made
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, w, [w] {
        if (begun > 0)
            w->close();
    });
    poll.start(5);
    const int status = app.exec();
    QDir(folder.path()).removeRecursively();
    return status;
}
