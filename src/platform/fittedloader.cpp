#include "platform/fittedloader.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

namespace {

FitDecoder &installedDecoder()
{
    static FitDecoder decoder;
    return decoder;
}

int g_inFlight = 0;

// The decodes' own threads: two, so that one picture shown and one just
// made stale never queue behind other work.  The pool belongs to the
// application, which waits for a decode still running when it ends.
QThreadPool &decodePool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return *pool;
}

}  // namespace

void setPictureDecoder(FitDecoder decoder) { installedDecoder() = std::move(decoder); }

int PictureDecodesInFlight() { return g_inFlight; }

FittedLoader::FittedLoader(QObject *parent) : QObject(parent), m_serial(std::make_shared<std::atomic<quint64>>(0)) {}

FittedLoader::~FittedLoader()
{
    // Requests still queued are not decoded; the watchers go with this
    // object, so their results are never delivered.
    ++*m_serial;
    for (QObject *child : children())
        if (qobject_cast<QFutureWatcherBase *>(child))
            --g_inFlight;
}

void FittedLoader::cancel()
{
    ++*m_serial;
    m_waiting = false;
}

void FittedLoader::request(const QString &path, int boxWidth, int boxHeight, qreal dpr)
{
    const quint64 serial = ++*m_serial;
    m_waiting = true;
    ++g_inFlight;

    FitDecoder decode = installedDecoder();
    if (!decode)
        decode = LoadFittedPicture;
    auto promise = std::make_shared<QPromise<FittedPicture>>();
    auto *watcher = new QFutureWatcher<FittedPicture>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        --g_inFlight;
        watcher->deleteLater();
        watcher->setParent(nullptr);  // no longer counted as in flight
        if (serial != *m_serial)
            return;  // a later request or a cancel made it stale
        m_waiting = false;
        const QFuture<FittedPicture> f = watcher->future();
        emit ready(f.resultCount() > 0 ? f.result() : FittedPicture{});
    });
    watcher->setFuture(promise->future());

    decodePool().start([promise, decode = std::move(decode), current = m_serial, serial, path, boxWidth,
                        boxHeight, dpr] {
        promise->start();
        FittedPicture picture;
        if (*current == serial) {
            try {
                picture = decode(path, boxWidth, boxHeight, dpr);
            } catch (...) {
                picture = {};  // a picture that cannot be decoded is not shown
            }
        }
        promise->addResult(picture);
        promise->finish();
    });
}
