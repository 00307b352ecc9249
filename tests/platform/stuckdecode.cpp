// A separate program whose picture decode is stuck for good, as a read from
// a network share that went away: it asks for one picture, and once the
// decode has begun it quits.  It must end all the same.
//
//   tst_stuckdecode FIFO
//
// FIFO is a named pipe that nobody writes: the decode blocks opening it.
#include "platform/fittedloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    static std::atomic<bool> begun{false};
    setPictureDecoder([](const QString &path, int, int, qreal) {
        begun = true;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);  // never returns
        if (fd >= 0)
            ::close(fd);
        return FittedPicture{};
    });
    FittedLoader loader;
    loader.request(app.arguments().at(1), 2535, 1935, 1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [] {
        if (begun)
            QCoreApplication::quit();
    });
    poll.start(5);
    return app.exec();
}
