#include "mainwindow/thumbnailqueue.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

namespace {

int g_inFlight = 0;

// The makers' own threads, one a core.  The pool belongs to the
// application, which waits for a thumbnail still being written when it ends.
QThreadPool &makerPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    }
    return *pool;
}

}  // namespace

int ThumbnailsInFlight() { return g_inFlight; }

ThumbnailQueue::ThumbnailQueue(QObject *parent)
    : QObject(parent), m_serial(std::make_shared<std::atomic<quint64>>(0))
{
}

ThumbnailQueue::~ThumbnailQueue()
{
    // Photos still queued are not made; the watchers go with this object,
    // so their results are never delivered.
    ++*m_serial;
    for (QObject *child : children())
        if (qobject_cast<QFutureWatcherBase *>(child))
            --g_inFlight;
}

void ThumbnailQueue::cancel()
{
    ++*m_serial;
    m_waiting = 0;
}

void ThumbnailQueue::request(const std::vector<ThumbnailRequest> &photos)
{
    const quint64 serial = ++*m_serial;
    m_waiting = int(photos.size());
    for (const ThumbnailRequest &photo : photos) {
        ++g_inFlight;
        auto promise = std::make_shared<QPromise<bool>>();
        auto *watcher = new QFutureWatcher<bool>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial, id = photo.photoId] {
            --g_inFlight;
            watcher->deleteLater();
            watcher->setParent(nullptr);  // no longer counted as in flight
            if (serial != *m_serial)
                return;  // a later request or a cancel made it stale
            --m_waiting;
            const QFuture<bool> f = watcher->future();
            emit ready(id, f.resultCount() > 0 && f.result());
        });
        watcher->setFuture(promise->future());

        makerPool().start([promise, current = m_serial, serial, photo] {
            promise->start();
            bool made = false;
            if (*current == serial) {
                try {
                    made = MakeThumbnail(photo.photoId, photo.imageType);
                } catch (...) {
                    made = false;  // a picture that cannot be read gets no thumbnail
                }
            }
            promise->addResult(made);
            promise->finish();
        });
    }
}
